// Decoding frames as the preview does, beside OpenImageIO's own read loop on
// the same files: 200 frames of 1920 x 1080, as EXR (half, OpenImageIO's
// default compression) and as uncompressed TGA. One thread each first, then
// the loader on every core but one, as the preview's pool runs it; and the
// loader in an image reader process on one thread, the pixels read once in
// this process as the preview's canvas reads them, beside the loader here.
#include <OpenImageIO/imageio.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "images/image_decode.h"
#include "images/image_reader.h"
#include "images/oiio_header.h"
#include "ratio_report.h"

namespace fw::bench {
namespace {

constexpr int kFrames = 200;
constexpr int kDistinct = 10;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Frames {
    std::filesystem::path folder;
    std::vector<std::string> exr, tga;
    Frames() {
        std::string strTemplate = "/tmp/fw-images-bench-XXXXXX";
        if (!mkdtemp(strTemplate.data())) throw std::runtime_error("no temporary folder");
        folder = strTemplate;
        std::vector<float> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
        // Ten different frames (a gradient that moves, with some noise),
        // each copied to every tenth name: writing an EXR costs far more
        // than reading it.
        std::uint32_t nNoise = 1;
        for (int f = 0; f < kFrames; ++f) {
            if (f >= kDistinct) {
                Copy(exr, f);
                Copy(tga, f);
                continue;
            }
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    for (int c = 0; c < 3; ++c) {
                        nNoise = nNoise * 1664525u + 1013904223u;
                        pixels[(static_cast<size_t>(y) * kWidth + x) * 3 + c] =
                            static_cast<float>((x + f * 7 + c * 100) % kWidth) / kWidth +
                            static_cast<float>(nNoise >> 24) / 4096.0f;
                    }
            Write(exr, "exr", OIIO::TypeDesc::HALF, f, pixels);
            Write(tga, "tga", OIIO::TypeDesc::UINT8, f, pixels);
        }
    }
    ~Frames() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Copy(std::vector<std::string>& names, int f) {
        const std::filesystem::path from = names[static_cast<size_t>(f % kDistinct)];
        const std::filesystem::path to =
            folder / ("f" + std::to_string(f) + from.extension().string());
        std::filesystem::copy_file(from, to);
        names.push_back(to.string());
    }
    void Write(std::vector<std::string>& names, const char* pszExt, OIIO::TypeDesc type, int f,
               const std::vector<float>& pixels) {
        const std::string strPath = (folder / ("f" + std::to_string(f) + "." + pszExt)).string();
        auto pOut = OIIO::ImageOutput::create(strPath);
        OIIO::ImageSpec header(kWidth, kHeight, 3, type);
        if (!pOut || !pOut->open(strPath, header) ||
            !pOut->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) || !pOut->close())
            throw std::runtime_error("cannot write " + strPath);
        names.push_back(strPath);
    }
};

// OpenImageIO's own loop: open, read every pixel in the file's own type on
// one thread into a buffer of its own (the preview keeps each frame it
// decodes, so each gets fresh memory on both sides), close.
void OiioReadLoop(benchmark::State& state, const std::vector<std::string>& paths) {
    for (auto _ : state) {
        for (const std::string& strPath : paths) {
            std::vector<std::uint8_t> buffer;
            OIIO::ImageSpec header;
            std::string strError;
            auto pIn = images::OpenImageFile(strPath, header, strError);
            if (!pIn) throw std::runtime_error(strError);
            pIn->threads(1);
            buffer.resize(header.image_bytes());
            if (!pIn->read_image(0, 0, 0, header.nchannels, header.format, buffer.data()))
                throw std::runtime_error(pIn->geterror());
            benchmark::DoNotOptimize(buffer.data());
        }
    }
}

// Reads every byte of a frame once, as painting it does.
std::uint64_t ReadOnce(const std::uint8_t* pData, std::size_t nBytes) {
    std::uint64_t nSum = 0;
    for (std::size_t i = 0; i + 8 <= nBytes; i += 8) {
        std::uint64_t n;
        std::memcpy(&n, pData + i, 8);
        nSum += n;
    }
    return nSum;
}
std::uint64_t ReadOnce(const images::SharedPixels& pixels) {
    return ReadOnce(pixels.Data(), pixels.Size());
}

// bReadOnce: every frame is then read once, as the canvas paints it (the
// baseline of the reader's path, which pays that pass too).
void LoaderLoop(benchmark::State& state, const std::vector<std::string>& paths, int nThreads,
                bool bReadOnce = false) {
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        auto work = [&]() {
            for (size_t i; (i = next++) < paths.size();) {
                const images::DecodeResult r = images::DecodeImage(paths[i]);
                if (r.check.state != images::ImageState::Present)
                    throw std::runtime_error(r.check.strReason);
                benchmark::DoNotOptimize(r.image.pixels.data());
                if (bReadOnce)
                    benchmark::DoNotOptimize(
                        ReadOnce(r.image.pixels.data(), r.image.pixels.size()));
            }
        };
        std::vector<std::thread> threads;
        for (int t = 1; t < nThreads; ++t) threads.emplace_back(work);
        work();
        for (std::thread& t : threads) t.join();
    }
}

