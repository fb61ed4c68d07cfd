#pragma once

#include <memory>
#include <string>
#include <vector>

#include "images/image_file.h"

namespace fw::cli {

// Reads images for `check --images`. Where images are read through
// OpenImageIO, the reading is done by the image reader program, started from
// beside this program (the build) or from its installed helper folder, never
// from a path taken from the environment or the working folder: whatever a
// file does to the image library, the check goes on with the next one.
class ImageProbe {
public:
    virtual ~ImageProbe() = default;
    // The probe, or nullptr with strError saying why images cannot be read.
    static std::unique_ptr<ImageProbe> Load(std::string& strError);
    // Each image's header only, or with bDecode every pixel through the
    // reader the preview uses, at the preview's limit of size; in the order
    // of the paths, however many are read at once.
    virtual std::vector<images::ImageCheck> CheckAll(const std::vector<std::string>& paths,
                                                     bool bDecode) = 0;
};

}  // namespace fw::cli
