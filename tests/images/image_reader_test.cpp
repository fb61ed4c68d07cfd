// The image reader over files written here: the formats renderers write,
// what float images show through the display transform, where the pixels
// land and how transparent parts show, and the files it must refuse.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "images/image_decode.h"
#include "images/image_file.h"
#include "images/image_reader.h"
#include "images/view_transform.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

namespace fw::test {
namespace {

using images::DecodeImage;
using images::ImageState;

std::array<int, 4> PixelAt(const images::DecodedImage& image, int x, int y) {
    const std::size_t n = (static_cast<std::size_t>(y) * image.nWidth + x) * 4;
    return {image.pixels[n], image.pixels[n + 1], image.pixels[n + 2], image.pixels[n + 3]};
}

// The checkerboard behind transparent parts, as linear light.
float LinearOf(int nDisplay) {
    const float f = nDisplay / 255.0f;
    return f <= 0.04045f ? f / 12.92f : std::pow((f + 0.055f) / 1.055f, 2.4f);
}
const float kLight = LinearOf(images::kCheckLight);
const float kDark = LinearOf(images::kCheckDark);

// A linear colour as shown: sRGB bytes, opaque.
std::array<int, 4> Shown(float fR, float fG, float fB, const images::ViewSettings& view = {}) {
    const auto byte = [&](float f) {
        return images::DisplayByteOf(f, view.fExposureStops, view.fGamma);
    };
    return {byte(fR), byte(fG), byte(fB), 255};
}

// A decoded source frame as the screen shows it under view.
images::DecodedImage OnScreen(const images::DecodedImage& image,
                              const images::ViewSettings& view = {}) {
    images::DecodedImage shown;
    shown.nWidth = image.nWidth;
    shown.nHeight = image.nHeight;
    shown.pixels.resize(static_cast<std::size_t>(image.nWidth) * image.nHeight * 4);
    images::DisplayTransform transform;
    transform.Render(
        {image.pixels.data(), image.nWidth, image.nHeight, image.format, image.bHasAlpha}, view,
        shown.pixels.data());
    return shown;
}

std::int64_t PixelBytesOf(const images::DecodedImage& image) {
    return images::BytesPerPixel(image.format);
}

void ExpectNear(const std::array<int, 4>& pixel, const std::array<int, 4>& expected) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pixel[i], expected[i], 1) << "channel " << i;
}

// Every pixel against expected(x, y), within one step of rounding; the first
// few that differ are reported.
template <class Expected>
void ExpectEveryPixel(const images::DecodedImage& image, const Expected& expected) {
    int nWrong = 0;
    for (int y = 0; y < image.nHeight; ++y)
        for (int x = 0; x < image.nWidth; ++x) {
            const std::array<int, 4> pixel = PixelAt(image, x, y), want = expected(x, y);
            for (int i = 0; i < 4; ++i)
                if (std::abs(pixel[i] - want[i]) > 1 && nWrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << i << ": "
                                  << pixel[i] << " instead of " << want[i];
        }
    EXPECT_EQ(nWrong, 0);
}

// The file decoded, as the screen shows it.
images::DecodedImage Decoded(const std::string& strPath, const images::ViewSettings& view = {}) {
    images::DecodeResult r = DecodeImage(strPath);
    EXPECT_EQ(r.check.state, ImageState::Present) << r.check.strReason;
    images::DecodedImage shown = OnScreen(r.image, view);
    shown.bHasAlpha = r.image.bHasAlpha;
    return shown;
}

TEST(ImageReader, DecodesTheFormatsRenderersWrite) {
    TempFolder folder;
    WriteFooterlessTga(folder.Path("plain.tga"), 5, 3, 200, 100, 50);
    struct Case {
        const char* pszName;
        TestImage image;
        std::array<int, 4> pixel;
    };
    const std::uint8_t n18 = images::DisplayByteOf(0.18f);
    const std::vector<Case> cases = {
        {"rle.tga",
         {5, 3, 3, "uint8", {1.0f, 0.5f, 0.0f}, {{"compression", "rle"}}, {}},
         {255, 128, 0, 255}},
        // Half-transparent white over the light square: 128 + (1 - 0.5) 204.
        {"alpha.tga", {5, 3, 4, "uint8", {1.0f, 1.0f, 1.0f, 0.5f}, {}, {}}, {230, 230, 230, 255}},
        {"deep.png", {5, 3, 3, "uint16", {0.5f, 0.25f, 1.0f}, {}, {}}, {128, 64, 255, 255}},
        {"grey.png", {5, 3, 1, "uint8", {0.5f}, {}, {}}, {128, 128, 128, 255}},
        {"half.exr", {5, 3, 3, "half", {0.18f, 1.0f, 4.0f}, {}, {}}, {n18, 255, 255, 255}},
        {"tiled.exr",
         {5, 3, 4, "float", {0.18f, 0.0f, -1.0f, 1.0f}, {}, {}, {}, 2},
         {n18, 0, 0, 255}},
        {"ten.dpx",
         {5, 3, 3, "uint16", {1.0f, 0.0f, 0.5f}, {}, {{"oiio:BitsPerSample", 10}}},
         {255, 0, 128, 255}},
        {"frame.sgi", {5, 3, 3, "uint8", {0.0f, 1.0f, 0.0f}, {}, {}}, {0, 255, 0, 255}},
        {"frame.tif", {5, 3, 3, "uint16", {0.0f, 0.0f, 1.0f}, {}, {}}, {0, 0, 255, 255}},
        {"frame.hdr", {5, 3, 3, "float", {0.18f, 0.18f, 0.18f}, {}, {}}, {n18, n18, n18, 255}},
        {"frame.jpg", {5, 3, 3, "uint8", {1.0f, 1.0f, 1.0f}, {}, {}}, {255, 255, 255, 255}},
        {"frame.iff", {5, 3, 4, "uint8", {0.0f, 0.0f, 1.0f, 1.0f}, {}, {}}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases)
        ASSERT_EQ(WriteTestImage(folder.Path(c.pszName), c.image), "") << c.pszName;

    auto check = [&](const std::string& strName, std::array<int, 4> pixel) {
        SCOPED_TRACE(strName);
        const images::DecodeResult r = DecodeImage(folder.Path(strName));
        ASSERT_EQ(r.check.state, ImageState::Present) << r.check.strReason;
        EXPECT_EQ(r.image.nWidth, 5);
        EXPECT_EQ(r.image.nHeight, 3);
        ASSERT_EQ(r.image.GetBytes(), 5 * 3 * PixelBytesOf(r.image));
        const images::DecodedImage shown = OnScreen(r.image);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(PixelAt(shown, 4, 2)[i], pixel[i], 1) << i;
        const images::ImageCheck probe = images::ProbeImage(folder.Path(strName));
        EXPECT_EQ(probe.state, ImageState::Present);
        EXPECT_EQ(probe.nWidth, 5);
        EXPECT_EQ(probe.nHeight, 3);
    };
    check("plain.tga", {200, 100, 50, 255});
    for (const Case& c : cases) check(c.pszName, c.pixel);
    // The name's extension does not decide the format.
    std::filesystem::copy_file(folder.Path("deep.png"), folder.Path("deep.tga"));
    check("deep.tga", {128, 64, 255, 255});
}

TEST(ImageReader, ViewTransformIsLinearToSrgbWithExposureAndClamp) {
    struct Case {
        float fLinear, fStops;
        int nByte;
    };
    // sRGB: 12.92 x below 0.0031308, else 1.055 x^(1/2.4) - 0.055.
    const std::vector<Case> cases = {
        {0.0f, 0, 0},   {-2.0f, 0, 0},   {0.002f, 0, 7},  {0.18f, 0, 118},  {0.5f, 0, 188},
        {1.0f, 0, 255}, {16.0f, 0, 255}, {0.09f, 1, 118}, {0.72f, -2, 118}, {0.5f, -1, 137},
    };
    for (const Case& c : cases)
        EXPECT_EQ(images::DisplayByteOf(c.fLinear, c.fStops), c.nByte)
            << c.fLinear << " at " << c.fStops << " stops";
    // A float image goes through the same transform, exposure included.
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("grey.exr"), {2, 2, 3, "half", {0.09f}, {}, {}}), "");
    EXPECT_NEAR(PixelAt(Decoded(folder.Path("grey.exr"), {1.0f}), 1, 1)[0], 118, 1);
}

