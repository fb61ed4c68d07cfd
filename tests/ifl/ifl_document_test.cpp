#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ifl_messages.h"
#include "support/editor_fixture.h"
#include "support/notification_log.h"
#include "support/temp_folder.h"

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

class IflDocument : public EditorFixture {
protected:
    // Pairs the full path, used for reading and writing, with the bare name that the caption and
    // the prompts show.
    ChosenFile File(const std::string& strName) { return {folder.Path(strName), strName}; }

    void Open(const std::string& strName) {
        // The answer has to be queued first, because the click runs the whole command, file dialog
        // included, before it returns.
        platform.AnswerOpen(File(strName));
        Click(IDC_FILE_OPEN);
    }
    // Answers Yes to the merge question and picks the file; a failure's
    // message and caption may follow.
    void Merge(const std::string& strStartText, const std::string& strName,
               const std::string& strError = {}, const std::string& strCaption = {}) {
        // The question quotes the Start text as typed, not as a number: "02" must give "entry
        // number 02".
        Type(IDC_START, strStartText);
        platform.ExpectMessage(
            "Continue merging a file at entry number " + strStartText + "? No undo.", "Warning",
            MsgResult::Yes);
        // Queued after the question because it is shown after it; an empty strError means that the
        // merge is expected to succeed.
        if (!strError.empty()) platform.ExpectMessage(strError, strCaption);
        platform.AnswerOpen(File(strName));
        Click(IDC_FILE_MERGE);
    }
    // A fresh untitled document holding these entries, as if just edited.
    void Edited(const Strings& titles) {
        // An earlier pass of a loop may have saved under another name, and the save prompt quotes
        // the title, so it is put back here.
        dlg.Document().SetFileTitle("Untitled.ifl");
        dlg.ResetDocument();
        Fill(titles);
        // Set last, so that neither the reset nor the fill decides the flag the test starts from.
        dlg.Document().SetModified(true);
    }
    void ExpectEmptyUntitled() {
        // The one row left is the End row.
        EXPECT_EQ(Rows(), 1);
        EXPECT_EQ(platform.m_strCaption, "Framewright - Untitled.ifl");
        EXPECT_EQ(dlg.Document().GetFileTitle(), "Untitled.ifl");
        EXPECT_TRUE(dlg.Document().IsUntitled());
        EXPECT_FALSE(dlg.Document().IsModified());
    }

    TempFolder folder;
};

TEST_F(IflDocument, OpenReadsLfCrLfAndMissingLastLineEndAlike) {
    // The third text mixes both line ends and has none after its last line; it must still give the
    // same three rows as the others.
    for (const char* bytes :
         {"a.tga\n;c\nb.tga 3\n", "a.tga\r\n;c\r\nb.tga 3\r\n", "a.tga\r\n;c\nb.tga 3"}) {
        SCOPED_TRACE(bytes);
        folder.Write("f.ifl", bytes);
        Open("f.ifl");
        EXPECT_EQ(Column(COL_TITLE), (Strings{"a", ";c", "b"}));
        EXPECT_EQ(Column(COL_EXT), (Strings{"tga", "", "tga"}));
        EXPECT_EQ(Column(COL_MULTIPLIER), (Strings{"", "", "3"}));
        ExpectNumberedWithEndRowLast();
        EXPECT_EQ(platform.m_strCaption, "Framewright - f.ifl");
        EXPECT_EQ(dlg.Document().GetPathName(), folder.Path("f.ifl"));
        EXPECT_FALSE(dlg.Document().IsUntitled());
        EXPECT_FALSE(dlg.Document().IsModified());
        // Three lines and the End row: Start may go up to 4, the position after the last entry.
        EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), 4);
        EXPECT_TRUE(Enabled(IDC_START));
        // Back at zero, so every wait begun during the open has also been ended.
        EXPECT_EQ(platform.m_nWaitDepth, 0);
    }
    // Requests pile up over the loop and only the first is looked at; the assertion keeps the
    // index below from reaching into an empty vector.
    ASSERT_FALSE(platform.m_openRequests.empty());
    EXPECT_EQ(platform.m_openRequests[0].strInitialName, "*.ifl");
    EXPECT_EQ(platform.m_openRequests[0].strDefaultExt, "ifl");
    EXPECT_TRUE(platform.m_openRequests[0].bMustExist);
}

