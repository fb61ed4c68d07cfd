#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <new>

#include "ifl/entry_image.h"
#include "ifl/file_io.h"
#include "ifl/file_system.h"

namespace fw {

namespace {

FileResult Failed(const char* pszStep, int nError) {
    return FileResult::Failed(std::string(pszStep) + ": " + std::strerror(nError));
}

FileResult Failed(const char* pszStep) {
    return Failed(pszStep, errno);
}

FileStamp StampOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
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
    // Hands the descriptor over to the caller.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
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

// The file a dangling link names: its links followed by their text, as the
// kernel would follow them to create the file.
std::string FollowDanglingLinks(std::string strPath) {
    for (int nHop = 0; nHop < 40; ++nHop) {
        struct stat st {};
        if (lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return strPath;
        std::string strLink(PATH_MAX, '\0');
        const ssize_t n = readlink(strPath.c_str(), strLink.data(), strLink.size());
        if (n <= 0 || static_cast<size_t>(n) >= strLink.size()) return strPath;
        strLink.resize(static_cast<size_t>(n));
        strPath = strLink[0] == '/' ? strLink : FolderOf(strPath) + "/" + strLink;
    }
    return strPath;
}

// The file an update writes: strPath with its links followed by the kernel
// itself (O_PATH opens without reading, and applies the system's rules on
// links, such as protected links in sticky folders), or, when the kernel
// followed every link and found nothing, the path a new file gets.
struct ResolvedFile {
    std::string strPath;
    bool bExists = false;
    struct stat st {};  // when it exists
};

FileResult ResolveTarget(const std::string& strPath, ResolvedFile& target) {
    for (int nTry = 0; nTry < 8; ++nTry) {
        target = ResolvedFile{};
        const int fd = open(strPath.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0) {
            const int nError = errno;
            // Saved for the first time, through a dangling link, or into a
            // folder that is not there (the update's own create says why).
            if (nError == ENOENT) {
                target.strPath = FollowDanglingLinks(strPath);
                return FileResult::Ok();
            }
            if (nError == ENOTDIR) {
                target.strPath = strPath;
                return FileResult::Ok();
            }
            return Failed("Cannot open the file", nError);
        }
        Descriptor file(fd);
        const std::string strReal = PathOfDescriptor(fd);
        if (fstat(fd, &target.st) != 0) return Failed("Cannot open the file");
        // Replaced by another program's rename while it was looked at: its
        // path reads "... (deleted)" then.
        if (target.st.st_nlink == 0) continue;
        target.strPath = strReal.empty() ? strPath : strReal;
        target.bExists = true;
        return FileResult::Ok();
    }
    return FileResult::Failed("Cannot open the file: another program keeps replacing it");
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

SaveCompanions CompanionsOf(const std::string& strTarget) {
    long nNameMax = pathconf(FolderOf(strTarget).c_str(), _PC_NAME_MAX);
    if (nNameMax <= 0) nNameMax = NAME_MAX;
    return SaveCompanionsOf(NameOf(strTarget), static_cast<size_t>(nNameMax));
}

std::string BesideTarget(const std::string& strTarget, const std::string& strName) {
    return FolderOf(strTarget) + "/" + strName;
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

// Makes a rename durable. Some file systems cannot sync a folder; the file
// is in place by then, so a failure here is not reported.
void SyncFolder(const std::string& strFolder) {
    const int fd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

FileResult WriteNewFile(int fd, bool bExists, const struct stat& st, std::string_view bytes) {
    if (!CopyMode(fd, bExists, st)) return Failed("Setting the file's permissions failed");
    if (!WriteAll(fd, bytes)) return Failed("Writing failed");
    if (fsync(fd) != 0) return Failed("Writing to the disk failed");
    return FileResult::Ok();
}

// Writes bytes over the file itself, for a file that cannot be replaced by a
// rename. The file is first extended to the new size, so that a full disk
// fails before any old byte is overwritten; bTouched tells whether the write
// got that far.
FileResult WriteInPlace(const std::string& strTarget, std::string_view bytes, bool& bTouched) {
    bTouched = false;
    Descriptor file(open(strTarget.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) return Failed("Cannot open the file for writing");
    struct stat st {};
    if (fstat(file.Get(), &st) != 0) return Failed("Writing failed");
    const auto nNew = static_cast<off_t>(bytes.size());
    if (nNew > st.st_size) {
        if (const int nError = posix_fallocate(file.Get(), 0, nNew); nError != 0) {
            // No old byte was written over; only the size may have grown.
            bTouched = ftruncate(file.Get(), st.st_size) != 0;
            return Failed("Writing failed", nError);
        }
    }
    bTouched = true;
    if (!WriteAll(file.Get(), bytes)) return Failed("Writing failed");
    if (nNew < st.st_size && ftruncate(file.Get(), nNew) != 0) return Failed("Writing failed");
    if (fsync(file.Get()) != 0) return Failed("Writing to the disk failed");
    if (!file.Close()) return Failed("Writing to the disk failed");
    return FileResult::Ok();
}

// Where the pending copy of an in-place write is recorded on the file itself
// (an extended attribute, where the file system keeps them), so that every
// name of the file finds it: a hard link in another folder, the file under
// its mount.
constexpr const char* kPendingAttribute = "user.framewright.pending";

bool IsRegularFile(const std::string& strPath) {
    struct stat st {};
    return lstat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The pending copy of the file, beside it or where the file's record names
// it; nothing when there is none.
std::optional<std::string> FindPendingCopy(const std::string& strTarget) {
    std::string strPending = BesideTarget(strTarget, CompanionsOf(strTarget).strPending);
    if (IsRegularFile(strPending)) return strPending;
    strPending.assign(PATH_MAX, '\0');
    const ssize_t n =
        getxattr(strTarget.c_str(), kPendingAttribute, strPending.data(), strPending.size());
    if (n <= 0 || static_cast<size_t>(n) >= strPending.size()) return std::nullopt;
    strPending.resize(static_cast<size_t>(n));
    // Only ever a pending copy of this program's, never any other file.
    if (!strPending.starts_with('/') || !strPending.ends_with(".fw-pending") ||
        !IsRegularFile(strPending))
        return std::nullopt;
    return strPending;
}

// The in-place write, recorded first: the synced new file becomes the
// target's pending copy, so that a write cut short (the program killed, the
// disk failing) is completed from it by the next update. The record on the
// file comes before the copy, so that every name sees the copy at once.
FileResult WriteInPlaceFromPendingCopy(const std::string& strTarget, const std::string& strNew,
                                       const std::string& strPending, std::string_view bytes) {
    const std::string strFolder = FolderOf(strTarget);
    if (setxattr(strTarget.c_str(), kPendingAttribute, strPending.data(), strPending.size(), 0) !=
        0) {
        // Without extended attributes the copy is found beside the file only.
    }
    if (rename(strNew.c_str(), strPending.c_str()) != 0) {
        FileResult failed = Failed("Replacing the file failed");
        unlink(strNew.c_str());
        removexattr(strTarget.c_str(), kPendingAttribute);
        return failed;
    }
    SyncFolder(strFolder);
    bool bTouched = false;
    const FileResult written = WriteInPlace(strTarget, bytes, bTouched);
    if (!written && bTouched)
        return FileResult::Failed(written.strError + ". The new content is kept in " + strPending);
    unlink(strPending.c_str());
    removexattr(strTarget.c_str(), kPendingAttribute);
    SyncFolder(strFolder);
    return written;
}

// Opens the lock file, making it when it is not there. A lock file this
// program makes may be opened by every user who saves the file too.
int OpenLockFile(const std::string& strLockFile) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(strLockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
    if (fd >= 0) {
        // A lock over NFS is a write lock, for which every saver needs write
        // access; the umask would deny it to the others.
        fchmod(fd, 0666);
        return fd;
    }
    if (errno != EEXIST) return -1;
    fd = open(strLockFile.c_str(), O_RDWR | kFlags);
    if (fd < 0 && errno == EACCES) fd = open(strLockFile.c_str(), O_RDONLY | kFlags);
    return fd;
}

}  // namespace

FileResult ReadRegularFile(const std::string& strPath, std::size_t nMaxBytes, std::string& strBytes,
                           FileStamp* pStamp) {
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
    if (pStamp) *pStamp = StampOf(st);
    return FileResult::Ok();
}

std::optional<FileStamp> StampOfFile(const std::string& strPath) {
    struct stat st {};
    if (stat(strPath.c_str(), &st) != 0) return std::nullopt;
    return StampOf(st);
}

FileResult ReplaceFileContent(const FileUpdateLock& lock, std::string_view bytes) {
    if (!lock.IsHeld()) return FileResult::Failed("Cannot lock the file");
    const std::string& strTarget = lock.Target();
    struct stat st {};
    const bool bExists = stat(strTarget.c_str(), &st) == 0;
    // The rename would replace a file marked read-only; a write in place
    // would not, and neither does a save.
    if (bExists && access(strTarget.c_str(), W_OK) != 0) return Failed("Cannot write the file");
    const SaveCompanions names = CompanionsOf(strTarget);
    // Under the lock the name is this update's alone; what an update that
    // was cut short left there goes first.
    const std::string strNew = BesideTarget(strTarget, names.strNew);
    unlink(strNew.c_str());
    Descriptor temp(open(strNew.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (temp.Get() < 0) return Failed("Cannot create a file in its folder");

    FileResult result = WriteNewFile(temp.Get(), bExists, st, bytes);
    if (!temp.Close() && result) result = Failed("Writing to the disk failed");
    // A rename would split a file's hard links; a mount point cannot be
    // renamed over at all. Both get the new content written in place.
    const bool bRegular = bExists && S_ISREG(st.st_mode);
    bool bInPlace = bRegular && st.st_nlink > 1;
    if (result && !bInPlace && rename(strNew.c_str(), strTarget.c_str()) != 0) {
        if (errno == EBUSY && bRegular)
            bInPlace = true;
        else
            result = Failed("Replacing the file failed");
    }
    if (!result) {
        unlink(strNew.c_str());
        return result;
    }
    if (bInPlace)
        return WriteInPlaceFromPendingCopy(strTarget, strNew,
                                           BesideTarget(strTarget, names.strPending), bytes);
    SyncFolder(FolderOf(strTarget));
    return result;
}

std::optional<std::string> PendingSaveOf(const std::string& strPath) {
    ResolvedFile target;
    if (!ResolveTarget(strPath, target)) return std::nullopt;
    return FindPendingCopy(target.strPath);
}

FileResult CompletePendingSave(const FileUpdateLock& lock) {
    if (!lock.IsHeld()) return FileResult::Failed("Cannot lock the file");
    const std::string& strTarget = lock.Target();
    const std::optional<std::string> strPending = FindPendingCopy(strTarget);
    if (!strPending) {
        // A record whose copy is gone: the save it tells of was completed.
        removexattr(strTarget.c_str(), kPendingAttribute);
        return FileResult::Ok();
    }
    const std::string strKept = ". Its new content is kept in " + *strPending;
    std::string strBytes;
    if (const FileResult read = ReadRegularFile(*strPending, kMaxListFileBytes, strBytes); !read)
        return FileResult::Failed("Completing an interrupted save failed: " + read.strError +
                                  strKept);
    struct stat st {};
    if (stat(strTarget.c_str(), &st) != 0) {
        // The file has gone since: the copy is what that save meant it to be.
        if (rename(strPending->c_str(), strTarget.c_str()) != 0)
            return FileResult::Failed(Failed("Completing an interrupted save failed").strError +
                                      strKept);
        SyncFolder(FolderOf(strTarget));
        return FileResult::Ok();
    }
    bool bTouched = false;
    if (const FileResult written = WriteInPlace(strTarget, strBytes, bTouched); !written)
        return FileResult::Failed("Completing an interrupted save failed: " + written.strError +
                                  strKept);
    unlink(strPending->c_str());
    removexattr(strTarget.c_str(), kPendingAttribute);
    SyncFolder(FolderOf(*strPending));
    return FileResult::Ok();
}

std::string RealPathOf(const std::string& strPath) {
    const int fd = open(strPath.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return strPath;
    Descriptor file(fd);
    std::string strReal = PathOfDescriptor(fd);
    return strReal.empty() ? strPath : strReal;
}

std::string WorkingFolder() {
    std::string strFolder(PATH_MAX, '\0');
    while (!getcwd(strFolder.data(), strFolder.size())) {
        if (errno != ERANGE) return {};
        strFolder.resize(strFolder.size() * 2);
    }
    strFolder.resize(std::strlen(strFolder.c_str()));
    return strFolder;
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

LockState FileUpdateLock::Fail(std::string strWhy) {
    m_strError = std::move(strWhy);
    return LockState::kFailed;
}

namespace {

// Lets go of a lock file this program holds: removed first, so that a
// program waiting on it finds it gone and makes a new one.
void ReleaseLockFile(int fd, const std::string& strLockFile) {
    unlink(strLockFile.c_str());
    close(fd);
}

// How a try for the lock on the file itself ended.
enum class FileLock { kLocked, kNotWritable, kBusy, kReplaced, kFailed };

// The lock on the file itself, with its descriptor in fdFile. A file that
// cannot be opened for writing is not written by any update either.
FileLock LockTheFile(const ResolvedFile& target, int& fdFile) {
    fdFile = -1;
    Descriptor file(
        open(target.strPath.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) return FileLock::kNotWritable;
        return errno == ENOENT || errno == ELOOP ? FileLock::kReplaced : FileLock::kFailed;
    }
    struct stat st {};
    if (fstat(file.Get(), &st) != 0 || !SameFile(st, target.st)) return FileLock::kReplaced;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(file.Get(), F_OFD_SETLK, &whole) != 0)
        return errno == EAGAIN || errno == EACCES || errno == EINTR ? FileLock::kBusy
                                                                    : FileLock::kFailed;
    fdFile = file.Release();
    return FileLock::kLocked;
}

}  // namespace

LockState FileUpdateLock::TryLock() {
    if (IsHeld()) return LockState::kHeld;
    // Each turn of the loop meets a release or a replacement by another
    // program between two steps, and starts again.
    for (int nTry = 0; nTry < 8; ++nTry) {
        ResolvedFile target;
        if (const FileResult resolved = ResolveTarget(m_strPath, target); !resolved)
            return Fail(resolved.strError);
        const std::string strLockFile =
            BesideTarget(target.strPath, CompanionsOf(target.strPath).strLock);
        Descriptor lockFile(OpenLockFile(strLockFile));
        if (lockFile.Get() < 0) {
            const int nError = errno;
            if (nError == ENOENT && KindOfPath(FolderOf(strLockFile)) == PathKind::kFolder)
                continue;  // removed by its holder between two steps
            return Fail(Failed("Cannot create a file in its folder", nError).strError);
        }
        if (flock(lockFile.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK || errno == EINTR) return LockState::kBusy;
            return Fail(Failed("Cannot lock the file").strError);
        }
        // A holder removes the lock file as it lets go: a lock on a file no
        // longer there locks nothing.
        struct stat stHeld {
        }, stNamed{};
        if (fstat(lockFile.Get(), &stHeld) != 0 || lstat(strLockFile.c_str(), &stNamed) != 0 ||
            !SameFile(stHeld, stNamed))
            continue;
        if (!S_ISREG(stHeld.st_mode)) return Fail(Failed("Cannot lock the file", EEXIST).strError);
        // Held: the file is looked up again, since a link may have changed
        // before the lock was there.
        ResolvedFile held;
        if (!ResolveTarget(m_strPath, held) || held.strPath != target.strPath) {
            ReleaseLockFile(lockFile.Release(), strLockFile);
            continue;
        }
        int fdFile = -1;
        const FileLock file = held.bExists && S_ISREG(held.st.st_mode) ? LockTheFile(held, fdFile)
                                                                       : FileLock::kNotWritable;
        if (file != FileLock::kLocked && file != FileLock::kNotWritable) {
            const int nError = errno;
            ReleaseLockFile(lockFile.Release(), strLockFile);
            if (file == FileLock::kReplaced) continue;
            if (file == FileLock::kFailed)
                return Fail(Failed("Cannot lock the file", nError).strError);
            // Another program updates the file through another of its names
            // (a hard link, a mount).
            return LockState::kBusy;
        }
        m_strTarget = held.strPath;
        m_strLockFile = strLockFile;
        m_nLockHandle = lockFile.Release();
        m_nFileHandle = fdFile;
        return LockState::kHeld;
    }
    return Fail("Cannot lock the file: other programs keep changing it");
}

void FileUpdateLock::Release() {
    if (m_nFileHandle >= 0) close(static_cast<int>(m_nFileHandle));
    m_nFileHandle = -1;
    if (m_nLockHandle >= 0) ReleaseLockFile(static_cast<int>(m_nLockHandle), m_strLockFile);
    m_nLockHandle = -1;
}

}  // namespace fw
