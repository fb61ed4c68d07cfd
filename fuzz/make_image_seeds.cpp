// Writes the image reader fuzzer's seed files into a folder: one tiny image
// (8 x 6) of each kind the preview reads, as OpenImageIO's writers make them,
// plus the kinds written by hand here (a TGA without the 2.0 footer, PSD,
// which OpenImageIO does not write). Small files, so that most mutations land
// in a header or a chunk table rather than in pixels.
//
// Usage: make_image_seeds FOLDER

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 6;

struct Seed {
    const char* pszName;
    int nChannels;
    OIIO::TypeDesc type;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::pair<std::string, int>> intAttributes;
};

// Channel c of pixel (x, y), 0..1: runs on the left half of each row (for
// the RLE writers), a gradient on the right.
float ValueAt(int x, int y, int c) {
    if (x < kWidth / 2) return static_cast<float>((y + c) % 3) / 2.0f;
    return static_cast<float>((x * 37 + y * 71 + c * 113) % 256) / 255.0f;
}

bool WriteSeed(const std::filesystem::path& folder, const Seed& seed) {
    const std::string strPath = (folder / seed.pszName).string();
    auto pOut = OIIO::ImageOutput::create(strPath);
    if (!pOut) {
        std::fprintf(stderr, "%s: %s\n", seed.pszName, OIIO::geterror().c_str());
        return false;
    }
    OIIO::ImageSpec header(kWidth, kHeight, seed.nChannels, seed.type);
    if (seed.nChannels == 2 || seed.nChannels == 4) header.alpha_channel = seed.nChannels - 1;
    for (const auto& [strName, strValue] : seed.attributes) header.attribute(strName, strValue);
    for (const auto& [strName, nValue] : seed.intAttributes) header.attribute(strName, nValue);
    std::vector<float> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < seed.nChannels; ++c) pixels.push_back(ValueAt(x, y, c));
    if (!pOut->open(strPath, header) || !pOut->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) ||
        !pOut->close()) {
        std::fprintf(stderr, "%s: %s\n", seed.pszName, pOut->geterror().c_str());
        return false;
    }
    return true;
}

std::uint8_t ByteAt(int x, int y, int c) {
    return static_cast<std::uint8_t>(ValueAt(x, y, c) * 255.0f + 0.5f);
}

void PutBigEndian(std::string& bytes, std::uint32_t n, int nBytes) {
    for (int i = nBytes - 1; i >= 0; --i) bytes += static_cast<char>((n >> (8 * i)) & 255);
}

// An 18-byte header and bottom-up BGR rows, no footer: what many tools write.
std::string FooterlessTga() {
    std::string bytes(18, '\0');
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = kWidth;
    bytes[14] = kHeight;
    bytes[16] = 24;
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x)
            for (int c : {2, 1, 0}) bytes += static_cast<char>(ByteAt(x, y, c));
    return bytes;
}

// A flattened 8-bit RGB Photoshop file, its channels stored one after the
// other, raw or as PackBits rows (each row one literal run).
std::string Psd(bool bPackBits) {
    std::string bytes = "8BPS";
    PutBigEndian(bytes, 1, 2);  // version
    bytes.append(6, '\0');
    PutBigEndian(bytes, 3, 2);  // channels
    PutBigEndian(bytes, kHeight, 4);
    PutBigEndian(bytes, kWidth, 4);
    PutBigEndian(bytes, 8, 2);  // bits
    PutBigEndian(bytes, 3, 2);  // RGB
    for (int nSection = 0; nSection < 3; ++nSection)
        PutBigEndian(bytes, 0, 4);  // colour mode data, resources, layers
    PutBigEndian(bytes, bPackBits ? 1 : 0, 2);
    if (bPackBits)
        for (int i = 0; i < 3 * kHeight; ++i) PutBigEndian(bytes, kWidth + 1, 2);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < kHeight; ++y) {
            if (bPackBits) bytes += static_cast<char>(kWidth - 1);
            for (int x = 0; x < kWidth; ++x) bytes += static_cast<char>(ByteAt(x, y, c));
        }
    return bytes;
}

