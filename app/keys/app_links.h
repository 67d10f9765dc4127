// The applications a profile is linked to, as its row's `app` column keeps
// them: application ids (an X window's WM_CLASS class, a Wayland app_id), one
// per line, no empty entries. Ids compare case-insensitively in ASCII, as
// desktops spell one application's class differently ("firefox", "Firefox").
// An application is linked to at most one profile.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "store/store_rows.h"

// The ids of an `app` text: lines with surrounding blanks taken off, empty
// ones and repeats left out, in their order.
std::vector<std::string> ParseAppLinks(const std::string& app);
// The `app` text of a list of ids (empty ids and repeats left out).
std::string FormatAppLinks(const std::vector<std::string>& ids);
bool SameAppId(const std::string& a, const std::string& b);

// The profile `app_id` is linked to, 0 for none (also for an empty id).
int LinkedProfile(const std::vector<ProfileRow>& profiles, const std::string& app_id);

// The `app` texts to store so that `profile` is linked to exactly `ids` and
// no other profile keeps any of them: the changed rows only, as
// (profile, new app text).
std::vector<std::pair<int, std::string>> RelinkApps(const std::vector<ProfileRow>& profiles,
                                                    int profile,
                                                    const std::vector<std::string>& ids);
