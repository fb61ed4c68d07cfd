#include "images/image_decode.h"

#include "images/oiio_header.h"

#include <OpenImageIO/half.h>
#include <OpenImageIO/imageio.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <optional>

namespace fw::images {

namespace {

// Rows are read from the file in bands of at most this many bytes, so that
// a big float image never needs a second full-size buffer; a frame of
// ordinary size is read in one call, which lets a reader decode its chunks
// in parallel. The band is kept for the thread's next decode: a fresh buffer
// of megabytes costs a page fault per page, and page faults of many decoding
// threads at once wait for each other.
constexpr std::size_t kBandBytes = std::size_t(16) << 20;
// The band of a frame scaled down as it is read: a few dozen rows, as each
// of the readers decoding side by side holds one.
constexpr std::size_t kScaledBandBytes = std::size_t(1) << 20;
// A band of several bands' rows is a whole number of the file's chunks of
// rows (a tiled file's rows of tiles, an EXR file's 16 or 32 rows
// compressed together, a TIFF file's strips), so that no chunk is decoded
// twice; where the chunk is not known, of this many rows.
constexpr int kBandRowStep = 256;

constexpr const char* kReaderFailed = "the image reader failed on this file";
constexpr const char* kPixelsLost = "the pixel data is cut short or damaged";

// Which of the channels read make the picture: indices of red, green and
// blue (-1: none, shown as 0) and of alpha (-1: opaque).
struct Layout {
    int nRead = 0;  // channels 0 .. nRead - 1 are read
    std::array<int, 3> colour = {0, 0, 0};
    int nAlpha = -1;
    // Red, green and blue are channels 0, 1, 2 (or channel 0 three times),
    // nothing else is read: the loops of opaque images need no indices.
    bool IsPlain() const {
        const bool bRgb = nRead == 3 && colour == std::array<int, 3>{0, 1, 2};
        const bool bGrey = nRead == 1 && colour == std::array<int, 3>{0, 0, 0};
        return nAlpha < 0 && (bRgb || bGrey);
    }
};

Layout LayoutOf(const OIIO::ImageSpec& header) {
    Layout layout;
    if (header.alpha_channel >= 0 && header.alpha_channel < header.nchannels)
        layout.nAlpha = header.alpha_channel;
    // A file of one channel that calls itself alpha is a mask: its values
    // are the picture.
    if (header.nchannels == 1) layout.nAlpha = -1;
    std::array<int, 3> colour = {-1, -1, -1};
    int nColours = 0;
    for (int c = 0; c < header.nchannels && nColours < 3; ++c)
        if (c != layout.nAlpha) colour[nColours++] = c;
    if (nColours == 1) colour = {colour[0], colour[0], colour[0]};
    layout.colour = colour;
    layout.nRead = std::max({colour[0], colour[1], colour[2], layout.nAlpha}) + 1;
    return layout;
}

// A rectangle of pixels in the file's coordinates.
struct Window {
    int nX = 0, nY = 0, nWidth = 0, nHeight = 0;
    int Right() const { return nX + nWidth; }
    int Bottom() const { return nY + nHeight; }
};

Window Intersect(const Window& a, const Window& b) {
    const int nX = std::max(a.nX, b.nX), nY = std::max(a.nY, b.nY);
    return {nX, nY, std::max(std::min(a.Right(), b.Right()) - nX, 0),
            std::max(std::min(a.Bottom(), b.Bottom()) - nY, 0)};
}

// Where the stored pixel (x, y) of a w x h picture lands when it is turned
// upright; orientation is the EXIF number (1 = as stored).
std::pair<int, int> UprightOf(int nOrientation, int x, int y, int w, int h) {
    switch (nOrientation) {
        case 2:
            return {w - 1 - x, y};
        case 3:
            return {w - 1 - x, h - 1 - y};
        case 4:
            return {x, h - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {h - 1 - y, x};
        case 7:
            return {h - 1 - y, w - 1 - x};
        case 8:
            return {y, w - 1 - x};
        default:
            return {x, y};
    }
}

void Reorient(const std::uint8_t* pStored, int w, int h, int nOrientation, int nPixelBytes,
              std::uint8_t* pOut) {
    const int nOutW = nOrientation >= 5 ? h : w;
    const std::size_t nStep = static_cast<std::size_t>(nPixelBytes);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto [nX, nY] = UprightOf(nOrientation, x, y, w, h);
            std::memcpy(pOut + (static_cast<std::size_t>(nY) * nOutW + nX) * nStep,
                        pStored + (static_cast<std::size_t>(y) * w + x) * nStep, nStep);
        }
}

// Opaque pixels of nStep bytes, red green blue or grey: copies only, as
// cheap as reading the band.
template <int nStep>
void PutOpaqueBytes(const std::uint8_t* pIn, std::size_t nPixels, std::uint8_t* pOut) {
    constexpr int nG = nStep >= 3 ? 1 : 0, nB = nStep >= 3 ? 2 : 0;
    for (std::size_t i = 0; i < nPixels; ++i, pIn += nStep, pOut += 4) {
        pOut[0] = pIn[0];
        pOut[1] = pIn[nG];
        pOut[2] = pIn[nB];
        pOut[3] = 255;
    }
}

// Any layout of bytes: the colour and alpha picked out.
void PutBytes(const std::uint8_t* pIn, const Layout& layout, std::size_t nPixels,
              std::uint8_t* pOut) {
    for (std::size_t i = 0; i < nPixels; ++i, pIn += layout.nRead, pOut += 4) {
        for (int c = 0; c < 3; ++c) pOut[c] = layout.colour[c] < 0 ? 0 : pIn[layout.colour[c]];
        pOut[3] = layout.nAlpha < 0 ? 255 : pIn[layout.nAlpha];
    }
}

constexpr std::uint16_t kHalfOne = 0x3c00;

// Opaque pixels of nStep halves: copies of their bits.
template <int nStep>
void PutOpaqueHalves(const std::uint16_t* pIn, std::size_t nPixels, std::uint16_t* pOut) {
    constexpr int nG = nStep >= 3 ? 1 : 0, nB = nStep >= 3 ? 2 : 0;
    for (std::size_t i = 0; i < nPixels; ++i, pIn += nStep, pOut += 4) {
        pOut[0] = pIn[0];
        pOut[1] = pIn[nG];
        pOut[2] = pIn[nB];
        pOut[3] = kHalfOne;
    }
}

// Any layout of halves.
void PutHalves(const std::uint16_t* pIn, const Layout& layout, std::size_t nPixels,
               std::uint16_t* pOut) {
    for (std::size_t i = 0; i < nPixels; ++i, pIn += layout.nRead, pOut += 4) {
        for (int c = 0; c < 3; ++c) pOut[c] = layout.colour[c] < 0 ? 0 : pIn[layout.colour[c]];
        pOut[3] = layout.nAlpha < 0 ? kHalfOne : pIn[layout.nAlpha];
    }
}

// The byte of every 16-bit value, rounded as OpenImageIO rounds: 16-bit
// images are read as they are stored and converted here, which is much
// cheaper than the library's own conversion.
const std::uint8_t* WideTable() {
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> bytes{};
        for (std::uint32_t n = 0; n < 65536; ++n)
            bytes[n] = static_cast<std::uint8_t>((n * 255u + 32767u) / 65535u);
        return bytes;
    }();
    return table.data();
}

// Turns one row of a band, the shown part of it, into pixels of the picture.
struct RowConverter {
    const Layout& layout;
    bool bHalf;  // half rows, put out as halves; else bytes
    bool bWide;  // 16-bit rows
    std::size_t nPixels;

