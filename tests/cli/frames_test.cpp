#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "ifl/ifl_format.h"
#include "support/editor_fixture.h"

namespace fw::test {
namespace {

using Args = std::vector<std::string>;

// Files of one byte under the folder: only their names matter. Those of
// bytes "" are empty, as a crashed render leaves them.
void Touch(const TempFolder& folder, const std::string& strSub,
           const std::vector<std::string>& names, const std::string& bytes = "x") {
    std::filesystem::create_directories(folder.Path(strSub));
    for (const std::string& strName : names) folder.Write(strSub + "/" + strName, bytes);
}

// A folder of two sequences with gaps, one on a step, mixed paddings and
// names that are no frames.
void WriteShots(const TempFolder& folder) {
    Touch(folder, "shots",
          {"walk.0001.tga", "walk.0002.tga", "walk.0004.tga", "walk.0005.tga", "walk.0008.tga",
           "run_8.exr", "run_10.exr", "run_12.exr", "fx.01.png", "fx.002.png", "notes.txt",
           "thumbs.db"});
}

TEST(CliScan, ListsEachSequenceOfAFolderOrOfAFile) {
    TempFolder folder;
    WriteShots(folder);
    struct Case {
        Args args;
        std::string strOut;
    };
    const std::string strShots = folder.Path("shots");
    const Case cases[] = {
        {{"scan", strShots},
         "fx.[01].png 1 frame, mixed padding\n"
         "fx.[002].png 1 frame, mixed padding\n"
         "run_[8-12].exr 3 frames, step 2\n"
         "walk.[0001-0008].tga 5 frames, missing 3, 6-7\n"},
        {{"scan", strShots + "/walk.0004.tga"}, "walk.[0001-0008].tga 5 frames, missing 3, 6-7\n"},
        {{"scan", strShots + "/run_8.exr", strShots + "/fx.002.png"},
         strShots + "/run_8.exr:\nrun_[8-12].exr 3 frames, step 2\n\n" + strShots +
             "/fx.002.png:\nfx.[002].png 1 frame, mixed padding\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.nExit, 0);
        EXPECT_EQ(r.strOut, c.strOut);
        EXPECT_EQ(r.strErr, "");
    }
}

// A crashed render: frames 1-10 of walk, 3 missing, 5, 9 and 10 empty; of
// run only empty files.
void WriteCrashedRender(const TempFolder& folder) {
    Touch(folder, "crash",
          {"walk.0001.tga", "walk.0002.tga", "walk.0004.tga", "walk.0006.tga", "walk.0007.tga",
           "walk.0008.tga"});
    Touch(folder, "crash",
          {"walk.0005.tga", "walk.0009.tga", "walk.0010.tga", "run.1.exr", "run.2.exr"}, "");
}

TEST(CliScan, CountsEmptyFramesApart) {
    TempFolder folder;
    WriteCrashedRender(folder);
    const std::string strCrash = folder.Path("crash");
    struct Case {
        Args args;
        std::string strOut;
    };
    const Case cases[] = {
        {{"scan", strCrash},
         "run.[1-2].exr 0 frames, empty 1-2\n"
         "walk.[0001-0010].tga 6 frames, missing 3, empty 5, 9-10\n"},
        // A file stands for its sequence, an empty one too.
        {{"scan", strCrash + "/walk.0009.tga"},
         "walk.[0001-0010].tga 6 frames, missing 3, empty 5, 9-10\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.nExit, 0);
        EXPECT_EQ(r.strOut, c.strOut);
        EXPECT_EQ(r.strErr, "");
    }
}

TEST(CliScan, WritesJson) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: a file name cannot hold the '\"' this test needs";
#endif
    TempFolder folder;
    Touch(folder, "s", {"walk.0001.tga", "walk.0004.tga", "a\"b_1.tif", "a\"b_2.tif"});
    Touch(folder, "s", {"walk.0003.tga"}, "");
    const std::string strFolder = folder.Path("s");
    const CliResult r = RunCli({"scan", "--json", strFolder});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strOut,
              "[\n"
              "  {\"folder\": \"" +
                  strFolder +
                  "\", \"prefix\": \"a\\\"b_\", \"padding\": 1, \"suffix\": \"\", "
                  "\"extension\": \"tif\", \"first\": 1, \"last\": 2, \"step\": 1, \"frames\": 2, "
                  "\"missing\": [], \"empty\": [], \"mixed_padding\": false},\n"
                  "  {\"folder\": \"" +
                  strFolder +
                  "\", \"prefix\": \"walk.\", \"padding\": 4, \"suffix\": \"\", "
                  "\"extension\": \"tga\", \"first\": 1, \"last\": 4, \"step\": 1, \"frames\": 2, "
                  "\"missing\": [2], \"empty\": [3], \"mixed_padding\": false}\n"
                  "]\n");
    const CliResult empty = RunCli({"scan", "--json", folder.Path("s/walk.0001.tga") + "x"});
    EXPECT_EQ(empty.nExit, 1);
    EXPECT_EQ(empty.strOut, "[]\n");
}

TEST(CliFrames, ReportProblemsInOneLineAndUsageErrorsWithTwo) {
    TempFolder folder;
    WriteShots(folder);
    WriteCrashedRender(folder);
    const std::string strShots = folder.Path("shots");
    struct Case {
        Args args;
        int nExit;
        std::string strErr;  // the start of the one line on standard error
    };
    const Case cases[] = {
        {{"scan"}, 2, "framewright-cli scan: a PATH is needed (see framewright-cli scan --help)"},
        {{"scan", strShots + "/notes.txt"},
         1,
         "framewright-cli scan: " + strShots + "/notes.txt: not a frame of a numbered sequence"},
        {{"scan", strShots + "/walk.0003.tga"},
         1,
         "framewright-cli scan: " + strShots + "/walk.0003.tga: no such file"},
        {{"scan", folder.Path("none") + "/walk.0001.tga"},
         1,
         "framewright-cli scan: " + folder.Path("none") +
             "/walk.0001.tga: the folder cannot be read"},
        {{"from-disk"}, 2, "framewright-cli from-disk: a FRAME is needed"},
        {{"from-disk", "a", "b"}, 2, "framewright-cli from-disk: unexpected b"},
        {{"from-disk", "--multiplier", "x", strShots + "/walk.0001.tga"},
         2,
         "framewright-cli from-disk: --multiplier takes a whole number of at most 3 digits"},
        {{"from-disk", strShots}, 1, "framewright-cli from-disk: " + strShots + ": no such file"},
        {{"from-disk", strShots + "/thumbs.db"},
         1,
         "framewright-cli from-disk: " + strShots +
             "/thumbs.db: not a frame of a numbered sequence"},
        {{"from-disk", folder.Path("crash/run.1.exr")},
         1,
         "framewright-cli from-disk: every frame of run.[1-2].exr is empty (0 bytes)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args.back() : c.args[0]);
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.nExit, c.nExit);
        EXPECT_EQ(r.strErr.substr(0, c.strErr.size()), c.strErr);
        EXPECT_EQ(std::count(r.strErr.begin(), r.strErr.end(), '\n'), 1) << r.strErr;
        EXPECT_EQ(r.strOut, "");
    }
}

TEST(CliFromDisk, PrintsTheFramesThatExistRelativeToTheList) {
    TempFolder folder;
    WriteShots(folder);
    const std::string strShots = folder.Path("shots");
    // A whole path in a list separates its folders with '/' (on Windows the
    // temporary folder's path has '\' until then).
    std::string strShotsName = strShots;
    std::replace(strShotsName.begin(), strShotsName.end(), '\\', '/');
    struct Case {
        Args args;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"from-disk", "--relative-to", folder.Path("list.ifl"), strShots + "/walk.0002.tga"},
         {"shots/walk.0001.tga", "shots/walk.0002.tga", "shots/walk.0004.tga",
          "shots/walk.0005.tga", "shots/walk.0008.tga"}},
        {{"from-disk", "--multiplier", "3", "--relative-to", strShots + "/list.ifl",
          strShots + "/run_10.exr"},
         {"run_8.exr 3", "run_10.exr 3", "run_12.exr 3"}},
        {{"from-disk", "--relative-to", folder.Path("elsewhere/list.ifl"), strShots + "/run_8.exr"},
         {strShotsName + "/run_8.exr", strShotsName + "/run_10.exr", strShotsName + "/run_12.exr"}},
        {{"from-disk", "--multiplier", "01", strShots + "/fx.01.png"},
         {strShotsName + "/fx.01.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.nExit, 0);
        EXPECT_EQ(r.strOut, CrLfLines(c.lines));
        EXPECT_EQ(r.strErr, "");
    }
}

TEST(CliFromDisk, LeavesOutEmptyFramesAndSaysSoInOneLine) {
    TempFolder folder;
    WriteCrashedRender(folder);
    const CliResult r = RunCli({"from-disk", "--relative-to", folder.Path("list.ifl"),
                                folder.Path("crash/walk.0001.tga")});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strOut,
              CrLfLines({"crash/walk.0001.tga", "crash/walk.0002.tga", "crash/walk.0004.tga",
                         "crash/walk.0006.tga", "crash/walk.0007.tga", "crash/walk.0008.tga"}));
    EXPECT_EQ(r.strErr, "framewright-cli from-disk: left out 3 empty frames (0 bytes): 5, 9-10\n");
}

// The editor's Add Existing Frames on a document saved in the folder and
// from-disk on the same frame give the same entries.
class FromDiskMatchesTheEditor : public EditorFixture {
protected:
    std::string Inserted(int nCount) {
        const auto& rows = dlg.Table().Rows();
        return FormatIflFile(std::span<const Entry>(rows.data(), static_cast<std::size_t>(nCount)));
    }
    TempFolder folder;
};

TEST_F(FromDiskMatchesTheEditor, RelativeAndAbsolute) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the program writes this folder's whole path with '/', the test's "
                    "expectation has the system's '\\' (and the Windows temporary folder is too "
                    "long for the Prefix field)";
#endif
    Touch(folder, "shots/a b", {"walk.0001.tga", "walk.0003.tga", "walk.0004.tga"});
    Touch(folder, "shots/a b", {"walk.0005.tga"}, "");
    Touch(folder, "shots", {"x.1.tiff", "x.2.tiff"});
    const std::string strList = folder.Write("list.ifl", "");
    platform.AnswerOpen(ChosenFile{strList, "list.ifl"});
    dlg.OnCommand(IDC_FILE_OPEN);
    Type(IDC_MULTIPLIER, "12");
    platform.ExpectMessage(
        "Inserted 3 frames of walk.####.tga (1-5). Missing: 2. Empty (0 bytes): 5 (1 frame).",
        "Framewright");
    platform.AnswerFrames({folder.Path("shots/a b/walk.0003.tga")});
    dlg.OnCommand(ID_ADD_EXISTING_FRAMES);
    const CliResult r = RunCli({"from-disk", "--relative-to", strList, "--multiplier", "12",
                                folder.Path("shots/a b/walk.0004.tga")});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strOut, Inserted(3));
    EXPECT_EQ(r.strOut, CrLfLines({"shots/a b/walk.0001.tga 12", "shots/a b/walk.0003.tga 12",
                                   "shots/a b/walk.0004.tga 12"}));

    // A new document names the frames by their whole path.
    platform.ExpectMessage("Are you sure you want reset? No undo.", "Warning", MsgResult::Yes);
    dlg.OnCommand(IDC_EDIT_RESET);
    platform.ExpectMessage(
        "Inserted 2 frames of x.#.tiff (1-2).\nExt was left as it stood: the field cannot hold "
        "this sequence's value.",
        "Framewright");
    platform.AnswerFrames({folder.Path("shots/x.2.tiff")});
    dlg.OnCommand(ID_ADD_EXISTING_FRAMES);
    const CliResult absolute = RunCli({"from-disk", folder.Path("shots/x.1.tiff")});
    EXPECT_EQ(absolute.strOut, Inserted(2));
}

TEST(CliFrames, HelpNamesTheCommands) {
    const CliResult program = RunCli({"--help"});
    EXPECT_NE(program.strOut.find("  from-disk  print"), std::string::npos) << program.strOut;
    EXPECT_EQ(RunCli({"scan", "--help"})
                  .strOut.rfind("usage: framewright-cli scan [--json] PATH...\n", 0),
              0u);
    EXPECT_EQ(RunCli({"from-disk", "-h"})
                  .strOut.rfind("usage: framewright-cli from-disk [--relative-to LIST] "
                                "[--multiplier N] FRAME\n",
                                0),
              0u);
}

}  // namespace
}  // namespace fw::test