// No bytes is a valid file of no lines. Unlike a failed open, it gives the document its name and
// leaves it titled.
TEST_F(IflDocument, ZeroByteFileOpensEmptyAndMergesNothing) {
    folder.Write("empty.ifl", "");
    Open("empty.ifl");
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(platform.m_strCaption, "Framewright - empty.ifl");
    EXPECT_FALSE(dlg.Document().IsUntitled());
    EXPECT_FALSE(dlg.Document().IsModified());

    Fill(2);
    Merge("2", "empty.ifl");
    EXPECT_EQ(Column(COL_TITLE), (Strings{"e1", "e2"}));
    // Fill leaves the modified flag off, as the test of a merge answered No shows, so it is the
    // merge that sets it, even with no lines to add.
    EXPECT_TRUE(dlg.Document().IsModified());
}

TEST_F(IflDocument, OpenThatFailsLeavesAnEmptyUntitledDocument) {
    struct Case {
        const char* bytes;  // nullptr: no such file
        const char* text;
        const char* caption;
    };
    // A bad first line and a bad later line get different messages. " ;comment" is bad because a
    // comment must start in the first column and the line has no dot; "\r\na.tga\r\n" is bad
    // because its first line is empty.
    const Case cases[] = {
        {nullptr, "Could not open file. Resetting.", "Error - Open"},
        {"bad\na.tga\n", kInvalid, "File Error"},
        {" ;comment\n", kInvalid, "File Error"},
        {"\r\na.tga\r\n", kInvalid, "File Error"},
        {"a.tga\nbad\n", kInvalidLater, "File Error"},
        {"a.tga\r\n\r\n", kInvalidLater, "File Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes ? c.bytes : "(missing)");
        // Removing a file that does not exist only returns false, so the first pass gets through
        // as well.
        std::filesystem::remove(folder.Path("f.ifl"));
        if (c.bytes) folder.Write("f.ifl", c.bytes);
        // Gives the failed open some rows to throw away; otherwise an untouched document would
        // pass for a reset one.
        Fill(2);
        platform.ExpectMessage(c.text, c.caption);
        Open("f.ifl");
        ExpectEmptyUntitled();
        // The path still names the failed file, so it cannot tell Save where to write; the
        // untitled flag has to decide that.
        EXPECT_EQ(dlg.Document().GetPathName(), folder.Path("f.ifl"));
        // Save asks for a name rather than emptying the file that failed.
        platform.AnswerSave(std::nullopt);
        Click(IDC_FILE_SAVE);
        // Read gives an empty string for a missing file, which is what the first case compares
        // with.
        EXPECT_EQ(folder.Read("f.ifl"), c.bytes ? c.bytes : "");
    }
    // One request per case shows that Save went to the dialog each time instead of writing to the
    // path it still holds.
    EXPECT_EQ(platform.m_saveRequests.size(), std::size(cases));
}

TEST_F(IflDocument, OpenNewAndAFailedOpenAreOneResetEach) {
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: New; "": no such file
        const char* text;   // the message, if any
        const char* caption;
        std::vector<bool> selected;
    };
    // The capacity is cut to 4 rows below. Three lines and the End row just fit, as in "open"; the
    // four lines of "too big" would need 5 rows.
    const Case cases[] = {
        {"open", "a.tga\nb.tga 2\n;c\n", nullptr, nullptr, {true, false, false, false}},
        {"new", nullptr, nullptr, nullptr, {true}},
        {"missing", "", "Could not open file. Resetting.", "Error - Open", {true}},
        {"first line bad", "bad\n", kInvalid, "File Error", {true}},
        {"later line bad", "a.tga\nbad\n", kInvalidLater, "File Error", {true}},
        {"too big",
         "a.tga\nb.tga\nc.tga\nd.tga\n",
         "File is too big. Resetting",
         "File error",
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.Path("f.ifl"));
        // Three states share one field: nullptr clicks New, "" opens a file that was never
        // written, and other text is written first and then opened.
        if (c.bytes && *c.bytes) folder.Write("f.ifl", c.bytes);
        Fill(2);
        // Entry 2 is picked beforehand, so the first row found selected afterwards cannot be left
        // over from the old document.
        Range(2, 2, 1);
        // A modified document would bring up the save question, for which nothing is queued.
        dlg.Document().SetModified(false);
        dlg.Document().Table().SetCapacity(4);
        if (c.text) platform.ExpectMessage(c.text, c.caption);
        NotificationLog observer;
        // Attached only now, so that the notices from filling and selecting above are not counted.
        dlg.Document().Table().AddObserver(&observer);
        if (c.bytes)
            Open("f.ifl");
        else
            Click(IDC_FILE_NEW);
        // The observer is a local of this pass, so it must be detached before it goes out of
        // scope, and before the capacity is put back.
        dlg.Document().Table().RemoveObserver(&observer);
        dlg.Document().Table().SetCapacity(kMaxRows);
        // The view reads the new rows, their selection painted, once.
        EXPECT_EQ(observer.nResets, 1);
        // A reset already covers rows, cells and selection, so a finer notice beside it would make
        // the view do the same work twice.
        EXPECT_TRUE(observer.inserts.empty());
        EXPECT_TRUE(observer.removals.empty());
        EXPECT_TRUE(observer.cells.empty());
        EXPECT_TRUE(observer.selections.empty());
        std::vector<bool> selected;
        for (int i = 0; i < Rows(); ++i) selected.push_back(dlg.Document().Table().IsSelected(i));
        EXPECT_EQ(selected, c.selected);
        EXPECT_TRUE(platform.AllExpectationsMet());
    }
}