TEST(ImageReader, FirstSubimageAndOwnOrientation) {
    TempFolder folder;
    // A file of two parts, red then green: the first is shown.
    const std::string strParts = folder.Path("parts.exr");
    {
        auto pOut = OIIO::ImageOutput::create(strParts);
        ASSERT_TRUE(pOut && pOut->supports("multiimage"));
        const OIIO::ImageSpec header(2, 2, 3, OIIO::TypeDesc::HALF);
        const OIIO::ImageSpec headers[2] = {header, header};
        const float red[12] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
        const float green[12] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
        ASSERT_TRUE(pOut->open(strParts, 2, headers)) << pOut->geterror();
        ASSERT_TRUE(pOut->write_image(OIIO::TypeDesc::FLOAT, red));
        ASSERT_TRUE(pOut->open(strParts, header, OIIO::ImageOutput::AppendSubimage));
        ASSERT_TRUE(pOut->write_image(OIIO::TypeDesc::FLOAT, green));
        ASSERT_TRUE(pOut->close());
    }
    const images::DecodeResult parts = DecodeImage(strParts);
    ASSERT_EQ(parts.check.state, ImageState::Present) << parts.check.strReason;
    EXPECT_EQ(PixelAt(OnScreen(parts.image), 1, 1), (std::array<int, 4>{255, 0, 0, 255}));

    // Two pixels, red then green, stored sideways: shown upright they stand
    // one above the other, red on top.
    TestImage sideways{2, 1, 3, "uint8", {1, 0, 0, 0, 1, 0}, {}, {{"Orientation", 6}}};
    ASSERT_EQ(WriteTestImage(folder.Path("turned.tif"), sideways), "");
    images::DecodeResult r = DecodeImage(folder.Path("turned.tif"));
    ASSERT_EQ(r.check.state, ImageState::Present) << r.check.strReason;
    EXPECT_EQ(r.image.nWidth, 1);
    EXPECT_EQ(r.image.nHeight, 2);
    EXPECT_EQ(PixelAt(r.image, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(r.image, 0, 1), (std::array<int, 4>{0, 255, 0, 255}));
    // Halves are turned whole, eight bytes a pixel.
    TestImage sidewaysHalf{2, 1, 4, "half"};
    sidewaysHalf.pixel = [](int x, int, int c) {
        static constexpr float kPixels[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}};
        return kPixels[x][c];
    };
    sidewaysHalf.intAttributes = {{"Orientation", 8}};
    ASSERT_EQ(WriteTestImage(folder.Path("turned_half.tif"), sidewaysHalf), "");
    r = DecodeImage(folder.Path("turned_half.tif"));
    ASSERT_EQ(r.check.state, ImageState::Present) << r.check.strReason;
    ASSERT_EQ(r.image.format, images::PixelFormat::RgbaHalf);
    ASSERT_EQ(r.image.nHeight, 2);
    const auto halves = [&](int y) {
        std::array<float, 4> values;
        for (int c = 0; c < 4; ++c) {
            std::uint16_t nBits;
            std::memcpy(&nBits, r.image.pixels.data() + (y * 4 + c) * 2, 2);
            values[c] = images::FloatOfHalf(nBits);
        }
        return values;
    };
    // Orientation 8: the stored right column is the upright top row.
    EXPECT_EQ(halves(0), (std::array<float, 4>{0, 1, 0, 0.5f}));
    EXPECT_EQ(halves(1), (std::array<float, 4>{1, 0, 0, 1}));
}

TEST(ImageReader, TurnedPictureKeepsItsCheckerboardUpright) {
    // A transparent picture of 40 x 20 stored sideways: upright it is 20 x
    // 40, in squares of 8 from its own top left, light first. The stored
    // height is no multiple of 8, so squares laid on the stored pixels
    // would show as stripes of other widths.
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("clear.tif"),
                             {40, 20, 4, "uint8", {0, 0, 0, 0}, {}, {{"Orientation", 6}}}),
              "");
    const images::DecodedImage image = Decoded(folder.Path("clear.tif"));
    ASSERT_EQ(image.nWidth, 20);
    ASSERT_EQ(image.nHeight, 40);
    EXPECT_TRUE(image.bHasAlpha);
    const int L = images::kCheckLight, D = images::kCheckDark;
    for (const auto& [x, y, n] : std::vector<std::array<int, 3>>{
             {0, 0, L}, {4, 0, L}, {7, 7, L}, {8, 0, D}, {0, 8, D}, {8, 8, L}, {19, 39, L}})
        EXPECT_EQ(PixelAt(image, x, y), (std::array<int, 4>{n, n, n, 255})) << x << "," << y;
}

