/*
 * Runs the merge command through RunCli on lists in a temporary folder and compares the exit code,
 * the two output streams, the written list and the folder's file names. The input files are put on
 * disk before the command starts, by MergeArgs or by the test itself. A merge that succeeds is
 * expected to be silent and to write CRLF line ends whatever its inputs used; one that fails must
 * exit with 1 and leave the folder as it was. ShotFolders supplies the folder tree for the test of
 * names rewritten relative to OUT's folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "ifl/entry_image.h"
#include "ifl/ifl_format.h"

namespace fw::test {
namespace {

// An input file; without bytes it is left missing, or made a folder.
struct Input {
    const char* pszName;
    // An empty string is not the same as no value: it writes a file of no bytes, while no value
    // writes nothing.
    std::optional<std::string> bytes;
    bool bFolder = false;
};

// "merge OUT INPUT... extra...", with every input put into the folder first.
std::vector<std::string> MergeArgs(const TempFolder& folder, const std::vector<Input>& inputs,
                                   const std::vector<std::string>& extra = {}) {
    // OUT is named here but not created; a test that wants it to exist writes out.ifl itself.
    std::vector<std::string> args{"merge", folder.Path("out.ifl")};
    for (const Input& input : inputs) {
        if (input.bytes) folder.Write(input.pszName, *input.bytes);
        if (input.bFolder) std::filesystem::create_directory(folder.Path(input.pszName));
        // The path is passed on even when nothing was written for it, which is how the missing
        // file reaches the command.
        args.push_back(folder.Path(input.pszName));
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Builds expected bytes from LF text: each LF becomes CR LF and other characters are copied, so
// "a\nb\n" grows from 4 bytes to 6. The text must not hold CRLF already, or a second CR would be
// added.
std::string WithCrLf(const std::string& strLfLines) {
    std::string s;
    for (char c : strLfLines) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return s;
}

// The comment line counts as an entry, so the End row is number 4.
const std::string kOut = "e1.tga\ne2.tga 2\n;e3\n";  // three entries, LF line ends

// --at counts entries from 1 and puts the inputs, in command-line order, before the entry with
// that number. With three entries in OUT, 2 lands between e1 and e2, 4 and 99 both append, and 0
// and -3 both go to the front: a number out of range is clamped, not refused.
TEST(CliMerge, InsertsTheLinesAtTheEntryNumber) {
    struct Case {
        const char* pszName;
        std::optional<std::string> out;  // nothing: OUT does not exist yet
        std::vector<std::string> extra;
        std::vector<std::string> lines;  // OUT afterwards
    };
    // a.ifl ends its lines with CRLF, b.ifl has no line end at all and OUT uses LF. The result
    // must still be CRLF throughout, with b1.tga on a line of its own even where an old entry
    // follows it.
    const std::vector<Input> inputs{{"a.ifl", "a1.tga\r\na2.tga 3\r\n"}, {"b.ifl", "b1.tga"}};
    const Case cases[] = {
        {"OUT created", std::nullopt, {}, {"a1.tga", "a2.tga 3", "b1.tga"}},
        {"at the end by default",
         kOut,
         {},
         {"e1.tga", "e2.tga 2", ";e3", "a1.tga", "a2.tga 3", "b1.tga"}},
        {"at 1",
         kOut,
         {"--at", "1"},
         {"a1.tga", "a2.tga 3", "b1.tga", "e1.tga", "e2.tga 2", ";e3"}},
        {"at 2", kOut, {"--at=2"}, {"e1.tga", "a1.tga", "a2.tga 3", "b1.tga", "e2.tga 2", ";e3"}},
        {"at the End row",
         kOut,
         {"--at", "4"},
         {"e1.tga", "e2.tga 2", ";e3", "a1.tga", "a2.tga 3", "b1.tga"}},
        {"past the end",
         kOut,
         {"--at", "99"},
         {"e1.tga", "e2.tga 2", ";e3", "a1.tga", "a2.tga 3", "b1.tga"}},
        {"before the first",
         kOut,
         {"--at", "-3"},
         {"a1.tga", "a2.tga 3", "b1.tga", "e1.tga", "e2.tga 2", ";e3"}},
        {"at 0",
         kOut,
         {"--at", "0"},
         {"a1.tga", "a2.tga 3", "b1.tga", "e1.tga", "e2.tga 2", ";e3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Each case needs a new folder, because the merge overwrites out.ifl and the check of the
        // names counts on nothing being left over.
        TempFolder folder;
        if (c.out) folder.Write("out.ifl", *c.out);
        const CliResult r = RunCli(MergeArgs(folder, inputs, c.extra));
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(r.strOut + r.strErr, "");
        EXPECT_EQ(folder.Read("out.ifl"), CrLfLines(c.lines));
        // No temporary file from the save may remain beside the list.
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"out.ifl", "a.ifl", "b.ifl"}));
    }
}

// OUT serves as the document and as an input at once, so its entry must be read both times before
// the save replaces it, and comes out twice. The multiplier 1 is not written back: "x.tga 1"
// becomes "x.tga". A file of no bytes adds no entry and is no error, unlike a file holding an
// empty line.
TEST(CliMerge, TakesOutAsAnInputAndEmptyFiles) {
    TempFolder folder;
    const std::string strOut = folder.Write("out.ifl", "x.tga 1\n");
    const std::string strEmpty = folder.Write("empty.ifl", "");
    EXPECT_EQ(RunCli({"merge", strOut, strOut, strEmpty}).nExit, 0);
    EXPECT_EQ(folder.Read("out.ifl"), CrLfLines({"x.tga", "x.tga"}));
}

// 32000 + 700 + 65 = 32765 entries still fit. The failure cases below use 66 in place of 65 and
// are refused, so together the tests fix the limit from both sides.
TEST(CliMerge, FillsTheDocumentToTheLastEntry) {
    TempFolder folder;
    folder.Write("out.ifl", NumberedLines(32000));
    const CliResult r =
        RunCli(MergeArgs(folder, {{"a.ifl", NumberedLines(700)}, {"b.ifl", NumberedLines(65)}}));
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(folder.Read("out.ifl"),
              WithCrLf(NumberedLines(32000) + NumberedLines(700) + NumberedLines(65)));
}

// A bad second input must not let the entries of a good first one through, and an OUT that did not
// exist must not appear. Line numbers in the messages count from 1 within the file they name, so
// "b.tga\nnodot\n" fails at b.ifl:2.
TEST(CliMerge, ChangesNothingWhenAnyFileCannotBeMerged) {
    struct Case {
        const char* pszName;
        std::optional<std::string> out;
        std::vector<Input> inputs;
        std::string strError;  // the end of the one line on standard error
    };
    const Case cases[] = {
        {"an invalid line in the second file",
         kOut,
         {{"a.ifl", "a.tga\n"}, {"b.ifl", "b.tga\nnodot\n"}},
         "b.ifl:2: Can not open. This is an invalid IFL file. The line holds no '.'. OUT was not "
         "changed.\n"},
        {"an invalid line, OUT missing",
         std::nullopt,
         {{"a.ifl", "\n"}},
         "a.ifl:1: Can not open. This is an invalid IFL file. The line is empty. OUT was not "
         "changed.\n"},
        {"an invalid OUT",
         "e1.tga\n\n",
         {{"a.ifl", "a.tga\n"}},
         "out.ifl:2: Can not open. This is an invalid IFL file. The line is empty. OUT was not "
         "changed.\n"},
        {"more lines than the document holds",
         NumberedLines(32000),
         {{"a.ifl", NumberedLines(700)}, {"b.ifl", NumberedLines(66)}},
         "b.ifl: File is too big. Nothing was merged. OUT was not changed.\n"},
        {"a file that cannot be read",
         kOut,
         {{"a.ifl", "a.tga\n"}, {"sub", std::nullopt, true}},
         "sub: The file could not be opened for merging. Cannot read the file: Is a directory. "
         "OUT was not changed.\n"},
        {"a file that is not there",
         std::nullopt,
         {{"gone.ifl", std::nullopt}},
         "gone.ifl: The file could not be opened for merging. Cannot open the file: No such file "
         "or directory. OUT was not changed.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        TempFolder folder;
        if (c.out) folder.Write("out.ifl", *c.out);
        const std::vector<std::string> args = MergeArgs(folder, c.inputs);
        // Taken after MergeArgs has written the inputs and before the command runs, so that a file
        // added or removed by the command shows as a difference.
        const std::set<std::string> before = folder.Names();
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.nExit, 1);
        std::string strError = c.strError;
        // The word OUT in the expected text stands for a path known only once the folder exists.
        // Just the first OUT is replaced, and a text without one would make replace throw
        // std::out_of_range.
        strError.replace(strError.find("OUT"), 3, folder.Path("out.ifl"));
        EXPECT_TRUE(r.strErr.starts_with("framewright-cli merge: " + folder.Path(""))) << r.strErr;
        EXPECT_TRUE(r.strErr.ends_with(strError)) << r.strErr;
        EXPECT_EQ(folder.Names(), before);
        // For an OUT that was never there Read is expected to give an empty string, so this line
        // alone would also pass for an empty new file; the comparison of the names rules that out.
        EXPECT_EQ(folder.Read("out.ifl"), c.out.value_or(""));
    }
}

// The input is valid, so the merge gets as far as saving and fails there, because OUT's folder is
// missing. The command must not create that folder: a.ifl stays the only name.
TEST(CliMerge, ReportsASaveThatFails) {
    TempFolder folder;
    const std::string strOut = folder.Path("no-such-folder/out.ifl");
    const CliResult r = RunCli({"merge", strOut, folder.Write("a.ifl", "a.tga\n")});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strErr, "framewright-cli merge: could not save " + strOut +
                            ": Cannot create a file in its folder: No such file or directory.\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"a.ifl"});
}

// Three shots, each with its list beside its frames, named as from-disk
// --relative-to and Add Existing Frames name them, and a reel in a folder
// of its own that they are merged into.
class ShotFolders {
public:
    // The frames are there so that a name can be tested by looking for its image; their content
    // plays no part. The lists mix the forms a name can take: plain, with ./, into a subfolder,
    // through .., absolute, and a comment that looks like a path.
    ShotFolders() {
        for (const char* pszFolder :
             {"shots/s1", "shots/s2/sub", "shots/s3", "shots/common", "reel"})
            std::filesystem::create_directories(PathOfUtf8(folder.Path(pszFolder)));
        for (const char* pszFrame :
             {"shots/s1/walk.0001.tga", "shots/s1/walk.0002.tga", "shots/s2/run.0001.tga",
              "shots/s2/sub/run.0002.tga", "shots/common/bg.tga", "shots/s3/fly.0001.tga",
              "shots/s3/fly.0002.tga", "reel/title.tga", "reel/end.tga"})
            folder.Write(pszFrame, "frame");
        folder.Write("shots/s1/s1.ifl", "walk.0001.tga\r\n./walk.0002.tga 2\r\n;s1 ./x\r\n");
        folder.Write("shots/s2/s2.ifl", "run.0001.tga 3\nsub/run.0002.tga\n../common/bg.tga\n");
        folder.Write("shots/s3/s3.ifl", folder.Path("shots/s3/fly.0001.tga") + "\nfly.0002.tga\n");
        folder.Write("reel/local.ifl", "./end.tga\n");
    }
    // In merge order; Merged gives its lines in the same sequence.
    std::vector<std::string> Lists() const {
        return {folder.Path("shots/s1/s1.ifl"), folder.Path("shots/s2/s2.ifl"),
                folder.Path("shots/s3/s3.ifl"), folder.Path("reel/local.ifl")};
    }
    // The lines of the reel once the lists are merged after title.tga: the
    // names as they were, or rebased. A name without a separator gets the
    // system's.
    std::vector<std::string> Merged(bool bRebased) const {
#ifdef _WIN32
        const std::string s1 = "..\\shots\\s1\\", s2 = "..\\shots\\s2\\", s3 = "..\\shots\\s3\\";
#else
        const std::string s1 = "../shots/s1/", s2 = "../shots/s2/", s3 = "../shots/s3/";
#endif
        if (!bRebased)
            return {"title.tga",         "walk.0001.tga",
                    "./walk.0002.tga 2", ";s1 ./x",
                    "run.0001.tga 3",    "sub/run.0002.tga",
                    "../common/bg.tga",  folder.Path("shots/s3/fly.0001.tga"),
                    "fly.0002.tga",      "./end.tga"};
        // A name is resolved from its own list's folder and then spelled from reel:
        // ../common/bg.tga in shots/s2 means shots/common/bg.tga, which is ../shots/common/bg.tga
        // from reel. The ./ before walk.0002.tga falls away and multipliers stay. The comment, the
        // absolute name and ./end.tga, whose list already lies in reel, are not touched.
        return {"title.tga",
                s1 + "walk.0001.tga",
                "../shots/s1/walk.0002.tga 2",
                ";s1 ./x",
                s2 + "run.0001.tga 3",
                "../shots/s2/sub/run.0002.tga",
                "../shots/common/bg.tga",
                folder.Path("shots/s3/fly.0001.tga"),
                s3 + "fly.0002.tga",
                "./end.tga"};
    }
    // The entries of the list at strPath whose image is not there, read as
    // check --images reads them.
    std::vector<std::string> MissingImages(const std::string& strPath) const {
        const IflParseResult parsed = ParseIflFile(folder.Read(strPath), 100);
        std::vector<std::string> missing;
        for (const Entry& row : parsed.rows) {
            // Names are resolved against the list's folder, not the working directory, so the same
            // line can find its image in one list and miss it in another.
            const std::string strImage =
                ImagePathOf(ImageNameOf(row), ListFolderOf(folder.Path(strPath)));
            if (!row.IsComment() && !std::filesystem::exists(PathOfUtf8(strImage)))
                missing.push_back(strImage);
        }
        return missing;
    }

    TempFolder folder;
};

TEST(CliMerge, RebasesTheNamesOfListsInOtherFolders) {
    for (const bool bKeepNames : {false, true}) {
        SCOPED_TRACE(bKeepNames ? "--keep-names" : "rebased");
        // Built anew for each round, since the first merge has already changed reel.ifl.
        ShotFolders shots;
        shots.folder.Write("reel/reel.ifl", "title.tga\n");
        std::vector<std::string> args{"merge", shots.folder.Path("reel/reel.ifl")};
        for (const std::string& strList : shots.Lists()) args.push_back(strList);
        if (bKeepNames) args.emplace_back("--keep-names");
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(r.strOut + r.strErr, "");
        EXPECT_EQ(shots.folder.Read("reel/reel.ifl"), CrLfLines(shots.Merged(!bKeepNames)));
        // With the names kept, six images are missing from reel: both walk frames, both run
        // frames, bg.tga and fly.0002.tga. title.tga and end.tga lie in reel, and the absolute
        // fly.0001.tga is found from anywhere.
        EXPECT_EQ(shots.MissingImages("reel/reel.ifl").size(), bKeepNames ? 6u : 0u);
    }
}

TEST(CliMerge, ChangesNothingWhenANameCannotBeRewritten) {
    // From the reel's folder the name would be ";b c/a.tga", a comment, or
    // "./;b c/a.tga", the extension "/;b" held "c/a.tga" times.
    TempFolder folder;
    std::filesystem::create_directory(PathOfUtf8(folder.Path(";b c")));
    const std::string strOut = folder.Write("out.ifl", "e1.tga\n");
    const std::string strList = folder.Write(";b c/l.ifl", ";first\na.tga 2\n");
    const CliResult r = RunCli({"merge", strOut, strList});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strErr, "framewright-cli merge: " + strList + ":2: the name a.tga cannot be " +
                            "rewritten for " + strOut +
                            ": no IFL line would read back as the same file. --keep-names keeps " +
                            "the names as they stand. " + strOut + " was not changed.\n");
    EXPECT_EQ(folder.Read("out.ifl"), "e1.tga\n");
    // The same merge succeeds once no name has to be rewritten, which shows that the rewriting
    // alone caused the refusal.
    EXPECT_EQ(RunCli({"merge", strOut, strList, "--keep-names"}).nExit, 0);
    EXPECT_EQ(folder.Read("out.ifl"), CrLfLines({"e1.tga", ";first", "a.tga 2"}));
}

}  // namespace
}  // namespace fw::test
