// Library-wide settings, written once at start-up on the UI thread.
#include "QorUI/manager.h"

#include <unistd.h>

#include <climits>

#include "QorUI/host.h"
#include "framework/popup_stack.h"
#include "framework/text_engine.h"

std::string Manager::m_dev_name = "Tervane";
std::string Manager::m_fontname = "Arial";
int Manager::m_fontwidth = 14;
ARGB Manager::m_select_color = 0xFF285055;
std::string Manager::m_program_folder;
std::set<MWindow*> Manager::m_windows;

void Manager::SetDeviceName(const std::string& name) {
  m_dev_name = name;
}
const std::string& Manager::GetDeviceName() {
  return m_dev_name;
}

void Manager::SetFontName(const std::string& face) {
  m_fontname = face;
}
void Manager::SetFont(const std::string& face, int size) {
  m_fontname = face;
  // Only controls built afterwards see this, because MControlFont copies the face and size in its
  // constructor.
  m_fontwidth = size;
}
const std::string& Manager::GetFontName() {
  return m_fontname;
}
int Manager::GetFontWidth() {
  return m_fontwidth;
}

ARGB Manager::GetSelectColor() {
  return m_select_color;
}

std::string Manager::GetTheme() {
  return "theme1/";
}

const std::string& Manager::GetProgramFolder() {
  // Resolved from /proc/self/exe on the first call and then kept. readlink adds no terminator, so
  // its length n is used. /opt/app/bin/tool gives /opt/app/bin/ with the trailing slash. If
  // readlink fails, the folder becomes "./".
  if (m_program_folder.empty()) {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string("./x");
    m_program_folder = exe.substr(0, exe.rfind('/') + 1);
  }
  return m_program_folder;
}

void Manager::SetProgramFolder(const std::string& folder) {
  // A missing trailing slash is added, so the concatenation in GetSkinFolder is right. An empty
  // folder stays empty, so the next GetProgramFolder resolves it from the executable again.
  m_program_folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string Manager::GetSkinFolder() {
  return GetProgramFolder() + "skins/" + GetTheme();
}

std::string Manager::JoinPath(const std::string& folder, const std::string& name) {
  std::string rel;
  rel.reserve(name.size());
  // Backslashes become slashes, and leading or repeated slashes in the name are dropped.
  // "\\icons\\\\ok.png" joined to "skins" gives "skins/icons/ok.png". Exactly one slash separates
  // folder and name.
  for (char c : name) {
    const char ch = c == '\\' ? '/' : c;
    if (ch == '/' && (rel.empty() || rel.back() == '/')) continue;
    rel.push_back(ch);
  }
  if (folder.empty()) return rel;
  return folder.back() == '/' ? folder + rel : folder + "/" + rel;
}

std::string Manager::GetSkinPath(const std::string& name) {
  return JoinPath(GetSkinFolder(), name);
}

bool Manager::InstallPrivateFont() {
  // The static local registers the font at most once per process. A failure is remembered too and
  // not tried again.
  static const bool installed =
      TextEngine::Get().AddPrivateFont("Arial", JoinPath(GetProgramFolder(), "font/Arial.ttf"));
  return installed;
}

void Manager::InitGdiplus() {
  m_windows.clear();
  InstallPrivateFont();
  // The text engine is prepared with the library-wide face and size.
  TextEngine::Get().Prepare(FontSpec{m_fontname, m_fontwidth, FontStyleRegular});
}

void Manager::UnInitGdiplus() {
  m_windows.clear();
  // HarfBuzz frees its tables at exit, before the engine's own destructor
  // would join a preparation a quick exit left running.
  TextEngine::Get().FinishPreparation();
}

void Manager::AddWnd(MWindow* window) {
  m_windows.insert(window);
}
void Manager::DeleteWnd(MWindow* window) {
  m_windows.erase(window);
}
const std::set<MWindow*>& Manager::GetWnds() {
  return m_windows;
}

int Manager::MessageLoop() {
  Host* host = Host::Current();
  if (!host) return 0;
  // The stop predicate never asks to stop, so only a quit request ends the loop. The quit flag is
  // cleared afterwards so a later loop can run; without a host, 0 is returned.
  host->RunLoop([] { return false; });
  const int code = host->GetQuitCode();
  host->ClearQuit();
  return code;
}

int Manager::PreTranslateMessage(const MSG* msg) {
  if (!msg) return 0;
  // Alt+F4 is swallowed (returns 1); all other input goes through the popup stack's filter.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_F4) {
    Host* host = Host::Current();
    if (host && (host->GetModifiers() & MK_ALT)) return 1;
  }
  return PopupStack::FilterInput(*msg);
}
