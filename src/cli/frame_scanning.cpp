#include "cli/frame_scanning.h"

#include <algorithm>

#include "ifl/entry_image.h"
#include "ifl/file_system.h"
#include "ifl/folder_lister.h"

namespace fw::cli {

std::optional<std::string> ScanPath(const std::string& strPath, bool bFolderAllowed,
                                    ScannedPath& scanned) {
    scanned.bFolder = bFolderAllowed && KindOfPath(strPath) == PathKind::kFolder;
    std::string strName;
    if (scanned.bFolder) {
        scanned.strFolder = strPath;
    } else {
        scanned.strFolder = FolderOfPath(strPath);
        if (scanned.strFolder.empty()) scanned.strFolder = ".";
        const auto nLast = strPath.find_last_of("/\\");
        strName = nLast == std::string::npos ? strPath : strPath.substr(nLast + 1);
    }
    SystemFolderLister lister;
    std::optional<std::vector<std::string>> names = lister.ListFolder(scanned.strFolder);
    if (!names) return strPath + ": the folder cannot be read";
    if (!scanned.bFolder && std::find(names->begin(), names->end(), strName) == names->end())
        return strPath + ": no such file";
    scanned.sequences = ScanSequences(std::move(*names));
    FrameSequence* pOfFile = nullptr;
    if (!scanned.bFolder) {
        pOfFile = FindSequenceOf(scanned.sequences, strName);
        if (!pOfFile) return strPath + ": not a frame of a numbered sequence";
        scanned.pOfFile = pOfFile;
    }
    // Only the frames of the sequences reported are asked their size.
    for (FrameSequence& seq : scanned.sequences)
        if (scanned.bFolder || &seq == pOfFile)
            SetAsideEmptyFrames(seq, lister.FindEmptyFiles(scanned.strFolder, seq.names));
    return std::nullopt;
}

}  // namespace fw::cli
