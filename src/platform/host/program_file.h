#pragma once
// Where the running program's file is, as the system of the build tells it
// (linux/program_file.cpp reads /proc).
#include <filesystem>

namespace augur {

// The program's own file; empty when the system cannot say (the host then asks SDL).
std::filesystem::path ProgramFile();

}  // namespace augur
