// The image probe of a build without an image reader (the Windows build,
// which checks that the files are there and are not empty).

#include "cli/image_probe.h"

namespace fw::cli {

namespace {

class LinkedProbe : public ImageProbe {
public:
    std::vector<images::ImageCheck> CheckAll(const std::vector<std::string>& paths, bool) override {
        std::vector<images::ImageCheck> checks;
        checks.reserve(paths.size());
        for (const std::string& strPath : paths) checks.push_back(images::ProbeImage(strPath));
        return checks;
    }
};

}  // namespace

std::unique_ptr<ImageProbe> ImageProbe::Load(std::string&) {
    return std::make_unique<LinkedProbe>();
}

}  // namespace fw::cli
