#pragma once
// Installed fonts, found through fontconfig: the app's own faces by name, and fonts for the
// letters those lack (Devanagari, CJK, Hangul, Thai, emoji).
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace augur {

class FontFallback {
 public:
  struct Face {
    std::string file;
    int index = 0;  // within a collection (.ttc)
    bool operator<(const Face& o) const { return file != o.file ? file < o.file : index < o.index; }
  };
  // The first one starts reading the installed fonts on a thread of its own, once for the
  // process; a lookup waits for it.
  FontFallback();
  FontFallback(const FontFallback&) = delete;
  FontFallback& operator=(const FontFallback&) = delete;

  // The installed font fontconfig ranks first for sans-serif text (serif: serif; bold) among those
  // that have `cp`; nullptr when none does.
  const Face* For(char32_t cp, bool serif, bool bold);

  // For each fontconfig name ("DejaVu Sans:bold"), the installed face it matches best that SDL_ttf
  // can draw with; nullopt where fontconfig finds none.
  static std::vector<std::optional<Face>> Match(const std::vector<std::string>& names);

 private:
  struct Candidate;
  // The installed fonts in fontconfig's order for one style; the styles by serif * 2 + bold.
  struct Ranked;
  using Styles = std::vector<std::unique_ptr<Ranked>>;
  static std::shared_future<std::shared_ptr<const Styles>> Installed();
  std::shared_future<std::shared_ptr<const Styles>> installed_;
  std::map<std::uint64_t, int> found_;  // style and code point to a candidate, -1 for none
};

}  // namespace augur