    void operator()(const std::uint8_t* pRow, std::uint8_t* pOut) const {
        const bool bPlain = layout.IsPlain();
        if (bWide) {
            // To bytes by lookup, then as an 8-bit row.
            thread_local PixelBuffer narrow;
            const std::size_t nValues = nPixels * static_cast<std::size_t>(layout.nRead);
            if (narrow.size() < nValues) narrow.resize(nValues);
            const auto* pIn = reinterpret_cast<const std::uint16_t*>(pRow);
            const std::uint8_t* pBytes = WideTable();
            for (std::size_t i = 0; i < nValues; ++i) narrow[i] = pBytes[pIn[i]];
            pRow = narrow.data();
        }
        if (bHalf) {
            const auto* pIn = reinterpret_cast<const std::uint16_t*>(pRow);
            auto* pHalves = reinterpret_cast<std::uint16_t*>(pOut);
            if (bPlain && layout.nRead == 3)
                PutOpaqueHalves<3>(pIn, nPixels, pHalves);
            else if (bPlain)
                PutOpaqueHalves<1>(pIn, nPixels, pHalves);
            else
                PutHalves(pIn, layout, nPixels, pHalves);
        } else {
            if (bPlain && layout.nRead == 3)
                PutOpaqueBytes<3>(pRow, nPixels, pOut);
            else if (bPlain)
                PutOpaqueBytes<1>(pRow, nPixels, pOut);
            else
                PutBytes(pRow, layout, nPixels, pOut);
        }
    }
};

// Where the rows of the stored picture go, top to bottom, each once: straight
// into the output when it has the picture's own size, or through a box
// filter into a smaller one, so that a large picture is never held whole.
// The filter takes the mean of the source values: of the bytes, or of the
// halves in linear light; of an opaque picture's colour alone.
class RowSink {
public:
    RowSink(int nWidth, int nHeight, int nOutWidth, int nOutHeight, bool bHalf, bool bOpaque,
            std::uint8_t* pOut)
        : m_nWidth(nWidth),
          m_nHeight(nHeight),
          m_nOutWidth(nOutWidth),
          m_nOutHeight(nOutHeight),
          m_bHalf(bHalf),
          m_bOpaque(bOpaque),
          m_nPixelBytes(BytesPerPixel(bHalf ? PixelFormat::RgbaHalf : PixelFormat::Rgba8)),
          m_pOut(pOut) {
        if (!IsScaled()) return;
        m_row.resize(static_cast<std::size_t>(nWidth) * m_nPixelBytes);
        if (bHalf)
            m_floatSums.assign(static_cast<std::size_t>(nOutWidth) * 4, 0.0f);
        else
            m_sums.assign(static_cast<std::size_t>(nOutWidth) * 4, 0);
        m_columnEnds.resize(static_cast<std::size_t>(nOutWidth));
        for (int x = 0; x < nOutWidth; ++x)
            m_columnEnds[x] = static_cast<int>(std::int64_t(x + 1) * nWidth / nOutWidth);
    }
    bool IsScaled() const { return m_nOutWidth != m_nWidth || m_nOutHeight != m_nHeight; }
    // Where row y of the picture (R G B A, m_nWidth pixels) is written.
    std::uint8_t* Row(int y) {
        return IsScaled() ? m_row.data()
                          : m_pOut + static_cast<std::size_t>(y) * m_nWidth * m_nPixelBytes;
    }
    // Row y has been written.
    void Done(int y) {
        if (!IsScaled()) return;
        const auto* pHalves = reinterpret_cast<const half*>(m_row.data());
        if (m_bHalf && m_bOpaque)
            Sum<3>(pHalves, m_floatSums.data());
        else if (m_bHalf)
            Sum<4>(pHalves, m_floatSums.data());
        else if (m_bOpaque)
            Sum<3>(m_row.data(), m_sums.data());
        else
            Sum<4>(m_row.data(), m_sums.data());
        ++m_nRows;
        const int nOutY = m_nNextOutRow;
        if (y + 1 < static_cast<int>(std::int64_t(nOutY + 1) * m_nHeight / m_nOutHeight)) return;
        std::uint8_t* pOut = m_pOut + static_cast<std::size_t>(nOutY) * m_nOutWidth * m_nPixelBytes;
        int nStart = 0;
        for (int nOut = 0; nOut < m_nOutWidth; ++nOut) {
            const std::uint64_t nCount =
                static_cast<std::uint64_t>(m_columnEnds[nOut] - nStart) * m_nRows;
            nStart = m_columnEnds[nOut];
            const std::size_t n = static_cast<std::size_t>(nOut) * 4;
            if (m_bHalf && m_bOpaque)
                reinterpret_cast<half*>(pOut)[n + 3] = half(1.0f);
            else if (m_bOpaque)
                pOut[n + 3] = 255;
            for (std::size_t c = n; c < n + (m_bOpaque ? 3 : 4); ++c) {
                if (m_bHalf) {
                    reinterpret_cast<half*>(pOut)[c] =
                        half(m_floatSums[c] / static_cast<float>(nCount));
                    m_floatSums[c] = 0.0f;
                } else {
                    pOut[c] = static_cast<std::uint8_t>((m_sums[c] + nCount / 2) / nCount);
                    m_sums[c] = 0;
                }
            }
        }
        m_nRows = 0;
        ++m_nNextOutRow;
    }

private:
    // The first nChannels channels of each pixel of the row into the sums
    // of the output column it falls in.
    template <int nChannels, class In, class Total>
    void Sum(const In* pIn, Total* pSum) const {
        int x = 0;
        for (int nOut = 0; nOut < m_nOutWidth; ++nOut, pSum += 4)
            for (const int nEnd = m_columnEnds[nOut]; x < nEnd; ++x, pIn += 4)
                for (int c = 0; c < nChannels; ++c) pSum[c] += static_cast<Total>(pIn[c]);
    }

