// Imports are all or nothing: a refusal of the store at any step, a full
// disk, or a kill at any moment leaves the database exactly as it was before
// the import began, never a profile with part of its keys, a macro with part
// of its records, or a macro no profile uses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "interchange/macro_file.h"
#include "interchange/profile_file.h"
#include "interchange_files/interchange_fixture.h"
#include "store/store_fixture.h"
#include "support/child_run.h"

namespace {

using interchange::ReadMacroFile;
using interchange::ReadProfileFile;

constexpr int kMacros = 20;
constexpr int kRecords = 40;
constexpr int kPlainKeys = 60;
// Macro ids the importing database never gives, so every import adds them.
constexpr int kFileMacroIdBase = 100000;

std::string Item(int key_code, int kind, int value) {
  return "<item fn_layer=\"0\" key_code=\"" + std::to_string(key_code) +
         "\" layout_value=\"0\" layout_desc=\"\" macro_type=\"" + std::to_string(kind) +
         "\" macro_value=\"" + std::to_string(value) +
         "\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"d\"/>\r\n";
}

std::string Records() {
  std::string items;
  for (int r = 0; r < kRecords; ++r) {
    items += "<item desc=\"r\" type=\"2\" value=\"" + std::to_string(65 + r % 26) +
             "\" delay_time=\"5\"/>\r\n";
  }
  return "<macroitems>\r\n" + items + "</macroitems>\r\n";
}

// kMacros macro keys, each with its own macro of kRecords records, and
// kPlainKeys keys of another kind.
std::string ProfileFile() {
  std::string keys;
  std::string macros;
  for (int m = 0; m < kMacros; ++m) {
    keys += Item(4 + m, 3, kFileMacroIdBase + m);
    macros += "<macroinfo name=\"M" + std::to_string(m) + "\" macro_id=\"" +
              std::to_string(kFileMacroIdBase + m) +
              "\" times=\"1\" type=\"1\" delaytime=\"0\">\r\n" + Records() + "</macroinfo>\r\n";
  }
  for (int k = 0; k < kPlainKeys; ++k) keys += Item(100 + k, 2, 5);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"x\"/>\r\n"
         "<keyitems>\r\n" +
         keys + "</keyitems>\r\n" + macros + "</profile>\r\n";
}

std::string MacroFile() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n"
         "<macroinfo name=\"solo\" times=\"1\" type=\"1\" delaytime=\"0\"/>\r\n" +
         Records() + "</macro>\r\n";
}

// Everything an import writes, row by row, with the id counters.
std::string Dump(const std::string& db) {
  std::string dump;
  for (const char* sql : {
           "SELECT profile || '|' || quote(name) || '|' || status FROM t_profile_data",
           "SELECT profile || '|' || key_code || '|' || macro_type || '|' || macro_value "
           "FROM t_key_macro_data ORDER BY key_id",
           "SELECT macro_id || '|' || quote(name) FROM t_macro_data",
           "SELECT macro_id || '|' || record_index || '|' || value FROM t_macrorecord "
           "ORDER BY record_id",
           "SELECT name || '|' || seq FROM sqlite_sequence ORDER BY name",
       }) {
    for (const std::string& row : QueryColumn(db, sql)) dump += row + "\n";
    dump += "--\n";
  }
  return dump;
}

// Empty when the dumps agree, else the first line where they part.
std::string Difference(const std::string& before, const std::string& after) {
  std::size_t at = 0;
  while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
  if (at == before.size() && at == after.size()) return {};
  const std::size_t newline = at == 0 ? std::string::npos : before.rfind('\n', at - 1);
  const std::size_t line = newline == std::string::npos ? 0 : newline + 1;
  return "before: " + before.substr(line, before.find('\n', line) - line) +
         "\nafter:  " + after.substr(line, after.find('\n', line) - line);
}

// What a database holds after whole imports only: every imported profile
// with all its keys, every macro with all its records and, unless it came
// from a macro file, a key that uses it. Empty when that holds.
std::string CheckWholeImports(const std::string& db) {
  if (QueryOne(db, "PRAGMA integrity_check") != "ok") return "damaged file";
  for (const char* sql : {
           "SELECT p.profile FROM t_profile_data p LEFT JOIN (SELECT profile, count(*) AS n "
           "FROM t_key_macro_data GROUP BY profile) k USING (profile) WHERE coalesce(n, 0) <> 80",
           "SELECT m.macro_id FROM t_macro_data m LEFT JOIN (SELECT macro_id, count(*) AS n "
           "FROM t_macrorecord GROUP BY macro_id) r USING (macro_id) WHERE coalesce(n, 0) <> 40",
           "SELECT macro_id FROM t_macro_data WHERE name <> 'solo' AND macro_id NOT IN "
           "(SELECT macro_value FROM t_key_macro_data WHERE macro_type = 3)",
       }) {
    const std::vector<std::string> broken = QueryColumn(db, sql);
    if (!broken.empty()) return std::string(sql) + " finds " + std::to_string(broken.size());
  }
  return {};
}

