#pragma once

// How the editor and framewright-cli read the names in a folder: one
// directory read, and the sizes of the few names asked for.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fw {

class FolderLister {
public:
    virtual ~FolderLister() = default;
    // The names of the regular files in the folder, links to them included
    // (not its subfolders, not links to folders or to nothing, not FIFOs or
    // devices), in the order the file system gives them; nothing when the
    // folder cannot be read.
    virtual std::optional<std::vector<std::string>> ListFolder(const std::string& strFolder) = 0;
    // The indices, ascending, of those names in the folder that are regular
    // files of 0 bytes, links followed: one status call a name. A name whose
    // status cannot be had (gone since the listing, say) is not among them.
    virtual std::vector<std::size_t> FindEmptyFiles(const std::string& strFolder,
                                                    std::span<const std::string> names) = 0;
};

// The folder listing of the system built for: opendir and readdir on POSIX
// (a status call only for a link, or a name whose kind the file system
// does not tell) with fstatat for the sizes, a long sequence's on a few
// threads; FindFirstFileExW and GetFileAttributesExW on Windows
// (file_system_windows.cpp).
class SystemFolderLister : public FolderLister {
public:
    std::optional<std::vector<std::string>> ListFolder(const std::string& strFolder) override;
    std::vector<std::size_t> FindEmptyFiles(const std::string& strFolder,
                                            std::span<const std::string> names) override;
};

}  // namespace fw
