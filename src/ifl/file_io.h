#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ifl/file_system.h"

namespace fw {

// The largest list file the program reads: far above any real list (a full
// list of 32765 entries with long paths is a few MB), and small enough to
// hold in memory at once.
inline constexpr std::size_t kMaxListFileBytes = std::size_t(64) << 20;

// The name of a path without its folder (the separators as FolderOfPath
// takes them).
std::string FileNameOf(std::string_view strPath);

// Reads the whole file into strBytes in binary mode. A path that cannot be
// opened, anything but a regular file, a file larger than kMaxListFileBytes,
// a read error or too little memory fails; strBytes is then empty.
FileResult ReadWholeFile(const std::string& strPath, std::string& strBytes);

// Replaces the file at strPath by bytes without ever leaving a part-written
// file there: the bytes go to a temporary file in the same folder, which is
// synced and renamed over the target (a symbolic link is followed as the
// system follows it for the user, and the file it points to is replaced).
// The target keeps its permission bits. On any failure the temporary file is
// removed and the target is untouched. A file a rename cannot replace (a
// mount point) or must not (one with several hard links) gets the synced
// temporary copy written into it in place; if that fails, the temporary copy
// stays and the message names it.
FileResult WriteFileSafely(const std::string& strPath, std::string_view bytes);

}  // namespace fw
