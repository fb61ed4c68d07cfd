#pragma once

// Images read by the image reader, a small program of ours that opens them
// through OpenImageIO in a process of its own (framewright-image-reader).
// Whatever the library does with a hostile or broken file (crash, abort,
// throw, eat memory, never end) ends that process only: the file is
// reported as unreadable and the next file gets a new reader. No Qt and no
// OpenImageIO here.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "images/image_file.h"

namespace fw::images {

// The reasons given for a file the reader could not get through.
inline constexpr const char* kReaderFailed = "the image reader failed on this file";
inline constexpr const char* kTookTooLong = "took too long to read";

// Memory files of frames that were let go, kept to be handed to a reader
// for a later frame: writing into pages that are already there costs far
// less than a fresh file's pages, allocated, zeroed and freed per frame.
// Each stays mapped as it was, so that a frame written into it again, at
// the same size, is read through the same mapping: mapping and unmapping
// every page of a frame costs some ms a frame.
class SpareFrameFiles {
public:
    struct File {
        int nFd = -1;
        std::int64_t nBytes = 0;
        const std::uint8_t* pData = nullptr;  // its mapping of nBytes, or none
    };
    // At most nMaxFiles files, of at most nMaxBytes together.
    SpareFrameFiles(std::size_t nMaxFiles, std::int64_t nMaxBytes)
        : m_nMaxFiles(nMaxFiles), m_nMaxBytes(nMaxBytes) {}
    ~SpareFrameFiles();
    SpareFrameFiles(const SpareFrameFiles&) = delete;
    SpareFrameFiles& operator=(const SpareFrameFiles&) = delete;
    // Keeps the file (and its mapping) or closes (and unmaps) it.
    void Put(const File& file);
    // A kept file; nFd -1 when there is none.
    File Take();
    // Closes a file that was taken, and unmaps it.
    static void Close(const File& file);
    // What the kept files hold.
    std::int64_t GetBytes() const;
    // How many files are kept.
    std::size_t GetCount() const;

private:
    std::size_t m_nMaxFiles;
    std::int64_t m_nMaxBytes;
    mutable std::mutex m_mutex;
    std::vector<File> m_files;
    std::int64_t m_nBytes = 0;
};

// Decoded pixels in memory shared with the reader that wrote them:
// nWidth x nHeight pixels of R, G, B, A (bytes or halves), rows top to
// bottom. Read-only.
// Let go, its memory file goes to the pool's spares, when it has one.
class SharedPixels {
public:
    SharedPixels() = default;
    SharedPixels(const std::uint8_t* pData, std::size_t nBytes, int nFd = -1,
                 std::shared_ptr<SpareFrameFiles> pSpares = {})
        : m_pData(pData), m_nBytes(nBytes), m_nFd(nFd), m_pSpares(std::move(pSpares)) {}
    ~SharedPixels();
    SharedPixels(SharedPixels&& other) noexcept;
    SharedPixels& operator=(SharedPixels&& other) noexcept;
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;
    const std::uint8_t* Data() const { return m_pData; }
    std::size_t Size() const { return m_nBytes; }
    // Gives the mapping up to the caller, who unmaps it with Unmap; the
    // memory file is closed.
    const std::uint8_t* Release();
    static void Unmap(const std::uint8_t* pData, std::size_t nBytes);

private:
    void Reset();

