#pragma once

#include <string>
#include <string_view>

namespace fw {

// The outcome of a file operation, with the reason for the user when it
// failed.
struct FileResult {
    bool bOk = true;
    std::string strError;  // e.g. "writing failed: No space left on device"

    static FileResult Ok() { return {}; }
    static FileResult Failed(std::string strWhy) { return {false, std::move(strWhy)}; }
    explicit operator bool() const { return bOk; }
};

// The name of a path without its folder.
std::string FileNameOf(std::string_view strPath);

// Reads the whole file into strBytes in binary mode. A path that cannot be
// opened, a folder, or a read error fails; strBytes is then empty.
FileResult ReadWholeFile(const std::string& strPath, std::string& strBytes);

// Replaces the file at strPath by bytes without ever leaving a part-written
// file there: the bytes go to a temporary file in the same folder, which is
// synced and renamed over the target (a symbolic link is followed, and the
// file it points to is replaced). The target keeps its permission bits. On
// any failure the temporary file is removed and the target is untouched.
FileResult WriteFileSafely(const std::string& strPath, std::string_view bytes);

}  // namespace fw
