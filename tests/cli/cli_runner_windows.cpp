// Runs framewright-cli.exe as a child process on Windows, its output streams
// sent to files that the test reads back.

#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/windows_process.h"

namespace fw::test {

namespace {

std::wstring Widen(const std::string& str) {
    if (str.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), wide.data(), n);
    return wide;
}

// One word of a command line as the C runtime splits it again: quoted, with
// the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& word) {
    std::wstring out = L"\"";
    size_t nBackslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++nBackslashes;
            continue;
        }
        out.append(c == L'"' ? nBackslashes * 2 + 1 : nBackslashes, L'\\');
        nBackslashes = 0;
        out += c;
    }
    out.append(nBackslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE Inheritable(const std::wstring& path, DWORD nAccess, DWORD nDisposition) {
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    return CreateFileW(path.c_str(), nAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, nDisposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool StartProcess(std::wstring& commandLine, BOOL bInheritHandles, DWORD nFlags, STARTUPINFOW& si,
                  PROCESS_INFORMATION& pi, DWORD& nError) {
    // Wine, busy with many tests side by side, now and then fails to start a
    // process that starts the next moment; a few tries keep that apart from
    // a program that cannot start at all.
    for (int nTry = 0; nTry < 5; ++nTry) {
        if (nTry > 0) Sleep(200 * nTry);
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, bInheritHandles, nFlags,
                           nullptr, nullptr, &si, &pi))
            return true;
        nError = GetLastError();
    }
    return false;
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& strStdout) {
    TempFolder capture;
    const std::string strOutPath = strStdout.empty() ? capture.Path("stdout") : strStdout;
    const std::string strErrPath = capture.Path("stderr");
    const bool bNullOut = strOutPath == "/dev/full" || strOutPath == "/dev/null";
    const HANDLE hIn = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE hOut =
        Inheritable(bNullOut ? L"NUL" : Widen(strOutPath), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE hErr = Inheritable(Widen(strErrPath), GENERIC_WRITE, CREATE_ALWAYS);

    std::wstring commandLine = Quoted(Widen(FW_CLI_PATH));
    for (const std::string& strArg : args) commandLine += L" " + Quoted(Widen(strArg));
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hIn;
    si.hStdOutput = hOut;
    si.hStdError = hErr;
    PROCESS_INFORMATION pi{};
    CliResult result;
    DWORD nError = 0;
    const bool bStarted = StartProcess(commandLine, TRUE, 0, si, pi, nError);
    CloseHandle(hIn);
    CloseHandle(hOut);
    CloseHandle(hErr);
    EXPECT_TRUE(bStarted) << "could not start " << FW_CLI_PATH << " (error " << nError << ")";
    if (!bStarted) return result;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD nExit = 0;
    if (GetExitCodeProcess(pi.hProcess, &nExit)) result.nExit = static_cast<int>(nExit);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    if (strStdout.empty()) result.strOut = capture.Read("stdout");
    result.strErr = capture.Read("stderr");
    return result;
}

}  // namespace fw::test
