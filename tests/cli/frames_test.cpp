/*
 * Checks the scan and from-disk commands by putting files with chosen names and sizes into a
 * temporary folder, running the command through RunCli and comparing exit status, standard output
 * and standard error with literal text. Touch lays out the files, and WriteShots and
 * WriteCrashedRender build on it two sets that several tests share, so a name changed there
 * changes the expected text of each of those tests. The results go to standard output, while notes
 * on missing or left out frames go to standard error and leave the exit status at 0. A fixture at
 * the end drives the editor dialog as well and holds from-disk to the rows the editor inserts.
 */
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
    // Neither missing parents nor a folder that is already there is an error here, so a test can
    // call Touch again on one folder to add files of another size.
    std::filesystem::create_directories(folder.Path(strSub));
    for (const std::string& strName : names) folder.Write(strSub + "/" + strName, bytes);
}

// A folder of two sequences with gaps, one on a step, mixed paddings and
// names that are no frames.
void WriteShots(const TempFolder& folder) {
    // walk has five of the frames 1 to 8 and lacks 3, 6 and 7; run goes by twos without padding;
    // the two fx files differ in their padding and so count as two sequences. That makes four
    // sequences, a number the from-disk error for an ambiguous folder quotes in full. The last two
    // names carry no frame number.
    Touch(folder, "shots",
          {"walk.0001.tga", "walk.0002.tga", "walk.0004.tga", "walk.0005.tga", "walk.0008.tga",
           "run_8.exr", "run_10.exr", "run_12.exr", "fx.01.png", "fx.002.png", "notes.txt",
           "thumbs.db"});
}

// One path prints its sequences alone. With two paths each block gets the path as a heading, and a
// blank line parts the blocks.
TEST(CliScan, ListsEachSequenceOfAFolderOrOfAFile) {
    TempFolder folder;
    WriteShots(folder);
    struct Case {
        Args args;
        std::string strOut;
    };
    const std::string strShots = folder.Path("shots");
    // Sequences come in the order of their names, not in the order the files were made. The frames
    // 8, 10 and 12 lie evenly apart, so they are told as step 2 and not as missing 9 and 11;
    // walk's gaps are uneven and are listed. A single file brings up its whole sequence, but
    // walk.0004.tga does not bring up its neighbours run and fx.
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
        // The path is the last argument of each case, so a failure in the shared loop shows which
        // case it belongs to.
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
    // The second call adds to the same folder. Frame 3 of walk is in neither list, which is what
    // keeps missing and empty apart in the tests that use this folder.
    Touch(folder, "crash",
          {"walk.0005.tga", "walk.0009.tga", "walk.0010.tga", "run.1.exr", "run.2.exr"}, "");
}

