// Opening a link with the desktop's default handler (the web browser for a
// web address), as the user would by clicking it elsewhere.
#pragma once

#include <memory>
#include <string>

class ShellOpen {
 public:
  virtual ~ShellOpen() = default;
  // True when a handler was started for `uri`.
  virtual bool OpenUri(const std::string& uri) = 0;
};

// The real opener, on GIO's default handlers.
std::unique_ptr<ShellOpen> MakeGioShellOpen();
