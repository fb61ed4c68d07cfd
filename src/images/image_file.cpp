#include "images/image_file.h"

#include "images/oiio_header.h"

#include <OpenImageIO/imageio.h>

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
    if (fs::is_regular_file(status)) {
        stamp.nSize = fs::file_size(strPath, ec);
        const auto modified = fs::last_write_time(strPath, ec);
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
    if (ec || !fs::exists(status)) return check;
    check.state = ImageState::Present;
    if (!fs::is_regular_file(status)) {
        check.state = ImageState::Unreadable;
        check.strReason = fs::is_directory(status) ? "a folder, not a file" : "not a regular file";
    }
    return check;
}

std::string TakeOiioError() {
    std::string strError = OIIO::geterror();
    const auto nEnd = strError.find('\n');
    if (nEnd != std::string::npos) strError.resize(nEnd);
    while (!strError.empty() && (strError.back() == ' ' || strError.back() == '\r'))
        strError.pop_back();
    return strError.empty() ? std::string("unknown error") : strError;
}

ImageCheck ProbeImage(const std::string& strPath) {
    ImageCheck check = CheckExists(strPath);
    if (check.state != ImageState::Present) return check;
    auto pInput = OIIO::ImageInput::open(strPath);
    if (!pInput) {
        check.state = ImageState::Unreadable;
        check.strReason = TakeOiioError();
        return check;
    }
    const OIIO::ImageSpec& header = HeaderOf(*pInput);
    check.nWidth = header.width;
    check.nHeight = header.height;
    if (header.width <= 0 || header.height <= 0 || header.nchannels <= 0) {
        check.state = ImageState::Unreadable;
        check.strReason = "the image has no pixels";
    }
    pInput->close();
    return check;
}

}  // namespace fw::images
