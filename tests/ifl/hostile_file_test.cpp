// Files where a plain rename cannot serve, and files too big to hold: the
// save writes wherever the file lives and never loses the new content; the
// reader refuses what it cannot hold before allocating for it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ifl/file_io.h"
#include "support/temp_folder.h"

namespace fw::test {
namespace {

void MakeSparse(const std::string& strPath, off_t nSize) {
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, nSize), 0) << std::strerror(errno);
    close(fd);
}

TEST(ReadWholeFile, RefusesWhatIsNoRegularFileOrTooBigToHold) {
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.Path("pipe.ifl").c_str(), 0644), 0);
    MakeSparse(folder.Path("huge.ifl"), off_t(100) << 30);  // 100 GB, no blocks
    MakeSparse(folder.Path("over.ifl"), static_cast<off_t>(kMaxListFileBytes) + 1);
    MakeSparse(folder.Path("limit.ifl"), static_cast<off_t>(kMaxListFileBytes));
    const std::string strTooBig =
        "Cannot read the file: it is larger than the 64 MB a list file "
        "may hold";
    struct Case {
        std::string path;
        std::string reason;  // empty: read
    };
    const Case cases[] = {
        {folder.Path("pipe.ifl"), "Cannot read the file: not a regular file"},
        {"/dev/zero", "Cannot read the file: not a regular file"},
        {"/dev/null", "Cannot read the file: not a regular file"},
        {folder.Path("huge.ifl"), strTooBig},
        {folder.Path("over.ifl"), strTooBig},
        {folder.Path("limit.ifl"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string strBytes = "left over";
        const FileResult r = ReadWholeFile(c.path, strBytes);
        if (c.reason.empty()) {
            EXPECT_TRUE(r) << r.strError;
            EXPECT_EQ(strBytes.size(), kMaxListFileBytes);
        } else {
            EXPECT_FALSE(r);
            EXPECT_EQ(r.strError, c.reason);
            EXPECT_TRUE(strBytes.empty());
        }
    }
}

// Names of 248 to 255 bytes leave no room for the usual temporary name.
TEST(WriteFileSafely, SavesAFileWithTheLongestName) {
    TempFolder folder;
    for (const size_t nLength : {248u, 250u, 255u}) {
        SCOPED_TRACE(nLength);
        const std::string strName = std::string(nLength - 4, 'n') + ".ifl";
        const std::string strPath = folder.Write(strName, "old.tga\r\n");
        const FileResult r = WriteFileSafely(strPath, "new.tga\r\n");
        EXPECT_TRUE(r) << r.strError;
        EXPECT_EQ(folder.Read(strName), "new.tga\r\n");
        EXPECT_EQ(folder.Names(), std::set<std::string>{strName});
        std::filesystem::remove(strPath);
    }
}

// A rename would give the saved name a new file and leave the other names
// on the old content.
TEST(WriteFileSafely, KeepsHardLinksTogether) {
    TempFolder folder;
    const std::string strPath = folder.Write("a.ifl", "old.tga\r\n");
    ASSERT_EQ(link(strPath.c_str(), folder.Path("b.ifl").c_str()), 0);
    chmod(strPath.c_str(), 0640);
    const FileResult r = WriteFileSafely(strPath, "new.tga\r\nlonger.tga\r\n");
    ASSERT_TRUE(r) << r.strError;
    for (const char* pszName : {"a.ifl", "b.ifl"})
        EXPECT_EQ(folder.Read(pszName), "new.tga\r\nlonger.tga\r\n") << pszName;
    struct stat st {};
    ASSERT_EQ(stat(strPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A shorter content leaves nothing of the longer one.
    ASSERT_TRUE(WriteFileSafely(folder.Path("b.ifl"), "x.tga\r\n"));
    EXPECT_EQ(folder.Read("a.ifl"), "x.tga\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.ifl", "b.ifl"}));
}

// Containers mount single files: the file is a mount point, and a rename
// over it fails with EBUSY. The child mounts in its own mount namespace.
TEST(WriteFileSafely, SavesAFileThatIsAMountPoint) {
    TempFolder folder;
    const std::string strSource = folder.Write("host.ifl", "old.tga\r\n");
    std::filesystem::create_directory(folder.Path("box"));
    const std::string strTarget = folder.Write("box/mounted.ifl", "");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            _exit(77);
        if (mount(strSource.c_str(), strTarget.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(77);
        const FileResult r = WriteFileSafely(strTarget, "new.tga\r\n");
        std::ifstream in(strTarget, std::ios::binary);
        const std::string strRead{std::istreambuf_iterator<char>(in), {}};
        const bool bNoTemporary =
            std::distance(std::filesystem::directory_iterator(folder.Path("box")),
                          std::filesystem::directory_iterator()) == 1;
        _exit(r && strRead == "new.tga\r\n" && bNoTemporary ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus)) << "status " << nStatus;
    if (WEXITSTATUS(nStatus) == 77) GTEST_SKIP() << "cannot bind-mount a file here (not root?)";
    EXPECT_EQ(WEXITSTATUS(nStatus), 0) << "the save through the mount failed";
    EXPECT_EQ(folder.Read("host.ifl"), "new.tga\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"box", "host.ifl"}));
}

// A write in place first makes the file as long as its new content, so a
// disk too full for it (here a small file system that holds the new copy but
// not the grown file too) fails before a byte of the old content is written
// over, and nothing is left behind.
TEST(WriteFileSafely, AFullDiskFailsBeforeTheWriteInPlace) {
    TempFolder folder;
    const std::string strRoot = folder.Path("small");
    std::filesystem::create_directory(strRoot);
    const std::string strOld(4 << 10, 'o');
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(report[0]);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            _exit(77);
        if (mount("tmpfs", strRoot.c_str(), "tmpfs", 0, "size=64k") != 0) _exit(77);
        const std::string strPath = strRoot + "/a.ifl";
        std::ofstream(strPath, std::ios::binary) << strOld;
        if (link(strPath.c_str(), (strRoot + "/b.ifl").c_str()) != 0) _exit(77);
        const FileResult r = WriteFileSafely(strPath, std::string(40 << 10, 'n'));
        std::string strWhy;
        if (r)
            strWhy = "the save succeeded";
        else if (r.strError != std::string("Writing failed: ") + std::strerror(ENOSPC))
            strWhy = r.strError;
        for (const char* pszName : {"/a.ifl", "/b.ifl"}) {
            std::ifstream in(strRoot + pszName, std::ios::binary);
            if (std::string{std::istreambuf_iterator<char>(in), {}} != strOld)
                strWhy += std::string(" ") + pszName + " changed";
        }
        if (std::distance(std::filesystem::directory_iterator(strRoot),
                          std::filesystem::directory_iterator()) != 2)
            strWhy += " a file was left behind";
        (void)!write(report[1], strWhy.data(), strWhy.size());
        _exit(strWhy.empty() ? 0 : 1);
    }
    close(report[1]);
    std::string strWhy;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        strWhy.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus)) << "status " << nStatus;
    if (WEXITSTATUS(nStatus) == 77) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(WEXITSTATUS(nStatus), 0) << strWhy;
}