class ImportAtomicity : public InterchangeTest {
 protected:
  void SetUp() override {
    InterchangeTest::SetUp();
    m_profile_file = Write("big.profile.xml", ProfileFile());
    m_macro_file = Write("solo.xml", MacroFile());
    // Something to lose: one whole import already in the database.
    ASSERT_GT(ReadProfileFile(m_store, m_profile_file, kLanguageEnglish).profile, 0);
    ASSERT_GT(ReadMacroFile(m_store, m_macro_file, kLanguageEnglish).macro_id, 0);
  }

  void Refuse(const std::string& trigger) {
    ASSERT_EQ(QueryColumn(m_store.DatabasePath(), "CREATE TRIGGER refuse " + trigger).size(), 0u);
  }

  std::string m_profile_file;
  std::string m_macro_file;
};

TEST_F(ImportAtomicity, ARefusalAtAnyStepLeavesTheDatabaseAsItWas) {
  struct Case {
    const char* what;
    std::string trigger;
  };
  const Case cases[] = {
      {"the profile", "BEFORE INSERT ON t_profile_data BEGIN SELECT RAISE(ABORT, 'no'); END"},
      {"the last key",
       "BEFORE INSERT ON t_key_macro_data WHEN NEW.key_code = 159 "
       "BEGIN SELECT RAISE(ABORT, 'no'); END"},
      {"a macro",
       "BEFORE INSERT ON t_macro_data WHEN NEW.name = 'M7' "
       "BEGIN SELECT RAISE(ABORT, 'no'); END"},
      {"a record",
       "BEFORE INSERT ON t_macrorecord WHEN NEW.record_index = 39 "
       "BEGIN SELECT RAISE(ABORT, 'no'); END"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Refuse(c.trigger);
    const std::string before = Dump(m_store.DatabasePath());
    const interchange::ProfileImport profile =
        ReadProfileFile(m_store, m_profile_file, kLanguageEnglish);
    EXPECT_TRUE(profile.readable);
    EXPECT_EQ(profile.profile, 0);
    EXPECT_TRUE(profile.macros.empty()) << "no macro reaches the lists";
    EXPECT_EQ(Difference(before, Dump(m_store.DatabasePath())), "");
    QueryColumn(m_store.DatabasePath(), "DROP TRIGGER refuse");
  }
  Refuse(
      "BEFORE INSERT ON t_macrorecord WHEN NEW.record_index = 39 "
      "BEGIN SELECT RAISE(ABORT, 'no'); END");
  const std::string before = Dump(m_store.DatabasePath());
  const interchange::MacroImport macro = ReadMacroFile(m_store, m_macro_file, kLanguageEnglish);
  EXPECT_TRUE(macro.readable);
  EXPECT_EQ(macro.macro_id, 0);
  EXPECT_EQ(Difference(before, Dump(m_store.DatabasePath())), "");
}

TEST_F(ImportAtomicity, AFullDiskLeavesTheDatabaseAsItWas) {
  const std::string disk = m_dir.File("disk");
  std::filesystem::create_directories(disk);
  const std::string report = RunInChild([&]() -> std::string {
    if (std::string r = MountPrivateTmpfs(disk, 1 << 20); !r.empty()) return r;
    ProfileStore store;
    if (!store.OpenForDevice(disk, "k201")) return "cannot create the database";
    if (ReadProfileFile(store, m_profile_file, kLanguageEnglish).profile <= 0)
      return "the first import failed";
    const std::string db = store.DatabasePath();
    const std::string before = Dump(db);
    FillDisk(disk);
    for (int i = 0; i < 3; ++i) {
      if (ReadProfileFile(store, m_profile_file, kLanguageEnglish).profile != 0)
        return "an import on a full disk";
      if (ReadMacroFile(store, m_macro_file, kLanguageEnglish).macro_id != 0)
        return "a macro on a full disk";
    }
    store.Close();
    return Difference(before, Dump(db));
  });
  if (report.starts_with(kChildSkip)) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

// The importer is killed at random moments, over and over; every reopen
// finds whole imports only.
TEST_F(ImportAtomicity, KilledImportsLeaveWholeImportsOnly) {
  constexpr int kKills = 60;
  const std::string db = m_store.DatabasePath();
  m_store.Close();
  std::mt19937 random(4711);
  // Long enough for several imports, so kills land in every part of one.
  std::uniform_int_distribution<int> delay_us(0, 60000);
  int profiles_seen = 0;
  for (int kill_no = 0; kill_no < kKills; ++kill_no) {
    SCOPED_TRACE("kill " + std::to_string(kill_no));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ProfileStore store;
      if (!store.OpenForDevice(m_dir.path(), "k201")) _exit(2);
      for (;;) {
        ReadProfileFile(store, m_profile_file, kLanguageEnglish);
        ReadMacroFile(store, m_macro_file, kLanguageEnglish);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the importer stopped by itself, status " << status;
    ASSERT_EQ(CheckWholeImports(db), "");
    profiles_seen = static_cast<int>(QueryColumn(db, "SELECT profile FROM t_profile_data").size());
  }
  // The kills did land among imports, not only before the first one.
  EXPECT_GT(profiles_seen, 1);
}

}  // namespace
