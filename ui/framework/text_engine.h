// Text layout for every canvas: one Pango font map over fontconfig, with the
// library's private font files added to it, shared by all windows.
//
// Before the first text can be measured, fontconfig reads its whole
// configuration and font cache, and Pango loads, measures and shapes with the
// font: together more than any other part of a first paint. Prepare() does
// that on a thread of its own, overlapping the loading of the skin and the
// building of the first window, for the library's face; the first text waits
// for it. Laid-out texts are kept: a label is drawn in several state frames
// and measured before it is drawn.
//
// fontconfig's configuration is shared by the whole process and Pango's
// objects are not safe to use from two threads at once, so until the
// preparing thread is joined the UI thread makes no fontconfig or Pango call
// of its own: texts, private fonts and native text entries all wait for it
// first (MakeReady).
#pragma once

#include <pango/pangocairo.h>

#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "QorUI/canvas.h"

class TextEngine {
 public:
  static TextEngine& Get();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Makes `face` resolve to the family of a font file, added privately; false
  // when the file is missing or holds no font.
  bool AddPrivateFont(const std::string& face, const std::string& path);
  // Starts loading the fonts and laying out a sample of `font` on a thread,
  // once; without it the first text does the same on its own thread.
  void Prepare(const FontSpec& font);
  // Waits for the preparation (or does it, when none was started) and adds
  // the private fonts to fontconfig: afterwards the UI thread may use
  // fontconfig and Pango, through the toolkit's widgets too.
  void MakeReady();
  // Waits for a preparation still under way, so that no library the
  // preparing thread uses is torn down beneath it at exit.
  void FinishPreparation();
  // The family a face resolves to after private fonts (the face itself when
  // none); the caller holds Lock().
  std::string FamilyOf(const std::string& face);

  // What a layout is made for besides its text and font.
  struct Shape {
    int wrap_width = -1;  // < 0: one line
    bool ellipsis = false;
    UINT halign = kAlignLeft;
    bool operator<(const Shape& o) const {
      return std::tie(wrap_width, ellipsis, halign) < std::tie(o.wrap_width, o.ellipsis, o.halign);
    }
  };
  // The layout of the text, made once and kept while it is used (the most
  // recently used ones are kept); valid until the next call. The caller
  // holds Lock().
  PangoLayout* Layout(std::string_view text, const FontSpec& font, const Shape& shape,
                      CSize* pixel_size);
  std::mutex& Lock() { return m_lock; }

 private:
  TextEngine() = default;
  ~TextEngine();
  // Loads fontconfig with the font files, makes the Pango context and, with
  // a sample font (its face a family), lays out and draws its characters
  // once. Runs on the preparing thread, or on the caller's when nothing was
  // prepared.
  void LoadFonts(const std::vector<std::string>& files, const FontSpec* sample);
  // Waits for the preparation (or does it) and adds the font files that came
  // later, once; the caller holds Lock().
  void EnsureReady();
  static PangoFontDescription* NewDescription(const std::string& family, const FontSpec& font);
  PangoFontDescription* Description(const FontSpec& font);
  void ForgetLayouts();

  struct Key {
    std::string text;
    std::string face;
    int size;
    int style;
    Shape shape;
    bool operator<(const Key& o) const {
      return std::tie(text, face, size, style, shape) <
             std::tie(o.text, o.face, o.size, o.style, o.shape);
    }
  };
  struct Entry {
    PangoLayout* layout;
    CSize pixel_size;
    std::list<const Key*>::iterator recency;
  };

  // Guards everything below. Until it is joined, fontconfig, the font map
  // and the context belong to the preparing thread; once joined, to the
  // thread holding this lock.
  std::mutex m_lock;
  std::thread m_preparing;
  bool m_ready = false;
  std::vector<std::string> m_pending_files;  // private fonts not yet added
  PangoFontMap* m_fontmap = nullptr;
  PangoContext* m_context = nullptr;
  std::map<std::string, std::string> m_private_faces;  // face -> family in the file
  std::map<std::tuple<std::string, int, int>, PangoFontDescription*> m_descriptions;
  std::map<Key, Entry> m_layouts;
  std::list<const Key*> m_recency;  // most recently used first
};
