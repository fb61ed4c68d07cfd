#include "ifl/folder_lister.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>

namespace fw {

namespace {

// Fewer names than this a thread asks alone: a few milliseconds' work.
constexpr std::size_t kNamesPerThread = 4096;

// Marks in bEmpty each name that is a regular file of 0 bytes.
void MarkEmptyFiles(int fdFolder, std::span<const std::string> names, std::span<char> bEmpty) {
    struct stat st {};
    for (std::size_t i = 0; i < names.size(); ++i)
        bEmpty[i] = fstatat(fdFolder, names[i].c_str(), &st, 0) == 0 && S_ISREG(st.st_mode) &&
                    st.st_size == 0;
}

}  // namespace

std::optional<std::vector<std::string>> SystemFolderLister::ListFolder(
    const std::string& strFolder) {
    DIR* pDir = opendir(strFolder.empty() ? "." : strFolder.c_str());
    if (!pDir) return std::nullopt;
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* pEntry = readdir(pDir)) {
        const char* pszName = pEntry->d_name;
        if (std::strcmp(pszName, ".") == 0 || std::strcmp(pszName, "..") == 0) continue;
        // A link (or a name whose kind the file system does not tell) is a
        // frame only when it leads to a regular file: not a folder, not
        // nothing.
        if (pEntry->d_type == DT_LNK || pEntry->d_type == DT_UNKNOWN) {
            struct stat st {};
            const int nSaved = errno;
            if (fstatat(dirfd(pDir), pszName, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
                errno = nSaved;
                continue;
            }
            errno = nSaved;
        } else if (pEntry->d_type != DT_REG) {
            continue;
        }
        names.emplace_back(pszName);
    }
    // readdir tells the end of the folder from a failed read by errno only.
    const bool bFailed = errno != 0;
    closedir(pDir);
    if (bFailed) return std::nullopt;
    return names;
}

std::vector<std::size_t> SystemFolderLister::FindEmptyFiles(const std::string& strFolder,
                                                            std::span<const std::string> names) {
    // Each name relative to the open folder: its path is walked once.
    const int fdFolder =
        open(strFolder.empty() ? "." : strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder < 0) return {};
    // A status call takes microseconds (a round trip on a network share) and
    // the kernel answers many side by side: a long sequence is split among
    // threads, the first part asked here.
    std::vector<char> bEmpty(names.size(), 0);
    const std::size_t nThreads = std::clamp<std::size_t>(
        names.size() / kNamesPerThread, 1, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    const std::size_t nPart = (names.size() + nThreads - 1) / nThreads;
    std::vector<std::thread> threads;
    std::size_t nBegin = nPart;
    try {
        threads.reserve(nThreads - 1);
        for (; nBegin < names.size(); nBegin += nPart)
            threads.emplace_back(MarkEmptyFiles, fdFolder,
                                 names.subspan(nBegin, std::min(nPart, names.size() - nBegin)),
                                 std::span<char>(bEmpty).subspan(nBegin));
    } catch (const std::exception&) {
        // No more threads to be had: the rest is asked here too.
        MarkEmptyFiles(fdFolder, names.subspan(nBegin), std::span<char>(bEmpty).subspan(nBegin));
    }
    MarkEmptyFiles(fdFolder, names.first(std::min(nPart, names.size())), bEmpty);
    for (std::thread& thread : threads) thread.join();
    close(fdFolder);
    std::vector<std::size_t> empty;
    for (std::size_t i = 0; i < bEmpty.size(); ++i)
        if (bEmpty[i]) empty.push_back(i);
    return empty;
}

}  // namespace fw
