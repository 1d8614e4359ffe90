// Every picture is one job: a name (the file stem) and a function drawing it.
#pragma once

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/catalogue.h"

namespace art {

struct Job {
  std::string name;
  std::function<cv::Mat()> draw;  // returns 8-bit BGRA
};
using Jobs = std::vector<Job>;

// A language the pictures with words in them are drawn in, from the app's own catalogues.
struct Language {
  std::string folder;  // "es", the pictures' subfolder
  std::shared_ptr<const augur::Catalogue> texts;
};
using Languages = std::vector<Language>;  // besides English

// A picture with words in it: `draw(english)` as `name`, and for each language whose catalogue
// words `english` otherwise (in `domain`), `draw(its words)` as `<folder>/name`. The app takes
// the variant of its language when there is one.
void addWorded(Jobs& jobs, const Languages& languages, const std::string& name, std::string_view domain,
               const std::string& english, const std::function<cv::Mat(const std::string& words)>& draw);

// Each list draws one area's pictures (a feature's include its menu medallions); main.cpp adds
// each with one line.

void addSky(Jobs& jobs);                                // full-screen background
void addUi(Jobs& jobs);                                 // frames, dots, marks, small icons
void addTabs(Jobs& jobs);                               // tab bar icons
void addEmblem(Jobs& jobs);                             // the app emblem (each feature adds its own menu medallions)
void addTarot(Jobs& jobs, const Languages& languages);  // card faces and back
void addFaces(Jobs& jobs);                              // face reading overlays, masks and sample photos
void addCameraUi(Jobs& jobs);                           // camera guides and buttons
void addPsychology(Jobs& jobs);                         // quiz pictures and the question strip
void addConsent(Jobs& jobs);                            // the advert's close control
void addLoveHoroscope(Jobs& jobs);                      // sign medallions, love bar and heart of the love horoscope
void addDailyHoroscope(Jobs& jobs);                     // sign medallions, rating icons, day selector
void addPalm(Jobs& jobs, const Languages& languages);   // palm experts, line shapes and cards, scanning bar
void addJournal(Jobs& jobs);                            // the journal's book and bin icons
void addDisplay(Jobs& jobs);                            // the Display screen's header icon

}  // namespace art
