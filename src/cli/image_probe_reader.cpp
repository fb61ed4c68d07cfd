// The image probe through the image reader program.

#include "cli/image_probe.h"
#include "images/image_reader.h"

namespace fw::cli {

namespace {

class ReaderProbe : public ImageProbe {
public:
    images::ImageCheck Probe(const std::string& strPath) override {
        return m_readers.Probe(strPath);
    }
    images::ImageCheck Decode(const std::string& strPath) override {
        // The pixels are looked at and let go: only whether they decode counts.
        return m_readers.Decode(strPath, {}).check;
    }

private:
    images::ImageReaderPool m_readers;
};

}  // namespace

std::unique_ptr<ImageProbe> ImageProbe::Load(std::string& strError) {
    if (!images::IsReaderInstalled(strError)) return nullptr;
    return std::make_unique<ReaderProbe>();
}

}  // namespace fw::cli
