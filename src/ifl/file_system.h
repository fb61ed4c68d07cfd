#pragma once

// The program's one door to the file system: reading a whole file, the safe
// save and its fallbacks, the lock that serialises updates of a file, the
// pending copies of interrupted in-place saves, and the real path of a file.
// Plain C++ types only; one implementation per system
// (file_system_posix.cpp, file_system_windows.cpp). Every path is UTF-8; the
// Windows side converts it to the system's wide strings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The outcome of a file operation, with the reason for the user when it
// failed.
struct FileResult {
    bool bOk = true;
    std::string strError;  // e.g. "Writing failed: No space left on device"

    static FileResult Ok() { return {}; }
    static FileResult Failed(std::string strWhy) { return {false, std::move(strWhy)}; }
    explicit operator bool() const { return bOk; }
};

// A file's size and modification time, as the system reports them.
struct FileStamp {
    std::uint64_t nSize = 0;
    std::int64_t nModifiedNs = 0;  // nanoseconds since the system's epoch
    bool operator==(const FileStamp&) const = default;
};

// Reads the whole regular file at strPath into strBytes. A path that cannot
// be opened, anything but a regular file (a folder, a FIFO, a device), a file
// of more than nMaxBytes bytes and a read error fail before anything larger
// is allocated; strBytes is then empty. A FIFO never blocks the caller.
// pStamp, when given, receives the stamp of the file that was read.
FileResult ReadRegularFile(const std::string& strPath, std::size_t nMaxBytes, std::string& strBytes,
                           FileStamp* pStamp = nullptr);

// The stamp of the file strPath names, its links followed; nothing when
// there is no file there or the system will not say.
std::optional<FileStamp> StampOfFile(const std::string& strPath);

// The path of the file strPath names once the system has followed its
// symbolic links as it does for this user; strPath itself when it names
// nothing yet (or cannot be followed).
std::string RealPathOf(const std::string& strPath);

// The program's working folder as a whole path; empty when the system will
// not say (it was removed, say).
std::string WorkingFolder();

// What a path names, its symbolic links followed. kUnknown: the system
// could not tell (no permission to look, say), so the caller's own open
// reports why.
enum class PathKind { kMissing, kRegularFile, kFolder, kOther, kUnknown };
PathKind KindOfPath(const std::string& strPath);

// The arguments the program was started with, after its own name, as UTF-8
// (on Windows read from the wide command line, not the code page's argv).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes standard output and error write their bytes as they are given, so
// "\r\n" stays two bytes and "\n" one (Windows' text mode would add a CR).
void SetBinaryStandardStreams();

// A file-size limit or a closed pipe makes a write fail (EFBIG, EPIPE), which
// the save or the command then reports, instead of ending the program with
// its work unsaved: the signals these raise are ignored.
void IgnoreWriteSignals();

enum class LockState { kHeld, kBusy, kFailed };

// The exclusive advisory lock that serialises the updates of one file among
// the programs that save it (the editor, framewright-cli merge), keyed to the
// file itself and never to its folder, so that a lock someone else holds on
// the folder (flock DIR ...) never stands in the way.
//
// POSIX: an flock on a lock file beside the real file (links followed, a
// dangling link to the file it names), which outlives the rename that
// replaces the file, and an open file description lock (F_OFD_SETLK) on the
// file itself when it exists, which is the same for every hard link and
// every mount of the file. The lock file exists only while the lock is held.
// Windows: LockFileEx on the same lock file beside the file, deleted by its
// last close.
class FileUpdateLock {
public:
    explicit FileUpdateLock(std::string strPath) : m_strPath(std::move(strPath)) {}
    ~FileUpdateLock() { Release(); }
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    // One try that never waits: kHeld, kBusy while another program holds
    // the lock, kFailed when no lock can be taken (Error says why).
    LockState TryLock();
    void Release();
    bool IsHeld() const { return m_nLockHandle != -1; }

    const std::string& Path() const { return m_strPath; }
    // The file an update writes, as it was found when the lock was taken:
    // Path() with its links followed.
    const std::string& Target() const { return m_strTarget; }
    const std::string& Error() const { return m_strError; }

private:
    LockState Fail(std::string strWhy);

    std::string m_strPath;
    std::string m_strTarget;
    std::string m_strLockFile;
    std::string m_strError;
    std::intptr_t m_nLockHandle = -1;  // the lock file
    std::intptr_t m_nFileHandle = -1;  // the file itself (POSIX), when it exists
};

// An in-place write (a file with several hard links, a mount point) cannot
// replace the file at once, so it first keeps its whole new content in a
// pending copy beside the file and removes it when the file holds all of it.
// The copy a save that was interrupted there left for the file strPath
// names, or nothing. Reading needs no lock.
std::optional<std::string> PendingSaveOf(const std::string& strPath);

// With the lock held: writes the pending copy of an interrupted save into
// the file and removes it, so that the update starts from the content that
// save meant to leave. Nothing to do is success.
FileResult CompletePendingSave(const FileUpdateLock& lock);

// With the lock held: replaces the content of the locked file by bytes; see
// WriteFileSafely (file_io.h) for what the caller sees.
FileResult ReplaceFileContent(const FileUpdateLock& lock, std::string_view bytes);

}  // namespace fw
