// The shared Pango font map, private fonts, kept layouts, and Canvas text
// drawing on them.
#include "framework/text_engine.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <sys/stat.h>

#include "framework/canvas_impl.h"

namespace {

// Layouts kept; the texts of a few pages, each a few kilobytes.
constexpr std::size_t kKeptLayouts = 600;

// Any alignment other than centre or right lays out left-aligned.
PangoAlignment PangoAlignmentOf(UINT halign) {
  return halign == kAlignCenter  ? PANGO_ALIGN_CENTER
         : halign == kAlignRight ? PANGO_ALIGN_RIGHT
                                 : PANGO_ALIGN_LEFT;
}

}  // namespace

// A function-local static, constructed once on first use; at exit its destructor waits for the
// preparing thread.
TextEngine& TextEngine::Get() {
  static TextEngine engine;
  return engine;
}

// A std::thread still joinable when destroyed calls std::terminate, so the preparing thread is
// joined here.
TextEngine::~TextEngine() {
  if (m_preparing.joinable()) m_preparing.join();
}

// Runs at most once: it returns if fonts are already loaded or a thread is already running. The
// sample's face is resolved to its family under the lock before the thread starts.
void TextEngine::Prepare(const FontSpec& font) {
  std::lock_guard lock(m_lock);
  if (m_ready || m_preparing.joinable()) return;
  std::vector<std::string> files = std::move(m_pending_files);
  // A moved-from vector is only valid, not guaranteed empty; clearing it keeps these files from
  // being added again in EnsureReady.
  m_pending_files.clear();
  const FontSpec sample{FamilyOf(font.face), font.size, font.style};
  // Files and sample are captured by value, so the thread works on its own copies and passes a
  // pointer to its copy of the sample.
  m_preparing = std::thread([this, files, sample] { LoadFonts(files, &sample); });
}

// Font files are added to fontconfig before the font map is created, so the map sees them. The
// options set on the context (grey antialiasing, slight hinting, hinted metrics) apply to every
// layout made from it.
void TextEngine::LoadFonts(const std::vector<std::string>& files, const FontSpec* sample) {
  FcInit();
  for (const std::string& file : files)
    FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file.c_str()));
  m_fontmap = pango_cairo_font_map_new();
  m_context = pango_font_map_create_context(m_fontmap);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(m_context, options);
  cairo_font_options_destroy(options);
  // Without a sample, as when EnsureReady loads synchronously, the warm-up drawing is skipped.
  if (!sample) return;
  // The family (`sample` names it) is found, loaded, measured and its glyphs
  // drawn once, regular and bold; what Pango and Cairo keep of that serves
  // every later text.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(scratch);
  for (int style : {FontStyleRegular, FontStyleBold}) {
    const FontSpec font{sample->face, sample->size, style};
    PangoLayout* layout = pango_layout_new(m_context);
    PangoFontDescription* d = NewDescription(sample->face, font);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // The printable ASCII characters, so their glyphs are shaped and rasterised ahead of the first
    // real text.
    static const char kCharacters[] =
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
        "abcdefghijklmnopqrstuvwxyz{|}~";
    pango_layout_set_text(layout, kCharacters, -1);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
}

// The caller holds the lock. If a preparing thread exists it is joined; otherwise fonts are loaded
// synchronously with the pending files, and no sample is drawn.
void TextEngine::EnsureReady() {
  if (m_ready) return;
  if (m_preparing.joinable()) {
    m_preparing.join();
  } else {
    LoadFonts(m_pending_files, nullptr);
    m_pending_files.clear();
  }
  // Files still pending at this point are added, and the font map is told the configuration
  // changed so they take effect.
  if (!m_pending_files.empty()) {
    for (const std::string& file : m_pending_files)
      FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file.c_str()));
    m_pending_files.clear();
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(m_fontmap));
  }
  m_ready = true;
}

void TextEngine::MakeReady() {
  std::lock_guard lock(m_lock);
  EnsureReady();
}

// Nothing is loaded when no preparation was started, so exit never starts a full font load.
void TextEngine::FinishPreparation() {
  std::lock_guard lock(m_lock);
  if (m_preparing.joinable()) EnsureReady();
}

// The path is checked to be a regular file before the lock is taken. The family name is read from
// the file's first face (index 0). Before fonts are loaded, the file only queues. Afterwards it is
// added at once, and every kept layout and description is dropped, since a face may now resolve to
// another family.
bool TextEngine::AddPrivateFont(const std::string& face, const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::lock_guard lock(m_lock);
  // Reading the file is fontconfig's work too, so never beside the
  // preparing thread; until the fonts are loaded, the file waits for them.
  if (m_preparing.joinable()) EnsureReady();
  const auto* file = reinterpret_cast<const FcChar8*>(path.c_str());
  int count = 0;
  FcPattern* pattern = FcFreeTypeQuery(file, 0, nullptr, &count);
  if (!pattern) return false;
  FcChar8* family = nullptr;
  std::string name;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
    name = reinterpret_cast<const char*>(family);
  FcPatternDestroy(pattern);
  if (name.empty()) return false;

  // The face maps to its family at once, even while the file waits in the queue; a later call for
  // the same face replaces the mapping.
  m_private_faces[face] = name;
  if (!m_ready) {
    m_pending_files.push_back(path);
    return true;
  }
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), file)) return false;
  pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(m_fontmap));
  ForgetLayouts();
  return true;
}

std::string TextEngine::FamilyOf(const std::string& face) {
  auto it = m_private_faces.find(face);
  return it == m_private_faces.end() ? face : it->second;
}

