#include "images/image_file.h"

#include "images/oiio_header.h"

#include <OpenImageIO/imageio.h>

namespace fw::images {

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
