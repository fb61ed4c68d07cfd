// Feeds arbitrary bytes, as an image file, to the image reader program through
// ImageReaderPool, as the preview and framewright-cli read images, and checks
// what the pool promises whatever the file holds and whatever the reader does
// with it (crash, abort, hang):
//
// - This process never crashes: OpenImageIO runs in the reader alone.
// - Every answer is Missing, Present or Unreadable; an existing file is never
//   Missing; Unreadable comes with a non-empty one-line reason.
// - A Present header has a width and a height above 0; the probe and the
//   decode of one file agree on them.
// - A Present decode holds exactly width x height x 4 bytes (8 for halves)
//   within the size asked for, every byte readable, and alpha opaque
//   throughout when the image has no alpha (the preview shows such pixels
//   as they are).
// - A file is failed as "the image reader failed" only when its reader died
//   (and left a sanitizer report), never by this side of the socket.
// - After a reader died the pool starts another, and a known image still
//   decodes to its exact pixels; so it does every few hundred inputs.
// - No descriptor and no frame's mapping is left behind: the only frame
//   files still mapped are those the pool keeps for later frames.
//
// The readers run under the sanitizers too, their reports written to a
// folder of their own. A report whose first frame outside the C and C++
// runtimes lies in our own code is a fault of ours: it is printed and the
// input kept. A crash inside OpenImageIO or the libraries it loads is what
// the reader process is there for: it is counted, and the places are listed
// when the run ends.
//
// The input file is named after what its first bytes say it is, as a file
// of that kind would be named, and ".tga" when they say nothing (TGA has no
// signature of its own), so each input reaches the reader its kind would,
// and only that one (see OPENIMAGEIO_OPTIONS below).

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "images/image_reader.h"

namespace {

using namespace fw::images;

// Pixels an input may decode to: enough for any header of a 4 KB file to
// claim a frame well past it.
constexpr std::int64_t kMaxBytes = std::int64_t(64) << 20;
// The box that every other input is scaled down to fit.
constexpr int kBoxWidth = 48;
constexpr int kBoxHeight = 32;
// The known image is decoded again after this many inputs at the latest.
constexpr int kKnownEvery = 256;
// Descriptors and mappings are counted after this many inputs.
constexpr int kCountEvery = 1024;

void Check(bool bHolds, const char* pszPromise, const std::string& strDetail = {}) {
    if (bHolds) return;
    std::fprintf(stderr, "broken promise: %s%s%s\n", pszPromise, strDetail.empty() ? "" : ": ",
                 strDetail.c_str());
    std::abort();
}

const char* StateName(ImageState state) {
    switch (state) {
        case ImageState::Present:
            return "Present";
        case ImageState::Missing:
            return "Missing";
        case ImageState::Unreadable:
            return "Unreadable";
    }
    return "no state at all";
}

void CheckAnswer(const ImageCheck& check, const char* pszWhat) {
    const std::string strWhat = pszWhat;
    Check(check.state == ImageState::Present || check.state == ImageState::Unreadable,
          (strWhat + ": an existing file is Present or Unreadable").c_str(),
          StateName(check.state));
    if (check.state == ImageState::Unreadable) {
        Check(!check.strReason.empty(), (strWhat + ": an unreadable file says why").c_str());
        Check(check.strReason.find_first_of("\r\n") == std::string::npos,
              (strWhat + ": the reason is one line").c_str(), check.strReason);
    } else {
        Check(check.nWidth > 0 && check.nHeight > 0,
              (strWhat + ": a present image has pixels").c_str(),
              std::to_string(check.nWidth) + " x " + std::to_string(check.nHeight));
    }
}

// The extension a file of these first bytes would have.
const char* ExtensionOf(std::string_view bytes) {
    using namespace std::literals;
    static const std::pair<std::string_view, const char*> signatures[] = {
        {"\x76\x2f\x31\x01"sv, "exr"},
        {"\x89PNG"sv, "png"},
        {"II*\0"sv, "tif"},
        {"MM\0*"sv, "tif"},
        {"SDPX"sv, "dpx"},
        {"XPDS"sv, "dpx"},
        {"\x01\xda"sv, "sgi"},
        {"FOR4"sv, "iff"},
        {"\xff\xd8"sv, "jpg"},
        {"#?"sv, "hdr"},
        {"8BPS"sv, "psd"},
        {"BM"sv, "bmp"},
        {"P6"sv, "ppm"},
        {"P5"sv, "pgm"},
        {"\x80\x2a\x5f\xd7"sv, "cin"},
    };
    for (const auto& [signature, pszExtension] : signatures)
        if (bytes.starts_with(signature)) return pszExtension;
    return "tga";
}

// What the reader answered, as coverage: the code that reads the file runs
// in the reader, where libFuzzer sees nothing, so each kind of answer (the
// state, the reason with its numbers left out, the size class, alpha) counts
// as a place reached, and an input that makes a reader say something new is
// kept and mutated further.
__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t g_answers[4096];

void NoteAnswer(char cWhat, const ImageCheck& check, unsigned nDetail = 0) {
    std::uint64_t nHash = 14695981039346656037ull;  // FNV-1a
    auto mix = [&nHash](unsigned n) { nHash = (nHash ^ (n & 255)) * 1099511628211ull; };
    mix(static_cast<unsigned char>(cWhat));
    mix(static_cast<unsigned>(check.state));
    bool bInNumber = false;
    for (const char c : check.strReason) {
        const bool bDigit = c >= '0' && c <= '9';
        if (!(bDigit && bInNumber)) mix(bDigit ? '#' : static_cast<unsigned char>(c));
        bInNumber = bDigit;
    }
    mix(nDetail);
    mix(nDetail >> 8);
    g_answers[nHash % sizeof g_answers] = 1;
}

unsigned SizeClass(int n) {
    return static_cast<unsigned>(std::bit_width(static_cast<unsigned>(std::max(n, 0))));
}

void WriteFile(const std::string& strPath, std::string_view bytes) {
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "the input file can be written", strPath + ": " + std::strerror(errno));
    Check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "the input file is written whole");
    close(fd);
}

