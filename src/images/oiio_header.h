#pragma once

// The header of an opened image, as OpenImageIO reads it: size, channels,
// pixel type and metadata. One name for it across the image code.

#include <OpenImageIO/imageio.h>

namespace fw::images {

inline const OIIO::ImageSpec& HeaderOf(const OIIO::ImageInput& input) {
    return input.spec();
}

}  // namespace fw::images
