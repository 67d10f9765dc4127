// A database that cannot be used is not reported as open, and the store
// says which case it is. Permissions are checked by a child that runs as an
// unprivileged user when the tests run as root (root may write any file);
// the full disk is a small tmpfs in a mount namespace of the child's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "store/database_file.h"
#include "store/profile_store.h"
#include "store_fixture.h"
#include "support/child_run.h"

namespace fs = std::filesystem;

namespace {

// The same uid and gid that the child takes in OpenAsUser, so the files that MakeDatabase gives to
// this user are the child's own files.
constexpr uid_t kOtherUser = 65534;

// Starts as open with no problem, so a failure case cannot pass just because the child's report
// was never read into it.
struct Outcome {
  bool open = true;
  DatabaseProblem problem = DatabaseProblem::kNone;
};

// Opens the store in a child as the unprivileged user; the outcome, or a
// report when the child could not run.
std::string OpenAsUser(const std::string& base, Outcome& outcome) {
  // The child reports two integers, such as "0 3" for a failed open and the problem's number; if
  // it cannot drop privileges, it returns that message instead.
  const std::string report = RunInChild([&]() -> std::string {
    if (std::string r = BecomeUnprivileged(kOtherUser, kOtherUser); !r.empty()) return r;
    ProfileStore store;
    const bool open = store.OpenForDevice(base, "K");
    return std::to_string(open) + " " + std::to_string(static_cast<int>(store.OpenProblem()));
  });
  int open = 0;
  int problem = 0;
  // A report without two numbers (a privilege error, or RunInChild's own failure text) is handed
  // back to the caller, and `outcome` is left as it was.
  if (std::sscanf(report.c_str(), "%d %d", &open, &problem) != 2) return report;
  outcome = {open != 0, static_cast<DatabaseProblem>(problem)};
  return {};
}

// ASSERT in a void helper only leaves the helper, so a failed chown still lets the caller go on to
// the next step.
void Own(const std::string& path, uid_t uid, mode_t mode) {
  ASSERT_EQ(::chown(path.c_str(), uid, uid), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

class StoreOpenProblems : public testing::Test {
 protected:
  void SetUp() override {
    // Root is needed to chown files to kOtherUser; without it, every test of this fixture is
    // skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "making files of another user needs root";
    // The unprivileged user must reach the folder.
    ::chmod(m_dir.path().c_str(), 0755);
    // Case three writes the log by the literal name "db/K_data_v1.db-wal" and chowns it through
    // m_db + "-wal", so both must name the same file.
    m_db = database_file::PathFor(m_dir.path(), "K");
  }

  // A complete database, closed, every file of it owned by `uid`.
  void MakeDatabase(uid_t uid, mode_t mode) {
    {
      // Runs as root and closes at the end of the scope, so the database is whole on disk before
      // its files change owner and mode.
      ProfileStore store;
      ASSERT_TRUE(store.OpenForDevice(m_dir.path(), "K"));
      ASSERT_GT(store.AddProfile({0, "kept", "", 0, 0}), 0);
    }
    // The folder always goes to the child's user with 0755, so only the files' owner and mode make
    // the difference between cases.
    Own(m_dir.File("db"), kOtherUser, 0755);
    // Every entry in the folder gets `uid` and `mode`, including any log or shared file that is
    // left beside the database.
    for (const fs::directory_entry& file : fs::directory_iterator(m_dir.File("db"))) {
      Own(file.path().string(), uid, mode);
    }
  }

  TempDir m_dir;
  std::string m_db;
};

TEST_F(StoreOpenProblems, EachCaseIsToldApartAndNothingIsChanged) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    DatabaseProblem problem;
  };
  const Case cases[] = {
      {"a read-only file", [&] { MakeDatabase(kOtherUser, 0444); }, DatabaseProblem::kNotWritable},
      {"a file of another user", [&] { MakeDatabase(0, 0644); },
       DatabaseProblem::kOwnedByAnotherUser},
      {"a log of another user",
       [&] {
         MakeDatabase(kOtherUser, 0644);
         m_dir.Write("db/K_data_v1.db-wal", "");
         Own(m_db + "-wal", 0, 0644);
       },
       DatabaseProblem::kOwnedByAnotherUser},
      {"a folder that may not be written",
       [&] {
         fs::create_directories(m_dir.File("db"));
         Own(m_dir.File("db"), kOtherUser, 0555);
       },
       DatabaseProblem::kFolderNotWritable},
      {"a file where the folder belongs", [&] { m_dir.Write("db", "x"); },
       DatabaseProblem::kNoFolder},
      {"a folder where the file belongs", [&] { fs::create_directories(m_db); },
       DatabaseProblem::kFolderInPlace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_dir.File("db"));
    c.arrange();
    const std::string before = fs::is_regular_file(m_db) ? TempDir::Read(m_db) : "";
    Outcome outcome;
    // Compares against "", so a child that could not drop privileges fails here with its message
    // instead of giving a false outcome.
    ASSERT_EQ(OpenAsUser(m_dir.path(), outcome), "");
    EXPECT_FALSE(outcome.open);
    EXPECT_EQ(outcome.problem, c.problem);
    if (!before.empty()) {
      EXPECT_EQ(TempDir::Read(m_db), before) << "the file is left as it was";
    }
  }
}

// The same setup as the read-only case, but with mode 0644, opens; this shows that the failures
// come from owner and mode, not from running in the child.
TEST_F(StoreOpenProblems, AWritableFileOfTheUserOpens) {
  MakeDatabase(kOtherUser, 0644);
  Outcome outcome;
  ASSERT_EQ(OpenAsUser(m_dir.path(), outcome), "");
  EXPECT_TRUE(outcome.open);
  EXPECT_EQ(outcome.problem, DatabaseProblem::kNone);
}

TEST(StoreOpenProblem, AFullDiskIsToldForANewAndForAnExistingFile) {
  TempDir dir;
  const std::string report = RunInChild([&]() -> std::string {
    // 256 << 10 is 262144 bytes; the mount is private to the child, so the filler never touches
    // the test runner's disk.
    if (std::string r = MountPrivateTmpfs(dir.path(), 256 << 10); !r.empty()) return r;
    ProfileStore existing;
    // "Old" is created and closed before the disk fills, so it is a complete existing file, while
    // "New" must be created on a full disk.
    if (!existing.OpenForDevice(dir.path(), "Old")) return "cannot create the database";
    existing.Close();
    FillDisk(dir.path());
    std::string result;
    for (const char* name : {"Old", "New"}) {
      ProfileStore store;
      const bool open = store.OpenForDevice(dir.path(), name);
      // Only a name that opened or reported some other problem adds text, so an empty result means
      // both opens failed with kDiskFull.
      if (open || store.OpenProblem() != DatabaseProblem::kDiskFull) {
        result += std::string(name) + ": open " + std::to_string(open) + ", problem " +
                  std::to_string(static_cast<int>(store.OpenProblem())) + "; ";
      }
    }
    return result;
  });
  // The child returns a kChildSkip report when namespaces or mounts are not allowed, and the test
  // skips rather than fails.
  if (report.starts_with(kChildSkip)) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

TEST(StoreOpenProblem, ADatabaseAnotherProgramKeepsLockedIsToldSo) {
  TempDir dir;
  {
    ProfileStore store;
    ASSERT_TRUE(store.OpenForDevice(dir.path(), "K"));
  }
  SQLiteDB other;
  const std::string path = database_file::PathFor(dir.path(), "K");
  ASSERT_TRUE(other.Open(path.c_str(), SQLiteDB::kOpenExisting));
  ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), 0);
  ProfileStore store;
  EXPECT_FALSE(store.OpenForDevice(dir.path(), "K"));
  EXPECT_EQ(store.OpenProblem(), DatabaseProblem::kLocked);
  ASSERT_EQ(other.Execute("ROLLBACK"), 0);
  // The same store object that failed opens after the rollback, and its problem goes back to
  // kNone; a failed open can be retried.
  EXPECT_TRUE(store.OpenForDevice(dir.path(), "K"));
  EXPECT_EQ(store.OpenProblem(), DatabaseProblem::kNone);
}

}  // namespace
