#pragma once

// What the editor and framewright-cli say to the image reader, the small
// program of ours that opens images through OpenImageIO (framewright-image-
// reader), and what it answers. One message a packet on a SOCK_SEQPACKET
// socket pair; decoded pixels come back in a memory file whose descriptor
// rides on the answer, so that a frame is never copied between the two.
//
// A conversation: the reader says Ready once it has started (a reader
// forked by a spawner, with its process id). Then, one at a
// time, Probe -> Header; or Decode -> Header, and when that header is Present
// and within the limit, Go -> Pixels (with the descriptor) or Skip; or
// ReadPixel -> PixelValues.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "images/image_file.h"

namespace fw::images::protocol {

enum class Kind : std::uint32_t {
    Ready = 1,
    Probe = 2,
    Decode = 3,
    Header = 4,
    Go = 5,
    Skip = 6,
    Pixels = 7,
    // To a spawner: fork a reader that talks over the descriptor carried.
    Spawn = 8,
    // The file's own values of one pixel: nWidth and nHeight of the request
    // are its column and row in the upright picture. The answer's nState is
    // an ImageState; its text, PixelText of the values or the reason.
    ReadPixel = 9,
    PixelValues = 10,
};

// The fixed part of every message; the path or the reason follows it.
struct Message {
    Kind kind = Kind::Ready;
    // ImageState of a Header; 1 for Pixels that were read; the process id
    // in the Ready of a forked reader.
    std::int32_t nState = 0;
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::int32_t nHasAlpha = 0;
    // Decode: threads inside the one read (0: the library's default).
    std::int32_t nThreads = 1;
    // Header of a Decode: the bytes of one pixel of the pixels to come (4:
    // R, G, B, A bytes; 8: R, G, B, A halves).
    std::int32_t nPixelBytes = 0;
    std::int64_t nMaxBytes = 0;  // Decode: larger images are refused
    // Decode: the box the picture is scaled down to fit (0: its own size).
    std::int32_t nBoxWidth = 0;
    std::int32_t nBoxHeight = 0;
    // Header of a Decode: the size the pixels come at, and about how much
    // memory the reader holds besides them while it decodes.
    std::int32_t nOutWidth = 0;
    std::int32_t nOutHeight = 0;
    std::int64_t nWorkBytes = 0;
};

// A path or a reason is at most this long; a longer path cannot name a file.
constexpr std::size_t kMaxText = 16384;
constexpr std::size_t kMaxPacket = sizeof(Message) + kMaxText;

inline std::string Pack(const Message& message, std::string_view strText = {}) {
    std::string strPacket(sizeof(Message), '\0');
    std::memcpy(strPacket.data(), &message, sizeof(Message));
    strPacket.append(strText.substr(0, kMaxText));
    return strPacket;
}

// The message and its text, or nothing for a packet that is no message.
inline std::optional<Message> Unpack(std::string_view strPacket, std::string& strText) {
    if (strPacket.size() < sizeof(Message) || strPacket.size() > kMaxPacket) return std::nullopt;
    Message message;
    std::memcpy(&message, strPacket.data(), sizeof(Message));
    strText.assign(strPacket.substr(sizeof(Message)));
    return message;
}

// A pixel's values as text: "float" or "integer", then one line for each
// channel, its name, a tab and its value (to seventeen digits, so that they
// come back as they were).
inline std::string PixelText(const PixelValues& values) {
    std::string strText = values.bFloat ? "float" : "integer";
    for (std::size_t c = 0; c < values.names.size() && c < values.values.size(); ++c) {
        char szValue[40];
        std::snprintf(szValue, sizeof szValue, "%.17g", values.values[c]);
        strText += '\n' + values.names[c] + '\t' + szValue;
    }
    return strText;
}

// The values of PixelText, or nothing for a text that is none.
inline std::optional<PixelValues> PixelValuesOf(std::string_view strText) {
    PixelValues values;
    const std::size_t nFirst = std::min(strText.find('\n'), strText.size());
    const std::string_view strKind = strText.substr(0, nFirst);
    if (strKind != "float" && strKind != "integer") return std::nullopt;
    values.bFloat = strKind == "float";
    std::size_t nAt = nFirst;
    while (nAt < strText.size()) {
        const std::size_t nEnd = std::min(strText.find('\n', nAt + 1), strText.size());
        const std::string_view strLine = strText.substr(nAt + 1, nEnd - nAt - 1);
        const std::size_t nTab = strLine.rfind('\t');
        if (nTab == std::string_view::npos) return std::nullopt;
        const std::string strValue(strLine.substr(nTab + 1));
        char* pEnd = nullptr;
        const double fValue = std::strtod(strValue.c_str(), &pEnd);
        if (strValue.empty() || *pEnd != '\0') return std::nullopt;
        values.names.emplace_back(strLine.substr(0, nTab));
        values.values.push_back(fValue);
        nAt = nEnd;
    }
    return values;
}

}  // namespace fw::images::protocol
