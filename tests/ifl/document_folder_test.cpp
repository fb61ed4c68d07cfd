// The folder a document's names are relative to: that of its file, whatever
// its untitled state; the working folder for a new document, where Add
// Existing Frames writes whole paths.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ifl/entry_image.h"
#include "ifl/file_system.h"
#include "support/editor_fixture.h"
#include "support/temp_folder.h"

namespace fw {
namespace {

using test::EditorFixture;
using test::TempFolder;

TEST(ListFolderTest, ComesFromTheListsPathAlone) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", ""},
        {"walk.ifl", "."},
        {"shots/walk.ifl", "shots"},
        {"/work/shots/walk.ifl", "/work/shots"},
        {"/walk.ifl", "/"},
    };
    for (const auto& [pszPath, pszFolder] : cases)
        EXPECT_EQ(ListFolderOf(pszPath), pszFolder) << pszPath;
    // The working folder adds nothing to a name.
    EXPECT_EQ(ImagePathOf("sub/a.tga", ListFolderOf("walk.ifl")), "sub/a.tga");
}

class DocumentFolderTest : public EditorFixture {
protected:
    // Adds the frame shots/x.1.tga with Add Existing Frames and returns the
    // File Title it was given.
    std::string AddFrame() {
        platform.AnswerFrames({folder.Path("shots/x.1.tga")});
        dlg.OnCommand(ID_ADD_EXISTING_FRAMES);
        return dlg.Document().Table().GetCell(0, COL_TITLE);
    }
    TempFolder folder;
};

TEST_F(DocumentFolderTest, IsItsFilesWhileSaveAsAsksAndNoneForANewDocument) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the program writes the frames' whole path with '/', the test's "
                    "expectation has the system's '\\' (and the Windows temporary folder is too "
                    "long for the Prefix field)";
#endif
    std::filesystem::create_directories(test::PathOfUtf8(folder.Path("shots")));
    folder.Write("shots/x.1.tga", "frame");
    const std::string strList = folder.Write("list.ifl", "");
    EXPECT_EQ(AddFrame(), folder.Path("shots/x.1"));

    platform.ExpectMessage("Save changes to Untitled.ifl?", "Framewright", MsgResult::No);
    platform.AnswerOpen(ChosenFile{strList, "list.ifl"});
    dlg.OnCommand(IDC_FILE_OPEN);
    EXPECT_EQ(AddFrame(), "shots/x.1");

    // Save As makes the document untitled to ask for a name; cancelled, the
    // names stay relative to the list's folder.
    platform.AnswerSave(std::nullopt);
    dlg.OnCommand(IDC_FILE_SAVE_AS);
    EXPECT_TRUE(dlg.Document().IsUntitled());
    EXPECT_EQ(dlg.Document().GetDocumentPath(), strList);
    EXPECT_EQ(AddFrame(), "shots/x.1");

    // A new document keeps the old path name, which is not its file.
    platform.ExpectMessage("Save changes to list.ifl?", "Framewright", MsgResult::No);
    dlg.OnCommand(IDC_FILE_NEW);
    EXPECT_EQ(dlg.Document().GetPathName(), strList);
    EXPECT_EQ(AddFrame(), folder.Path("shots/x.1"));
    platform.AnswerSave(std::nullopt);
    dlg.OnCommand(IDC_FILE_SAVE_AS);
    EXPECT_EQ(AddFrame(), folder.Path("shots/x.1"));
    EXPECT_TRUE(platform.AllExpectationsMet());
}

// Save As asks for a name with the document as it is: while the dialog is
// up and after it is cancelled, the document keeps its name, title, caption,
// changes and the folder its images are found in.
TEST_F(DocumentFolderTest, CancelledSaveAsKeepsTheDocument) {
    const std::string strList = folder.Write("list.ifl", "a.tga\n");
    platform.AnswerOpen(ChosenFile{strList, "list.ifl"});
    dlg.OnCommand(IDC_FILE_OPEN);
    std::filesystem::create_directories(test::PathOfUtf8(folder.Path("shots")));
    folder.Write("shots/x.1.tga", "frame");
    AddFrame();
    const std::string strFolder = dlg.Document().DocumentFolder();
    ASSERT_EQ(strFolder, FolderOfPath(strList));

    const auto expectKept = [&] {
        EXPECT_EQ(dlg.Document().DocumentFolder(), strFolder);
        EXPECT_EQ(dlg.Document().GetPathName(), strList);
        EXPECT_EQ(dlg.Document().GetFileTitle(), "list.ifl");
        EXPECT_EQ(platform.m_strCaption, "Framewright - list.ifl");
        EXPECT_TRUE(dlg.Document().IsModified());
    };
    int nShown = 0;
    platform.m_whileSaveDialog = [&] {
        ++nShown;
        EXPECT_FALSE(dlg.Document().IsUntitled())
            << "the document is titled while the name is asked";
        expectKept();
    };
    platform.AnswerSave(std::nullopt);
    dlg.OnCommand(IDC_FILE_SAVE_AS);
    EXPECT_EQ(nShown, 1);
    expectKept();
    EXPECT_EQ(folder.Read("list.ifl"), "a.tga\n");
    platform.m_whileSaveDialog = {};
    EXPECT_TRUE(platform.AllExpectationsMet());
}

// The one folder the marks, the preview and Add Existing Frames take names
// in, whole even for a new document (the marks' tooltips show it).
TEST_F(DocumentFolderTest, IsTheFilesFolderOrTheWholeWorkingFolder) {
    const std::string strWorking = WorkingFolder();
    EXPECT_EQ(strWorking, std::filesystem::current_path().string());
    EXPECT_EQ(dlg.Document().DocumentFolder(), strWorking);

    const std::string strList = folder.Write("list.ifl", "");
    platform.AnswerOpen(ChosenFile{strList, "list.ifl"});
    dlg.OnCommand(IDC_FILE_OPEN);
    EXPECT_EQ(dlg.Document().DocumentFolder(), FolderOfPath(strList));
    platform.AnswerSave(std::nullopt);
    dlg.OnCommand(IDC_FILE_SAVE_AS);
    EXPECT_EQ(dlg.Document().DocumentFolder(), FolderOfPath(strList));

    dlg.OnCommand(IDC_FILE_NEW);
    EXPECT_EQ(dlg.Document().DocumentFolder(), strWorking);
    EXPECT_TRUE(platform.AllExpectationsMet());
}

}  // namespace
}  // namespace fw
