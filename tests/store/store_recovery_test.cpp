/*
 * Checks what ProfileStore does with a database file it cannot use. Garbage, truncated or foreign
 * files, and their logs, are moved unchanged to a name starting with the path plus ".unreadable-",
 * and a fresh database takes their place. An empty file is completed in place. A folder in the
 * file's place is left alone and the store stays closed. DeleteDatabaseFile removes the file with
 * its log and shared file. Each case builds its files under a fresh TempDir with the byte and SQL
 * helpers, then opens the store and compares what is on disk.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "store/profile_store.h"
#include "store_fixture.h"

namespace {

namespace fs = std::filesystem;

// A missing or unreadable file gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the "db" folder first, since the cases write into it before any store has made it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The fixed seed 7 gives the same bytes on every run; each char keeps the low 8 bits of a 32-bit
// output.
std::string RandomBytes(std::size_t count) {
  std::mt19937 random(7);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A complete store file with some rows, closed so that everything is in the main file.
void MakeStoreFile(const std::string& base, const std::string& name) {
  ProfileStore store;
  ASSERT_TRUE(store.OpenForDevice(base, name));
  for (int i = 0; i < 200; ++i)
    ASSERT_GT(store.AddProfile({0, "Profile " + std::to_string(i), "", 0, 0}), 0);
  ASSERT_TRUE(store.Close());
}

// Opens an existing file by default; only the foreign-database case passes kOpenCreate to make a
// new one.
void RunSql(const std::string& path, const char* sql, int flags = SQLiteDB::kOpenExisting) {
  fs::create_directories(fs::path(path).parent_path());
  SQLiteDB db;
  ASSERT_TRUE(db.Open(path.c_str(), flags));
  ASSERT_EQ(db.Execute(sql), 0) << sql;
}

TEST(ProfileStoreRecovery, AnUnusableFileIsKeptAsideAndAFreshDatabaseTakesItsPlace) {
  struct Case {
    const char* what;
    void (*make)(const std::string& base, const std::string& path);
  };
  const Case cases[] = {
      {"garbage",
       [](const std::string&, const std::string& path) { WriteBytes(path, RandomBytes(10000)); }},
      {"garbage with a log beside it",
       [](const std::string&, const std::string& path) {
         WriteBytes(path, RandomBytes(8192));
         WriteBytes(path + "-wal", RandomBytes(4096));
       }},
      {"truncated",
       [](const std::string& base, const std::string& path) {
         MakeStoreFile(base, "K");
         // Halving the length leaves a valid start but a missing end, for example a 10000-byte
         // file cut to 5000.
         fs::resize_file(path, fs::file_size(path) / 2);
       }},
      {"another program's database",
       [](const std::string&, const std::string& path) {
         RunSql(path, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT)",
                SQLiteDB::kOpenCreate);
       }},
      {"a table of another layout",
       [](const std::string& base, const std::string& path) {
         MakeStoreFile(base, "K");
         // Keeps the store's own file but replaces t_macrorecord with a table of other columns, so
         // only its layout marks it as unusable.
         RunSql(path,
                "DROP TABLE t_macrorecord; CREATE TABLE t_macrorecord(record_id INTEGER "
                "PRIMARY KEY, macro_id INTEGER, type INTEGER, record_index INTEGER)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The literal path must be the one the store uses for base and "K", or the cases would write
    // beside the file it opens.
    const std::string path = dir.path() + "/db/K_data_v1.db";
    c.make(dir.path(), path);
    // The bytes and the log are read before the open, so they can be compared with what was set
    // aside.
    const std::string original = ReadBytes(path);
    const bool had_log = fs::exists(path + "-wal");
    const std::string original_log = had_log ? ReadBytes(path + "-wal") : "";

    ProfileStore store;
    ASSERT_TRUE(store.OpenForDevice(dir.path(), "K"));
    const std::string aside = store.SetAsideFile();
    ASSERT_FALSE(aside.empty());
    // rfind(..., 0) == 0 checks that the set-aside name begins with the original path followed by
    // ".unreadable-".
    EXPECT_EQ(aside.rfind(path + ".unreadable-", 0), 0u) << aside;
    // The comparison is made with == inside EXPECT_TRUE, so a mismatch prints the message rather
    // than both blocks of binary bytes.
    EXPECT_TRUE(ReadBytes(aside) == original) << "the set-aside file differs from the original";
    if (had_log) {
      EXPECT_TRUE(ReadBytes(aside + "-wal") == original_log) << "the log did not move unchanged";
    }

    // The fresh database starts its ids at 1, which shows that none of the old rows came along.
    EXPECT_EQ(store.AddProfile({0, "Fresh", "", 0, 0}), 1);
    ASSERT_TRUE(store.Close());
    ProfileStore reopened;
    ASSERT_TRUE(reopened.OpenForDevice(dir.path(), "K"));
    // The reopened fresh file is usable, so nothing new is set aside, and it holds just the row
    // added above.
    EXPECT_TRUE(reopened.SetAsideFile().empty());
    std::vector<ProfileRow> profiles;
    EXPECT_EQ(reopened.GetProfiles(profiles), 1);
  }
}

TEST(ProfileStoreRecovery, AnEmptyFileIsCompletedInPlace) {
  TempDir dir;
  const std::string path = dir.path() + "/db/K_data_v1.db";
  WriteBytes(path, "");
  ProfileStore store;
  ASSERT_TRUE(store.OpenForDevice(dir.path(), "K"));
  EXPECT_TRUE(store.SetAsideFile().empty());
  EXPECT_EQ(store.AddMacro("M"), 1);
  // No entry in the folder may carry ".unreadable", which shows the empty file was neither moved
  // nor copied aside.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() + "/db")) {
    EXPECT_EQ(entry.path().string().find(".unreadable"), std::string::npos) << entry.path();
  }
}

TEST(ProfileStoreRecovery, AFileThatCannotBeOpenedIsLeftAlone) {
  TempDir dir;
  const std::string path = dir.path() + "/db/K_data_v1.db";
  fs::create_directories(path);  // a folder where the file should be
  ProfileStore store;
  EXPECT_FALSE(store.OpenForDevice(dir.path(), "K"));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(store.SetAsideFile().empty());
  EXPECT_TRUE(fs::is_directory(path));
  // AddProfile on a store that did not open returns 0, and the folder stays as it was.
  EXPECT_EQ(store.AddProfile({0, "x", "", 0, 0}), 0);
}

TEST(ProfileStoreRecovery, DeletingTheFileTakesItsLogSoTheNewFileStartsEmpty) {
  TempDir dir;
  // A program that ends without closing leaves its last writes in the log beside the file.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child ends with _exit, which runs no destructors, so the store is never closed and its
  // write stays in the log beside the file.
  if (child == 0) {
    ProfileStore store;
    const bool stored =
        store.OpenForDevice(dir.path(), "K") && store.AddProfile({0, "Old", "", 0, 0}) == 1;
    _exit(stored ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string path = dir.path() + "/db/K_data_v1.db";
  ASSERT_TRUE(fs::exists(path + "-wal"));

  ProfileStore store;
  ASSERT_TRUE(store.OpenForDevice(dir.path(), "K"));
  // The store is open when deleting; afterwards it reports closed, and none of the three files is
  // left.
  EXPECT_TRUE(store.DeleteDatabaseFile(dir.path(), "K"));
  EXPECT_FALSE(store.IsOpen());
  for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(path + suffix)) << suffix;
  ASSERT_TRUE(store.OpenForDevice(dir.path(), "K"));
  std::vector<ProfileRow> profiles;
  // No profiles means that the "Old" row from the removed log was not replayed into the new file.
  EXPECT_EQ(store.GetProfiles(profiles), 0);
}

}  // namespace
