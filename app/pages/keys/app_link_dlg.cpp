// The link dialog's controls and its rows, drawing its list, and resampling the windows' icons.
#include "pages/keys/app_link_dlg.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "QorUI/buttons.h"
#include "QorUI/static_controls.h"
#include "keys/app_links.h"
#include "language/language_text.h"
#include "language/list_names.h"
#include "language/program_texts.h"

namespace {

// Language text numbers of the dialog's labels and notes.
constexpr int kOkText = 20;
constexpr int kHeadingText = 651;
constexpr int kHintText = 652;
constexpr int kNotRunningText = 653;
constexpr int kCancelText = 655;
constexpr int kLinkedElsewhereText = 656;

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kHintColour = 0xFFC8D0D8;
constexpr int kBackCorner = 30;
constexpr int kMargin = 40;

// Places the control at `rect` directly; null when the factory failed or made another class.
template <typename T>
T* Make(MDialog& dlg, const char* class_name, UINT id, CRect rect, const std::string& title = "") {
  return dynamic_cast<T*>(dlg.CreateControl(class_name, id, rect, title.c_str()));
}

MButton* MakeButton(MDialog& dlg, UINT id, CRect rect, int text) {
  auto* button = Make<MButton>(dlg, "MButton", id, rect, Text(text));
  if (button) {
    button->SetImage("btn_apply.png", 4);
    button->SetTextColor(kWhite);
  }
  return button;
}

// A translucent accent behind linked rows, the opaque accent of a set mark, and a faint divider
// under each row.
constexpr ARGB kLinkedFill = 0x3329B6F6;
constexpr ARGB kAccent = 0xFF29B6F6;
constexpr ARGB kDivider = 0x22FFFFFF;
constexpr ARGB kMarkFrame = 0xB0FFFFFF;
constexpr ARGB kNoteColour = 0xFFA9B4BE;
constexpr ARGB kPlaceholder = 0xFF3A4A5A;
// Horizontal spacing of a row: inset, mark, gap, icon, gap, then the texts.
constexpr int kInset = 12;
constexpr int kMarkSize = 20;
constexpr int kGap = 12;

std::uint32_t Channel(std::uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFFu;
}

// The average of a block of source pixels, weighted by their alpha so that
// transparent pixels lend no colour to the edge.
std::uint32_t Average(int width, const std::vector<std::uint32_t>& argb, int x0, int y0, int x1,
                      int y1) {
  // Colour channels are weighted by alpha, and alpha itself is averaged over all pixels. For an
  // opaque 0xFFFF0000 beside a transparent 0x00000000: a is 255 and n is 2, so alpha is 127 and
  // red is 255*255/255, giving 0x7FFF0000.
  std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = argb[static_cast<std::size_t>(y) * width + x];
      const std::uint32_t alpha = Channel(p, 24);
      a += alpha;
      r += Channel(p, 16) * alpha;
      g += Channel(p, 8) * alpha;
      b += Channel(p, 0) * alpha;
      ++n;
    }
  }
  // An empty or fully transparent block gives 0 and avoids dividing by zero.
  if (n == 0 || a == 0) return 0;
  return static_cast<std::uint32_t>((a / n) << 24 | (r / a) << 16 | (g / a) << 8 | (b / a));
}

}  // namespace

// The text and tail are returned whole when they fit; otherwise whole characters are dropped from
// the end until text, "…" and tail fit, or the text is empty, in which case "…" plus the tail
// comes back even if it is still too wide.
std::string FitToWidth(const std::string& text, const FontSpec& font, int width,
                       const std::string& tail) {
  if (Canvas::MeasureText(text + tail, font).cx <= width) return text + tail;
  std::string shown = text;
  // UTF-8 continuation bytes have the form 10xxxxxx, so `end` stops on the lead byte and resize
  // removes the whole character.
  while (!shown.empty() && Canvas::MeasureText(shown + "…" + tail, font).cx > width) {
    // Back to the start of the last UTF-8 character.
    std::size_t end = shown.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
    shown.resize(end);
  }
  return shown + "…" + tail;
}

