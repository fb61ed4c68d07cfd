#include "ifl/folder_lister.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

namespace fw {

std::optional<std::vector<std::string>> SystemFolderLister::ListFolder(
    const std::string& strFolder) {
    DIR* pDir = opendir(strFolder.empty() ? "." : strFolder.c_str());
    if (!pDir) return std::nullopt;
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* pEntry = readdir(pDir)) {
        if (pEntry->d_type == DT_DIR) continue;
        const char* pszName = pEntry->d_name;
        if (std::strcmp(pszName, ".") == 0 || std::strcmp(pszName, "..") == 0) continue;
        names.emplace_back(pszName);
    }
    // readdir tells the end of the folder from a failed read by errno only.
    const bool bFailed = errno != 0;
    closedir(pDir);
    if (bFailed) return std::nullopt;
    return names;
}

}  // namespace fw
