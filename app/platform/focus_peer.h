// The pieces Tervane puts into a desktop shell so that it tells the focus over
// the session bus: GNOME Shell's extension and KWin's script. Both call the
// program's object (peer_focus_watcher.h); they differ in how they are found and
// started.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

class FocusPeer {
 public:
  virtual ~FocusPeer() = default;

  // The bus name the shell owns; only its owner may call the program.
  virtual const char* HostName() const = 0;
  // The program holds its name and the shell is on the bus: from now on the
  // peer is to report, starting with the focus and the windows as they are.
  virtual void Start(GDBusConnection* bus) = 0;
  // The program ends: the peer may stop reporting.
  virtual void Stop(GDBusConnection* bus) = 0;
};

// GNOME Shell with the extension "tervane-focus@tervane.org" enabled, which
// watches the program's name and reports whenever it has an owner.
inline constexpr char kGnomeExtensionUuid[] = "tervane-focus@tervane.org";
// KWin, into which the program loads its script (`script_path`) under this
// plugin name, since a script can neither be called nor watch a name.
inline constexpr char kKwinScriptName[] = "tervane-focus";

// The peer of the shell on `bus`: KWin's when KWin is there and the script
// file exists, GNOME Shell's when the extension is enabled; null otherwise.
// Asks the bus synchronously, at most a second.
std::unique_ptr<FocusPeer> FindFocusPeer(GDBusConnection* bus, const std::string& script_path);
