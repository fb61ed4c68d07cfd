#pragma once

// Helpers of the tests that kill a save at each of its system calls: the
// files a folder holds, a file bound over another in a mount namespace of the
// process's own, and the promise a killed save must keep. POSIX only.

#include <optional>
#include <set>
#include <string>

#include "support/temp_folder.h"

namespace fw::test {

// Every path under the folder, relative to it (links not followed).
std::set<std::string> AllNames(const TempFolder& folder);
// Removes everything in the folder, which stays.
void EmptyFolder(const TempFolder& folder);
// The bytes of the file, or nothing when there is none.
std::optional<std::string> ReadIfThere(const std::string& strPath);

// Binds the file strSource over strTarget in a mount namespace of this
// process's own, as containers mount single files. False where that is not
// allowed (not root).
bool BindFileInOwnNamespace(const std::string& strSource, const std::string& strTarget);

// The names a save of strName keeps beside it while it runs, relative to
// the folder (strFolder, empty for the folder itself).
std::set<std::string> CompanionNames(const std::string& strFolder, const std::string& strName);

// A save killed part way, as the files show it.
struct KilledSave {
    std::string strSavePath;         // what the program was told to save
    std::string strContentPath;      // the file the content lands in
    std::optional<std::string> old;  // its content before; nothing: not there
    std::string strNew;              // its content after a whole save
    // Another name of the file (a hard link, the file under its mount), or
    // empty.
    std::string strOtherName = {};
};

// Checks the promise: the file holds the whole old or the whole new content,
// or the save's pending copy holds the whole new content (the next update
// completes it), and the file's other name sees that copy too. Empty when
// kept, else what is wrong. bPending tells whether a pending copy is there.
std::string CheckKilledSave(const KilledSave& save, bool& bPending);

}  // namespace fw::test
