// The two kinds of device notice, as the shared state remembers the last one.
#pragma once

enum class NoticeKind : int { kArrival = 1, kRemoval = 2 };