    int m_nWidth, m_nHeight, m_nOutWidth, m_nOutHeight;
    bool m_bHalf;
    bool m_bOpaque;
    int m_nPixelBytes;
    std::uint8_t* m_pOut;
    PixelBuffer m_row;
    std::vector<std::uint64_t> m_sums;
    std::vector<float> m_floatSums;
    std::vector<int> m_columnEnds;  // each output column's end in the picture
    std::uint32_t m_nRows = 0;      // rows summed into the output row
    int m_nNextOutRow = 0;
};

bool IsFloatFormat(const OIIO::TypeDesc& format) {
    return format.basetype == OIIO::TypeDesc::HALF || format.basetype == OIIO::TypeDesc::FLOAT ||
           format.basetype == OIIO::TypeDesc::DOUBLE;
}

std::string FirstLineOf(std::string strError, const char* pszOtherwise) {
    strError.resize(std::min(strError.find_first_of("\r\n"), strError.size()));
    while (!strError.empty() && strError.back() == ' ') strError.pop_back();
    return strError.empty() ? std::string(pszOtherwise) : strError;
}

// The reason of an exception thrown inside the image reader.
std::string ReasonOfThrown() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "not enough memory to read this image";
    } catch (const std::exception& e) {
        return FirstLineOf(e.what(), kReaderFailed);
    } catch (...) {
        return kReaderFailed;
    }
}

// The DPX reader of 10- and 12-bit files hands out whatever its buffer held
// for the rows a cut file lacks, and says nothing. Their pixels must at
// least fit between the header's data offset and the end of the file.
bool PixelsFitInFile(const std::string& strPath, const OIIO::ImageInput& input,
                     const OIIO::ImageSpec& header) {
    if (std::strcmp(input.format_name(), "dpx") != 0) return true;
    std::ifstream file(strPath, std::ios::binary);
    unsigned char head[8];
    if (!file.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    const bool bBigEndian = std::memcmp(head, "SDPX", 4) == 0;
    std::uint64_t nOffset = 0;
    for (int i = 0; i < 4; ++i)
        nOffset |= std::uint64_t(head[bBigEndian ? 4 + i : 7 - i]) << (24 - 8 * i);
    const double fBytes =
        double(header.width) * header.height * header.nchannels *
        header.get_int_attribute("oiio:BitsPerSample", 8 * static_cast<int>(header.format.size())) /
        8.0;
    std::error_code ec;
    const std::uintmax_t nSize = std::filesystem::file_size(strPath, ec);
    return !ec && double(nOffset) + fBytes <= double(nSize);
}

void SetUpReaders() {
    // The TIFF reader decodes several strips or tiles at once on
    // OpenImageIO's shared pool, whatever threads() asks, and when a strip
    // of a cut file cannot be read it returns while that work still runs
    // on memory it has freed (a crash). One strip at a time it fails
    // cleanly.
    static const bool bDone = OIIO::attribute("tiff:multithread", 0);
    (void)bDone;
}

}  // namespace

