#pragma once

// The header of an opened image, as OpenImageIO reads it: size, channels,
// pixel type and metadata. One name for it across the image code.

#include <OpenImageIO/imageio.h>

#include <string>

namespace fw::images {

inline const OIIO::ImageSpec& HeaderOf(const OIIO::ImageInput& input) {
    return input.spec();
}

// The first line of OpenImageIO's last error on this thread, without the
// trailing blanks; "unknown error" when it left none.
std::string TakeOiioError();

}  // namespace fw::images
