#pragma once
// Processes and temporary folders, as the system of the build provides them (posix/process.cpp
// on POSIX systems).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace augur {

// This process's id, as the names of its temporary files and folders carry it.
long ProcessId();

// Whether another process of this id still runs (one of another user counts); false for this
// process's own id and for ids no process can have.
bool OtherProcessRunning(long id);

// The id written as `digits` in a file name: decimal digits only, nine at most.
std::optional<long> ProcessIdIn(std::string_view digits);

// A new, empty folder in `parent` whose name is `prefix` followed by a few unique characters;
// empty when it cannot be made.
std::filesystem::path MakeUniqueFolder(const std::filesystem::path& parent, const std::string& prefix);

// A program started by StartProgram: its id, or why it did not start.
struct StartedProgram {
  long id = -1;
  bool missing = false;  // no such program on the PATH
  std::string error;     // the system's reason when it did not start
  bool ok() const { return id > 0; }
};

// Starts `program` (looked up on the PATH) with one argument, which no shell ever reads; the
// program inherits the environment and is not waited for.
StartedProgram StartProgram(const std::string& program, const std::string& argument);

// Waits for a started program to end: its raw exit status when it failed, nothing when it
// ended well or cannot be waited for.
std::optional<int> WaitForProgramFailure(long id);

}  // namespace augur