    const std::uint8_t* m_pData = nullptr;
    std::size_t m_nBytes = 0;
    int m_nFd = -1;
    std::shared_ptr<SpareFrameFiles> m_pSpares;
};

struct DecodeOutcome {
    ImageCheck check;  // Present when pixels holds the image (its own size)
    FileStamp stamp;   // the file as it was when the read began
    // The size of the pixels: the picture's own, or smaller to fit the box
    // asked for.
    int nWidth = 0;
    int nHeight = 0;
    bool bHasAlpha = false;
    // Half-float pixels (8 bytes each) of a half or float image; else bytes
    // (4 each).
    bool bHalf = false;
    // The decode was not admitted (see Admission): nothing was read.
    bool bSkipped = false;
    SharedPixels pixels;
};

struct DecodeRequest {
    // The threads the reader decodes this image on, its image library's own
    // pools (OpenEXR's) included; 0: the library's default, every core. A
    // reader's pool costs memory for each of its threads (buffers of chunks
    // decompressed at once), so readers decoding side by side ask for few.
    int nThreads = 0;
    // Images whose pixels at their own size would pass this many bytes are
    // refused from their header, before any pixel is read.
    std::int64_t nMaxBytes = std::int64_t(256) << 20;
    // The box, in pixels, that the picture is scaled down to fit as it is
    // read (never up); 0: the picture's own size.
    int nBoxWidth = 0;
    int nBoxHeight = 0;
};

// Asked once the header is read and the image is within the limit: true to
// decode it now, false to leave it. nBytes is the size of the pixels that
// will come, nWorkBytes about what the reader holds besides them while it
// decodes. Called on the reading thread; it may wait (for memory to come
// free).
using Admission = std::function<bool(std::int64_t nBytes, std::int64_t nWorkBytes)>;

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
    // A reader left idle this long ends (0: never); the next read starts
    // another. Each holds some 40 MiB of the image library's own.
    std::chrono::milliseconds idleTime{5000};
    // Memory files of frames let go, kept for later frames: how many, and
    // how many bytes together.
    std::size_t nSpareFiles = 16;
    std::int64_t nSpareBytes = std::int64_t(64) << 20;
    // Readers are forked by one reader process that loaded the library
    // once (a spawner), so that they share its memory; false: each reader
    // is a program of its own (also when no spawner can be had).
    bool bFork = true;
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
    // The file's own values of the pixel at (x, y) of its upright picture,
    // read from the one scanline or tile that holds it. A reader that dies
    // on the file or takes too long gives its one-line reason.
    PixelResult ReadPixel(const std::string& strPath, int x, int y);
    void Shutdown();
    // Starts a reader and keeps it for the first read (which then need not
    // wait for the image library to load). Blocks until it is ready.
    void Prestart();
    // Readers started so far, those that died or were ended included (tests).
    int GetStartCount() const;
    // Readers running now, idle or busy.
    int GetReaderCount() const;
    // What the memory files kept for later frames hold (see SpareFrameFiles).
    std::int64_t GetSpareBytes() const { return m_pSpares->GetBytes(); }
    std::size_t GetSpareCount() const { return m_pSpares->GetCount(); }

private:
    class Process;
    class Lease;
    std::unique_ptr<Process> Acquire();
    // A new reader, forked by the spawner (started when there is none) or
    // of its own; lock is held on entry and exit, released while waiting.
    std::unique_ptr<Process> StartReader(std::unique_lock<std::mutex>& lock, std::string& strError);
    void Release(std::unique_ptr<Process> pProcess);
    // Why no reader could be had.
    std::string StartError() const;

    // Ends the readers idle for longer than the limit; runs on a thread of
    // its own from the first reader left idle.
    void EndIdleReaders();

    struct Idle {
        std::unique_ptr<Process> pProcess;
        std::chrono::steady_clock::time_point since;
    };
    ReaderLimits m_limits;
    mutable std::mutex m_mutex;
    std::condition_variable m_idleChanged;
    bool m_bShutdown = false;
    int m_nStarts = 0;
    std::string m_strStartError;
    std::vector<Idle> m_idle;  // the one left idle last at the back
    std::vector<Process*> m_busy;
    std::unique_ptr<Process> m_pSpawner;
    bool m_bSpawnerStarting = false;
    std::condition_variable m_spawnerChanged;
    int m_nSpawnerStarts = 0;
    std::thread m_idleEnder;
    std::shared_ptr<SpareFrameFiles> m_pSpares;
};

}  // namespace fw::images