TEST(ImageReader, TiledFilesOfManyBandsReadEveryRowInPlace) {
    // Bigger than one band of rows, so read in several: each row's own
    // values (green its number within 256, red which 256) show whether
    // every band landed where it belongs. The EXR's width is no multiple of
    // its tiles.
    const auto rows = [](int, int y, int c) {
        return c == 0 ? static_cast<float>(y / 256) / 16.0f
                      : (c == 1 ? static_cast<float>(y % 256) / 255.0f : 1.0f);
    };
    TempFolder folder;
    TestImage exr{3850, 800, 3, "half", {}, {}, {}, {}, 64};
    exr.pixel = rows;
    ASSERT_EQ(WriteTestImage(folder.Path("tiles.exr"), exr), "");
    TestImage tif{2048, 2049, 4, "uint8", {}, {}, {}, {}, 64};
    tif.pixel = rows;
    ASSERT_EQ(WriteTestImage(folder.Path("tiles.tif"), tif), "");

    for (const TestImage* pImage : {&exr, &tif}) {
        const bool bExr = pImage == &exr;
        SCOPED_TRACE(bExr ? "tiles.exr" : "tiles.tif");
        const images::DecodedImage image = Decoded(folder.Path(bExr ? "tiles.exr" : "tiles.tif"));
        ASSERT_EQ(image.nWidth, pImage->nWidth);
        ASSERT_EQ(image.nHeight, pImage->nHeight);
        ExpectEveryPixel(image, [&](int, int y) {
            const float fR = rows(0, y, 0), fG = rows(0, y, 1);
            return bExr ? Shown(fR, fG, 1.0f)
                        : std::array<int, 4>{static_cast<int>(std::lround(fR * 255)),
                                             static_cast<int>(std::lround(fG * 255)), 255, 255};
        });
    }
}

TEST(ImageReader, DataWindowLandsInTheDisplayWindow) {
    // A display window of 32 x 24 from (10, 20); the data, 16 x 8 from
    // (6, 24), starts 4 pixels left of it: those columns (green) are cut
    // off, the rest (red) lands 4 rows down from the top, and the display
    // pixels without data show the checkerboard.
    TempFolder folder;
    TestImage boxed{16, 8, 3, "half", {}, {}, {}, {}, 0, 6, 24, 10, 20, 32, 24};
    boxed.pixel = [](int x, int, int c) { return x < 10 ? (c == 1 ? 1.0f : 0.0f) : (c == 0); };
    ASSERT_EQ(WriteTestImage(folder.Path("boxed.exr"), boxed), "");
    const images::ImageCheck probe = images::ProbeImage(folder.Path("boxed.exr"));
    EXPECT_EQ(probe.nWidth, 32);
    EXPECT_EQ(probe.nHeight, 24);
    // Exposure changes the picture's colours, never the checkerboard.
    const images::DecodedImage image = Decoded(folder.Path("boxed.exr"), {2.0f, 1.0f});
    ASSERT_EQ(image.nWidth, 32);
    ASSERT_EQ(image.nHeight, 24);
    EXPECT_TRUE(image.bHasAlpha);
    ExpectEveryPixel(image, [](int x, int y) {
        const int n = (x / 8 + y / 8) % 2 ? images::kCheckDark : images::kCheckLight;
        const bool bData = x < 12 && y >= 4 && y < 12;
        return bData ? std::array<int, 4>{255, 0, 0, 255} : std::array<int, 4>{n, n, n, 255};
    });
}

TEST(ImageReader, ScalesDownToTheBoxAsItReads) {
    TempFolder folder;
    // 64 x 32: red, then blue, then columns of white and black in turn
    // (their mean, 127.5, shows as 128), in 8 and 16 bits.
    const auto columns = [](int x, int, int c) {
        if (x < 32) return c == 0 ? 1.0f : 0.0f;
        if (x < 48) return c == 2 ? 1.0f : 0.0f;
        return static_cast<float>(x % 2);
    };
    TestImage narrow{64, 32, 3, "uint8"}, wide{64, 32, 3, "uint16"};
    narrow.pixel = wide.pixel = columns;
    ASSERT_EQ(WriteTestImage(folder.Path("columns.tga"), narrow), "");
    ASSERT_EQ(WriteTestImage(folder.Path("columns.png"), wide), "");
    // The box, and the size the picture comes at: its own shape, never
    // larger than itself.
    const std::vector<std::array<int, 4>> boxes = {
        {0, 0, 64, 32}, {100, 100, 64, 32}, {16, 16, 16, 8},
        {64, 8, 16, 8}, {10, 100, 10, 5},   {1, 1, 1, 1},
    };
    for (const char* pszName : {"columns.tga", "columns.png"})
        for (const auto& [nBoxW, nBoxH, nW, nH] : boxes) {
            SCOPED_TRACE(std::string(pszName) + " in " + std::to_string(nBoxW) + " x " +
                         std::to_string(nBoxH));
            const images::DecodeResult r =
                DecodeImage(folder.Path(pszName), 1, images::kMaxDecodedBytes, nBoxW, nBoxH);
            ASSERT_EQ(r.check.state, ImageState::Present) << r.check.strReason;
            EXPECT_EQ(r.check.nWidth, 64);
            ASSERT_EQ(r.image.nWidth, nW);
            ASSERT_EQ(r.image.nHeight, nH);
            ASSERT_EQ(r.image.GetBytes(), std::int64_t(nW) * nH * 4);
            // An opaque picture stays opaque, however it is scaled.
            for (std::size_t i = 3; i < r.image.pixels.size(); i += 4)
                ASSERT_EQ(r.image.pixels[i], 255) << "pixel " << i / 4;
            if (nW != 16) continue;
            ExpectEveryPixel(OnScreen(r.image), [](int x, int) {
                return x < 8    ? std::array<int, 4>{255, 0, 0, 255}
                       : x < 12 ? std::array<int, 4>{0, 0, 255, 255}
                                : std::array<int, 4>{128, 128, 128, 255};
            });
        }

    // Stored sideways, 64 x 32 with red above green: upright 32 x 64, green
    // on the left; the box holds the upright picture.
    TestImage turned{64, 32, 3, "uint8", {}, {}, {{"Orientation", 6}}};
    turned.pixel = [](int, int y, int c) { return (y < 16 ? c == 0 : c == 1) ? 1.0f : 0.0f; };
    ASSERT_EQ(WriteTestImage(folder.Path("turned.tif"), turned), "");
    const images::DecodeResult r =
        DecodeImage(folder.Path("turned.tif"), 1, images::kMaxDecodedBytes, 8, 8);
    ASSERT_EQ(r.check.state, ImageState::Present) << r.check.strReason;
    ASSERT_EQ(r.image.nWidth, 4);
    ASSERT_EQ(r.image.nHeight, 8);
    ExpectEveryPixel(r.image, [](int x, int) {
        return x < 2 ? std::array<int, 4>{0, 255, 0, 255} : std::array<int, 4>{255, 0, 0, 255};
    });

    // The display window's checkerboard and the data in it, at half size.
    TestImage boxed{16, 8, 3, "half", {}, {}, {}, {}, 0, 6, 24, 10, 20, 32, 24};
    boxed.pixel = [](int x, int, int c) { return x < 10 ? (c == 1 ? 1.0f : 0.0f) : (c == 0); };
    ASSERT_EQ(WriteTestImage(folder.Path("boxed.exr"), boxed), "");
    const images::DecodeResult half =
        DecodeImage(folder.Path("boxed.exr"), 1, images::kMaxDecodedBytes, 16, 16);
    ASSERT_EQ(half.image.nWidth, 16);
    ASSERT_EQ(half.image.nHeight, 12);
    EXPECT_TRUE(half.image.bHasAlpha);
    // The checkerboard is laid on the frame as it comes, in squares of 8.
    ExpectEveryPixel(OnScreen(half.image), [](int x, int y) {
        const int n = (x / 8 + y / 8) % 2 ? images::kCheckDark : images::kCheckLight;
        const bool bData = x < 6 && y >= 2 && y < 6;
        return bData ? std::array<int, 4>{255, 0, 0, 255} : std::array<int, 4>{n, n, n, 255};
    });

    // The reader process puts out the same pixels as the loader here.
    images::ImageReaderPool readers;
    for (const char* pszName : {"columns.tga", "columns.png", "turned.tif", "boxed.exr"}) {
        SCOPED_TRACE(pszName);
        images::DecodeRequest request;
        request.nBoxWidth = 16;
        request.nBoxHeight = 16;
        const images::DecodeOutcome outcome = readers.Decode(folder.Path(pszName), request);
        const images::DecodeResult here =
            DecodeImage(folder.Path(pszName), 1, images::kMaxDecodedBytes, 16, 16);
        ASSERT_EQ(outcome.check.state, ImageState::Present) << outcome.check.strReason;
        EXPECT_EQ(outcome.check.nWidth, here.check.nWidth);
        ASSERT_EQ(outcome.nWidth, here.image.nWidth);
        ASSERT_EQ(outcome.nHeight, here.image.nHeight);
        ASSERT_EQ(outcome.pixels.Size(), here.image.pixels.size());
        EXPECT_EQ(
            std::memcmp(outcome.pixels.Data(), here.image.pixels.data(), here.image.pixels.size()),
            0);
    }
}

