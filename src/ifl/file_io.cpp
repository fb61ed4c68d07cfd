/*
 * Supplies the portable half of list file handling: bounded reading, content hashes, the names of
 * a save's companion files, and waiting for the update lock. The system work is left to
 * file_system.h. An update goes in a fixed order: take the lock, complete any pending save, then
 * replace the content; the WriteFileSafely that takes a path does all three, the one that takes a
 * lock only the last.
 */
#include "ifl/file_io.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace fw {

std::string FileNameOf(std::string_view strPath) {
#ifdef _WIN32
    const size_t nSlash = strPath.find_last_of("/\\");
#else
    const size_t nSlash = strPath.rfind('/');
#endif
    return std::string(nSlash == std::string_view::npos ? strPath : strPath.substr(nSlash + 1));
}

FileResult ReadWholeFile(const std::string& strPath, std::string& strBytes, FileStamp* pStamp) {
    return ReadRegularFile(strPath, kMaxListFileBytes, strBytes, pStamp);
}

// Eight bytes a step, so that hashing what Open read costs a tenth of
// reading it; the same in every run, which a remembered hash needs.
std::uint64_t HashOfBytes(std::string_view bytes) {
    constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
    // The length seeds the hash because the tail is padded with zeros: "a" and "a" followed by a
    // zero byte would otherwise hash alike.
    std::uint64_t nHash = bytes.size() * kMultiplier;
    const auto mix = [&](std::uint64_t nWord) {
        nHash = (nHash ^ nWord) * kMultiplier;
        // Multiplying carries differences only upwards; this folds the high half back into the low
        // one.
        nHash ^= nHash >> 32;
    };
    size_t n = 0;
    for (; n + 8 <= bytes.size(); n += 8) {
        std::uint64_t nWord = 0;
        std::memcpy(&nWord, bytes.data() + n, 8);
        mix(nWord);
    }
    std::uint64_t nTail = 0;
    // Copies the 0 to 7 bytes left over: 11 bytes make one full step and a tail of 3.
    std::memcpy(&nTail, bytes.data() + n, bytes.size() - n);
    mix(nTail);
    return nHash;
}

SaveCompanions SaveCompanionsOf(std::string_view strName, std::size_t nNameMax) {
    // Must stay the longest of the three suffixes, as the length test relies on it. With nNameMax
    // 255, names of up to 243 bytes keep their own stem (1 + 243 + 11).
    constexpr std::string_view kLongestSuffix = ".fw-pending";
    std::string strStem = "." + std::string(strName);
    if (strStem.size() + kLongestSuffix.size() > nNameMax) {
        // FNV-1a: fixed, so that every program on every system names the
        // companions of a long name alike.
        std::uint64_t nHash = 14695981039346656037ull;
        // The cast keeps bytes above 127 from being sign-extended where char is signed.
        for (const char c : strName)
            nHash = (nHash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        static constexpr char kDigits[] = "0123456789abcdef";
        strStem = ".fw-";
        // Writes the lowest four bits first. Another order would give other names, and programs
        // would no longer meet at the same lock file.
        for (int i = 0; i < 16; ++i, nHash >>= 4) strStem += kDigits[nHash & 15];
    }
    return {strStem + ".fw-lock", strStem + ".fw-new", strStem + std::string(kLongestSuffix)};
}

LockState WaitForUpdateLock(FileUpdateLock& lock, int nSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(nSeconds);
    // Short pauses first: most updates take a few milliseconds.
    std::chrono::milliseconds pause(1);
    for (;;) {
        const LockState state = lock.TryLock();
        const Clock::time_point now = Clock::now();
        // Checked after the try, so 0 seconds still gives one try, and the sleep below is never
        // negative.
        if (state != LockState::kBusy || now >= deadline) return state;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        // Pauses run 1, 2, 4, 8, 16, 32, then 50 ms.
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

FileResult WriteFileSafely(const FileUpdateLock& lock, std::string_view bytes) {
    return ReplaceFileContent(lock, bytes);
}

FileResult WriteFileSafely(const std::string& strPath, std::string_view bytes) {
    // Released by its destructor on every return below.
    FileUpdateLock lock(strPath);
    switch (lock.TryLock()) {
        case LockState::kHeld:
            break;
        case LockState::kBusy:
            return FileResult::Failed("Another program is updating the file");
        case LockState::kFailed:
            return FileResult::Failed(lock.Error());
    }
    // Has to precede the write: a pending copy left beside the file would later be written over
    // these newer bytes.
    if (FileResult completed = CompletePendingSave(lock); !completed) return completed;
    return ReplaceFileContent(lock, bytes);
}

}  // namespace fw
