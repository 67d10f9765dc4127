// The GTK clipboard may only be used on the thread that runs the default main context, so every
// call is handed to that context and its answer waited for. Reading tells an empty clipboard from
// one whose content has no text (an image).
#include <gtk/gtk.h>

#include "platform/clipboard.h"
#include "platform/main_context_call.h"

namespace {

ClipboardContent ReadOnMainContext() {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (gchar* text = gtk_clipboard_wait_for_text(clipboard)) {
    ClipboardContent content{ClipboardContent::Kind::kText, text};
    g_free(text);
    return content;
  }
  GdkAtom* targets = nullptr;
  gint count = 0;
  const bool offered = gtk_clipboard_wait_for_targets(clipboard, &targets, &count) && count > 0;
  g_free(targets);
  return {offered ? ClipboardContent::Kind::kOther : ClipboardContent::Kind::kNothing, {}};
}

class MainContextClipboard final : public Clipboard {
 public:
  ClipboardContent Read() override {
    // Not read in time: unknown, so kOther, never to be replaced by an empty text.
    return main_context::Call<ClipboardContent>(ReadOnMainContext).value_or(ClipboardContent{});
  }

  bool SetText(const std::string& text) override {
    return main_context::Call<bool>([text] {
             GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
             gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
             return true;
           })
        .has_value();
  }
};

}  // namespace

std::unique_ptr<Clipboard> MakeGtkClipboard() {
  return std::make_unique<MainContextClipboard>();
}
