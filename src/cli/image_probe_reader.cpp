// The image probe through the image reader program.

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "cli/image_probe.h"
#include "images/image_reader.h"

namespace fw::cli {

namespace {

// Images a thread, at least, before another thread and reader are worth
// their start (a reader loads the image library in about 0.2 s of a core,
// and reads a few thousand headers a second).
constexpr std::size_t kImagesPerThread = 1024;
// Headers a thread asks its reader for at a time.
constexpr std::size_t kChunk = 256;
// Past this many readers their start costs more than it saves.
constexpr unsigned kMaxThreads = 8;

class ReaderProbe : public ImageProbe {
public:
    std::vector<images::ImageCheck> CheckAll(const std::vector<std::string>& paths,
                                             bool bDecode) override {
        std::vector<images::ImageCheck> checks(paths.size());
        std::atomic<std::size_t> nNext{0};
        const auto work = [&] {
            if (bDecode) {
                for (std::size_t i; (i = nNext++) < paths.size();) {
                    // Decoded pixels are let go at once: only whether they
                    // decode counts.
                    checks[i] = m_readers.Decode(paths[i], {}).check;
                }
                return;
            }
            for (std::size_t nFirst; (nFirst = nNext.fetch_add(kChunk)) < paths.size();) {
                const std::size_t nEnd = std::min(nFirst + kChunk, paths.size());
                const std::vector<std::string> chunk(paths.begin() + nFirst, paths.begin() + nEnd);
                std::vector<images::ImageCheck> found = m_readers.ProbeEach(chunk);
                std::move(found.begin(), found.end(), checks.begin() + nFirst);
            }
        };
        const unsigned nCores = std::max(std::thread::hardware_concurrency(), 1u);
        const std::size_t nThreads = std::clamp<std::size_t>(paths.size() / kImagesPerThread, 1,
                                                             std::min(nCores, kMaxThreads));
        std::vector<std::thread> threads;
        for (std::size_t t = 1; t < nThreads; ++t) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // the threads there are do the work
            }
        }
        work();
        for (std::thread& thread : threads) thread.join();
        return checks;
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
