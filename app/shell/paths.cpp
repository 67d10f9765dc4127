// Path rules of the start-up context. XDG variables that are empty or not
// absolute are ignored, as the XDG base directory rules require.
#include "shell/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include "QorUI/manager.h"
#include "platform/file_io.h"
#include "platform/instance_channel.h"

namespace {

std::string XdgDirectory(const Environment& env, const char* variable, const char* fallback) {
  if (auto value = env(variable); value && !value->empty() && (*value)[0] == '/') return *value;
  return HomeDirectory(env) + "/" + fallback;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Why `dir` is no folder for the lock and socket (another user could reach
// or replace them there); empty when it is a real folder of this user that
// nobody else may enter.
std::string PrivateFolderProblem(const std::string& dir) {
  struct stat st {};
  const std::string folder = dir.substr(0, dir.size() - 1);
  if (::lstat(folder.c_str(), &st) != 0) return dir + " cannot be made";
  if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
  if (st.st_uid != ::getuid()) return dir + " belongs to another user";
  if ((st.st_mode & 077) != 0) return dir + " may be entered by other users";
  return {};
}

}  // namespace

std::string GetDataDirectory() {
  return GetDataDirectory(ProcessEnvironment());
}

std::string GetDataDirectory(const Environment& env) {
  return WithSlash(XdgDirectory(env, "XDG_DATA_HOME", ".local/share")) + Manager::GetDeviceName() +
         " Files/";
}

std::string GetSettingsFilePath(const Environment& env) {
  return WithSlash(XdgDirectory(env, "XDG_CONFIG_HOME", ".config")) + Manager::GetDeviceName() +
         "/settings.ini";
}

std::string GetScreenShareFilePath(const Environment& env) {
  return WithSlash(XdgDirectory(env, "XDG_CONFIG_HOME", ".config")) + Manager::GetDeviceName() +
         "/screencast.ini";
}

std::string GetAutostartEntryPath(const Environment& env) {
  return WithSlash(XdgDirectory(env, "XDG_CONFIG_HOME", ".config")) + "autostart/" +
         Manager::GetDeviceName() + ".desktop";
}

RuntimeDirectory GetRuntimeDirectory(const Environment& env, std::string_view socket_name) {
  if (auto value = env("XDG_RUNTIME_DIR"); value && !value->empty() && (*value)[0] == '/') {
    const std::string dir = WithSlash(*value);
    const bool fits = dir.size() + socket_name.size() <= kMaxSocketPathBytes;
    if (fits && PrivateFolderProblem(dir).empty()) return {dir, {}};
  }
  const std::string cache = WithSlash(XdgDirectory(env, "XDG_CACHE_HOME", ".cache"));
  const std::string dir = cache + Manager::GetDeviceName() + "/";
  // A folder that cannot be made fails the checks below.
  static_cast<void>(EnsureDirectory(cache));
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  // A folder of ours that an earlier version or the user opened up is closed again.
  if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
      (st.st_mode & 077) != 0) {
    ::chmod(dir.c_str(), 0700);
  }
  const std::string problem = PrivateFolderProblem(dir);
  if (!problem.empty()) return {{}, "XDG_RUNTIME_DIR is not set or not usable, and " + problem};
  return {dir, {}};
}
