#pragma once

// Small images written by the tests themselves through OpenImageIO's writer,
// in any format it writes, so no test depends on a checked-in binary.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw::test {

struct TestImage {
    int nWidth = 4;
    int nHeight = 2;
    int nChannels = 3;
    // "uint8", "uint16", "half", "float".
    std::string strType = "uint8";
    // Channel values in 0..1 (or linear light for half and float), pixel by
    // pixel, row by row; one pixel's values repeat over the whole image.
    std::vector<float> values = {1.0f, 0.0f, 0.0f};
    // Attributes for the writer ("compression" "rle", "oiio:BitsPerSample" 10...).
    std::vector<std::pair<std::string, std::string>> attributes = {};
    std::vector<std::pair<std::string, int>> intAttributes = {};
    // Channel names; alpha is the one named "A". Empty: OpenImageIO's own
    // (R, G, B, A, ...), and the 2nd of two or the 4th of four is alpha.
    std::vector<std::string> channelNames = {};
    // Square tiles of this side; 0 writes scanlines.
    int nTileSize = 0;
    // The data window's origin, and the display window (0 x 0: the data's).
    int nX = 0, nY = 0;
    int nFullX = 0, nFullY = 0, nFullWidth = 0, nFullHeight = 0;
    // When set, channel c of the pixel at (x, y) (in the data window's
    // coordinates, from nX, nY) instead of values.
    std::function<float(int x, int y, int c)> pixel = {};
};

// Writes the image; the format follows the name's extension unless strFormat
// names one. Returns an empty string, or the writer's error.
std::string WriteTestImage(const std::string& strPath, const TestImage& image,
                           const std::string& strFormat = {});

// A TGA as many tools write it: an 18-byte header, then bottom-up BGR rows,
// and no TGA 2.0 footer (OpenImageIO's own writer always adds one).
void WriteFooterlessTga(const std::string& strPath, int nWidth, int nHeight, std::uint8_t nR,
                        std::uint8_t nG, std::uint8_t nB);

}  // namespace fw::test