// On POSIX a directory can be opened for reading and fails only at the first read, so a successful
// open alone does not prove there is a file. The user gets the same message as for a missing one.
TEST_F(IflDocument, OpenOfAFolderIsAFileThatCannotBeOpened) {
    std::filesystem::create_directory(folder.Path("dir.ifl"));
    platform.ExpectMessage("Could not open file. Resetting.", "Error - Open");
    Open("dir.ifl");
    ExpectEmptyUntitled();
}

TEST_F(IflDocument, OpensTheLargestFileInOneBlockAndRefusesOneLineMore) {
    // 32765 lines and the End row make 32766 rows, the most a table holds.
    folder.Write("max.ifl", NumberedLines(32765));
    NotificationLog observer;
    dlg.Document().Table().AddObserver(&observer);
    Open("max.ifl");
    dlg.Document().Table().RemoveObserver(&observer);
    ASSERT_EQ(Rows(), 32766);
    // The file's rows become the new document at once: one reset.
    EXPECT_EQ(observer.nResets, 1);
    EXPECT_TRUE(observer.inserts.empty());
    EXPECT_TRUE(observer.removals.empty());
    // Indexes count from 0 and the names from 1, so the last line, f32765, is at 32764, just
    // before the End row.
    EXPECT_EQ(dlg.Document().Table().GetCell(32764, COL_TITLE), "f32765");
    ExpectNumberedWithEndRowLast();
    EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), 32766);

    folder.Write("over.ifl", NumberedLines(32766));
    platform.ExpectMessage("File is too big. Resetting", "File error");
    Open("over.ifl");
    ExpectEmptyUntitled();
}

