#include "images/image_file.h"

#include "images/image_decode.h"
#include "images/oiio_header.h"

#include <OpenImageIO/imageio.h>

namespace fw::images {

std::string TakeOiioError() {
    std::string strError = OIIO::geterror();
    // A line break may come inside a name the file holds (a channel's).
    const auto nEnd = strError.find_first_of("\r\n");
    if (nEnd != std::string::npos) strError.resize(nEnd);
    while (!strError.empty() && (strError.back() == ' ' || strError.back() == '\r'))
        strError.pop_back();
    return strError.empty() ? std::string("unknown error") : strError;
}

ImageCheck ProbeImage(const std::string& strPath) {
    // The header as the decode reads it, so that both report one size.
    ImageCheck check;
    OpenedImage::Open(strPath, check);
    return check;
}

}  // namespace fw::images
