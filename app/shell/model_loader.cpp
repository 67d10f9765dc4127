// The layout load with its database notice, and the factory reset of the first model.
#include "shell/model_loader.h"

#include "language/current_language.h"
#include "language/language_text.h"
#include "language/program_texts.h"
#include "page/page_dialogs.h"
#include "shell/configuration.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "update/update_state.h"

namespace {

int ProblemText(DatabaseProblem problem) {
  switch (problem) {
    case DatabaseProblem::kNotWritable:
      return kTextDatabaseReadOnly;
    case DatabaseProblem::kOwnedByAnotherUser:
      return kTextDatabaseOtherUser;
    case DatabaseProblem::kFolderNotWritable:
      return kTextDatabaseFolderNotWritable;
    case DatabaseProblem::kFolderInPlace:
      return kTextDatabaseFolderInPlace;
    case DatabaseProblem::kNoFolder:
      return kTextDatabaseNoFolder;
    case DatabaseProblem::kDiskFull:
      return kTextDatabaseDiskFull;
    case DatabaseProblem::kLocked:
      return kTextDatabaseLocked;
    case DatabaseProblem::kUnusableName:
      return kTextDatabaseBadName;
    case DatabaseProblem::kNone:
    case DatabaseProblem::kUnknown:
      break;
  }
  return kTextDatabaseUnknown;
}

}  // namespace

ModelLoader::ModelLoader(const Services& services, std::string program_dir, std::string data_dir)
    : m_services(services),
      m_program_dir(std::move(program_dir)),
      m_data_dir(std::move(data_dir)) {}

LayoutLoadResult ModelLoader::Load(int device_type) {
  KeyboardLayoutLoader loader(m_services.store, m_services.view, m_services.state, m_program_dir,
                              m_data_dir, CurrentLanguage());
  const LayoutLoadResult result =
      loader.LoadLayout(device_type, m_services.config.models, m_services.layout);
  m_services.updates.SetFirmwareLink(m_services.layout.firmware.url);
  const std::string notice =
      DatabaseNotice(result, m_services.store.DatabasePath(), m_services.store.SetAsideFile());
  if (!notice.empty()) {
    m_services.dialogs.ShowMessageText(notice, LoadText(kTextSection, kTextDatabaseCaption),
                                       kMessageBoxOk);
  }
  return result;
}

bool ModelLoader::RecreateCurrentModel() {
  const std::vector<KeyboardModel>& models = m_services.config.models;
  const KeyboardModel* model = nullptr;
  for (const KeyboardModel& m : models) {
    if (m.device_type == m_services.state.DeviceType()) {
      model = &m;
      break;
    }
  }
  if (!model && !models.empty()) model = &models.front();
  if (!model) return true;
  ProfileStore& store = m_services.store;
  if (store.IsOpen()) store.Close();
  const bool deleted = store.DeleteDatabaseFile(m_data_dir, model->name);
  // The load opens the model's database again, which makes its schema anew.
  Load(model->device_type);
  if (!deleted) {
    m_services.dialogs.ShowMessageText(TextWith(kTextDatabaseNotDeleted, store.DatabasePath()),
                                       Text(kTextDatabaseCaption), kMessageBoxOk);
  }
  return deleted;
}

std::string ModelLoader::DatabaseNotice(const LayoutLoadResult& result, const std::string& path,
                                        const std::string& set_aside) {
  if (!result.model_configured) return {};
  std::string notice;
  if (!set_aside.empty()) notice = TextWith(kTextDatabaseSetAside, set_aside);
  if (result.database_open) return notice;
  if (!notice.empty()) notice += "\n";
  return notice + TextWith(kTextDatabaseUnusable, path) + " " +
         LoadText(kTextSection, ProblemText(result.database_problem));
}
