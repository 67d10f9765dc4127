// The key page's states for `--render-pages`: a key selected with its menu
// open, assigned keys with a tip shown, and the custom key dialog for a macro
// and for a shortcut. Each brings a window showing the key page into the
// state, through its real controls and the render rig's database, and returns the
// dialog it opened, if any, which must stay open until the picture is taken.
#pragma once

#include <memory>

class HeadlessHost;
class KeyboardDlg;
class MWindow;
class RenderRig;

std::unique_ptr<MWindow> KeyMenuOpen(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host);
// The profile list's menu on the second profile, and the dialog that links that profile to
// applications: open windows with and without icons, one linked, one linked to another profile,
// one linked and not running.
std::unique_ptr<MWindow> ProfileMenuOpen(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host);
std::unique_ptr<MWindow> AppLinkDialog(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host);
// The link dialog with no application open and none linked: its hint says why the list is empty.
std::unique_ptr<MWindow> EmptyAppLinkDialog(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host);
std::unique_ptr<MWindow> AssignedKeysWithTip(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host);
std::unique_ptr<MWindow> CustomKeyMacro(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host);
// With the most profiles a database may hold: the key menu opened on the space bar names a
// few of them, and the chooser of every profile switch.
std::unique_ptr<MWindow> KeyMenuOfManyProfiles(KeyboardDlg& dlg, RenderRig& rig,
                                               HeadlessHost& host);
std::unique_ptr<MWindow> ProfileSwitchChooser(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host);
std::unique_ptr<MWindow> CustomKeyShortcut(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host);