std::string TooLargeReason(int nWidth, int nHeight) {
    const double fBytes = 4.0 * nWidth * nHeight;
    static const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    int nUnit = 0;
    double fSize = fBytes;
    while (fSize >= 1024.0 && nUnit < 6) {
        fSize /= 1024.0;
        ++nUnit;
    }
    // One decimal below ten units, none above; no ".0".
    char szSize[32];
    const double fRounded = fSize < 10.0 ? std::round(fSize * 10.0) / 10.0 : std::round(fSize);
    if (fRounded == std::floor(fRounded))
        std::snprintf(szSize, sizeof szSize, "%.0f", fRounded);
    else
        std::snprintf(szSize, sizeof szSize, "%.1f", fRounded);
    return "too large to show: " + std::to_string(nWidth) + " x " + std::to_string(nHeight) + ", " +
           szSize + " " + units[nUnit];
}

// The rows of an uncompressed TGA file of 24-bit colour or 8-bit grey with
// no alpha, where the file stores them: read straight from it, a band at a
// time. OpenImageIO's TGA reader holds the whole file's pixels while it
// hands them out (25 MB a 4K frame), and converts them slowly.
struct RawRows {
    std::int64_t nOffset = 0;  // where the first stored row starts
    std::size_t nRowBytes = 0;
    bool bBottomUp = false;  // the first stored row is the picture's last
    bool bColour = false;    // blue, green, red; else grey
};

