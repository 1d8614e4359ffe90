// Pictures drawn once per language: the words come from the app's catalogues.
#include <string>

#include "jobs.h"

namespace art {

void addWorded(Jobs& jobs, const Languages& languages, const std::string& name, std::string_view domain,
               const std::string& english, const std::function<cv::Mat(const std::string& words)>& draw) {
  jobs.push_back({name, [draw, english] { return draw(english); }});
  for (const Language& language : languages) {
    const std::string words(language.texts->Text(domain, english));
    // Untranslated: the app shows the English picture.
    if (words == english) continue;
    jobs.push_back({language.folder + "/" + name, [draw, words] { return draw(words); }});
  }
}

}  // namespace art
