// The image probe of a build that reads images in the program itself (the
// Windows build, which checks that the files are there).

#include "cli/image_probe.h"

namespace fw::cli {

namespace {

class LinkedProbe : public ImageProbe {
public:
    images::ImageCheck Probe(const std::string& strPath) const override {
        return images::ProbeImage(strPath);
    }
};

}  // namespace

std::unique_ptr<ImageProbe> ImageProbe::Load(std::string&) {
    return std::make_unique<LinkedProbe>();
}

}  // namespace fw::cli
