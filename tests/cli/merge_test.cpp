#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace fw::test {
namespace {

// An input file; without bytes it is left missing, or made a folder.
struct Input {
    const char* pszName;
    std::optional<std::string> bytes;
    bool bFolder = false;
};

// "merge OUT INPUT... extra...", with every input put into the folder first.
std::vector<std::string> MergeArgs(const TempFolder& folder, const std::vector<Input>& inputs,
                                   const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"merge", folder.Path("out.ifl")};
    for (const Input& input : inputs) {
        if (input.bytes) folder.Write(input.pszName, *input.bytes);
        if (input.bFolder) std::filesystem::create_directory(folder.Path(input.pszName));
        args.push_back(folder.Path(input.pszName));
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::string WithCrLf(const std::string& strLfLines) {
    std::string s;
    for (char c : strLfLines) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return s;
}

const std::string kOut = "e1.tga\ne2.tga 2\n;e3\n";  // three entries, LF line ends

TEST(CliMerge, InsertsTheLinesAtTheEntryNumber) {
    struct Case {
        const char* pszName;
        std::optional<std::string> out;  // nothing: OUT does not exist yet
        std::vector<std::string> extra;
        std::vector<std::string> lines;  // OUT afterwards
    };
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
        TempFolder folder;
        if (c.out) folder.Write("out.ifl", *c.out);
        const CliResult r = RunCli(MergeArgs(folder, inputs, c.extra));
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(r.strOut + r.strErr, "");
        EXPECT_EQ(folder.Read("out.ifl"), CrLfLines(c.lines));
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"out.ifl", "a.ifl", "b.ifl"}));
    }
}

TEST(CliMerge, TakesOutAsAnInputAndEmptyFiles) {
    TempFolder folder;
    const std::string strOut = folder.Write("out.ifl", "x.tga 1\n");
    const std::string strEmpty = folder.Write("empty.ifl", "");
    EXPECT_EQ(RunCli({"merge", strOut, strOut, strEmpty}).nExit, 0);
    EXPECT_EQ(folder.Read("out.ifl"), CrLfLines({"x.tga", "x.tga"}));
}

TEST(CliMerge, FillsTheDocumentToTheLastEntry) {
    TempFolder folder;
    folder.Write("out.ifl", NumberedLines(32000));
    const CliResult r =
        RunCli(MergeArgs(folder, {{"a.ifl", NumberedLines(700)}, {"b.ifl", NumberedLines(65)}}));
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(folder.Read("out.ifl"),
              WithCrLf(NumberedLines(32000) + NumberedLines(700) + NumberedLines(65)));
}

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
        const std::set<std::string> before = folder.Names();
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.nExit, 1);
        std::string strError = c.strError;
        strError.replace(strError.find("OUT"), 3, folder.Path("out.ifl"));
        EXPECT_TRUE(r.strErr.starts_with("framewright-cli merge: " + folder.Path(""))) << r.strErr;
        EXPECT_TRUE(r.strErr.ends_with(strError)) << r.strErr;
        EXPECT_EQ(folder.Names(), before);
        EXPECT_EQ(folder.Read("out.ifl"), c.out.value_or(""));
    }
}

TEST(CliMerge, ReportsASaveThatFails) {
    TempFolder folder;
    const std::string strOut = folder.Path("no-such-folder/out.ifl");
    const CliResult r = RunCli({"merge", strOut, folder.Write("a.ifl", "a.tga\n")});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strErr, "framewright-cli merge: could not save " + strOut +
                            ": Cannot create a file in its folder: No such file or directory.\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"a.ifl"});
}

}  // namespace
}  // namespace fw::test
