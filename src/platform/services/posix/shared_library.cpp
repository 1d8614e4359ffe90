#include "platform/services/shared_library.h"

#include <dlfcn.h>

namespace augur {

SharedLibrary::SharedLibrary(const std::string& fileName) : handle_(dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_)
    if (const char* why = dlerror()) why_ = why;
}

SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace augur
