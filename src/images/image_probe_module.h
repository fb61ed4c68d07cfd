#pragma once

// The image header check as a loadable module. framewright-cli loads it only
// when it is asked to read images: OpenImageIO and the few hundred libraries
// it links then cost its other commands nothing when the program starts.

#include <string>

#include "images/image_file.h"

namespace fw::images {

// The module's file name, and the one function it exports (ProbeImage). The
// number in the name changes with the function's type.
inline constexpr const char* kProbeModuleFile = "framewright-image-probe.so";
inline constexpr const char* kProbeFunctionName = "framewright_probe_image_1";
using ProbeFunction = void (*)(const std::string& strPath, ImageCheck& check);

}  // namespace fw::images
