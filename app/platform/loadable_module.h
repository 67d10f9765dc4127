// A library of the program's own, beside the executable, loaded when a part first needs it:
// the libraries behind HTTP, the sound server and the tray (about fifty with theirs) then cost
// the start nothing, and those of parts never used are never mapped. A module stays loaded
// until the process ends, since objects it made may outlive the handle.
#pragma once

#include <memory>
#include <string>

class LoadableModule {
 public:
  // Null, with the loader's reason in `problem`, when the file is missing or cannot be loaded.
  static std::unique_ptr<LoadableModule> Open(const std::string& path, std::string& problem);
  ~LoadableModule();
  LoadableModule(const LoadableModule&) = delete;
  LoadableModule& operator=(const LoadableModule&) = delete;

  // The module's C function `name`; null when it has none.
  template <typename Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(Symbol(name));
  }

 private:
  explicit LoadableModule(void* handle) : m_handle(handle) {}
  void* Symbol(const char* name) const;

  void* m_handle;
};
