#pragma once

// The program's one door to the file system: reading a whole file, the safe
// save and its fallbacks, the lock that serialises updates of a file, and
// the real path of a file. Plain C++ types only; one implementation per
// system (file_system_posix.cpp, file_system_windows.cpp). Every path is
// UTF-8; the Windows side converts it to the system's wide strings.

#include <cstddef>
#include <cstdint>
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

// Reads the whole regular file at strPath into strBytes. A path that cannot
// be opened, anything but a regular file (a folder, a FIFO, a device), a file
// of more than nMaxBytes bytes and a read error fail before anything larger
// is allocated; strBytes is then empty. A FIFO never blocks the caller.
FileResult ReadRegularFile(const std::string& strPath, std::size_t nMaxBytes,
                           std::string& strBytes);

// Replaces the content of the file at strPath by bytes; see WriteFileSafely
// (file_io.h) for what the caller sees.
FileResult ReplaceFileContent(const std::string& strPath, std::string_view bytes);

// The path of the file strPath names once the system has followed its
// symbolic links as it does for this user; strPath itself when it names
// nothing yet (or cannot be followed).
std::string RealPathOf(const std::string& strPath);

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

// An exclusive advisory lock that serialises read-modify-write updates of
// one file among cooperating programs (the editor's saves, framewright-cli
// merge). It is held on the folder the file really lives in, so it outlives
// the rename that replaces the file. Waits while another holder has it;
// released when the object goes. Without permission to open the folder no
// lock is taken, and the update goes on without one.
class FileUpdateLock {
public:
    explicit FileUpdateLock(const std::string& strPath);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    bool IsHeld() const { return m_nHandle >= 0; }

private:
    std::intptr_t m_nHandle = -1;
};

}  // namespace fw
