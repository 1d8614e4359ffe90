#pragma once
// A library loaded while the program runs, as the system of the build loads one
// (posix/shared_library.cpp on POSIX systems).
#include <string>

namespace augur {

class SharedLibrary {
 public:
  // Loads the library of this file name; Loaded() says whether it was found.
  explicit SharedLibrary(const std::string& fileName);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  bool Loaded() const { return handle_ != nullptr; }
  // Why it did not load, in the system's words.
  const std::string& Why() const { return why_; }
  // The address of the function or object of that name; null when the library lacks it.
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
  std::string why_;
};

}  // namespace augur
