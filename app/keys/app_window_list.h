// The link dialog's list of applications: one row per application with its
// window's icon, its title and its id, and a mark on the ones linked to the
// profile. A click on a row turns its mark on or off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QorUI/canvas.h"
#include "QorUI/list_box.h"

struct AppLinkRow {
  std::string app_id;
  std::string title;
  // Said after the id: "not running", the profile it is linked to now.
  std::string note;
  bool linked = false;
  // ARGB, not premultiplied, row by row; empty for none.
  int icon_width = 0;
  int icon_height = 0;
  std::vector<std::uint32_t> icon_argb;
};

class AppWindowList final : public DListBox {
 public:
  static constexpr int kRowHeight = 52;
  static constexpr int kIconSize = 32;

  AppWindowList(MObject* parent, UINT id, CRect rect);

  void SetRows(std::vector<AppLinkRow> rows);
  const std::vector<AppLinkRow>& Rows() const { return m_rows; }
  void ToggleLinked(int row);

  void DrawControl(Canvas& dc, const CRect& dirty) override;

 private:
  void DrawRow(Canvas& dc, int index, const CRect& row) const;
  void DrawMark(Canvas& dc, const CRect& box, bool linked) const;
  void DrawIcon(Canvas& dc, int index, CPoint at) const;

  std::vector<AppLinkRow> m_rows;
  // Each row's icon at kIconSize, null when the window has none.
  std::vector<Canvas> m_icons;
};

// An ARGB icon resampled to `size` x `size`: averaged down from a larger one,
// so it stays crisp, and repeated pixel by pixel up from a smaller one.
std::vector<std::uint32_t> ScaleIcon(int width, int height, const std::vector<std::uint32_t>& argb,
                                     int size);
