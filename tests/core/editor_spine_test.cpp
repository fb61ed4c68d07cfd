/*
 * Drives the editor dialog through EditorFixture and checks its start state, numbering, column
 * widths, revision counter, reset and error reports. The tests act on controls by id, with helpers
 * such as Type, Click and Step, and read the outcome from the document's table, the form's values
 * and the platform object, which records caption, focus, messages and help topics. A message that
 * an action will show is announced with ExpectMessage beforehand, with the answer where one is
 * needed. The table holds one row more than there are entries, because the End row comes last.
 */
#include <gtest/gtest.h>

#include "support/editor_fixture.h"

namespace fw::test {
namespace {

using EditorSpine = EditorFixture;

TEST_F(EditorSpine, StartsEmptyUntitledWithEveryDefault) {
    EXPECT_EQ(platform.m_strCaption, "Framewright - Untitled.ifl");
    // An empty document still has its End row, which counts as entry 1. That is why entry 1 is
    // selected here and why the Start spin ends at 1.
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(dlg.Document().Table().GetCell(0, COL_NUMBER), "End >");
    EXPECT_EQ(SelectedEntries(), std::vector<int>{1});
    const std::pair<int, const char*> fields[] = {
        {IDC_PREFIX, ""},      {IDC_EXT, ""},          {IDC_DIGITS, "4"},
        {IDC_MULTIPLIER, "1"}, {IDC_FIRST_FRAME, "0"}, {IDC_START, "1"},
        {IDC_NUMBER, "1"},     {IDC_END, "1"},         {IDC_EVERY_NTH, "1"}};
    for (auto [nId, text] : fields) EXPECT_EQ(Text(nId), text) << nId;
    EXPECT_TRUE(Checked(IDC_NUMBER_ANCHOR));
    EXPECT_FALSE(Checked(IDC_END_ANCHOR));
    EXPECT_FALSE(Checked(IDC_DECREMENT));
    for (int nId : {IDC_START, IDC_EDIT_DELETE, IDC_EDIT_MOVE, IDC_EDIT_MULTIPLIER,
                    IDC_EDIT_REPLACE, IDC_EDIT_RESET})
        EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_FALSE(dlg.Document().IsModified());
    EXPECT_TRUE(dlg.Document().IsUntitled());
    EXPECT_EQ(dlg.GetForm().Values().nDigits, 4);
    EXPECT_EQ(dlg.GetForm().Values().strMultiplier, "1");
    EXPECT_EQ(dlg.GetSpin(IDC_END)->Upper(), 32766);
    EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), 1);
    EXPECT_EQ(platform.m_nFocusId, IDC_PREFIX);
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// The second argument of Renumber counts entries from 1: with 118, row 117 reads "118" again and
// row 116 keeps its "?". 0 covers the table from its first row.
TEST_F(EditorSpine, RenumberWritesPlainNumbersAndNeverTouchesTheEndRow) {
    Fill(120);
    // The "?" marks each cell, End row included, so that a cell Renumber skips can be told from
    // one it writes.
    for (int i = 0; i < Rows(); ++i) dlg.Document().Table().SetCell(i, COL_NUMBER, "?");
    fw::Renumber(dlg.Document().Table(), 0);
    EXPECT_EQ(dlg.Document().Table().GetCell(0, COL_NUMBER), "1");
    EXPECT_EQ(dlg.Document().Table().GetCell(9, COL_NUMBER), "10");
    EXPECT_EQ(dlg.Document().Table().GetCell(99, COL_NUMBER), "100");
    EXPECT_EQ(dlg.Document().Table().GetCell(119, COL_NUMBER), "120");
    EXPECT_EQ(dlg.Document().Table().GetCell(120, COL_NUMBER), "?");
    for (int i = 0; i < Rows(); ++i) dlg.Document().Table().SetCell(i, COL_NUMBER, "?");
    // With 120 entries Rows() is 121, the End row's own number, so neither this call nor the one
    // past the end has anything to write.
    fw::Renumber(dlg.Document().Table(), Rows());
    fw::Renumber(dlg.Document().Table(), Rows() + 10);
    EXPECT_EQ(dlg.Document().Table().GetCell(0, COL_NUMBER), "?");
    fw::Renumber(dlg.Document().Table(), 118);
    EXPECT_EQ(dlg.Document().Table().GetCell(116, COL_NUMBER), "?");
    EXPECT_EQ(dlg.Document().Table().GetCell(117, COL_NUMBER), "118");
}

TEST_F(EditorSpine, ColumnWidthsFillTheListAndStayWhenRowsArrive) {
    // Fake list: client 400, thumb 16, border 1, 6 pixels a character.
    const int expected[4] = {400 - 66 - 16 - 30 - 24 - 20, 66 + 16, 30, 24};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(platform.m_columnWidths[c], expected[c]);
    // A width that no sizing would produce; if adding rows sized the columns again, it would be
    // overwritten.
    platform.m_columnWidths[0] = -1;
    Fill(50);
    EXPECT_EQ(platform.m_columnWidths[0], -1) << "only a reset or start-up sizes the columns";
}

// The document's revision rises with every change of its entries, and not
// with a change of the selection alone.
TEST_F(EditorSpine, TheRevisionFollowsTheEntriesNotTheSelection) {
    Fill(6);
    const auto revision = [this] { return dlg.Document().GetRevision(); };
    // The baseline is read after Fill, which changes entries itself.
    std::uint64_t nBefore = revision();
    Step(IDC_START, 1);
    Range(2, 4, 1);
    EXPECT_EQ(revision(), nBefore);
    Type(IDC_PREFIX, "walk.");
    Type(IDC_EXT, "tga");
    // Rows inserted, cells rewritten, rows removed.
    struct Command {
        int nId;
        const char* pszAsks;
        const char* pszCaption;
    };
    const Command commands[] = {
        {IDC_EDIT_ADD, nullptr, nullptr},
        {IDC_EDIT_REPLACE, "Replace selected entries? No undo.", "Warning"},
        {IDC_EDIT_DELETE, "Are you sure you want to delete the selected entries? No undo.",
         "Confirm Delete"}};
    // The commands run in this order on one document, so each finds the rows the one before it
    // left. A null pszAsks means the command is expected to ask nothing.
    for (const Command& c : commands) {
        SCOPED_TRACE(c.nId);
        Range(2, 3, 1);
        if (c.pszAsks) platform.ExpectMessage(c.pszAsks, c.pszCaption, MsgResult::Yes);
        // Read again after Range and just before the click, so that the rise can come only from
        // the command. The test asks for a higher number, not for a step of one.
        nBefore = revision();
        Click(c.nId);
        EXPECT_GT(revision(), nBefore);
    }
}

// The question depends on the two flags and not on the content: an untitled, unmodified document
// is reset without asking although it holds three entries here. After a No the rows, the form, the
// title and both flags must stay as they were.
TEST_F(EditorSpine, ResetAsksUnlessTheDocumentIsNewAndUnchanged) {
    struct Case {
        int bUntitled, bModified;
        bool bAsks;
        MsgResult answer;
        bool bResets;
    };
    const Case cases[] = {{1, 0, false, MsgResult::Ok, true},
                          {1, 1, true, MsgResult::No, false},
                          {0, 0, true, MsgResult::No, false},
                          {0, 1, true, MsgResult::Yes, true}};
    for (const Case& c : cases) {
        dlg.ResetDocument();
        Fill(3);
        Type(IDC_PREFIX, "walk");
        dlg.Document().SetFileTitle("shot.ifl");
        dlg.Document().SetUntitled(c.bUntitled);
        // The flags are set last, so that filling the table and typing cannot disturb the state
        // the case wants.
        dlg.Document().SetModified(c.bModified);
        if (c.bAsks) {
            platform.ExpectMessage("Are you sure you want reset? No undo.", "Warning", c.answer);
        }
        // Messages pile up over the cases, so the count is compared with the one before the click.
        const size_t nShown = platform.m_messages.size();
        Click(IDC_EDIT_RESET);
        EXPECT_EQ(platform.m_messages.size(), nShown + (c.bAsks ? 1 : 0));
        if (c.bAsks) {
            EXPECT_EQ(platform.m_messages.back().icon, MsgIcon::Warning);
        }
        // One row is the End row alone; four are the three entries and the End row.
        EXPECT_EQ(Rows(), c.bResets ? 1 : 4);
        EXPECT_EQ(Text(IDC_PREFIX), c.bResets ? "" : "walk");
        EXPECT_EQ(dlg.Document().GetFileTitle(), c.bResets ? "Untitled.ifl" : "shot.ifl");
        EXPECT_EQ(dlg.Document().IsUntitled(), c.bResets ? 1 : c.bUntitled);
        EXPECT_EQ(dlg.Document().IsModified(), c.bResets ? 0 : c.bModified);
    }
    EXPECT_EQ(platform.m_strCaption, "Framewright - Untitled.ifl");
}

TEST_F(EditorSpine, ResetClearsTheFormAndTheAnchors) {
    Fill(5);
    Type(IDC_DIGITS, "2");
    Type(IDC_EXT, "tif");
    platform.Control(IDC_DECREMENT).SetCheck(true);
    platform.Control(IDC_NUMBER_ANCHOR).SetCheck(false);
    platform.Control(IDC_END_ANCHOR).SetCheck(true);
    dlg.Document().SetFileTitle("Untitled.ifl");
    dlg.ResetDocument();
    EXPECT_EQ(Text(IDC_DIGITS), "4");
    EXPECT_EQ(Text(IDC_EXT), "");
    EXPECT_FALSE(Checked(IDC_DECREMENT));
    EXPECT_TRUE(Checked(IDC_NUMBER_ANCHOR));
    EXPECT_FALSE(Checked(IDC_END_ANCHOR));
    // Both ends track again after a reset, although the End anchor's box is clear.
    EXPECT_TRUE(dlg.Range().IsEndTracking());
    EXPECT_TRUE(dlg.Range().IsNumberTracking());
}

TEST_F(EditorSpine, AFieldWithoutAnIntegerKeepsItsValueAndIsReportedOncePerAction) {
    Fill(10);
    Type(IDC_END, "5");
    // Applying 5 first gives the field a last good value, which must survive when the text is
    // emptied.
    dlg.Range().ApplySelection();
    Type(IDC_END, "");
    Type(IDC_NUMBER, "");
    platform.ExpectMessage("Please enter an integer.", "Framewright");
    {
        // The scope makes one action of both calls. Two fields are empty and each is read twice,
        // yet one message is expected.
        ActionScope action(dlg);
        dlg.Range().ApplySelection();
        dlg.Range().ApplySelection();
    }
    EXPECT_EQ(platform.m_messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(platform.m_nFocusId, IDC_END) << "the first such field takes the focus";
    EXPECT_EQ(dlg.GetForm().Values().nEnd, 5);
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{1, 2, 3, 4, 5}));
    platform.ExpectMessage("Please enter an integer.", "Framewright");
    // The id belongs to no command, so nothing else happens, but the call still ends the silence
    // of the action before.
    dlg.OnCommand(IDC_EDIT_MOVE + 10000);  // any later action reports again
    dlg.Range().ApplySelection();
}

TEST_F(EditorSpine, HelpGoesToTheApplicationWhichOpensOneTopic) {
    EXPECT_TRUE(dlg.OnCommand(ID_HELP));
    dlg.OnHelp();
    EXPECT_EQ(platform.m_helpTopics, (std::vector<unsigned>{66558, 66558}));
    // An id that is not a command is answered with false, where ID_HELP gave true.
    EXPECT_FALSE(dlg.OnCommand(4242));
}

// Arguments after the first file name are ignored, and switches alone name no document, which
// gives an empty string.
TEST(CommandLine, TheFirstArgumentThatIsNotASwitchNamesTheDocument) {
    EXPECT_EQ(CIflEditorApp::ParseCommandLine({}), "");
    EXPECT_EQ(CIflEditorApp::ParseCommandLine({"-x", "/tmp/a.ifl", "b.ifl"}), "/tmp/a.ifl");
    EXPECT_EQ(CIflEditorApp::ParseCommandLine({"--verbose"}), "");
}

}  // namespace
}  // namespace fw::test