// An empty frame widens the range but is not counted: walk reaches 10 only through an empty file,
// and its 6 frames are the 10 of the range less 1 missing and 3 empty. A sequence of nothing but
// empty files is still listed, with 0 frames, and the status stays 0.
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
    // The quote in a"b_ must come out escaped wherever the name appears, in the pattern as in the
    // prefix.
    Touch(folder, "s",
          {"walk.0001.tga", "walk.0004.tga", "walk.0007.tga", "a\"b_1.tif", "a\"b_2.tif"});
    // The empty frame 3 lies between two gaps, so the missing frames fall into 2 and 5-6. The
    // frames with content, 1, 4 and 7, are three apart, yet the step is 1 because the empty frame
    // counts as a place in the sequence.
    Touch(folder, "s", {"walk.0003.tga"}, "");
    const std::string strFolder = folder.Path("s");
    const CliResult r = RunCli({"scan", "--json", strFolder});
    EXPECT_EQ(r.nExit, 0);
    // The whole text is compared, so the order of the keys and the spacing are part of what is
    // checked. Gaps are pairs of first and last frame, a single frame too: 2 becomes [2, 2].
    // Without --min-size the output gives min_size as 1, which sets aside files of 0 bytes alone.
    EXPECT_EQ(
        r.strOut,
        "[\n"
        "  {\"folder\": \"" +
            strFolder +
            "\", \"pattern\": \"a\\\"b_#.tif\", \"prefix\": \"a\\\"b_\", \"padding\": 1, "
            "\"suffix\": \"\", \"extension\": \"tif\", \"first\": 1, \"last\": 2, \"step\": 1, "
            "\"frames\": 2, \"missing\": [], \"empty\": [], \"min_size\": 1, "
            "\"mixed_padding\": false},\n"
            "  {\"folder\": \"" +
            strFolder +
            "\", \"pattern\": \"walk.####.tga\", \"prefix\": \"walk.\", \"padding\": 4, "
            "\"suffix\": \"\", \"extension\": \"tga\", \"first\": 1, \"last\": 7, \"step\": 1, "
            "\"frames\": 3, \"missing\": [[2, 2], [5, 6]], \"empty\": [[3, 3]], "
            "\"min_size\": 1, \"mixed_padding\": false}\n"
            "]\n");
    // The added x makes a name that does not exist. The command fails with 1 but still prints an
    // empty array, so a program that parses the output gets valid JSON in either case.
    const CliResult empty = RunCli({"scan", "--json", folder.Path("s/walk.0001.tga") + "x"});
    EXPECT_EQ(empty.nExit, 1);
    EXPECT_EQ(empty.strOut, "[]\n");
}

// Three frames far apart, and two at the ends of what a frame number holds:
// the gaps are written as ranges, so the output stays a few hundred bytes.
TEST(CliScan, JsonGrowsWithTheGapsNotTheirSize) {
    TempFolder folder;
    Touch(folder, "far", {"image-1.jpg", "image-1000.jpg", "image-50000000.jpg"});
    // Eighteen nines still fit a signed 64-bit integer. One more than the frame before the last
    // gap's end would be the last frame itself, so the gap runs from 1 to 999999999999999998.
    Touch(folder, "ends", {"a.0.tga", "a.999999999999999999.tga"});
    const CliResult far = RunCli({"scan", "--json", folder.Path("far")});
    EXPECT_EQ(far.nExit, 0);
    // The folder's path is part of the output and differs from run to run, hence a limit and a
    // search instead of an exact text. Listing each missing frame would take some fifty million
    // numbers and break the limit at once.
    EXPECT_LT(far.strOut.size(), 1000u);
    EXPECT_NE(far.strOut.find("\"missing\": [[2, 999], [1001, 49999999]]"), std::string::npos)
        << far.strOut;
    const CliResult ends = RunCli({"scan", "--json", folder.Path("ends")});
    EXPECT_EQ(ends.nExit, 0);
    EXPECT_LT(ends.strOut.size(), 1000u);
    EXPECT_NE(ends.strOut.find("\"missing\": [[1, 999999999999999998]]"), std::string::npos)
        << ends.strOut;
}

#ifndef _WIN32
// Names are bytes: what is not UTF-8 reaches a JSON parser as U+FFFD with
// the exact bytes beside it, and no control byte reaches a terminal raw.
TEST(CliScan, NamesThatAreNotTextStayReadable) {
    TempFolder folder;
    // A hex escape in a C++ literal takes in every hex digit that follows it. Here '.' and '[' end
    // the escapes; a letter from a to f or a digit in their place would change the byte.
    Touch(folder, "b", {"caf\xe9.0001.tga", "caf\xe9.0002.tga", "\x1b[31mred.1.png"});
    const CliResult json = RunCli({"scan", "--json", folder.Path("b")});
    EXPECT_EQ(json.nExit, 0);
    // The bytes ef bf bd are U+FFFD in UTF-8. The hex beside it spells the real prefix, 63 61 66
    // e9 2e, from which a caller can rebuild the name that the replacement character has lost.
    EXPECT_NE(json.strOut.find("\"prefix\": \"caf\xef\xbf\xbd.\", \"prefix_hex\": \"636166e92e\""),
              std::string::npos)
        << json.strOut;
    EXPECT_NE(json.strOut.find("\"prefix\": \"\\u001b[31mred.\""), std::string::npos)
        << json.strOut;
    // A single raw e9 byte anywhere would make the output invalid UTF-8, so the whole text is
    // searched and not just the prefix.
    EXPECT_EQ(json.strOut.find('\xe9'), std::string::npos);
    const CliResult plain = RunCli({"scan", folder.Path("b")});
    // Plain output treats the two kinds of byte differently: the escape character is spelled as
    // the four characters \x1b, while e9 goes out unchanged, so the name can still be matched with
    // the file.
    EXPECT_EQ(plain.strOut, "\\x1b[31mred.[1].png 1 frame\ncaf\xe9.[0001-0002].tga 2 frames\n");
}

