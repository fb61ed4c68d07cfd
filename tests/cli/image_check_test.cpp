// check --images and --decode over the files users really have and files an
// attacker would make: each one is reported, and the check itself never
// dies with the image library.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_runner.h"
#include "support/hostile_images.h"

namespace fw::test {
namespace {

std::vector<std::string> LinesOf(const std::string& strText) {
    std::vector<std::string> lines;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);) lines.push_back(strLine);
    return lines;
}

TEST(CliImageCheck, EveryBadImageIsReportedWithAndWithoutDecoding) {
    TempFolder folder;
    const std::vector<HostileImage> cases = WriteHostileImages(folder.Path(""));
    std::string strList;
    for (const HostileImage& c : cases) strList += c.strName + "\n";
    const std::string strListPath = folder.Write("all.ifl", strList);

    for (const bool bDecode : {false, true}) {
        SCOPED_TRACE(bDecode ? "--decode" : "headers");
        std::vector<std::string> args = {"check", "--images"};
        if (bDecode) args.push_back("--decode");
        args.push_back(strListPath);
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.nExit, 1);
        EXPECT_EQ(r.strErr, "");
        std::vector<std::string> expected;
        int nProblems = 0;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const HostileImage& c = cases[i];
            if ((bDecode ? c.strDecode : c.strProbe) == "present") continue;
            ++nProblems;
            expected.push_back(strListPath + ":" + std::to_string(i + 1) +
                               ": image cannot be read: " + folder.Path(c.strName) + ": ");
            if (bDecode || c.strDecode == c.strProbe) expected.back() += c.strReason;
        }
        const std::vector<std::string> lines = LinesOf(r.strOut);
        ASSERT_EQ(lines.size(), expected.size() + 1) << r.strOut;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Where the library gives its own reason, only the start is known.
            EXPECT_TRUE(lines[i].starts_with(expected[i])) << lines[i] << "\nnot " << expected[i];
            EXPECT_GT(lines[i].size(), expected[i].size() - 1) << lines[i];
        }
        EXPECT_EQ(lines.back(), "checked 1 file: " + std::to_string(nProblems) + " problems");
    }
}

}  // namespace
}  // namespace fw::test