std::optional<RawRows> RawTgaRowsOf(const std::string& strPath, const OIIO::ImageInput& input,
                                    const OIIO::ImageSpec& header) {
    if (std::strcmp(input.format_name(), "targa") != 0 || header.format != OIIO::TypeDesc::UINT8 ||
        header.x != 0 || header.y != 0 || header.full_x != 0 || header.full_y != 0 ||
        header.tile_width > 0 || header.get_int_attribute("Orientation", 1) != 1)
        return std::nullopt;
    std::ifstream file(strPath, std::ios::binary);
    unsigned char h[18];
    if (!file.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    const int nWidth = h[12] | h[13] << 8, nHeight = h[14] | h[15] << 8;
    const bool bColour = h[2] == 2 && h[16] == 24 && header.nchannels == 3;
    const bool bGrey = h[2] == 3 && h[16] == 8 && header.nchannels == 1;
    // No colour map, no alpha bits, rows left to right, not interleaved;
    // the picture is the file's as OpenImageIO sees it.
    const bool bNoMap = h[1] == 0 && h[3] == 0 && h[4] == 0 && h[5] == 0 && h[6] == 0 && h[7] == 0;
    if (!(bColour || bGrey) || !bNoMap || (h[17] & ~0x20) != 0 || nWidth != header.width ||
        nHeight != header.height || header.full_width != nWidth || header.full_height != nHeight)
        return std::nullopt;
    RawRows rows;
    rows.nOffset = 18 + h[0];
    rows.nRowBytes = static_cast<std::size_t>(nWidth) * (bColour ? 3 : 1);
    rows.bBottomUp = (h[17] & 0x20) == 0;
    rows.bColour = bColour;
    // A file cut short goes to the library, which says so.
    std::error_code ec;
    const auto nSize = std::filesystem::file_size(strPath, ec);
    if (ec || static_cast<std::uint64_t>(rows.nOffset) +
                      static_cast<std::uint64_t>(rows.nRowBytes) * nHeight >
                  nSize)
        return std::nullopt;
    return rows;
}

struct OpenedImage::File {
    ~File() {
        if (nRawFd >= 0) close(nRawFd);
    }
    std::string strPath;
    std::unique_ptr<OIIO::ImageInput> pInput;
    // The header as the file was opened; every read takes it from here.
    OIIO::ImageSpec header;
    Layout layout;
    Window data;     // the pixels the file holds
    Window display;  // the picture they belong to
    int nOrientation = 1;
    bool bFloat = false;
    bool bWide = false;  // 16-bit integers, read as such
    bool bTiled = false;
    // Rows read straight from the file (see RawRows), through its own
    // descriptor.
    std::optional<RawRows> raw;
    int nRawFd = -1;

    bool CoversDisplay() const {
        const Window shown = Intersect(data, display);
        return shown.nWidth == display.nWidth && shown.nHeight == display.nHeight;
    }
    OIIO::TypeDesc ReadType() const {
        return bFloat  ? OIIO::TypeDesc::HALF
               : bWide ? OIIO::TypeDesc::UINT16
                       : OIIO::TypeDesc::UINT8;
    }
    std::size_t RowBytes() const {
        return static_cast<std::size_t>(data.nWidth) * layout.nRead * ReadType().size();
    }
    int PixelBytes() const {
        return BytesPerPixel(bFloat ? PixelFormat::RgbaHalf : PixelFormat::Rgba8);
    }
    int BandStep() const;
    // The stored picture, display window, into sink.
    bool ReadStored(RowSink& sink, std::size_t nBandBytes, std::string& strReason);
    bool ReadBand(int y, int nRows, OIIO::TypeDesc type, void* pBand, std::string& strReason);
    bool ReadRawBand(int y, int nRows, std::uint8_t* pBand, std::string& strReason);
    int BandRowsOf(std::size_t nRowBytes, int nStep, std::size_t nBandBytes) const;
};

// One band of whole rows of the data window, from row y. A tiled file is
// read as tiles: OpenImageIO's scanline emulation over tiles divides by
// zero on files of more than one band.
bool OpenedImage::File::ReadBand(int y, int nRows, OIIO::TypeDesc type, void* pBand,
                                 std::string& strReason) {
    if (raw) return ReadRawBand(y, nRows, static_cast<std::uint8_t*>(pBand), strReason);
    OIIO::ImageInput& input = *pInput;
    // Pixels already of the type asked are read as the file holds them:
    // asked for by type, OpenImageIO reads them into a buffer of its own
    // first (64 MiB of fresh pages a frame), then copies them over.
    if (type == header.format && header.channelformats.empty()) type = OIIO::TypeDesc::UNKNOWN;
    bool bRead;
    if (y == data.nY && nRows == data.nHeight)
        bRead = input.read_image(0, 0, 0, layout.nRead, type, pBand);
    else if (bTiled)
        bRead = input.read_tiles(0, 0, data.nX, data.Right(), y, y + nRows, header.z, header.z + 1,
                                 0, layout.nRead, type, pBand);
    else
        bRead = input.read_scanlines(0, 0, y, y + nRows, header.z, 0, layout.nRead, type, pBand);
    // Some readers (IFF, JPEG) report a file that ends early and still
    // return true, with the missing pixels left black or grey.
    std::string strError = input.geterror();
    if (bRead && strError.empty()) return true;
    strReason = FirstLineOf(std::move(strError), kPixelsLost);
    return false;
}

bool OpenedImage::File::ReadStored(RowSink& sink, std::size_t nBandBytes, std::string& strReason) {
    const OIIO::TypeDesc type = ReadType();
    const std::size_t nRowBytes = RowBytes();
    const Window shown = Intersect(data, display);
    const std::size_t nPixelBytes = static_cast<std::size_t>(PixelBytes());
    const std::size_t nDisplayRowBytes = static_cast<std::size_t>(display.nWidth) * nPixelBytes;
    // Rows of the picture that no data covers: transparent.
    const auto clearRows = [&](int nFrom, int nTo) {
        for (int y = nFrom; y < nTo; ++y) {
            std::memset(sink.Row(y), 0, nDisplayRowBytes);
            sink.Done(y);
        }
    };
    if (shown.nWidth == 0 || shown.nHeight == 0) {
        clearRows(0, display.nHeight);
        return true;
    }
    if (!PixelsFitInFile(strPath, *pInput, header)) {
        strReason = kPixelsLost;
        return false;
    }

    const int nStep = BandStep();
    const int nBandRows = BandRowsOf(nRowBytes, nStep, nBandBytes);
    // A band of a frame of ordinary size (up to kBandBytes, a 1080p half RGB
    // frame in one band) is kept for the thread's next decode; a bigger one
    // (a very wide image, a very tall tile) is given back.
    thread_local PixelBuffer band;
    band.resize(nRowBytes * static_cast<std::size_t>(nBandRows));
    struct GiveBack {
        PixelBuffer& band;
        ~GiveBack() {
            if (band.capacity() > kBandBytes) PixelBuffer().swap(band);
        }
    } giveBack{band};

    const RowConverter convert{layout, bFloat, bWide, static_cast<std::size_t>(shown.nWidth)};
    const std::size_t nSkip = static_cast<std::size_t>(shown.nX - data.nX) * layout.nRead;
    const bool bPartRows = !CoversDisplay();
    clearRows(0, shown.nY - display.nY);
    // The first band starts on a whole step of rows, however high the
    // display window cuts the data.
    for (int y = data.nY + (shown.nY - data.nY) / nStep * nStep; y < shown.Bottom();
         y += nBandRows) {
        // Tiles are read whole; scanlines only as far as they are shown.
        const int nRows = std::min(nBandRows, (bTiled ? data.Bottom() : shown.Bottom()) - y);
        if (!ReadBand(y, nRows, type, band.data(), strReason)) return false;
        for (int nY = std::max(y, shown.nY); nY < std::min(y + nRows, shown.Bottom()); ++nY) {
            const std::size_t nIn = static_cast<std::size_t>(nY - y) * data.nWidth * layout.nRead;
            const int nX = shown.nX - display.nX;
            const int nRow = nY - display.nY;
            std::uint8_t* pRow = sink.Row(nRow);
            if (bPartRows) std::memset(pRow, 0, nDisplayRowBytes);
            convert(band.data() + (nIn + nSkip) * type.size(),
                    pRow + static_cast<std::size_t>(nX) * nPixelBytes);
            sink.Done(nRow);
        }
    }
    clearRows(shown.Bottom() - display.nY, display.nHeight);
    return true;
}

bool OpenedImage::File::ReadRawBand(int y, int nRows, std::uint8_t* pBand, std::string& strReason) {
    const std::size_t nRowBytes = raw->nRowBytes;
    const std::size_t nBytes = nRowBytes * static_cast<std::size_t>(nRows);
    // The band's rows are stored together, upside down in a bottom-up file.
    const int nFirstStored = raw->bBottomUp ? data.nHeight - y - nRows : y;
    off_t nAt = static_cast<off_t>(raw->nOffset + std::int64_t(nFirstStored) * nRowBytes);
    for (std::size_t nDone = 0; nDone < nBytes;) {
        const ssize_t n = pread(nRawFd, pBand + nDone, nBytes - nDone, nAt);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            strReason = kPixelsLost;  // (the file changed since it was opened)
            return false;
        }
        nDone += static_cast<std::size_t>(n);
        nAt += n;
    }
    if (raw->bBottomUp)
        for (std::size_t i = 0, j = static_cast<std::size_t>(nRows) - 1; i < j; ++i, --j)
            std::swap_ranges(pBand + i * nRowBytes, pBand + (i + 1) * nRowBytes,
                             pBand + j * nRowBytes);
    if (raw->bColour)
        for (std::size_t i = 0; i < nBytes; i += 3) std::swap(pBand[i], pBand[i + 2]);
    return true;
}

