#include "images/image_decode.h"

#include "images/oiio_header.h"

#include <OpenImageIO/half.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace fw::images {

namespace {

// Rows are read from the file in bands of at most this many bytes, so that
// a big float image never needs a second full-size buffer; a frame of
// ordinary size is read in one call, which lets a reader decode its chunks
// in parallel. The band is kept for the thread's next decode: a fresh buffer
// of megabytes costs a page fault per page, and page faults of many decoding
// threads at once wait for each other.
constexpr std::size_t kBandBytes = std::size_t(16) << 20;
// A band of several bands' rows starts on a multiple of this, so that no
// compressed chunk of a file (16, 32 or 256 rows in EXR) is decoded twice.
constexpr int kBandRowStep = 256;

float SrgbOf(float fValue) {
    if (!(fValue > 0.0f)) return 0.0f;  // also NaN
    if (fValue >= 1.0f) return 1.0f;
    return fValue <= 0.0031308f ? 12.92f * fValue : 1.055f * std::pow(fValue, 1.0f / 2.4f) - 0.055f;
}

std::uint8_t ByteOf(float fUnit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(fUnit, 0.0f, 1.0f) * 255.0f));
}

// The display byte of every half value under one transform: a float image
// is read as half and converted by lookup.
class HalfTable {
public:
    explicit HalfTable(const ViewTransform& view) : m_bytes(std::make_unique<Table>()) {
        for (std::uint32_t n = 0; n < 65536; ++n) {
            half h;
            h.setBits(static_cast<std::uint16_t>(n));
            (*m_bytes)[n] = DisplayByteOf(static_cast<float>(h), view);
        }
    }
    std::uint8_t operator[](half h) const { return (*m_bytes)[h.bits()]; }
    const std::uint8_t* Bytes() const { return m_bytes->data(); }

private:
    using Table = std::array<std::uint8_t, 65536>;
    std::unique_ptr<Table> m_bytes;
};

const HalfTable& TableFor(const ViewTransform& view) {
    // One table per thread, rebuilt only when the exposure changes.
    thread_local ViewTransform tableView;
    thread_local std::unique_ptr<HalfTable> pTable;
    if (!pTable || !(tableView == view)) {
        pTable = std::make_unique<HalfTable>(view);
        tableView = view;
    }
    return *pTable;
}

// Where the colour and alpha channels of a pixel of nChannels sit.
struct Layout {
    int nChannels = 0;
    int nAlpha = -1;  // -1: opaque
    bool bGrey = false;
};

Layout LayoutOf(const OIIO::ImageSpec& header) {
    Layout layout;
    layout.nChannels = std::min(header.nchannels, 4);
    layout.bGrey = layout.nChannels < 3;
    if (header.alpha_channel >= 0 && header.alpha_channel < layout.nChannels &&
        header.alpha_channel != 0)
        layout.nAlpha = header.alpha_channel;
    else if (layout.nChannels == 2 || layout.nChannels == 4)
        layout.nAlpha = layout.nChannels - 1;
    if (layout.bGrey && layout.nAlpha < 0) layout.nChannels = 1;
    return layout;
}

void PutBytes(const std::uint8_t* pIn, const Layout& layout, std::size_t nPixels,
              std::uint8_t* pOut) {
    const int nStep = layout.nChannels;
    for (std::size_t i = 0; i < nPixels; ++i, pIn += nStep, pOut += 4) {
        pOut[0] = pIn[0];
        pOut[1] = layout.bGrey ? pIn[0] : pIn[1];
        pOut[2] = layout.bGrey ? pIn[0] : pIn[2];
        pOut[3] = layout.nAlpha < 0 ? 255 : pIn[layout.nAlpha];
    }
}

