// framewright-image-reader: opens images through OpenImageIO for the editor
// and framewright-cli, which start it with one end of a socket pair as its
// standard input. A crash, an abort or runaway memory inside the image
// library ends this process only; the program that started it reports the
// file and starts another reader.
//
// Usage: framewright-image-reader MEMORY_LIMIT_BYTES (0: no limit)

#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "images/image_decode.h"
#include "images/image_file.h"
#include "images/reader_protocol.h"
#include "images/reader_socket.h"

namespace {

namespace protocol = fw::images::protocol;
using fw::images::ImageCheck;
using fw::images::ImageState;

constexpr int kChannel = 0;

// The next message from the program, or nothing once it has gone; with pFd,
// the descriptor it carries (-1: none), which the caller then owns.
std::optional<protocol::Message> Receive(std::string& strText, int* pFd = nullptr) {
    return protocol::ReceiveMessage(kChannel, strText, pFd);
}

// A descriptor closed whichever way a request ends.
struct OwnedFd {
    int nFd = -1;
    ~OwnedFd() {
        if (nFd >= 0) close(nFd);
    }
};

bool Send(const protocol::Message& message, std::string_view strText = {}, int nFd = -1) {
    return protocol::SendMessage(kChannel, message, strText, nFd);
}

bool SendHeader(const ImageCheck& check, bool bHasAlpha,
                const fw::images::OpenedImage* pImage = nullptr) {
    protocol::Message answer;
    answer.kind = protocol::Kind::Header;
    answer.nState = static_cast<std::int32_t>(check.state);
    answer.nWidth = check.nWidth;
    answer.nHeight = check.nHeight;
    answer.nHasAlpha = bHasAlpha ? 1 : 0;
    if (pImage) {
        answer.nOutWidth = pImage->OutWidth();
        answer.nOutHeight = pImage->OutHeight();
        answer.nWorkBytes = pImage->WorkBytes();
        answer.nPixelBytes = fw::images::BytesPerPixel(pImage->Format());
    }
    return Send(answer, check.strReason);
}

bool SendPixels(bool bRead, std::string_view strReason, int nFd) {
    protocol::Message answer;
    answer.kind = protocol::Kind::Pixels;
    answer.nState = bRead ? 1 : 0;
    return Send(answer, strReason, nFd);
}

// The mapping of the last memory file written, kept while requests follow
// one another: the program lends a frame's file back for a later frame, and
// mapping and unmapping every page of a frame again costs some ms a frame.
// Let go as soon as the reader waits idle (see Serve), so that a file the
// program has closed is not held for long.
struct KeptMapping {
    dev_t nDev = 0;
    ino_t nIno = 0;
    void* pData = nullptr;
    std::size_t nBytes = 0;

    // The mapping, when it is of this file at this size; none otherwise,
    // and what was kept is let go.
    void* Take(const struct stat& info, std::size_t nWanted) {
        void* pTaken = nullptr;
        if (pData && info.st_dev == nDev && info.st_ino == nIno && nBytes == nWanted)
            pTaken = std::exchange(pData, nullptr);
        Release();
        return pTaken;
    }
    void Keep(const struct stat& info, void* pMap, std::size_t nMapped) {
        Release();
        nDev = info.st_dev;
        nIno = info.st_ino;
        pData = pMap;
        nBytes = nMapped;
    }
    void Release() {
        if (pData) munmap(pData, nBytes);
        pData = nullptr;
        nBytes = 0;
    }
};
KeptMapping g_kept;

// Decodes into a memory file of the output's size and hands its descriptor
// over; the program maps it and owns the pixels from then on, having sealed
// its size.
// A memory file the program lent (a frame it let go) is written again, its
// pages already there, when it is of the frame's size; otherwise a new one
// is made.
bool SendDecoded(std::unique_ptr<fw::images::OpenedImage>& pImage, const protocol::Message& request,
                 OwnedFd& lent) {
    fw::images::OpenedImage& image = *pImage;
    const std::size_t nBytes = static_cast<std::size_t>(image.DecodedBytes());
    int nFd = -1;
    struct stat info {};
    if (lent.nFd >= 0 && fstat(lent.nFd, &info) == 0 && info.st_size == static_cast<off_t>(nBytes))
        nFd = std::exchange(lent.nFd, -1);
    if (nFd < 0) {
        nFd = memfd_create("framewright-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (nFd >= 0 &&
            (ftruncate(nFd, static_cast<off_t>(nBytes)) != 0 || fstat(nFd, &info) != 0)) {
            close(nFd);
            nFd = -1;
        }
    }
    if (nFd < 0) {
        g_kept.Release();
        return SendPixels(false, "out of memory for the decoded image", -1);
    }
    void* pMap = g_kept.Take(info, nBytes);
    // Mapped with every page at once: a page at a time, each faulted in as
    // the rows are written, costs some milliseconds more a frame.
    if (!pMap)
        pMap = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, nFd, 0);
    if (pMap == MAP_FAILED) {
        close(nFd);
        return SendPixels(false, "out of memory for the decoded image", -1);
    }
    std::string strReason;
    const bool bRead =
        image.Read(std::max(request.nThreads, 1), static_cast<std::uint8_t*>(pMap), strReason);
    if (bRead)
        g_kept.Keep(info, pMap, nBytes);
    else
        munmap(pMap, nBytes);
    // Closed before the answer: a library that fails while closing the file
    // then fails this file, not the next one.
    pImage.reset();
    const bool bSent = SendPixels(bRead, strReason, bRead ? nFd : -1);
    close(nFd);
    return bSent;
}

