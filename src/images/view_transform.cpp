#include "images/view_transform.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace fw::images {

namespace {

using ByteTable = std::array<std::uint8_t, 65536>;

float SrgbOf(float fValue) {
    if (!(fValue > 0.0f)) return 0.0f;  // also NaN
    if (fValue >= 1.0f) return 1.0f;
    return fValue <= 0.0031308f ? 12.92f * fValue : 1.055f * std::pow(fValue, 1.0f / 2.4f) - 0.055f;
}

float LinearOf(std::uint8_t nDisplay) {
    const float f = nDisplay / 255.0f;
    return f <= 0.04045f ? f / 12.92f : std::pow((f + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t ByteOf(float fUnit) {
    if (!(fUnit > 0.0f)) return 0;  // also NaN
    return static_cast<std::uint8_t>(std::lround(std::min(fUnit, 1.0f) * 255.0f));
}

float FloatOfHalfBits(std::uint16_t nBits) {
    const std::uint32_t nSign = std::uint32_t(nBits & 0x8000u) << 16;
    const std::uint32_t nExponent = (nBits >> 10) & 0x1fu;
    std::uint32_t nMantissa = nBits & 0x3ffu;
    std::uint32_t nOut;
    if (nExponent == 0x1f) {
        nOut = nSign | 0x7f800000u | (nMantissa << 13);  // infinity, NaN
    } else if (nExponent != 0) {
        nOut = nSign | ((nExponent + 112u) << 23) | (nMantissa << 13);
    } else if (nMantissa == 0) {
        nOut = nSign;
    } else {
        // Subnormal: shifted up until it is normal.
        int nShift = 0;
        while (!(nMantissa & 0x400u)) {
            nMantissa <<= 1;
            ++nShift;
        }
        nOut = nSign | (std::uint32_t(113 - nShift) << 23) | ((nMantissa & 0x3ffu) << 13);
    }
    return std::bit_cast<float>(nOut);
}

const std::array<float, 65536>& FloatTable() {
    static const std::array<float, 65536> table = [] {
        std::array<float, 65536> values{};
        for (std::uint32_t n = 0; n < 65536; ++n)
            values[n] = FloatOfHalfBits(static_cast<std::uint16_t>(n));
        return values;
    }();
    return table;
}

// The byte of every half as alpha: a x 255, clamped.
const ByteTable& AlphaTable() {
    static const ByteTable table = [] {
        ByteTable bytes{};
        for (std::uint32_t n = 0; n < 65536; ++n)
            bytes[n] = ByteOf(FloatOfHalfBits(static_cast<std::uint16_t>(n)));
        return bytes;
    }();
    return table;
}

// The sRGB curve of a linear value to a byte, by the top bits of the float:
// 1024 steps in each power of two from 2^-14 (below it every value shows as
// 0) to 1, each step's byte that of its middle. No branch: composited
// colours fall either side of 1 at random.
class Curve {
public:
    Curve() {
        for (std::uint32_t n = 0; n < kSteps; ++n)
            m_bytes[n] = ByteOf(SrgbOf(std::bit_cast<float>(((n + kFirst) << 13) | 0x1000u)));
        m_bytes[0] = 0;
        m_bytes[kSteps] = 255;  // 1 and above
    }
    std::uint8_t operator()(float f) const {
        // Clamped as the float's bits, which order as the floats do for
        // every positive one; negative ones are negative ints, and NaN is
        // taken as 0.
        std::int32_t nBits = std::bit_cast<std::int32_t>(f);
        nBits = nBits > kInfinity ? 0 : nBits;
        nBits = std::min(std::max(nBits, kSmallest), kOne);
        return m_bytes[(static_cast<std::uint32_t>(nBits) >> 13) - kFirst];
    }

private:
    static constexpr std::int32_t kSmallest = 0x38800000;  // 2^-14
    static constexpr std::int32_t kOne = 0x3f800000;
    static constexpr std::int32_t kInfinity = 0x7f800000;
    static constexpr std::uint32_t kFirst = 0x38800000u >> 13;
    static constexpr std::uint32_t kSteps = (0x3f800000u >> 13) - kFirst;
    std::array<std::uint8_t, kSteps + 1> m_bytes{};
};

// The half nearest below a positive float, without a branch, for the light
// table: 0 for zero, negative and NaN; the smallest normal half for less,
// the largest half for more.
std::uint16_t HalfBelow(float f) {
    std::int32_t nBits = std::bit_cast<std::int32_t>(f);
    const bool bNone = nBits <= 0 || nBits > 0x7f800000;
    nBits = std::min(std::max(nBits, 0x38800000), 0x477fe000);
    return bNone ? 0 : static_cast<std::uint16_t>((nBits >> 13) - 0x1c000);
}

const Curve& CurveOfLinear() {
    static const Curve curve;
    return curve;
}

// The squares of the checkerboard across one frame: per column, 1 where
// the square of an even row of squares is dark.
struct Checkerboard {
    int nSquare;
    std::vector<std::uint8_t> columns;
    Checkerboard(int nWidth, int nHeight)
        : nSquare(CheckSquareOf(nWidth, nHeight)), columns(static_cast<std::size_t>(nWidth)) {
        for (int x = 0; x < nWidth; ++x) columns[x] = (x / nSquare) & 1;
    }
    // The flag that turns row y's squares over.
    std::uint8_t RowFlip(int y) const { return static_cast<std::uint8_t>((y / nSquare) & 1); }
};

}  // namespace

struct DisplayTransform::Tables {
    float fExposureStops = 0.0f;
    float fGamma = 1.0f;
    ByteTable display{};  // each half's byte under exposure and gamma
    // Each half's light under exposure and gamma, before the curve (for
    // colours composited with gamma).
    std::array<float, 65536> light{};
};

std::uint8_t DisplayByteOf(float fLinear, float fExposureStops, float fGamma) {
    float f = fLinear * std::exp2(fExposureStops);
    if (fGamma != 1.0f) f = f > 0.0f ? std::pow(f, 1.0f / fGamma) : 0.0f;
    return ByteOf(SrgbOf(f));
}

float FloatOfHalf(std::uint16_t nBits) {
    return FloatTable()[nBits];
}

std::uint16_t HalfOf(float fValue) {
    const std::uint32_t nBits = std::bit_cast<std::uint32_t>(fValue);
    const std::uint16_t nSign = static_cast<std::uint16_t>((nBits >> 16) & 0x8000u);
    std::uint32_t nAbs = nBits & 0x7fffffffu;
    if (nAbs > 0x7f800000u) return nSign | 0x7e00u;   // NaN
    if (nAbs >= 0x477ff000u) return nSign | 0x7c00u;  // past the largest half
    if (nAbs < 0x38800000u) {
        // Subnormal halves: 2^-24 steps, rounded to nearest.
        const float fSteps = std::bit_cast<float>(nAbs) * 16777216.0f;
        return nSign | static_cast<std::uint16_t>(std::lrint(fSteps));
    }
    nAbs += 0x0fffu + ((nAbs >> 13) & 1u);  // to nearest, ties to even
    return nSign | static_cast<std::uint16_t>((nAbs - 0x38000000u) >> 13);
}

int CheckSquareOf(int nWidth, int nHeight) {
    return std::max(8, static_cast<int>(std::lround(std::max(nWidth, nHeight) / 64.0)));
}

bool ShowsAsItIs(const SourceFrame& frame, const ViewSettings& settings) {
    return frame.format == PixelFormat::Rgba8 && !frame.bHasAlpha &&
           settings.channel == Channel::All;
}

DisplayTransform::DisplayTransform() = default;
DisplayTransform::~DisplayTransform() = default;

const DisplayTransform::Tables& DisplayTransform::TablesFor(const ViewSettings& settings) {
    if (m_pTables && m_pTables->fExposureStops == settings.fExposureStops &&
        m_pTables->fGamma == settings.fGamma)
        return *m_pTables;
    auto pTables = std::make_unique<Tables>();
    pTables->fExposureStops = settings.fExposureStops;
    pTables->fGamma = settings.fGamma;
    const float fGain = std::exp2(settings.fExposureStops);
    const float fInverse = 1.0f / settings.fGamma;
    const std::array<float, 65536>& values = FloatTable();
    for (std::uint32_t n = 0; n < 65536; ++n) {
        float f = values[n] * fGain;
        if (settings.fGamma != 1.0f) f = f > 0.0f ? std::pow(f, fInverse) : 0.0f;
        pTables->light[n] = f;
        pTables->display[n] = ByteOf(SrgbOf(f));
    }
    m_pTables = std::move(pTables);
    return *m_pTables;
}

namespace {

// Rows nFrom .. nTo - 1 of one frame; what every thread of a render shares.
struct RowJob {
    const SourceFrame& frame;
    const ViewSettings& settings;
    const ByteTable& display;
    const std::array<float, 65536>* pLight;  // half frames only
    const Checkerboard* pBoard;              // Channel::All with alpha only
    std::uint8_t* pOut;

    void Bytes(int nFrom, int nTo) const {
        const std::size_t nWidth = static_cast<std::size_t>(frame.nWidth);
        const int nChannel = static_cast<int>(settings.channel) - 1;  // 0..3, or -1 for all
        // What shows of a light and a dark square behind each alpha:
        // (1 - a) B.
        static const auto kBehind = [] {
            std::array<std::array<std::uint8_t, 256>, 2> behind{};
            for (int n = 0; n < 256; ++n) {
                behind[0][n] = static_cast<std::uint8_t>(((255 - n) * kCheckLight + 127) / 255);
                behind[1][n] = static_cast<std::uint8_t>(((255 - n) * kCheckDark + 127) / 255);
            }
            return behind;
        }();
        for (int y = nFrom; y < nTo; ++y) {
            const std::uint8_t* pIn = frame.pPixels + y * nWidth * 4;
            std::uint8_t* pRow = pOut + y * nWidth * 4;
            if (nChannel >= 0) {
                for (std::size_t x = 0; x < nWidth; ++x, pIn += 4, pRow += 4) {
                    pRow[0] = pRow[1] = pRow[2] = pIn[nChannel];
                    pRow[3] = 255;
                }
            } else if (!pBoard) {
                std::memcpy(pRow, pIn, nWidth * 4);
            } else {
                const std::uint8_t nFlip = pBoard->RowFlip(y);
                const std::uint8_t* pDark = pBoard->columns.data();
                for (std::size_t x = 0; x < nWidth; ++x, pIn += 4, pRow += 4) {
                    const int nBehind = kBehind[pDark[x] ^ nFlip][pIn[3]];
                    for (int c = 0; c < 3; ++c)
                        pRow[c] = static_cast<std::uint8_t>(std::min(pIn[c] + nBehind, 255));
                    pRow[3] = 255;
                }
            }
        }
    }

    void Halves(int nFrom, int nTo) const {
        const std::size_t nWidth = static_cast<std::size_t>(frame.nWidth);
        const std::uint8_t* pDisplay = display.data();
        for (int y = nFrom; y < nTo; ++y) {
            const auto* pIn =
                reinterpret_cast<const std::uint16_t*>(frame.pPixels) + y * nWidth * 4;
            std::uint8_t* pRow = pOut + y * nWidth * 4;
            switch (settings.channel) {
                case Channel::Red:
                case Channel::Green:
                case Channel::Blue: {
                    const int c = static_cast<int>(settings.channel) - 1;
                    for (std::size_t x = 0; x < nWidth; ++x, pIn += 4, pRow += 4) {
                        pRow[0] = pRow[1] = pRow[2] = pDisplay[pIn[c]];
                        pRow[3] = 255;
                    }
                    break;
                }
                case Channel::Alpha: {
                    const std::uint8_t* pAlpha = AlphaTable().data();
                    for (std::size_t x = 0; x < nWidth; ++x, pIn += 4, pRow += 4) {
                        pRow[0] = pRow[1] = pRow[2] = pAlpha[pIn[3]];
                        pRow[3] = 255;
                    }
                    break;
                }
                case Channel::All:
                    if (pBoard)
                        Composite(pIn, y, pRow);
                    else
                        for (std::size_t x = 0; x < nWidth; ++x, pIn += 4, pRow += 4) {
                            pRow[0] = pDisplay[pIn[0]];
                            pRow[1] = pDisplay[pIn[1]];
                            pRow[2] = pDisplay[pIn[2]];
                            pRow[3] = 255;
                        }
                    break;
            }
        }
    }

    // One row of halves with alpha, in linear light: the colour through
    // exposure and gamma, plus (1 - a) B; then the curve, which clamps.
    void Composite(const std::uint16_t* pIn, int y, std::uint8_t* pRow) const {
        static const float kBoard[2] = {LinearOf(kCheckLight), LinearOf(kCheckDark)};
        const float* pValues = FloatTable().data();
        const float* pLit = pLight->data();
        const Curve& curve = CurveOfLinear();
        const std::uint8_t* pDisplay = display.data();
        const float fGain = std::exp2(settings.fExposureStops);
        const bool bGamma = settings.fGamma != 1.0f;
        const std::uint8_t nFlip = pBoard->RowFlip(y);
        const std::uint8_t* pDark = pBoard->columns.data();
        for (int x = 0; x < frame.nWidth; ++x, pIn += 4, pRow += 4) {
            const float fAlpha = pValues[pIn[3]];
            pRow[3] = 255;
            if (fAlpha >= 1.0f) {
                for (int c = 0; c < 3; ++c) pRow[c] = pDisplay[pIn[c]];
                continue;
            }
            const float fCover = fAlpha > 0.0f ? fAlpha : 0.0f;  // also NaN
            const float fBehind = (1.0f - fCover) * kBoard[pDark[x] ^ nFlip];
            for (int c = 0; c < 3; ++c) {
                float fColour;
                if (!bGamma)
                    fColour = pValues[pIn[c]] * fGain;
                else if (fCover > 0.0f)
                    // Gamma bends the colour itself, not the colour times
                    // its cover: the light of the colour over its cover,
                    // by table, covered again.
                    fColour = fCover * pLit[HalfBelow(pValues[pIn[c]] / fCover)];
                else
                    fColour = pLit[pIn[c]];
                pRow[c] = curve(fColour + fBehind);
            }
        }
    }
};

}  // namespace

void DisplayTransform::Render(const SourceFrame& frame, const ViewSettings& settings,
                              std::uint8_t* pOut, int nThreads) {
    if (frame.nWidth <= 0 || frame.nHeight <= 0) return;
    const bool bHalf = frame.format == PixelFormat::RgbaHalf;
    static const ByteTable kNone{};
    const ByteTable& display = bHalf ? TablesFor(settings).display : kNone;
    std::unique_ptr<Checkerboard> pBoard;
    if (frame.bHasAlpha && settings.channel == Channel::All)
        pBoard = std::make_unique<Checkerboard>(frame.nWidth, frame.nHeight);
    const RowJob job{frame,        settings, display, bHalf ? &TablesFor(settings).light : nullptr,
                     pBoard.get(), pOut};
    const auto rows = [&job, bHalf](int nFrom, int nTo) {
        bHalf ? job.Halves(nFrom, nTo) : job.Bytes(nFrom, nTo);
    };

    // A frame of a million pixels or more is split in bands of rows, one a
    // thread; a smaller one is done sooner than threads start.
    constexpr std::int64_t kPixelsToSplit = std::int64_t(1) << 20;
    const std::int64_t nPixels = std::int64_t(frame.nWidth) * frame.nHeight;
    if (nThreads <= 0)
        nThreads = nPixels < kPixelsToSplit
                       ? 1
                       : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    nThreads = std::clamp(nThreads, 1, std::max(frame.nHeight / 16, 1));
    if (nThreads == 1) {
        rows(0, frame.nHeight);
        return;
    }
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(nThreads - 1));
    const auto bandStart = [&](int i) {
        return static_cast<int>(std::int64_t(frame.nHeight) * i / nThreads);
    };
    for (int i = 1; i < nThreads; ++i)
        threads.emplace_back(
            [&rows, nFrom = bandStart(i), nTo = bandStart(i + 1)]() { rows(nFrom, nTo); });
    rows(0, bandStart(1));
}

}  // namespace fw::images