// Opaque pixels of nStep halves each: three lookups a pixel and nothing
// else, so that the loop stays as cheap as reading the band.
template <int nStep>
void PutOpaqueHalves(const std::uint16_t* pIn, const std::uint8_t* pTable, std::size_t nPixels,
                     std::uint8_t* pOut) {
    constexpr int nG = nStep >= 3 ? 1 : 0, nB = nStep >= 3 ? 2 : 0;
    for (std::size_t i = 0; i < nPixels; ++i, pIn += nStep, pOut += 4) {
        pOut[0] = pTable[pIn[0]];
        pOut[1] = pTable[pIn[nG]];
        pOut[2] = pTable[pIn[nB]];
        pOut[3] = 255;
    }
}

void PutHalves(const half* pIn, const Layout& layout, const HalfTable& table,
               const ViewTransform& view, std::size_t nPixels, std::uint8_t* pOut) {
    const int nStep = layout.nChannels;
    if (layout.nAlpha < 0 && (nStep == 1 || nStep == 3)) {
        const auto* pBits = reinterpret_cast<const std::uint16_t*>(pIn);
        if (nStep == 3)
            PutOpaqueHalves<3>(pBits, table.Bytes(), nPixels, pOut);
        else
            PutOpaqueHalves<1>(pBits, table.Bytes(), nPixels, pOut);
        return;
    }
    for (std::size_t i = 0; i < nPixels; ++i, pIn += nStep, pOut += 4) {
        const int nG = layout.bGrey ? 0 : 1, nB = layout.bGrey ? 0 : 2;
        const float fAlpha = layout.nAlpha < 0 ? 1.0f : static_cast<float>(pIn[layout.nAlpha]);
        if (fAlpha >= 1.0f || fAlpha <= 0.0f) {
            pOut[0] = table[pIn[0]];
            pOut[1] = table[pIn[nG]];
            pOut[2] = table[pIn[nB]];
        } else {
            // The curve applies to the colour itself, not to its share of a
            // transparent pixel.
            for (int c : {0, 1, 2}) {
                const int nIn = c == 0 ? 0 : (c == 1 ? nG : nB);
                const float fColour = static_cast<float>(pIn[nIn]) / fAlpha;
                pOut[c] = ByteOf(DisplayByteOf(fColour, view) / 255.0f * fAlpha);
            }
        }
        pOut[3] = ByteOf(fAlpha);
    }
}

bool IsFloatFormat(const OIIO::TypeDesc& format) {
    return format.basetype == OIIO::TypeDesc::HALF || format.basetype == OIIO::TypeDesc::FLOAT ||
           format.basetype == OIIO::TypeDesc::DOUBLE;
}

// The pixel of a stored image at (x, y) lands at the returned place of the
// upright image; orientation is the EXIF number (1 = as stored).
void Reorient(DecodedImage& image, int nOrientation) {
    if (nOrientation < 2 || nOrientation > 8) return;
    const int w = image.nWidth, h = image.nHeight;
    const bool bSwap = nOrientation >= 5;
    const int nOutW = bSwap ? h : w;
    PixelBuffer out(image.pixels.size());
    const auto* pIn = reinterpret_cast<const std::uint32_t*>(image.pixels.data());
    auto* pOut = reinterpret_cast<std::uint32_t*>(out.data());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int nX = x, nY = y;
            switch (nOrientation) {
                case 2:
                    nX = w - 1 - x;
                    break;
                case 3:
                    nX = w - 1 - x;
                    nY = h - 1 - y;
                    break;
                case 4:
                    nY = h - 1 - y;
                    break;
                case 5:
                    nX = y;
                    nY = x;
                    break;
                case 6:
                    nX = h - 1 - y;
                    nY = x;
                    break;
                case 7:
                    nX = h - 1 - y;
                    nY = w - 1 - x;
                    break;
                case 8:
                    nX = y;
                    nY = w - 1 - x;
                    break;
            }
            pOut[static_cast<std::size_t>(nY) * nOutW + nX] =
                pIn[static_cast<std::size_t>(y) * w + x];
        }
    }
    image.pixels = std::move(out);
    if (bSwap) std::swap(image.nWidth, image.nHeight);
}