// The dialog's rows: one per open window, then one per id linked to `profile` that matches no open
// window.
std::vector<AppLinkRow> AppLinkRows(const std::vector<AppWindow>& windows,
                                    const std::vector<ProfileRow>& profiles, int profile) {
  std::vector<AppLinkRow> rows;
  std::vector<std::string> linked;
  for (const ProfileRow& row : profiles) {
    // With several rows for the same profile, the last one's links are used.
    if (row.profile == profile) linked = ParseAppLinks(row.app);
  }
  // An empty name for an id absent from `profiles`.
  const auto profile_name = [&profiles](int id) {
    for (const ProfileRow& row : profiles) {
      if (row.profile == id) return DisplayName(row.name, kProfileNamePrefix);
    }
    return std::string();
  };
  for (const AppWindow& window : windows) {
    AppLinkRow row;
    row.app_id = window.app_id;
    row.title = window.title.empty() ? window.app_id : window.title;
    // A window linked to another profile stays unmarked but names that profile in its note; an
    // unlinked window gets no note.
    const int owner = LinkedProfile(profiles, window.app_id);
    row.linked = owner == profile;
    if (owner != 0 && owner != profile)
      row.note = FillText(Text(kLinkedElsewhereText), {profile_name(owner)});
    row.icon_width = window.icon_width;
    row.icon_height = window.icon_height;
    row.icon_argb = window.icon_argb;
    row.icon_file = window.icon_file;
    rows.push_back(std::move(row));
  }
  for (const std::string& id : linked) {
    // Matching uses SameAppId, not plain equality, so a linked id counts as running under any id
    // that function treats as the same.
    const bool running = std::any_of(rows.begin(), rows.end(), [&id](const AppLinkRow& row) {
      return SameAppId(row.app_id, id);
    });
    if (running) continue;
    AppLinkRow row;
    row.app_id = id;
    row.title = id;
    row.note = Text(kNotRunningText);
    row.linked = true;
    rows.push_back(std::move(row));
  }
  return rows;
}

AppLinkDlg::AppLinkDlg(std::string profile_name, std::vector<AppLinkRow> rows)
    : m_profile_name(std::move(profile_name)), m_rows(std::move(rows)) {}

// A popup of kWidth by kHeight centred on `owner`; with no owner it has no parent window. False
// when the window cannot be created.
bool AppLinkDlg::Open(MWindow* owner) {
  const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (!Create(owner ? owner->GetSafeHwnd() : 0, kTitle, style, 0, CRect(0, 0, kWidth, kHeight))) {
    return false;
  }
  CenterWindow(owner);
  return true;
}

// No value when the dialog could not be opened or was closed other than by OK; otherwise the ids
// kept when OK was clicked.
std::optional<std::vector<std::string>> AppLinkDlg::Run(MWindow* owner, std::string profile_name,
                                                        std::vector<AppLinkRow> rows) {
  AppLinkDlg dlg(std::move(profile_name), std::move(rows));
  if (!dlg.Open(owner) || dlg.ShowModal() != IDOK) return std::nullopt;
  return dlg.Result();
}

// Read from the list's rows, which carry the toggles; m_rows has been moved into the list by
// InitUI. Empty when there is no list.
std::vector<std::string> AppLinkDlg::LinkedIds() const {
  std::vector<std::string> ids;
  if (!m_list) return ids;
  for (const AppLinkRow& row : m_list->Rows()) {
    if (row.linked) ids.push_back(row.app_id);
  }
  return ids;
}

// The hint is made before the rows are moved into the list, because it tests m_rows.empty();
// DecodeIcons must come after SetRows, because it reads the list's rows.
void AppLinkDlg::InitUI(CRect client) {
  LoadBKImage("bk_prompt.png");
  SetBackMode(BACK_MODE_FRAME, kBackCorner);
  SetLayeredWindow(1);
  const int right = client.right - kMargin;
  const CRect heading_rect(30, 22, client.right - 60, 56);
  if (auto* heading = Make<MText>(*this, "MText", kHeading, heading_rect)) {
    heading->SetTextColor(kWhite);
    heading->SetFont(nullptr, 18, FontStyleBold);
    // The name gives way, so that the heading is not cut off at the edge.
    const std::string frame = FillText(Text(kHeadingText), {""});
    const int room = heading_rect.Width() - Canvas::MeasureText(frame, heading->GetFontSpec()).cx;
    heading->SetTitle(
        FillText(Text(kHeadingText), {FitToWidth(m_profile_name, heading->GetFontSpec(), room)})
            .c_str());
  }
  if (auto* close = Make<MButton>(*this, "CImageButton", kCloseButton,
                                  CRect(client.right - 50, 16, client.right - 20, 46))) {
    close->SetImage("img_sys_close.png", 4);
  }
  // With no row to mark the hint says why there is none.
  if (auto* hint = Make<MText>(*this, "MText", kHint, CRect(kMargin, 62, right, 104),
                               Text(m_rows.empty() ? kTextNoApplications : kHintText))) {
    hint->SetTextColor(kHintColour);
    hint->SetFont(nullptr, 13, FontStyleRegular);
    hint->EnableMultiLine(1);
  }
  // The dialog takes ownership; m_list only points at the control and is null if AddControl gives
  // back no AppWindowList.
  auto list = std::make_unique<AppWindowList>(
      this, kList, CRect(kMargin - 10, 112, right + 10, client.bottom - 84));
  list->SetFont(nullptr, 15, FontStyleRegular);
  list->SetTextColor(kWhite);
  m_list = dynamic_cast<AppWindowList*>(AddControl(std::move(list)));
  if (m_list) m_list->SetRows(std::move(m_rows));
  DecodeIcons();
  const int top = client.bottom - 66, bottom = client.bottom - 30;
  MakeButton(*this, kCancelButton, CRect(right - 250, top, right - 130, bottom), kCancelText);
  MakeButton(*this, kOkButton, CRect(right - 120, top, right, bottom), kOkText);
  SetDefaultButton(kOkButton);
  SetCancelButton(kCancelButton);
}

