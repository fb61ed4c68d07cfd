/*
 * Writes test images in two ways: WriteTestImage builds a header and float pixels and hands them
 * to OpenImageIO, while WriteFooterlessTga puts the bytes together by hand. The first reports
 * failure as text; the second reports nothing.
 */
#include "support/test_images.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <fstream>

namespace fw::test {

std::string WriteTestImage(const std::string& strPath, const TestImage& image,
                           const std::string& strFormat) {
    auto pOut = OIIO::ImageOutput::create(strFormat.empty() ? strPath : strFormat);
    if (!pOut) return OIIO::geterror();
    OIIO::ImageSpec header(image.nWidth, image.nHeight, image.nChannels,
                           OIIO::TypeDesc(image.strType.c_str()));
    if (!image.channelNames.empty()) {
        header.channelnames = image.channelNames;
        const auto alpha = std::find(image.channelNames.begin(), image.channelNames.end(), "A");
        // Set by hand because the header was built before these names were known; -1 means no
        // alpha. Names R, G, B, A give 3.
        header.alpha_channel = alpha == image.channelNames.end()
                                   ? -1
                                   : static_cast<int>(alpha - image.channelNames.begin());
    } else if (image.nChannels == 4 || image.nChannels == 2) {
        header.alpha_channel = image.nChannels - 1;
    }
    header.tile_width = header.tile_height = image.nTileSize;
    header.x = image.nX;
    header.y = image.nY;
    if (image.nFullWidth > 0) {
        header.full_x = image.nFullX;
        header.full_y = image.nFullY;
        header.full_width = image.nFullWidth;
        header.full_height = image.nFullHeight;
    } else {
        // The display window already has the data's size from the constructor, so only its origin
        // must move along with the data.
        header.full_x = image.nX;
        header.full_y = image.nY;
    }
    for (const auto& [strName, strValue] : image.attributes) header.attribute(strName, strValue);
    for (const auto& [strName, nValue] : image.intAttributes) header.attribute(strName, nValue);
    // Widening the width first makes the whole product size_t, so a large image does not overflow
    // int.
    const std::size_t nValues = static_cast<std::size_t>(image.nWidth) * image.nHeight *
                                static_cast<std::size_t>(image.nChannels);
    std::vector<float> pixels(nValues);
    for (std::size_t i = 0; i < nValues; ++i) {
        // Channels vary fastest, then x, then y. With width 4 and 3 channels, i = 17 gives c = 2
        // and n = 5, so x = 1 and y = 1. Without a pixel function, values must not be empty, as
        // its size is the divisor.
        const int c = static_cast<int>(i % image.nChannels);
        const std::size_t n = i / image.nChannels;
        const int x = static_cast<int>(n % image.nWidth), y = static_cast<int>(n / image.nWidth);
        pixels[i] = image.pixel ? image.pixel(image.nX + x, image.nY + y, c)
                                : image.values[i % image.values.size()];
    }
    // The close is checked too, since a writer may put out data or fail only then.
    if (!pOut->open(strPath, header) || !pOut->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) ||
        !pOut->close())
        return pOut->geterror();
    return {};
}

void WriteFooterlessTga(const std::string& strPath, int nWidth, int nHeight, std::uint8_t nR,
                        std::uint8_t nG, std::uint8_t nB) {
    std::string bytes(18, '\0');
    bytes[2] = 2;  // uncompressed true colour
    // Sizes are stored low byte first: a width of 300 becomes 44, then 1.
    bytes[12] = static_cast<char>(nWidth & 255);
    bytes[13] = static_cast<char>(nWidth >> 8);
    bytes[14] = static_cast<char>(nHeight & 255);
    bytes[15] = static_cast<char>(nHeight >> 8);
    bytes[16] = 24;
    for (int i = 0; i < nWidth * nHeight; ++i) {
        bytes += static_cast<char>(nB);
        bytes += static_cast<char>(nG);
        bytes += static_cast<char>(nR);
    }
    std::ofstream(strPath, std::ios::binary) << bytes;
}

}  // namespace fw::test