// A link to a file is a frame; a link to a folder or to nothing is not.
TEST(CliScan, OnlyFilesAndLinksToFilesAreFrames) {
    TempFolder folder;
    Touch(folder, "s", {"walk.0001.tga", "walk.0002.tga"});
    // A folder that bears the name of a frame. The next two lines add a link to that folder and a
    // link whose target does not exist.
    std::filesystem::create_directories(folder.Path("s/walk.0005.tga"));
    std::filesystem::create_directory_symlink(folder.Path("s/walk.0005.tga"),
                                              folder.Path("s/walk.0006.tga"));
    std::filesystem::create_symlink(folder.Path("s/none"), folder.Path("s/walk.0007.tga"));
    // The one link that counts: it leads to a regular file, so it adds frame 3 to the two files.
    std::filesystem::create_symlink(folder.Path("s/walk.0002.tga"), folder.Path("s/walk.0003.tga"));
    const CliResult r = RunCli({"scan", folder.Path("s")});
    EXPECT_EQ(r.nExit, 0);
    // Had 5, 6 or 7 been taken for a frame, the range would reach past 3 and frame 4 would be
    // named as missing.
    EXPECT_EQ(r.strOut, "walk.[0001-0003].tga 3 frames\n");
}

#endif

// -r walks every folder beneath, not through links, and a link back up
// cannot make it loop.
TEST(CliScan, RecursiveWalksSubfoldersButNoLinks) {
    TempFolder folder;
    Touch(folder, "r", {"top.1.exr"});
    Touch(folder, "r/shot10/beauty", {"b.0001.exr", "b.0002.exr"});
    Touch(folder, "r/shot2", {"a.0001.exr"});
#ifndef _WIN32
    // This link leads from shot2 back to the root. Followed, it would list top.1.exr again beneath
    // shot2/up and go on from there.
    std::filesystem::create_directory_symlink(folder.Path("r"), folder.Path("r/shot2/up"));
#endif
    const std::string strRoot = folder.Path("r");
    const CliResult r = RunCli({"scan", "-r", strRoot});
    EXPECT_EQ(r.nExit, 0);
    // The root's own sequences come first, then the folders by the value of their numbers: shot2
    // stands before shot10, which a plain comparison of characters would turn round. Each name
    // starts from the folder that was given.
    EXPECT_EQ(r.strOut,
              "top.[1].exr 1 frame\n"
              "shot2/a.[0001].exr 1 frame\n"
              "shot10/beauty/b.[0001-0002].exr 2 frames\n");
    EXPECT_EQ(r.strErr, "");
    // The slash at the end of the root must not show in the names or shift where they start, and
    // the folder stands before the pattern in the other notations too.
    EXPECT_EQ(RunCli({"scan", "--recursive", "--format", "printf", strRoot + "/"}).strOut,
              "top.%d.exr\nshot2/a.%04d.exr\nshot10/beauty/b.%04d.exr\n");
    // Without -r the folders beneath are not looked into, although they hold sequences.
    EXPECT_EQ(RunCli({"scan", strRoot}).strOut, "top.[1].exr 1 frame\n");
}