TEST_F(IflDocument, MergeInsertsAtStartClampedIntoTheTable) {
    folder.Write("m.ifl", "m1.tga\r\nm2.tga 2\r\n");
    // Entry numbers count from 1 and name the entry that the new lines go before. With three
    // entries, 4 means after the last; 99 is held to 4 and 0 is raised to 1.
    const std::pair<const char*, Strings> cases[] = {
        {"1", {"m1", "m2", "e1", "e2", "e3"}},  {"2", {"e1", "m1", "m2", "e2", "e3"}},
        {"02", {"e1", "m1", "m2", "e2", "e3"}}, {"4", {"e1", "e2", "e3", "m1", "m2"}},
        {"99", {"e1", "e2", "e3", "m1", "m2"}}, {"0", {"m1", "m2", "e1", "e2", "e3"}},
    };
    for (const auto& [start, titles] : cases) {
        SCOPED_TRACE(start);
        Edited({"e1", "e2", "e3"});
        // Cleared again so that the flag checked below can only come from the merge.
        dlg.Document().SetModified(false);
        Merge(start, "m.ifl");
        EXPECT_EQ(Column(COL_TITLE), titles);
        ExpectNumberedWithEndRowLast();
        EXPECT_TRUE(dlg.Document().IsModified());
        // The merged file lends its lines but not its name: the document stays untitled.
        EXPECT_TRUE(dlg.Document().IsUntitled());
        EXPECT_EQ(platform.m_strCaption, "Framewright - Untitled.ifl");
        EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), 6);
    }
}

// No file answer is queued, since the command must stop at the question and not reach the file
// dialog.
TEST_F(IflDocument, MergeAnsweredNoAsksForNoFile) {
    Fill(2);
    Type(IDC_START, "2");
    platform.ExpectMessage("Continue merging a file at entry number 2? No undo.", "Warning",
                           MsgResult::No);
    Click(IDC_FILE_MERGE);
    EXPECT_TRUE(platform.m_openRequests.empty());
    EXPECT_EQ(Column(COL_TITLE), (Strings{"e1", "e2"}));
    EXPECT_FALSE(dlg.Document().IsModified());
}

