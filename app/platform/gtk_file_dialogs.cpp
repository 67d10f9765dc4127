// The file dialogs on GtkFileChooserNative. The chooser runs its own loop
// until the user answers; while it runs the window it belongs to takes no
// input. A save name typed without an extension gets the filter's, since an
// imported file is named after the part of its name before the first ".".
#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/file_dialogs.h"

namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Chooser = std::unique_ptr<GtkFileChooserNative, ObjectUnref>;

// The window the user acted in: the active top-level window, else the first
// shown one that belongs to no other window.
GtkWindow* OwnerWindow() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* active = nullptr;
  GtkWindow* shown = nullptr;
  for (GList* item = windows; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (gtk_window_is_active(window) && !active) active = window;
    if (!shown && gtk_widget_get_visible(GTK_WIDGET(window)) &&
        gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
        !gtk_window_get_transient_for(window)) {
      shown = window;
    }
  }
  g_list_free(windows);
  return active ? active : shown;
}

// ".xml" of "*.xml"; empty for a pattern without one.
std::string ExtensionOf(const char* pattern) {
  const std::string text = pattern ? pattern : "";
  const std::size_t dot = text.rfind('.');
  return dot == std::string::npos ? std::string() : text.substr(dot);
}

class GtkFileDialogs final : public FileDialogs {
 public:
  explicit GtkFileDialogs(std::function<std::string(FileDialogKind)> title)
      : m_title(std::move(title)) {}

  std::optional<std::string> ChooseSaveFile(const FileDialogFilter& filter) override {
    const std::string extension = ExtensionOf(filter.pattern);
    std::filesystem::path suggested;
    for (;;) {
      const std::optional<std::string> chosen = Run(FileDialogKind::kSave, filter, suggested);
      if (!chosen) return std::nullopt;
      std::filesystem::path path(*chosen);
      if (extension.empty() || path.filename().string().find('.') != std::string::npos) {
        return chosen;
      }
      path += extension;
      std::error_code ignored;
      if (!std::filesystem::exists(path, ignored)) return path.string();
      // The name with its extension is taken: the chooser asks again with
      // it, and its own question before replacing a file comes with that.
      suggested = path;
    }
  }

  std::optional<std::string> ChooseOpenFile(const FileDialogFilter& filter) override {
    return Run(FileDialogKind::kOpen, filter, {});
  }

 private:
  std::optional<std::string> Run(FileDialogKind kind, const FileDialogFilter& filter,
                                 const std::filesystem::path& suggested) {
    const bool save = kind == FileDialogKind::kSave;
    const std::string title = m_title ? m_title(kind) : std::string();
    Chooser chooser(gtk_file_chooser_native_new(
        title.c_str(), OwnerWindow(),
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser.get());
    GtkFileFilter* only = gtk_file_filter_new();
    gtk_file_filter_set_name(only, filter.text);
    gtk_file_filter_add_pattern(only, filter.pattern);
    gtk_file_chooser_add_filter(files, only);
    if (save) {
      gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
      if (!suggested.empty()) {
        gtk_file_chooser_set_current_folder(files, suggested.parent_path().c_str());
        gtk_file_chooser_set_current_name(files, suggested.filename().c_str());
      }
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) != GTK_RESPONSE_ACCEPT) {
      return std::nullopt;
    }
    gchar* name = gtk_file_chooser_get_filename(files);
    if (!name) return std::nullopt;
    std::string path(name);
    g_free(name);
    return path;
  }

  std::function<std::string(FileDialogKind)> m_title;
};

}  // namespace

std::unique_ptr<FileDialogs> MakeGtkFileDialogs(std::function<std::string(FileDialogKind)> title) {
  return std::make_unique<GtkFileDialogs>(std::move(title));
}
