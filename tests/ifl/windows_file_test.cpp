// What only Windows can do to a list file: names in UTF-8 that the code page
// cannot spell, paths past 260 characters, the read-only attribute, a file
// held open without sharing.

#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ifl/entry_image.h"
#include "ifl/file_io.h"
#include "ifl/file_system.h"
#include "ifl/folder_lister.h"
#include "support/temp_folder.h"

namespace fw::test {
namespace {

std::wstring Wide(const std::string& str) {
    return PathOfUtf8(str).wstring();
}

// The system's own spelling of a path that may pass 260 characters.
std::filesystem::path LongPath(const std::string& strPath) {
    return std::filesystem::path(L"\\\\?\\" + Wide(strPath));
}

// A folder path of more than 260 characters inside folder, made.
std::string LongFolder(const TempFolder& folder) {
    std::string strFolder = folder.Path("long");
    for (;;) {
        EXPECT_TRUE(CreateDirectoryW(LongPath(strFolder).c_str(), nullptr)) << strFolder;
        if (strFolder.size() > 300) return strFolder;
        strFolder += "\\" + std::string(60, 'd');
    }
}

TEST(WindowsFiles, UnicodeAndLongPathsAreReadAndSaved) {
    TempFolder folder;
    for (const std::string& strPath :
         {folder.Path("walk_\xc3\xbc.ifl"), LongFolder(folder) + "\\walk_\xc3\xbc.ifl"}) {
        SCOPED_TRACE(strPath);
        ASSERT_TRUE(WriteFileSafely(strPath, "old.tga\r\n"));
        ASSERT_TRUE(WriteFileSafely(strPath, "a.tga\r\nb.tga 2\r\n"));
        std::string strBytes;
        ASSERT_TRUE(ReadWholeFile(strPath, strBytes));
        EXPECT_EQ(strBytes, "a.tga\r\nb.tga 2\r\n");
        EXPECT_EQ(KindOfPath(strPath), PathKind::kRegularFile);
        // The folder holds the name as it is spelt, and no temporary file.
        const auto names = SystemFolderLister().ListFolder(FolderOfPath(strPath));
        ASSERT_TRUE(names.has_value());
        EXPECT_EQ(*names, std::vector<std::string>{"walk_\xc3\xbc.ifl"});
    }
}

TEST(WindowsFiles, ReadOnlyFileIsRefusedAndKept) {
    TempFolder folder;
    const std::string strPath = folder.Write("f.ifl", "old.tga\r\n");
    ASSERT_TRUE(SetFileAttributesW(Wide(strPath).c_str(), FILE_ATTRIBUTE_READONLY));
    const FileResult r = WriteFileSafely(strPath, "new.tga\r\n");
    SetFileAttributesW(Wide(strPath).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.strError, "Cannot write the file: Permission denied");
    EXPECT_EQ(folder.Read("f.ifl"), "old.tga\r\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"f.ifl"});
}

TEST(WindowsFiles, FailedReplaceKeepsTheOldFile) {
    TempFolder folder;
    const std::string strPath = folder.Write("f.ifl", "old.tga\r\n");
    // Another program holds the file open and lets no one delete or rename it.
    const HANDLE hHeld = CreateFileW(Wide(strPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    const FileResult r = WriteFileSafely(strPath, "new.tga\r\n");
    CloseHandle(hHeld);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.strError, "Replacing the file failed: Permission denied");
    EXPECT_EQ(folder.Read("f.ifl"), "old.tga\r\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"f.ifl"});
}

TEST(WindowsFiles, ReplaceWaitsForAFileHeldForAMoment) {
    TempFolder folder;
    const std::string strPath = folder.Write("f.ifl", "old.tga\r\n");
    const HANDLE hHeld = CreateFileW(Wide(strPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    // A scanner lets the file go a fifth of a second later.
    std::thread scanner([hHeld] {
        Sleep(200);
        CloseHandle(hHeld);
    });
    const FileResult r = WriteFileSafely(strPath, "new.tga\r\n");
    scanner.join();
    EXPECT_TRUE(r) << r.strError;
    EXPECT_EQ(folder.Read("f.ifl"), "new.tga\r\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"f.ifl"});
}

TEST(WindowsFiles, FileOverTheSizeBoundIsRefusedInTheLinuxWords) {
    TempFolder folder;
    const std::string strPath = folder.Write("big.ifl", "");
    const HANDLE h = CreateFileW(Wide(strPath).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(kMaxListFileBytes) + 1;
    EXPECT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h));
    CloseHandle(h);
    std::string strBytes = "stale";
    const FileResult r = ReadWholeFile(strPath, strBytes);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.strError, "Cannot read the file: it is larger than the 64 MB a list file may hold");
    EXPECT_TRUE(strBytes.empty());
    EXPECT_EQ(ReadWholeFile(folder.Path("none.ifl"), strBytes).strError,
              "Cannot open the file: No such file or directory");
    // A device is no regular file, as /dev/null is not on Linux.
    EXPECT_EQ(ReadWholeFile("NUL", strBytes).strError, "Cannot read the file: not a regular file");
}

}  // namespace
}  // namespace fw::test
