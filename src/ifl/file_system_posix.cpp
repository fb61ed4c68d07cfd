#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <new>

#include "ifl/entry_image.h"
#include "ifl/file_system.h"

namespace fw {

namespace {

FileResult Failed(const char* pszStep, int nError) {
    return FileResult::Failed(std::string(pszStep) + ": " + std::strerror(nError));
}

FileResult Failed(const char* pszStep) {
    return Failed(pszStep, errno);
}

// Closes a descriptor on every way out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now; false when the close reports a failed write.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd;
};

std::string FolderOf(const std::string& strPath) {
    std::string strFolder = FolderOfPath(strPath);
    return strFolder.empty() ? "." : strFolder;
}

std::string NameOf(const std::string& strPath) {
    const size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

// The path the kernel reached for an open descriptor.
std::string PathOfDescriptor(int fd) {
    const std::string strLink = "/proc/self/fd/" + std::to_string(fd);
    std::string strPath(PATH_MAX, '\0');
    const ssize_t n = readlink(strLink.c_str(), strPath.data(), strPath.size());
    if (n <= 0 || static_cast<size_t>(n) >= strPath.size() || strPath[0] != '/') return {};
    strPath.resize(static_cast<size_t>(n));
    return strPath;
}

// The file a save writes: strPath with its links followed by the kernel
// itself (O_PATH opens without reading, and applies the system's rules on
// links, such as protected links in sticky folders). bExists tells whether
// the file is there; st is then its status.
// bCreated: the path was a link to a file not there yet, which the kernel
// has created empty, as it does for a program that writes through the link.
FileResult ResolveTarget(const std::string& strPath, std::string& strTarget, bool& bExists,
                         bool& bCreated, struct stat& st) {
    strTarget = strPath;
    bExists = false;
    bCreated = false;
    const int fd = open(strPath.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        const int nError = errno;
        struct stat stLink {};
        if (nError == ENOENT && lstat(strPath.c_str(), &stLink) == 0 && S_ISLNK(stLink.st_mode)) {
            Descriptor created(
                open(strPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
            if (created.Get() < 0) return Failed("Cannot create the file");
            if (fstat(created.Get(), &st) != 0) return Failed("Cannot create the file");
            // Another program may have made the file in the meantime.
            bExists = st.st_size > 0;
            bCreated = !bExists;
            if (const std::string strReal = PathOfDescriptor(created.Get()); !strReal.empty())
                strTarget = strReal;
            return FileResult::Ok();
        }
        // Saved for the first time, or into a folder that is not there: the
        // temporary file's creation says why.
        if (nError == ENOENT || nError == ENOTDIR) return FileResult::Ok();
        return Failed("Cannot open the file", nError);
    }
    Descriptor file(fd);
    if (fstat(fd, &st) != 0) return Failed("Cannot open the file");
    bExists = true;
    if (const std::string strReal = PathOfDescriptor(fd); !strReal.empty()) strTarget = strReal;
    return FileResult::Ok();
}

// The new file gets the old one's permission bits (and, where allowed, its
// owner); a file saved for the first time gets what a plain create would.
bool CopyMode(int fd, bool bExists, const struct stat& st) {
    if (bExists) {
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

// The temporary file's name pattern in strFolder: the target's name hidden
// and marked, or a short name when that would pass the folder's limit on
// the length of a name.
std::string TemporaryPattern(const std::string& strFolder, const std::string& strName) {
    long nNameMax = pathconf(strFolder.c_str(), _PC_NAME_MAX);
    if (nNameMax <= 0) nNameMax = NAME_MAX;
    const std::string strLong = "." + strName + ".XXXXXX";
    const bool bFits = strLong.size() <= static_cast<size_t>(nNameMax);
    return strFolder + "/" + (bFits ? strLong : std::string(".fw-save.XXXXXX"));
}

FileResult WriteTemporary(int fd, bool bExists, const struct stat& st, std::string_view bytes) {
    if (!CopyMode(fd, bExists, st)) return Failed("Setting the file's permissions failed");
    if (!WriteAll(fd, bytes)) return Failed("Writing failed");
    if (fsync(fd) != 0) return Failed("Writing to the disk failed");
    return FileResult::Ok();
}

// Writes bytes over the file itself, for a file that cannot be replaced by a
// rename: a mount point, or a file with other hard links that must keep
// sharing it.
FileResult WriteInPlace(const std::string& strTarget, std::string_view bytes) {
    Descriptor file(open(strTarget.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) return Failed("Cannot open the file for writing");
    if (!WriteAll(file.Get(), bytes)) return Failed("Writing failed");
    if (ftruncate(file.Get(), static_cast<off_t>(bytes.size())) != 0)
        return Failed("Writing failed");
    if (fsync(file.Get()) != 0) return Failed("Writing to the disk failed");
    if (!file.Close()) return Failed("Writing to the disk failed");
    return FileResult::Ok();
}

}  // namespace

FileResult ReadRegularFile(const std::string& strPath, std::size_t nMaxBytes,
                           std::string& strBytes) {
    strBytes.clear();
    // Non-blocking, and only regular files: a FIFO would wait for a writer,
    // a device such as /dev/zero would never end.
    Descriptor file(open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) return Failed("Cannot open the file");
    struct stat st {};
    if (fstat(file.Get(), &st) != 0) return Failed("Cannot read the file");
    if (S_ISDIR(st.st_mode)) return Failed("Cannot read the file", EISDIR);
    if (!S_ISREG(st.st_mode)) return FileResult::Failed("Cannot read the file: not a regular file");
    const auto nSize = static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0);
    if (nSize > nMaxBytes)
        return FileResult::Failed("Cannot read the file: it is larger than the " +
                                  std::to_string(nMaxBytes >> 20) + " MB a list file may hold");
    try {
        // One byte more than the size, so that the read that meets the end
        // needs no second buffer; a file that grows while it is read stops
        // at the bound.
        std::string strBuffer(static_cast<size_t>(nSize) + 1, '\0');
        size_t nRead = 0;
        for (;;) {
            if (nRead == strBuffer.size()) {
                if (strBuffer.size() > nMaxBytes)
                    return FileResult::Failed("Cannot read the file: it is larger than the " +
                                              std::to_string(nMaxBytes >> 20) +
                                              " MB a list file may hold");
                strBuffer.resize(std::min(strBuffer.size() * 2, nMaxBytes + 1));
            }
            const ssize_t n = read(file.Get(), strBuffer.data() + nRead, strBuffer.size() - nRead);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Failed("Reading failed");
            if (n == 0) break;
            nRead += static_cast<size_t>(n);
        }
        strBuffer.resize(nRead);
        strBytes = std::move(strBuffer);
    } catch (const std::bad_alloc&) {
        return Failed("Cannot read the file", ENOMEM);
    }
    return FileResult::Ok();
}

FileResult ReplaceFileContent(const std::string& strPath, std::string_view bytes) {
    std::string strTarget;
    bool bExists = false;
    bool bCreated = false;
    struct stat st {};
    if (FileResult resolved = ResolveTarget(strPath, strTarget, bExists, bCreated, st); !resolved)
        return resolved;
    const std::string strFolder = FolderOf(strTarget);
    // The rename would replace a file marked read-only; a write in place
    // would not, and neither does a save.
    if (bExists && access(strTarget.c_str(), W_OK) != 0) return Failed("Cannot write the file");
    std::string strTemp = TemporaryPattern(strFolder, NameOf(strTarget));
    Descriptor temp(mkostemp(strTemp.data(), O_CLOEXEC));
    if (temp.Get() < 0) {
        FileResult failed = Failed("Cannot create a file in its folder");
        if (bCreated) unlink(strTarget.c_str());
        return failed;
    }

    FileResult result = WriteTemporary(temp.Get(), bExists, st, bytes);
    if (!temp.Close() && result) result = Failed("Writing to the disk failed");
    // A rename would split a file's hard links; a mount point cannot be
    // renamed over at all. Both get the new content written in place.
    const bool bRegular = bExists && S_ISREG(st.st_mode);
    bool bInPlace = bRegular && st.st_nlink > 1;
    if (result && !bInPlace && rename(strTemp.c_str(), strTarget.c_str()) != 0) {
        if (errno == EBUSY && bRegular)
            bInPlace = true;
        else
            result = Failed("Replacing the file failed");
    }
    if (!result) {
        unlink(strTemp.c_str());
        if (bCreated) unlink(strTarget.c_str());
        return result;
    }
    if (bInPlace) {
        // The synced temporary copy stays until the file holds it all, so the
        // new content is never lost.
        if (FileResult written = WriteInPlace(strTarget, bytes); !written)
            return FileResult::Failed(written.strError + ". The new content is kept in " + strTemp);
        unlink(strTemp.c_str());
    }
    SyncFolder(strFolder);
    return result;
}

std::string RealPathOf(const std::string& strPath) {
    const int fd = open(strPath.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return strPath;
    Descriptor file(fd);
    std::string strReal = PathOfDescriptor(fd);
    return strReal.empty() ? strPath : strReal;
}

PathKind KindOfPath(const std::string& strPath) {
    struct stat st {};
    if (stat(strPath.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kUnknown;
    if (S_ISREG(st.st_mode)) return PathKind::kRegularFile;
    if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
    return PathKind::kOther;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

// POSIX streams never translate line ends.
void SetBinaryStandardStreams() {}

void IgnoreWriteSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

FileUpdateLock::FileUpdateLock(const std::string& strPath) {
    const std::string strFolder = FolderOf(RealPathOf(strPath));
    const int fd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return;
        }
    }
    m_nHandle = fd;
}

FileUpdateLock::~FileUpdateLock() {
    if (m_nHandle >= 0) close(static_cast<int>(m_nHandle));  // releases the lock
}

}  // namespace fw
