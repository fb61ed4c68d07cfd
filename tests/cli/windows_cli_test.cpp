// framewright-cli on Windows: arguments that the code page cannot spell,
// paths past 260 characters, and standard output byte for byte.

#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/cli_runner.h"

namespace fw::test {
namespace {

std::wstring LongPath(const std::string& strPath) {
    return L"\\\\?\\" + PathOfUtf8(strPath).wstring();
}

TEST(CliWindows, MergesIntoUnicodeAndLongPaths) {
    TempFolder folder;
    std::string strLong = folder.Path("long");
    for (;;) {
        ASSERT_TRUE(CreateDirectoryW(LongPath(strLong).c_str(), nullptr)) << strLong;
        if (strLong.size() > 300) break;
        strLong += "\\" + std::string(60, 'd');
    }
    const std::string strIn = folder.Write("in_\xc3\xa9.ifl", "a.tga\nb.tga 2\n");
    for (const std::string& strOut :
         {folder.Path("walk_\xc3\xbc.ifl"), strLong + "\\walk_\xc3\xbc.ifl"}) {
        SCOPED_TRACE(strOut);
        CliResult r = RunCli({"merge", strOut, strIn});
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        r = RunCli({"merge", strOut, strIn, "--at", "2"});
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        r = RunCli({"cat", strOut});
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(r.strOut, CrLfLines({"a.tga", "a.tga", "b.tga 2", "b.tga 2"}));
    }
}

TEST(CliWindows, MessagesNameTheFileAsGiven) {
    TempFolder folder;
    const std::string strMissing = folder.Path("gone_\xc3\xbc.ifl");
    const CliResult r = RunCli({"cat", strMissing});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_NE(r.strErr.find(strMissing), std::string::npos) << r.strErr;
    EXPECT_NE(r.strErr.find("No such file or directory"), std::string::npos) << r.strErr;
    EXPECT_EQ(r.strErr.find('\r'), std::string::npos) << "a CR in the message";
}

}  // namespace
}  // namespace fw::test
