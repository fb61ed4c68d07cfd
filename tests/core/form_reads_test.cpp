// One command reads the form once: each field's text is read when the
// command starts, and every step of the command works from that value.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/editor_fixture.h"
#include "support/temp_folder.h"

namespace fw {
namespace {

using test::EditorFixture;
using test::TempFolder;

constexpr int kFormFields[] = {IDC_PREFIX, IDC_EXT, IDC_DIGITS,    IDC_MULTIPLIER, IDC_FIRST_FRAME,
                               IDC_START,  IDC_END, IDC_EVERY_NTH, IDC_NUMBER};

class FormReadsTest : public EditorFixture {
protected:
    void ClearReads() {
        for (int nId : kFormFields) platform.Control(nId).ClearTextReads();
    }
    int Reads(int nId) { return platform.Control(nId).TextReads(); }
    // Prefix and Ext are read by the form alone: their reads count the
    // times the form was read.
    int FormReads() { return Reads(IDC_PREFIX); }
    TempFolder folder;
};

TEST_F(FormReadsTest, AddReadsEachFieldOnce) {
    Fill(3);
    Type(IDC_PREFIX, "walk.");
    Type(IDC_EXT, "tga");
    Type(IDC_NUMBER, "2");
    Range(2, 3, 1);
    ClearReads();
    Click(IDC_EDIT_ADD);
    for (int nId : kFormFields) EXPECT_EQ(Reads(nId), 1) << "field " << nId;
    // The one read is the form the whole command worked from.
    EXPECT_EQ(Column(COL_TITLE),
              (std::vector<std::string>{"e1", "walk.0000", "walk.0001", "e2", "e3"}));
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{2, 3}));
    ExpectNumberedWithEndRowLast();
}

// Each of these commands reads the form at most once, and still ends where
// it did when it read the fields again after each step.
TEST_F(FormReadsTest, CommandsReadTheFormAtMostOnce) {
    using Titles = std::vector<std::string>;
    using Entries = std::vector<int>;
    const std::string strList = folder.Write("list.ifl", "a.tga\nb.tga\nc.tga\n");
    struct Case {
        const char* pszName;
        bool bOpenList;  // else three entries e1 .. e3 without a file
        std::function<void()> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"End spin step", false, [&] { Step(IDC_END_SPIN, +1); },
         [&] {
             EXPECT_EQ(Text(IDC_END), "3");
             EXPECT_EQ(Text(IDC_NUMBER), "2");
             EXPECT_EQ(SelectedEntries(), (Entries{2, 3}));
         }},
        {"Start spin step", false, [&] { Step(IDC_START_SPIN, +1); },
         [&] {
             EXPECT_EQ(Text(IDC_START), "3");
             EXPECT_EQ(Text(IDC_END), "3");
             EXPECT_EQ(SelectedEntries(), (Entries{3}));
         }},
        {"Rest", false, [&] { Click(IDC_REST); },
         [&] {
             EXPECT_EQ(Text(IDC_NUMBER), "2");
             EXPECT_EQ(Text(IDC_END), "3");
             EXPECT_EQ(SelectedEntries(), (Entries{2, 3}));
         }},
        {"Delete", false,
         [&] {
             platform.ExpectMessage(
                 "Are you sure you want to delete the selected entries? No undo.", "Confirm Delete",
                 MsgResult::Yes);
             Click(IDC_EDIT_DELETE);
         },
         [&] {
             EXPECT_EQ(Column(COL_TITLE), (Titles{"e1", "e3"}));
             ExpectNumberedWithEndRowLast();
         }},
        {"Open", false,
         [&] {
             platform.AnswerOpen(ChosenFile{strList, "list.ifl"});
             Click(IDC_FILE_OPEN);
         },
         [&] {
             EXPECT_EQ(Column(COL_TITLE), (Titles{"a", "b", "c"}));
             EXPECT_EQ(Text(IDC_START), "1");
             EXPECT_EQ(SelectedEntries(), (Entries{1}));
             EXPECT_TRUE(Enabled(IDC_EDIT_DELETE));
         }},
        {"Merge", true,
         [&] {
             platform.ExpectMessage("Continue merging a file at entry number 2? No undo.",
                                    "Warning", MsgResult::Yes);
             platform.AnswerOpen(ChosenFile{strList, "list.ifl"});
             Click(IDC_FILE_MERGE);
         },
         [&] {
             EXPECT_EQ(Column(COL_TITLE), (Titles{"a", "a", "b", "c", "b", "c"}));
             EXPECT_EQ(SelectedEntries(), (Entries{2}));
             ExpectNumberedWithEndRowLast();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        dlg.ResetDocument();
        if (c.bOpenList) {
            platform.AnswerOpen(ChosenFile{strList, "list.ifl"});
            Click(IDC_FILE_OPEN);
        } else {
            Fill(3);
        }
        Range(2, 2, 1);
        ClearReads();
        c.act();
        EXPECT_LE(FormReads(), 1);
        EXPECT_LE(Reads(IDC_EXT), 1);
        c.check();
        EXPECT_TRUE(platform.AllExpectationsMet());
    }
}

}  // namespace
}  // namespace fw