// The preview's path on one of its threads: one reader process, started
// before the timing (as it stays up between frames), each frame decoded
// into memory shared with this process and read once here. The read's own
// share of the time is the "read_ms" counter (per run of 200 frames); its
// baseline, the loader on one thread, reads each of its frames once too.
void ReaderLoop(benchmark::State& state, const std::vector<std::string>& paths) {
    images::ImageReaderPool readers;
    if (readers.Probe(paths.front()).state != images::ImageState::Present) {
        state.SkipWithError("no image reader");
        return;
    }
    std::chrono::steady_clock::duration read{};
    for (auto _ : state) {
        for (const std::string& strPath : paths) {
            const images::DecodeOutcome r = readers.Decode(strPath, {});
            if (r.check.state != images::ImageState::Present)
                throw std::runtime_error(r.check.strReason);
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(ReadOnce(r.pixels));
            read += std::chrono::steady_clock::now() - t0;
        }
    }
    state.counters["read_ms"] =
        benchmark::Counter(std::chrono::duration<double, std::milli>(read).count(),
                           benchmark::Counter::kAvgIterations);
    if (readers.GetStartCount() != 1) state.SkipWithError("a reader died");
}

}  // namespace
}  // namespace fw::bench

int main(int argc, char** argv) {
    using namespace fw::bench;
    benchmark::Initialize(&argc, argv);
    const Frames frames;
    const int nPool = std::max(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1);
    for (const auto& [pszName, pPaths] :
         {std::pair{"exr", &frames.exr}, std::pair{"tga", &frames.tga}}) {
        const std::string strBase = std::string("decode 200 1080p ") + pszName;
        const std::vector<std::string>& paths = *pPaths;
        benchmark::RegisterBenchmark((strBase + "/OpenImageIO read loop").c_str(),
                                     [&paths](benchmark::State& s) { OiioReadLoop(s, paths); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((strBase + "/reader process 1 thread").c_str(),
                                     [&paths](benchmark::State& s) { ReaderLoop(s, paths); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(
            (strBase + "/loader 1 thread, each frame read once").c_str(),
            [&paths](benchmark::State& s) { LoaderLoop(s, paths, 1, true); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        for (int nThreads : {1, 2, 4, nPool})
            benchmark::RegisterBenchmark(
                (strBase + "/loader " + std::to_string(nThreads) + " threads").c_str(),
                [&paths, nThreads](benchmark::State& s) { LoaderLoop(s, paths, nThreads); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<RatioCase> cases;
    for (const char* pszName : {"exr", "tga"}) {
        const std::string strBase = std::string("decode 200 1080p ") + pszName;
        cases.push_back({RatioCase::Target, strBase + ": loader 1 thread / OpenImageIO",
                         strBase + "/loader 1 threads", strBase + "/OpenImageIO read loop", 1.2});
        cases.push_back({RatioCase::Target, strBase + ": reader process / loader, 1 thread",
                         strBase + "/reader process 1 thread",
                         strBase + "/loader 1 thread, each frame read once", 1.2});
        cases.push_back({RatioCase::SpeedUp,
                         strBase + ": 1 thread / " + std::to_string(nPool) + " threads",
                         strBase + "/loader 1 threads",
                         strBase + "/loader " + std::to_string(nPool) + " threads", 0});
    }
    // A missed target is printed as such; like the other programs, this one
    // fails only when a case cannot run.
    reporter.PrintRatios(std::cout, cases);
    return 0;
}
