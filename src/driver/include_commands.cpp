/*
 * Runs the lines of another script in place of an include line, filling in parameters as it goes.
 * Include finds the file, refuses cycles and deep nesting, and parses the arguments once; each
 * line then goes through SubstituteIncludeArgs before Driver::Execute sees it. The include chain
 * and the script folder live in the driver and are shared by nested includes, so they are changed
 * on entry and put back on exit, also when a line fails.
 */
#include "driver/include_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace augur {

namespace fs = std::filesystem;

namespace {

// Deep enough for a walk made of steps made of parts; a script that includes itself through
// others fails at once instead of recursing until the stack runs out.
constexpr size_t kMaxIncludeDepth = 8;

// The casts to unsigned char keep a byte above 127 from reaching the ctype functions as a negative
// value, which is undefined.
bool IsParameterName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool IsNumber(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string Escaped(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The value of parameter `key` (a number or a name), or why there is none.
Result<std::string> Lookup(const IncludeArgs& args, const std::string& key) {
  if (IsNumber(key)) {
    // stoul throws on a number too large for it, so a key longer than six digits becomes 0, which
    // the range check below refuses; $0 fails the same way.
    const size_t n = key.size() > 6 ? 0 : std::stoul(key);
    if (n >= 1 && n <= args.positional.size()) return args.positional[n - 1];
    return Fail("$" + key + " is not given (" + std::to_string(args.positional.size()) + " argument" +
                (args.positional.size() == 1 ? "" : "s") + ")");
  }
  if (const auto it = args.named.find(key); it != args.named.end()) return it->second;
  return Fail("${" + key + "} is not given");
}

void Include(Driver& d, const ScriptWords& t) {
  const std::string named = IsQuoted(t[1]) ? Unquote(t[1]) : t[1];
  fs::path file = named;
  if (file.is_relative()) file = d.scriptFolder() / file;
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(file, ec);
  if (ec) canonical = file.lexically_normal();
  const std::vector<fs::path>& chain = d.includeChain();
  // The chain holds canonical paths, so a file reached again by another spelling, such as
  // a/../b.txt for b.txt, is still recognised.
  if (std::find(chain.begin(), chain.end(), canonical) != chain.end()) {
    std::string through;
    for (const fs::path& p : chain) through += (through.empty() ? "" : " -> ") + p.filename().string();
    throw ScriptFailure("include: " + named + " includes itself (" + through + " -> " + canonical.filename().string() +
                        ")");
  }
  if (chain.size() >= kMaxIncludeDepth)
    throw ScriptFailure("include: " + named + " is nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
  std::ifstream in(canonical);
  if (!in || fs::is_directory(canonical, ec)) throw ScriptFailure("include: cannot read " + file.string());
  const IncludeArgs args = ParseIncludeArgs(t, 2);

  // Files the included script names (photos, further includes) are found beside it.
  struct Scope {
    Driver& d;
    fs::path folder;
    // The old folder is saved before SetScriptFolder replaces it; the destructor restores it, also
    // when a ScriptFailure unwinds the loop below.
    Scope(Driver& driver, const fs::path& script) : d(driver), folder(driver.scriptFolder()) {
      d.includeChain().push_back(script);
      d.SetScriptFolder(script.parent_path());
    }
    ~Scope() {
      d.includeChain().pop_back();
      d.SetScriptFolder(folder);
    }
  } scope(d, canonical);

  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const Result<std::string> expanded = SubstituteIncludeArgs(line, args);
    const Result<void> ran = expanded ? d.Execute(*expanded) : Result<void>(expanded.error());
    if (!ran) throw ScriptFailure(named + " line " + std::to_string(lineNo) + ": " + ran.message());
  }
}

}  // namespace

IncludeArgs ParseIncludeArgs(const ScriptWords& words, size_t from) {
  IncludeArgs args;
  for (size_t i = from; i < words.size(); ++i) {
    const std::string& w = words[i];
    // The split is at the first equals sign: url=a=b names url with the value a=b, while 1=a stays
    // positional because 1 is no parameter name. A quoted word is never split, and a repeated name
    // keeps its last value.
    const size_t eq = IsQuoted(w) ? std::string::npos : w.find('=');
    if (eq != std::string::npos && IsParameterName(w.substr(0, eq))) {
      std::string value = w.substr(eq + 1);
      // name="two words" arrives as `name=` and the quoted word after it.
      if (value.empty() && i + 1 < words.size() && IsQuoted(words[i + 1])) value = Unquote(words[++i]);
      args.named[w.substr(0, eq)] = value;
      continue;
    }
    args.positional.push_back(IsQuoted(w) ? Unquote(w) : w);
  }
  return args;
}

Result<std::string> SubstituteIncludeArgs(const std::string& line, const IncludeArgs& args) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a backslash and the character after it are copied as a pair, so \" does not
    // end the string and \$ starts no parameter.
    if (quoted && c == '\\' && i + 1 < line.size()) {
      out += c;
      out += line[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (c == '#' && !quoted) {
      out += line.substr(i);
      break;
    }
    if (c != '$') {
      out += c;
      continue;
    }
    std::string key;
    if (i + 1 < line.size() && line[i + 1] == '$') {
      out += '$';
      ++i;
      continue;
    } else if (i + 1 < line.size() && line[i + 1] == '{') {
      const size_t close = line.find('}', i + 2);
      key = close == std::string::npos ? "" : line.substr(i + 2, close - i - 2);
      if (!IsNumber(key) && !IsParameterName(key))
        return Fail("a parameter is $1 or ${name}, found " +
                    line.substr(i, close == std::string::npos ? 2 : close - i + 1));
      i = close;
    } else {
      // All digits that follow belong to the number: $12 is argument 12, and ${1}2 is argument 1
      // followed by a 2.
      size_t j = i + 1;
      while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) ++j;
      key = line.substr(i + 1, j - i - 1);
      if (key.empty()) return Fail("a lone $ (a parameter is $1 or ${name}; $$ is the sign itself)");
      i = j - 1;
    }
    // The value goes straight to the output and is not scanned again, so a $ or # in it starts
    // nothing here.
    TRY_ASSIGN(const std::string value, Lookup(args, key));
    out += Escaped(value);
  }
  return out;
}

void AddIncludeCommands(DriverCommands& commands) { commands.Add({"include", "include FILE [ARG ...]", 2, &Include}); }

}  // namespace augur