int OpenedImage::File::BandStep() const {
    if (bTiled) return std::max(header.tile_height, 1);
    const std::string_view strFormat = pInput->format_name();
    if (strFormat == "openexr") {
        // Rows compressed together, by the file's compression.
        const std::string strCompression = header.get_string_attribute("compression");
        const std::string_view strKind =
            std::string_view(strCompression)
                .substr(0, std::min(strCompression.find(':'), strCompression.size()));
        if (strKind == "none" || strKind == "rle" || strKind == "zips") return 1;
        if (strKind == "zip") return 16;
        if (strKind == "piz" || strKind == "pxr24" || strKind == "b44" || strKind == "b44a" ||
            strKind == "dwaa")
            return 32;
        return kBandRowStep;
    }
    if (strFormat == "tiff")
        return std::clamp(header.get_int_attribute("tiff:RowsPerStrip", 1), 1, kBandRowStep);
    return 1;  // read row by row
}

// Rows in a band of a file of nRowBytes a row (as read), a whole number of
// nStep rows when the file takes more than one band.
int OpenedImage::File::BandRowsOf(std::size_t nRowBytes, int nStep, std::size_t nBandBytes) const {
    int nBandRows = static_cast<int>(std::min<std::size_t>(
        std::max<std::size_t>(nBandBytes / nRowBytes, 16), static_cast<std::size_t>(data.nHeight)));
    if (nBandRows < data.nHeight) nBandRows = std::max(nBandRows - nBandRows % nStep, nStep);
    return nBandRows;
}

OpenedImage::OpenedImage(std::unique_ptr<File> pFile) : m_pFile(std::move(pFile)) {
    const bool bSwap = m_pFile->nOrientation >= 5;
    m_nWidth = bSwap ? m_pFile->display.nHeight : m_pFile->display.nWidth;
    m_nHeight = bSwap ? m_pFile->display.nWidth : m_pFile->display.nHeight;
    m_bHasAlpha = m_pFile->layout.nAlpha >= 0 || !m_pFile->CoversDisplay();
    m_nOutWidth = m_nWidth;
    m_nOutHeight = m_nHeight;
}

OpenedImage::~OpenedImage() = default;

std::unique_ptr<OpenedImage> OpenedImage::Open(const std::string& strPath, ImageCheck& check) {
    const auto fail = [&check](std::string strReason) {
        check.state = ImageState::Unreadable;
        check.strReason = std::move(strReason);
        return nullptr;
    };
    try {
        check = CheckExists(strPath);
        if (check.state != ImageState::Present) return nullptr;
        SetUpReaders();
        auto pFile = std::make_unique<File>();
        pFile->strPath = strPath;
        std::string strError;
        pFile->pInput = OpenImageFile(strPath, pFile->header, strError);
        if (!pFile->pInput) return fail(FirstLineOf(std::move(strError), "unknown error"));
        const OIIO::ImageSpec& header = pFile->header;
        pFile->pInput->geterror();  // what the reader warned of while opening
        if (header.width <= 0 || header.height <= 0 || header.nchannels <= 0)
            return fail("the image has no pixels");
        if (header.depth > 1) return fail("a volume image, not a picture");
        if (header.deep) return fail("a deep image, not a flat picture");
        pFile->data = {header.x, header.y, header.width, header.height};
        pFile->display =
            header.full_width > 0 && header.full_height > 0
                ? Window{header.full_x, header.full_y, header.full_width, header.full_height}
                : pFile->data;
        const std::int64_t nPixels = std::int64_t(pFile->display.nWidth) * pFile->display.nHeight;
        // A window whose far edge no int reaches would wrap in every
        // comparison of the two windows.
        const auto reaches = [](const Window& w) {
            return std::int64_t(w.nX) + w.nWidth <= std::numeric_limits<int>::max() &&
                   std::int64_t(w.nY) + w.nHeight <= std::numeric_limits<int>::max();
        };
        if (nPixels > std::numeric_limits<std::int64_t>::max() / 4 || !reaches(pFile->data) ||
            !reaches(pFile->display))
            return fail("the image's size is out of range");
        pFile->layout = LayoutOf(header);
        pFile->bFloat = IsFloatFormat(header.format);
        pFile->bWide = header.format.basetype == OIIO::TypeDesc::UINT16;
        pFile->bTiled = header.tile_width > 0 && header.tile_height > 0;
        pFile->nOrientation = header.get_int_attribute("Orientation", 1);
        if (pFile->nOrientation < 1 || pFile->nOrientation > 8) pFile->nOrientation = 1;
        if (pFile->layout.IsPlain()) pFile->raw = RawTgaRowsOf(strPath, *pFile->pInput, header);
        if (pFile->raw) {
            pFile->nRawFd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
            if (pFile->nRawFd < 0) pFile->raw.reset();
        }
        std::unique_ptr<OpenedImage> pImage(new OpenedImage(std::move(pFile)));
        check.nWidth = pImage->Width();
        check.nHeight = pImage->Height();
        return pImage;
    } catch (...) {
        return fail(ReasonOfThrown());
    }
}

void OpenedImage::ScaleTo(int nBoxWidth, int nBoxHeight) {
    m_nOutWidth = m_nWidth;
    m_nOutHeight = m_nHeight;
    if (nBoxWidth <= 0 || nBoxHeight <= 0) return;
    if (nBoxWidth >= m_nWidth && nBoxHeight >= m_nHeight) return;
    // The largest size of the picture's shape within the box, at least one
    // pixel each way.
    const double fScale = std::min(double(nBoxWidth) / m_nWidth, double(nBoxHeight) / m_nHeight);
    m_nOutWidth = std::clamp(static_cast<int>(std::lround(m_nWidth * fScale)), 1, m_nWidth);
    m_nOutHeight = std::clamp(static_cast<int>(std::lround(m_nHeight * fScale)), 1, m_nHeight);
}

