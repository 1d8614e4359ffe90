#pragma once
// The automation driver: runs a script of commands against a headless application.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/services/result.h"

namespace augur {

class DriverCommands;
using ScriptWords = std::vector<std::string>;

class Driver {
 public:
  Driver(Host& host, std::ostream& out, std::ostream& err) : host_(host), out_(out), err_(err) {}
  // 0 when every line succeeded, 1 when one failed (the run stops there).
  int Run(std::istream& script);
  // Runs one line; a failure's message says what went wrong.
  Result<void> Execute(const std::string& line);
  // Files named in the script (camera photos) are found relative to this folder.
  void SetScriptFolder(std::filesystem::path folder) { scriptFolder_ = std::move(folder); }

  // --- for command handlers (driver/driver_commands.h)
  App& app();  // started first when needed
  Host& host() { return host_; }
  std::ostream& out() { return out_; }
  void Frames(int n);  // n frames of the fixed frame time
  const std::filesystem::path& scriptFolder() const { return scriptFolder_; }
  // The scripts `include` is running, innermost last.
  std::vector<std::filesystem::path>& includeChain() { return includeChain_; }

  // The commands every driver knows; command sets in files of their own add one line here.
  static void AddBuiltinCommands(DriverCommands& commands);

 private:
  void EnsureStarted();
  // The built-in commands.
  void Start(const ScriptWords& t);
  void Restart(const ScriptWords& t);
  void Quit(const ScriptWords& t);
  void Focus(const ScriptWords& t);
  void FramesCommand(const ScriptWords& t);
  void Wait(const ScriptWords& t);
  void Clock(const ScriptWords& t);
  void Screen(const ScriptWords& t);
  void Seed(const ScriptWords& t);
  void Get(const ScriptWords& t);
  void Set(const ScriptWords& t);
  void Call(const ScriptWords& t);
  void Press(const ScriptWords& t);
  void Drag(const ScriptWords& t);
  void Expect(const ScriptWords& t);
  void Setting(const ScriptWords& t);
  void Dump(const ScriptWords& t);
  void Screenshot(const ScriptWords& t);
  void Camera(const ScriptWords& t);
  void Permission(const ScriptWords& t);

  Host& host_;
  std::ostream& out_;
  std::ostream& err_;
  int lineNo_ = 0;
  std::filesystem::path scriptFolder_;  // empty: the working folder
  std::vector<std::filesystem::path> includeChain_;
};

// Splits a script line into words; double-quoted strings keep spaces and take \" and \\ escapes.
// A '#' outside quotes starts a comment. Quoted words keep a leading '"' marker so callers can tell
// strings from bare words.
Result<std::vector<std::string>> TokenizeScriptLine(const std::string& line);

}  // namespace augur