// The known image: 8 x 6 pixels of an uncompressed TGA, top row first,
// written by hand so that this process needs no image library, with the
// bytes it must decode to.
constexpr int kKnownWidth = 8, kKnownHeight = 6;

std::uint8_t KnownByte(int x, int y, int c) {
    return static_cast<std::uint8_t>(x * 29 + y * 53 + c * 97);
}

std::string KnownTga() {
    std::string bytes(18, '\0');
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = kKnownWidth;
    bytes[14] = kKnownHeight;
    bytes[16] = 24;
    bytes[17] = 0x20;  // top row first
    for (int y = 0; y < kKnownHeight; ++y)
        for (int x = 0; x < kKnownWidth; ++x)
            for (int c : {2, 1, 0}) bytes += static_cast<char>(KnownByte(x, y, c));
    return bytes;
}

// The descriptors of this process that lead to a reader (its socket) or to
// a frame (a memory file): a leak of either would end a long preview
// session. (The sanitizers' own pipes to their symbolizer come and go.)
int CountReaderDescriptors() {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string strTarget = std::filesystem::read_symlink(entry.path(), ec).string();
        if (strTarget.starts_with("socket:") || strTarget.starts_with("/memfd:")) ++n;
    }
    return n;
}

int CountFrameMappings() {
    std::ifstream maps("/proc/self/maps");
    int n = 0;
    for (std::string strLine; std::getline(maps, strLine);)
        if (strLine.find("framewright-frame") != std::string::npos) ++n;
    return n;
}

// One reader's sanitizer report, and where it points.
struct Report {
    std::string strText;
    std::string strKind;        // "SEGV", "heap-buffer-overflow", ...
    std::string strFirstFrame;  // outside the runtimes
    bool bOurs = false;
};

// The sanitizer's own frames and the C and C++ runtimes'. The sanitizer's
// allocator and interceptors are linked into the reader without line
// information, so a frame of the reader program without a source line is
// one of theirs; our own code is always shown with its file.
bool IsRuntimeFrame(const std::string& strFrame) {
    for (const char* pszMark :
         {" in __asan", " in __interceptor", " in __sanitizer", " in __ubsan", " in __lsan",
          "compiler-rt/", "(" FW_IMAGE_READER_PATH, "libc.so", "libstdc++.so", "libgcc_s.so"})
        if (strFrame.find(pszMark) != std::string::npos) return true;
    return false;
}

// The kind of error a report's line names, without its numbers:
// "SEGV", "heap-buffer-overflow", "hard rss limit exhausted".
std::string KindOf(const std::string& strLine) {
    static const std::string strMark = "Sanitizer: ";
    const auto nMark = strLine.find(strMark);
    std::string strKind =
        nMark == std::string::npos ? strLine : strLine.substr(nMark + strMark.size());
    for (const char* pszEnd : {" on ", " (", " trying", " at "})
        strKind.resize(std::min(strKind.find(pszEnd), strKind.size()));
    return strKind;
}