// The inode of the file mapped at p in this process (0: none).
unsigned long InodeOf(const void* p) {
    std::ifstream maps("/proc/self/maps");
    const auto nAddress = reinterpret_cast<std::uintptr_t>(p);
    for (std::string strLine; std::getline(maps, strLine);) {
        std::istringstream fields(strLine);
        std::string strRange, strPerms, strOffset, strDevice;
        unsigned long nInode = 0;
        fields >> strRange >> strPerms >> strOffset >> strDevice >> nInode;
        const std::size_t nDash = strRange.find('-');
        const std::uintptr_t nFrom = std::stoull(strRange.substr(0, nDash), nullptr, 16);
        const std::uintptr_t nTo = std::stoull(strRange.substr(nDash + 1), nullptr, 16);
        if (nAddress >= nFrom && nAddress < nTo) return nInode;
    }
    return 0;
}

TEST(ImageReader, FramesLetGoLendTheirMemoryToTheNext) {
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("red.png"), {16, 8, 3, "uint8", {1, 0, 0}, {}, {}}), "");
    ASSERT_EQ(WriteTestImage(folder.Path("blue.png"), {16, 8, 3, "uint8", {0, 0, 1}, {}, {}}), "");
    ASSERT_EQ(WriteTestImage(folder.Path("green.png"), {40, 30, 3, "uint8", {0, 1, 0}, {}, {}}),
              "");
    images::ImageReaderPool readers;
    const auto expectColour = [](const images::DecodeOutcome& outcome, int nWidth, int nHeight,
                                 std::array<int, 4> colour) {
        ASSERT_EQ(outcome.check.state, ImageState::Present) << outcome.check.strReason;
        ASSERT_EQ(outcome.pixels.Size(), std::size_t(nWidth) * nHeight * 4);
        for (std::size_t i = 0; i < outcome.pixels.Size(); ++i)
            ASSERT_EQ(outcome.pixels.Data()[i], colour[i % 4]) << "byte " << i;
    };
    unsigned long nFile = 0;
    const std::uint8_t* pRed = nullptr;
    {
        const images::DecodeOutcome red = readers.Decode(folder.Path("red.png"), {});
        expectColour(red, 16, 8, {255, 0, 0, 255});
        EXPECT_EQ(readers.GetSpareBytes(), 0);
        nFile = InodeOf(red.pixels.Data());
        ASSERT_NE(nFile, 0u);
        pRed = red.pixels.Data();
    }
    // Let go, the frame's file is kept, and the next frame of its size is
    // written into it, read through the mapping it kept (memory mapped
    // meanwhile would have taken its place had it been given up); a frame
    // of another size gets a file of its own.
    EXPECT_EQ(readers.GetSpareBytes(), 16 * 8 * 4);
    void* pOther = mmap(nullptr, 16 * 8 * 4, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pOther, MAP_FAILED);
    {
        const images::DecodeOutcome blue = readers.Decode(folder.Path("blue.png"), {});
        EXPECT_EQ(readers.GetSpareBytes(), 0);
        expectColour(blue, 16, 8, {0, 0, 255, 255});
        EXPECT_EQ(InodeOf(blue.pixels.Data()), nFile);
        EXPECT_EQ(blue.pixels.Data(), pRed);
    }
    munmap(pOther, 16 * 8 * 4);
    {
        const images::DecodeOutcome green = readers.Decode(folder.Path("green.png"), {});
        expectColour(green, 40, 30, {0, 255, 0, 255});
        const images::DecodeOutcome red = readers.Decode(folder.Path("red.png"), {});
        expectColour(red, 16, 8, {255, 0, 0, 255});
        // Frames still held, of another size or the same, are not written
        // by the next decode.
        const images::DecodeOutcome blue = readers.Decode(folder.Path("blue.png"), {});
        expectColour(blue, 16, 8, {0, 0, 255, 255});
        expectColour(green, 40, 30, {0, 255, 0, 255});
        expectColour(red, 16, 8, {255, 0, 0, 255});
    }
    EXPECT_EQ(readers.GetSpareBytes(), 40 * 30 * 4 + 2 * 16 * 8 * 4);
    // Kept files have a limit of bytes; past it a file is closed.
    images::ReaderLimits limits;
    limits.nSpareBytes = 16 * 8 * 4;
    images::ImageReaderPool small(limits);
    {
        const images::DecodeOutcome green = small.Decode(folder.Path("green.png"), {});
        expectColour(green, 40, 30, {0, 255, 0, 255});
    }
    EXPECT_EQ(small.GetSpareBytes(), 0);
}

