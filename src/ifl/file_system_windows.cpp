// The file system on Windows: names are UTF-8 in the program and wide strings
// at the system's boundary, with the long-path prefix so that no path is cut
// at 260 characters.

#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ifl/file_io.h"
#include "ifl/file_system.h"
#include "ifl/folder_lister.h"

namespace fw {

namespace {

std::wstring Widen(std::string_view str) {
    if (str.empty()) return {};
    const int nChars =
        MultiByteToWideChar(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(nChars), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), wide.data(), nChars);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int nBytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string str(static_cast<size_t>(nBytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), str.data(), nBytes,
                        nullptr, nullptr);
    return str;
}

// The full path with the "\\?\" prefix, which lifts the 260-character limit;
// the system then takes the name literally, so '/' becomes '\' first.
std::wstring SystemPath(const std::string& strPath) {
    std::wstring wide = Widen(strPath);
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    if (wide.starts_with(L"\\\\?\\")) return wide;
    const DWORD nNeeded = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (nNeeded == 0) return wide;
    std::wstring full(nNeeded, L'\0');
    const DWORD nLength = GetFullPathNameW(wide.c_str(), nNeeded, full.data(), nullptr);
    full.resize(nLength);
    // A device ("NUL" is \\.\NUL) is named in the device space already.
    if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The reason in the words the program uses on every system.
int ErrnoOf(DWORD nError) {
    switch (nError) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

// The C library's words for these, as on Linux (the Windows runtime words
// some of them otherwise, "Not enough space" for ENOMEM).
const char* ReasonOf(int nErrno) {
    switch (nErrno) {
        case ENOENT:
            return "No such file or directory";
        case EACCES:
            return "Permission denied";
        case ENOSPC:
            return "No space left on device";
        case EEXIST:
            return "File exists";
        case ENOTDIR:
            return "Not a directory";
        case EISDIR:
            return "Is a directory";
        case ENOMEM:
            return "Cannot allocate memory";
        case ENAMETOOLONG:
            return "File name too long";
        case EFBIG:
            return "File too large";
        default:
            return "Input/output error";
    }
}

FileResult Failed(const char* pszStep, int nErrno) {
    return FileResult::Failed(std::string(pszStep) + ": " + ReasonOf(nErrno));
}

FileResult TooLarge(std::size_t nMaxBytes) {
    return FileResult::Failed("Cannot read the file: it is larger than the " +
                              std::to_string(nMaxBytes >> 20) + " MB a list file may hold");
}

FileResult Failed(const char* pszStep) {
    return Failed(pszStep, ErrnoOf(GetLastError()));
}

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle() {
        if (IsValid()) CloseHandle(m_h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool IsValid() const { return m_h != INVALID_HANDLE_VALUE && m_h != nullptr; }
    HANDLE Get() const { return m_h; }
    // Closes now and tells whether the system took the close.
    bool Close() {
        const bool bOk = CloseHandle(m_h) != 0;
        m_h = INVALID_HANDLE_VALUE;
        return bOk;
    }

private:
    HANDLE m_h;
};

bool IsDirectory(const std::wstring& wPath) {
    const DWORD nAttributes = GetFileAttributesW(wPath.c_str());
    return nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FolderOf(const std::wstring& wPath) {
    const size_t nSlash = wPath.rfind(L'\\');
    return nSlash == std::wstring::npos ? std::wstring(L".") : wPath.substr(0, nSlash);
}

bool WriteAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD nChunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD nWritten = 0;
        if (!WriteFile(h, bytes.data(), nChunk, &nWritten, nullptr)) return false;
        if (nWritten == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes.remove_prefix(nWritten);
    }
    return true;
}

std::wstring NameOf(const std::wstring& wPath) {
    const size_t nSlash = wPath.rfind(L'\\');
    return nSlash == std::wstring::npos ? wPath : wPath.substr(nSlash + 1);
}

// The companions of a save beside the target (a system path); a component
// of a name holds at most 255 UTF-16 units, never more than its UTF-8 bytes.
SaveCompanions CompanionsOf(const std::wstring& wTarget) {
    return SaveCompanionsOf(Narrow(NameOf(wTarget)), 255);
}

std::wstring BesideTarget(const std::wstring& wTarget, const std::string& strName) {
    return FolderOf(wTarget) + L"\\" + Widen(strName);
}

FileStamp StampOf(ULONGLONG nSize, const FILETIME& written) {
    const ULONGLONG nTicks =
        (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    return {nSize, static_cast<std::int64_t>(nTicks) * 100};
}

// A system path as users write it, without the long-path prefix.
std::string ShownPath(std::wstring wPath) {
    if (wPath.starts_with(L"\\\\?\\UNC\\"))
        wPath = L"\\\\" + wPath.substr(8);
    else if (wPath.starts_with(L"\\\\?\\"))
        wPath = wPath.substr(4);
    return Narrow(wPath);
}

bool Exists(const std::wstring& wPath) {
    return GetFileAttributesW(wPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

FileResult ReadRegularFile(const std::string& strPath, std::size_t nMaxBytes, std::string& strBytes,
                           FileStamp* pStamp) {
    strBytes.clear();
    const std::wstring wPath = SystemPath(strPath);
    if (IsDirectory(wPath)) return Failed("Cannot read the file", EISDIR);
    Handle file(CreateFileW(wPath.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return Failed("Cannot open the file");
    if (GetFileType(file.Get()) != FILE_TYPE_DISK)
        return FileResult::Failed("Cannot read the file: not a regular file");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return Failed("Cannot read the file");
    if (static_cast<unsigned long long>(size.QuadPart) > nMaxBytes) return TooLarge(nMaxBytes);
    std::string strBuffer;
    try {
        strBuffer.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return Failed("Cannot read the file", ENOMEM);
    }
    size_t nRead = 0;
    while (nRead < strBuffer.size()) {
        const DWORD nChunk =
            static_cast<DWORD>(std::min<size_t>(strBuffer.size() - nRead, 1u << 30));
        DWORD nGot = 0;
        if (!ReadFile(file.Get(), strBuffer.data() + nRead, nChunk, &nGot, nullptr))
            return Failed("Reading failed");
        if (nGot == 0) break;  // the file shrank while it was read
        nRead += nGot;
    }
    strBuffer.resize(nRead);
    strBytes = std::move(strBuffer);
    if (pStamp) {
        FILETIME written{};
        GetFileTime(file.Get(), nullptr, nullptr, &written);
        *pStamp = StampOf(static_cast<ULONGLONG>(size.QuadPart), written);
    }
    return FileResult::Ok();
}

std::optional<FileStamp> StampOfFile(const std::string& strPath) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SystemPath(RealPathOf(strPath)).c_str(), GetFileExInfoStandard,
                              &data))
        return std::nullopt;
    return StampOf((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                   data.ftLastWriteTime);
}

// A save on Windows always replaces the file by a rename (MoveFileExW), which
// splits hard links: it never writes in place, so it leaves no pending copy of
// its own. A pending copy a POSIX system left on a shared folder is still
// seen, and completed by a rename.
FileResult ReplaceFileContent(const FileUpdateLock& lock, std::string_view bytes) {
    if (!lock.IsHeld()) return FileResult::Failed("Cannot lock the file");
    const std::wstring wTarget = SystemPath(lock.Target());
    const DWORD nAttributes = GetFileAttributesW(wTarget.c_str());
    if (nAttributes != INVALID_FILE_ATTRIBUTES) {
        if (nAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return Failed("Replacing the file failed", EISDIR);
        // A save never replaces a file marked read-only.
        if (nAttributes & FILE_ATTRIBUTE_READONLY) return Failed("Cannot write the file", EACCES);
    }
    // Under the lock the name is this update's alone; what an update that
    // was cut short left there goes first.
    const std::wstring wTemp = BesideTarget(wTarget, CompanionsOf(wTarget).strNew);
    DeleteFileW(wTemp.c_str());
    Handle temp(CreateFileW(wTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!temp.IsValid()) return Failed("Cannot create a file in its folder");

    FileResult result = FileResult::Ok();
    if (!WriteAll(temp.Get(), bytes))
        result = Failed("Writing failed");
    else if (!FlushFileBuffers(temp.Get()))
        result = Failed("Writing to the disk failed");
    if (!temp.Close() && result) result = Failed("Writing to the disk failed");
    // A program that has the old file open for a moment (a virus scanner, the
    // indexer, a reader without delete sharing) makes the replace fail with
    // "access denied": try again for a second before saying so.
    for (int nTry = 0; result; ++nTry) {
        if (MoveFileExW(wTemp.c_str(), wTarget.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD nError = GetLastError();
        if (nTry == 20 || (nError != ERROR_ACCESS_DENIED && nError != ERROR_SHARING_VIOLATION))
            result = Failed("Replacing the file failed", ErrnoOf(nError));
        else
            Sleep(50);
    }
    if (!result) DeleteFileW(wTemp.c_str());
    return result;
}

std::optional<std::string> PendingSaveOf(const std::string& strPath) {
    const std::wstring wTarget = SystemPath(RealPathOf(strPath));
    const std::wstring wPending = BesideTarget(wTarget, CompanionsOf(wTarget).strPending);
    if (!Exists(wPending)) return std::nullopt;
    return ShownPath(wPending);
}

FileResult CompletePendingSave(const FileUpdateLock& lock) {
    if (!lock.IsHeld()) return FileResult::Failed("Cannot lock the file");
    const std::wstring wTarget = SystemPath(lock.Target());
    const std::wstring wPending = BesideTarget(wTarget, CompanionsOf(wTarget).strPending);
    if (!Exists(wPending)) return FileResult::Ok();
    if (!MoveFileExW(wPending.c_str(), wTarget.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return FileResult::Failed(Failed("Completing an interrupted save failed").strError +
                                  ". Its new content is kept in " + ShownPath(wPending));
    return FileResult::Ok();
}

std::string WorkingFolder() {
    std::wstring wFolder(MAX_PATH, L'\0');
    DWORD nLength = GetCurrentDirectoryW(static_cast<DWORD>(wFolder.size()), wFolder.data());
    if (nLength >= wFolder.size()) {
        wFolder.resize(nLength);
        nLength = GetCurrentDirectoryW(static_cast<DWORD>(wFolder.size()), wFolder.data());
    }
    if (nLength == 0 || nLength >= wFolder.size()) return {};
    wFolder.resize(nLength);
    return Narrow(wFolder);
}

std::string RealPathOf(const std::string& strPath) {
    Handle file(CreateFileW(SystemPath(strPath).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsValid()) return strPath;
    std::wstring wReal(MAX_PATH, L'\0');
    DWORD nLength = GetFinalPathNameByHandleW(
        file.Get(), wReal.data(), static_cast<DWORD>(wReal.size()), FILE_NAME_NORMALIZED);
    if (nLength >= wReal.size()) {
        wReal.resize(nLength + 1);
        nLength = GetFinalPathNameByHandleW(file.Get(), wReal.data(),
                                            static_cast<DWORD>(wReal.size()), FILE_NAME_NORMALIZED);
    }
    if (nLength == 0 || nLength >= wReal.size()) return strPath;
    wReal.resize(nLength);
    return ShownPath(wReal);
}

PathKind KindOfPath(const std::string& strPath) {
    const DWORD nAttributes = GetFileAttributesW(SystemPath(strPath).c_str());
    if (nAttributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD nError = GetLastError();
        return nError == ERROR_FILE_NOT_FOUND || nError == ERROR_PATH_NOT_FOUND ||
                       nError == ERROR_INVALID_NAME
                   ? PathKind::kMissing
                   : PathKind::kUnknown;
    }
    if (nAttributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
    if (nAttributes & FILE_ATTRIBUTE_DEVICE) return PathKind::kOther;
    return PathKind::kRegularFile;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int nArgs = 0;
    LPWSTR* ppArgs = CommandLineToArgvW(GetCommandLineW(), &nArgs);
    if (!ppArgs)
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc)
                        : std::vector<std::string>{};
    std::vector<std::string> args;
    for (int i = 1; i < nArgs; ++i) args.push_back(Narrow(ppArgs[i]));
    LocalFree(ppArgs);
    return args;
}

void SetBinaryStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// Windows raises no signal for a full disk or a closed pipe: the write fails.
void IgnoreWriteSignals() {}

// One FindFirstFileW/FindNextFileW pass; the names come back as UTF-8.
std::optional<std::vector<std::string>> SystemFolderLister::ListFolder(
    const std::string& strFolder) {
    std::wstring wPattern = SystemPath(strFolder.empty() ? "." : strFolder);
    if (!wPattern.ends_with(L'\\')) wPattern += L'\\';
    wPattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE hFind =
        FindFirstFileExW(wPattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
    if (hFind == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<std::string> names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(hFind, &found));
    const bool bFailed = GetLastError() != ERROR_NO_MORE_FILES;
    FindClose(hFind);
    if (bFailed) return std::nullopt;
    return names;
}

namespace {

// The size of the file a link names (its own entry tells none).
bool IsEmptyLinkTarget(const std::wstring& wPath) {
    const HANDLE h = CreateFileW(wPath.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER nSize{};
    const bool bEmpty =
        GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &nSize) && nSize.QuadPart == 0;
    CloseHandle(h);
    return bEmpty;
}

}  // namespace

std::vector<std::size_t> SystemFolderLister::FindEmptyFiles(const std::string& strFolder,
                                                            std::span<const std::string> names) {
    std::vector<std::size_t> empty;
    std::wstring wFolder = SystemPath(strFolder.empty() ? "." : strFolder);
    if (!wFolder.ends_with(L'\\')) wFolder += L'\\';
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::wstring wPath = wFolder + Widen(names[i]);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(wPath.c_str(), GetFileExInfoStandard, &data)) continue;
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
        if (data.nFileSizeHigh != 0 || data.nFileSizeLow != 0) continue;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !IsEmptyLinkTarget(wPath))
            continue;
        empty.push_back(i);
    }
    return empty;
}

LockState FileUpdateLock::Fail(std::string strWhy) {
    m_strError = std::move(strWhy);
    return LockState::kFailed;
}

// The lock is a byte range of a file beside the target, which the last
// holder's close removes (delete on close), so no lock file stays behind.
LockState FileUpdateLock::TryLock() {
    if (IsHeld()) return LockState::kHeld;
    const std::string strTarget = RealPathOf(m_strPath);
    const std::wstring wTarget = SystemPath(strTarget);
    const std::wstring wLock = BesideTarget(wTarget, CompanionsOf(wTarget).strLock);
    const HANDLE h =
        CreateFileW(wLock.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD nError = GetLastError();
        // A lock file its last holder has just closed cannot be opened until
        // the programs still waiting on it let go of it.
        if (nError == ERROR_ACCESS_DENIED && Exists(wLock)) return LockState::kBusy;
        return Fail(Failed("Cannot create a file in its folder", ErrnoOf(nError)).strError);
    }
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &whole)) {
        const DWORD nError = GetLastError();
        CloseHandle(h);
        if (nError == ERROR_LOCK_VIOLATION || nError == ERROR_IO_PENDING) return LockState::kBusy;
        return Fail(Failed("Cannot lock the file", ErrnoOf(nError)).strError);
    }
    m_strTarget = strTarget;
    m_strLockFile = Narrow(wLock);
    m_nLockHandle = reinterpret_cast<std::intptr_t>(h);
    return LockState::kHeld;
}

void FileUpdateLock::Release() {
    if (m_nLockHandle == -1) return;
    const HANDLE h = reinterpret_cast<HANDLE>(m_nLockHandle);
    OVERLAPPED whole{};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(h);
    m_nLockHandle = -1;
}

}  // namespace fw