TEST_F(IflDocument, MergeThatFailsChangesNothing) {
    // Merging into a document with a file of its own shows that a failure does not reset it, as a
    // failed open would.
    folder.Write("doc.ifl", "a.tga\nb.tga\n");
    Open("doc.ifl");
    struct Case {
        const char* bytes;  // nullptr: no such file
        const char* text;
        const char* caption;
    };
    // A merge reports a bad line with the same message wherever it stands, unlike Open, which
    // tells the first line from later ones. The last text fails on its empty second line.
    const Case cases[] = {
        {nullptr, "The file could not be opened for merging.", "Error - Merge"},
        {"bad\n", kInvalid, "File Error"},
        {"m.tga\nbad\n", kInvalid, "File Error"},
        {"m.tga\n\n", kInvalid, "File Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes ? c.bytes : "(missing)");
        std::filesystem::remove(folder.Path("m.ifl"));
        if (c.bytes) folder.Write("m.ifl", c.bytes);
        Merge("2", "m.ifl", c.text, c.caption);
        EXPECT_EQ(Column(COL_TITLE), (Strings{"a", "b"}));
        EXPECT_FALSE(dlg.Document().IsModified());
        EXPECT_FALSE(dlg.Document().IsUntitled());
        EXPECT_EQ(platform.m_strCaption, "Framewright - doc.ifl");
        EXPECT_EQ(platform.m_nWaitDepth, 0);
    }
}

TEST_F(IflDocument, MergeFillsTheTableToItsLimitAndNoFurther) {
    Fill(3);
    // 3 entries and 32763 lines make 32766, one more than the 32765 that fit beside the End row.
    // The merge is refused whole, not cut short.
    folder.Write("over.ifl", NumberedLines(32763));
    Merge("4", "over.ifl", "File is too big. Nothing was merged.", "File error");
    EXPECT_EQ(Column(COL_TITLE), (Strings{"e1", "e2", "e3"}));
    EXPECT_FALSE(dlg.Document().IsModified());

    // 3 + 32762 = 32765 fills the table exactly. Inserted before entry 2, the lines take indexes 1
    // to 32762, which moves e2 to 32763 and e3 to 32764.
    folder.Write("fits.ifl", NumberedLines(32762));
    Merge("2", "fits.ifl");
    ASSERT_EQ(Rows(), 32766);
    EXPECT_EQ(dlg.Document().Table().GetCell(32764, COL_TITLE), "e3");
    ExpectNumberedWithEndRowLast();

    // With the table full, even a single line is refused.
    folder.Write("one.ifl", "x.tga\n");
    Merge("1", "one.ifl", "File is too big. Nothing was merged.", "File error");
    EXPECT_EQ(Rows(), 32766);
}

TEST_F(IflDocument, SaveWritesEveryRowButTheEndRow) {
    // The rows go in at 0, ahead of the End row. Between them they cover a comment, the
    // multipliers 1, none and 3, and a row without an extension, whose 5 is not written.
    dlg.Document().Table().InsertRows(
        0, {Entry::Make("", ";take 1"), Entry::Make("", "a", "tga", "1"),
            Entry::Make("", "b", "tga", ""), Entry::Make("", "c", "tga", "3"),
            Entry::Make("", "no ext", "", "5")});
    fw::Renumber(dlg.Document().Table(), 1);
    dlg.Document().SetModified(true);
    platform.AnswerSave(File("out.ifl"));
    Click(IDC_FILE_SAVE);
    EXPECT_EQ(folder.Read("out.ifl"), ";take 1\r\na.tga\r\nb.tga\r\nc.tga 3\r\nno ext\r\n");
    EXPECT_EQ(platform.m_strCaption, "Framewright - out.ifl");
    EXPECT_EQ(dlg.Document().GetPathName(), folder.Path("out.ifl"));
    EXPECT_FALSE(dlg.Document().IsModified());
    EXPECT_FALSE(dlg.Document().IsUntitled());
    ASSERT_EQ(platform.m_saveRequests.size(), 1u);
    EXPECT_EQ(platform.m_saveRequests[0].strInitialName, "Untitled.ifl");
    EXPECT_EQ(platform.m_saveRequests[0].strDefaultExt, "ifl");
    EXPECT_TRUE(platform.m_saveRequests[0].bOverwritePrompt);

    // A document with a file is written at once; the End row alone writes
    // nothing.
    dlg.Document().Table().ReplaceAll({Entry::Make("End >")});
    Click(IDC_FILE_SAVE);
    // Still one request: the first save gave the document a file, so the second went straight to
    // it.
    EXPECT_EQ(platform.m_saveRequests.size(), 1u);
    EXPECT_EQ(folder.Read("out.ifl"), "");
    // Saving twice leaves nothing beside the document's own file.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"out.ifl"});
}

TEST_F(IflDocument, OpenThenSaveGivesTheFileBackWithCrLf) {
    // Two things change besides the line ends: the multiplier 1 is dropped, since it means the
    // same as none, and the last line gains the line end it lacked. The byte \xe9 is not valid
    // UTF-8 here and must pass through as it is.
    folder.Write("f.ifl",
                 ";take\nshot.0001.tga 3\nrenders/v1.2/walk0001.tga\nwalk0001.tiff\n"
                 "walk0004.tga 1\na.\n\xe9.tga 12");
    Open("f.ifl");
    Click(IDC_FILE_SAVE);
    EXPECT_EQ(folder.Read("f.ifl"),
              ";take\r\nshot.0001.tga 3\r\nrenders/v1.2/walk0001.tga\r\nwalk0001.tiff\r\n"
              "walk0004.tga\r\na.\r\n\xe9.tga 12\r\n");
    EXPECT_TRUE(platform.m_saveRequests.empty());
}

TEST_F(IflDocument, MultiplierShownIsMultiplierSaved) {
    // Lines kept whole as their File Title have no Ext, and so no place for
    // a multiplier in the file; the command leaves them as it leaves comments.
    folder.Write("f.ifl", "a.tga \na.b.c \nb.tga\n;note\nc.tga 2\n");
    Open("f.ifl");
    // The trailing space keeps the first two lines whole. The rest of the test relies on that,
    // hence the assertion.
    ASSERT_EQ(Column(COL_EXT), (Strings{"", "", "tga", "", "tga"}));
    Range(1, 5, 1);
    platform.ExpectDialog(IDD_MULTIPLIER, [](DialogDriver& d) {
        d.Type(IDC_DLG_EDIT, "4");
        return d.PressOK();
    });
    Click(IDC_EDIT_MULTIPLIER);
    EXPECT_EQ(Column(COL_MULTIPLIER), (Strings{"", "", "4", "", "4"}));
    Click(IDC_FILE_SAVE);
    EXPECT_EQ(folder.Read("f.ifl"), "a.tga \r\na.b.c \r\nb.tga 4\r\n;note\r\nc.tga 4\r\n");
}

TEST_F(IflDocument, SaveAsCancelledWritesNothingAndSaveThenAsks) {
    folder.Write("f.ifl", "a.tga\n");
    Open("f.ifl");
    platform.AnswerSave(std::nullopt);
    Click(IDC_FILE_SAVE_AS);
    EXPECT_EQ(folder.Read("f.ifl"), "a.tga\n");
    EXPECT_EQ(platform.m_strCaption, "Framewright - f.ifl");
    // A cancelled Save As leaves the document untitled while the caption still shows f.ifl, so the
    // next Save asks for a name and offers f.ifl.
    EXPECT_TRUE(dlg.Document().IsUntitled());
    platform.AnswerSave(std::nullopt);
    Click(IDC_FILE_SAVE);
    ASSERT_EQ(platform.m_saveRequests.size(), 2u);
    EXPECT_EQ(platform.m_saveRequests[1].strInitialName, "f.ifl");
    EXPECT_EQ(folder.Read("f.ifl"), "a.tga\n");
}

TEST_F(IflDocument, SavePromptOfNewOpenAndClose) {
    enum Command { New, Open, Close };
    struct Case {
        Command command;
        bool bModified;
        MsgResult answer;  // to the prompt, when there is one
        bool bNameChosen;  // after Yes: the save dialog answered with a name
        bool bGoesOn;
    };
    // An unmodified document gets no question, so the Ok in those rows is a filler that is not
    // queued. bNameChosen matters only after Yes.
    const Case cases[] = {
        {New, true, MsgResult::Yes, true, true},
        {New, true, MsgResult::Yes, false, false},
        {New, true, MsgResult::No, false, true},
        {New, true, MsgResult::Cancel, false, false},
        {New, false, MsgResult::Ok, false, true},
        {Open, true, MsgResult::Yes, true, true},
        {Open, true, MsgResult::Yes, false, false},
        {Open, true, MsgResult::No, false, true},
        {Open, true, MsgResult::Cancel, false, false},
        {Open, false, MsgResult::Ok, false, true},
        {Close, true, MsgResult::Yes, true, true},
        {Close, true, MsgResult::Yes, false, false},
        {Close, true, MsgResult::No, false, true},
        {Close, true, MsgResult::Cancel, false, false},
        {Close, false, MsgResult::Ok, false, true},
    };
    int nCase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(nCase);
        // A name of its own for each case, such as saved5.ifl for the sixth, so a file written by
        // an earlier case cannot be taken for this one's.
        const std::string strName = "saved" + std::to_string(nCase++) + ".ifl";
        Edited({"e1", "e2"});
        dlg.Document().SetModified(c.bModified);
        // Requests add up over the loop, and for Open a request is the sign that the command went
        // on.
        platform.m_openRequests.clear();
        if (c.bModified)
            platform.ExpectMessage("Save changes to Untitled.ifl?", "Framewright", c.answer);
        if (c.answer == MsgResult::Yes)
            platform.AnswerSave(c.bNameChosen ? std::optional(File(strName)) : std::nullopt);
        // Only Open reports a save dialog that was cancelled; New and Close just stop.
        if (c.command == Open && c.answer == MsgResult::Yes && !c.bNameChosen)
            platform.ExpectMessage("Error saving file.", "Error - Save");
        // The open dialog is cancelled in turn: reaching it is enough, and no file is needed.
        if (c.command == Open && c.bGoesOn) platform.AnswerOpen(std::nullopt);

        bool bGoesOn = false;
        if (c.command == Close) {
            bGoesOn = dlg.OnCloseRequest();
        } else {
            Click(c.command == New ? IDC_FILE_NEW : IDC_FILE_OPEN);
            // New shows by the table being down to its End row, Open by having asked for a file.
            bGoesOn = c.command == New ? Rows() == 1 : !platform.m_openRequests.empty();
        }
        EXPECT_EQ(bGoesOn, c.bGoesOn);
        EXPECT_EQ(folder.Read(strName), c.bNameChosen ? "e1.tga\r\ne2.tga\r\n" : "");
        // A command that stops must leave both the rows and the modified flag, or the edits could
        // be lost at the next close without a question.
        if (!c.bGoesOn) {
            EXPECT_EQ(Column(COL_TITLE), (Strings{"e1", "e2"}));
            EXPECT_TRUE(dlg.Document().IsModified());
        }
    }
}

