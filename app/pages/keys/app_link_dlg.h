// AppLinkDlg: links a profile to applications. It lists the open windows'
// applications (icon, title, id) and the applications linked to the profile
// that are not running, marks the linked ones, and a click on a row links or
// unlinks it. OK gives the ids to link; Cancel and the close button change
// nothing. Its list, AppWindowList, draws each row with the window's icon, its
// title and its id, and the mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QorUI/canvas.h"
#include "QorUI/dialog.h"
#include "QorUI/list_box.h"
#include "platform/focus_watcher.h"
#include "platform/icon_decoder.h"
#include "store/store_rows.h"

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
  // Without pixels: the image file the dialog decodes for the row, off the UI thread.
  std::string icon_file;
};

class AppWindowList final : public DListBox {
 public:
  static constexpr int kRowHeight = 52;
  static constexpr int kIconSize = 32;

  AppWindowList(MObject* parent, UINT id, CRect rect);

  void SetRows(std::vector<AppLinkRow> rows);
  // Gives row `row` its icon (ARGB as in AppLinkRow) and draws it.
  void SetIcon(std::size_t row, int width, int height, std::vector<std::uint32_t> argb);
  const std::vector<AppLinkRow>& Rows() const { return m_rows; }
  void ToggleLinked(int row);

  void DrawControl(Canvas& dc, const CRect& dirty) override;

 private:
  void DrawRow(Canvas& dc, int index, const CRect& row) const;
  void DrawMark(Canvas& dc, const CRect& box, bool linked) const;
  void DrawIcon(Canvas& dc, int index, CPoint at) const;
  // The row's icon at kIconSize; null when it has none.
  static Canvas IconCanvas(const AppLinkRow& row);

  std::vector<AppLinkRow> m_rows;
  // Each row's icon at kIconSize, null when the window has none.
  std::vector<Canvas> m_icons;
};

// An ARGB icon resampled to `size` x `size`: averaged down from a larger one,
// so it stays crisp, and repeated pixel by pixel up from a smaller one.
std::vector<std::uint32_t> ScaleIcon(int width, int height, const std::vector<std::uint32_t>& argb,
                                     int size);

class AppLinkDlg final : public MDialog {
 public:
  // The window title the main window finds the dialog by (to close it when the keyboard goes).
  static constexpr const char* kTitle = "AppLinkDlg";
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 480;
  static constexpr UINT kHeading = 35;
  static constexpr UINT kHint = 36;
  static constexpr UINT kList = 37;
  static constexpr UINT kOkButton = 44;
  static constexpr UINT kCancelButton = 46;
  static constexpr UINT kCloseButton = 45;

  // `rows` as AppLinkRows() makes them.
  AppLinkDlg(std::string profile_name, std::vector<AppLinkRow> rows);

  // Creates the dialog centred on `owner` (not shown yet); false without a host.
  bool Open(MWindow* owner);
  // Opens it and runs it modally: the applications to link after OK, nothing
  // after Cancel or close.
  static std::optional<std::vector<std::string>> Run(MWindow* owner, std::string profile_name,
                                                     std::vector<AppLinkRow> rows);

  // The ids marked now; only while the dialog is open.
  std::vector<std::string> LinkedIds() const;
  AppWindowList* List() const { return m_list; }
  // The ids marked when OK was clicked.
  const std::optional<std::vector<std::string>>& Result() const { return m_result; }

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDestroy() override;

 private:
  // Decodes the rows' icon files; the icons appear as they come.
  void DecodeIcons();

  std::string m_profile_name;
  std::vector<AppLinkRow> m_rows;
  std::optional<std::vector<std::string>> m_result;
  // Owned by the window's control tree.
  AppWindowList* m_list = nullptr;
  std::unique_ptr<IconDecoder> m_icon_decoder;
};

// `text`, then `tail`, in at most `width` pixels: `text` is shortened, with "…", until they fit.
std::string FitToWidth(const std::string& text, const FontSpec& font, int width,
                       const std::string& tail = {});

// The dialog's rows: each open window's application, marked when `profile`
// is linked to it and noted with the profile it is linked to otherwise; then
// the applications linked to `profile` that have no window, noted as not
// running. `profiles` names the profiles (display names).
std::vector<AppLinkRow> AppLinkRows(const std::vector<AppWindow>& windows,
                                    const std::vector<ProfileRow>& profiles, int profile);
