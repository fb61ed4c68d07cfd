#include "images/image_file.h"

#include "images/image_decode.h"

namespace fw::images {

ImageCheck ProbeImage(const std::string& strPath) {
    // The header as the decode reads it, so that both report one size.
    ImageCheck check;
    OpenedImage::Open(strPath, check);
    return check;
}

}  // namespace fw::images