// The processes whose parent is nParent, from every process's stat line
// (the per-thread "children" lists are not reliable while children start).
std::vector<int> ChildrenOf(int nParent) {
    const std::string strParentPid = std::to_string(nParent);
    std::vector<int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string strLine;
        if (!std::getline(stat, strLine)) continue;
        // pid (name) state ppid ...: the name may hold blanks and brackets.
        const auto nClose = strLine.rfind(')');
        if (nClose == std::string::npos) continue;
        std::istringstream rest(strLine.substr(nClose + 1));
        std::string strState, strParent;
        if (rest >> strState >> strParent && strParent == strParentPid)
            children.push_back(std::atoi(entry.path().filename().c_str()));
    }
    return children;
}

// The processes this one started (on any of its threads).
int ChildCount() {
    return static_cast<int>(ChildrenOf(getpid()).size());
}

TEST(ImageReader, ReadersAreForkedFromOneThatLoadedTheLibrary) {
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("good.png"), {4, 2, 3, "uint8", {0, 1, 0}, {}, {}}), "");
    // Four decodes at once, each holding its reader at the header until all
    // four are there: forked readers are the spawner's children, so this
    // process has one child; readers of their own are four.
    for (const bool bFork : {true, false}) {
        SCOPED_TRACE(bFork ? "forked" : "of their own");
        images::ReaderLimits limits;
        limits.bFork = bFork;
        images::ImageReaderPool readers(limits);
        std::latch allThere(4);
        std::atomic<int> nChildren{-1}, nReaders{-1};
        const images::Admission admit = [&](std::int64_t, std::int64_t) {
            allThere.arrive_and_wait();
            nChildren = ChildCount();
            nReaders = readers.GetReaderCount();
            return true;
        };
        std::vector<std::thread> threads;
        std::atomic<int> nRead{0};
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] {
                const images::DecodeOutcome outcome =
                    readers.Decode(folder.Path("good.png"), {}, admit);
                if (outcome.check.state == ImageState::Present && outcome.pixels.Data()[1] == 255)
                    ++nRead;
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(nRead, 4);
        EXPECT_EQ(nReaders, 4);
        EXPECT_EQ(nChildren, bFork ? 1 : 4);
        EXPECT_EQ(readers.GetStartCount(), 4);
    }
}

// The threads of a process.
int ThreadCountOf(int nPid) {
    std::error_code ec;
    int nThreads = 0;
    for (auto it =
             std::filesystem::directory_iterator("/proc/" + std::to_string(nPid) + "/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++nThreads;
    return nThreads;
}

// The one process whose parent is nParent, or -1.
int OnlyChildOf(int nParent) {
    const std::vector<int> children = ChildrenOf(nParent);
    return children.size() == 1 ? children.front() : -1;
}

TEST(ImageReader, TheThreadsAskedForSizeTheLibrarysPoolInTheReader) {
    if (std::thread::hardware_concurrency() < 4) GTEST_SKIP() << "too few cores to tell";
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("half.exr"), {64, 64, 3, "half", {0.5f}, {}, {}}), "");
    // A forked reader, the spawner's child, holds only the threads it
    // starts itself.
    images::ImageReaderPool readers;
    // One reader in turn, asked for one thread, then the library's default
    // (OpenEXR keeps a thread a core), then one again: the whole picture
    // comes each time, and the reader keeps the one thread it was asked for
    // beside its own, a pool for every core, then fewer again.
    std::vector<int> counts;
    for (const int nThreads : {1, 0, 1}) {
        SCOPED_TRACE(nThreads);
        images::DecodeRequest request;
        request.nThreads = nThreads;
        const images::DecodeOutcome outcome = readers.Decode(folder.Path("half.exr"), request);
        ASSERT_EQ(outcome.check.state, ImageState::Present) << outcome.check.strReason;
        ASSERT_EQ(outcome.pixels.Size(), std::size_t(64) * 64 * 8);
        counts.push_back(ThreadCountOf(OnlyChildOf(OnlyChildOf(getpid()))));
    }
    EXPECT_LE(counts[0], 2);
    EXPECT_GT(counts[1], 3);
    EXPECT_LT(counts[2], counts[1]);
    EXPECT_EQ(readers.GetStartCount(), 1);
}

// A descriptor of this process open on the file mapped at p, or -1.
int DescriptorOf(const void* p) {
    const unsigned long nInode = InodeOf(p);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int nFd = std::atoi(entry.path().filename().c_str());
        struct stat info {};
        if (fstat(nFd, &info) == 0 && info.st_ino == nInode) return nFd;
    }
    return -1;
}

// Once a frame is the editor's, no process can cut its file short or grow
// it: reading a mapped page past a file's end would fault the editor.
TEST(ImageReader, AFramesFileKeepsItsSize) {
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("red.png"), {16, 8, 3, "uint8", {1, 0, 0}, {}, {}}), "");
    images::ImageReaderPool readers;
    const images::DecodeOutcome red = readers.Decode(folder.Path("red.png"), {});
    ASSERT_EQ(red.check.state, ImageState::Present) << red.check.strReason;
    const int nFd = DescriptorOf(red.pixels.Data());
    ASSERT_GE(nFd, 0);
    EXPECT_NE(ftruncate(nFd, 0), 0);
    EXPECT_NE(ftruncate(nFd, 1 << 20), 0);
    struct stat info {};
    ASSERT_EQ(fstat(nFd, &info), 0);
    EXPECT_EQ(info.st_size, 16 * 8 * 4);
    EXPECT_EQ(red.pixels.Data()[16 * 8 * 4 - 1], 255);
}

