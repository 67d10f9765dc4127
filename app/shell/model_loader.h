// Loading a configured model into the program: its layout (pages, pictures, light modes, keys),
// its profile database and its firmware update link. A database that was set aside or cannot be
// used is told to the user in a message box, with what the store reports. UI thread only: the
// layout load changes the window's pages.
#pragma once

#include <string>

#include "keys/keyboard_layout.h"
#include "keys/keyboard_layout_loader.h"

class LayoutView;
class PageDialogs;
class ProfileStore;
class SharedState;
class UpdateState;
struct Configuration;

class ModelLoader {
 public:
  struct Services {
    ProfileStore& store;
    LayoutView& view;
    SharedState& state;
    const Configuration& config;
    KeyboardLayout& layout;
    UpdateState& updates;
    PageDialogs& dialogs;
  };

  // `program_dir` holds "layouts/", `data_dir` the "db/" folder; both end with '/'.
  ModelLoader(const Services& services, std::string program_dir, std::string data_dir);

  // The model of `device_type` becomes the current one.
  LayoutLoadResult Load(int device_type);
  // The database of the current model (else of the first configured one) is deleted and made
  // anew, and the model is loaded again; nothing happens without a configured model. A database
  // that could not be deleted is told to the user and kept; false then.
  bool RecreateCurrentModel();

  // What to tell the user after a load: empty when the database opened as it was.
  static std::string DatabaseNotice(const LayoutLoadResult& result, const std::string& path,
                                    const std::string& set_aside);

 private:
  Services m_services;
  std::string m_program_dir;
  std::string m_data_dir;
};