// The button only passes a request to the platform. The question about unsaved changes belongs to
// OnCloseRequest, which other tests call directly.
TEST_F(IflDocument, CloseButtonSendsTheCloseRequest) {
    Edited({"e1"});
    Click(IDC_CLOSE);
    EXPECT_EQ(platform.m_nCloseRequests, 1);
}

// Adds the full stop itself, so the reason is passed without one: path p and reason r give "Could
// not save p.", a new line, then "r.".
std::string SaveFailure(const std::string& strPath, const std::string& strReason) {
    return "Could not save " + strPath + ".\n" + strReason + ".";
}

TEST_F(IflDocument, SaveIntoAMissingFolderKeepsTheDocumentModified) {
    Edited({"e1", "e2"});
    // The folder "gone" is not created, so creating a file in it fails with ENOENT.
    const std::string strPath = folder.Path("gone/x.ifl");
    const std::string strText = SaveFailure(
        strPath, std::string("Cannot create a file in its folder: ") + std::strerror(ENOENT));
    platform.AnswerSave(ChosenFile{strPath, "x.ifl"});
    platform.ExpectMessage(strText, "Error - Save");
    // Called directly because a click would not show the outcome, which must be Failed.
    EXPECT_EQ(dlg.SaveIflFile(), SaveOutcome::Failed);
    EXPECT_TRUE(dlg.Document().IsModified());
    EXPECT_TRUE(dlg.Document().IsUntitled());
    // The title already follows the name chosen while the caption does not, so the title is set
    // back below before the prompts quote it.
    EXPECT_EQ(dlg.Document().GetFileTitle(), "x.ifl");
    EXPECT_EQ(platform.m_strCaption, "Framewright - Untitled.ifl");

    // The commands that asked for the save end there.
    dlg.Document().SetFileTitle("Untitled.ifl");
    for (int nId : {IDC_FILE_NEW, IDC_CLOSE}) {
        platform.ExpectMessage("Save changes to Untitled.ifl?", "Framewright", MsgResult::Yes);
        // The name chosen is again Untitled.ifl because a failed save takes over the title, and
        // the second pass expects the same question.
        platform.AnswerSave(ChosenFile{strPath, "Untitled.ifl"});
        platform.ExpectMessage(strText, "Error - Save");
        if (nId == IDC_CLOSE)
            EXPECT_FALSE(dlg.OnCloseRequest());
        else
            Click(nId);
        EXPECT_EQ(Column(COL_TITLE), (Strings{"e1", "e2"}));
        EXPECT_TRUE(dlg.Document().IsModified());
    }
    // The save must not have made the missing folder either.
    EXPECT_EQ(folder.Names(), std::set<std::string>{});
}