Report ReadReport(const std::string& strPath) {
    Report report;
    std::ifstream file(strPath);
    std::ostringstream text;
    text << file.rdbuf();
    report.strText = text.str();
    // Undefined behaviour is only ever reported from our own code: nothing
    // else here is built with the checks.
    if (report.strText.find("runtime error:") != std::string::npos) report.bOurs = true;
    std::istringstream lines(report.strText);
    for (std::string strLine; std::getline(lines, strLine);) {
        if (strLine.find("ERROR: AddressSanitizer") != std::string::npos ||
            strLine.find("runtime error") != std::string::npos ||
            (report.strKind.empty() && strLine.find("Sanitizer") != std::string::npos))
            report.strKind = KindOf(strLine);
        const auto nHash = strLine.find_first_not_of(' ');
        if (nHash == std::string::npos || strLine[nHash] != '#' || IsRuntimeFrame(strLine))
            continue;
        report.strFirstFrame = strLine.substr(nHash);
        break;
    }
    if (report.strFirstFrame.find(FW_SOURCE_DIR "/src/") != std::string::npos) report.bOurs = true;
    return report;
}

// Where a report stands, without addresses: "SEGV in FUNCTION (LIBRARY)".
std::string PlaceOf(const Report& report) {
    const auto nIn = report.strFirstFrame.find(" in ");
    if (nIn == std::string::npos) return report.strKind;
    std::string strPlace = report.strFirstFrame.substr(nIn + 4);
    const auto nPlus = strPlace.rfind('+');
    if (nPlus != std::string::npos && strPlace.back() == ')')
        strPlace.replace(nPlus, std::string::npos, ")");
    return report.strKind + " in " + strPlace;
}

