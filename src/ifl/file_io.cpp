#include "ifl/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "ifl/entry_image.h"

namespace fw {

namespace {

FileResult Failed(const char* pszStep) {
    const int nError = errno;
    return FileResult::Failed(std::string(pszStep) + ": " + std::strerror(nError));
}

std::string FolderOf(const std::string& strPath) {
    std::string strFolder = FolderOfPath(strPath);
    return strFolder.empty() ? "." : strFolder;
}

// The file a path finally names: symbolic links are followed, so that the
// save replaces the file a link points to and leaves the link in place.
std::string FollowLinks(std::string strPath) {
    for (int nHops = 0; nHops < 40; ++nHops) {
        struct stat st {};
        if (lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string strLink(PATH_MAX, '\0');
        const ssize_t n = readlink(strPath.c_str(), strLink.data(), strLink.size());
        if (n < 0) break;
        strLink.resize(static_cast<size_t>(n));
        strPath = strLink.starts_with('/') ? strLink : FolderOf(strPath) + "/" + strLink;
    }
    return strPath;
}

// The new file gets the old one's permission bits (and, where allowed, its
// owner); a file saved for the first time gets what a plain create would.
bool CopyMode(int fd, const std::string& strTarget) {
    struct stat st {};
    if (stat(strTarget.c_str(), &st) == 0) {
        if (geteuid() == 0 && fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Keeping the owner is a courtesy; the save goes on without it.
        }
        return fchmod(fd, st.st_mode & 07777) == 0;
    }
    const mode_t nMask = umask(0);
    umask(nMask);
    return fchmod(fd, 0666 & ~nMask) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes the rename itself durable. Some file systems cannot sync a folder;
// the file is in place by then, so a failure here is not reported.
void SyncFolder(const std::string& strFolder) {
    const int fd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

FileResult WriteTemporary(int fd, const std::string& strTarget, std::string_view bytes) {
    if (!CopyMode(fd, strTarget)) return Failed("Setting the file's permissions failed");
    if (!WriteAll(fd, bytes)) return Failed("Writing failed");
    if (fsync(fd) != 0) return Failed("Writing to the disk failed");
    return FileResult::Ok();
}

}  // namespace

std::string FileNameOf(std::string_view strPath) {
    const size_t nSlash = strPath.rfind('/');
    return std::string(nSlash == std::string_view::npos ? strPath : strPath.substr(nSlash + 1));
}

FileResult ReadWholeFile(const std::string& strPath, std::string& strBytes) {
    strBytes.clear();
    // Non-blocking, and only regular files: a FIFO would wait for a writer,
    // a device such as /dev/zero would never end.
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Failed("Cannot open the file");
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) errno = EISDIR;
        FileResult r = Failed("Cannot read the file");
        close(fd);
        return r;
    }
    // One byte more than the size, so that the read that meets the end
    // needs no second buffer.
    std::string strBuffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 1, '\0');
    size_t nRead = 0;
    for (;;) {
        if (nRead == strBuffer.size()) strBuffer.resize(strBuffer.size() * 2);
        const ssize_t n = read(fd, strBuffer.data() + nRead, strBuffer.size() - nRead);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            FileResult r = Failed("Reading failed");
            close(fd);
            return r;
        }
        if (n == 0) break;
        nRead += static_cast<size_t>(n);
    }
    close(fd);
    strBuffer.resize(nRead);
    strBytes = std::move(strBuffer);
    return FileResult::Ok();
}

FileResult WriteFileSafely(const std::string& strPath, std::string_view bytes) {
    const std::string strTarget = FollowLinks(strPath);
    const std::string strFolder = FolderOf(strTarget);
    // The rename would replace a file marked read-only; a write in place
    // would not, and neither does a save.
    if (access(strTarget.c_str(), F_OK) == 0 && access(strTarget.c_str(), W_OK) != 0)
        return Failed("Cannot write the file");
    std::string strTemp = strFolder + "/." + FileNameOf(strTarget) + ".XXXXXX";
    const int fd = mkstemp(strTemp.data());
    if (fd < 0) return Failed("Cannot create a file in its folder");

    FileResult result = WriteTemporary(fd, strTarget, bytes);
    if (close(fd) != 0 && result) result = Failed("Writing to the disk failed");
    if (result && rename(strTemp.c_str(), strTarget.c_str()) != 0)
        result = Failed("Replacing the file failed");
    if (!result) {
        unlink(strTemp.c_str());
        return result;
    }
    SyncFolder(strFolder);
    return result;
}

}  // namespace fw
