// The image reader over the files users really have and the files an
// attacker would make: whatever the image library does with them, the
// program that asked gets an answer for each, and the next file is read.

#include <gtest/gtest.h>

#include "images/image_reader.h"
#include "support/hostile_images.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

namespace fw::test {
namespace {

using images::ImageState;

std::string NameOf(ImageState state) {
    switch (state) {
        case ImageState::Present:
            return "present";
        case ImageState::Missing:
            return "missing";
        case ImageState::Unreadable:
            return "unreadable";
    }
    return "?";
}

TEST(HostileImages, EveryFileGetsItsAnswerAndTheReaderGoesOn) {
    TempFolder folder;
    const std::vector<HostileImage> cases = WriteHostileImages(folder.Path(""));
    ASSERT_EQ(
        WriteTestImage(folder.Path("good.png"), {4, 2, 3, "uint8", {0.0f, 1.0f, 0.0f}, {}, {}}),
        "");
    images::ImageReaderPool readers;
    for (const HostileImage& c : cases) {
        SCOPED_TRACE(c.strName);
        const std::string strPath = folder.Path(c.strName);
        const images::ImageCheck probe = readers.Probe(strPath);
        EXPECT_EQ(NameOf(probe.state), c.strProbe) << probe.strReason;
        images::DecodeOutcome decoded = readers.Decode(strPath, {});
        EXPECT_EQ(NameOf(decoded.check.state), c.strDecode) << decoded.check.strReason;
        if (decoded.check.state == ImageState::Present) {
            EXPECT_EQ(decoded.check.nWidth, c.nWidth);
            EXPECT_EQ(decoded.check.nHeight, c.nHeight);
            EXPECT_EQ(decoded.pixels.Size(), std::size_t(c.nWidth) * c.nHeight * 4);
        } else {
            EXPECT_EQ(decoded.pixels.Size(), 0u);
            EXPECT_FALSE(decoded.check.strReason.empty());
            EXPECT_EQ(decoded.check.strReason.find('\n'), std::string::npos);
            if (!c.strReason.empty()) {
                EXPECT_EQ(decoded.check.strReason, c.strReason);
            }
        }
        // The next file is read as if nothing had happened.
        const images::DecodeOutcome good = readers.Decode(folder.Path("good.png"), {});
        ASSERT_EQ(good.check.state, ImageState::Present) << good.check.strReason;
        ASSERT_EQ(good.pixels.Size(), 4u * 2 * 4);
        EXPECT_EQ(good.pixels.Data()[1], 255);
    }
}

// Headers asked for a few ahead: a file that ends its reader fails alone,
// and every file after it gets the answer it gets when asked by itself.
TEST(HostileImages, HeadersAskedAheadAnswerEachFileAsAlone) {
    TempFolder folder;
    const std::vector<HostileImage> cases = WriteHostileImages(folder.Path(""));
    ASSERT_EQ(
        WriteTestImage(folder.Path("good.png"), {4, 2, 3, "uint8", {0.0f, 1.0f, 0.0f}, {}, {}}),
        "");
    std::vector<std::string> paths;
    for (const HostileImage& c : cases) {
        // Whether the zero-filled file is read or abandoned in time depends
        // on the machine's load: the slow files have a test of their own.
        if (c.strName == "zeros.exr") continue;
        paths.push_back(folder.Path(c.strName));
        paths.push_back(folder.Path("good.png"));
        paths.push_back(folder.Path("missing.png"));
    }
    images::ImageReaderPool alone;
    images::ImageReaderPool ahead;
    const std::vector<images::ImageCheck> checks = ahead.ProbeEach(paths);
    ASSERT_EQ(checks.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const images::ImageCheck expected = alone.Probe(paths[i]);
        EXPECT_EQ(NameOf(checks[i].state), NameOf(expected.state)) << checks[i].strReason;
        EXPECT_EQ(checks[i].strReason, expected.strReason);
        EXPECT_EQ(checks[i].nWidth, expected.nWidth);
        EXPECT_EQ(checks[i].nHeight, expected.nHeight);
    }
}

// The size a reader gives is the picture's as shown, turned upright: the
// pixels that follow are laid out at that size.
TEST(HostileImages, ATurnedPictureComesWithItsUprightSize) {
    TempFolder folder;
    TestImage turned{8, 6, 3, "uint8", {1.0f, 0.0f, 0.0f}, {}, {{"Orientation", 6}}};
    ASSERT_EQ(WriteTestImage(folder.Path("turned.tif"), turned), "");
    images::ImageReaderPool readers;
    const images::DecodeOutcome decoded = readers.Decode(folder.Path("turned.tif"), {});
    ASSERT_EQ(decoded.check.state, ImageState::Present) << decoded.check.strReason;
    EXPECT_EQ(decoded.check.nWidth, 6);
    EXPECT_EQ(decoded.check.nHeight, 8);
    EXPECT_EQ(decoded.pixels.Size(), 6u * 8 * 4);
}

// A reader that does not answer in time is ended, and so is every reader
// when the pool shuts down, whatever it is doing.
TEST(HostileImages, SlowFilesAreAbandonedAndShutdownIsImmediate) {
    TempFolder folder;
    WriteHostileImages(folder.Path(""));
    images::ReaderLimits limits;
    limits.probeTime = std::chrono::milliseconds(300);
    images::ImageReaderPool readers(limits);
    const auto start = std::chrono::steady_clock::now();
    const images::ImageCheck slow = readers.Probe(folder.Path("zeros.exr"));
    EXPECT_EQ(slow.state, ImageState::Unreadable);
    EXPECT_EQ(slow.strReason, images::kTookTooLong);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));

    images::ImageReaderPool patient;
    std::thread reading([&] {
        const images::ImageCheck check = patient.Probe(folder.Path("zeros.exr"));
        EXPECT_EQ(check.state, ImageState::Unreadable);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    patient.Shutdown();
    reading.join();
    EXPECT_EQ(patient.Probe(folder.Path("zeros.exr")).state, ImageState::Unreadable);
}

}  // namespace
}  // namespace fw::test
