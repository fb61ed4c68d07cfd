/*
 * Checks reading and saving of whole files, and the lock that keeps two savers apart, against real
 * files in a temporary folder. A save given a path takes the lock by itself, while a save given a
 * lock writes under the one its caller already holds. After a save the tests look at the folder's
 * names as well as the file's bytes, so a leftover temporary or lock file fails them too.
 */
#include "ifl/file_io.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/temp_folder.h"

namespace fw::test {
namespace {

TEST(ReadWholeFile, KeepsEveryByte) {
    TempFolder folder;
    // The explicit length keeps the string from ending at the zero byte in the middle. It also
    // takes in the literal's closing zero, so the file ends in one.
    const std::string bytes("a.tga\r\n\0\xff;x\r", 13);
    // Old text in the target shows that a read replaces the string and does not append to it.
    std::string read = "stale";
    ASSERT_TRUE(ReadWholeFile(folder.Write("f.ifl", bytes), read));
    EXPECT_EQ(read, bytes);
    ASSERT_TRUE(ReadWholeFile(folder.Write("empty.ifl", ""), read));
    EXPECT_EQ(read, "");
}

TEST(ReadWholeFile, FailsOnMissingFileAndFolder) {
    TempFolder folder;
    std::string read;
    EXPECT_FALSE(ReadWholeFile(folder.Path("missing.ifl"), read));
    std::filesystem::create_directory(folder.Path("dir.ifl"));
    const FileResult r = ReadWholeFile(folder.Path("dir.ifl"), read);
    EXPECT_FALSE(r);
    // The reason must be the system's own text for a folder, not just some failure.
    EXPECT_NE(r.strError.find(std::strerror(EISDIR)), std::string::npos) << r.strError;
}

// Permission bits and symbolic links: POSIX only.
#ifndef _WIN32
TEST(WriteFileSafely, ReplacesTheFileAndKeepsItsMode) {
    TempFolder folder;
    const std::string strPath = folder.Write("f.ifl", "old contents\r\n");
    ASSERT_EQ(chmod(strPath.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileSafely(strPath, "new\r\n"));
    EXPECT_EQ(folder.Read("f.ifl"), "new\r\n");
    // st_mode also holds the file type; the mask below leaves only the permission bits.
    struct stat st {};
    ASSERT_EQ(stat(strPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"f.ifl"});
}

TEST(WriteFileSafely, ReplacesTheFileALinkPointsTo) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("real"));
    folder.Write("real/f.ifl", "old\r\n");
    // The link's text is relative, so it is resolved from the link's own folder, not from the
    // working folder.
    ASSERT_EQ(symlink("real/f.ifl", folder.Path("link.ifl").c_str()), 0);
    ASSERT_TRUE(WriteFileSafely(folder.Path("link.ifl"), "new\r\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.ifl")));
    EXPECT_EQ(folder.Read("real/f.ifl"), "new\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"link.ifl", "real"}));
    // A link to a file not there yet: the save makes that file, as any
    // program writing through the link would.
    ASSERT_EQ(symlink("real/later.ifl", folder.Path("ahead.ifl").c_str()), 0);
    ASSERT_TRUE(WriteFileSafely(folder.Path("ahead.ifl"), "made\r\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("ahead.ifl")));
    EXPECT_EQ(folder.Read("real/later.ifl"), "made\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"ahead.ifl", "link.ifl", "real"}));
}
#endif

// Two holders of one file's lock, in one program or two, never hold it at
// once; the lock leaves no file behind.
TEST(FileUpdateLock, IsBusyWhileAnotherHoldsIt) {
    TempFolder folder;
    const std::string strPath = folder.Write("f.ifl", "old\r\n");
    // Making a lock object takes nothing; TryLock does, so both can exist for one path.
    FileUpdateLock first(strPath), second(strPath);
    ASSERT_EQ(first.TryLock(), LockState::kHeld) << first.Error();
    EXPECT_EQ(second.TryLock(), LockState::kBusy);
    EXPECT_EQ(WaitForUpdateLock(second, 0), LockState::kBusy);
    // This call wants the lock for itself and is refused while first holds it. The next one is
    // handed first and so gets through.
    EXPECT_EQ(WriteFileSafely(strPath, "new\r\n").strError, "Another program is updating the file");
    ASSERT_TRUE(WriteFileSafely(first, "new\r\n"));
    first.Release();
    EXPECT_EQ(second.TryLock(), LockState::kHeld) << second.Error();
    second.Release();
    EXPECT_EQ(folder.Read("f.ifl"), "new\r\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"f.ifl"});
}

TEST(WriteFileSafely, FailureNamesTheReasonAndLeavesNothingBehind) {
    TempFolder folder;
    // No folder to write in.
    FileResult r = WriteFileSafely(folder.Path("missing/f.ifl"), "x\r\n");
    EXPECT_FALSE(r);
    EXPECT_NE(r.strError.find(std::strerror(ENOENT)), std::string::npos) << r.strError;
    // The rename fails: the target is a folder.
    std::filesystem::create_directory(folder.Path("dir.ifl"));
    // With a file inside, the test can also see that the folder's contents survive the failed
    // save.
    folder.Write("dir.ifl/inside", "kept");
    r = WriteFileSafely(folder.Path("dir.ifl"), "x\r\n");
    EXPECT_FALSE(r);
    EXPECT_NE(r.strError.find("Replacing the file failed"), std::string::npos) << r.strError;
    EXPECT_EQ(folder.Names(), std::set<std::string>{"dir.ifl"});
    EXPECT_EQ(folder.Read("dir.ifl/inside"), "kept");
}

}  // namespace
}  // namespace fw::test
