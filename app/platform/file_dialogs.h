// The desktop's open and save file dialogs, each offering one filter. The window's
// implementation shows the native chooser; tests answer with a recorded path.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The one filter a file dialog offers.
struct FileDialogFilter {
  const char* text;
  const char* pattern;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> ChooseSaveFile(const FileDialogFilter& filter) = 0;
  virtual std::optional<std::string> ChooseOpenFile(const FileDialogFilter& filter) = 0;
};

enum class FileDialogKind { kSave, kOpen };

// GtkFileChooserNative: the desktop portal's chooser where a portal serves one, GTK's own
// dialog elsewhere; modal over the window the user acted in. Window thread only. `title`
// gives a dialog's title, in the current language, each time one opens.
std::unique_ptr<FileDialogs> MakeGtkFileDialogs(std::function<std::string(FileDialogKind)> title);
