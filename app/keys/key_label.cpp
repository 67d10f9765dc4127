// Key labels: letters, digits and F-keys by range, the rest from one table.
#include "keys/key_label.h"

#include <cstdio>
#include <string_view>

#include "keys/key_codes.h"
#include "language/language_text.h"
#include "language/program_texts.h"

namespace {

// `text` views string literals, so the tables below never dangle.
struct Label {
  int code;
  std::string_view text;
};

// The main block's labels show both characters of a key where it has two.
constexpr Label kLabels[] = {
    {kKeyEnter, "ENTER"},      {kKeyEscape, "ESC"},       {kKeyBackspace, "backspace"},
    {kKeyTab, "TAB"},          {kKeySpace, "SPACE"},      {kKeyMinus, "-_"},
    {kKeyEqual, "+="},         {kKeyLeftBracket, "[{"},   {kKeyRightBracket, "]}"},
    {kKeyBackslash, "\\"},     {kKeySemicolon, ";:"},     {kKeyApostrophe, "'"},
    {kKeyGrave, "~`"},         {kKeyComma, "<,"},         {kKeyPeriod, ">."},
    {kKeySlash, "/?"},         {kKeyCapsLock, "CAPS"},    {kKeyPrintScreen, "PRTSC"},
    {kKeyScrollLock, "SCRLK"}, {kKeyPause, "PASE"},       {kKeyInsert, "INS"},
    {kKeyHome, "HOME"},        {kKeyPageUp, "PG UP"},     {kKeyDelete, "DEL"},
    {kKeyEnd, "END"},          {kKeyPageDown, "PG DN"},   {kKeyRight, "RIGHT"},
    {kKeyLeft, "LEFT"},        {kKeyDown, "DOWN"},        {kKeyUp, "UP"},
    {kKeyNumLock, "NumLock"},  {kKeypadSlash, "/"},       {kKeypadAsterisk, "*"},
    {kKeypadMinus, "-"},       {kKeypadPlus, "+"},        {kKeypadEnter, "Enter"},
    {kKeypadPeriod, "."},      {kKeyApplication, "MENU"}, {kKeyFn, "FN"},
    {kKeyLeftCtrl, "CTRL"},    {kKeyLeftShift, "SHIFT"},  {kKeyLeftAlt, "ALT"},
    {kKeyLeftWin, "WIN"},      {kKeyRightCtrl, "RCTRL"},  {kKeyRightShift, "RSHIFT"},
    {kKeyRightAlt, "RALT"},
};

// What messages call the keys whose label is a symbol or cut short.
constexpr Label kNames[] = {
    {kKeyEnter, "Enter"},
    {kKeyEscape, "Esc"},
    {kKeyBackspace, "Backspace"},
    {kKeyTab, "Tab"},
    {kKeySpace, "Space"},
    {kKeyMinus, "-"},
    {kKeyEqual, "="},
    {kKeyLeftBracket, "["},
    {kKeyRightBracket, "]"},
    {kKeyApostrophe, "'"},
    {kKeyGrave, "`"},
    {kKeyComma, ","},
    {kKeyPeriod, "."},
    {kKeySemicolon, ";"},
    {kKeySlash, "/"},
    {kKeyCapsLock, "Caps Lock"},
    {kKeyPrintScreen, "Print Screen"},
    {kKeyScrollLock, "Scroll Lock"},
    {kKeyPause, "Pause"},
    {kKeyInsert, "Insert"},
    {kKeyPageUp, "Page Up"},
    {kKeyDelete, "Delete"},
    {kKeyPageDown, "Page Down"},
    {kKeyRight, "Right"},
    {kKeyLeft, "Left"},
    {kKeyDown, "Down"},
    {kKeyUp, "Up"},
    {kKeyNumLock, "Num Lock"},
    {kKeyNonUsBackslash, "\\"},
    {kKeyApplication, "Menu"},
    {kKeyFn, "Fn"},
    {kKeyLeftCtrl, "Left Ctrl"},
    {kKeyLeftShift, "Left Shift"},
    {kKeyLeftAlt, "Left Alt"},
    {kKeyLeftWin, "Left Win"},
    {kKeyRightCtrl, "Right Ctrl"},
    {kKeyRightShift, "Right Shift"},
    {kKeyRightAlt, "Right Alt"},
    {kKeyRightWin, "Right Win"},
};

// The keypad's keys by what their caps show.
constexpr Label kKeypad[] = {
    {kKeypadSlash, "/"}, {kKeypadAsterisk, "*"},  {kKeypadMinus, "-"},
    {kKeypadPlus, "+"},  {kKeypadEnter, "Enter"}, {kKeypadPeriod, "."},
};

}  // namespace

// Lookups run in this order: keypad, F13 to F24, the kNames table, KeyLabel, then hex. The keypad
// comes first so that "/", "-", "+" and "." on the keypad get the numpad name, not the main
// block's.
std::string KeyName(int key_code) {
  std::string_view keypad;
  // The loop has no break, so a later match would win; each code appears once in kKeypad.
  for (const Label& l : kKeypad) {
    if (l.code == key_code) keypad = l.text;
  }
  // Keypad digits have no kKeypad entry, so their text comes from KeyLabel. For example, kKeypad7
  // fills "7" into text kTextNumpadKey.
  if (!keypad.empty() || (key_code >= kKeypad1 && key_code <= kKeypad0)) {
    return FillText(Text(kTextNumpadKey),
                    {keypad.empty() ? KeyLabel(key_code) : std::string(keypad)});
  }
  // Numbered by offset from kKeyF13: kKeyF13 + 2 gives "F15". KeyLabel covers only F1 to F12.
  if (key_code >= kKeyF13 && key_code <= kKeyF24)
    return "F" + std::to_string(key_code - kKeyF13 + 13);
  // Checked before KeyLabel, so the label "PG UP" is named "Page Up" here.
  for (const Label& l : kNames) {
    if (l.code == key_code) return std::string(l.text);
  }
  // Covers letters, digits, F1 to F12, and labels that kNames lacks. For example, kKeyHome gives
  // "HOME" and kKeyBackslash gives "\".
  std::string name = KeyLabel(key_code);
  if (!name.empty()) return name;
  char hex[8];
  // The 16-bit mask keeps the text to at most "0xFFFF" plus its terminator, which fits in `hex`.
  // Code 5 prints as "0x05".
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(key_code) & 0xFFFFu);
  return hex;
}

std::string KeyLabel(int key_code) {
  // A letter is its offset from kKeyA: kKeyA + 2 gives "C".
  if (key_code >= kKeyA && key_code <= kKeyZ) return std::string(1, char('A' + key_code - kKeyA));
  if (key_code >= kKey1 && key_code <= kKey9) return std::string(1, char('1' + key_code - kKey1));
  if (key_code >= kKeypad1 && key_code <= kKeypad9) {
    return std::string(1, char('1' + key_code - kKeypad1));
  }
  // 0 is tested alone because the digit ranges start at 1.
  if (key_code == kKey0 || key_code == kKeypad0) return "0";
  if (key_code >= kKeyF1 && key_code <= kKeyF12) return "F" + std::to_string(key_code - kKeyF1 + 1);
  // A code with no entry gives an empty string, which KeyName takes to mean there is no label.
  for (const Label& l : kLabels) {
    if (l.code == key_code) return std::string(l.text);
  }
  return {};
}