// A file-size limit (setrlimit) in a forked child: POSIX only.
#ifndef _WIN32
TEST_F(IflDocument, WriteThatFailsPartwayLeavesTheOldFile) {
    const std::string strOld = "old.tga\r\n";
    folder.Write("f.ifl", strOld);
    Open("f.ifl");
    // 400 lines of at least four bytes, as in "e1" with CR LF, come to 1600 or more, well past the
    // 512 the child may write.
    Fill(400);
    dlg.Document().SetModified(true);
    // The limit holds for a whole process and its hard value cannot normally be raised again, so
    // it is set in a child and the other tests keep theirs.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // SIGXFSZ ends a process by default. Ignored, it lets the write fail with EFBIG instead, and
    // that error makes up the message expected here.
    if (pid == 0) {
        // The child saves under a file-size limit far below the document.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        platform.ExpectMessage(SaveFailure(folder.Path("f.ifl"),
                                           std::string("Writing failed: ") + std::strerror(EFBIG)),
                               "Error - Save");
        Click(IDC_FILE_SAVE);
        // A failed check in the child is not seen by the parent's gtest, so the results are folded
        // into the exit status.
        const bool bOk = dlg.Document().IsModified() &&
                         platform.m_strCaption == "Framewright - f.ifl" &&
                         platform.AllExpectationsMet() && !HasFailure();
        // _exit leaves at once: the child must not tear down the folder it shares with the parent,
        // go on to the remaining tests or flush inherited output a second time.
        _exit(bOk ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "status " << nStatus;
    // The old contents survive whole, and no partly written file is left beside them.
    EXPECT_EQ(folder.Read("f.ifl"), strOld);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"f.ifl"});
}
#endif

