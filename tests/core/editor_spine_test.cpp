#include <gtest/gtest.h>

#include "support/editor_fixture.h"

namespace fw::test {
namespace {

using EditorSpine = EditorFixture;

TEST_F(EditorSpine, StartsEmptyUntitledWithEveryDefault) {
    EXPECT_EQ(platform.m_strCaption, "Framewright - Untitled.ifl");
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(dlg.Table().GetCell(0, COL_NUMBER), "End >");
    EXPECT_EQ(SelectedEntries(), std::vector<int>{1});
    const std::pair<int, const char*> fields[] = {
        {IDC_PREFIX, ""}, {IDC_EXT, ""},      {IDC_DIGITS, "4"}, {IDC_MULTIPLIER, "1"},
        {IDC_FIRST_FRAME, "0"}, {IDC_START, "1"}, {IDC_NUMBER, "1"}, {IDC_END, "1"},
        {IDC_EVERY_NTH, "1"}};
    for (auto [nId, text] : fields) EXPECT_EQ(Text(nId), text) << nId;
    EXPECT_TRUE(Checked(IDC_NUMBER_ANCHOR));
    EXPECT_FALSE(Checked(IDC_END_ANCHOR));
    EXPECT_FALSE(Checked(IDC_DECREMENT));
    for (int nId : {IDC_START, IDC_EDIT_DELETE, IDC_EDIT_MOVE, IDC_EDIT_MULTIPLIER,
                    IDC_EDIT_REPLACE, IDC_EDIT_RESET})
        EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_EQ(dlg.m_bModified, 0);
    EXPECT_EQ(dlg.m_bUntitled, 1);
    EXPECT_EQ(dlg.m_nDigits, 4);
    EXPECT_EQ(dlg.m_strMultiplier, "1");
    EXPECT_EQ(dlg.m_spinEnd.Upper(), 32766);
    EXPECT_EQ(dlg.m_spinStart.Upper(), 1);
    EXPECT_EQ(platform.m_nFocusId, IDC_PREFIX);
}

}  // namespace
}  // namespace fw::test