// The size is absolute, in pixels times PANGO_SCALE, with anything under 1 raised to 1. Only the
// bold and italic bits of the style shape the description. The caller owns the result.
PangoFontDescription* TextEngine::NewDescription(const std::string& family, const FontSpec& font) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  pango_font_description_set_absolute_size(d, std::max(1, font.size) * PANGO_SCALE);
  pango_font_description_set_weight(
      d, (font.style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(
      d, (font.style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

// Descriptions are kept per face, size and style and owned by m_descriptions. Because the key
// holds the face rather than the resolved family, the cache has to be cleared whenever a private
// font changes what a face resolves to.
PangoFontDescription* TextEngine::Description(const FontSpec& font) {
  auto key = std::make_tuple(font.face, font.size, font.style);
  auto it = m_descriptions.find(key);
  if (it != m_descriptions.end()) return it->second;
  return m_descriptions.emplace(std::move(key), NewDescription(FamilyOf(font.face), font))
      .first->second;
}

// The recency list holds pointers to map keys, so it is cleared together with the map.
void TextEngine::ForgetLayouts() {
  for (auto& [key, entry] : m_layouts) g_object_unref(entry.layout);
  m_layouts.clear();
  m_recency.clear();
  for (auto& [key, description] : m_descriptions) pango_font_description_free(description);
  m_descriptions.clear();
}

// A cache of layouts keyed by text, font and shape, with the least recently used entry evicted
// first. A hit moves its recency node to the front. A miss builds the layout, measures it and
// stores its pixel size.
PangoLayout* TextEngine::Layout(std::string_view text, const FontSpec& font, const Shape& shape,
                                CSize* pixel_size) {
  EnsureReady();
  Key key{std::string(text), font.face, font.size, font.style, shape};
  if (auto it = m_layouts.find(key); it != m_layouts.end()) {
    // splice relinks the node without copying it, so the iterator stored in the entry stays valid.
    m_recency.splice(m_recency.begin(), m_recency, it->second.recency);
    if (pixel_size) *pixel_size = it->second.pixel_size;
    return it->second.layout;
  }
  PangoLayout* layout = pango_layout_new(m_context);
  pango_layout_set_font_description(layout, Description(font));
  if (font.style & (FontStyleUnderline | FontStyleStrikeout)) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.style & FontStyleUnderline)
      pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.style & FontStyleStrikeout)
      pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  if (shape.wrap_width >= 0) {
    // The wrap width is in pixels; Pango takes Pango units.
    pango_layout_set_width(layout, shape.wrap_width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  if (shape.ellipsis) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(layout, PangoAlignmentOf(shape.halign));
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);

  // When 600 layouts are kept, the least recently used one (the back of the list) is released
  // before the insert. A layout returned by an earlier call can be among those released.
  if (m_layouts.size() >= kKeptLayouts) {
    auto oldest = m_layouts.find(*m_recency.back());
    g_object_unref(oldest->second.layout);
    m_recency.pop_back();
    m_layouts.erase(oldest);
  }
  auto [it, added] = m_layouts.emplace(std::move(key), Entry{layout, CSize(w, h), {}});
  // std::map nodes do not move, so the key's address stays valid until its entry is erased.
  m_recency.push_front(&it->first);
  it->second.recency = m_recency.begin();
  if (pixel_size) *pixel_size = CSize(w, h);
  return layout;
}

void Canvas::DrawText(std::string_view text, const CRect& rect, const FontSpec& font, ARGB color,
                      const TextFormat& format) {
  // Returns without drawing when there is no canvas, no text, an empty rectangle, or a fully
  // transparent color.
  if (!m_impl || text.empty() || rect.IsRectEmpty() || ArgbAlpha(color) == 0) return;
  TextEngine& engine = TextEngine::Get();
  // The lock is held until the layout is drawn, since another Layout call could evict it.
  std::lock_guard lock(engine.Lock());
  // For wrapped or ellipsised text, Pango aligns within the rectangle's width. For a single line,
  // x is worked out from the measured width: a 40 px text in a 100 px rectangle starts 30 px in.
  const bool bounded = format.wrap || format.ellipsis;
  TextEngine::Shape shape;
  shape.wrap_width = bounded ? rect.Width() : -1;
  shape.ellipsis = format.ellipsis;
  shape.halign = format.halign;
  CSize size;
  PangoLayout* layout = engine.Layout(text, font, shape, &size);
  int x = rect.left;
  if (!bounded) {
    if (format.halign == kAlignCenter) x = rect.left + (rect.Width() - size.cx) / 2;
    if (format.halign == kAlignRight) x = rect.right - size.cx;
  }
  int y = rect.top;
  // Example: a 16 px text centred in a 20 px rectangle starts 2 px below its top.
  if (format.valign == kAlignVCenter) y = rect.top + (rect.Height() - size.cy) / 2;
  if (format.valign == kAlignBottom) y = rect.bottom - size.cy;

  cairo_t* cr = m_impl->cr;
  cairo_save(cr);
  // The clip cuts text that overflows the rectangle; cairo_save and cairo_restore keep the clip
  // and color from leaking to later drawing.
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_clip(cr);
  cairo_set_source_rgba(cr, ArgbRed(color) / 255.0, ArgbGreen(color) / 255.0,
                        ArgbBlue(color) / 255.0, ArgbAlpha(color) / 255.0);
  // Pango draws the layout with its top-left corner at the current point.
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

// Empty text measures 0×0 without loading fonts. A negative wrap_width measures a single line.
CSize Canvas::MeasureText(std::string_view text, const FontSpec& font, int wrap_width) {
  if (text.empty()) return {};
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.Lock());
  TextEngine::Shape shape;
  shape.wrap_width = wrap_width;
  CSize size;
  engine.Layout(text, font, shape, &size);
  return size;
}