// The editor started with a file name on its command line.
struct TempHolder {
    TempFolder folder;
};

// Bases are constructed in the order listed. TempHolder must come first, because the EditorFixture
// constructor is given a path taken from folder.
class StartupWithFile : public TempHolder, public EditorFixture {
protected:
    StartupWithFile() : EditorFixture(folder.Path("start.ifl")) {}
    // Left empty so that each test can write its file or queue its message first and then call
    // Start() itself.
    void SetUp() override {}
};

TEST_F(StartupWithFile, OpensTheFileWithoutADialog) {
    folder.Write("start.ifl", "a.tga 2\r\n;c\r\n");
    Start();
    EXPECT_EQ(Column(COL_TITLE), (Strings{"a", ";c"}));
    EXPECT_EQ(Column(COL_MULTIPLIER), (Strings{"2", ""}));
    EXPECT_EQ(platform.m_strCaption, "Framewright - start.ifl");
    EXPECT_FALSE(dlg.Document().IsUntitled());
    EXPECT_FALSE(dlg.Document().IsModified());
    EXPECT_TRUE(platform.m_openRequests.empty());
    EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), 3);
    // Start is not listed because its upper limit follows the number of rows, 3 here; these ranges
    // do not come from the two entries loaded.
    const std::pair<SpinField*, std::pair<int, int>> ranges[] = {
        {dlg.GetSpin(IDC_DIGITS), {1, 5}},        {dlg.GetSpin(IDC_MULTIPLIER), {1, 999}},
        {dlg.GetSpin(IDC_NUMBER), {1, 32766}},    {dlg.GetSpin(IDC_FIRST_FRAME), {0, 32766}},
        {dlg.GetSpin(IDC_EVERY_NTH), {1, 32766}}, {dlg.GetSpin(IDC_END), {1, 32766}}};
    for (const auto& [pSpin, range] : ranges) {
        EXPECT_EQ(pSpin->Lower(), range.first) << pSpin->Id();
        EXPECT_EQ(pSpin->Upper(), range.second) << pSpin->Id();
    }
    EXPECT_EQ(Text(IDC_DIGITS), "4");
}

TEST_F(StartupWithFile, MissingFileStartsEmptyAndUntitled) {
    // Queued before Start(), which loads the file and reports the failure.
    platform.ExpectMessage("Could not open file. Resetting.", "Error - Open");
    Start();
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(platform.m_strCaption, "Framewright - Untitled.ifl");
    EXPECT_TRUE(dlg.Document().IsUntitled());
    EXPECT_FALSE(dlg.Document().IsModified());
}

}  // namespace
}  // namespace fw::test
