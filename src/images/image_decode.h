#pragma once

// Decoding one image file to 8-bit RGBA for the screen, over OpenImageIO.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "images/image_file.h"

namespace fw::images {

// How the numbers of a file become colours on screen.
// - 8-bit images are shown as they are; 10-, 12- and 16-bit integer images
//   are scaled to 8 bits (DPX and Cineon too, with no log conversion).
// - Half and float images (EXR, HDR) hold linear light: each colour is
//   multiplied by 2^fExposureStops, clamped to 0..1 and encoded with the sRGB
//   curve; alpha is clamped and never transformed.
struct ViewTransform {
    float fExposureStops = 0.0f;
    bool operator==(const ViewTransform&) const = default;
};

// The display byte (0..255) of one linear colour value under the transform.
std::uint8_t DisplayByteOf(float fLinear, const ViewTransform& view);

// Bytes that are not zeroed when the buffer grows: every byte of a decoded
// image is written by the decode anyway.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PixelBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// A decoded image: nWidth x nHeight pixels of four bytes R, G, B, A, rows top
// to bottom, colour premultiplied by alpha (as OpenImageIO hands it out); A
// is 255 throughout when bHasAlpha is false.
struct DecodedImage {
    int nWidth = 0;
    int nHeight = 0;
    bool bHasAlpha = false;
    PixelBuffer pixels;
    std::int64_t GetBytes() const { return static_cast<std::int64_t>(pixels.size()); }
};

struct DecodeResult {
    ImageCheck check;  // Present when image holds the pixels
    DecodedImage image;
    FileStamp stamp;  // the file as it was when the decode began
};

// An image whose decoded pixels would pass this many bytes is refused
// rather than read (16K by 16K).
constexpr std::int64_t kMaxDecodedBytes = std::int64_t(16384) * 16384 * 4;

// One image file opened for reading: its header has been read, no pixel yet.
class OpenedImage {
public:
    // Opens the file and reads its header. On failure returns nullptr and
    // check says why; on success check is Present with the size shown.
    static std::unique_ptr<OpenedImage> Open(const std::string& strPath, ImageCheck& check);
    ~OpenedImage();
    OpenedImage(const OpenedImage&) = delete;
    OpenedImage& operator=(const OpenedImage&) = delete;
    int Width() const;
    int Height() const;
    bool HasAlpha() const;
    std::int64_t DecodedBytes() const { return std::int64_t(Width()) * Height() * 4; }
    // Decodes every pixel into pOut (Width() * Height() * 4 bytes, rows top
    // to bottom, R G B A), upright, through the view transform. False with
    // strReason when the pixels cannot be read.
    bool Read(const ViewTransform& view, int nThreads, std::uint8_t* pOut, std::string& strReason);

private:
    struct Parts;
    explicit OpenedImage(std::unique_ptr<Parts> pParts);
    std::unique_ptr<Parts> m_pParts;
};

// "too large to show: 16384 x 16384, 1 GiB"
std::string TooLargeReason(int nWidth, int nHeight);

// Reads the first subimage of the file at its full size, turned upright by
// its own orientation, and converts it with the view transform. Runs on any
// thread; nThreads is how many threads OpenImageIO may use inside this one
// read (1 when the caller decodes many files at once).
DecodeResult DecodeImage(const std::string& strPath, const ViewTransform& view = {},
                         int nThreads = 1, std::int64_t nMaxBytes = kMaxDecodedBytes);

}  // namespace fw::images
