/*
 * Drives the editor's Delete and Move commands against a scripted platform, then checks the table,
 * the painted selection, the modified flag and the wait cursor. A test fills the table, sets
 * Start, End and the step with Range, queues the reply to the coming message or dialog, and only
 * then sends the command, because the reply is needed while the command runs. Entry numbers count
 * from 1 and the End row follows the last entry, so eight entries make nine rows. The closing
 * tests count the table's notifications and run the Move Range dialog without the editor's
 * command.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/small_dialogs.h"
#include "support/editor_fixture.h"
#include "support/notification_log.h"

namespace fw::test {
namespace {

using Titles = std::vector<std::string>;

class DeleteMove : public EditorFixture {
protected:
    // Queues the reply to the Move Range dialog: type the destination, press OK and hand back
    // whether OK closed it. The text is captured by copy because the reply runs later, inside
    // OnCommand, when a temporary passed here is already gone.
    void ExpectDestination(const std::string& strTyped) {
        platform.ExpectDialog(IDD_MOVE_RANGE, [strTyped](DialogDriver& d) {
            d.Type(IDC_DLG_EDIT, strTyped);
            return d.PressOK();
        });
    }
    static constexpr const char* kConfirm =
        "Are you sure you want to delete the selected entries? No undo.";
};

// --- Delete -------------------------------------------------------------------

struct DeleteCase {
    const char* name;
    // The range steps from nStart by nEveryNth up to nEnd: 2, 6 and 2 select 2, 4 and 6.
    int nStart, nEnd, nEveryNth;
    Titles after;               // of eight entries e1 .. e8
    std::vector<int> selected;  // entry numbers shown selected afterwards
};

// The selection keeps its numbers, not its entries. Once e2, e4 and e6 are gone, 2, 4 and 6 are
// still selected and now cover e3, e7 and the End row.
TEST_F(DeleteMove, DeleteRemovesTheSelectedEntriesFromStartOn) {
    // No entry has number 0, so stepping from 0 by 3 meets 3 and 6. In the last case row 9 is the
    // End row, which stays: e7 and e8 go, the End row becomes row 7, and 7 is all that is left of
    // the selection.
    const DeleteCase cases[] = {
        {"a run", 3, 5, 1, {"e1", "e2", "e6", "e7", "e8"}, {3, 4, 5}},
        {"every second", 2, 6, 2, {"e1", "e3", "e5", "e7", "e8"}, {2, 4, 6}},
        {"End below Start", 5, 3, 1, {"e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8"}, {}},
        {"Start 0 steps from 0", 0, 7, 3, {"e1", "e2", "e4", "e5", "e7", "e8"}, {3, 6}},
        {"range reaching the End row", 7, 9, 1, {"e1", "e2", "e3", "e4", "e5", "e6"}, {7}},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.ResetDocument();
        Fill(8);
        Range(c.nStart, c.nEnd, c.nEveryNth);
        // The counter grows over the cases, so it is compared with its value before this command
        // and not with zero.
        const int nCursorsBefore = platform.m_nWaitCursorsShown;
        platform.ExpectMessage(kConfirm, "Confirm Delete", MsgResult::Yes);
        dlg.OnCommand(IDC_EDIT_DELETE);

        EXPECT_EQ(Column(COL_TITLE), c.after);
        ExpectNumberedWithEndRowLast();
        EXPECT_EQ(SelectedEntries(), c.selected);
        // The spin's bound must follow the shrunken table: three of eight entries deleted leave
        // five and the End row, a bound of 6.
        EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), Rows());
        // Holds for the case that removes nothing as well: once confirmed, Delete marks the
        // document modified.
        EXPECT_TRUE(dlg.Document().IsModified());
        EXPECT_EQ(Text(IDC_START), std::to_string(c.nStart));
        EXPECT_GT(platform.m_nWaitCursorsShown, nCursorsBefore);
        EXPECT_EQ(platform.m_nWaitDepth, 0);
    }
}

TEST_F(DeleteMove, DeleteAnsweredNoChangesNothing) {
    Fill(4);
    Range(2, 3, 1);
    platform.ExpectMessage(kConfirm, "Confirm Delete", MsgResult::No);
    dlg.OnCommand(IDC_EDIT_DELETE);

    ASSERT_EQ(platform.m_messages.size(), 1u);
    EXPECT_EQ(platform.m_messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(platform.m_messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Column(COL_TITLE), (Titles{"e1", "e2", "e3", "e4"}));
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{2, 3}));
    EXPECT_FALSE(dlg.Document().IsModified());
    // The wait cursor belongs to the deletion and not to the question, so a refusal shows none.
    EXPECT_EQ(platform.m_nWaitCursorsShown, 0);
}

// --- Move -------------------------------------------------------------------

struct MoveCase {
    Titles before;
    int nStart, nEnd, nEveryNth;
    // Numbered as before the move: B, C and D sent to 6 land in front of F, at places 3 to 5. The
    // End row's number puts the block at the end.
    int nDestination;
    Titles after;
};

// Entries picked with a step arrive as one block in their old order: 1, 5 and 2 take A, C and E,
// and destination 7 gives B, D, F, A, C, E.
TEST_F(DeleteMove, MovePutsTheSelectedBlockBeforeTheDestinationEntry) {
    const Titles abcdef = {"A", "B", "C", "D", "E", "F"};
    const MoveCase cases[] = {
        {abcdef, 2, 4, 1, 6, {"A", "E", "B", "C", "D", "F"}},
        {abcdef, 4, 5, 1, 2, {"A", "D", "E", "B", "C", "F"}},
        {abcdef, 1, 5, 2, 7, {"B", "D", "F", "A", "C", "E"}},
        {abcdef, 3, 5, 2, 1, {"C", "E", "A", "B", "D", "F"}},
        // A comment row in the range moves like any other entry.
        {{"A", ";note", "C", "D"}, 2, 3, 1, 1, {";note", "C", "A", "D"}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE("destination " + std::to_string(c.nDestination));
        dlg.ResetDocument();
        Fill(c.before);
        Range(c.nStart, c.nEnd, c.nEveryNth);
        const std::vector<int> selected = SelectedEntries();
        const int nRows = Rows();
        ExpectDestination(std::to_string(c.nDestination));
        dlg.OnCommand(IDC_EDIT_MOVE);

        EXPECT_EQ(Column(COL_TITLE), c.after);
        EXPECT_EQ(Rows(), nRows);
        ExpectNumberedWithEndRowLast();
        // The selection is painted over the same entry numbers as before.
        EXPECT_EQ(SelectedEntries(), selected);
        EXPECT_TRUE(dlg.Document().IsModified());
        EXPECT_EQ(platform.m_nWaitDepth, 0);
    }
}

TEST_F(DeleteMove, MoveWorksOnAFullTable) {
    Fill({"A", "B", "C", "D", "E", "F"});
    // Six entries and the End row fill the capacity of 7, so a move that inserted the block before
    // removing its old rows would have no room.
    dlg.Document().Table().SetCapacity(Rows());
    Range(2, 4, 1);
    ExpectDestination("7");
    dlg.OnCommand(IDC_EDIT_MOVE);
    EXPECT_EQ(Column(COL_TITLE), (Titles{"A", "E", "F", "B", "C", "D"}));
    ExpectNumberedWithEndRowLast();
}

TEST_F(DeleteMove, MoveTakesTheRowsThePaintedSelectionShows) {
    Fill({"A", "B", "C", "D", "E", "F"});
    Range(2, 3, 1);
    // Typed but not applied: the dialog checks against these values, yet the
    // rows moved are the selected B and C, not A.
    Type(IDC_START, "1");
    Type(IDC_END, "1");
    // 5 lies outside both the typed range 1 to 1 and the selected 2 to 3, so the check passes
    // either way and the result shows which rows were taken.
    ExpectDestination("5");
    dlg.OnCommand(IDC_EDIT_MOVE);
    EXPECT_EQ(Column(COL_TITLE), (Titles{"A", "D", "B", "C", "E", "F"}));
    ExpectNumberedWithEndRowLast();
}

TEST_F(DeleteMove, MoveCancelledChangesNothing) {
    Fill(4);
    Range(2, 3, 1);
    platform.ExpectDialog(IDD_MOVE_RANGE, [](DialogDriver& d) {
        d.Type(IDC_DLG_EDIT, "1");
        return false;
    });
    dlg.OnCommand(IDC_EDIT_MOVE);
    EXPECT_EQ(Column(COL_TITLE), (Titles{"e1", "e2", "e3", "e4"}));
    EXPECT_FALSE(dlg.Document().IsModified());
    EXPECT_EQ(platform.m_nWaitCursorsShown, 0);
}

TEST_F(DeleteMove, MoveDialogOpensEmptyWithTheRowCountAsItsBound) {
    Fill(6);
    Range(2, 4, 1);
    platform.ExpectDialog(IDD_MOVE_RANGE, [](DialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_DLG_EDIT), "");
        EXPECT_EQ(d.Control(IDC_DLG_EDIT).Limit(), 5);
        SpinField* pSpin = d.Dialog().GetSpin(IDC_DLG_SPIN);
        EXPECT_NE(pSpin, nullptr);
        // EXPECT_NE does not stop the handler, and ASSERT_NE cannot be used in a lambda that
        // returns a value, so a null spin has to be caught here.
        if (!pSpin) return false;
        EXPECT_EQ(pSpin->Lower(), 1);
        EXPECT_EQ(pSpin->Upper(), 7);
        EXPECT_TRUE(pSpin->UserStep(+1));
        EXPECT_EQ(d.Text(IDC_DLG_EDIT), "1");
        return false;
    });
    dlg.OnCommand(IDC_EDIT_MOVE);
}

TEST_F(DeleteMove, DeleteAndMoveReachTheViewAsOneChangeEach) {
    Fill(8);
    Range(2, 6, 2);
    NotificationLog deleted;
    dlg.Document().Table().AddObserver(&deleted);
    platform.ExpectMessage(kConfirm, "Confirm Delete", MsgResult::Yes);
    dlg.OnCommand(IDC_EDIT_DELETE);
    // Entries 2, 4 and 6 are not adjacent, yet their removal must arrive as a single notification.
    EXPECT_EQ(deleted.removals.size(), 1u);
    EXPECT_TRUE(deleted.inserts.empty());
    EXPECT_EQ(deleted.nResets, 0);
    EXPECT_EQ(deleted.cells.size(), 1u);
    EXPECT_EQ(deleted.selections.size(), 1u);
    EXPECT_EQ(deleted.nChanges, 1) << "the renumbering and the repaint in one change";

    Range(2, 3, 1);
    NotificationLog moved;
    dlg.Document().Table().RemoveObserver(&deleted);
    // Attached after Range, so the selection painted there is not counted. The logs are locals
    // while the table belongs to the fixture, so each is taken off before it goes out of scope.
    dlg.Document().Table().AddObserver(&moved);
    ExpectDestination("1");
    dlg.OnCommand(IDC_EDIT_MOVE);
    EXPECT_TRUE(moved.inserts.empty());
    EXPECT_TRUE(moved.removals.empty());
    EXPECT_EQ(moved.nResets, 0);
    EXPECT_EQ(moved.cells.size(), 1u);
    EXPECT_EQ(moved.selections.size(), 1u);
    EXPECT_EQ(moved.nChanges, 1);
    dlg.Document().Table().RemoveObserver(&moved);
}

// --- the Move Range dialog's check on OK ------------------------------------

struct DestinationCase {
    const char* typed;
    const char* message;  // nullptr: accepted
    int nStored;          // what the dialog stores through its pointer
};

TEST_F(DeleteMove, MoveDialogAcceptsOnlyDestinationsOutsideTheRange) {
    const char* kOutside =
        "Destinatin position must be out of selected range\nand not greater than the end entry.";
    // With Start 3, End 5 and 7 rows, only 1, 2, 6 and 7 pass. A rejected number is stored all the
    // same, so the stored value does not tell whether OK was accepted; the empty field leaves -99
    // standing.
    const DestinationCase cases[] = {
        {"", "Enter destinatin entry.", -99},
        {"0", kOutside, 0},
        {"3", kOutside, 3},  // Start
        {"4", kOutside, 4},
        {"5", kOutside, 5},  // End
        {"8", kOutside, 8},  // R + 1
        {"1", nullptr, 1},
        {"2", nullptr, 2},
        {"6", nullptr, 6},
        {"7", nullptr, 7},  // R: the block goes to the end
    };
    for (const DestinationCase& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        int nDestination = -99;
        CMoveRangeDlg moveDlg(3, 5, 7, &nDestination);
        if (c.message) platform.ExpectMessage(c.message, "Error - Move");
        // Messages pile up over the cases, so the new one is looked for past this mark.
        const size_t nShown = platform.m_messages.size();
        bool bClosed = false;
        platform.ExpectDialog(IDD_MOVE_RANGE, [&](DialogDriver& d) {
            d.Type(IDC_DLG_EDIT, c.typed);
            bClosed = d.PressOK();
            return bClosed;
        });
        platform.RunModal(moveDlg);
        EXPECT_EQ(bClosed, c.message == nullptr);
        EXPECT_EQ(nDestination, c.nStored);
        if (c.message) {
            ASSERT_EQ(platform.m_messages.size(), nShown + 1);
            EXPECT_EQ(platform.m_messages.back().icon, MsgIcon::Error);
        }
    }
}

}  // namespace
}  // namespace fw::test