TEST(CliScan, PrintsEachNotation) {
    TempFolder folder;
    // 999 and 1000 form one sequence without padding, since neither has a leading zero and the
    // number just grows by a digit. walk keeps four digits throughout.
    Touch(folder, "n",
          {"walk.0001.exr", "walk.0002.exr", "walk.0240.exr", "f.999.png", "f.1000.png"});
    struct Case {
        std::string strNotation, strOut;
    };
    // hash, printf, houdini and glob give the pattern alone; range, nuke and rv carry the first
    // and last frame too. The gap in walk, 3 to 239, shows in none of them. For glob, a padded
    // number takes one class for each digit, while an unpadded one needs [0-9]* because its width
    // varies from 3 to 4 digits here.
    const Case cases[] = {
        {"range", "f.[999-1000].png\nwalk.[0001-0240].exr\n"},
        {"hash", "f.#.png\nwalk.####.exr\n"},
        {"printf", "f.%d.png\nwalk.%04d.exr\n"},
        {"houdini", "f.$F.png\nwalk.$F4.exr\n"},
        {"nuke", "f.%d.png 999-1000\nwalk.%04d.exr 1-240\n"},
        {"rv", "f.999-1000@.png\nwalk.1-240#.exr\n"},
        {"glob", "f.[0-9]*.png\nwalk.[0-9][0-9][0-9][0-9].exr\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strNotation);
        const CliResult r = RunCli({"scan", "--format", c.strNotation, folder.Path("n")});
        EXPECT_EQ(r.nExit, 0);
        EXPECT_EQ(r.strOut, c.strOut);
    }
}

// Frames below --min-size are set aside as empty ones are.
TEST(CliScan, MinSizeSetsAsideSmallFrames) {
    // The files hold 100, 2, 0 and 100 bytes for the frames 1 to 4, so each threshold below sets
    // aside a different group.
    TempFolder folder;
    Touch(folder, "m", {"walk.0001.tga", "walk.0004.tga"}, std::string(100, 'x'));
    Touch(folder, "m", {"walk.0002.tga"}, "xx");
    Touch(folder, "m", {"walk.0003.tga"}, "");
    // With no option just the file of 0 bytes is set aside; the one of 2 bytes counts as a frame.
    EXPECT_EQ(RunCli({"scan", folder.Path("m")}).strOut,
              "walk.[0001-0004].tga 3 frames, empty 3\n");
    // A threshold of 0 sets nothing aside, as no file is smaller, so the empty frame counts as
    // well.
    EXPECT_EQ(RunCli({"scan", "--min-size", "0", folder.Path("m")}).strOut,
              "walk.[0001-0004].tga 4 frames\n");
    // At 10 the frames 2 and 3 both fall below the limit and are told as one group, and the
    // wording changes from empty to the limit itself.
    EXPECT_EQ(RunCli({"scan", "--min-size", "10", folder.Path("m")}).strOut,
              "walk.[0001-0004].tga 2 frames, under 10 bytes 2-3\n");
    // from-disk applies the same limit but keeps its note out of the list, on standard error. The
    // name l.ifl serves to make the frames relative; the test does not create that file.
    const CliResult r = RunCli({"from-disk", "--min-size", "10", "--relative-to",
                                folder.Path("l.ifl"), folder.Path("m/walk.####.tga")});
    EXPECT_EQ(r.strOut, CrLfLines({"m/walk.0001.tga", "m/walk.0004.tga"}));
    EXPECT_EQ(r.strErr,
              "framewright-cli from-disk: left out 2 frames of fewer than 10 bytes: 2-3\n");
}

// Status 2 stands for a command line that is wrong in itself, such as a missing argument or a
// range that cannot be read; status 1 for a sound one that the disk cannot satisfy. So --frames
// 1-4x gives 2, while 20-30 reads well, finds no frame of walk and gives 1.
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
    // Patterns fail in two ways here: ### asks for three digits and finds nothing among walk's
    // four, while a lone # accepts both paddings of fx and is ambiguous. The folder case fails for
    // the same reason and lists the sequences to choose from.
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
        {{"from-disk", strShots},
         1,
         "framewright-cli from-disk: " + strShots +
             ": the folder holds 4 sequences (fx.[01].png, fx.[002].png, run_[8-12].exr, "
             "walk.[0001-0008].tga); name a frame or a pattern of one"},
        {{"from-disk", folder.Path("none")},
         1,
         "framewright-cli from-disk: " + folder.Path("none") + ": no such file"},
        {{"from-disk", strShots + "/walk.###.tga"},
         1,
         "framewright-cli from-disk: " + strShots +
             "/walk.###.tga: no such file, and no frames match it as a pattern"},
        {{"from-disk", strShots + "/fx.#.png"},
         1,
         "framewright-cli from-disk: " + strShots +
             "/fx.#.png: the pattern matches 2 sequences (fx.[01].png, fx.[002].png); give their "
             "padding"},
        {{"from-disk", "--frames", "1-4x", strShots + "/walk.0001.tga"},
         2,
         "framewright-cli from-disk: --frames: The frame range \"1-4x\" cannot be read at \"\"."},
        {{"from-disk", "--frames", "20-30", strShots + "/walk.0001.tga"},
         1,
         "framewright-cli from-disk: no frame of walk.[0001-0008].tga asked for exists"},
        {{"from-disk", "--min-size", "-1", strShots + "/walk.0001.tga"},
         2,
         "framewright-cli from-disk: --min-size takes a whole number of bytes"},
        {{"scan", "--format", "shake", strShots},
         2,
         "framewright-cli scan: --format takes hash, range, printf, houdini, nuke, rv or glob"},
        {{"scan", "--format", "nuke", "--json", strShots},
         2,
         "framewright-cli scan: --format and --json do not go together"},
        {{"gen", "--prefix", "w", "--ext", "tga", "--frames", "1-10", "--number", "3"},
         2,
         "framewright-cli gen: --frames stands instead of --number"},
        {{"gen", "--prefix", "w", "--ext", "tga", "--frames", "0-5x0"},
         2,
         "framewright-cli gen: --frames: The frame range \"0-5x0\" has a step of 0. A step must "
         "be 1 or more."},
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
        // Just the start is compared, so a case may leave out the tail of a message, as the first
        // ones do. The next check makes up for it: exactly one line feed, so no second line can
        // follow unseen.
        EXPECT_EQ(r.strErr.substr(0, c.strErr.size()), c.strErr);
        EXPECT_EQ(std::count(r.strErr.begin(), r.strErr.end(), '\n'), 1) << r.strErr;
        // A refused command prints nothing to standard output, so a list redirected to a file
        // never holds part of an error.
        EXPECT_EQ(r.strOut, "");
    }
}

