// The evdev code goes through the key code the keyboard itself uses for the key (its HID usage, or
// the program's function for a consumer key) to the virtual-key code of that key code, so that a
// recorded key plays back as the very key that was pressed.
#include "macros/recorded_keys.h"

#include "keys/key_codes.h"
#include "keys/virtual_key.h"
#include "platform/evdev_codes.h"
#include "platform/key_names.h"
#include "vkeyboard/consumer_usage.h"

namespace {

struct FixedName {
  int virtual_key;
  const char* name;
};

constexpr FixedName kFixedNames[] = {
    {19, "Pause"},         {44, "Print Screen"},   {91, "Windows"},      {92, "RWindows"},
    {93, "Application"},   {144, "Num Lock"},      {160, "Shift"},       {161, "RShift"},
    {162, "Ctrl"},         {163, "RCtrl"},         {164, "Alt"},         {165, "RAlt"},
    {166, "Web-Backward"}, {167, "Web-Forward"},   {168, "Web-Refresh"}, {169, "Web-Stop"},
    {170, "Web-Search"},   {171, "Web-Favorites"}, {172, "Web-Home"},    {173, "Vol Mute"},
    {174, "Vol Down"},     {175, "Vol Up"},        {176, "Next Track"},  {177, "Prev Track"},
    {178, "Stop"},         {179, "Play/Pause"},    {180, "EMail"},       {181, "Multimedia"},
    {182, "My Computer"},  {183, "Calculator"},
};

// The media and application names, which the key capture field does not use.
constexpr bool IsMediaName(int virtual_key) {
  return virtual_key >= 166 && virtual_key <= 183;
}

int ProgramFunctionOfConsumerUsage(int usage) {
  for (int code = kFuncMediaSelect; code <= kFuncMyComputer; ++code) {
    if (ConsumerUsageOfCode(code) == usage) return code;
  }
  return 0;
}

}  // namespace

int VirtualKeyFromEvdevKey(int code) {
  // The consumer keys first: the keyboard page has volume keys of its own, which no virtual-key
  // code gives.
  if (const int usage = ConsumerUsageFromEvdevKey(code); usage != 0) {
    if (const int function = ProgramFunctionOfConsumerUsage(usage); function != 0) {
      return VirtualKeyFromKeyCode(function);
    }
  }
  return VirtualKeyFromKeyCode(KeyboardUsageFromEvdevKey(code));
}

std::string FixedKeyName(int virtual_key, KeyNaming naming) {
  if (naming == KeyNaming::kCapture && IsMediaName(virtual_key)) return {};
  for (const FixedName& fixed : kFixedNames) {
    if (fixed.virtual_key == virtual_key) return fixed.name;
  }
  return {};
}

std::string RecordedKeyName(int code, int virtual_key, const KeyNames& names, KeyNaming naming) {
  std::string name = FixedKeyName(virtual_key, naming);
  return name.empty() ? names.LayoutKeyName(code) : name;
}
