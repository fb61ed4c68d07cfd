// The image check of a build without OpenImageIO (Windows, where Debian has
// no OpenImageIO for the cross compiler): whether the file of an entry is
// there and is a regular file with something in it, through the program's
// file-system port. The header is not read, so an image that cannot be
// decoded is not found here.

#include "ifl/file_system.h"
#include "images/image_file.h"

namespace fw::images {

ImageCheck CheckExists(const std::string& strPath) {
    ImageCheck check;
    switch (KindOfPath(strPath)) {
        case PathKind::kMissing:
            return check;
        case PathKind::kRegularFile: {
            check.state = ImageState::Present;
            // What a crashed render leaves where its frame should be.
            const auto stamp = StampOfFile(strPath);
            if (stamp && stamp->nSize == 0) {
                check.state = ImageState::Unreadable;
                check.strReason = kEmptyFileReason;
            }
            return check;
        }
        case PathKind::kFolder:
            check.state = ImageState::Unreadable;
            check.strReason = "a folder, not a file";
            return check;
        default:
            check.state = ImageState::Unreadable;
            check.strReason = "not a regular file";
            return check;
    }
}

ImageCheck ProbeImage(const std::string& strPath) {
    return CheckExists(strPath);
}

}  // namespace fw::images