TEST(CliFromDisk, PrintsTheFramesThatExistRelativeToTheList) {
    TempFolder folder;
    WriteShots(folder);
    Touch(folder, "solo", {"a_1.png", "a_2.png", "notes.txt"});
    const std::string strShots = folder.Path("shots");
    // A whole path in a list separates its folders with '/' (on Windows the
    // temporary folder's path has '\' until then).
    std::string strShotsName = strShots;
    std::replace(strShotsName.begin(), strShotsName.end(), '\\', '/');
    struct Case {
        Args args;
        std::vector<std::string> lines;
        std::string strErr;
    };
    // This path only tells from-disk which folder the names start from. The test never writes the
    // file.
    const std::string strList = folder.Path("list.ifl");
    const std::vector<std::string> walk{"shots/walk.0001.tga", "shots/walk.0002.tga",
                                        "shots/walk.0004.tga", "shots/walk.0005.tga",
                                        "shots/walk.0008.tga"};
    // The note on gaps goes with status 0: a sequence with missing frames still makes a list.
    const std::string strWalkMissing = "framewright-cli from-disk: missing 3 frames: 3, 6-7\n";
    // Names are relative when the frames lie in or beneath the list's folder; for a list in
    // elsewhere the whole path is written, not a way up through "..". A multiplier of 01 has the
    // value 1 and is left off the line. The frame given only picks the sequence: walk.0002.tga
    // still yields a list that starts at 1. In the case 1-9x2,2 the frames asked for are 1, 3, 5,
    // 7, 9 and 2; 1, 2 and 5 exist and come out in ascending order, and 3, 7 and 9 are reported as
    // 3, 7-9x2.
    const Case cases[] = {
        {{"from-disk", "--relative-to", strList, strShots + "/walk.0002.tga"},
         walk,
         strWalkMissing},
        {{"from-disk", "--multiplier", "3", "--relative-to", strShots + "/list.ifl",
          strShots + "/run_10.exr"},
         {"run_8.exr 3", "run_10.exr 3", "run_12.exr 3"},
         ""},
        {{"from-disk", "--relative-to", folder.Path("elsewhere/list.ifl"), strShots + "/run_8.exr"},
         {strShotsName + "/run_8.exr", strShotsName + "/run_10.exr", strShotsName + "/run_12.exr"},
         ""},
        {{"from-disk", "--multiplier", "01", strShots + "/fx.01.png"},
         {strShotsName + "/fx.01.png"},
         ""},
        // Every notation of the sequence's pattern names it.
        {{"from-disk", "--relative-to", strList, strShots + "/walk.####.tga"},
         walk,
         strWalkMissing},
        {{"from-disk", "--relative-to", strList, strShots + "/walk.@@@@.tga"},
         walk,
         strWalkMissing},
        {{"from-disk", "--relative-to", strList, strShots + "/walk.%04d.tga"},
         walk,
         strWalkMissing},
        {{"from-disk", "--relative-to", strList, strShots + "/walk.$F4.tga"}, walk, strWalkMissing},
        {{"from-disk", "--relative-to", strList, strShots + "/walk.#.tga"}, walk, strWalkMissing},
        {{"from-disk", "--relative-to", strList, strShots + "/run_%d.exr"},
         {"shots/run_8.exr", "shots/run_10.exr", "shots/run_12.exr"},
         ""},
        // A range pattern and --frames ask for their frames alone.
        {{"from-disk", "--relative-to", strList, strShots + "/walk.[0002-0006].tga"},
         {"shots/walk.0002.tga", "shots/walk.0004.tga", "shots/walk.0005.tga"},
         "framewright-cli from-disk: missing 2 frames: 3, 6\n"},
        {{"from-disk", "--relative-to", strList, "--frames", "1-9x2,2",
          strShots + "/walk.0001.tga"},
         {"shots/walk.0001.tga", "shots/walk.0002.tga", "shots/walk.0005.tga"},
         "framewright-cli from-disk: missing 3 frames: 3, 7-9x2\n"},
        {{"from-disk", "--relative-to", strList, "--frames", "0-1000000000",
          strShots + "/run_8.exr"},
         {"shots/run_8.exr", "shots/run_10.exr", "shots/run_12.exr"},
         "framewright-cli from-disk: missing 999999998 frames: 0-7, 9, 11, 13-1000000000\n"},
    };
    // The last case asks for 1000000001 frames, of which 3 exist, hence 999999998 missing. It can
    // only end in reasonable time and memory if the gaps are worked out as ranges and not frame by
    // frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.nExit, 0);
        EXPECT_EQ(r.strOut, CrLfLines(c.lines));
        EXPECT_EQ(r.strErr, c.strErr);
    }
    // A folder of one sequence stands for it.
    const CliResult one = RunCli({"from-disk", "--relative-to", strList, folder.Path("solo")});
    // notes.txt is no sequence and does not stand in the way. A folder of several sequences, such
    // as shots, is refused instead.
    EXPECT_EQ(one.nExit, 0);
    EXPECT_EQ(one.strOut, CrLfLines({"solo/a_1.png", "solo/a_2.png"}));
}

