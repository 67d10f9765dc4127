// Loading a model's layout: switches the profile store to the model's
// database, then fills the model data and the keyboard pictures from the
// model's layout file, and sets the device type and the page flags (the
// capability flags) of the shared state.
#pragma once

#include <string>
#include <vector>

#include "keys/keyboard_layout.h"
#include "keys/keyboard_model.h"
#include "keys/layout_file.h"
#include "store/database_file.h"

class KeyboardPicture;
class LayoutView;
class ProfileStore;
class SharedState;

struct LayoutLoadResult {
  // A model of the device type is configured; without one no database is
  // opened and no file is read.
  bool model_configured = false;
  bool database_open = false;
  // Why the database is not open; kNone when it is.
  DatabaseProblem database_problem = DatabaseProblem::kNone;
  // Anything but kRead left the model data and the pictures as they were.
  LayoutFileStatus file = LayoutFileStatus::kUnreadable;
  std::string file_path;
  // Why the file was not read (see LayoutFileResult).
  std::string file_problem;
};

class KeyboardLayoutLoader {
 public:
  // `program_dir` holds "layouts/"; `data_dir` is the base folder of the
  // profile databases. Both end with "/". `language` is the program
  // language, which reads undeclared 8-bit layout files.
  KeyboardLayoutLoader(ProfileStore& store, LayoutView& view, SharedState& state,
                       std::string program_dir, std::string data_dir, int language);

  // Loads the layout of the first model of `models` with `device_type` into
  // `layout` and the state. The database switch happens even when the file
  // cannot be read. Without such a model the open database is closed and
  // nothing else happens: no database may be named after a model that is
  // not there.
  LayoutLoadResult LoadLayout(int device_type, const std::vector<KeyboardModel>& models,
                              KeyboardLayout& layout);

 private:
  void Apply(const LayoutFile& file, KeyboardLayout& layout);
  void ShowPages(BYTE page_flags);
  std::vector<KeyboardPicture*> EnabledPictures(BYTE page_flags);

  ProfileStore& m_store;
  LayoutView& m_view;
  SharedState& m_state;
  std::string m_program_dir;
  std::string m_data_dir;
  int m_language;
};
