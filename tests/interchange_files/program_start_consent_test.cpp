/*
 * Checks the consent record that gates starting programs for a profile. The record asks a
 * ProgramStartQuestion until it gets a yes. It then lets any program of that profile start without
 * asking again. The yes is kept beside the database file, so a new ProgramStartConsent on the same
 * path sees it. An unreadable record confirms nothing.
 */
#include "keys/program_start_consent.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

// Records each program it is asked about and returns the fixed answer, so a test can count the
// questions.
struct Question : ProgramStartQuestion {
  bool AllowProgramStart(const std::string& program) override {
    asked.push_back(program);
    return answer;
  }
  bool answer = false;
  std::vector<std::string> asked;
};

TEST(ProgramStartConsent, AsksUntilTheUserSaysYesThenNeverAgain) {
  TempDir dir;
  const std::string db = dir.File("k201_data_v1.db");
  Question question;
  ProgramStartConsent consent(db);
  EXPECT_FALSE(consent.MayStart(4, "/usr/bin/gedit", question));
  question.answer = true;
  EXPECT_TRUE(consent.MayStart(4, "/usr/bin/gedit", question));
  // The yes covers profile 4, not only gedit, so a second program is not asked about; the two
  // questions are the no and the yes.
  EXPECT_TRUE(consent.MayStart(4, "/usr/bin/other", question));
  EXPECT_EQ(question.asked.size(), 2u);
  // Kept beside the database, per profile.
  Question later;
  EXPECT_TRUE(ProgramStartConsent(db).MayStart(4, "/usr/bin/gedit", later));
  EXPECT_TRUE(later.asked.empty());
  // Another profile, or another database path, has no confirmation of its own.
  EXPECT_FALSE(ProgramStartConsent(db).IsConfirmed(5));
  EXPECT_FALSE(ProgramStartConsent(dir.File("other_data_v1.db")).IsConfirmed(4));
  EXPECT_TRUE(consent.Revoke(4));
  EXPECT_FALSE(consent.IsConfirmed(4));
}

TEST(ProgramStartConsent, AnUnreadableRecordConfirmsNothing) {
  TempDir dir;
  const std::string db = dir.File("k201_data_v1.db");
  // A directory at the record's path cannot be read as the record: Revoke reports false, and
  // MayStart still asks and follows the answer.
  std::filesystem::create_directory(db + ".programs");
  ProgramStartConsent consent(db);
  EXPECT_FALSE(consent.IsConfirmed(4));
  EXPECT_FALSE(consent.Revoke(4));
  Question question;
  question.answer = true;
  EXPECT_TRUE(consent.MayStart(4, "/bin/true", question));
  EXPECT_EQ(question.asked.size(), 1u);
}

}  // namespace
