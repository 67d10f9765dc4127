// Loading the program's modules with the dynamic loader.
#include "platform/loadable_module.h"

#include <dlfcn.h>

std::unique_ptr<LoadableModule> LoadableModule::Open(const std::string& path,
                                                     std::string& problem) {
  // Kept mapped after the handle closes; its symbols stay out of the program's own scope.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* reason = dlerror();
    problem = reason ? reason : "cannot load " + path;
    return nullptr;
  }
  return std::unique_ptr<LoadableModule>(new LoadableModule(handle));
}

LoadableModule::~LoadableModule() {
  dlclose(m_handle);
}

void* LoadableModule::Symbol(const char* name) const {
  return dlsym(m_handle, name);
}
