// The image probe of a build without an image reader (the Windows build,
// which checks that the files are there and are not empty).

#include "cli/image_probe.h"

namespace fw::cli {

namespace {

class LinkedProbe : public ImageProbe {
public:
    images::ImageCheck Probe(const std::string& strPath) override {
        return images::ProbeImage(strPath);
    }
    images::ImageCheck Decode(const std::string& strPath) override {
        return images::ProbeImage(strPath);
    }
};

}  // namespace

std::unique_ptr<ImageProbe> ImageProbe::Load(std::string&) {
    return std::make_unique<LinkedProbe>();
}

}  // namespace fw::cli
