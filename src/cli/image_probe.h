#pragma once

#include <memory>
#include <string>

#include "images/image_file.h"

namespace fw::cli {

// Reads image headers for `check --images`. Where images are read through
// OpenImageIO, the reading lives in the image module, which is loaded from
// beside the program (the build) or from its installed folder, never from a
// path taken from the environment or the working folder.
class ImageProbe {
public:
    virtual ~ImageProbe() = default;
    // The probe, or nullptr with strError saying why the module cannot be
    // loaded.
    static std::unique_ptr<ImageProbe> Load(std::string& strError);
    virtual images::ImageCheck Probe(const std::string& strPath) const = 0;
};

}  // namespace fw::cli