std::string FirstLineOf(std::string strError) {
    strError.resize(std::min(strError.find('\n'), strError.size()));
    return strError.empty() ? std::string("unknown error") : strError;
}

bool Fail(DecodeResult& result, std::string strReason) {
    result.check.state = ImageState::Unreadable;
    result.check.strReason = std::move(strReason);
    result.image = {};
    return false;
}

bool ReadPixels(OIIO::ImageInput& input, const ViewTransform& view, DecodeResult& result) {
    const OIIO::ImageSpec& header = HeaderOf(input);
    const Layout layout = LayoutOf(header);
    const bool bFloat = IsFloatFormat(header.format);
    const OIIO::TypeDesc type = bFloat ? OIIO::TypeDesc::HALF : OIIO::TypeDesc::UINT8;
    const std::size_t nRowBytes =
        static_cast<std::size_t>(header.width) * layout.nChannels * type.size();
    int nBandRows =
        static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(kBandBytes / nRowBytes, 16),
                                               static_cast<std::size_t>(header.height)));
    if (nBandRows < header.height && nBandRows > kBandRowStep)
        nBandRows -= nBandRows % kBandRowStep;
    // A band of a frame of ordinary size (up to kBandBytes, a 1080p half RGB
    // frame in one band) is kept for the thread's next decode; a bigger one
    // (a very wide image) is given back.
    thread_local PixelBuffer band;
    band.resize(nRowBytes * nBandRows);
    struct GiveBack {
        PixelBuffer& band;
        ~GiveBack() {
            if (band.capacity() > kBandBytes) PixelBuffer().swap(band);
        }
    } giveBack{band};
    DecodedImage& image = result.image;
    const HalfTable* pTable = bFloat ? &TableFor(view) : nullptr;
    for (int y = 0; y < header.height; y += nBandRows) {
        const int nRows = std::min(nBandRows, header.height - y);
        // The whole image in one band goes through read_image, which the
        // readers decode fastest.
        const bool bRead = nRows == header.height
                               ? input.read_image(0, 0, 0, layout.nChannels, type, band.data())
                               : input.read_scanlines(0, 0, header.y + y, header.y + y + nRows, 0,
                                                      0, layout.nChannels, type, band.data());
        if (!bRead) return Fail(result, FirstLineOf(input.geterror()));
        std::uint8_t* pOut = image.pixels.data() + static_cast<std::size_t>(y) * header.width * 4;
        const std::size_t nPixels = static_cast<std::size_t>(nRows) * header.width;
        if (bFloat)
            PutHalves(reinterpret_cast<const half*>(band.data()), layout, *pTable, view, nPixels,
                      pOut);
        else
            PutBytes(band.data(), layout, nPixels, pOut);
    }
    return true;
}

}  // namespace

struct OpenedImage::Parts {
    std::unique_ptr<OIIO::ImageInput> pInput;
};

OpenedImage::OpenedImage(std::unique_ptr<Parts> pParts) : m_pParts(std::move(pParts)) {}
OpenedImage::~OpenedImage() = default;

std::unique_ptr<OpenedImage> OpenedImage::Open(const std::string& strPath, ImageCheck& check) {
    check = CheckExists(strPath);
    if (check.state != ImageState::Present) return nullptr;
    try {
        auto pParts = std::make_unique<Parts>();
        pParts->pInput = OIIO::ImageInput::open(strPath);
        if (!pParts->pInput) {
            check.state = ImageState::Unreadable;
            check.strReason = TakeOiioError();
            return nullptr;
        }
        const OIIO::ImageSpec& header = HeaderOf(*pParts->pInput);
        check.nWidth = header.width;
        check.nHeight = header.height;
        if (header.width <= 0 || header.height <= 0 || header.nchannels <= 0 || header.depth > 1) {
            check.state = ImageState::Unreadable;
            check.strReason =
                header.depth > 1 ? "a volume image, not a picture" : "the image has no pixels";
            return nullptr;
        }
        return std::unique_ptr<OpenedImage>(new OpenedImage(std::move(pParts)));
    } catch (const std::exception& error) {
        check.state = ImageState::Unreadable;
        check.strReason = error.what();
        return nullptr;
    }
}

