/*
 * Runs the built command-line program as a child process and compares its exit code, standard
 * output and standard error with what is expected. Tests that need list files write them into a
 * temporary folder of their own, so no test depends on another. The expected exit codes follow one
 * scheme: 0 for success, 1 when a file has problems or an operation fails, 2 for a command line
 * that cannot be used. The table-driven tests name the current row through SCOPED_TRACE, so a
 * failure shows which case it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "images/image_file.h"
#ifndef _WIN32
#include "support/test_images.h"  // OpenImageIO's writer; the Windows build has none
#endif

namespace fw::test {
namespace {

using Args = std::vector<std::string>;

// Help and version requests count as success: exit code 0 and nothing on standard error, with or
// without a command before the option.
TEST(CliProgram, AnswersHelpAndVersionOnStandardOutput) {
    struct Case {
        Args args;
        std::vector<std::string> shown;  // texts the output must hold
    };
    // Each row needs at least one argument, because the trace below reads the first and the last.
    // A row of one word is traced twice, as "--version --version".
    const Case cases[] = {
        {{"--version"}, {"framewright-cli 1.0\n"}},
        {{"--help"},
         {"usage: framewright-cli COMMAND", "check", "cat", "gen", "merge", "--version"}},
        {{"-h"}, {"usage: framewright-cli COMMAND"}},
        {{"check", "--help"},
         {"usage: framewright-cli check [--images [--decode]] FILE...", "FILE:LINE"}},
        {{"cat", "-h"}, {"usage: framewright-cli cat FILE", "CR LF"}},
        {{"gen", "--help"}, {"usage: framewright-cli gen --prefix P --ext E", "--decrement"}},
        {{"merge", "--help"}, {"usage: framewright-cli merge OUT FILE... [--at N]"}},
        // Help wins over whatever else the command line holds.
        {{"merge", "out.ifl", "--help"}, {"usage: framewright-cli merge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.nExit, 0);
        EXPECT_EQ(r.strErr, "");
        // The texts are looked for anywhere in the output, so the wording around them may change
        // without breaking the test.
        for (const std::string& strShown : c.shown)
            EXPECT_NE(r.strOut.find(strShown), std::string::npos) << strShown << " in\n"
                                                                  << r.strOut;
    }
    // The loop would accept more text around the version; this comparison demands that line and
    // nothing else.
    EXPECT_EQ(RunCli({"--version"}).strOut, "framewright-cli 1.0\n");
}

// Goes through the ways a command line can be wrong: no command or an unknown one, missing or
// surplus files, a required option left out, an option without its value or given twice, a bad
// number, and a value given to a switch that takes none.
TEST(CliProgram, UsageErrorsExitTwoWithOneLineOnStandardError) {
    const std::string w = "--prefix", e = "--ext";
    const Args cases[] = {
        {},
        {"frobnicate"},
        {"--frob"},
        {"check"},
        {"check", "--bogus", "a.ifl"},
        {"cat"},
        {"cat", "a.ifl", "b.ifl"},
        {"gen", e, "tga"},
        {"gen", w, "walk"},
        {"gen", w},
        {"gen", w, "walk", w, "run", e, "tga"},
        {"gen", w, "walk", e, "tga", "--digits", "x"},
        {"gen", w, "walk", e, "tga", "--number", "-1"},
        {"gen", w, "walk", e, "tga", "--multiplier", "2x"},
        {"gen", w, "walk", e, "tga", "--decrement=1"},
        {"gen", w, "walk", e, "tga", "stray"},
        {"merge", "out.ifl"},
        {"merge", "out.ifl", "a.ifl", "--at", "two"},
    };
    for (const Args& args : cases) {
        std::string strArgs;
        for (const std::string& s : args) strArgs += s + ' ';
        SCOPED_TRACE(strArgs);
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.nExit, 2);
        EXPECT_EQ(r.strOut, "");
        EXPECT_TRUE(r.strErr.starts_with("framewright-cli")) << r.strErr;
        // A single line feed in the whole text shows that the message is one line and not the full
        // usage text.
        EXPECT_EQ(std::count(r.strErr.begin(), r.strErr.end(), '\n'), 1) << r.strErr;
        // The message has to point to the help; the bracket in the sought text ties the match to a
        // bracketed hint.
        EXPECT_NE(r.strErr.find("--help)"), std::string::npos) << r.strErr;
    }
}

// The output always has CR LF line ends, whatever ends the lines of the input, and a last line
// without an end gets one.
TEST(CliCat, WritesTheFileBackAsTheEditorSavesIt) {
    struct Case {
        const char* pszName;
        std::string strFile, strOut;
    };
    // Lines that must come back byte for byte, among them a comment, a bare extension, names with
    // more than one dot and a name that ends in a dot.
    const std::string strSaved =
        CrLfLines({"walk0001.tga", "walk0002.tga 3", ";take two", ".tga", "shot.0001.tga 3",
                   "renders/v1.2/walk0001.tga", "walk0001.tiff", "take2."});
    // The first row uses the same text as input and expectation, which makes it a round trip. The
    // others show what is rewritten: "a.tga 1" comes back as "a.tga", while the 2 in "b.tga 2"
    // stays.
    const Case cases[] = {
        {"a file the editor saved", strSaved, strSaved},
        {"LF line ends", "a.tga\nb.tga 2\n", CrLfLines({"a.tga", "b.tga 2"})},
        {"no last line end", "a.tga\r\nb.tga", CrLfLines({"a.tga", "b.tga"})},
        {"a multiplier of 1 is dropped", "a.tga 1\r\n", CrLfLines({"a.tga"})},
        {"zero bytes", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A new folder for each row, so that in.ifl never holds what an earlier row wrote.
        TempFolder folder;
        const CliResult r = RunCli({"cat", folder.Write("in.ifl", c.strFile)});
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(r.strOut, c.strOut);
        EXPECT_EQ(r.strErr, "");
    }
}

// A refused file must leave standard output empty: in the first row two good lines come before the
// bad one, and even they are not written.
TEST(CliCat, RefusesWhatTheEditorWouldNotOpen) {
    TempFolder folder;
    struct Case {
        const char* pszName;
        std::string strPath, strError;
    };
    const Case cases[] = {
        {"an empty line", folder.Write("empty.ifl", "a.tga\r\nb.tga\r\n\r\nc.tga\r\n"),
         ":3: Can not open. This is an invalid IFL file. The line is empty.\n"},
        {"a line without a dot", folder.Write("nodot.ifl", " ;a\n"),
         ":1: Can not open. This is an invalid IFL file. The line holds no '.'.\n"},
        {"32766 lines", folder.Write("big.ifl", NumberedLines(32766)),
         ": File is too big. The editor opens at most 32765 lines.\n"},
        {"no file", folder.Path("missing.ifl"),
         ": Cannot open the file: No such file or directory\n"},
        {"a folder", folder.Path(""), "Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const CliResult r = RunCli({"cat", c.strPath});
        EXPECT_EQ(r.nExit, 1);
        EXPECT_EQ(r.strOut, "");
        // Only the start and the end of the message are compared, which leaves the words between
        // them open; the folder row states just the system's reason.
        EXPECT_TRUE(r.strErr.starts_with("framewright-cli cat: " + c.strPath)) << r.strErr;
        EXPECT_TRUE(r.strErr.ends_with(c.strError)) << r.strErr;
    }
    // The other side of the limit: 32765 lines still open, one more does not.
    EXPECT_EQ(RunCli({"cat", folder.Write("most.ifl", NumberedLines(32765))}).nExit, 0);
}

TEST(CliCat, ReportsAStandardOutputThatCannotBeWritten) {
#ifdef _WIN32
    // The skip returns from the test, so the run below does not happen there. The Windows runner
    // sends /dev/full to NUL, which accepts every write.
    GTEST_SKIP() << "Windows has no /dev/full to make standard output fail";
#endif
    TempFolder folder;
    // /dev/full can be opened but fails each write for lack of space, so the error shows only when
    // the program writes or flushes its output.
    const CliResult r = RunCli({"cat", folder.Write("in.ifl", "a.tga\n")}, "/dev/full");
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strErr, "framewright-cli cat: writing to standard output failed\n");
}

// Unlike cat, the check goes on after a line that makes the file unreadable for the editor and
// reports the later lines too.
TEST(CliCheck, ReportsEveryProblemWithItsLine) {
    TempFolder folder;
    const std::string strBad = folder.Write("bad.ifl",
                                            "walk0001.tga\r\n"
                                            "walk0002.tga 3\r\n"
                                            ";a comment. with 0 in it\r\n"
                                            "\r\n"
                                            "nodot\r\n"
                                            "walk0003.tga 0\r\n"
                                            "walk0004.tga x\r\n"
                                            "walk0005.tga  2\r\n"
                                            "take2.\r\n"
                                            "shot.0001.tga 02\n"
                                            "renders/v1.2/walk0001.tga");
    // Given first on the command line; it adds to the count of files but prints no line of its
    // own.
    const std::string strClean = folder.Write("clean.ifl", "a.tga\n;c\nb.tga 12\n");
    const CliResult r = RunCli({"check", strClean, strBad});
    EXPECT_EQ(r.nExit, 1);
    // Problems found inside a file are the result of the check and belong on standard output.
    EXPECT_EQ(r.strErr, "");
    const std::string p = strBad + ':';
    EXPECT_EQ(r.strOut,
              p + "4: Can not open. This is an invalid IFL file. The line is empty.\n" + p +
                  "5: Can not open. This is an invalid IFL file. The line holds no '.'.\n" + p +
                  "6: multiplier \"0\" is not a whole number of 1 or more\n" + p +
                  "7: multiplier \"x\" is not a whole number of 1 or more\n" + p +
                  "8: multiplier \" 2\" is not a whole number of 1 or more\n" + p +
                  "9: kept as it stands: not read as title, extension and multiplier\n" +
                  "checked 2 files: 6 problems\n");
}

TEST(CliCheck, ExitsZeroOnlyWhenEveryFileIsClean) {
    TempFolder folder;
    struct Case {
        const char* pszName;
        Args files;
        int nExit;
        std::string strSummary;
        std::string strError;  // standard error, when a file cannot be read
    };
    // The missing file still counts as checked and as one problem, so the summary says 2 files and
    // 1 problem, but its message goes to standard error. The 32765 lines are the largest list that
    // passes.
    const Case cases[] = {
        {"one clean file",
         {folder.Write("a.ifl", "a.tga\n")},
         0,
         "checked 1 file: no problems\n",
         ""},
        {"zero bytes", {folder.Write("z.ifl", "")}, 0, "checked 1 file: no problems\n", ""},
        {"32765 lines",
         {folder.Write("most.ifl", NumberedLines(32765))},
         0,
         "checked 1 file: no problems\n",
         ""},
        {"a file that is not there",
         {folder.Path("a.ifl"), folder.Path("gone.ifl")},
         1,
         "checked 2 files: 1 problem\n",
         "framewright-cli check: " + folder.Path("gone.ifl") +
             ": Cannot open the file: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Puts the command word in front of the row's files, as the rows hold only the files.
        const CliResult r = RunCli([&] {
            Args args{"check"};
            args.insert(args.end(), c.files.begin(), c.files.end());
            return args;
        }());
        EXPECT_EQ(r.nExit, c.nExit);
        EXPECT_EQ(r.strOut, c.strSummary);
        EXPECT_EQ(r.strErr, c.strError);
    }
    const std::string strBig = folder.Write("big.ifl", NumberedLines(32766));
    EXPECT_EQ(RunCli({"check", strBig}).strOut,
              strBig +
                  ":32766: File is too big. The editor opens at most 32765 lines.\n"
                  "checked 1 file: 1 problem\n");
}

// Reading images needs OpenImageIO, which the Windows build does not have.
#ifndef _WIN32
// The reader's own reason for a file it cannot read.
std::string ProbeReason(const std::string& strPath) {
    // The expected text is taken from the image library code at run time, so the tests do not
    // depend on its exact wording.
    const images::ImageCheck check = images::ProbeImage(strPath);
    // These expectations do not stop the caller: a file that turns out readable marks the test as
    // failed, and the comparison that follows still runs.
    EXPECT_EQ(check.state, images::ImageState::Unreadable) << strPath;
    EXPECT_FALSE(check.strReason.empty());
    return check.strReason;
}

TEST(CliCheck, ImagesAreLookedForBesideTheListFile) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path("shots/frames"));
    // A folder that carries an image's name, to show that the name alone is not enough.
    std::filesystem::create_directories(folder.Path("shots/folder.tga"));
    for (const char* pszImage :
         {"shots/frames/walk0001.tga", "shots/frames/walk0002.tga", "shots/top.tga", "abs.tga"})
        ASSERT_EQ(WriteTestImage(folder.Path(pszImage), {}), "");
    // A PNG under another name reads as what it is.
    ASSERT_EQ(WriteTestImage(folder.Path("shots/named.tga"), {}, "png"), "");
    // This name gives two problems for one line: it has no extension after its dot, and its
    // content is not an image.
    folder.Write("shots/take2.", "image");
    folder.Write("shots/text.exr", "not an image");
    const std::string strList = folder.Write("shots/walk.ifl",
                                             "frames/walk0001.tga\n"
                                             "frames\\walk0002.tga 2\n"
                                             "frames/walk0003.tga\n"
                                             ";frames/not-an-image.tga\n"
                                             "top.tga\n" +
                                                 folder.Path("abs.tga") +
                                                 "\n"
                                                 "folder.tga\n"
                                                 "take2.\n"
                                                 "text.exr\n"
                                                 "named.tga\n");
    const CliResult r = RunCli({"check", "--images", strList});
    EXPECT_EQ(r.nExit, 1);
    // A folder is not an image, whatever its name; only the headers are read.
    EXPECT_EQ(r.strOut,
              strList + ":3: image not found: " + folder.Path("shots/frames/walk0003.tga") + "\n" +
                  strList + ":7: image cannot be read: " + folder.Path("shots/folder.tga") +
                  ": a folder, not a file\n" + strList +
                  ":8: kept as it stands: not read as title, extension and multiplier\n" + strList +
                  ":8: image cannot be read: " + folder.Path("shots/take2.") + ": " +
                  ProbeReason(folder.Path("shots/take2.")) + "\n" + strList +
                  ":9: image cannot be read: " + folder.Path("shots/text.exr") + ": " +
                  ProbeReason(folder.Path("shots/text.exr")) + "\n" +
                  "checked 1 file: 5 problems\n");
    // Without --images the missing pictures are no problem of the list.
    EXPECT_EQ(RunCli({"check", strList}).strOut,
              strList +
                  ":8: kept as it stands: not read as title, extension and multiplier\n"
                  "checked 1 file: 1 problem\n");
}

// The program links no image library: images are read by the image reader
// program, only for `check --images`. The reader is looked for beside the
// program and in the installed helper folder; without it the image check
// says so and the other commands work.
TEST(CliImageReader, StartedOnlyForTheImageCheckFromBesideOrTheInstalledFolder) {
    // With this variable set, the Linux dynamic loader lists the libraries of the program and
    // exits without running it.
    const CliResult linked = RunProgram(FW_CLI_PATH, {"--help"}, {"LD_TRACE_LOADED_OBJECTS=1"});
    // Shows that a listing was really made; on an empty output the next check would pass without
    // proving anything.
    EXPECT_NE(linked.strOut.find("libc.so"), std::string::npos) << linked.strOut;
    EXPECT_EQ(linked.strOut.find("OpenImageIO"), std::string::npos) << linked.strOut;

    TempFolder folder;
    namespace fs = std::filesystem;
    fs::create_directories(folder.Path("bin"));
    // The program runs as a copy in a folder of its own, so no reader is found until the test puts
    // one in place.
    const std::string strProgram = folder.Path("bin/framewright-cli");
    fs::copy_file(FW_CLI_PATH, strProgram);
    folder.Write("bin/text.png", "not an image");
    const std::string strList = folder.Write("bin/l.ifl", "text.png\n");
    // The neighbouring literals are joined when compiling, so the macro has to be a string
    // literal. The path is built as plain text because the error message below must repeat it
    // exactly.
    const std::string strInstalled =
        folder.Path("bin") + "/" FW_READER_FROM_BIN "/framewright-image-reader";
    const CliResult without = RunProgram(strProgram, {"check", "--images", strList});
    EXPECT_EQ(without.nExit, 1);
    // The check gives up before it reports on the list: not even the summary line is printed.
    EXPECT_EQ(without.strOut, "");
    EXPECT_EQ(without.strErr, "framewright-cli check: cannot read images: the image reader " +
                                  strInstalled +
                                  " is not installed: install the package "
                                  "framewright-image-reader\n");
    // A command that reads no images works without the reader and writes its CR LF as usual.
    EXPECT_EQ(RunProgram(strProgram, {"cat", strList}).strOut, "text.png\r\n");

    const std::string strUnreadable = strList +
                                      ":1: image cannot be read: " + folder.Path("bin/text.png") +
                                      ": " + ProbeReason(folder.Path("bin/text.png")) + "\n";
    // The folder for the reader does not exist yet, and copy_file would fail without it.
    fs::create_directories(fs::path(strInstalled).parent_path());
    fs::copy_file(FW_IMAGE_READER_PATH, strInstalled);
    // The same command as before; only the reader has been added, so the change from an error to a
    // normal report comes from it.
    const CliResult installed = RunProgram(strProgram, {"check", "--images", strList});
    EXPECT_EQ(installed.nExit, 1);
    EXPECT_EQ(installed.strOut, strUnreadable + "checked 1 file: 1 problem\n");
    EXPECT_EQ(installed.strErr, "");
}

#endif

// A name with a drive letter stands as it is, as the preview reads it: it is
// not looked for inside the list's folder, even where such a folder exists.
TEST(CliCheck, ADriveLetterNameIsNotTakenInsideTheListFolder) {
    TempFolder folder;
    // Makes a real folder named "C:" inside the list's folder, with a file in it that a wrong
    // lookup would find.
    std::filesystem::create_directories(folder.Path("shots/C:/art"));
    folder.Write("shots/C:/art/walk0001.tga", "image");
    const std::string strList = folder.Write("shots/walk.ifl", "C:\\art\\walk0001.tga\n");
    const CliResult r = RunCli({"check", "--images", strList});
    EXPECT_EQ(r.nExit, 1);
    // If the name were joined to the list's folder, the file written above would be found and the
    // line could not say "not found". The message shows the name with slashes in place of the
    // backslashes.
    EXPECT_EQ(r.strOut, strList +
                            ":1: image not found: C:/art/walk0001.tga\n"
                            "checked 1 file: 1 problem\n");
}

}  // namespace
}  // namespace fw::test