std::int64_t OpenedImage::WorkBytes() const {
    const File& file = *m_pFile;
    const std::size_t nBand =
        static_cast<std::size_t>(file.BandRowsOf(file.RowBytes(), file.BandStep(), BandBytesOf())) *
        file.RowBytes();
    std::int64_t nBytes = static_cast<std::int64_t>(nBand);
    // A turned picture at its own size is decoded as stored first.
    if (file.nOrientation != 1) nBytes += DecodedBytes();
    // Readers other than these hold the whole file's pixels while they hand
    // them out (these read the rows asked for, and so do we an uncompressed
    // TGA's; an interlaced PNG, which is read whole, is the exception not
    // counted).
    const std::string_view strFormat = file.pInput->format_name();
    if (strFormat != "openexr" && strFormat != "tiff" && strFormat != "jpeg" &&
        strFormat != "png" && !file.raw) {
        const OIIO::ImageSpec& header = file.header;
        nBytes += std::int64_t(header.width) * header.height * header.nchannels *
                  static_cast<std::int64_t>(header.format.size());
    }
    return nBytes;
}

std::size_t OpenedImage::BandBytesOf() const {
    // A frame scaled as it is read needs only a few rows at a time.
    const bool bScaled = m_nOutWidth != m_nWidth || m_nOutHeight != m_nHeight;
    return bScaled ? kScaledBandBytes : kBandBytes;
}

PixelFormat OpenedImage::Format() const {
    return m_pFile->bFloat ? PixelFormat::RgbaHalf : PixelFormat::Rgba8;
}

bool OpenedImage::Read(int nThreads, std::uint8_t* pOut, std::string& strReason) {
    try {
        File& file = *m_pFile;
        file.pInput->threads(nThreads);
        file.pInput->geterror();
        const bool bSwap = file.nOrientation >= 5;
        // The stored picture's size as it is put out.
        const int nStoredOutWidth = bSwap ? m_nOutHeight : m_nOutWidth;
        const int nStoredOutHeight = bSwap ? m_nOutWidth : m_nOutHeight;
        if (file.nOrientation == 1) {
            RowSink sink(file.display.nWidth, file.display.nHeight, nStoredOutWidth,
                         nStoredOutHeight, file.bFloat, !m_bHasAlpha, pOut);
            return file.ReadStored(sink, BandBytesOf(), strReason);
        }
        // A turned picture is decoded as stored (at its output size), then
        // turned.
        PixelBuffer stored(static_cast<std::size_t>(DecodedBytes()));
        RowSink sink(file.display.nWidth, file.display.nHeight, nStoredOutWidth, nStoredOutHeight,
                     file.bFloat, !m_bHasAlpha, stored.data());
        if (!file.ReadStored(sink, BandBytesOf(), strReason)) return false;
        Reorient(stored.data(), nStoredOutWidth, nStoredOutHeight, file.nOrientation,
                 file.PixelBytes(), pOut);
        return true;
    } catch (...) {
        strReason = ReasonOfThrown();
        return false;
    }
}

namespace {

// The most channels a pixel's readout names, and the longest name it keeps:
// a file of hundreds of layers still answers in one message.
constexpr int kMaxReadoutChannels = 64;
constexpr std::size_t kMaxChannelName = 64;

// The type the readout reads: floats as floats, integers as their own codes
// (OpenImageIO would scale them to 0..1 as floats).
OIIO::TypeDesc ReadoutTypeOf(const OIIO::TypeDesc& format) {
    if (IsFloatFormat(format)) return OIIO::TypeDesc::FLOAT;
    switch (format.basetype) {
        case OIIO::TypeDesc::UINT8:
        case OIIO::TypeDesc::INT8:
        case OIIO::TypeDesc::UINT16:
        case OIIO::TypeDesc::INT16:
        case OIIO::TypeDesc::INT32:
            return OIIO::TypeDesc(static_cast<OIIO::TypeDesc::BASETYPE>(format.basetype));
        default:
            return OIIO::TypeDesc::UINT32;
    }
}

template <class T>
double ValueOf(const std::uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return static_cast<double>(value);
}

double ValueOf(const std::uint8_t* p, const OIIO::TypeDesc& type) {
    switch (type.basetype) {
        case OIIO::TypeDesc::FLOAT:
            return ValueOf<float>(p);
        case OIIO::TypeDesc::UINT8:
            return ValueOf<std::uint8_t>(p);
        case OIIO::TypeDesc::INT8:
            return ValueOf<std::int8_t>(p);
        case OIIO::TypeDesc::UINT16:
            return ValueOf<std::uint16_t>(p);
        case OIIO::TypeDesc::INT16:
            return ValueOf<std::int16_t>(p);
        case OIIO::TypeDesc::INT32:
            return ValueOf<std::int32_t>(p);
        default:
            return ValueOf<std::uint32_t>(p);
    }
}

// A channel's name as one short line of text.
std::string ChannelNameOf(const OIIO::ImageSpec& header, int c) {
    std::string strName = c < static_cast<int>(header.channelnames.size())
                              ? header.channelnames[static_cast<std::size_t>(c)]
                              : std::string();
    if (strName.size() > kMaxChannelName) strName.resize(kMaxChannelName);
    for (char& ch : strName)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
    return strName.empty() ? "channel " + std::to_string(c + 1) : strName;
}

}  // namespace

