// The layout load step: find the model, switch the database, read the file,
// then replace the model data and the pictures of the enabled pages.
#include "keys/keyboard_layout_loader.h"

#include <utility>

#include "keys/keyboard_picture.h"
#include "keys/layout_view.h"
#include "state/shared_state.h"
#include "state/tab_item.h"
#include "store/profile_store.h"

namespace {

// Tab strip items shown or hidden by the page flags, with their flag.
struct TabItemFlag {
  TabItem item;
  BYTE flag;
};
constexpr TabItemFlag kTabItems[] = {{TabItem::kKeys, kPageFlagKeys},
                                     {TabItem::kMacros, kPageFlagMacros},
                                     {TabItem::kLighting, kPageFlagLighting},
                                     {TabItem::kSettingsPicture, kPageFlagSettingsPicture}};

}  // namespace

KeyboardLayoutLoader::KeyboardLayoutLoader(ProfileStore& store, LayoutView& view,
                                           SharedState& state, std::string program_dir,
                                           std::string data_dir, int language)
    : m_store(store),
      m_view(view),
      m_state(state),
      m_program_dir(std::move(program_dir)),
      m_data_dir(std::move(data_dir)),
      m_language(language) {}

LayoutLoadResult KeyboardLayoutLoader::LoadLayout(int device_type,
                                                  const std::vector<KeyboardModel>& models,
                                                  KeyboardLayout& layout) {
  // The first model with a matching device type is used; a later model with the same type is never
  // looked at.
  const KeyboardModel* model = nullptr;
  for (const KeyboardModel& m : models) {
    if (m.device_type == device_type) {
      model = &m;
      break;
    }
  }
  // The device type reaches the shared state before the lookup result is checked, so it is set
  // even when no model matches.
  m_state.SetDeviceType(device_type);

  LayoutLoadResult result;
  // The database is closed before any check, so neither a missing model nor a failed open leaves
  // the previous model's database open.
  if (m_store.IsOpen()) m_store.Close();
  if (!model) {
    layout.database_name.clear();
    return result;
  }
  result.model_configured = true;
  result.database_open = m_store.OpenForDevice(m_data_dir, model->name);
  result.database_problem = m_store.OpenProblem();
  // The name is set whether or not the open succeeded, and the file is read in either case.
  layout.database_name = model->name;

  // The path is built by plain concatenation, so program_dir must end with "/": "prog/" and
  // layout_name "k1" give "prog/layouts/k1.xml".
  result.file_path = m_program_dir + "layouts/" + model->layout_name + ".xml";
  const LayoutFileResult read = ReadLayoutFile(result.file_path, m_language);
  result.file = read.status;
  result.file_problem = read.problem;
  // Only a file read as kRead changes the layout; an unreadable file or one that is not a layout
  // leaves the model data and the pictures untouched.
  if (read.status == LayoutFileStatus::kRead) Apply(read.file, layout);
  return result;
}

void KeyboardLayoutLoader::Apply(const LayoutFile& file, KeyboardLayout& layout) {
  // A file without a menu section keeps the earlier capability flags and tab items, and those
  // earlier flags then pick the pictures below.
  if (file.page_flags) {
    m_state.SetCapabilityFlags(*file.page_flags);
    ShowPages(*file.page_flags);
  }

  // Every other value is replaced, so a section the file lacks reads as empty.
  layout.sleep_time = file.sleep_time.value_or(false);
  layout.firmware = file.firmware.value_or(FirmwareInfo{});
  m_view.SetFirmwareButtonVisible(layout.firmware.Updatable());
  layout.light = file.light.value_or(LightSettings{});
  layout.light_modes = file.light_modes;

  layout.key_index_map.clear();
  layout.light_map.clear();
  layout.row_count = 0;
  layout.col_count = 0;
  layout.grid = KeyboardLayout::EmptyGrid();
  layout.keys.clear();
  // The pictures are chosen by the shared state's flags, so the flags just set take effect; they
  // are cleared even when no Keyboard section follows.
  const std::vector<KeyboardPicture*> pictures = EnabledPictures(m_state.CapabilityFlags());
  for (KeyboardPicture* p : pictures) p->ClearItem();
  // Without a Keyboard section the layout stays empty: no rows or columns, no keys, and an
  // all-empty grid.
  if (!file.picture) return;

  const LayoutPicture& picture = *file.picture;
  layout.row_count = picture.row_count;
  layout.col_count = picture.col_count;
  for (KeyboardPicture* p : pictures) {
    // Every enabled picture gets the same rectangle, image and size.
    p->SetControlRect(picture.rect);
    p->SetKeyboardImage("keyboard/" + picture.image);
    p->SetWidthAndHeight(picture.rect.Width(), picture.rect.Height());
  }
  for (const LayoutKey& key : file.keys) {
    // A later key with the same code wins the maps; both stay on the pictures.
    if (key.key_index) layout.key_index_map[key.code] = *key.key_index;
    if (key.light_index) layout.light_map[key.code] = *key.light_index;
    // Cells come from ParseRowCol, which keeps them inside the 8 x 32 grid; the cast keeps only
    // the low byte of the code, so 0x1E5 is stored as 0xE5.
    if (key.cell) layout.grid[key.cell->row][key.cell->column] = static_cast<BYTE>(key.code);
    for (KeyboardPicture* p : pictures) {
      p->AddKeyItem(key.name, key.desc, static_cast<DWORD>(key.code), key.rect, key.icon);
    }
  }
  // All keys are kept in file order, including those that share a code.
  layout.keys = file.keys;
}

void KeyboardLayoutLoader::ShowPages(BYTE page_flags) {
  // The masked value converts to bool: any nonzero result shows the item. With flags from
  // ReadMenu, the keys and settings picture items are always shown.
  for (const TabItemFlag& t : kTabItems) m_view.SetTabItemVisible(t.item, page_flags & t.flag);
}

std::vector<KeyboardPicture*> KeyboardLayoutLoader::EnabledPictures(BYTE page_flags) {
  struct PagePicture {
    PicturePage page;
    BYTE flag;
  };
  // The macros page has no entry here, so its flag never enables a picture.
  constexpr PagePicture kPictures[] = {{PicturePage::kKeyPage, kPageFlagKeys},
                                       {PicturePage::kLightPage, kPageFlagLighting},
                                       {PicturePage::kSettingsPage, kPageFlagSettingsPicture}};
  std::vector<KeyboardPicture*> enabled;
  for (const PagePicture& p : kPictures) {
    if (!(page_flags & p.flag)) continue;
    // A page whose view returns no picture is skipped rather than stored as null.
    if (KeyboardPicture* picture = m_view.Picture(p.page)) enabled.push_back(picture);
  }
  return enabled;
}
