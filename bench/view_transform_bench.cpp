// The display transform of the preview (images/view_transform.h) on frames of
// 1920 x 1080 and 3840 x 2160, per format and setting, on one thread and on
// as many as it takes for itself; beside it the baseline, a copy of the same
// number of screen bytes into the same buffer (the least any showing of a
// frame costs). Prints the median of 15 runs of each, after one untimed
// run that faults every page in.
//
// framewright_view_transform_bench [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "images/view_transform.h"

namespace {

using fw::images::Channel;
using fw::images::PixelFormat;

double MedianMs(int nRuns, const std::function<void()>& run) {
    run();  // every page of source and destination faulted in
    std::vector<double> times;
    for (int i = 0; i < nRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A frame of noise: colours 0 to 1.5 (halves) or 0 to 255, and, with
// alpha, every pixel partly transparent (the composite's worst case).
std::vector<std::uint8_t> MakeFrame(int nWidth, int nHeight, PixelFormat format, bool bAlpha) {
    const std::size_t nPixels = std::size_t(nWidth) * nHeight;
    std::vector<std::uint8_t> bytes(nPixels * fw::images::BytesPerPixel(format));
    std::uint32_t nNoise = 1;
    const auto next = [&nNoise]() {
        nNoise = nNoise * 1664525u + 1013904223u;
        return nNoise >> 8;
    };
    for (std::size_t i = 0; i < nPixels; ++i)
        for (int c = 0; c < 4; ++c) {
            const float fUnit = static_cast<float>(next() & 0xffff) / 65535.0f;
            const float fValue = c < 3 ? fUnit * 1.5f : (bAlpha ? 0.05f + 0.9f * fUnit : 1.0f);
            if (format == PixelFormat::RgbaHalf) {
                const std::uint16_t nBits = fw::images::HalfOf(fValue);
                std::memcpy(bytes.data() + (i * 4 + c) * 2, &nBits, 2);
            } else {
                bytes[i * 4 + c] =
                    static_cast<std::uint8_t>(std::min(fValue, 1.0f) * 255.0f + 0.5f);
            }
        }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const int nRuns = argc >= 2 ? std::max(std::atoi(argv[1]), 1) : 15;
    struct Case {
        const char* pszName;
        PixelFormat format;
        bool bAlpha;
        fw::images::ViewSettings view;
    };
    const Case cases[] = {
        {"8-bit opaque, all (shown as it is)", PixelFormat::Rgba8, false, {}},
        {"8-bit opaque, red", PixelFormat::Rgba8, false, {0.0f, 1.0f, Channel::Red}},
        {"8-bit alpha, all (composite)", PixelFormat::Rgba8, true, {}},
        {"half opaque, all, +1 stop", PixelFormat::RgbaHalf, false, {1.0f}},
        {"half opaque, green", PixelFormat::RgbaHalf, false, {1.0f, 1.0f, Channel::Green}},
        {"half alpha, all, +1 stop (composite)", PixelFormat::RgbaHalf, true, {1.0f}},
        {"half alpha, all, +1 stop, gamma 2.2", PixelFormat::RgbaHalf, true, {1.0f, 2.2f}},
        {"half alpha, alpha", PixelFormat::RgbaHalf, true, {0.0f, 1.0f, Channel::Alpha}},
    };
    const int sizes[][2] = {{1920, 1080}, {3840, 2160}};
    std::printf(
        "| frame | case | 1 thread | its own threads | baseline: copy of the screen bytes |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const auto& size : sizes) {
        const int nWidth = size[0], nHeight = size[1];
        std::vector<std::uint8_t> out(std::size_t(nWidth) * nHeight * 4);
        std::vector<std::uint8_t> copyFrom(out.size(), 1);
        const double fCopy =
            MedianMs(nRuns, [&] { std::memcpy(out.data(), copyFrom.data(), out.size()); });
        for (const Case& c : cases) {
            const std::vector<std::uint8_t> frame = MakeFrame(nWidth, nHeight, c.format, c.bAlpha);
            const fw::images::SourceFrame source{frame.data(), nWidth, nHeight, c.format, c.bAlpha};
            fw::images::DisplayTransform transform;
            std::string strOne, strOwn;
            if (fw::images::ShowsAsItIs(source, c.view)) {
                strOne = strOwn = "no work";
            } else {
                char sz[32];
                std::snprintf(sz, sizeof sz, "%.2f ms", MedianMs(nRuns, [&] {
                                  transform.Render(source, c.view, out.data(), 1);
                              }));
                strOne = sz;
                std::snprintf(sz, sizeof sz, "%.2f ms", MedianMs(nRuns, [&] {
                                  transform.Render(source, c.view, out.data());
                              }));
                strOwn = sz;
            }
            std::printf("| %d x %d | %s | %s | %s | %.2f ms |\n", nWidth, nHeight, c.pszName,
                        strOne.c_str(), strOwn.c_str(), fCopy);
        }
    }
    return 0;
}
