/*
 * Runs a script line by line against the host's app. Run passes each line to Execute, which splits
 * it into words, finds the command in the table from ScriptCommands and calls its handler.
 * Handlers report errors by throwing; Execute turns that into a failed Result, and Run stops
 * there. The app starts when a handler first asks for app(), so commands that use just the host
 * can prepare it beforehand.
 */
#include "driver/driver.h"

#include <cstdlib>
#include <string_view>

#include <cctype>
#include <iostream>

#include "driver/driver_commands.h"

namespace augur {

namespace {
constexpr double kFrameTime = 1.0 / 60.0;
}  // namespace

Result<std::vector<std::string>> TokenizeScriptLine(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string s = "\"";
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash is an escape only before a quote or another backslash; elsewhere, as in
        // C:\temp, it stays in the text.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          s += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          s += line[i++];
        }
      }
      if (!closed) return Fail("unterminated string");
      out.push_back(s);
    } else {
      // A bare word ends at a space or a quote but not at #, so a#b is one word.
      size_t j = i;
      while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != '"') ++j;
      out.push_back(line.substr(i, j - i));
      i = j;
    }
  }
  return out;
}

void DriverCommands::Add(DriverCommand command) {
  // A later command takes the place of an earlier one with the same name, so names stay unique.
  for (auto& c : commands_)
    if (c.name == command.name) {
      c = std::move(command);
      return;
    }
  commands_.push_back(std::move(command));
}

// The pointer leads into the list itself, so don't keep it across an Add.
const DriverCommand* DriverCommands::Find(std::string_view name) const {
  for (auto& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

DriverCommands& ScriptCommands() {
  static DriverCommands commands = [] {
    DriverCommands c;
    Driver::AddBuiltinCommands(c);
    return c;
  }();
  return commands;
}

App& Driver::app() {
  EnsureStarted();
  return *host_.app();
}

void Driver::EnsureStarted() {
  if (host_.app()) return;
  // AUGUR_REDUCED_MOTION=1 runs a script as a user who switched Reduce motion on; a script that
  // sets the switch itself keeps its own choice.
  if (const char* reduced = std::getenv("AUGUR_REDUCED_MOTION"); reduced && std::string_view(reduced) == "1")
    host_.BeforeEachStart([](SettingsStore& settings) {
      if (!settings.HasKey("ReducedMotion")) settings.SetInt("ReducedMotion", 1);
    });
  if (const Result<void> started = host_.Start(); !started) throw ScriptFailure("start failed: " + started.message());
}

void Driver::Frames(int n) {
  App& a = app();
  for (int i = 0; i < n; ++i) a.Frame(kFrameTime);
}

Result<void> Driver::Execute(const std::string& line) {
  TRY_ASSIGN(const std::vector<std::string> tokens, TokenizeScriptLine(line));
  // Blank lines and pure comments give no words and count as success.
  if (tokens.empty()) return {};
  // Commands fail by throwing from deep inside their checks; this is where that stops.
  try {
    const DriverCommand* command = ScriptCommands().Find(tokens[0]);
    if (!command) throw ScriptFailure("unknown command " + tokens[0]);
    // minWords includes the command's own name, so with a minimum of 3 a handler can read t[1] and
    // t[2] unchecked.
    if (tokens.size() < command->minWords) throw ScriptFailure("usage: " + command->usage);
    command->handler(*this, tokens);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return {};
}

int Driver::Run(std::istream& script) {
  std::string line;
  lineNo_ = 0;
  while (std::getline(script, line)) {
    ++lineNo_;
    if (const Result<void> ran = Execute(line); !ran) {
      err_ << "FAIL line " << lineNo_ << ": " << ran.message() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace augur
