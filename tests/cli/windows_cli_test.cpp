// framewright-cli on Windows: arguments that the code page cannot spell,
// paths past 260 characters, and standard output byte for byte.

#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/cli_runner.h"
#include "cli/windows_process.h"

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
        // The names are rewritten for OUT's folder, as many folders below
        // the input's as OUT's path has separators more.
        const std::string strOutFolder = strOut.substr(0, strOut.rfind('\\'));
        std::string strUp;
        for (char c : strOutFolder.substr(folder.Path().size()))
            if (c == '\\') strUp += "..\\";
        EXPECT_EQ(r.strOut, CrLfLines({strUp + "a.tga", strUp + "a.tga", strUp + "b.tga 2",
                                       strUp + "b.tga 2"}));
    }
}

// Render-farm jobs appending to one list at once, all let go together: the
// update lock lets none of them lose another's entries.
TEST(CliWindows, ConcurrentMergesIntoOneFileLoseNoUpdate) {
    TempFolder folder;
    const std::string strOut = folder.Path("shots_\xc3\xbc.ifl");
    constexpr int kJobs = 16;
    std::string strExpected;
    std::vector<PROCESS_INFORMATION> jobs;
    for (int i = 0; i < kJobs; ++i) {
        std::string strLines;
        for (int n = 0; n < 400; ++n)
            strLines += "job" + std::to_string(i) + "_" + std::to_string(n) + ".tga\r\n";
        strExpected += strLines;
        const std::string strIn = folder.Write("job" + std::to_string(i) + ".ifl", strLines);
        std::wstring commandLine = L"\"" + PathOfUtf8(FW_CLI_PATH).wstring() + L"\" merge \"" +
                                   PathOfUtf8(strOut).wstring() + L"\" \"" +
                                   PathOfUtf8(strIn).wstring() + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        DWORD nError = 0;
        ASSERT_TRUE(StartProcess(commandLine, FALSE, CREATE_SUSPENDED, si, pi, nError))
            << "error " << nError;
        jobs.push_back(pi);
    }
    for (const PROCESS_INFORMATION& pi : jobs) ResumeThread(pi.hThread);
    for (const PROCESS_INFORMATION& pi : jobs) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD nExit = 1;
        GetExitCodeProcess(pi.hProcess, &nExit);
        EXPECT_EQ(nExit, 0u);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    const std::string strMerged = folder.Read("shots_\xc3\xbc.ifl");
    EXPECT_EQ(strMerged.size(), strExpected.size());
    for (int i = 0; i < kJobs; ++i)
        EXPECT_NE(strMerged.find("job" + std::to_string(i) + "_0.tga\r\n"), std::string::npos)
            << "job " << i << " lost";
    // No temporary file and no lock file stays behind.
    EXPECT_EQ(folder.Names().size(), static_cast<std::size_t>(kJobs + 1));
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

// Without an image reader the image check still finds what a crashed render
// leaves: a frame of no bytes beside a good one and a missing one.
TEST(CliWindows, ImageCheckReportsEmptyAndMissingFrames) {
    TempFolder folder;
    folder.Write("good_\xc3\xa9.tga", "not read, only there");
    folder.Write("empty.tga", "");
    const std::string strList =
        folder.Write("frames.ifl", "good_\xc3\xa9.tga\nempty.tga\ngone.tga\n");
    const CliResult r = RunCli({"check", "--images", strList});
    EXPECT_EQ(r.nExit, 1) << r.strErr;
    const std::string strReport = r.strOut + r.strErr;
    EXPECT_NE(strReport.find(":2: image cannot be read: "), std::string::npos) << strReport;
    EXPECT_NE(strReport.find("empty.tga: empty file (0 bytes)"), std::string::npos) << strReport;
    EXPECT_NE(strReport.find(":3: "), std::string::npos) << strReport;
    EXPECT_EQ(strReport.find(":1: "), std::string::npos) << strReport;
}

}  // namespace
}  // namespace fw::test