bool SendPixelValues(const protocol::Message& request, const std::string& strPath) {
    const fw::images::PixelResult result =
        fw::images::ReadPixelOf(strPath, request.nWidth, request.nHeight);
    protocol::Message answer;
    answer.kind = protocol::Kind::PixelValues;
    answer.nState = static_cast<std::int32_t>(result.check.state);
    return Send(answer, result.check.state == ImageState::Present
                            ? protocol::PixelText(result.values)
                            : result.check.strReason);
}

bool Answer(const protocol::Message& request, const std::string& strPath, OwnedFd& lent) {
    ImageCheck check;
    if (request.kind == protocol::Kind::Probe) {
        check = fw::images::ProbeImage(strPath);
        return SendHeader(check, false);
    }
    if (request.kind == protocol::Kind::ReadPixel) return SendPixelValues(request, strPath);
    if (request.kind != protocol::Kind::Decode) return false;
    // (The library takes its pool's size when it opens a file.)
    fw::images::SetLibraryThreads(request.nThreads);
    auto pImage = fw::images::OpenedImage::Open(strPath, check);
    if (!pImage) return SendHeader(check, false);
    if (pImage->FullBytes() > request.nMaxBytes) {
        check.state = ImageState::Unreadable;
        check.strReason = fw::images::TooLargeReason(pImage->Width(), pImage->Height());
        return SendHeader(check, false);
    }
    // The size of the picture: upright, whatever the file's orientation.
    check.nWidth = pImage->Width();
    check.nHeight = pImage->Height();
    pImage->ScaleTo(request.nBoxWidth, request.nBoxHeight);
    if (!SendHeader(check, pImage->HasAlpha(), pImage.get())) return false;
    std::string strText;
    const auto go = Receive(strText);
    if (!go) return false;
    if (go->kind != protocol::Kind::Go) return true;  // skipped
    return SendDecoded(pImage, request, lent);
}

void LimitMemory(const char* pszLimit) {
    // A crash leaves no core file behind in the user's folder.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const unsigned long long nLimit = std::strtoull(pszLimit, nullptr, 10);
#if defined(__SANITIZE_ADDRESS__)
#define FW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(FW_ADDRESS_SANITIZER)
    // (AddressSanitizer maps terabytes of shadow memory at start-up.)
    if (nLimit > 0) {
        const rlimit limit{nLimit, nLimit};
        setrlimit(RLIMIT_AS, &limit);
    }
#else
    (void)nLimit;
#endif
}

// Answers the program's requests until it closes its end.
int Serve(const char* pszLimit, bool bForked) {
    LimitMemory(pszLimit);
    protocol::Message ready;
    ready.kind = protocol::Kind::Ready;
    // A forked reader is not the program's child: it says who it is.
    if (bForked) ready.nState = static_cast<std::int32_t>(getpid());
    if (!Send(ready)) return 1;
    // After a decode, what it leaves is given back once no request follows
    // at once: the kept mapping, and what the decode freed in the heap (the
    // readers of a playback wait side by side for their next frame, each
    // holding what its last one left, tens of MB after a decode on many
    // threads). Requests streaming one after another keep both.
    constexpr int kIdleMs = 20;
    bool bIdleWork = false;
    for (;;) {
        if (bIdleWork) {
            pollfd channel{kChannel, POLLIN, 0};
            if (poll(&channel, 1, kIdleMs) == 0) {
                g_kept.Release();
                malloc_trim(0);
                bIdleWork = false;
            }
        }
        std::string strPath;
        OwnedFd lent;
        const auto request = Receive(strPath, &lent.nFd);
        if (!request) return 0;  // the program closed its end
        bool bAnswered = false;
        try {
            bAnswered = Answer(*request, strPath, lent);
        } catch (const std::exception& error) {
            ImageCheck check;
            check.state = ImageState::Unreadable;
            check.strReason = error.what();
            bAnswered = SendHeader(check, false);
        } catch (...) {
            ImageCheck check;
            check.state = ImageState::Unreadable;
            check.strReason = "the image reader failed on this file";
            bAnswered = SendHeader(check, false);
        }
        if (!bAnswered) return 1;
        bIdleWork = bIdleWork || request->kind == protocol::Kind::Decode;
    }
}

// The spawner: the image library loaded once, then a reader forked for each
// Spawn, talking over the descriptor it carries. The readers share the
// library's pages with this process until they write them. It reads no
// image itself and starts no thread, so that each fork has the one thread
// it needs.
int Spawn(const char* pszLimit) {
    // The readers are reaped as they end; the program ends them through
    // descriptors of their processes.
    std::signal(SIGCHLD, SIG_IGN);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    protocol::Message ready;
    ready.kind = protocol::Kind::Ready;
    if (!Send(ready)) return 1;
    for (;;) {
        std::string strText;
        OwnedFd channel;
        const auto request = Receive(strText, &channel.nFd);
        if (!request) return 0;  // the program closed its end
        if (request->kind != protocol::Kind::Spawn || channel.nFd < 0) continue;
        const pid_t pid = fork();
        if (pid == 0) {
            std::signal(SIGCHLD, SIG_DFL);
            if (dup2(channel.nFd, kChannel) < 0) _exit(1);
            close(channel.nFd);
            channel.nFd = -1;
            _exit(Serve(pszLimit, true));
        }
        // (A failed fork closes the channel: the program sees no reader.)
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    if (argc == 3 && std::strcmp(argv[2], "--spawner") == 0) return Spawn(argv[1]);
    if (argc != 2) return 2;
    return Serve(argv[1], false);
}
