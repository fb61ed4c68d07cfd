#pragma once

// Images read by the image reader, a small program of ours that opens them
// through OpenImageIO in a process of its own (framewright-image-reader).
// Whatever the library does with a hostile or broken file (crash, abort,
// throw, eat memory, never end) ends that process only: the file is
// reported as unreadable and the next file gets a new reader. No Qt and no
// OpenImageIO here.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "images/image_file.h"

namespace fw::images {

// The reasons given for a file the reader could not get through.
inline constexpr const char* kReaderFailed = "the image reader failed on this file";
inline constexpr const char* kTookTooLong = "took too long to read";

// Decoded pixels in memory shared with the reader that wrote them:
// nWidth x nHeight pixels of R, G, B, A, rows top to bottom. Read-only.
class SharedPixels {
public:
    SharedPixels() = default;
    SharedPixels(const std::uint8_t* pData, std::size_t nBytes)
        : m_pData(pData), m_nBytes(nBytes) {}
    ~SharedPixels();
    SharedPixels(SharedPixels&& other) noexcept;
    SharedPixels& operator=(SharedPixels&& other) noexcept;
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;
    const std::uint8_t* Data() const { return m_pData; }
    std::size_t Size() const { return m_nBytes; }
    // Gives the mapping up to the caller, who unmaps it with Unmap.
    const std::uint8_t* Release();
    static void Unmap(const std::uint8_t* pData, std::size_t nBytes);

private:
    const std::uint8_t* m_pData = nullptr;
    std::size_t m_nBytes = 0;
};

struct DecodeOutcome {
    ImageCheck check;  // Present when pixels holds the image
    FileStamp stamp;   // the file as it was when the read began
    bool bHasAlpha = false;
    // The decode was not admitted (see Admission): nothing was read.
    bool bSkipped = false;
    SharedPixels pixels;
};

struct DecodeRequest {
    float fExposureStops = 0.0f;
    int nThreads = 1;
    // Images whose decoded pixels would pass this many bytes are refused
    // from their header, before any pixel is read.
    std::int64_t nMaxBytes = std::int64_t(256) << 20;
};

// Asked once the header is read and the image is within the limit: true to
// decode it now, false to leave it. Called on the reading thread; it may
// wait (for memory to come free).
using Admission = std::function<bool(std::int64_t nBytes)>;

struct ReaderLimits {
    // Address space of a reader process (0: none); a reader that passes it
    // fails its file.
    std::uint64_t nMemoryBytes = std::uint64_t(3) << 30;
    // A reader that does not answer in time is ended and its file reported
    // as taking too long. A decode gets its base time and more for each
    // 64 MiB of pixels; starting a reader (loading the image library) has a
    // time of its own.
    std::chrono::milliseconds probeTime{5000};
    std::chrono::milliseconds decodeTime{5000};
    std::chrono::milliseconds decodeTimePer64MiB{1000};
    std::chrono::milliseconds startTime{30000};
};

// The reader program: beside the running program (the build) or in the
// installed helper folder. Never looked for on PATH or in the working folder.
std::string FindReaderProgram();
// Whether that program is there; strError says what is not.
bool IsReaderInstalled(std::string& strError);
// Makes programs that live elsewhere (the tests) use this reader program.
void SetReaderProgram(std::string strPath);

// A pool of reader processes, one per read running at once; started when
// first needed and again after one died. Every member may be called from any
// thread. Shutdown (and the destructor) ends every reader at once: reads that
// run then return unreadable, and later reads return at once.
class ImageReaderPool {
public:
    explicit ImageReaderPool(ReaderLimits limits = {});
    ~ImageReaderPool();
    ImageReaderPool(const ImageReaderPool&) = delete;
    ImageReaderPool& operator=(const ImageReaderPool&) = delete;

    // Whether the file exists, and its header, never its pixels.
    ImageCheck Probe(const std::string& strPath);
    // Probe for each of the paths, in their order, through one reader at a
    // time: the headers are asked for a few ahead, so that the reader goes
    // from one file to the next without waiting for this thread.
    std::vector<ImageCheck> ProbeEach(const std::vector<std::string>& paths);
    // The whole image; admit decides, once the size is known, whether to go.
    DecodeOutcome Decode(const std::string& strPath, const DecodeRequest& request,
                         const Admission& admit = {});
    void Shutdown();
    // Starts a reader and keeps it for the first read (which then need not
    // wait for the image library to load). Blocks until it is ready.
    void Prestart();
    // Readers started so far, those that died or were ended included (tests).
    int GetStartCount() const;

private:
    class Process;
    class Lease;
    std::unique_ptr<Process> Acquire();
    void Release(std::unique_ptr<Process> pProcess);
    // Why no reader could be had.
    std::string StartError() const;

    ReaderLimits m_limits;
    mutable std::mutex m_mutex;
    bool m_bShutdown = false;
    int m_nStarts = 0;
    std::string m_strStartError;
    std::vector<std::unique_ptr<Process>> m_idle;
    std::vector<Process*> m_busy;
};

}  // namespace fw::images
