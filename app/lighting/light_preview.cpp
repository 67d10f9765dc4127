// The picture's colours of a light mode.
#include "lighting/light_preview.h"

#include <algorithm>
#include <climits>

#include "lighting/hsv_colour.h"
#include "lighting/light_row_rules.h"
#include "lighting/six_areas.h"
#include "state/shared_state.h"

namespace lighting {
namespace {

// Red to magenta: the spectrum's ends stay apart.
constexpr int kSpectrumHues = 300;

// Hues from red at the leftmost key to magenta at the rightmost, each key by its centre.
std::vector<KeyColour> Spectrum(const KeyboardLayout& layout) {
  int first = INT_MAX, last = INT_MIN;
  for (const LayoutKey& key : layout.keys) {
    first = std::min(first, key.rect.left + key.rect.right);
    last = std::max(last, key.rect.left + key.rect.right);
  }
  const int span = std::max(1, last - first);
  std::vector<KeyColour> keys;
  keys.reserve(layout.keys.size());
  for (const LayoutKey& key : layout.keys) {
    const int hue = (key.rect.left + key.rect.right - first) * kSpectrumHues / span;
    keys.push_back({key.code, HsvColour(hue, 255, 255)});
  }
  return keys;
}

// The one colour of the mode, or nothing where it shows many.
std::optional<COLORREF> ModeColour(const LightRow& row, CommandFamily family) {
  const int mask = row.config_func;
  if (mask & (kMaskColourEditor | kMaskSwatch)) {
    if (IsColourful(row, family)) return std::nullopt;
    return static_cast<COLORREF>(row.color_value);
  }
  for (int group = 0; group < kColourGroups; ++group) {
    if (mask & kGroupMasks[group]) return GroupColour(group, row.colorindex);
  }
  // Effects without a colour of their own (a spectrum cycle, an aurora) are many-coloured.
  return std::nullopt;
}

}  // namespace

COLORREF Dimmed(COLORREF colour, int brightness, int maximum) {
  if (maximum <= 0) return colour;
  const int level = std::clamp(brightness, 1, maximum);
  const auto scale = [&](int component) { return component * (maximum + 3 * level) / (4 * maximum); };
  return ComposeColour(scale(Red(colour)), scale(Green(colour)), scale(Blue(colour)));
}

std::optional<LightPreview> PreviewOf(const KeyboardLayout& layout, const LightRow& row,
                                      CommandFamily family) {
  const int mask = row.config_func;
  if (mask & (kMaskCustom | kMusicLightMask | kScreenLightMask)) return std::nullopt;
  LightPreview preview;
  if (mask == 0) {
    preview.colour = kBlack;
    return preview;
  }
  const bool dims = mask & kMaskBrightness;
  const int maximum = layout.light.brightness_max;
  const auto shown = [&](COLORREF colour) {
    return dims ? Dimmed(colour, row.brightness, maximum) : colour;
  };
  if (mask & kMaskSixAreas) {
    preview.keys = SixAreaKeyColours(layout, row);
  } else if (const std::optional<COLORREF> colour = ModeColour(row, family)) {
    preview.colour = shown(*colour);
    return preview;
  } else {
    preview.keys = Spectrum(layout);
  }
  for (KeyColour& key : preview.keys) key.rgb = shown(key.rgb);
  return preview;
}

}  // namespace lighting
