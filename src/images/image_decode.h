#pragma once

// Decoding one image file to a source frame (view_transform.h), over
// OpenImageIO.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "images/image_file.h"
#include "images/view_transform.h"

namespace fw::images {

// What the pixels of a file become (the source frame, see view_transform.h),
// the same whatever the view shows of them:
// - The picture is the file's display window: pixels of the data window
//   land at their place in it, display pixels the data does not cover are
//   transparent (0 in every channel), and data outside the display window
//   is not kept.
// - Integer images become R, G, B, A of one byte each: 8-bit images as they
//   are; 10-, 12- and 16-bit integer images scaled to 8 bits (DPX and
//   Cineon too, with no log conversion).
// - Half and float images (EXR, HDR) become R, G, B, A of one half each, in
//   linear light as the file holds it.
// - Only the channel OpenImageIO names as alpha is alpha (opaque without
//   one), and colour stays premultiplied by it as OpenImageIO hands it out.
//   The colour is the first three other channels; two of them are red and
//   green (blue 0), one is grey (in all three).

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

// A decoded image: nWidth x nHeight pixels (the output size) of R, G, B, A in
// the format given, rows top to bottom. bHasAlpha says that the picture may
// have transparent parts (an alpha channel, or a display window the data
// does not cover); without it every pixel is opaque.
struct DecodedImage {
    int nWidth = 0;
    int nHeight = 0;
    bool bHasAlpha = false;
    PixelFormat format = PixelFormat::Rgba8;
    PixelBuffer pixels;
    std::int64_t GetBytes() const { return static_cast<std::int64_t>(pixels.size()); }
};

struct DecodeResult {
    ImageCheck check;  // Present when image holds the pixels
    DecodedImage image;
    FileStamp stamp;  // the file as it was when the decode began
};

// One image file opened for reading: its header has been read, no pixel yet,
// so that the caller knows the size of the decoded picture before it gives
// the memory for it. Nothing OpenImageIO throws leaves these functions: it
// becomes the file's reason.
class OpenedImage {
public:
    // Opens the file and reads its header. On failure returns nullptr and
    // check says why (Missing, or Unreadable with a one-line reason). On
    // success check is Present with nWidth and nHeight the picture's size.
    static std::unique_ptr<OpenedImage> Open(const std::string& strPath, ImageCheck& check);
    ~OpenedImage();
    OpenedImage(const OpenedImage&) = delete;
    OpenedImage& operator=(const OpenedImage&) = delete;

    // The picture shown: the display window, turned upright by the file's
    // own orientation. HasAlpha: it has transparent parts (an alpha channel,
    // or display pixels without data). Format: what Read puts out.
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    bool HasAlpha() const { return m_bHasAlpha; }
    PixelFormat Format() const;
    // The picture at its own size, four bytes a pixel: the limit of the
    // picture's size is the same for every format.
    std::int64_t FullBytes() const { return std::int64_t(Width()) * Height() * 4; }

    // The size Read puts the picture out at: its own (the default), or the
    // largest of its shape that fits in a box of nBoxWidth x nBoxHeight,
    // never larger than its own (0 for either: its own). Read then scales it
    // down as it reads, a band of rows at a time (each output pixel the mean
    // of the pixels it covers), and never holds the picture at its own size.
    void ScaleTo(int nBoxWidth, int nBoxHeight);
    int OutWidth() const { return m_nOutWidth; }
    int OutHeight() const { return m_nOutHeight; }
    std::int64_t DecodedBytes() const {
        return std::int64_t(m_nOutWidth) * m_nOutHeight * BytesPerPixel(Format());
    }
    // About what Read holds besides the output while it runs: its band of
    // rows, and the whole file's pixels for the library's readers that keep
    // them (all but EXR, TIFF, JPEG and PNG: TGA, DPX, ...).
    std::int64_t WorkBytes() const;

    // Decodes every pixel of the first subimage into pOut (DecodedBytes()
    // bytes, rows top to bottom, R G B A in Format()), upright, at the size
    // ScaleTo set. nThreads is how many threads OpenImageIO may use inside
    // this read (1 when the caller decodes many files at once). False with strReason (one line)
    // when the pixels cannot be read, as in a file cut short; pOut then holds no picture.
    bool Read(int nThreads, std::uint8_t* pOut, std::string& strReason);

    // The file's own values of the pixel at (x, y) of the picture (upright,
    // from its top left, in its own pixels), read from the one scanline or
    // tile that holds it. A pixel of the display window that no data covers
    // holds zeros. False with strReason (one line) for a point outside the
    // picture or pixels that cannot be read.
    bool ReadPixel(int x, int y, PixelValues& values, std::string& strReason);

private:
    struct File;
    explicit OpenedImage(std::unique_ptr<File> pFile);

    std::size_t BandBytesOf() const;

    std::unique_ptr<File> m_pFile;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nOutWidth = 0;
    int m_nOutHeight = 0;
    bool m_bHasAlpha = false;
};

// An image whose decoded pixels would pass this many bytes is refused
// rather than read (16K by 16K).
constexpr std::int64_t kMaxDecodedBytes = std::int64_t(16384) * 16384 * 4;

// Why a picture of nWidth x nHeight is refused: "too large to show: 16384 x
// 16384, 1 GiB", its decoded size at four bytes a pixel.
std::string TooLargeReason(int nWidth, int nHeight);

// Open, the picture's own size checked against nMaxBytes, ScaleTo the box,
// then Read into a buffer of the result's own. Runs on any thread.
DecodeResult DecodeImage(const std::string& strPath, int nThreads = 1,
                         std::int64_t nMaxBytes = kMaxDecodedBytes, int nBoxWidth = 0,
                         int nBoxHeight = 0);

// The threads of OpenEXR's own pool for the files opened from now on, in
// this whole process (0: the library's default, one per core). Each holds
// buffers for the chunks it decompresses, so a process that decodes one
// image at a time beside many others wants one.
void SetLibraryThreads(int nThreads);

// Open, then ReadPixel. Runs on any thread.
PixelResult ReadPixelOf(const std::string& strPath, int x, int y);

}  // namespace fw::images
