#pragma once
// The automation driver: runs a script of commands against a headless application.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace augur {

class Driver {
 public:
  Driver(Host& host, std::ostream& out, std::ostream& err) : host_(host), out_(out), err_(err) {}
  // 0 when every line succeeded, 1 when one failed (the run stops there).
  int Run(std::istream& script);
  // Runs one line; returns an error text, or "" on success.
  std::string Execute(const std::string& line);
  // Files named in the script (camera photos) are found relative to this folder.
  void SetScriptFolder(std::filesystem::path folder) { scriptFolder_ = std::move(folder); }

 private:
  struct Failure {
    std::string message;
  };
  void Dispatch(std::vector<std::string>& t);
  void EnsureStarted();
  void Frames(int n);
  App& app();

  Host& host_;
  std::ostream& out_;
  std::ostream& err_;
  int lineNo_ = 0;
  std::filesystem::path scriptFolder_;  // empty: the working folder
};

// Splits a script line into words; double-quoted strings keep spaces and take \" and \\ escapes.
// A '#' outside quotes starts a comment. Quoted words keep a leading '"' marker so callers can tell
// strings from bare words.
std::vector<std::string> TokenizeScriptLine(const std::string& line, std::string& error);

}  // namespace augur