bool OpenedImage::ReadPixel(int x, int y, PixelValues& values, std::string& strReason) {
    values = {};
    try {
        if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) {
            strReason = "outside the picture";
            return false;
        }
        File& file = *m_pFile;
        OIIO::ImageInput& input = *file.pInput;
        const OIIO::ImageSpec& header = file.header;
        // The stored pixel that lands at (x, y): orientations 6 and 8 undo
        // each other, every other one undoes itself.
        const int nUndo = file.nOrientation == 6   ? 8
                          : file.nOrientation == 8 ? 6
                                                   : file.nOrientation;
        const auto [nStoredX, nStoredY] = UprightOf(nUndo, x, y, m_nWidth, m_nHeight);
        const int nX = file.display.nX + nStoredX, nY = file.display.nY + nStoredY;
        const int nChannels = std::min(header.nchannels, kMaxReadoutChannels);
        values.bFloat = file.bFloat;
        for (int c = 0; c < nChannels; ++c) values.names.push_back(ChannelNameOf(header, c));
        values.values.assign(static_cast<std::size_t>(nChannels), 0.0);
        const Window& data = file.data;
        if (nX < data.nX || nY < data.nY || nX >= data.Right() || nY >= data.Bottom()) return true;
        if (!PixelsFitInFile(file.strPath, input, header)) {
            strReason = kPixelsLost;
            return false;
        }
        const OIIO::TypeDesc type = ReadoutTypeOf(header.format);
        std::vector<std::uint8_t> buffer;
        std::size_t nAt = 0;  // the pixel's first value in the buffer
        input.threads(1);
        input.geterror();
        bool bRead = false;
        if (file.bTiled) {
            // The one tile that holds the pixel; tiles are laid from the
            // data window's corner, and those at its far edges are cut.
            const int nTileWidth = header.tile_width, nTileHeight = header.tile_height;
            const int nLeft = data.nX + (nX - data.nX) / nTileWidth * nTileWidth;
            const int nTop = data.nY + (nY - data.nY) / nTileHeight * nTileHeight;
            const int nRight = static_cast<int>(
                std::min<std::int64_t>(std::int64_t(nLeft) + nTileWidth, data.Right()));
            const int nBottom = static_cast<int>(
                std::min<std::int64_t>(std::int64_t(nTop) + nTileHeight, data.Bottom()));
            buffer.resize(static_cast<std::size_t>(nRight - nLeft) *
                          static_cast<std::size_t>(nBottom - nTop) * nChannels * type.size());
            bRead = input.read_tiles(0, 0, nLeft, nRight, nTop, nBottom, header.z, header.z + 1, 0,
                                     nChannels, type, buffer.data());
            nAt =
                (static_cast<std::size_t>(nY - nTop) * (nRight - nLeft) + (nX - nLeft)) * nChannels;
        } else {
            buffer.resize(static_cast<std::size_t>(data.nWidth) * nChannels * type.size());
            bRead =
                input.read_scanlines(0, 0, nY, nY + 1, header.z, 0, nChannels, type, buffer.data());
            nAt = static_cast<std::size_t>(nX - data.nX) * nChannels;
        }
        std::string strError = input.geterror();
        if (!bRead || !strError.empty()) {
            strReason = FirstLineOf(std::move(strError), kPixelsLost);
            return false;
        }
        for (int c = 0; c < nChannels; ++c)
            values.values[static_cast<std::size_t>(c)] =
                ValueOf(buffer.data() + (nAt + static_cast<std::size_t>(c)) * type.size(), type);
        return true;
    } catch (...) {
        strReason = ReasonOfThrown();
        values = {};
        return false;
    }
}

void SetLibraryThreads(int nThreads) {
    OIIO::attribute("exr_threads", std::max(nThreads, 0));
}

PixelResult ReadPixelOf(const std::string& strPath, int x, int y) {
    PixelResult result;
    const std::unique_ptr<OpenedImage> pImage = OpenedImage::Open(strPath, result.check);
    if (!pImage) return result;
    std::string strReason;
    if (!pImage->ReadPixel(x, y, result.values, strReason)) {
        result.check.state = ImageState::Unreadable;
        result.check.strReason = std::move(strReason);
    }
    return result;
}

DecodeResult DecodeImage(const std::string& strPath, int nThreads, std::int64_t nMaxBytes,
                         int nBoxWidth, int nBoxHeight) {
    DecodeResult result;
    result.stamp = StampOf(strPath);
    const std::unique_ptr<OpenedImage> pImage = OpenedImage::Open(strPath, result.check);
    if (!pImage) return result;
    const auto fail = [&result](std::string strReason) {
        result.check.state = ImageState::Unreadable;
        result.check.strReason = std::move(strReason);
        result.image = {};
        return result;
    };
    if (pImage->FullBytes() > nMaxBytes)
        return fail(TooLargeReason(pImage->Width(), pImage->Height()));
    pImage->ScaleTo(nBoxWidth, nBoxHeight);
    DecodedImage& image = result.image;
    try {
        image.pixels.resize(static_cast<std::size_t>(pImage->DecodedBytes()));
    } catch (...) {
        return fail(ReasonOfThrown());
    }
    image.nWidth = pImage->OutWidth();
    image.nHeight = pImage->OutHeight();
    image.bHasAlpha = pImage->HasAlpha();
    image.format = pImage->Format();
    std::string strReason;
    if (!pImage->Read(nThreads, image.pixels.data(), strReason)) return fail(std::move(strReason));
    return result;
}

}  // namespace fw::images
