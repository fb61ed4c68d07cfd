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
            EXPECT_EQ(decoded.pixels.Size(),
                      std::size_t(c.nWidth) * c.nHeight * (decoded.bHalf ? 8 : 4));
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

// A damaged EXR (found by the fuzzer) whose channel name holds a carriage
// return, which OpenEXR quotes in its error: the reason shown is still one
// line, through the reader and in this process alike.
TEST(HostileImages, AReasonQuotingTheFileStaysOneLine) {
    TempFolder folder;
    const std::string strBytes(
        "\x76\x2f\x31\x01\x02\x00\x00\x00\x63\x61\x70\x44\x61\x74\x65\x00"
        "\x2f\x74\x72\x69\x6e\x67\x00\x13\x00\x00\x00\x32\x30\x32\x36\x3a"
        "\x31\x32\x3a\x32\x35\x20\x31\x39\x3a\x32\x38\x3a\x31\x31\x63\x68"
        "\x61\x6e\x6e\x65\x6c\x73\x00\x63\x68\x6c\x69\x73\x74\x00\x13\x00"
        "\x00\x00\x59\x00\x02\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"
        "\x01\x00\x64\x64\x0d\x55\x29\xd5\x66\x55\x46\xaa\x00\x51\x34\x0f"
        "\xfe\x37\xa4\x00\x51\x34\x0f\xfe\x37\xa4\x94\xff\x00\x00\x00\x00"
        "\x49\x45\x4e\x44\x0d\x55\x29\xd5\x66\x55\x46\x00\x00\x00\x63\x65"
        "\x4f\x72\x64\x65\x72\x00\x6c\x69\xae\x6e\x65\x4f\x72\x64\x65\x72"
        "\x00\x01\x00\x00\x00\x00\x70\x69\x78\x65\x6c\x41\x73\x70\x65\x63"
        "\x74\x52\x61\x74\x69\x6f\x00\x66\x6c\x6f\x61\x74\x00\x04\x00\x00"
        "\x00\x00\x00\x80\x3f\x73\x63\x72\x65\x65\x6e\x57\x69\x6e\x64\x6f"
        "\x77\x43\x65\x6e\x74\x65\x72\x00\x76\x32\x66\x00\x08\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x73\x63\x72\x65\x65\x6e\x57\x69"
        "\x6e\x74\x68\x00\x66\x6c\x6f\x61\x74\x00\x04\x00\x00\x00\x00\x00"
        "\x80\x3f\x00\x6b\x01\x00\x00\x00\x00\x00\x00\x8c\x01\x00\x00\x0f"
        "\x16\xea\x3b\xc5\x30\xc5\x05\x00\x00\x00\x1b\x00\x07\x00\x07\x00"
        "\xe8\xf8\xff\xea\x7f\x23\x7f\xcb\x7f\xb4\xbf\x41\xbf\x41\xbf\x41"
        "\xbf\x38\xc8\x21\xdd\xc5\x3c\x0e\xf2",
        297);
    const std::string strPath = folder.Write("channel.exr", strBytes);
    images::ImageReaderPool readers;
    for (const images::ImageCheck& check :
         {readers.Probe(strPath), readers.Decode(strPath, {}).check, images::ProbeImage(strPath)}) {
        EXPECT_EQ(check.state, ImageState::Unreadable);
        EXPECT_FALSE(check.strReason.empty());
        EXPECT_EQ(check.strReason.find_first_of("\r\n"), std::string::npos) << check.strReason;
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
