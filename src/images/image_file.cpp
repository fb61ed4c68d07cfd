/*
 * Answers from file-system metadata alone, through error codes rather than exceptions, so a failed
 * lookup becomes an ordinary result.
 */
#include "images/image_file.h"

#include <chrono>
#include <filesystem>

namespace fw::images {

FileStamp StampOf(const std::string& strPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(strPath, ec);
    FileStamp stamp;
    if (ec || !fs::exists(status)) return stamp;
    stamp.bExists = true;
    // A folder or device keeps size and time at 0, so changes inside it leave its stamp equal.
    if (fs::is_regular_file(status)) {
        stamp.nSize = fs::file_size(strPath, ec);
        const auto modified = fs::last_write_time(strPath, ec);
        // Counted from the file clock's own epoch, not necessarily 1970: fit for comparing stamps,
        // not for showing dates.
        if (!ec)
            stamp.nModifiedNs =
                std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch())
                    .count();
    }
    return stamp;
}

ImageCheck CheckExists(const std::string& strPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(strPath, ec);
    ImageCheck check;
    // Status follows links, so a dangling link ends here as Missing, as does a path whose status
    // fails.
    if (ec || !fs::exists(status)) return check;
    // Stands even if the size query below fails.
    check.state = ImageState::Present;
    if (!fs::is_regular_file(status)) {
        check.state = ImageState::Unreadable;
        check.strReason = fs::is_directory(status) ? "a folder, not a file" : "not a regular file";
    } else if (fs::file_size(strPath, ec) == 0 && !ec) {
        // What a crashed render leaves where its frame should be.
        check.state = ImageState::Unreadable;
        check.strReason = kEmptyFileReason;
    }
    return check;
}

}  // namespace fw::images
