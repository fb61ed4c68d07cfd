#include "support/hostile_images.h"

#include <OpenImageIO/imageio.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fw::test {

namespace {

// The header a test image is written with (OpenImageIO's name for it).
using Header = OIIO::ImageSpec;

std::string Read(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const std::string& strPath, const std::string& strBytes) {
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strBytes;
}

// A vertical gradient with a bright first row, so that a band read in the
// wrong place shows.
void WriteImage(const std::string& strPath, Header header) {
    const auto pOut = OIIO::ImageOutput::create(strPath);
    if (!pOut) throw std::runtime_error(OIIO::geterror());
    std::vector<float> pixels(static_cast<std::size_t>(header.width) * header.height *
                              header.nchannels);
    for (int y = 0; y < header.height; ++y)
        for (int x = 0; x < header.width; ++x)
            for (int c = 0; c < header.nchannels; ++c)
                pixels[(static_cast<std::size_t>(y) * header.width + x) * header.nchannels + c] =
                    y == 0 ? 1.0f : static_cast<float>(y) / static_cast<float>(header.height);
    if (!pOut->open(strPath, header) || !pOut->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) ||
        !pOut->close())
        throw std::runtime_error(pOut->geterror());
}

Header HeaderFor(int nWidth, int nHeight, int nChannels, OIIO::TypeDesc type) {
    return Header(nWidth, nHeight, nChannels, type);
}

// The file cut to its first half, as an interrupted copy leaves it.
void Cut(const std::string& strPath) {
    std::filesystem::resize_file(strPath, std::filesystem::file_size(strPath) / 2);
}

void SetInt32(std::string& strBytes, std::size_t nAt, std::int32_t nValue) {
    std::memcpy(strBytes.data() + nAt, &nValue, sizeof nValue);  // little-endian, as EXR
}

// The place of the four numbers of an EXR box2i header attribute.
std::size_t BoxOf(const std::string& strBytes, const std::string& strName) {
    const std::string strKey = strName + std::string("\0box2i\0", 7);
    const std::size_t n = strBytes.find(strKey);
    if (n == std::string::npos) throw std::runtime_error("no " + strName);
    return n + strKey.size() + 4;  // past the attribute's size
}

// A PNG header for a 16384 x 16384 picture, then a few rows of data: a
// decompression bomb is refused from its header, before its pixels.
std::string PngBomb() {
    auto crc = [](const std::string& s) {
        std::uint32_t c = 0xffffffffu;
        for (unsigned char b : s) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    auto be = [](std::uint32_t n) {
        return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                           static_cast<char>(n >> 8), static_cast<char>(n)};
    };
    auto chunk = [&](const std::string& strType, const std::string& strData) {
        return be(static_cast<std::uint32_t>(strData.size())) + strType + strData +
               be(crc(strType + strData));
    };
    const std::string strHeader = be(16384) + be(16384) + std::string("\x08\x02\x00\x00\x00", 5);
    // A stored (uncompressed) zlib block of zero bytes.
    const std::string strData =
        std::string("\x78\x01\x01\x00\x01\xff\xfe", 7) + std::string(256, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", strHeader) + chunk("IDAT", strData) +
           chunk("IEND", "");
}

}  // namespace

