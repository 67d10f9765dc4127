// MControlFont: text and state-image properties shared by text-bearing controls.
#include "QorUI/control_font.h"

#include <algorithm>

#include "QorUI/manager.h"
#include "QorUI/paint_manager.h"

// A null title becomes an empty string. Face and size are copied from Manager's settings at
// construction, so a later Manager::SetFont does not reach controls that already exist.
MControlFont::MControlFont(MObject* parent, UINT id, CRect rect, const char* title, int visible,
                           int enabled, int response)
    : MControl(parent, id, rect, visible, enabled, response),
      m_title(title ? title : ""),
      m_font_face(Manager::GetFontName()),
      m_font_size(Manager::GetFontWidth()) {}

void MControlFont::SetTextFont(const std::string& face) {
  // Only the stored face changes and no repaint is asked for, unlike SetTextColor; the new face
  // shows at the next paint caused by something else.
  m_font_face = face;
}

void MControlFont::SetTextColor(ARGB color) {
  // An unchanged colour returns before RepaintIfVisible, so repeated calls with the same value
  // cost no redraw.
  if (color == m_text_color) return;
  m_text_color = color;
  RepaintIfVisible();
}

int MControlFont::SetImage(UINT resource_id, int frames) {
  if (!m_manager) return 0;
  // The image is cached in the manager under its resource id; the path is left empty because no
  // file backs it.
  return UseImage(m_manager->AddImgResInfo(resource_id, frames), std::string(), frames);
}

int MControlFont::SetImage(const char* file, int frames) {
  if (!m_manager || !file) return 0;
  return UseImage(m_manager->AddImgResInfo(file, frames), file, frames);
}

// Shared tail of both SetImage overloads. A null info (failed load) returns 0 and keeps the
// previous image. Frame width uses integer division: a 130-pixel strip of 4 frames gives frames 32
// wide, and the 2 leftover columns are never shown.
int MControlFont::UseImage(const ImgResInfo* info, const std::string& path, int frames) {
  if (!info) return 0;
  // Borrowed from the ImgResInfo, which keeps ownership through its unique_ptr.
  m_image = info->image.get();
  m_image_path = path;
  m_frames = std::max(frames, 1);
  m_frame_width = m_image->Width() / m_frames;
  m_frame_height = m_image->Height();
  RepaintIfVisible();
  return 1;
}

void MControlFont::SetTitle(const char* title) {
  SetControlTitle(title);
  RepaintIfVisible();
}

void MControlFont::SetAlignment(UINT h) {
  if (h == m_halign) return;
  m_halign = h;
  RepaintIfVisible();
}

void MControlFont::SetVAlignment(UINT v) {
  if (v == m_valign) return;
  m_valign = v;
  RepaintIfVisible();
}

void MControlFont::SetAlignment(UINT h, UINT v) {
  if (h == m_halign && v == m_valign) return;
  m_halign = h;
  m_valign = v;
  RepaintIfVisible();
}

void MControlFont::SetFont(const char* face, int size, int style) {
  // A null face keeps the current face, but size and style still change; nothing is repainted.
  if (face) m_font_face = face;
  m_font_size = size;
  m_font_style = style;
}

std::string MControlFont::GetFontFamily(const std::string& face) const {
  return m_manager ? m_manager->FindTempFont(face) : std::string();
}

TextFormat MControlFont::GetTextFormat() const {
  TextFormat f;
  f.halign = m_halign;
  f.valign = m_valign;
  return f;
}

// Counts below 1 are raised to 1, so the division cannot be by zero. Only the width is recomputed,
// and only when an image is set.
void MControlFont::SetImageCount(int frames) {
  m_frames = std::max(frames, 1);
  if (m_image) m_frame_width = m_image->Width() / m_frames;
}

// Frames sit side by side in one strip: with 32-wide frames, index 2 spans columns 64 to 96. The
// index is not checked here; MenuItem::DrawControl clamps it before calling.
CRect MControlFont::GetFrameRect(int index) const {
  return CRect(index * m_frame_width, 0, (index + 1) * m_frame_width, m_frame_height);
}

void MControlFont::DecodePicturesAhead() const {
  // The background decode starts only when the image reports that it is worth doing; MControl then
  // does the same for the rest.
  if (m_image && m_image->WorthDecodingAhead()) m_image->DecodeAhead();
  MControl::DecodePicturesAhead();
}