// The frame files a process maps.
int FrameMappingsOf(int nPid) {
    std::ifstream maps("/proc/" + std::to_string(nPid) + "/maps");
    int n = 0;
    for (std::string strLine; std::getline(maps, strLine);)
        if (strLine.find("framewright-frame") != std::string::npos) ++n;
    return n;
}

TEST(ImageReader, AReaderWaitingForWorkMapsNoFrameFile) {
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("red.png"), {16, 8, 3, "uint8", {1, 0, 0}, {}, {}}), "");
    images::ImageReaderPool readers;
    const images::DecodeOutcome red = readers.Decode(folder.Path("red.png"), {});
    ASSERT_EQ(red.check.state, ImageState::Present) << red.check.strReason;
    // The frame is held here; the reader, idle, has let its file go.
    const int nReader = OnlyChildOf(OnlyChildOf(getpid()));
    ASSERT_GT(nReader, 0);
    int nMapped = -1;
    for (int i = 0; i < 100 && nMapped != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        nMapped = FrameMappingsOf(nReader);
    }
    EXPECT_EQ(nMapped, 0);
    EXPECT_EQ(red.pixels.Data()[0], 255);
}

TEST(ImageReader, IdleReadersEndAndTheNextReadStartsOne) {
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("good.png"), {4, 2, 3, "uint8", {0, 1, 0}, {}, {}}), "");
    images::ReaderLimits limits;
    limits.idleTime = std::chrono::milliseconds(100);
    images::ImageReaderPool readers(limits);
    ASSERT_EQ(readers.Decode(folder.Path("good.png"), {}).check.state, ImageState::Present);
    EXPECT_EQ(readers.GetStartCount(), 1);
    for (int i = 0; i < 500 && readers.GetReaderCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readers.GetReaderCount(), 0);
    const images::DecodeOutcome again = readers.Decode(folder.Path("good.png"), {});
    ASSERT_EQ(again.check.state, ImageState::Present) << again.check.strReason;
    EXPECT_EQ(readers.GetStartCount(), 2);
    EXPECT_EQ(again.pixels.Data()[1], 255);
    // Without an idle time a reader stays.
    limits.idleTime = std::chrono::milliseconds(0);
    images::ImageReaderPool staying(limits);
    ASSERT_EQ(staying.Probe(folder.Path("good.png")).state, ImageState::Present);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(staying.GetReaderCount(), 1);
}

TEST(ImageReader, OnlyTheChannelNamedAlphaIsAlpha) {
    TempFolder folder;
    struct Case {
        const char* pszName;
        TestImage image;
        std::array<int, 4> pixel;
    };
    const std::vector<Case> cases = {
        // Depth is no alpha: the colour shows opaque.
        {"depth.exr",
         {4, 4, 4, "half", {0.18f, 0.5f, 1.0f, 0.25f}, {}, {}, {"R", "G", "B", "Z"}},
         Shown(0.18f, 0.5f, 1.0f)},
        // Two colour channels are red and green, not grey and alpha.
        {"rg.exr", {4, 4, 2, "half", {1.0f, 0.5f}, {}, {}, {"R", "G"}}, Shown(1.0f, 0.5f, 0.0f)},
        {"ya.exr",
         {4, 4, 2, "half", {0.25f, 0.5f}, {}, {}, {"Y", "A"}},
         Shown(0.25f + 0.5f * kLight, 0.25f + 0.5f * kLight, 0.25f + 0.5f * kLight)},
        {"grey.exr", {4, 4, 1, "half", {0.18f}, {}, {}, {"Y"}}, Shown(0.18f, 0.18f, 0.18f)},
        // Grey and alpha in display values: 64 + (1 - 0.5) 204.
        {"ya.png", {4, 4, 2, "uint8", {0.25f, 0.5f}, {}, {}}, {166, 166, 166, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(WriteTestImage(folder.Path(c.pszName), c.image), "");
        const images::DecodedImage image = Decoded(folder.Path(c.pszName));
        ASSERT_EQ(image.GetBytes(), 4 * 4 * 4);  // as shown
        ExpectNear(PixelAt(image, 1, 1), c.pixel);
    }
}

TEST(ImageReader, PremultipliedColourIsCompositedOverTheCheckerboard) {
    // A premultiplied checker of 64 x 60 squares: transparent ones that
    // still carry colour (0.2, 0.05, 0.05), and opaque (0.6, 0.3, 0.3). The
    // checkerboard behind it has squares of 640 / 64 = 10 pixels.
    TempFolder folder;
    const auto transparent = [](int x, int y) { return (x / 64 + y / 60) % 2 == 0; };
    TestImage checker{640, 360, 4, "half"};
    checker.pixel = [&](int x, int y, int c) {
        static constexpr float clear[] = {0.2f, 0.05f, 0.05f, 0.0f};
        static constexpr float solid[] = {0.6f, 0.3f, 0.3f, 1.0f};
        return transparent(x, y) ? clear[c] : solid[c];
    };
    ASSERT_EQ(WriteTestImage(folder.Path("ck.exr"), checker), "");
    for (const float fStops : {0.0f, -3.0f}) {
        SCOPED_TRACE(fStops);
        const images::ViewSettings view{fStops};
        const float fGain = std::exp2(fStops);
        const images::DecodedImage image = Decoded(folder.Path("ck.exr"), view);
        ASSERT_EQ(image.nWidth, 640);
        EXPECT_TRUE(image.bHasAlpha);
        ExpectEveryPixel(image, [&](int x, int y) {
            // C 2^exposure + (1 - a) B, the background left as it is.
            const float fB = (x / 10 + y / 10) % 2 ? kDark : kLight;
            return transparent(x, y)
                       ? Shown(0.2f * fGain + fB, 0.05f * fGain + fB, 0.05f * fGain + fB)
                       : Shown(0.6f, 0.3f, 0.3f, view);
        });
    }

    // A glow is brighter than its alpha: it adds light and keeps its hue.
    ASSERT_EQ(WriteTestImage(folder.Path("glow.exr"),
                             {8, 8, 4, "half", {0.3f, 0.1f, 0.02f, 0.05f}, {}, {}}),
              "");
    const std::array<int, 4> glow = PixelAt(Decoded(folder.Path("glow.exr")), 0, 0);
    ExpectNear(glow, Shown(0.3f + 0.95f * kLight, 0.1f + 0.95f * kLight, 0.02f + 0.95f * kLight));
    EXPECT_GT(glow[0], glow[1]);
    EXPECT_GT(glow[1], glow[2]);
}

TEST(ImageReader, MissingAndUnreadableFilesSayWhy) {
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("whole.exr"), {64, 64, 3, "half", {0.5f}, {}, {}}), "");
    folder.Write("text.png", "not an image at all");
    folder.Write("empty.tga", "");
    std::filesystem::create_directory(folder.Path("folder.tga"));

    EXPECT_EQ(DecodeImage(folder.Path("gone.tga")).check.state, ImageState::Missing);
    EXPECT_EQ(images::ProbeImage(folder.Path("gone.tga")).state, ImageState::Missing);
    for (const char* pszName : {"text.png", "empty.tga", "folder.tga"}) {
        SCOPED_TRACE(pszName);
        const images::DecodeResult r = DecodeImage(folder.Path(pszName));
        EXPECT_EQ(r.check.state, ImageState::Unreadable);
        EXPECT_FALSE(r.check.strReason.empty());
        EXPECT_EQ(r.check.strReason.find('\n'), std::string::npos);
        EXPECT_TRUE(r.image.pixels.empty());
        EXPECT_EQ(images::ProbeImage(folder.Path(pszName)).state, ImageState::Unreadable);
    }
    EXPECT_EQ(images::ProbeImage(folder.Path("folder.tga")).strReason, "a folder, not a file");
    // Too large to show is refused before any pixel is read.
    const images::DecodeResult big = DecodeImage(folder.Path("whole.exr"), 1, 64 * 63 * 4);
    EXPECT_EQ(big.check.state, ImageState::Unreadable);
    EXPECT_EQ(big.check.strReason, "too large to show: 64 x 64, 16 KiB");
    EXPECT_TRUE(big.image.pixels.empty());
    for (const auto& [w, h, strSize] :
         std::vector<std::tuple<int, int, std::string>>{{16384, 16384, "1 GiB"},
                                                        {8192, 8192, "256 MiB"},
                                                        {20000, 20000, "1.5 GiB"},
                                                        {1000, 1, "3.9 KiB"},
                                                        {3, 5, "60 bytes"}})
        EXPECT_EQ(images::TooLargeReason(w, h), "too large to show: " + std::to_string(w) + " x " +
                                                    std::to_string(h) + ", " + strSize);
}