std::vector<HostileImage> WriteHostileImages(const std::string& strFolder) {
    const auto path = [&](const std::string& strName) { return strFolder + "/" + strName; };
    std::vector<HostileImage> cases;

    // Renders as renderers write them, larger than one read band.
    {
        Header header = HeaderFor(3840, 2160, 3, OIIO::TypeDesc::HALF);
        header.tile_width = header.tile_height = 64;
        WriteImage(path("tiled_uhd.exr"), header);
        cases.push_back({"tiled_uhd.exr", "present", "present", "", 3840, 2160});
    }
    {
        Header header = HeaderFor(2048, 2049, 4, OIIO::TypeDesc::UINT8);
        header.tile_width = header.tile_height = 64;
        header.alpha_channel = 3;
        WriteImage(path("tiled_tall.tif"), header);
        cases.push_back({"tiled_tall.tif", "present", "present", "", 2048, 2049});
    }
    // A data window inside a larger display window, as compositors crop.
    {
        Header header = HeaderFor(20, 10, 4, OIIO::TypeDesc::HALF);
        header.x = 30;
        header.y = 20;
        header.full_x = header.full_y = 0;
        header.full_width = 64;
        header.full_height = 48;
        header.alpha_channel = 3;
        WriteImage(path("window.exr"), header);
        cases.push_back({"window.exr", "present", "present", "", 64, 48});
    }
    // Four and two channels, none of them alpha.
    {
        Header header = HeaderFor(8, 6, 4, OIIO::TypeDesc::HALF);
        header.channelnames = {"R", "G", "B", "Z"};
        header.alpha_channel = -1;
        WriteImage(path("depth.exr"), header);
        cases.push_back({"depth.exr", "present", "present", "", 8, 6});
        Header two = HeaderFor(8, 6, 2, OIIO::TypeDesc::HALF);
        two.channelnames = {"R", "G"};
        two.alpha_channel = -1;
        WriteImage(path("rg.exr"), two);
        cases.push_back({"rg.exr", "present", "present", "", 8, 6});
    }
    // Premultiplied edges whose transparent parts still carry colour.
    {
        const auto pOut = OIIO::ImageOutput::create(path("checker.exr"));
        Header header = HeaderFor(640, 360, 4, OIIO::TypeDesc::HALF);
        header.alpha_channel = 3;
        std::vector<float> pixels(640 * 360 * 4);
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool bOn = ((x / 64) + (y / 60)) % 2 == 1;
                const float colour[4] = {bOn ? 0.6f : 0.2f, bOn ? 0.3f : 0.05f, bOn ? 0.3f : 0.05f,
                                         bOn ? 1.0f : 0.0f};
                std::memcpy(&pixels[(static_cast<std::size_t>(y) * 640 + x) * 4], colour,
                            sizeof colour);
            }
        if (!pOut || !pOut->open(path("checker.exr"), header) ||
            !pOut->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) || !pOut->close())
            throw std::runtime_error("cannot write checker.exr");
        cases.push_back({"checker.exr", "present", "present", "", 640, 360});
    }
    // Frames cut short: the header reads, the pixels do not.
    {
        Header header = HeaderFor(256, 256, 3, OIIO::TypeDesc::HALF);
        WriteImage(path("cut.exr"), header);
        Cut(path("cut.exr"));
        cases.push_back({"cut.exr", "present", "unreadable", "", 0, 0});
        WriteImage(path("cut.tga"), HeaderFor(256, 256, 3, OIIO::TypeDesc::UINT8));
        Cut(path("cut.tga"));
        cases.push_back({"cut.tga", "present", "unreadable", "", 0, 0});
    }
    // What a crashed render leaves.
    Write(path("empty.tga"), "");
    cases.push_back({"empty.tga", "unreadable", "unreadable", "empty file (0 bytes)", 0, 0});
    // Headers that make the image library crash, abort or throw.
    {
        WriteImage(path("flag.iff"), HeaderFor(8, 6, 4, OIIO::TypeDesc::UINT8));
        std::string strBytes = Read(path("flag.iff"));
        strBytes[0x23] = '\xff';  // the last byte of the picture header's flags
        Write(path("flag.iff"), strBytes);
        cases.push_back({"flag.iff", "unreadable", "unreadable", "", 0, 0});
    }
    for (const auto& [pszName, nBytesPerChannel] :
         {std::pair{"bpc0.sgi", 0x00}, std::pair{"bpcef.sgi", 0xef}}) {
        WriteImage(path(pszName), HeaderFor(8, 6, 3, OIIO::TypeDesc::UINT8));
        std::string strBytes = Read(path(pszName));
        strBytes[3] = static_cast<char>(nBytesPerChannel);
        Write(path(pszName), strBytes);
        cases.push_back({pszName, "present", "unreadable", "", 0, 0});
    }
    {
        WriteImage(path("wide.exr"), HeaderFor(8, 1, 3, OIIO::TypeDesc::HALF));
        std::string strBytes = Read(path("wide.exr"));
        for (const char* pszBox : {"dataWindow", "displayWindow"})
            SetInt32(strBytes, BoxOf(strBytes, pszBox) + 8, 268435455);  // xMax
        Write(path("wide.exr"), strBytes);
        cases.push_back({"wide.exr", "unreadable", "unreadable", "", 0, 0});
    }
    Write(path("bomb.png"), PngBomb());
    cases.push_back(
        {"bomb.png", "present", "unreadable", "too large to show: 16384 x 16384, 1 GiB", 0, 0});
    // Zeros: every reader of the library is tried on it, at length.
    {
        std::ofstream(path("zeros.exr"), std::ios::binary);
        std::filesystem::resize_file(path("zeros.exr"), std::uintmax_t(50) << 20);
    }
    cases.push_back({"zeros.exr", "unreadable", "unreadable", "", 0, 0});
    return cases;
}

}  // namespace fw::test