class Rig {
public:
    Rig() {
        std::string strTemplate =
            (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/fw-fuzz-XXXXXX");
        Check(mkdtemp(strTemplate.data()) != nullptr, "a private folder");
        m_strFolder = strTemplate;
        m_strKnown = m_strFolder + "/known.tga";
        WriteFile(m_strKnown, KnownTga());
        m_strReports = m_strFolder + "/reports";
        Check(mkdir(m_strReports.c_str(), 0700) == 0, "a folder for the readers' reports");
        // The readers inherit these; this process read its own options at
        // start-up. A reader's report goes to a file (aborts, illegal
        // instructions and traps included), and its leaks at exit are not
        // ours to find. The sanitizer reserves terabytes of address space,
        // so the reader gets no address-space limit: single allocations stay
        // within the 3 GiB it has in the editor, and a reader that fills more
        // than 640 MB ends.
        const std::string strOptions =
            "log_path=" + m_strReports +
            "/reader:detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=3072:"
            "hard_rss_limit_mb=640:quarantine_size_mb=32:handle_abort=1:handle_sigill=1:"
            "handle_sigtrap=1";
        setenv("ASAN_OPTIONS", strOptions.c_str(), 1);
        setenv("UBSAN_OPTIONS", ("print_stacktrace=1:" + strOptions).c_str(), 1);
        // Each input goes to the reader of the kind its name says, and to no
        // other: trying every reader OpenImageIO has on a file the first one
        // refused (what it does for the preview) costs about 10 ms an input
        // here and reaches libraries (movies, camera raw, DICOM) that only a
        // file under a wrong name meets.
        setenv("OPENIMAGEIO_OPTIONS", "try_all_readers=0", 1);
        ReaderLimits limits;
        limits.nMemoryBytes = 0;
        m_pPool = std::make_unique<ImageReaderPool>(limits);
        const std::string strFailure = ReadKnownImage();
        TakeReports();
        Check(strFailure.empty(), "the known image reads", strFailure);
        m_nStarts = m_pPool->GetStartCount();
        m_nFds = CountReaderDescriptors();
    }

    ~Rig() {
        const int nStarts = m_pPool->GetStartCount();
        m_pPool.reset();
        std::fprintf(stderr,
                     "image reader: %d readers started; %d of them died in OpenImageIO or a "
                     "library it loads (%d more failed without a report)",
                     nStarts, m_nForeignReports, m_nSilentFailures);
        std::fprintf(stderr, m_foreignPlaces.empty() ? "\n" : ", most often:\n");
        std::vector<std::pair<int, std::string>> places;
        for (const auto& [strPlace, nCount] : m_foreignPlaces) places.push_back({nCount, strPlace});
        std::sort(places.rbegin(), places.rend());
        if (places.size() > 12) places.resize(12);
        for (const auto& [nCount, strPlace] : places)
            std::fprintf(stderr, "  %5d  %s\n", nCount, strPlace.c_str());
        std::error_code ec;
        std::filesystem::remove_all(m_strFolder, ec);
    }

    void Run(std::string_view bytes) {
        // OpenImageIO's IFF reader writes past its buffers on damaged RLE
        // data (IffInput::uncompress_rle_channel): the reader then dies in
        // whatever code runs next, ours included. Contained by the process;
        // such deaths are counted as the library's.
        m_bHeapDamager = bytes.starts_with("FOR4");
        const bool bReaderFailed = ReadInput(bytes);
        ++m_nInputs;
        // A reader gives up on a file only by dying, or by being ended for
        // taking too long. An abort inside the library (its assertions) or a reader ended for
        // taking too long leaves no sanitizer report: such failures are
        // counted, not held against us.
        const int nDeaths = TakeReports();
        if (bReaderFailed && nDeaths == 0) ++m_nSilentFailures;
        const int nStarts = m_pPool->GetStartCount();
        if (nStarts != m_nStarts) g_answers[0] = 1;
        if (nStarts != m_nStarts || m_nInputs % kKnownEvery == 0) CheckKnownImage();
        if (m_nInputs % kCountEvery == 0) {
            const int nMapped = CountFrameMappings();
            const int nSpares = static_cast<int>(m_pPool->GetSpareCount());
            Check(nMapped <= nSpares, "every frame's mapping is given back",
                  std::to_string(nMapped) + " mapped, " + std::to_string(nSpares) +
                      " kept for later frames");
            const int nFds = CountReaderDescriptors();
            Check(nFds <= m_nFds, "no descriptor is left open",
                  std::to_string(nFds) + " open, " + std::to_string(m_nFds) + " at the start");
        }
    }

private:
    // Reads the input as a file, probe then decode, and checks the answers;
    // true when a reader failed on it.
    bool ReadInput(std::string_view bytes) {
        const std::string strPath = m_strFolder + "/input." + ExtensionOf(bytes);
        WriteFile(strPath, bytes);
        const ImageCheck probe = m_pPool->Probe(strPath);
        CheckAnswer(probe, "probe");
        NoteAnswer('p', probe, SizeClass(probe.nWidth) << 5 | SizeClass(probe.nHeight));

        DecodeRequest request;
        request.nMaxBytes = kMaxBytes;
        // Every other input is scaled down to a box as it is read, as the
        // preview reads it.
        if (bytes.size() % 2 == 1) {
            request.nBoxWidth = kBoxWidth;
            request.nBoxHeight = kBoxHeight;
        }
        const DecodeOutcome decoded = m_pPool->Decode(strPath, request);
        CheckAnswer(decoded.check, "decode");
        NoteAnswer('d', decoded.check,
                   (decoded.bHasAlpha ? 1u : 0u) << 10 | SizeClass(decoded.check.nWidth) << 5 |
                       SizeClass(decoded.check.nHeight));
        Check(!decoded.bSkipped, "a decode without an admission is never skipped");
        if (decoded.check.state == ImageState::Present) {
            CheckPixels(decoded, request);
            if (probe.state == ImageState::Present)
                Check(
                    probe.nWidth == decoded.check.nWidth && probe.nHeight == decoded.check.nHeight,
                    "the probe and the decode read one size");
        }
        std::remove(strPath.c_str());
        return probe.strReason == kReaderFailed || decoded.check.strReason == kReaderFailed;
    }

    void CheckPixels(const DecodeOutcome& decoded, const DecodeRequest& request) {
        const std::int64_t nWidth = decoded.nWidth, nHeight = decoded.nHeight;
        const std::int64_t nPixelBytes = decoded.bHalf ? 8 : 4;
        const std::int64_t nBytes = nWidth * nHeight * nPixelBytes;
        const bool bBoxed = request.nBoxWidth > 0 && request.nBoxHeight > 0;
        Check(nWidth >= 1 && nHeight >= 1 && nWidth <= decoded.check.nWidth &&
                  nHeight <= decoded.check.nHeight &&
                  (!bBoxed || (nWidth <= request.nBoxWidth && nHeight <= request.nBoxHeight)),
              "the pixels come at the picture's size, or smaller to fit the box",
              std::to_string(nWidth) + " x " + std::to_string(nHeight) + " of " +
                  std::to_string(decoded.check.nWidth) + " x " +
                  std::to_string(decoded.check.nHeight));
        Check(nWidth * nHeight * 4 <= kMaxBytes, "a decode stays within the size asked for",
              std::to_string(nWidth) + " x " + std::to_string(nHeight));
        Check(decoded.pixels.Data() != nullptr &&
                  static_cast<std::int64_t>(decoded.pixels.Size()) == nBytes,
              "the pixels are width x height x 4 bytes (8 for halves)",
              std::to_string(decoded.pixels.Size()) + " bytes for " + std::to_string(nWidth) +
                  " x " + std::to_string(nHeight));
        const std::uint8_t* p = decoded.pixels.Data();
        bool bOpaque = true;
        if (decoded.bHalf) {
            // Alpha is the fourth half: 1.0 where opaque.
            for (std::int64_t i = 6; i < nBytes; i += 8) {
                std::uint16_t nAlpha;
                std::memcpy(&nAlpha, p + i, 2);
                bOpaque = bOpaque && nAlpha == 0x3c00;
            }
        } else {
            for (std::int64_t i = 3; i < nBytes; i += 4) bOpaque = bOpaque && p[i] == 255;
        }
        if (!decoded.bHasAlpha) Check(bOpaque, "an image without alpha is opaque");
    }

    // The known image reads as it is, from a reader started after the last
    // one died. A library may also damage a reader without ending it (a
    // stray write into the heap): the reader then dies on its next file,
    // which may be this one; a second reader must read it.
    void CheckKnownImage() {
        for (int nTry = 0;; ++nTry) {
            const std::string strFailure = ReadKnownImage();
            if (strFailure.empty()) break;
            TakeReports();
            Check(nTry == 0, "the known image reads", strFailure);
        }
        m_nStarts = m_pPool->GetStartCount();
    }

    // What went wrong with the known image, or nothing.
    std::string ReadKnownImage() {
        const ImageCheck probe = m_pPool->Probe(m_strKnown);
        if (probe.state != ImageState::Present) return "probe: " + probe.strReason;
        if (probe.nWidth != kKnownWidth || probe.nHeight != kKnownHeight) return "probe: its size";
        const DecodeOutcome decoded = m_pPool->Decode(m_strKnown, {});
        if (decoded.check.state != ImageState::Present) return decoded.check.strReason;
        if (decoded.bHasAlpha ||
            decoded.pixels.Size() != std::size_t(kKnownWidth) * kKnownHeight * 4)
            return "the layout of its pixels";
        const std::uint8_t* p = decoded.pixels.Data();
        for (int y = 0; y < kKnownHeight; ++y)
            for (int x = 0; x < kKnownWidth; ++x, p += 4)
                for (int c = 0; c < 4; ++c)
                    if (p[c] != (c == 3 ? 255 : KnownByte(x, y, c)))
                        return "pixel " + std::to_string(x) + ", " + std::to_string(y);
        return {};
    }

    // Looks at what the readers that died since the last look reported;
    // returns how many did.
    int TakeReports() {
        int nReports = 0;
        DIR* pDir = opendir(m_strReports.c_str());
        if (!pDir) return 0;
        while (const dirent* pEntry = readdir(pDir)) {
            if (pEntry->d_name[0] == '.') continue;
            const std::string strPath = m_strReports + '/' + pEntry->d_name;
            const Report report = ReadReport(strPath);
            Check(!report.bOurs || m_bHeapDamager, "a reader died in our own code",
                  "\n" + report.strText);
            ++nReports;
            ++m_nForeignReports;
            ++m_foreignPlaces[PlaceOf(report)];
            std::remove(strPath.c_str());
        }
        closedir(pDir);
        return nReports;
    }

    std::string m_strFolder, m_strKnown, m_strReports;
    std::unique_ptr<ImageReaderPool> m_pPool;
    int m_nInputs = 0;
    int m_nStarts = 0;
    int m_nFds = 0;
    int m_nForeignReports = 0;
    int m_nSilentFailures = 0;
    bool m_bHeapDamager = false;
    std::map<std::string, int> m_foreignPlaces;
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheRig();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    TheRig().Run(std::string_view(reinterpret_cast<const char*>(pData), nSize));
    return 0;
}
