// The display transform: what one source pixel shows as under exposure,
// gamma and the channel, for half and 8-bit frames, and that a frame split
// over threads shows as one done on a single thread.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "images/view_transform.h"

namespace fw::test {
namespace {

using images::Channel;
using images::PixelFormat;

// The sRGB curve as its definition gives it, to a byte.
int SrgbByte(double f) {
    // Light outside 0..1 has no byte of its own, so it is held to the nearest end before the curve
    // is applied.
    f = std::clamp(f, 0.0, 1.0);
    // The straight piece serves the darkest values, where the power curve less 0.055 would fall
    // below zero. 0.18 takes the power branch: 1.055 * 0.489 - 0.055 is 0.461, and times 255 that
    // rounds to 118.
    const double fEncoded = f <= 0.0031308 ? 12.92 * f : 1.055 * std::pow(f, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(fEncoded * 255));
}

// Undoes SrgbByte, so that a checkerboard byte can be mixed with colours in linear light. The
// limit 0.04045 is 12.92 * 0.0031308, the same joint seen from the encoded side. A byte of 204 is
// 0.8 encoded and about 0.604 linear.
double Linear(int nByte) {
    const double f = nByte / 255.0;
    return f <= 0.04045 ? f / 12.92 : std::pow((f + 0.055) / 1.055, 2.4);
}

// A pixel of a source frame; Rendered shows the top left one of a frame of
// 2 x 2 of them, which lies on a light square of the checkerboard.
struct Pixel {
    PixelFormat format;
    std::array<float, 4> values;  // 0..1 for bytes (times 255)
    // Tells the frame whether its fourth value counts as cover. When false, the pixel is expected
    // to show opaque whatever that value holds.
    bool bHasAlpha;
};

// Fills a 2 x 2 frame with four copies of the pixel, renders it and returns red, green and blue of
// the first output pixel.
std::array<int, 3> Rendered(const Pixel& pixel, const images::ViewSettings& view) {
    std::vector<std::uint8_t> frame(4 * images::BytesPerPixel(pixel.format));
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            if (pixel.format == PixelFormat::RgbaHalf) {
                // Halves take two bytes each in a byte buffer, hence the offset times 2. Copying
                // the bits avoids writing through a pointer of another type.
                const std::uint16_t nBits = images::HalfOf(pixel.values[c]);
                std::memcpy(frame.data() + (i * 4 + c) * 2, &nBits, 2);
            } else {
                frame[i * 4 + c] = static_cast<std::uint8_t>(std::lround(pixel.values[c] * 255));
            }
    // Four output pixels of four bytes. The fill of 7 makes an alpha byte that Render left alone
    // fail the check for 255 below.
    std::vector<std::uint8_t> out(16, 7);
    images::DisplayTransform transform;
    transform.Render({frame.data(), 2, 2, pixel.format, pixel.bHasAlpha}, view, out.data());
    EXPECT_EQ(out[3], 255) << "opaque on screen";
    return {out[0], out[1], out[2]};
}

TEST(ViewTransform, EachPixelUnderExposureGammaAndChannel) {
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const double fLight = Linear(images::kCheckLight);
    // Alpha defaults to 1 in a frame without alpha, so cases about colour alone stay clear of
    // compositing.
    const auto half = [](float r, float g, float b, float a = 1.0f, bool bAlpha = false) {
        return Pixel{PixelFormat::RgbaHalf, {r, g, b, a}, bAlpha};
    };
    // Dividing by 255 here and rounding after the multiplication in Rendered gives back the same
    // byte, so the cases can be written in byte values.
    const auto bytes = [](int r, int g, int b, int a = 255, bool bAlpha = false) {
        return Pixel{PixelFormat::Rgba8, {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}, bAlpha};
    };
    const int n18 = SrgbByte(0.18);
    struct Case {
        const char* pszWhat;
        Pixel pixel;
        images::ViewSettings view;
        std::array<int, 3> shown;
    };
    // Exposure multiplies linear light by 2 to the power of the stops, and gamma then raises it to
    // 1 / gamma. With -1 stop and gamma 0.5, 0.5 becomes 0.25 and then 0.25 squared, 0.0625; the
    // other order would give 0.125. Alpha shown as grey skips the sRGB curve: 0.25 * 255 is 63.75,
    // so 64.
    const std::vector<Case> cases = {
        {"linear 0.18", half(0.18f, 0.5f, 1.0f), {}, {n18, SrgbByte(0.5), 255}},
        {"+1 stop doubles", half(0.18f, 0.09f, 0.0f), {1.0f}, {SrgbByte(0.36), n18, 0}},
        {"-2 stops quarters", half(0.72f, 0.0f, 4.0f), {-2.0f}, {n18, 0, 255}},
        {"gamma 2.2",
         half(0.18f, 0.0f, 1.0f),
         {0.0f, 2.2f},
         {SrgbByte(std::pow(0.18, 1 / 2.2)), 0, 255}},
        {"exposure before gamma", half(0.5f, 0.0f, 0.0f), {-1.0f, 0.5f}, {SrgbByte(0.0625), 0, 0}},
        {"clamped", half(16.0f, -2.0f, fNaN), {0.0f, 0.3f}, {255, 0, 0}},
        {"red as grey", half(0.18f, 0.5f, 1.0f), {0.0f, 1.0f, Channel::Red}, {n18, n18, n18}},
        {"green as grey", half(0.18f, 0.5f, 1.0f), {1.0f, 1.0f, Channel::Green}, {255, 255, 255}},
        {"blue as grey", half(0.18f, 0.5f, 0.09f), {1.0f, 1.0f, Channel::Blue}, {n18, n18, n18}},
        {"alpha as grey, no exposure",
         half(0.1f, 0.1f, 0.1f, 0.25f, true),
         {3.0f, 2.0f, Channel::Alpha},
         {64, 64, 64}},
        {"one channel is not composited",
         half(0.1f, 0.1f, 0.1f, 0.0f, true),
         {0.0f, 1.0f, Channel::Red},
         {SrgbByte(0.1), SrgbByte(0.1), SrgbByte(0.1)}},
        // C + (1 - a) B in linear light, the exposure on the colour alone.
        {"composited",
         half(0.1f, 0.0f, 0.0f, 0.5f, true),
         {},
         {SrgbByte(0.1 + 0.5 * fLight), SrgbByte(0.5 * fLight), SrgbByte(0.5 * fLight)}},
        {"composited +1 stop",
         half(0.1f, 0.0f, 0.0f, 0.5f, true),
         {1.0f},
         {SrgbByte(0.2 + 0.5 * fLight), SrgbByte(0.5 * fLight), SrgbByte(0.5 * fLight)}},
        // Gamma bends the colour, 0.2 / 0.5, then is covered again.
        {"composited gamma 2",
         half(0.2f, 0.0f, 0.0f, 0.5f, true),
         {0.0f, 2.0f},
         {SrgbByte(0.5 * std::sqrt(0.4) + 0.5 * fLight), SrgbByte(0.5 * fLight),
          SrgbByte(0.5 * fLight)}},
        {"transparent is the board",
         half(0.0f, 0.0f, 0.0f, 0.0f, true),
         {4.0f},
         {images::kCheckLight, images::kCheckLight, images::kCheckLight}},
        {"opaque pixel of a frame with alpha",
         half(0.18f, 0.0f, 0.0f, 1.0f, true),
         {1.0f},
         {SrgbByte(0.36), 0, 0}},
        // Integer frames hold display values: exposure and gamma leave them.
        {"bytes as they are", bytes(200, 100, 50), {2.0f, 2.0f}, {200, 100, 50}},
        {"bytes green", bytes(200, 100, 50), {2.0f, 2.0f, Channel::Green}, {100, 100, 100}},
        {"bytes opaque alpha", bytes(200, 100, 50), {0.0f, 1.0f, Channel::Alpha}, {255, 255, 255}},
        {"bytes alpha",
         bytes(100, 50, 0, 128, true),
         {0.0f, 1.0f, Channel::Alpha},
         {128, 128, 128}},
        // 100 + (255 - 128) 204 / 255 in display values.
        {"bytes composited", bytes(100, 50, 0, 128, true), {1.0f}, {202, 152, 102}},
        {"bytes composited, clamped", bytes(255, 50, 0, 128, true), {}, {255, 152, 102}},
    };
    for (const Case& c : cases) {
        const std::array<int, 3> shown = Rendered(c.pixel, c.view);
        // One byte step of slack, because the expected values come from double arithmetic while
        // the source went through halves or bytes.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[i], c.shown[i], 1) << c.pszWhat << ", channel " << i;
    }
}

TEST(ViewTransform, OnlyAnOpaqueByteFrameOfAllChannelsIsShownAsItIs) {
    // Sixteen bytes hold 2 x 2 byte pixels or 1 x 2 half pixels, which is why the half frame below
    // is narrower.
    const std::uint8_t pixels[16] = {};
    const images::SourceFrame opaque{pixels, 2, 2, PixelFormat::Rgba8, false};
    EXPECT_TRUE(images::ShowsAsItIs(opaque, {}));
    // Exposure and gamma do not touch byte frames, so settings other than the defaults still allow
    // the frame to be shown directly.
    EXPECT_TRUE(images::ShowsAsItIs(opaque, {3.0f, 2.0f}));
    EXPECT_FALSE(images::ShowsAsItIs(opaque, {0.0f, 1.0f, Channel::Red}));
    EXPECT_FALSE(images::ShowsAsItIs({pixels, 2, 2, PixelFormat::Rgba8, true}, {}));
    EXPECT_FALSE(images::ShowsAsItIs({pixels, 1, 2, PixelFormat::RgbaHalf, false}, {}));
}

// Goes through all 16-bit patterns, so subnormals, both zeros and both infinities must come back
// bit for bit. NaNs are left out of the round trip.
TEST(ViewTransform, HalvesConvertBothWays) {
    // The counter is wider than 16 bits because a 16-bit one would wrap to 0 and the loop would
    // not end.
    for (std::uint32_t n = 0; n < 65536; ++n) {
        const float f = images::FloatOfHalf(static_cast<std::uint16_t>(n));
        if (std::isnan(f)) continue;
        ASSERT_EQ(images::HalfOf(f), n) << n << " is " << f;
    }
    EXPECT_FLOAT_EQ(images::FloatOfHalf(0x3c00), 1.0f);
    // The lowest bit alone is the smallest subnormal half, 2 to the power of -24.
    EXPECT_FLOAT_EQ(images::FloatOfHalf(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(images::HalfOf(1e6f), 0x7c00);                // past the largest: infinity
    EXPECT_EQ(images::HalfOf(1.0f + 1.0f / 4096), 0x3c00);  // ties to even
}

TEST(ViewTransform, AFrameSplitOverThreadsShowsAsOnOne) {
    // 1280 x 1000 with alpha, more than a million pixels: bands of rows on
    // several threads, each with its own squares of the checkerboard.
    const int nWidth = 1280, nHeight = 1000;
    std::mt19937 random(7);
    // Colours run below 0 and above 1 so that clamping takes part in the comparison, while cover
    // stays within 0..1.
    std::uniform_real_distribution<float> value(-0.1f, 1.5f), cover(0.0f, 1.0f);
    std::vector<std::uint16_t> halves(std::size_t(nWidth) * nHeight * 4);
    for (std::size_t i = 0; i < halves.size(); ++i)
        halves[i] = images::HalfOf(i % 4 == 3 ? cover(random) : value(random));
    const images::SourceFrame frame{reinterpret_cast<const std::uint8_t*>(halves.data()), nWidth,
                                    nHeight, PixelFormat::RgbaHalf, true};
    for (const images::ViewSettings& view :
         {images::ViewSettings{}, images::ViewSettings{1.5f, 1.8f},
          images::ViewSettings{-1.0f, 1.0f, Channel::Blue}}) {
        // The two buffers start with different bytes, 0 and 1, so a pixel that both runs skipped
        // would show up as a difference.
        std::vector<std::uint8_t> one(std::size_t(nWidth) * nHeight * 4), many(one.size(), 1);
        images::DisplayTransform transform;
        transform.Render(frame, view, one.data(), 1);
        transform.Render(frame, view, many.data(), 6);
        // The comparison is exact: a row's place in a band must not change its result by even one
        // step.
        EXPECT_EQ(one, many) << view.fExposureStops;
    }
}

}  // namespace
}  // namespace fw::test
