// A keyboard layout for tests of the type-a-text action: characters mapped to keys by the test,
// and the key that is AltGr (none unless set). It counts its lookups.
#pragma once

#include <map>

#include "platform/keymap_lookup.h"

class FakeKeymap final : public KeymapLookup {
 public:
  std::map<char32_t, KeyStroke> keys;
  int level3_key = 0;
  int finds = 0;

  std::optional<KeyStroke> Find(char32_t ch) override {
    ++finds;
    const auto it = keys.find(ch);
    if (it == keys.end()) return std::nullopt;
    return it->second;
  }
  int Level3Key() override { return level3_key; }
};

// Part of the German layout: evdev codes with Shift and AltGr as it types them.
inline FakeKeymap GermanKeymap() {
  FakeKeymap de;
  de.keys = {
      {U'a', {30, false, false}},       {U'z', {21, false, false}},
      {U'Z', {21, true, false}},        {U'y', {44, false, false}},
      {U'\u00e4', {40, false, false}},  {U'\u00c4', {40, true, false}},
      {U'@', {16, false, true}},        {U'\n', {28, false, false}},
      {U'\u2019', {250, false, false}},  // a key with no usage: the device cannot press it
  };
  de.level3_key = 100;  // right Alt
  return de;
}
