// The frames of the preview's 4K playback and its baseline, the loader alone
// (framewright_memory_bench --preview-play plays them, in a program that
// links no image library, as the editor does):
//
// --write-frames DIR       writes 120 frames of 3840 x 2160 in each of three
//                          formats (8-bit TGA, 16-bit PNG, half EXR; ten
//                          distinct frames, each copied to every tenth name)
//                          and their lists tga.ifl, png.ifl, exr.ifl
// --loader LIST W H [N]    decodes every frame of LIST with the preview's
//                          loader in this process, scaled to fit W x H as the
//                          preview reads them, on N threads (default: every
//                          core but one, as the preview's pool), twice, and
//                          prints the frames a second of each pass (the
//                          first reads the files as they were, from the disk
//                          when they are not in the page cache)
#include <OpenImageIO/imageio.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "images/image_decode.h"

namespace fw::bench {
namespace {

constexpr int kFrames = 120;
constexpr int kDistinct = 10;
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

int WriteFrames(const std::string& strFolder) {
    std::vector<float> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    struct Format {
        const char* pszExt;
        OIIO::TypeDesc type;
    };
    const Format formats[] = {{"tga", OIIO::TypeDesc::UINT8},
                              {"png", OIIO::TypeDesc::UINT16},
                              {"exr", OIIO::TypeDesc::HALF}};
    std::uint32_t nNoise = 1;
    for (int f = 0; f < kDistinct; ++f) {
        // A gradient that moves, with some noise.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    nNoise = nNoise * 1664525u + 1013904223u;
                    pixels[(static_cast<size_t>(y) * kWidth + x) * 3 + c] =
                        static_cast<float>((x + f * 37 + c * 100 + y / 4) % kWidth) / kWidth *
                            0.9f +
                        static_cast<float>(nNoise >> 24) / 2560.0f;
                }
        for (const Format& format : formats) {
            const std::string strPath = strFolder + "/f" + std::to_string(f) + "." + format.pszExt;
            auto pOut = OIIO::ImageOutput::create(strPath);
            OIIO::ImageSpec header(kWidth, kHeight, 3, format.type);
            if (!pOut || !pOut->open(strPath, header) ||
                !pOut->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) || !pOut->close()) {
                std::fprintf(stderr, "cannot write %s\n", strPath.c_str());
                return 1;
            }
        }
    }
    for (const Format& format : formats) {
        std::string strLines;
        for (int f = 0; f < kFrames; ++f) {
            const std::string strName = "f" + std::to_string(f) + "." + format.pszExt;
            if (f >= kDistinct)
                std::filesystem::copy_file(
                    strFolder + "/f" + std::to_string(f % kDistinct) + "." + format.pszExt,
                    strFolder + "/" + strName, std::filesystem::copy_options::overwrite_existing);
            strLines += strName + "\r\n";
        }
        WriteWholeFile(strFolder + "/" + format.pszExt + ".ifl", strLines);
    }
    return 0;
}

int RunLoader(const std::string& strList, int nBoxWidth, int nBoxHeight, int nThreads) {
    const std::string strFolder = std::filesystem::path(strList).parent_path().string();
    std::vector<std::string> paths;
    std::ifstream list(strList);
    for (std::string strLine; std::getline(list, strLine);) {
        while (!strLine.empty() && (strLine.back() == '\r' || strLine.back() == ' '))
            strLine.pop_back();
        if (!strLine.empty()) paths.push_back(strFolder + "/" + strLine);
    }
    double fSeconds = 0;
    for (int nPass = 0; nPass < 2; ++nPass) {
        std::atomic<size_t> next{0};
        std::atomic<bool> bFailed{false};
        const auto t0 = std::chrono::steady_clock::now();
        auto work = [&]() {
            for (size_t i; (i = next++) < paths.size();) {
                const images::DecodeResult r = images::DecodeImage(
                    paths[i], 1, std::int64_t(256) << 20, nBoxWidth, nBoxHeight);
                if (r.check.state != images::ImageState::Present) bFailed = true;
            }
        };
        std::vector<std::thread> threads;
        for (int t = 1; t < nThreads; ++t) threads.emplace_back(work);
        work();
        for (std::thread& t : threads) t.join();
        fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (bFailed) {
            std::fprintf(stderr, "a frame could not be read\n");
            return 1;
        }
        if (nPass == 0)
            std::printf("loader, first pass: %zu frames in %.3f s: %.1f frames a second\n",
                        paths.size(), fSeconds, static_cast<double>(paths.size()) / fSeconds);
    }
    std::printf("loader: %zu frames in %.3f s on %d threads, box %d x %d: %.1f frames a second\n",
                paths.size(), fSeconds, nThreads, nBoxWidth, nBoxHeight,
                static_cast<double>(paths.size()) / fSeconds);
    return 0;
}

}  // namespace
}  // namespace fw::bench

int main(int argc, char** argv) {
    using namespace fw::bench;
    if (argc == 3 && std::strcmp(argv[1], "--write-frames") == 0) return WriteFrames(argv[2]);
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "--loader") == 0) {
        const int nThreads =
            argc == 6 ? std::atoi(argv[5])
                      : std::max(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1);
        return RunLoader(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), nThreads);
    }
    std::fprintf(stderr,
                 "usage: framewright_playback_bench --write-frames DIR |\n"
                 "       --loader LIST WIDTH HEIGHT [THREADS]\n");
    return 2;
}
