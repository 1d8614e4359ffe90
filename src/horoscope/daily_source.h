#pragma once
// The app's own horoscope site: readings of the day's sky in pages of the layout the cut reads,
// served on a loopback port so the daily horoscope works without configuration or internet,
// through the same HTTP path as a real site. Tests start it with fault modes.
#include <atomic>
#include <memory>
#include <string>

#include "horoscope/sky_reading.h"

namespace augur::horoscope {

// The horoscope text the built-in source gives a sign (0..11) for an option on a day, read from
// that day's sky as the device computes it, in the language of `texts`.
std::string SourceText(const std::string& option, int signIndex, Day day, const Catalogue& texts = content::English());
// The rating icons that go with that text.
Ratings SourceRatings(const std::string& option, int signIndex, Day day);
// A whole page: the date in bold ending in the year, " - ", the text, then the rest of the page.
std::string SourcePage(const std::string& option, int signIndex, Day day, const Catalogue& texts = content::English());

class HoroscopeSource {
 public:
  struct Options {
    // Also serve "/fault/MODE/..." (notfound, servererror, nomarker, short, tiny, slowtoday, huge,
    // hugelength, loop, redirect, offsite, nonascii, notutf, empty), for tests.
    bool faults = false;
    double slowSeconds = 1.5;
  };
  explicit HoroscopeSource(Options options);
  HoroscopeSource() : HoroscopeSource(Options{}) {}
  ~HoroscopeSource();
  HoroscopeSource(const HoroscopeSource&) = delete;
  HoroscopeSource& operator=(const HoroscopeSource&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT"; pages are at BASE/on/YYYYMMDD/us/horoscopes/... (the day's page),
  // or without the day part for the machine's date.
  std::string base() const;
  int requests() const { return requests_; }
  // The language its pages are written in from now on (null: English).
  void UseTexts(std::shared_ptr<const Catalogue> texts);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::atomic<int> requests_{0};
};

// The app's own source, started on first use and kept for the rest of the process; its base
// address for pages of `day`, written in the language of `texts` (null: English), or "" when it
// could not start.
std::string BuiltInSourceBase(Day day, std::shared_ptr<const Catalogue> texts = nullptr);

}  // namespace augur::horoscope
