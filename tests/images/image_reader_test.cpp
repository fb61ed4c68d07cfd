// The image reader over files written here: the formats renderers write,
// the view transform of float images, and the files it must refuse.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "images/image_decode.h"
#include "images/image_file.h"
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

TEST(ImageReader, DecodesTheFormatsRenderersWrite) {
    TempFolder folder;
    WriteFooterlessTga(folder.Path("plain.tga"), 5, 3, 200, 100, 50);
    struct Case {
        const char* pszName;
        TestImage image;
        std::array<int, 4> pixel;
    };
    const std::uint8_t n18 = images::DisplayByteOf(0.18f, {});
    const std::vector<Case> cases = {
        {"rle.tga",
         {5, 3, 3, "uint8", {1.0f, 0.5f, 0.0f}, {{"compression", "rle"}}, {}},
         {255, 128, 0, 255}},
        {"alpha.tga", {5, 3, 4, "uint8", {1.0f, 1.0f, 1.0f, 0.5f}, {}, {}}, {128, 128, 128, 128}},
        {"deep.png", {5, 3, 3, "uint16", {0.5f, 0.25f, 1.0f}, {}, {}}, {128, 64, 255, 255}},
        {"grey.png", {5, 3, 1, "uint8", {0.5f}, {}, {}}, {128, 128, 128, 255}},
        {"half.exr", {5, 3, 3, "half", {0.18f, 1.0f, 4.0f}, {}, {}}, {n18, 255, 255, 255}},
        {"tiled.exr",
         {5,
          3,
          4,
          "float",
          {0.18f, 0.0f, -1.0f, 1.0f},
          {},
          {{"tile_width", 2}, {"tile_height", 2}}},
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
        ASSERT_EQ(r.image.GetBytes(), 5 * 3 * 4);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(PixelAt(r.image, 4, 2)[i], pixel[i], 1) << i;
        EXPECT_EQ(images::ProbeImage(folder.Path(strName)).state, ImageState::Present);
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
        EXPECT_EQ(images::DisplayByteOf(c.fLinear, {c.fStops}), c.nByte)
            << c.fLinear << " at " << c.fStops << " stops";
    // A float image goes through the same transform, exposure included.
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("grey.exr"), {2, 2, 3, "half", {0.09f}, {}, {}}), "");
    const images::DecodeResult r = DecodeImage(folder.Path("grey.exr"), {1.0f});
    ASSERT_EQ(r.check.state, ImageState::Present);
    EXPECT_NEAR(PixelAt(r.image, 1, 1)[0], 118, 1);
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
    EXPECT_EQ(PixelAt(parts.image, 1, 1), (std::array<int, 4>{255, 0, 0, 255}));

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
}

TEST(ImageReader, MissingAndUnreadableFilesSayWhy) {
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("whole.exr"), {64, 64, 3, "half", {0.5f}, {}, {}}), "");
    const std::string strWhole = folder.Read("whole.exr");
    folder.Write("cut.exr", strWhole.substr(0, strWhole.size() / 2));
    ASSERT_EQ(WriteTestImage(folder.Path("whole.tga"), {64, 64, 3, "uint8", {0.5f}, {}, {}}), "");
    const std::string strTga = folder.Read("whole.tga");
    folder.Write("cut.tga", strTga.substr(0, 18 + 64 * 10 * 3));
    folder.Write("text.png", "not an image at all");
    folder.Write("empty.tga", "");
    std::filesystem::create_directory(folder.Path("folder.tga"));

    EXPECT_EQ(DecodeImage(folder.Path("gone.tga")).check.state, ImageState::Missing);
    EXPECT_EQ(images::ProbeImage(folder.Path("gone.tga")).state, ImageState::Missing);
    for (const char* pszName : {"cut.exr", "cut.tga", "text.png", "empty.tga", "folder.tga"}) {
        SCOPED_TRACE(pszName);
        const images::DecodeResult r = DecodeImage(folder.Path(pszName));
        EXPECT_EQ(r.check.state, ImageState::Unreadable);
        EXPECT_FALSE(r.check.strReason.empty());
        EXPECT_EQ(r.check.strReason.find('\n'), std::string::npos);
        EXPECT_TRUE(r.image.pixels.empty());
    }
    // The header alone tells a file that is no image from a cut one.
    for (const char* pszName : {"text.png", "empty.tga", "folder.tga"})
        EXPECT_EQ(images::ProbeImage(folder.Path(pszName)).state, ImageState::Unreadable)
            << pszName;
    EXPECT_EQ(images::ProbeImage(folder.Path("folder.tga")).strReason, "a folder, not a file");
    // Too large to show is refused before any pixel is read.
    const images::DecodeResult big = DecodeImage(folder.Path("whole.exr"), {}, 1, 64 * 63 * 4);
    EXPECT_EQ(big.check.state, ImageState::Unreadable);
    EXPECT_EQ(big.check.strReason, "too large to show (64 x 64)");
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
