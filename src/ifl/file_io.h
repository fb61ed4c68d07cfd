#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ifl/file_system.h"

namespace fw {

// The largest list file the program reads: far above any real list (a full
// list of 32765 entries with long paths is a few MB), and small enough to
// hold in memory at once.
inline constexpr std::size_t kMaxListFileBytes = std::size_t(64) << 20;

// How long framewright-cli merge waits for the update lock unless told.
inline constexpr int kDefaultLockWaitSeconds = 60;

// The name of a path without its folder (the separators as FolderOfPath
// takes them).
std::string FileNameOf(std::string_view strPath);

// Reads the whole file into strBytes in binary mode. A path that cannot be
// opened, anything but a regular file, a file larger than kMaxListFileBytes,
// a read error or too little memory fails; strBytes is then empty. pStamp,
// when given, receives the stamp of the file read.
FileResult ReadWholeFile(const std::string& strPath, std::string& strBytes,
                         FileStamp* pStamp = nullptr);

// A hash of a file's bytes, the same in every run: what the editor keeps to
// see later whether the file holds other bytes.
std::uint64_t HashOfBytes(std::string_view bytes);

// The names of the files a save keeps beside the file named strName while
// it updates it, each at most nNameMax bytes long: the lock file, the new
// content before it replaces the file, and the pending copy of an in-place
// write. They are the file's own name hidden and marked (".walk.ifl.fw-new");
// a name too long for that gets a short one made from its hash instead.
struct SaveCompanions {
    std::string strLock;
    std::string strNew;
    std::string strPending;
};
SaveCompanions SaveCompanionsOf(std::string_view strName, std::size_t nNameMax);

// Tries the lock until it is held, fails, or nSeconds have passed (0: one
// try); kBusy when another program still holds it then.
LockState WaitForUpdateLock(FileUpdateLock& lock, int nSeconds);

// Replaces the locked file by bytes without ever leaving a part-written file
// there: the bytes go to a file beside it, which is synced and renamed over
// the target (a symbolic link is followed as the system follows it for the
// user, and the file it points to is replaced; a dangling link gets the file
// it names). The target keeps its permission bits. On any failure the new
// file is removed and the target is untouched.
//
// A file a rename cannot replace (a mount point) or must not (one with
// several hard links) is written in place: the synced new content is first
// renamed to the file's pending copy (PendingSaveOf), the file is extended to
// its new size (so that a full disk fails before any byte is overwritten),
// written, cut to size and synced, and the copy removed. When that write
// fails, the copy stays and the message names it; the next update completes
// it (CompletePendingSave).
FileResult WriteFileSafely(const FileUpdateLock& lock, std::string_view bytes);

// One whole update for a caller that holds no lock: takes it (failing at
// once while another program holds it), completes a pending save, and
// writes bytes as above.
FileResult WriteFileSafely(const std::string& strPath, std::string_view bytes);

}  // namespace fw