// An uncompressed TGA of W x H written byte by byte: colour (B, G, R
// stored) or grey, rows bottom-up (the format's default) or top-down, with
// an image ID of strId before the pixels. value(x, y, c) is channel c of
// the picture's pixel (x, y), from its top left.
std::string RawTga(int w, int h, bool bColour, bool bTopDown, const std::string& strId,
                   const std::function<int(int, int, int)>& value) {
    std::string strFile(18, '\0');
    strFile[0] = static_cast<char>(strId.size());
    strFile[2] = bColour ? 2 : 3;
    strFile[12] = static_cast<char>(w & 0xff);
    strFile[13] = static_cast<char>(w >> 8);
    strFile[14] = static_cast<char>(h & 0xff);
    strFile[15] = static_cast<char>(h >> 8);
    strFile[16] = bColour ? 24 : 8;
    strFile[17] = bTopDown ? 0x20 : 0;
    strFile += strId;
    for (int nStored = 0; nStored < h; ++nStored) {
        const int y = bTopDown ? nStored : h - 1 - nStored;
        for (int x = 0; x < w; ++x) {
            if (bColour)
                for (const int c : {2, 1, 0}) strFile += static_cast<char>(value(x, y, c));
            else
                strFile += static_cast<char>(value(x, y, 0));
        }
    }
    return strFile;
}

TEST(ImageReader, UncompressedTgaIsReadFromItsRowsAsTheLibraryReadsIt) {
    // Read straight from the file's rows, the picture comes as OpenImageIO
    // reads it: upright, in its colours, past the image ID; and the decode
    // holds a band of rows, not the whole file's pixels. Rows of 1000
    // pixels, so that a scaled read takes several bands.
    TempFolder folder;
    const auto value = [](int x, int y, int c) { return (x * 7 + y * 13 + c * 60) % 256; };
    constexpr int w = 1000, h = 1500;
    for (const auto& [bColour, bTopDown, strId] : {std::tuple{true, false, std::string()},
                                                   {true, true, std::string("id")},
                                                   {false, false, std::string("an image")},
                                                   {false, true, std::string()}}) {
        SCOPED_TRACE(std::string(bColour ? "colour" : "grey") + (bTopDown ? ", top-down" : ""));
        folder.Write("raw.tga", RawTga(w, h, bColour, bTopDown, strId, value));
        // The library's own reading of the same file.
        auto pInput = OIIO::ImageInput::open(folder.Path("raw.tga"));
        ASSERT_TRUE(pInput);
        std::vector<std::uint8_t> library(std::size_t(w) * h * (bColour ? 3 : 1));
        ASSERT_TRUE(pInput->read_image(0, 0, 0, -1, OIIO::TypeDesc::UINT8, library.data()));
        pInput.reset();

        images::ImageCheck check;
        const auto pImage = images::OpenedImage::Open(folder.Path("raw.tga"), check);
        ASSERT_TRUE(pImage) << check.strReason;
        const std::int64_t nFilePixels = std::int64_t(library.size());
        EXPECT_LT(pImage->WorkBytes(), nFilePixels + 1);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(pImage->DecodedBytes()));
        std::string strReason;
        ASSERT_TRUE(pImage->Read(1, out.data(), strReason)) << strReason;
        int nWrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    const std::size_t nPixel = std::size_t(y) * w + x;
                    const int nLibrary = bColour ? library[nPixel * 3 + c] : library[nPixel];
                    if (out[nPixel * 4 + c] != nLibrary || out[nPixel * 4 + 3] != 255) ++nWrong;
                }
        EXPECT_EQ(nWrong, 0);
        EXPECT_EQ(library[0], value(0, 0, 0));

        // Scaled down as it is read, the same as the library's pixels
        // scaled: compared with the decode of the same picture as a PNG.
        TestImage png{w, h, bColour ? 3 : 1};
        png.pixel = [&](int x, int y, int c) { return value(x, y, bColour ? c : 0) / 255.0f; };
        ASSERT_EQ(WriteTestImage(folder.Path("same.png"), png), "");
        const auto scaled =
            DecodeImage(folder.Path("raw.tga"), 1, images::kMaxDecodedBytes, 50, 75);
        const auto expected =
            DecodeImage(folder.Path("same.png"), 1, images::kMaxDecodedBytes, 50, 75);
        ASSERT_EQ(scaled.check.state, ImageState::Present) << scaled.check.strReason;
        EXPECT_EQ(scaled.image.nWidth, 50);
        EXPECT_TRUE(scaled.image.pixels == expected.image.pixels);
    }
}

