// Client ends of Unix stream sockets, as the compositors' IPC uses them.
#pragma once

#include <chrono>
#include <string>

#include "platform/unique_fd.h"

// A non-blocking connection to the socket at `path`; empty when it cannot
// connect at once (a compositor too busy to accept never stalls the caller).
UniqueFd ConnectUnixSocket(const std::string& path);

// Waits until `fd` is ready for `events` (poll's) or `deadline` has passed;
// false when the time ran out or the wait failed.
bool WaitForSocket(int fd, short events, std::chrono::steady_clock::time_point deadline);