// A click in the list carries the row index in wParam and flips that row's mark.
LRESULT AppLinkDlg::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM) {
  if (id == kList && code == kNotifyClicked) {
    if (m_list) m_list->ToggleLinked(static_cast<int>(wParam));
    return 1;
  }
  if (code != kNotifyClicked) return 0;
  switch (id) {
    case kOkButton:
      // The ids are taken before DoOK, while m_list is still set; OnDestroy clears it.
      m_result = LinkedIds();
      DoOK();
      return 1;
    case kCancelButton:
    case kCloseButton:
      DoCancel();
      return 1;
    default:
      return 0;
  }
}

LRESULT AppLinkDlg::OnDestroy() {
  // Before the list goes with the window: no icon arrives for it afterwards.
  m_icon_decoder.reset();
  // Later calls that read the list, such as LinkedIds, find none and return nothing.
  m_list = nullptr;
  return 0;
}

// `files` runs parallel to the rows, so a decoded icon's index is its row. A row that already has
// pixels gets an empty name, and no decoder is made when no row needs one.
void AppLinkDlg::DecodeIcons() {
  if (!m_list) return;
  std::vector<std::string> files;
  bool any = false;
  for (const AppLinkRow& row : m_list->Rows()) {
    files.push_back(row.icon_argb.empty() ? row.icon_file : std::string());
    any = any || !files.back().empty();
  }
  if (!any) return;
  m_icon_decoder = std::make_unique<IconDecoder>(
      std::move(files), AppWindowList::kIconSize, [this](std::size_t row, ArgbIcon icon) {
        // m_list is checked because an icon may arrive at any time up to OnDestroy.
        if (m_list) m_list->SetIcon(row, icon.width, icon.height, std::move(icon.argb));
      });
}

// A box filter: each output pixel averages a source block at least one pixel wide. Scaling 48 to
// 24, x 0 covers columns 0 and 1; scaling 16 to 32, x 1 covers column 0 alone, so small icons are
// enlarged by repeating pixels. Bad sizes or a buffer too short give an empty result.
std::vector<std::uint32_t> ScaleIcon(int width, int height, const std::vector<std::uint32_t>& argb,
                                     int size) {
  if (width <= 0 || height <= 0 || size <= 0 ||
      argb.size() < static_cast<std::size_t>(width) * height) {
    return {};
  }
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    const int y0 = y * height / size;
    const int y1 = std::max(y0 + 1, (y + 1) * height / size);
    for (int x = 0; x < size; ++x) {
      const int x0 = x * width / size;
      const int x1 = std::max(x0 + 1, (x + 1) * width / size);
      out[static_cast<std::size_t>(y) * size + x] = Average(width, argb, x0, y0, x1, y1);
    }
  }
  return out;
}

AppWindowList::AppWindowList(MObject* parent, UINT id, CRect rect) : DListBox(parent, id, rect) {
  SetItemHeight(kRowHeight);
}

// Each item's data is its index, and m_icons is rebuilt in step with m_rows so that both share
// indexes.
void AppWindowList::SetRows(std::vector<AppLinkRow> rows) {
  DeleteAllItems();
  m_rows = std::move(rows);
  m_icons.clear();
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    AddString(m_rows[i].title.c_str(), static_cast<long>(i));
    m_icons.push_back(IconCanvas(m_rows[i]));
  }
  UpdateControl(1);
}

// An index beyond the rows is ignored; the row's canvas is rebuilt from the new pixels and the
// list repaints.
void AppWindowList::SetIcon(std::size_t row, int width, int height,
                            std::vector<std::uint32_t> argb) {
  if (row >= m_rows.size()) return;
  m_rows[row].icon_width = width;
  m_rows[row].icon_height = height;
  m_rows[row].icon_argb = std::move(argb);
  m_icons[row] = IconCanvas(m_rows[row]);
  UpdateControl(1);
}

