/*
 * Drives the Multiplier and Comment commands of the editor dialog through a fake platform. A test
 * fills the table, queues the dialogs and messages it expects, sends the menu command, then checks
 * the columns, the numbering and the modified flag. The queued lambda plays the user while the
 * command runs: it types into the dialog's fields and presses OK, and its return value ends the
 * dialog. Expectations therefore have to be queued before OnCommand. Refused input is checked from
 * both sides, by the message shown and by a table left as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/small_dialogs.h"
#include "support/editor_fixture.h"
#include "support/notification_log.h"

namespace fw::test {
namespace {

using Texts = std::vector<std::string>;

class MultiplierComment : public EditorFixture {
protected:
    // Entries a, ;note, c, d, e, f; every file entry held 7 frames.
    void FillWithMultipliers() {
        Fill({"a", ";note", "c", "d", "e", "f"});
        // Rows() counts the "End >" row too, so the bound i + 1 < Rows() stops before it. Comment
        // entries are skipped, which leaves ";note" with an empty multiplier.
        for (int i = 0; i + 1 < Rows(); ++i)
            if (!dlg.Document().Table().Rows()[i].IsComment())
                dlg.Document().Table().SetCell(i, COL_MULTIPLIER, "7");
    }
};

// --- Multiplier ---------------------------------------------------------------

TEST_F(MultiplierComment, MultiplierWritesTheSelectedFileEntriesOnly) {
    // Pairs of typed text and stored text. A plain "1" is stored as an empty cell, while "01" is
    // kept as typed, so the rule goes by the text and not by its numeric value.
    const std::pair<const char*, const char*> cases[] = {{"1", ""}, {"01", "01"}, {"250", "250"}};
    for (auto [typed, written] : cases) {
        SCOPED_TRACE(std::string("typed ") + typed);
        dlg.ResetDocument();
        FillWithMultipliers();
        Range(2, 6, 2);  // ;note, d, f
        // The main window's field plays no part in the dialog.
        Type(IDC_MULTIPLIER, "5");
        // Typed, not applied: the command does not repaint the selection.
        Type(IDC_EVERY_NTH, "1");
        // Taken after the setup, so that only cursors shown by the command itself would change the
        // count.
        const int nCursorsBefore = platform.m_nWaitCursorsShown;
        platform.ExpectDialog(IDD_MULTIPLIER, [typed](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_DLG_EDIT), "");
            EXPECT_EQ(d.Control(IDC_DLG_EDIT).Limit(), 3);
            SpinField* pSpin = d.Dialog().GetSpin(IDC_DLG_SPIN);
            EXPECT_TRUE(pSpin && pSpin->Lower() == 1 && pSpin->Upper() == 999);
            d.Type(IDC_DLG_EDIT, typed);
            return d.PressOK();
        });
        dlg.OnCommand(IDC_EDIT_MULTIPLIER);

        // Entries 2, 4 and 6 are selected, but 2 is ";note" and stays empty. Typing "250" thus
        // gives 7, empty, 7, 250, 7, 250.
        EXPECT_EQ(Column(COL_MULTIPLIER), (Texts{"7", "", "7", written, "7", written}));
        EXPECT_EQ(SelectedEntries(), (std::vector<int>{2, 4, 6}));
        ExpectNumberedWithEndRowLast();
        EXPECT_TRUE(dlg.Document().IsModified());
        EXPECT_EQ(platform.m_nWaitCursorsShown, nCursorsBefore);
    }
}

// An empty field has its own message; "0" and "000" share the other, so zero is recognised
// whatever its number of digits. After each refusal the dialog stays up and takes the next text.
TEST_F(MultiplierComment, MultiplierDialogRefusesEmptyAndZero) {
    FillWithMultipliers();
    Range(1, 3, 1);
    platform.ExpectMessage("Enter a multiplier.", "Error - Multiplier");
    platform.ExpectMessage("Multiplier value must be greater than 0.", "Error - Multiplier");
    platform.ExpectMessage("Multiplier value must be greater than 0.", "Error - Multiplier");
    platform.ExpectDialog(IDD_MULTIPLIER, [](DialogDriver& d) {
        for (const char* typed : {"", "0", "000"}) {
            d.Type(IDC_DLG_EDIT, typed);
            EXPECT_FALSE(d.PressOK()) << typed;
        }
        // Leaves the dialog without an accepted OK, so the 7s must survive and the document must
        // stay unmodified.
        return false;
    });
    dlg.OnCommand(IDC_EDIT_MULTIPLIER);

    ASSERT_EQ(platform.m_messages.size(), 3u);
    for (const ShownMessage& m : platform.m_messages) EXPECT_EQ(m.icon, MsgIcon::Error);
    EXPECT_EQ(Column(COL_MULTIPLIER), (Texts{"7", "", "7", "7", "7", "7"}));
    EXPECT_FALSE(dlg.Document().IsModified());
}

// Six entries are selected and five of them get a new multiplier, yet an observer of the table
// must hear of one cell change, not five. A comment may cost one insert and one cell change.
TEST_F(MultiplierComment, MultiplierAndCommentReachTheViewAsOneChangeEach) {
    FillWithMultipliers();
    Range(1, 6, 1);
    NotificationLog multiplied;
    dlg.Document().Table().AddObserver(&multiplied);
    platform.ExpectDialog(IDD_MULTIPLIER, [](DialogDriver& d) {
        d.Type(IDC_DLG_EDIT, "3");
        return d.PressOK();
    });
    dlg.OnCommand(IDC_EDIT_MULTIPLIER);
    EXPECT_EQ(multiplied.cells.size(), 1u);
    EXPECT_TRUE(multiplied.inserts.empty());

    NotificationLog commented;
    // Taken off before the second command, so that each log holds the notifications of one
    // command.
    dlg.Document().Table().RemoveObserver(&multiplied);
    dlg.Document().Table().AddObserver(&commented);
    platform.ExpectDialog(IDD_ADD_COMMENT, [](DialogDriver& d) {
        d.Type(IDC_DLG_EDIT, "x");
        return d.PressOK();
    });
    dlg.OnCommand(IDC_EDIT_COMMENT);
    EXPECT_EQ(commented.inserts.size(), 1u);
    EXPECT_EQ(commented.cells.size(), 1u);
    // The log is a local while the table belongs to the fixture and outlives it, so the observer
    // must be gone before the test body ends.
    dlg.Document().Table().RemoveObserver(&commented);
}

// --- Comment ----------------------------------------------------------------

struct CommentCase {
    const char* name;
    const char* startShown;  // typed into the Start edit, not applied
    const char* offered;     // what the dialog's row edit shows on opening
    const char* row;         // typed over it; "" keeps the offer
    std::string comment;
    Texts after;
};

// The row offered is the number shown in the Start field, held to the last row a comment can go
// to. With three entries that is 4, the "End >" row, so a shown 9 is offered as 4 and the comment
// lands after "c".
TEST_F(MultiplierComment, CommentGoesInBeforeTheChosenRow) {
    const std::string longText(60, 'x');
    // The limit counts the typed characters and not the ';' put before them: 60 typed characters
    // leave 49, and the title is 50 long.
    const std::string longTitle = ";" + longText.substr(0, 49);
    const CommentCase cases[] = {
        {"row 1", "2", "2", "1", "hello", {";hello", "a", "b", "c"}},
        {"row R", "1", "1", "4", "hello", {"a", "b", "c", ";hello"}},
        {"offered row", "3", "3", "", "hello", {"a", "b", ";hello", "c"}},
        {"offer beyond the table", "9", "4", "", "hello", {"a", "b", "c", ";hello"}},
        {"a comment of its own ';'", "1", "1", "", ";x", {";;x", "a", "b", "c"}},
        {"49 characters kept", "1", "1", "", longText, {longTitle, "a", "b", "c"}},
    };
    for (const CommentCase& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.ResetDocument();
        Fill({"a", "b", "c"});
        Range(1, 2, 1);
        // Range has applied a start of 1. Typing another number without applying it shows that the
        // offer comes from the field's text.
        Type(IDC_START, c.startShown);
        platform.ExpectDialog(IDD_ADD_COMMENT, [&c](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_DLG_EDIT), "");
            EXPECT_EQ(d.Control(IDC_DLG_EDIT).Limit(), 49);
            EXPECT_EQ(d.Control(IDC_DLG_ROW_EDIT).Limit(), 5);
            EXPECT_EQ(d.Text(IDC_DLG_ROW_EDIT), c.offered);
            SpinField* pSpin = d.Dialog().GetSpin(IDC_DLG_SPIN);
            EXPECT_TRUE(pSpin && pSpin->Lower() == 1 && pSpin->Upper() == 4);
            d.Type(IDC_DLG_EDIT, c.comment);
            // Typing "" would clear the field, and an empty row is refused, so an empty string
            // here means leaving the offer alone.
            if (*c.row) d.Type(IDC_DLG_ROW_EDIT, c.row);
            return d.PressOK();
        });
        dlg.OnCommand(IDC_EDIT_COMMENT);

        EXPECT_EQ(Column(COL_TITLE), c.after);
        // The comment row has no extension and no multiplier.
        Texts exts;
        for (const std::string& s : c.after) exts.push_back(s[0] == ';' ? "" : "tga");
        EXPECT_EQ(Column(COL_EXT), exts);
        EXPECT_EQ(Column(COL_MULTIPLIER), Texts(4, ""));
        ExpectNumberedWithEndRowLast();
        // Three entries, the new comment and the "End >" row make 5; the limit has to follow the
        // insert.
        EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), 5);
        EXPECT_TRUE(dlg.Document().IsModified());
    }
}

TEST_F(MultiplierComment, CommentOnAnEmptyDocumentEnablesTheStartField) {
    ASSERT_FALSE(Enabled(IDC_START));
    // Disabled by hand, so that finding it enabled afterwards can only be the command's work.
    platform.Control(IDC_START_SPIN).SetEnabled(false);
    platform.ExpectDialog(IDD_ADD_COMMENT, [](DialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_DLG_ROW_EDIT), "1");
        SpinField* pSpin = d.Dialog().GetSpin(IDC_DLG_ROW_EDIT);
        // An empty document has just the "End >" row, so row 1 is the one valid place.
        EXPECT_TRUE(pSpin && pSpin->Lower() == 1 && pSpin->Upper() == 1);
        d.Type(IDC_DLG_EDIT, "first");
        return d.PressOK();
    });
    dlg.OnCommand(IDC_EDIT_COMMENT);

    EXPECT_EQ(Column(COL_TITLE), Texts{";first"});
    ExpectNumberedWithEndRowLast();
    EXPECT_TRUE(Enabled(IDC_START));
    EXPECT_TRUE(Enabled(IDC_START_SPIN));
    EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), 2);
    EXPECT_TRUE(dlg.Document().IsModified());
}

// With three entries the valid rows are 1 to 4. The values tried are one below, none at all and
// one above, and each gets the same message with the dialog kept open.
TEST_F(MultiplierComment, CommentRowOutOfRangeIsRefused) {
    Fill({"a", "b", "c"});
    for (int i = 0; i < 3; ++i) platform.ExpectMessage("Out of range", "Error");
    platform.ExpectDialog(IDD_ADD_COMMENT, [](DialogDriver& d) {
        d.Type(IDC_DLG_EDIT, "note");
        for (const char* row : {"0", "", "5"}) {
            d.Type(IDC_DLG_ROW_EDIT, row);
            EXPECT_FALSE(d.PressOK()) << row;
        }
        return false;
    });
    dlg.OnCommand(IDC_EDIT_COMMENT);

    ASSERT_EQ(platform.m_messages.size(), 3u);
    EXPECT_EQ(platform.m_messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(Column(COL_TITLE), (Texts{"a", "b", "c"}));
    EXPECT_FALSE(dlg.Document().IsModified());
}

// The empty comment is noticed before the row is checked: row 99 would otherwise bring the "Out of
// range" message. OK closes the dialog without a message, an insert or a modified flag.
TEST_F(MultiplierComment, EmptyCommentInsertsNothingWhateverTheRow) {
    Fill({"a", "b", "c"});
    platform.ExpectDialog(IDD_ADD_COMMENT, [](DialogDriver& d) {
        d.Type(IDC_DLG_ROW_EDIT, "99");
        return d.PressOK();
    });
    dlg.OnCommand(IDC_EDIT_COMMENT);
    EXPECT_TRUE(platform.m_messages.empty());
    EXPECT_EQ(Column(COL_TITLE), (Texts{"a", "b", "c"}));
    EXPECT_FALSE(dlg.Document().IsModified());
}

TEST_F(MultiplierComment, CommentOnAFullTableIsRefused) {
    Fill({"a", "b", "c"});
    // The capacity counts the "End >" row, so setting it to the present row count leaves no room
    // for another entry.
    dlg.Document().Table().SetCapacity(Rows());
    platform.ExpectMessage("Can not add any more entries.", "Error - Comment");
    dlg.OnCommand(IDC_EDIT_COMMENT);

    ASSERT_EQ(platform.m_messages.size(), 1u);
    EXPECT_EQ(platform.m_messages[0].icon, MsgIcon::Error);
    // The refusal comes before the dialog opens, so the user doesn't type a comment that can't be
    // inserted.
    EXPECT_TRUE(platform.m_dialogsRun.empty());
    EXPECT_EQ(Column(COL_TITLE), (Texts{"a", "b", "c"}));
    EXPECT_FALSE(dlg.Document().IsModified());
}

}  // namespace
}  // namespace fw::test
