#pragma once

// The header of an opened image's first picture (its first subimage at full
// resolution), as OpenImageIO reads it: size, channels, pixel type and
// metadata. A copy, which the reads that follow cannot change under its
// reader; a header of no pixels when the reader cannot return to that
// picture.

#include <OpenImageIO/imageio.h>

#include <string>

namespace fw::images {

inline OIIO::ImageSpec HeaderOf(OIIO::ImageInput& input) {
    OIIO::ImageSpec header;
    input.seek_subimage(0, 0, header);
    return header;
}

// The first line of OpenImageIO's last error on this thread, without the
// trailing blanks; "unknown error" when it left none.
std::string TakeOiioError();

}  // namespace fw::images
