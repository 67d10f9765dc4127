// The forbidden words are insults: a name is shown in lists, tips and
// exported files, so these are refused wherever a user names something.
// They are chosen so that ordinary words rarely contain them.
#include "keys/name_rules.h"

#include <algorithm>
#include <array>
#include <string>

#include "QorUI/text.h"
#include "language/list_names.h"

namespace {

constexpr std::array<std::string_view, 15> kForbiddenNames = {
    "fuck", "shit", "cunt", "twat", "wank", "piss", "傻逼", "他妈",
    "婊子", "贱人", "屌",   "鸡巴", "王八", "操你", "滚蛋",
};

// Numbers a taken name is given before it counts as having no free one.
constexpr int kMaxNameNumber = 1000;

// Language texts.
constexpr int kEmptyNameText = 330;
constexpr int kNotAllowedText = 621;
constexpr int kTooLongText = 672;

// C0 and C1 controls and DEL: they break the one-line request of a script,
// and a list or message shows them as nothing or as boxes.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

NameProblem CheckName(std::string_view name) {
  if (name.empty()) return NameProblem::kEmpty;
  if (name.size() > kMaxNameBytes) return NameProblem::kTooLong;
  if (!text::IsValidUtf8(name)) return NameProblem::kNotAllowed;
  const std::u32string points = text::ToCodePoints(name);
  if (std::any_of(points.begin(), points.end(), IsControl)) return NameProblem::kNotAllowed;
  if (ContainsForbiddenName(name)) return NameProblem::kForbiddenWord;
  return NameProblem::kNone;
}

int NameProblemText(NameProblem problem) {
  switch (problem) {
    case NameProblem::kNone:
      return 0;
    case NameProblem::kEmpty:
      return kEmptyNameText;
    case NameProblem::kTooLong:
      return kTooLongText;
    case NameProblem::kNotAllowed:
    case NameProblem::kForbiddenWord:
      break;
  }
  return kNotAllowedText;
}

std::optional<std::string> FreeName(const std::string& name, const std::vector<std::string>& taken,
                                    const DefaultNamePrefix& prefix) {
  if (!ShownNameTaken(name, taken, prefix)) return name;
  const std::u32string points = text::ToCodePoints(name);
  for (int n = 2; n <= kMaxNameNumber; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    // Whole characters only: the base loses its last ones until the suffix fits.
    std::u32string base = points;
    std::string candidate = text::FromCodePoints(base) + suffix;
    while (candidate.size() > kMaxNameBytes && !base.empty()) {
      base.pop_back();
      candidate = text::FromCodePoints(base) + suffix;
    }
    if (!ShownNameTaken(candidate, taken, prefix)) return candidate;
  }
  return std::nullopt;
}

bool ContainsForbiddenName(std::string_view name) {
  const std::string lowered = text::AsciiLower(name);
  for (std::string_view word : kForbiddenNames) {
    if (lowered.find(word) != std::string::npos) return true;
  }
  return false;
}
