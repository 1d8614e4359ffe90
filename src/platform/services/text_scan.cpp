/*
 * Walks C++ source text once, left to right, and collects the literal texts given to three call
 * names. Run looks at the character under `at_` and passes comments, strings and character
 * literals as a whole, so a call written inside one of them is not collected. A word that is one
 * of the three names goes to Call, which reads the arguments through Literal and appends to
 * `found_`. The steps share the cursor `at_` and the line count `line_`. The first failure leaves
 * its message in `error_` and ends the scan without the texts found so far.
 */
#include "platform/services/text_scan.h"

#include <cctype>

namespace augur {

namespace {

// The cast matters: a negative char, as a UTF-8 byte can be, is undefined behaviour in isalnum.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// 0x00E9 takes the middle branch and becomes the bytes 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Four hex digits end at 0xFFFF, so three bytes are enough: 0x2026 becomes 0xE2 0x80 0xA6.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  Result<std::vector<ScannedText>> Run() {
    while (at_ < s_.size()) {
      const char c = s_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (s_.substr(at_, 2) == "//") {
        while (at_ < s_.size() && s_[at_] != '\n') ++at_;
      } else if (s_.substr(at_, 2) == "/*") {
        const auto end = s_.find("*/", at_ + 2);
        SkipTo(end == std::string_view::npos ? s_.size() : end + 2);
      } else if (c == '"') {
        // Read only to get past it: the text is dropped and unknown escapes are let through, but a
        // string cut short still ends the scan.
        std::string ignored;
        if (!Literal(ignored, false)) return Fail(error_);
      } else if (c == '\'' && (at_ == 0 || !std::isxdigit(static_cast<unsigned char>(s_[at_ - 1])))) {
        // A character literal; after a digit it is a digit separator.
        ++at_;
        while (at_ < s_.size() && s_[at_] != '\'' && s_[at_] != '\n') at_ += s_[at_] == '\\' ? 2 : 1;
        ++at_;
      } else if (IsWordChar(c)) {
        // The word is taken whole before it is compared, so `MyText` does not count as `Text`.
        const std::size_t start = at_;
        while (at_ < s_.size() && IsWordChar(s_[at_])) ++at_;
        const std::string_view word = s_.substr(start, at_ - start);
        if (word == "R" && at_ < s_.size() && s_[at_] == '"') {
          SkipRaw();
        } else if (word == "Text" || word == "Plural" || word == "UiText") {
          if (!Call(word)) return Fail(error_);
        }
      } else {
        ++at_;
      }
    }
    return found_;
  }

 private:
  void SkipTo(std::size_t end) {
    // Counts the newlines it passes, which keeps the lines in errors and results right after a
    // long comment or raw string.
    for (; at_ < end; ++at_) line_ += s_[at_] == '\n';
  }
  void SkipSpace() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) SkipTo(at_ + 1);
  }
  bool Next(char c) {
    // The space stays skipped even when the character is not there.
    SkipSpace();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void SkipRaw() {
    const auto open = s_.find('(', at_);
    if (open == std::string_view::npos) return SkipTo(s_.size());
    // For `R"x(a)x"` the closing text is `)x"`, so a quote or a bare `)` inside does not end the
    // string.
    const std::string close = ")" + std::string(s_.substr(at_ + 1, open - at_ - 1)) + "\"";
    const auto end = s_.find(close, open);
    SkipTo(end == std::string_view::npos ? s_.size() : end + close.size());
  }

  // One string literal at `at_`, or several adjacent ones, joined; only a text's own literal
  // (`strict`) must use the escapes read here.
  bool Literal(std::string& out, bool strict = true) {
    while (at_ < s_.size() && s_[at_] == '"') {
      ++at_;
      while (true) {
        if (at_ >= s_.size() || s_[at_] == '\n') return Failed("a string literal is cut short");
        const char c = s_[at_++];
        if (c == '"') break;
        if (c != '\\') {
          out += c;
          continue;
        }
        if (at_ >= s_.size()) return Failed("a string literal is cut short");
        const char e = s_[at_++];
        if (e == 'n')
          out += '\n';
        else if (e == 't')
          out += '\t';
        else if (e == '"' || e == '\\' || e == '\'')
          out += e;
        else if (e == 'u' && at_ + 4 <= s_.size() && IsHex(s_.substr(at_, 4))) {
          // IsHex has checked the four digits, so stoul cannot throw here.
          AppendUtf8(out, static_cast<unsigned>(std::stoul(std::string(s_.substr(at_, 4)), nullptr, 16)));
          at_ += 4;
        } else if (strict) {
          return Failed(std::string("the escape \\") + e + " is not read by the text scanner");
        }
      }
      // Looking for an adjacent literal passes space and newlines. When none follows, cursor and
      // line both go back to just behind the closing quote, so no newline is counted twice.
      const std::size_t after = at_;
      const int lineAfter = line_;
      SkipSpace();
      if (at_ >= s_.size() || s_[at_] != '"') {
        at_ = after;
        line_ = lineAfter;
      }
    }
    return true;
  }
  static bool IsHex(std::string_view s) {
    for (char c : s)
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
  }
  bool Failed(std::string why) {
    error_ = "line " + std::to_string(line_) + ": " + why;
    return false;
  }

  // The literal arguments after `word(`, as many as lead; stops at the first that is not one.
  bool Call(std::string_view word) {
    // Taken at the name, so a call spread over several lines is reported at its first.
    const int line = line_;
    if (!Next('(')) return true;
    if (word != "UiText") {
      std::string domain;
      if (!Next('"')) return true;
      // Literal expects the cursor on the opening quote, which Next has just passed.
      --at_;
      if (!Literal(domain)) return false;
      if (domain != "ui" || !Next(',')) return true;
    }
    std::vector<std::string> args;
    bool closed = false;
    while (args.size() < 2) {
      SkipSpace();
      if (at_ >= s_.size() || s_[at_] != '"') break;
      std::string arg;
      if (!Literal(arg)) return false;
      SkipSpace();
      if (at_ >= s_.size() || (s_[at_] != ',' && s_[at_] != ')')) return true;  // "a" + b: not one text
      args.push_back(std::move(arg));
      if (s_[at_++] == ')') closed = true;
      if (closed) break;
    }
    if (args.empty() || args[0].empty()) return true;
    // A context that is not a literal leaves the text to the app's own lookups.
    if (word != "Plural" && args.size() == 1 && !closed) return true;
    if (word == "Plural") {
      // A plural needs both forms as literals; with only one it is passed over.
      if (args.size() == 2) found_.push_back({"", args[0], args[1], line});
    } else {
      // `Text("ui", "Open", "menu")` gives the id `Open` with the context `menu`; without a third
      // argument the context is empty.
      found_.push_back({args.size() > 1 ? args[1] : "", args[0], "", line});
    }
    return true;
  }

  std::string_view s_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::string error_;
  std::vector<ScannedText> found_;
};

}  // namespace

Result<std::vector<ScannedText>> ScanUiTexts(std::string_view source) { return Scanner(source).Run(); }

}  // namespace augur
