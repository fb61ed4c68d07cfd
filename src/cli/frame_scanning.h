#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ifl/sequence_scan.h"

namespace fw::cli {

// The sequences a path on the command line stands for: every sequence of a
// folder, or the one sequence a file is a frame of, their empty files (0
// bytes) set aside. Only the folder's listing and the frames' sizes are
// read; no image is opened.
struct ScannedPath {
    std::string strFolder;  // the folder that was listed
    std::vector<FrameSequence> sequences;
    bool bFolder = false;                    // the path is a folder: every sequence counts
    const FrameSequence* pOfFile = nullptr;  // a file: its sequence
};

// Lists and scans; the error line ("PATH: why") when the folder cannot be
// read, the file is not in it, or it is no frame of a sequence.
std::optional<std::string> ScanPath(const std::string& strPath, bool bFolderAllowed,
                                    ScannedPath& scanned);

}  // namespace fw::cli