// A null canvas, when the row has no usable pixels, makes DrawIcon draw the placeholder tile.
// Pixels with zero alpha are skipped, and the others are copied with their alpha.
Canvas AppWindowList::IconCanvas(const AppLinkRow& row) {
  const std::vector<std::uint32_t> icon =
      ScaleIcon(row.icon_width, row.icon_height, row.icon_argb, kIconSize);
  Canvas canvas;
  if (icon.empty()) return canvas;
  canvas = Canvas(kIconSize, kIconSize);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const ARGB pixel = icon[static_cast<std::size_t>(y) * kIconSize + x];
      if (pixel >> 24) canvas.FillRect(CRect(x, y, x + 1, y + 1), pixel, BlendMode::kCopy);
    }
  }
  return canvas;
}

// An index outside the rows is ignored.
void AppWindowList::ToggleLinked(int row) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  m_rows[row].linked = !m_rows[row].linked;
  UpdateControl(1);
}

// Drawing is clipped to ViewWidth. Rows above the view are skipped, and drawing stops at the first
// row below it, so the rows' rectangles must grow downward with their index.
void AppWindowList::DrawControl(Canvas& dc, const CRect&) {
  dc.Save();
  dc.IntersectClip(CRect(m_rect.left, m_rect.top, m_rect.left + ViewWidth(), m_rect.bottom));
  for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
    const CRect row = GetItemRect(i);
    if (row.bottom <= m_rect.top) continue;
    if (row.top >= m_rect.bottom) break;
    DrawRow(dc, i, row);
  }
  dc.Restore();
}

// The title takes the upper half of the row and the id (with the note after a dot) the lower half,
// in a font 3 smaller but never below 10: 15 becomes 12.
void AppWindowList::DrawRow(Canvas& dc, int index, const CRect& row) const {
  const AppLinkRow& app = m_rows[index];
  if (app.linked) dc.FillRect(CRect(row.left + 1, row.top, row.right - 1, row.bottom), kLinkedFill);
  dc.FillRect(CRect(row.left + kInset, row.bottom - 1, row.right - kInset, row.bottom), kDivider);
  const int middle = (row.top + row.bottom) / 2;
  int left = row.left + kInset;
  DrawMark(dc, CRect(left, middle - kMarkSize / 2, left + kMarkSize, middle + kMarkSize / 2),
           app.linked);
  left += kMarkSize + kGap;
  DrawIcon(dc, index, CPoint(left, middle - kIconSize / 2));
  left += kIconSize + kGap;
  const int right = row.right - kInset;
  FontSpec title = GetFontSpec();
  title.style = FontStyleBold;
  dc.DrawText(app.title, CRect(left, row.top + 6, right, middle + 2), title, m_text_color,
              TextFormat{kAlignLeft, kAlignVCenter, false, true});
  FontSpec small = GetFontSpec();
  small.size = std::max(small.size - 3, 10);
  const std::string note = app.note.empty() ? app.app_id : app.app_id + "  ·  " + app.note;
  dc.DrawText(note, CRect(left, middle + 2, right, row.bottom - 6), small, kNoteColour,
              TextFormat{kAlignLeft, kAlignVCenter, false, true});
}

// An unlinked row shows an empty 2-pixel frame; a linked one shows a filled box with a two-stroke
// tick, whose offsets are laid out for a 20-pixel box.
void AppWindowList::DrawMark(Canvas& dc, const CRect& box, bool linked) const {
  if (!linked) {
    dc.DrawRect(box, kMarkFrame, 2);
    return;
  }
  dc.FillRect(box, kAccent);
  const float x = static_cast<float>(box.left), y = static_cast<float>(box.top);
  dc.DrawLine(x + 4.5f, y + 10.5f, x + 8.5f, y + 14.5f, 0xFFFFFFFF, 2.5f);
  dc.DrawLine(x + 8.5f, y + 14.5f, x + 15.5f, y + 5.5f, 0xFFFFFFFF, 2.5f);
}

void AppWindowList::DrawIcon(Canvas& dc, int index, CPoint at) const {
  const Canvas& icon = m_icons[index];
  if (!icon.IsNull()) {
    dc.DrawCanvas(icon, icon.Bounds(), at, BlendMode::kOver);
    return;
  }
  // No icon: the id's first letter on a plain tile.
  const CRect tile(at.x, at.y, at.x + kIconSize, at.y + kIconSize);
  dc.FillRect(tile, kPlaceholder);
  const std::string& id = m_rows[index].app_id;
  // An empty id shows "?"; otherwise its first byte in upper case.
  const char initial =
      id.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(id.front())));
  FontSpec font = GetFontSpec();
  font.style = FontStyleBold;
  font.size = 16;
  dc.DrawText(std::string(1, initial), tile, font, m_text_color,
              TextFormat{kAlignCenter, kAlignVCenter, false, false});
}
