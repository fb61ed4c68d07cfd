// One pixel's values as the file holds them, read by the image reader: where
// a point of the picture shown lies in the file (display window, data
// window, orientation, tiles), the values' own type, and the files that
// cannot answer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "images/image_decode.h"
#include "images/image_file.h"
#include "images/image_reader.h"
#include "support/hostile_images.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

namespace fw::test {
namespace {

using images::ImageState;

struct Expected {
    const char* pszFile;
    int x, y;
    bool bFloat;
    std::vector<std::string> names;
    std::vector<double> values;
};

TEST(PixelReadout, ValuesOfThePointShownAsTheFileHoldsThem) {
    TempFolder folder;
    // Every pixel knows its place in the file: red its column, green its row
    // (in halves, exact below 2048).
    const auto place = [](int x, int y, int c) {
        return c == 0 ? static_cast<float>(x) : (c == 1 ? static_cast<float>(y) : 0.5f);
    };
    // A display window of 32 x 24 from (10, 20) and data of 16 x 8 from
    // (6, 24), as in a render region.
    TestImage boxed{16, 8, 3, "half", {}, {}, {}, {}, 0, 6, 24, 10, 20, 32, 24};
    boxed.pixel = place;
    ASSERT_EQ(WriteTestImage(folder.Path("boxed.exr"), boxed), "");
    // Tiles of 16 over 70 x 40: the pixel asked for sits in a cut tile.
    TestImage tiled{70, 40, 4, "float", {}, {}, {}, {"diffuse.R", "diffuse.G", "diffuse.B", "A"},
                    16};
    tiled.pixel = [&](int x, int y, int c) { return c == 3 ? 0.25f : place(x, y, c); };
    ASSERT_EQ(WriteTestImage(folder.Path("tiled.exr"), tiled), "");
    // Two pixels stored sideways, red then green: upright, red on top.
    ASSERT_EQ(WriteTestImage(folder.Path("turned.tif"),
                             {2, 1, 3, "uint8", {1, 0, 0, 0, 1, 0}, {}, {{"Orientation", 6}}}),
              "");
    // Integer codes of 8 and 16 bits.
    TestImage wide{5, 3, 3, "uint16", {}, {}, {}, {}, 0};
    wide.pixel = [](int x, int y, int c) { return (1000.0f * (x + 10 * y) + c) / 65535.0f; };
    ASSERT_EQ(WriteTestImage(folder.Path("wide.png"), wide), "");
    ASSERT_EQ(WriteTestImage(folder.Path("mask.tif"), {3, 2, 2, "uint8", {0.2f, 0.6f}, {}, {}}),
              "");

    // In the order the library hands the file's channels out.
    const std::vector<std::string> kDiffuse = {"A", "diffuse.R", "diffuse.G", "diffuse.B"};
    const std::vector<Expected> cases = {
        // The file's pixel (10, 24) is the display window's (0, 4).
        {"boxed.exr", 0, 4, true, {"R", "G", "B"}, {10, 24, 0.5}},
        {"boxed.exr", 11, 11, true, {"R", "G", "B"}, {21, 31, 0.5}},
        // Display pixels that no data covers hold nothing.
        {"boxed.exr", 0, 0, true, {"R", "G", "B"}, {0, 0, 0}},
        {"boxed.exr", 31, 23, true, {"R", "G", "B"}, {0, 0, 0}},
        {"tiled.exr", 67, 37, true, kDiffuse, {0.25, 67, 37, 0.5}},
        {"tiled.exr", 17, 3, true, kDiffuse, {0.25, 17, 3, 0.5}},
        {"turned.tif", 0, 0, false, {"R", "G", "B"}, {255, 0, 0}},
        {"turned.tif", 0, 1, false, {"R", "G", "B"}, {0, 255, 0}},
        {"wide.png", 3, 2, false, {"R", "G", "B"}, {23000, 23001, 23002}},
        {"mask.tif", 2, 1, false, {"Y", "A"}, {51, 153}},
    };
    images::ImageReaderPool readers;
    for (const Expected& c : cases) {
        SCOPED_TRACE(std::string(c.pszFile) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        // In this process and through a reader process, the same values.
        for (const images::PixelResult& r : {images::ReadPixelOf(folder.Path(c.pszFile), c.x, c.y),
                                             readers.ReadPixel(folder.Path(c.pszFile), c.x, c.y)}) {
            ASSERT_EQ(r.check.state, ImageState::Present) << r.check.strReason;
            EXPECT_EQ(r.values.bFloat, c.bFloat);
            EXPECT_EQ(r.values.names, c.names);
            EXPECT_EQ(r.values.values, c.values);
        }
    }
    // A half value comes as the file holds it, not rounded to a display
    // byte: 0.18 is 0.1800537109375 in half.
    ASSERT_EQ(WriteTestImage(folder.Path("grey.exr"), {4, 2, 3, "half", {0.18f}, {}, {}}), "");
    const images::PixelResult grey = readers.ReadPixel(folder.Path("grey.exr"), 1, 1);
    ASSERT_EQ(grey.check.state, ImageState::Present) << grey.check.strReason;
    EXPECT_EQ(grey.values.values,
              (std::vector<double>{0.1800537109375, 0.1800537109375, 0.1800537109375}));
}

TEST(PixelReadout, PointsOutsideAndFilesThatCannotAnswerSayWhy) {
    TempFolder folder;
    ASSERT_EQ(WriteTestImage(folder.Path("small.exr"), {8, 6, 3, "half", {0.5f}, {}, {}}), "");
    images::ImageReaderPool readers;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {8, 0}, {0, 6}}) {
        const images::PixelResult r = readers.ReadPixel(folder.Path("small.exr"), x, y);
        EXPECT_EQ(r.check.state, ImageState::Unreadable) << x << "," << y;
        EXPECT_EQ(r.check.strReason, "outside the picture");
    }
    EXPECT_EQ(readers.ReadPixel(folder.Path("gone.exr"), 0, 0).check.state, ImageState::Missing);
    // Files whose headers or pixels make the image library crash, abort or
    // fail: a one-line reason each, and the next reader answers.
    std::filesystem::create_directory(folder.Path("hostile"));
    WriteHostileImages(folder.Path("hostile"));
    for (const std::string c : {"bpc0.sgi", "bpcef.sgi", "flag.iff", "wide.exr", "empty.tga"}) {
        SCOPED_TRACE(c);
        const images::PixelResult r = readers.ReadPixel(folder.Path("hostile/" + c), 0, 0);
        EXPECT_EQ(r.check.state, ImageState::Unreadable);
        EXPECT_FALSE(r.check.strReason.empty());
        EXPECT_EQ(r.check.strReason.find('\n'), std::string::npos);
    }
    const images::PixelResult after = readers.ReadPixel(folder.Path("small.exr"), 7, 5);
    ASSERT_EQ(after.check.state, ImageState::Present) << after.check.strReason;
    EXPECT_EQ(after.values.values, (std::vector<double>{0.5, 0.5, 0.5}));
}

}  // namespace
}  // namespace fw::test