int OpenedImage::Width() const {
    return HeaderOf(*m_pParts->pInput).width;
}

int OpenedImage::Height() const {
    return HeaderOf(*m_pParts->pInput).height;
}

bool OpenedImage::HasAlpha() const {
    return LayoutOf(HeaderOf(*m_pParts->pInput)).nAlpha >= 0;
}

bool OpenedImage::Read(const ViewTransform& view, int nThreads, std::uint8_t* pOut,
                       std::string& strReason) {
    try {
        m_pParts->pInput->threads(nThreads);
        DecodeResult result;
        result.image.nWidth = Width();
        result.image.nHeight = Height();
        result.image.pixels.resize(static_cast<std::size_t>(DecodedBytes()));
        if (!ReadPixels(*m_pParts->pInput, view, result)) {
            strReason = result.check.strReason;
            return false;
        }
        Reorient(result.image, HeaderOf(*m_pParts->pInput).get_int_attribute("Orientation", 1));
        std::memcpy(pOut, result.image.pixels.data(), result.image.pixels.size());
        return true;
    } catch (const std::exception& error) {
        strReason = error.what();
        return false;
    }
}

std::string TooLargeReason(int nWidth, int nHeight) {
    const double fBytes = double(nWidth) * nHeight * 4;
    const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double f = fBytes;
    int nUnit = 0;
    while (f >= 1024 && nUnit < 4) {
        f /= 1024;
        ++nUnit;
    }
    char szSize[32];
    std::snprintf(szSize, sizeof szSize, f == std::floor(f) ? "%.0f %s" : "%.1f %s", f,
                  units[nUnit]);
    return "too large to show: " + std::to_string(nWidth) + " x " + std::to_string(nHeight) + ", " +
           szSize;
}

std::uint8_t DisplayByteOf(float fLinear, const ViewTransform& view) {
    return ByteOf(SrgbOf(fLinear * std::exp2(view.fExposureStops)));
}

DecodeResult DecodeImage(const std::string& strPath, const ViewTransform& view, int nThreads,
                         std::int64_t nMaxBytes) {
    DecodeResult result;
    result.stamp = StampOf(strPath);
    result.check = CheckExists(strPath);
    if (result.check.state != ImageState::Present) return result;
    auto pInput = OIIO::ImageInput::open(strPath);
    if (!pInput) {
        Fail(result, TakeOiioError());
        return result;
    }
    pInput->threads(nThreads);
    const OIIO::ImageSpec& header = HeaderOf(*pInput);
    result.check.nWidth = header.width;
    result.check.nHeight = header.height;
    if (header.width <= 0 || header.height <= 0 || header.nchannels <= 0 || header.depth > 1) {
        Fail(result,
             header.depth > 1 ? "a volume image, not a picture" : "the image has no pixels");
        return result;
    }
    const std::int64_t nBytes = std::int64_t(header.width) * header.height * 4;
    if (nBytes > nMaxBytes) {
        Fail(result, "too large to show (" + std::to_string(header.width) + " x " +
                         std::to_string(header.height) + ")");
        return result;
    }
    DecodedImage& image = result.image;
    image.nWidth = header.width;
    image.nHeight = header.height;
    image.bHasAlpha = LayoutOf(header).nAlpha >= 0;
    image.pixels.resize(static_cast<std::size_t>(nBytes));
    if (!ReadPixels(*pInput, view, result)) return result;
    Reorient(image, header.get_int_attribute("Orientation", 1));
    return result;
}

}  // namespace fw::images