// OpenImageIO's DPX writer starts the pixels at byte 8192, past 6 KB of
// padding; moved to the end of the 2048-byte header, the file is short
// enough for the fuzzer to reach its pixels. (Little-endian fields: the
// writer's own order on this machine, "XPDS".)
bool CompactDpx(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t kHeader = 2048, kOldOffset = 8192;
    constexpr std::size_t kImageOffset = 4, kFileSize = 16, kElementOffset = 0x328;
    auto put = [&](std::size_t nAt, std::uint32_t n) {
        for (int i = 0; i < 4; ++i) bytes[nAt + i] = static_cast<char>((n >> (8 * i)) & 255);
    };
    if (bytes.size() <= kOldOffset || !bytes.starts_with("XPDS")) return false;
    bytes.erase(kHeader, kOldOffset - kHeader);
    put(kImageOffset, kHeader);
    put(kFileSize, static_cast<std::uint32_t>(bytes.size()));
    put(kElementOffset, kHeader);
    in.close();
    return static_cast<bool>(std::ofstream(path, std::ios::binary) << bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_image_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    using T = OIIO::TypeDesc;
    const std::vector<Seed> seeds = {
        {"half.exr", 3, T::HALF, {}, {}},
        {"plain.exr", 3, T::HALF, {{"compression", "none"}}, {}},
        {"piz.exr", 4, T::HALF, {{"compression", "piz"}}, {}},
        {"tiled.exr", 4, T::FLOAT, {}, {{"tile_width", 4}, {"tile_height", 4}}},
        {"float.exr", 1, T::FLOAT, {{"compression", "rle"}}, {}},
        {"plain.tga", 3, T::UINT8, {}, {}},
        {"rle.tga", 3, T::UINT8, {{"compression", "rle"}}, {}},
        {"alpha.tga", 4, T::UINT8, {{"compression", "rle"}}, {}},
        {"rgb.png", 3, T::UINT8, {}, {}},
        {"deep.png", 3, T::UINT16, {}, {}},
        {"grey.png", 2, T::UINT8, {}, {}},
        {"frame.tif", 3, T::UINT8, {}, {}},
        {"deep.tif", 4, T::UINT16, {{"compression", "lzw"}}, {}},
        {"float.tif", 3, T::FLOAT, {}, {{"tile_width", 16}, {"tile_height", 16}}},
        {"turned.tif", 3, T::UINT8, {}, {{"Orientation", 6}}},
        {"ten.dpx", 3, T::UINT16, {}, {{"oiio:BitsPerSample", 10}}},
        {"frame.sgi", 3, T::UINT8, {}, {}},
        {"rle.sgi", 4, T::UINT8, {{"compression", "rle"}}, {}},
        {"frame.iff", 4, T::UINT8, {}, {}},
        {"frame.jpg", 3, T::UINT8, {}, {}},
        {"frame.hdr", 3, T::FLOAT, {}, {}},
        {"frame.bmp", 3, T::UINT8, {}, {}},
        {"frame.ppm", 3, T::UINT8, {}, {}},
    };
    int nFailed = 0;
    for (const Seed& seed : seeds)
        if (!WriteSeed(folder, seed)) ++nFailed;
    if (!CompactDpx(folder / "ten.dpx")) ++nFailed;
    const std::pair<const char*, std::string> handMade[] = {
        {"footerless.tga", FooterlessTga()},
        {"raw.psd", Psd(false)},
        {"packbits.psd", Psd(true)},
    };
    for (const auto& [pszName, bytes] : handMade)
        if (!(std::ofstream(folder / pszName, std::ios::binary) << bytes)) ++nFailed;
    return nFailed == 0 ? 0 : 1;
}
