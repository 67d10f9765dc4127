// The GTK file dialogs under a private Xvfb. Without a desktop portal the
// native chooser is GTK's own dialog in this process, so the test answers it
// as a user would: it finds the dialog, checks what it offers, picks a name
// and accepts or cancels.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "qorui_gtk/xvfb_session.h"
#include "support/temp_dir.h"

namespace {

template <typename T>
T* FindShown(GType type) {
  GList* windows = gtk_window_list_toplevels();
  T* found = nullptr;
  for (GList* item = windows; item && !found; item = item->next) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(item->data, type) &&
        gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = static_cast<T*>(item->data);
    }
  }
  g_list_free(windows);
  return found;
}

// What the user does with each dialog that opens, in order; each step gets
// the chooser dialog and answers it.
class User {
 public:
  using Step = std::function<void(GtkFileChooserDialog*)>;
  explicit User(std::vector<Step> steps) : m_steps(std::move(steps)) {
    m_source = g_timeout_add(20, &User::Tick, this);
  }
  ~User() { g_source_remove(m_source); }
  std::vector<std::string> titles;
  std::vector<std::string> filters;
  // Answers to the question before a file is replaced.
  int replace_questions = 0;

 private:
  static gboolean Tick(gpointer data) {
    auto* self = static_cast<User*>(data);
    if (auto* question = FindShown<GtkMessageDialog>(GTK_TYPE_MESSAGE_DIALOG)) {
      ++self->replace_questions;
      gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
      return G_SOURCE_CONTINUE;
    }
    auto* dialog = FindShown<GtkFileChooserDialog>(GTK_TYPE_FILE_CHOOSER_DIALOG);
    if (!dialog || self->m_next >= self->m_steps.size() || self->m_answered == dialog) {
      return G_SOURCE_CONTINUE;
    }
    self->m_answered = dialog;
    self->titles.push_back(gtk_window_get_title(GTK_WINDOW(dialog)));
    GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog));
    self->filters.push_back(filter ? gtk_file_filter_get_name(filter) : "");
    self->m_steps[self->m_next++](dialog);
    return G_SOURCE_CONTINUE;
  }

  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  GtkFileChooserDialog* m_answered = nullptr;
  guint m_source = 0;
};

// The chooser loads a folder it is sent to in the background and answers
// only once it has; the user's click comes a moment later.
void AcceptSoon(GtkFileChooserDialog* dialog) {
  g_timeout_add(
      300,
      [](gpointer d) -> gboolean {
        gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
        return G_SOURCE_REMOVE;
      },
      dialog);
}

User::Step SaveAs(const std::string& folder, const std::string& name) {
  return [folder, name](GtkFileChooserDialog* dialog) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name.c_str());
    AcceptSoon(dialog);
  };
}

User::Step Open(const std::string& path) {
  return [path](GtkFileChooserDialog* dialog) {
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), path.c_str());
    AcceptSoon(dialog);
  };
}

void Cancel(GtkFileChooserDialog* dialog) {
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
}

class GtkFileDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // GTK's own chooser in this process, and its settings kept in memory:
    // the test session has no portal and no settings service.
    unsetenv("GTK_USE_PORTAL");
    setenv("GSETTINGS_BACKEND", "memory", 1);
    s_ready = HaveTool("Xvfb") && SharedXvfb() && gtk_init_check(nullptr, nullptr);
  }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "needs Xvfb and GTK";
  }

  std::unique_ptr<FileDialogs> dialogs = MakeGtkFileDialogs(
      [](FileDialogKind kind) { return kind == FileDialogKind::kSave ? "Export" : "Import"; });
  TempDir dir;
  static bool s_ready;
};
bool GtkFileDialogsTest::s_ready = false;

constexpr FileDialogFilter kProfiles{"Profile (*.xml)", "*.xml"};

void Touch(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST_F(GtkFileDialogsTest, SaveOffersTheOneFilterAndAddsItsExtensionToABareName) {
  User user({SaveAs(dir.path(), "mine"), SaveAs(dir.path(), "two.profile.xml")});
  EXPECT_EQ(dialogs->ChooseSaveFile(kProfiles), dir.path() + "/mine.xml");
  EXPECT_EQ(dialogs->ChooseSaveFile(kProfiles), dir.path() + "/two.profile.xml");
  EXPECT_EQ(user.titles, (std::vector<std::string>{"Export", "Export"}));
  EXPECT_EQ(user.filters, (std::vector<std::string>{"Profile (*.xml)", "Profile (*.xml)"}));
  EXPECT_EQ(user.replace_questions, 0);
}

TEST_F(GtkFileDialogsTest, ABareNameWhoseFileExistsIsAskedAgainWithTheReplaceQuestion) {
  Touch(dir.path() + "/mine.xml");
  User user({SaveAs(dir.path(), "mine"), [](GtkFileChooserDialog* dialog) {
               gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
               EXPECT_STREQ(name, "mine.xml");
               g_free(name);
               AcceptSoon(dialog);
             }});
  EXPECT_EQ(dialogs->ChooseSaveFile(kProfiles), dir.path() + "/mine.xml");
  // When the folder loads before the click, the chooser's name entry completes
  // "mine" to "mine.xml" itself and asks at once; either way the user is asked
  // once before the file is replaced.
  EXPECT_LE(user.titles.size(), 2u);
  EXPECT_EQ(user.replace_questions, 1);
}

TEST_F(GtkFileDialogsTest, OpenGivesTheChosenFileAndCancelGivesNothing) {
  const std::string file = dir.path() + "/chosen.xml";
  Touch(file);
  User user({Open(file), Cancel, Cancel});
  EXPECT_EQ(dialogs->ChooseOpenFile({"Custom Key (*.xml)", "*.xml"}), file);
  EXPECT_EQ(dialogs->ChooseOpenFile(kProfiles), std::nullopt);
  EXPECT_EQ(dialogs->ChooseSaveFile(kProfiles), std::nullopt);
  EXPECT_EQ(user.titles, (std::vector<std::string>{"Import", "Import", "Export"}));
  EXPECT_EQ(user.filters[0], "Custom Key (*.xml)");
}

}  // namespace
