// Links go to GIO, which asks the desktop (or the portal, when sandboxed) for
// the handler of the link's scheme; nothing is run through a shell.
#include <gio/gio.h>

#include "platform/shell_open.h"

namespace {

class GioShellOpen final : public ShellOpen {
 public:
  bool OpenUri(const std::string& uri) override {
    if (uri.empty()) return false;
    GError* error = nullptr;
    const gboolean opened = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    g_clear_error(&error);
    return opened;
  }
};

}  // namespace

std::unique_ptr<ShellOpen> MakeGioShellOpen() {
  return std::make_unique<GioShellOpen>();
}