// A link in a sticky, world-writable folder that belongs to someone else:
// the save follows it exactly when the system lets this user follow it
// (fs.protected_symlinks), and otherwise refuses and changes nothing.
TEST(WriteFileSafely, FollowsALinkInAStickyFolderAsTheSystemDoes) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("shared"));
    ASSERT_EQ(chmod(folder.Path("shared").c_str(), 01777), 0);
    const std::string strReal = folder.Write("real.ifl", "old.tga\r\n");
    const std::string strLink = folder.Path("shared/link.ifl");
    ASSERT_EQ(symlink(strReal.c_str(), strLink.c_str()), 0);
    const uid_t nOther = geteuid() == 0 ? 65534 : geteuid();
    if (geteuid() == 0) {
        ASSERT_EQ(lchown(strLink.c_str(), nOther, nOther), 0);
    }
    const int fd = open(strLink.c_str(), O_RDONLY);
    const bool bSystemFollows = fd >= 0;
    const int nSystemError = errno;
    if (fd >= 0) close(fd);
    if (bSystemFollows)
        std::cout << "[ NOTE ] the system follows this link (fs.protected_symlinks off or not "
                     "root); only that path is checked\n";

    const FileResult r = WriteFileSafely(strLink, "new.tga\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"real.ifl", "shared"}));
    if (bSystemFollows) {
        EXPECT_TRUE(r) << r.strError;
        EXPECT_EQ(folder.Read("real.ifl"), "new.tga\r\n");
    } else {
        EXPECT_FALSE(r);
        EXPECT_EQ(r.strError, std::string("Cannot open the file: ") + std::strerror(nSystemError));
        EXPECT_EQ(folder.Read("real.ifl"), "old.tga\r\n");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("shared")),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace fw::test
