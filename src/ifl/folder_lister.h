#pragma once

// How the editor and framewright-cli read the names in a folder: one
// directory read, no file opened and no file's status asked.

#include <optional>
#include <string>
#include <vector>

namespace fw {

class FolderLister {
public:
    virtual ~FolderLister() = default;
    // The names of the files in the folder (not its subfolders, not "." or
    // ".."), in the order the file system gives them; nothing when the
    // folder cannot be read.
    virtual std::optional<std::vector<std::string>> ListFolder(const std::string& strFolder) = 0;
};

// The folder listing of the system built for: opendir and readdir on POSIX
// (a name whose kind the file system does not tell is listed: it costs no
// status call), FindFirstFileExW on Windows (file_system_windows.cpp).
class SystemFolderLister : public FolderLister {
public:
    std::optional<std::vector<std::string>> ListFolder(const std::string& strFolder) override;
};

}  // namespace fw