TEST(ImageReader, FileCutShortOpensButItsPixelsFailToRead) {
    // As an interrupted copy leaves a frame: the header is whole, half the
    // pixels are not there. No reader may hand out the rest as black. (A cut
    // PNG fails too, but OpenImageIO's PNG reader leaks a string on the way,
    // which the sanitizer run would report.)
    TempFolder folder;
    const auto gradient = [](int x, int y, int c) { return ((x + y + c * 50) % 256) / 255.0f; };
    const std::vector<std::pair<const char*, TestImage>> files = {
        {"lines.exr", {256, 200, 3, "half"}},
        {"tiles.exr", {256, 200, 3, "half", {}, {}, {}, {}, 64}},
        {"plain.tga", {256, 200, 3, "uint8"}},
        {"rle.tga", {256, 200, 4, "uint8", {}, {{"compression", "rle"}}}},
        {"strips.tif", {256, 200, 3, "uint16", {}, {{"compression", "zip"}}}},
        {"tiles.tif", {256, 200, 3, "uint8", {}, {}, {}, {}, 64}},
        {"frame.iff", {256, 200, 4, "uint8"}},
        {"frame.jpg", {256, 200, 3, "uint8"}},
        {"frame.dpx", {256, 200, 3, "uint16", {}, {}, {{"oiio:BitsPerSample", 10}}}},
        {"frame.sgi", {256, 200, 3, "uint8"}},
        {"frame.hdr", {256, 200, 3, "float"}},
    };
    for (auto [pszName, image] : files) {
        SCOPED_TRACE(pszName);
        image.pixel = gradient;
        ASSERT_EQ(WriteTestImage(folder.Path(pszName), image), "");
        const std::string strWhole = folder.Read(pszName);
        ASSERT_EQ(DecodeImage(folder.Path(pszName)).check.state, ImageState::Present);
        const std::string strCut = std::string("cut-") + pszName;
        folder.Write(strCut, strWhole.substr(0, strWhole.size() / 2));

        images::ImageCheck check;
        const auto pImage = images::OpenedImage::Open(folder.Path(strCut), check);
        ASSERT_TRUE(pImage) << check.strReason;
        EXPECT_EQ(check.state, ImageState::Present);
        EXPECT_EQ(pImage->Width(), 256);
        EXPECT_EQ(pImage->Height(), 200);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pImage->DecodedBytes()));
        std::string strReason;
        EXPECT_FALSE(pImage->Read(1, pixels.data(), strReason));
        EXPECT_FALSE(strReason.empty());
        EXPECT_EQ(strReason.find('\n'), std::string::npos) << strReason;

        const images::DecodeResult r = DecodeImage(folder.Path(strCut));
        EXPECT_EQ(r.check.state, ImageState::Unreadable);
        EXPECT_TRUE(r.image.pixels.empty());
    }
}

TEST(ImageReaderDeathTest, CutDeflateTiffReadFirstInAProcessFailsCleanly) {
    // OpenImageIO's TIFF reader decodes deflate strips on its shared pool.
    // When a strip of a cut file is missing, it returned while the pool's
    // threads still used its freed buffers: a crash, seen when this is the
    // process's first parallel read (a pool already running hid it). The
    // death test runs this body again in a fresh process, which reads the
    // file written by this one: writing it would start the pool.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* kPathVariable = "FW_TEST_CUT_TIFF";
    std::optional<TempFolder> folder;
    std::string strPath = std::getenv(kPathVariable) ? std::getenv(kPathVariable) : "";
    if (strPath.empty()) {
        folder.emplace();
        TestImage strips{256, 200, 3, "uint16", {}, {{"compression", "zip"}}};
        strips.pixel = [](int x, int y, int c) { return ((x + y + c * 50) % 256) / 255.0f; };
        ASSERT_EQ(WriteTestImage(folder->Path("whole.tif"), strips), "");
        const std::string strWhole = folder->Read("whole.tif");
        strPath = folder->Write("cut.tif", strWhole.substr(0, strWhole.size() / 2));
        setenv(kPathVariable, strPath.c_str(), 1);
    }
    EXPECT_EXIT(std::exit(DecodeImage(strPath).check.state == ImageState::Unreadable ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
    if (folder) unsetenv(kPathVariable);
}

TEST(ImageReader, WhatTheReaderThrowsBecomesTheReason) {
    // An SGI header that claims 128 bytes a channel: OpenImageIO opens it,
    // then throws std::length_error from inside its read.
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("whole.sgi"), {32, 24, 4, "uint8", {0.5f}, {}, {}}), "");
    std::string strBytes = folder.Read("whole.sgi");
    ASSERT_EQ(strBytes[3], 1);  // bytes per channel
    strBytes[3] = static_cast<char>(0x80);
    const std::string strPath = folder.Write("hostile.sgi", strBytes);

    EXPECT_EQ(images::ProbeImage(strPath).state, ImageState::Present);
    images::ImageCheck check;
    const auto pImage = images::OpenedImage::Open(strPath, check);
    ASSERT_TRUE(pImage) << check.strReason;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pImage->DecodedBytes()));
    std::string strReason;
    EXPECT_FALSE(pImage->Read(1, pixels.data(), strReason));
    EXPECT_FALSE(strReason.empty());
    const images::DecodeResult r = DecodeImage(strPath);
    EXPECT_EQ(r.check.state, ImageState::Unreadable);
    EXPECT_EQ(r.check.strReason, strReason);
}

TEST(ImageReader, StampChangesWithTheFile) {
    TempFolder folder;
    const std::string strPath = folder.Path("f.tga");
    const images::FileStamp none = images::StampOf(strPath);
    EXPECT_FALSE(none.bExists);
    folder.Write("f.tga", "abc");
    const images::FileStamp small = images::StampOf(strPath);
    EXPECT_TRUE(small.bExists);
    EXPECT_EQ(small.nSize, 3u);
    folder.Write("f.tga", "abcd");
    EXPECT_NE(images::StampOf(strPath), small);
    EXPECT_EQ(images::StampOf(strPath), images::StampOf(strPath));
}

}  // namespace
}  // namespace fw::test