TEST(CliFromDisk, NamesTheMissingAndLeavesOutTheEmptyFrames) {
    TempFolder folder;
    WriteCrashedRender(folder);
    // A frame with content is given, yet the range it is measured against still runs to 10, the
    // empty last frame.
    const CliResult r = RunCli({"from-disk", "--relative-to", folder.Path("list.ifl"),
                                folder.Path("crash/walk.0001.tga")});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strOut,
              CrLfLines({"crash/walk.0001.tga", "crash/walk.0002.tga", "crash/walk.0004.tga",
                         "crash/walk.0006.tga", "crash/walk.0007.tga", "crash/walk.0008.tga"}));
    // The two kinds get a line each, missing before empty, with the noun in the singular for one
    // frame. 5, 9 and 10 exist on disk but would not load as images, so they are absent from the
    // list as well.
    EXPECT_EQ(r.strErr,
              "framewright-cli from-disk: missing 1 frame: 3\n"
              "framewright-cli from-disk: left out 3 empty frames (0 bytes): 5, 9-10\n");
}

#ifndef _WIN32
// What from-disk prints reads back as the frames it lists: names are made
// relative from the real folders, and a name the reader would take for
// another is refused.
TEST(CliFromDisk, PrintsOnlyNamesThatReadBack) {
    TempFolder folder;
    Touch(folder, "real/frames", {"walk.0001.tga", "walk.0002.tga"});
    std::filesystem::create_directories(folder.Path("real/inner"));
    // The link makes ".." ambiguous: symdir/.. is the folder real for the file system, but
    // striking out the two parts as text would give the temporary folder itself, where no frames
    // folder exists.
    std::filesystem::create_directory_symlink(folder.Path("real/inner"), folder.Path("symdir"));
    const CliResult linked = RunCli({"from-disk", "--relative-to", folder.Path("list.ifl"),
                                     folder.Path("symdir") + "/../frames/walk.0001.tga"});
    EXPECT_EQ(linked.nExit, 0);
    // The name starts with real/, which can only come from following the link before taking the
    // step up.
    EXPECT_EQ(linked.strOut, CrLfLines({"real/frames/walk.0001.tga", "real/frames/walk.0002.tga"}));
    const CliResult beside =
        RunCli({"from-disk", "--relative-to", folder.Path("symdir") + "/../list.ifl",
                folder.Path("real/frames/walk.0001.tga")});
    // The same holds for the list's own path: it lies in real, so the names start at frames and
    // need no real/ before them.
    EXPECT_EQ(beside.strOut, CrLfLines({"frames/walk.0001.tga", "frames/walk.0002.tga"}));
    // A whole path is the real one where the given one would name another
    // folder, the given one where it leads to the same.
    const CliResult whole =
        RunCli({"from-disk", folder.Path("symdir") + "/../frames/walk.0001.tga"});
    EXPECT_EQ(whole.strOut, CrLfLines({folder.Path("real/frames/walk.0001.tga"),
                                       folder.Path("real/frames/walk.0002.tga")}));
    // mount leads straight to the frames and no ".." is involved, so the path as given already
    // names the right files and is kept rather than replaced by its target.
    std::filesystem::create_directory_symlink(folder.Path("real/frames"), folder.Path("mount"));
    const CliResult kept = RunCli({"from-disk", folder.Path("mount/walk.0001.tga")});
    EXPECT_EQ(kept.strOut,
              CrLfLines({folder.Path("mount/walk.0001.tga"), folder.Path("mount/walk.0002.tga")}));

    // Each of these names is legal here but not in a list: a line feed would end the entry early,
    // a blank at the end is easily lost, and a backslash or a letter with a colon reads as a
    // folder or a drive on Windows.
    Touch(folder, "line\nfeed", {"a.1.tga"});
    Touch(folder, "t", {"b.1.tga "});
    Touch(folder, "t", {"x\\y.0001.tga"});
    Touch(folder, "C:d", {"c.1.tga"});
    struct Case {
        std::string strFrame, strLine;
    };
    // strLine is the name as the message shows it, relative to the list. It differs from the
    // file's name in the first case alone, where the line feed is spelled \x0a so that the message
    // stays on one line.
    const Case cases[] = {
        {"line\nfeed/a.1.tga", "line\\x0afeed/a.1.tga"},
        {"t/b.1.tga ", "t/b.1.tga "},
        {"t/x\\y.0001.tga", "t/x\\y.0001.tga"},
        {"C:d/c.1.tga", "C:d/c.1.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strLine);
        const CliResult r = RunCli(
            {"from-disk", "--relative-to", folder.Path("list.ifl"), folder.Path(c.strFrame)});
        // The command refuses as a whole: it prints no list at all, not a list without the frame
        // in question.
        EXPECT_EQ(r.nExit, 1);
        EXPECT_EQ(r.strOut, "");
        EXPECT_EQ(r.strErr, "framewright-cli from-disk: an IFL list cannot name the frame " +
                                c.strLine + "\n");
    }
}
#endif

// The editor's Add Existing Frames on a document saved in the folder and
// from-disk on the same frame give the same entries.
class FromDiskMatchesTheEditor : public EditorFixture {
protected:
    // Formats the first nCount rows as a list file. The caller gives the count, which must not
    // exceed the number of rows, because the table can hold a last row that is not an entry. The
    // span looks into the table's own storage, so the text is made before anything can change it.
    std::string Inserted(int nCount) {
        const auto& rows = dlg.Document().Table().Rows();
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
    // The blank in the folder's name matters, as a blank also parts a name from its multiplier:
    // the line "shots/a b/walk.0001.tga 12" must keep both.
    Touch(folder, "shots/a b", {"walk.0001.tga", "walk.0003.tga", "walk.0004.tga"});
    Touch(folder, "shots/a b", {"walk.0005.tga"}, "");
    Touch(folder, "shots", {"x.1.tiff", "x.2.tiff"});
    // An empty list is saved and opened first, so that the document has a folder from which the
    // names can be made relative.
    const std::string strList = folder.Write("list.ifl", "");
    platform.AnswerOpen(ChosenFile{strList, "list.ifl"});
    dlg.OnCommand(IDC_FILE_OPEN);
    Type(IDC_MULTIPLIER, "12");
    // The message and the chosen frames are set up before the command runs, because the editor
    // asks for them while it is carrying the command out.
    platform.ExpectMessage(
        "Inserted 3 frames of walk.####.tga (1-5). Missing: 2. Empty (0 bytes): 5 (1 frame).",
        "Framewright");
    platform.AnswerFrames({folder.Path("shots/a b/walk.0003.tga")});
    dlg.OnCommand(ID_ADD_EXISTING_FRAMES);
    // The editor was given frame 3 and this call gets frame 4. Either stands for the whole
    // sequence, so the results must agree.
    const CliResult r = RunCli({"from-disk", "--relative-to", strList, "--multiplier", "12",
                                folder.Path("shots/a b/walk.0004.tga")});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strOut, Inserted(3));
    // Comparing with the editor alone would pass if both were wrong in the same way; the literal
    // lines rule that out.
    EXPECT_EQ(r.strOut, CrLfLines({"shots/a b/walk.0001.tga 12", "shots/a b/walk.0003.tga 12",
                                   "shots/a b/walk.0004.tga 12"}));

    // A new document names the frames by their whole path.
    platform.ExpectMessage("Are you sure you want reset? No undo.", "Warning", MsgResult::Yes);
    // The reset drops the document's file and with it the folder to start from. It must also clear
    // the multiplier of 12, since the from-disk call below gives none and still has to match.
    dlg.OnCommand(IDC_EDIT_RESET);
    // The note concerns the Ext field only. The rows must hold the names in full, or the
    // comparison below would fail.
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
    // rfind with position 0 can match at the very start only, so a result of 0 means the text
    // begins with the usage line and the rest of the help may change freely.
    EXPECT_EQ(RunCli({"scan", "--help"})
                  .strOut.rfind("usage: framewright-cli scan [--json | --format NOTATION] "
                                "[--min-size BYTES]\n",
                                0),
              0u);
    EXPECT_EQ(RunCli({"from-disk", "-h"})
                  .strOut.rfind("usage: framewright-cli from-disk [--relative-to LIST] "
                                "[--multiplier N]\n",
                                0),
              0u);
}

}  // namespace
}  // namespace fw::test
