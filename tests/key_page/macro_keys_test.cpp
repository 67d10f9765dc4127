// The key page while macros change on the macro page: a deleted macro's keys lose their marks
// and tips at once.
#include "key_page_fixture.h"

namespace {

TEST_F(KeyPageTest, ADeletedMacrosKeysLoseTheirMarksAndTipsAtOnce) {
  const int macro = Store().AddMacro("Jump");
  SaveAssignment(FirstProfile(), kKeyA, ProfileStore::kMacroAssignment, macro, "Jump");
  m_rig.macros.Reload();
  ASSERT_EQ(CheckedKeys(), std::vector<int>{kKeyA});
  ASSERT_EQ(Key(kKeyA)->tip_text, "Jump");

  ASSERT_EQ(m_rig.macros.Delete(macro), MacroLibrary::Result::kDone);
  EXPECT_TRUE(CheckedKeys().empty());
  EXPECT_EQ(Key(kKeyA)->tip_title, "");
  EXPECT_EQ(Key(kKeyA)->tip_text, "");
}

}  // namespace
