#pragma once

// How a source frame (the pixels as the image reader hands them out and the
// preview keeps them) becomes opaque 8-bit RGBA on screen, under the view's
// settings: exposure, gamma and the channel shown. No Qt and no OpenImageIO
// here, so that it runs anywhere.
//
// - Half frames hold linear light: each colour is multiplied by
//   2^fExposureStops, raised to 1 / fGamma, clamped to 0..1 and encoded
//   with the sRGB curve.
// - 8-bit frames hold display values and are shown as they are: exposure
//   and gamma leave them alone.
// - Channel::All composites a frame with transparent parts over a
//   checkerboard of light and dark grey squares (kCheckLight, kCheckDark,
//   laid from the top left in squares of CheckSquareOf pixels), colour
//   premultiplied by alpha as the reader hands it out: C + (1 - a) B, clamped
//   afterwards. Half frames are composited in linear light, exposure and
//   gamma applied to the frame's colour alone (gamma to the colour divided
//   by its alpha); 8-bit frames in display values.
// - Red, Green or Blue shows that channel as grey, through exposure and
//   gamma for half frames, never composited; Alpha shows alpha as grey
//   (a x 255), untouched by exposure and gamma.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fw::images {

enum class Channel { All, Red, Green, Blue, Alpha };

struct ViewSettings {
    float fExposureStops = 0.0f;
    float fGamma = 1.0f;
    Channel channel = Channel::All;
    bool operator==(const ViewSettings&) const = default;
};

constexpr float kMinExposureStops = -10.0f;
constexpr float kMaxExposureStops = 10.0f;
constexpr float kMinGamma = 0.1f;
constexpr float kMaxGamma = 4.0f;

// What the pixels of a source frame are: R, G, B, A of one byte each, or of
// one half float each (16 bits, in the machine's byte order).
enum class PixelFormat { Rgba8, RgbaHalf };
constexpr int BytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RgbaHalf ? 8 : 4;
}

// A source frame: nWidth x nHeight pixels, rows top to bottom, each row
// nWidth pixels with nothing between rows. bHasAlpha: some pixel may be
// less than opaque; without it every alpha is opaque.
struct SourceFrame {
    const std::uint8_t* pPixels = nullptr;
    int nWidth = 0;
    int nHeight = 0;
    PixelFormat format = PixelFormat::Rgba8;
    bool bHasAlpha = false;
};

// The display byte (0..255) of one linear value under exposure and gamma.
std::uint8_t DisplayByteOf(float fLinear, float fExposureStops = 0.0f, float fGamma = 1.0f);

// The float of a half's bits, and the nearest half to a float.
float FloatOfHalf(std::uint16_t nBits);
std::uint16_t HalfOf(float fValue);

// The checkerboard behind transparent parts, in display values, and the side
// of its squares in pixels of a frame of nWidth x nHeight.
constexpr std::uint8_t kCheckLight = 204;
constexpr std::uint8_t kCheckDark = 153;
int CheckSquareOf(int nWidth, int nHeight);

// An opaque 8-bit frame under Channel::All: shown as its pixels are, no
// work at all.
bool ShowsAsItIs(const SourceFrame& frame, const ViewSettings& settings);

// Turns source frames into screen pixels. Its tables follow the settings
// and are built again only when exposure or gamma change; one transform is
// used by one thread at a time (it splits big frames over threads of its
// own).
class DisplayTransform {
public:
    DisplayTransform();
    ~DisplayTransform();
    DisplayTransform(const DisplayTransform&) = delete;
    DisplayTransform& operator=(const DisplayTransform&) = delete;

    // Writes frame.nWidth x frame.nHeight pixels of R, G, B, 255 into pOut
    // (4 bytes a pixel, rows top to bottom). nThreads: at most this many
    // threads (0: as the machine has cores, for frames big enough to gain).
    void Render(const SourceFrame& frame, const ViewSettings& settings, std::uint8_t* pOut,
                int nThreads = 0);

private:
    struct Tables;
    const Tables& TablesFor(const ViewSettings& settings);
    std::unique_ptr<Tables> m_pTables;
};

}  // namespace fw::images
