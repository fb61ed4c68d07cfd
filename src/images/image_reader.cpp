#include "images/image_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "images/reader_protocol.h"
#include "images/reader_socket.h"

extern char** environ;

namespace fw::images {

using Clock = std::chrono::steady_clock;

namespace {

// A descriptor of process pid, and a signal sent through one (the C
// library's own declarations of these are not usable from C++ here).
int OpenProcess(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}
void SignalProcess(int nPidFd, int nSignal) {
    syscall(SYS_pidfd_send_signal, nPidFd, nSignal, nullptr, 0);
}

}  // namespace

// ---- the pixels -----------------------------------------------------------

SpareFrameFiles::~SpareFrameFiles() {
    for (const File& file : m_files) Close(file);
}

void SpareFrameFiles::Put(const File& file) {
    {
        std::lock_guard lock(m_mutex);
        if (m_files.size() < m_nMaxFiles && m_nBytes + file.nBytes <= m_nMaxBytes) {
            m_files.push_back(file);
            m_nBytes += file.nBytes;
            return;
        }
    }
    Close(file);
}

SpareFrameFiles::File SpareFrameFiles::Take() {
    std::lock_guard lock(m_mutex);
    if (m_files.empty()) return {};
    const File file = m_files.back();
    m_files.pop_back();
    m_nBytes -= file.nBytes;
    return file;
}

void SpareFrameFiles::Close(const File& file) {
    SharedPixels::Unmap(file.pData, static_cast<std::size_t>(file.nBytes));
    if (file.nFd >= 0) close(file.nFd);
}

std::int64_t SpareFrameFiles::GetBytes() const {
    std::lock_guard lock(m_mutex);
    return m_nBytes;
}

std::size_t SpareFrameFiles::GetCount() const {
    std::lock_guard lock(m_mutex);
    return m_files.size();
}

SharedPixels::~SharedPixels() {
    Reset();
}

void SharedPixels::Reset() {
    const SpareFrameFiles::File file{m_nFd, static_cast<std::int64_t>(m_nBytes), m_pData};
    if (m_nFd >= 0 && m_pSpares)
        m_pSpares->Put(file);
    else
        SpareFrameFiles::Close(file);
    m_pData = nullptr;
    m_nBytes = 0;
    m_nFd = -1;
    m_pSpares.reset();
}

SharedPixels::SharedPixels(SharedPixels&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)),
      m_nBytes(std::exchange(other.m_nBytes, 0)),
      m_nFd(std::exchange(other.m_nFd, -1)),
      m_pSpares(std::move(other.m_pSpares)) {}

SharedPixels& SharedPixels::operator=(SharedPixels&& other) noexcept {
    if (this != &other) {
        Reset();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nBytes = std::exchange(other.m_nBytes, 0);
        m_nFd = std::exchange(other.m_nFd, -1);
        m_pSpares = std::move(other.m_pSpares);
    }
    return *this;
}

const std::uint8_t* SharedPixels::Release() {
    if (m_nFd >= 0) close(std::exchange(m_nFd, -1));
    m_pSpares.reset();
    m_nBytes = 0;
    return std::exchange(m_pData, nullptr);
}

void SharedPixels::Unmap(const std::uint8_t* pData, std::size_t nBytes) {
    if (pData && nBytes > 0) munmap(const_cast<std::uint8_t*>(pData), nBytes);
}

// ---- where the reader is --------------------------------------------------

namespace {

// Set before main() by the programs that live elsewhere: made on first use.
struct ProgramSetting {
    std::mutex mutex;
    std::string strPath;
};
ProgramSetting& Setting() {
    static ProgramSetting setting;
    return setting;
}

constexpr const char* kProgramName = "framewright-image-reader";

std::string ProgramFolder() {
    std::string strPath(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", strPath.data(), strPath.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= strPath.size()) return {};
    strPath.resize(static_cast<std::size_t>(n));
    return strPath.substr(0, strPath.rfind('/'));
}

bool IsProgram(const std::string& strPath) {
    struct stat info {};
    return stat(strPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(strPath.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindReaderProgram() {
    {
        std::lock_guard lock(Setting().mutex);
        if (!Setting().strPath.empty()) return Setting().strPath;
    }
    const std::string strFolder = ProgramFolder();
    const std::string strBeside = strFolder + '/' + kProgramName;
    if (IsProgram(strBeside)) return strBeside;
    return strFolder + '/' + FW_READER_FROM_BIN + '/' + kProgramName;
}

bool IsReaderInstalled(std::string& strError) {
    const std::string strProgram = FindReaderProgram();
    if (IsProgram(strProgram)) return true;
    // Debian's framewright-cli only recommends the reader's package, which
    // brings OpenImageIO.
    strError = "the image reader " + strProgram +
               " is not installed: install the package framewright-image-reader";
    return false;
}

void SetReaderProgram(std::string strPath) {
    std::lock_guard lock(Setting().mutex);
    Setting().strPath = std::move(strPath);
}

// ---- one reader process ---------------------------------------------------

class ImageReaderPool::Process {
public:
    enum class Got { Message, Died, TimedOut };

    // A started reader (or, bSpawner, the reader that forks readers), or
    // nullptr with strError.
    static std::unique_ptr<Process> Start(const ReaderLimits& limits, std::string& strError,
                                          bool bSpawner = false) {
        if (!IsReaderInstalled(strError)) return nullptr;
        const std::string strProgram = FindReaderProgram();
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
            strError = std::string("cannot start the image reader: ") + std::strerror(errno);
            return nullptr;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string strLimit = std::to_string(limits.nMemoryBytes);
        std::string strName = strProgram;
        std::string strSpawner = "--spawner";
        char* argv[] = {strName.data(), strLimit.data(), bSpawner ? strSpawner.data() : nullptr,
                        nullptr};
        pid_t pid = 0;
        const int nSpawn = posix_spawn(&pid, strProgram.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (nSpawn != 0) {
            close(ends[0]);
            strError = "cannot start the image reader: " + std::string(std::strerror(nSpawn));
            return nullptr;
        }
        return std::unique_ptr<Process>(new Process(pid, ends[0]));
    }

    // A reader forked by the spawner, which has loaded the image library
    // already: its pages stay shared with the spawner's and the other
    // readers' until one writes them. nullptr when the spawner cannot be
    // asked (it died).
    static std::unique_ptr<Process> Fork(Process& spawner) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
        protocol::Message spawn;
        spawn.kind = protocol::Kind::Spawn;
        const bool bSent = spawner.Send(spawn, {}, ends[1]);
        close(ends[1]);
        if (!bSent) {
            close(ends[0]);
            return nullptr;
        }
        // Its process id comes with its Ready.
        return std::unique_ptr<Process>(new Process(-1, ends[0]));
    }

    // Waits for a started reader to say it is ready (it loads the image
    // library first).
    bool WaitUntilReady(const ReaderLimits& limits, std::string& strError) {
        protocol::Message ready;
        std::string strText;
        if (Receive(Clock::now() + limits.startTime, ready, strText) == Got::Message &&
            ready.kind == protocol::Kind::Ready) {
            if (m_pid > 0) return true;
            // A forked reader is the spawner's child, not ours: it is ended
            // through a descriptor of the process, which no other process
            // can take over once this one is gone.
            const int nPidFd = ready.nState > 0 ? OpenProcess(ready.nState) : -1;
            if (nPidFd >= 0) {
                m_nPidFd.store(nPidFd);
                if (m_bKilled.load()) SignalProcess(nPidFd, SIGKILL);
                return true;
            }
        }
        strError = "the image reader did not start";
        m_bBroken = true;
        return false;
    }

    ~Process() {
        Kill();
        close(m_nFd);
        if (const int nPidFd = m_nPidFd.load(); nPidFd >= 0) close(nPidFd);
        int nStatus = 0;
        while (m_pid > 0 && waitpid(m_pid, &nStatus, 0) < 0 && errno == EINTR) {
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Ends the reader at once; a Receive that waits returns Died. Any thread.
    void Kill() {
        if (m_bKilled.exchange(true)) return;
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
        } else {
            if (const int nPidFd = m_nPidFd.load(); nPidFd >= 0) SignalProcess(nPidFd, SIGKILL);
            // (One still starting sees its end closed and stops.)
            shutdown(m_nFd, SHUT_RDWR);
        }
    }
    bool IsUsable() const { return !m_bKilled.load() && !m_bBroken; }
    // Whether the reader has closed its end (it died) while idle.
    bool HasHungUp() const {
        pollfd wait{m_nFd, POLLIN, 0};
        return poll(&wait, 1, 0) != 0;  // an idle reader says nothing
    }

    // With nPassFd, a descriptor rides on the message (a memory file to
    // write the frame into).
    bool Send(const protocol::Message& message, std::string_view strText = {}, int nPassFd = -1) {
        if (protocol::SendMessage(m_nFd, message, strText, nPassFd)) return true;
        m_bBroken = true;
        return false;
    }

    // The next message before the deadline, with the descriptor it carries
    // (when pFd is given).
    Got Receive(Clock::time_point deadline, protocol::Message& message, std::string& strText,
                int* pFd = nullptr) {
        if (pFd) *pFd = -1;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return TimedOut();
            pollfd wait{m_nFd, POLLIN, 0};
            const int nReady =
                poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
            if (nReady < 0 && errno == EINTR) continue;
            if (nReady < 0) return Died();
            if (nReady == 0) continue;  // the deadline is checked again
            const std::optional<protocol::Message> received =
                protocol::ReceiveMessage(m_nFd, strText, pFd);
            if (!received) return Died();
            message = *received;
            return Got::Message;
        }
    }

private:
    Process(pid_t pid, int nFd) : m_pid(pid), m_nFd(nFd) {}
    Got TimedOut() {
        Kill();
        return Got::TimedOut;
    }
    Got Died() {
        m_bBroken = true;
        return Got::Died;
    }

    pid_t m_pid;  // a child of ours; -1 for one the spawner forked
    int m_nFd;
    std::atomic<int> m_nPidFd{-1};
    std::atomic<bool> m_bKilled{false};
    bool m_bBroken = false;
};

// ---- the pool -------------------------------------------------------------

namespace {

ImageCheck Unreadable(std::string strReason) {
    ImageCheck check;
    check.state = ImageState::Unreadable;
    check.strReason = std::move(strReason);
    return check;
}

// What a reader that stopped answering left its file as.
ImageCheck Failed(bool bTimedOut) {
    return Unreadable(bTimedOut ? kTookTooLong : kReaderFailed);
}

// A reason as the programs show it: its first line (the library may quote
// a name from the file that holds a line break), never empty.
std::string OneLine(std::string strReason) {
    strReason.resize(std::min(strReason.find_first_of("\r\n"), strReason.size()));
    while (!strReason.empty() && strReason.back() == ' ') strReason.pop_back();
    return strReason.empty() ? std::string(kReaderFailed) : strReason;
}

ImageCheck CheckOf(const protocol::Message& header, std::string strReason) {
    ImageCheck check;
    switch (header.nState) {
        case static_cast<int>(ImageState::Present):
            check.state = ImageState::Present;
            break;
        case static_cast<int>(ImageState::Missing):
            check.state = ImageState::Missing;
            break;
        default:
            check.state = ImageState::Unreadable;
            check.strReason = OneLine(std::move(strReason));
            break;
    }
    check.nWidth = header.nWidth;
    check.nHeight = header.nHeight;
    return check;
}

}  // namespace

ImageReaderPool::ImageReaderPool(ReaderLimits limits)
    : m_limits(limits),
      m_pSpares(std::make_shared<SpareFrameFiles>(limits.nSpareFiles, limits.nSpareBytes)) {}

ImageReaderPool::~ImageReaderPool() {
    Shutdown();
    if (m_idleEnder.joinable()) m_idleEnder.join();
}

void ImageReaderPool::Shutdown() {
    std::vector<Idle> idle;
    std::unique_ptr<Process> spawner;
    {
        std::lock_guard lock(m_mutex);
        m_bShutdown = true;
        for (Process* p : m_busy) p->Kill();
        idle.swap(m_idle);
        spawner.swap(m_pSpawner);
        m_idleChanged.notify_all();
        m_spawnerChanged.notify_all();
    }
    // The readers in use are reaped by the threads that use them.
}

int ImageReaderPool::GetStartCount() const {
    std::lock_guard lock(m_mutex);
    return m_nStarts;
}

int ImageReaderPool::GetReaderCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_idle.size() + m_busy.size());
}

void ImageReaderPool::EndIdleReaders() {
    std::unique_lock lock(m_mutex);
    while (!m_bShutdown) {
        if (m_idle.empty()) {
            m_idleChanged.wait(lock);
            continue;
        }
        // The reader idle longest is the first: readers are handed out
        // from the back.
        const Clock::time_point due = m_idle.front().since + m_limits.idleTime;
        if (Clock::now() < due) {
            m_idleChanged.wait_until(lock, due);
            continue;
        }
        std::unique_ptr<Process> p = std::move(m_idle.front().pProcess);
        m_idle.erase(m_idle.begin());
        // With its last reader the spawner goes too: alone it holds the
        // whole library's memory.
        std::unique_ptr<Process> pSpawner;
        if (m_idle.empty() && m_busy.empty()) pSpawner = std::move(m_pSpawner);
        lock.unlock();
        p.reset();  // closing its end ends it; reaped outside the lock
        pSpawner.reset();
        lock.lock();
    }
}

std::unique_ptr<ImageReaderPool::Process> ImageReaderPool::Acquire() {
    std::unique_lock lock(m_mutex);
    if (m_bShutdown) return nullptr;
    while (!m_idle.empty()) {
        std::unique_ptr<Process> p = std::move(m_idle.back().pProcess);
        m_idle.pop_back();
        // A reader that died after its last answer (in the library's clean-
        // up) is not handed the next file.
        if (p->HasHungUp()) {
            lock.unlock();
            p.reset();
            lock.lock();
            if (m_bShutdown) return nullptr;
            continue;
        }
        m_busy.push_back(p.get());
        return p;
    }
    ++m_nStarts;
    std::string strError;
    std::unique_ptr<Process> p = StartReader(lock, strError);
    if (m_bShutdown) {
        lock.unlock();
        return nullptr;
    }
    if (!p) {
        m_strStartError = strError;
        return nullptr;
    }
    // Busy while it starts, so that Shutdown ends it too.
    m_busy.push_back(p.get());
    lock.unlock();
    if (!p->WaitUntilReady(m_limits, strError)) {
        Release(std::move(p));
        lock.lock();
        m_strStartError = strError;
        return nullptr;
    }
    return p;
}

std::unique_ptr<ImageReaderPool::Process> ImageReaderPool::StartReader(
    std::unique_lock<std::mutex>& lock, std::string& strError) {
    if (m_limits.bFork) {
        // The spawner is started once (it loads the library, as a reader
        // does), and again if it died.
        for (int nTry = 0; nTry < 2; ++nTry) {
            // One thread starts it; the others wait for it.
            m_spawnerChanged.wait(lock, [this] { return !m_bSpawnerStarting || m_bShutdown; });
            if (m_bShutdown) return nullptr;
            if (!m_pSpawner) {
                ++m_nSpawnerStarts;
                m_bSpawnerStarting = true;
                struct Started {
                    ImageReaderPool& pool;
                    ~Started() {
                        pool.m_bSpawnerStarting = false;
                        pool.m_spawnerChanged.notify_all();
                    }
                } started{*this};
                std::unique_ptr<Process> pSpawner = Process::Start(m_limits, strError, true);
                if (!pSpawner) break;
                Process* pStarting = pSpawner.get();
                m_busy.push_back(pStarting);  // ended by Shutdown while it starts
                lock.unlock();
                const bool bReady = pSpawner->WaitUntilReady(m_limits, strError);
                lock.lock();
                m_busy.erase(std::find(m_busy.begin(), m_busy.end(), pStarting));
                if (!bReady || m_bShutdown) {
                    lock.unlock();
                    pSpawner.reset();
                    lock.lock();
                    break;
                }
                m_pSpawner = std::move(pSpawner);
            }
            if (!m_pSpawner) break;
            if (std::unique_ptr<Process> p = Process::Fork(*m_pSpawner)) return p;
            std::unique_ptr<Process> pDead = std::move(m_pSpawner);
            lock.unlock();
            pDead.reset();
            lock.lock();
            if (m_bShutdown) return nullptr;
        }
    }
    // A reader of its own, which loads the library itself.
    return Process::Start(m_limits, strError);
}

void ImageReaderPool::Prestart() {
    if (std::unique_ptr<Process> p = Acquire()) Release(std::move(p));
}

void ImageReaderPool::Release(std::unique_ptr<Process> pProcess) {
    std::unique_lock lock(m_mutex);
    m_busy.erase(std::find(m_busy.begin(), m_busy.end(), pProcess.get()));
    if (pProcess->IsUsable() && !m_bShutdown) {
        m_idle.push_back({std::move(pProcess), Clock::now()});
        if (m_limits.idleTime.count() > 0) {
            if (!m_idleEnder.joinable()) m_idleEnder = std::thread([this] { EndIdleReaders(); });
            m_idleChanged.notify_all();
        }
        return;
    }
    lock.unlock();
    pProcess.reset();  // reaped outside the lock
}

std::string ImageReaderPool::StartError() const {
    std::lock_guard lock(m_mutex);
    return m_strStartError.empty() ? std::string("image reading has stopped") : m_strStartError;
}

// A reader held for one file, handed back to the pool however the read
// ends.
class ImageReaderPool::Lease {
public:
    explicit Lease(ImageReaderPool& pool) : m_pool(pool), m_pProcess(pool.Acquire()) {}
    ~Lease() {
        if (m_pProcess) m_pool.Release(std::move(m_pProcess));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    explicit operator bool() const { return m_pProcess != nullptr; }
    Process* operator->() const { return m_pProcess.get(); }

    // Sends a Probe or Decode for strPath (with a memory file to reuse, or
    // -1) and waits for its Header, the answer being true; false leaves
    // check saying why there is none.
    bool AskForHeader(protocol::Message& message, const std::string& strPath, std::string& strText,
                      ImageCheck& check, int nPassFd = -1) {
        Process::Got got = Process::Got::Died;
        if (m_pProcess->Send(message, strPath, nPassFd))
            got = m_pProcess->Receive(Clock::now() + m_pool.m_limits.probeTime, message, strText);
        if (got == Process::Got::Message && message.kind == protocol::Kind::Header) return true;
        check = Failed(got == Process::Got::TimedOut);
        return false;
    }

private:
    ImageReaderPool& m_pool;
    std::unique_ptr<Process> m_pProcess;
};

ImageCheck ImageReaderPool::Probe(const std::string& strPath) {
    ImageCheck check = CheckExists(strPath);
    if (check.state != ImageState::Present) return check;
    Lease reader(*this);
    if (!reader) return Unreadable(StartError());
    protocol::Message message;
    message.kind = protocol::Kind::Probe;
    std::string strText;
    if (reader.AskForHeader(message, strPath, strText, check))
        check = CheckOf(message, std::move(strText));
    return check;
}

std::vector<ImageCheck> ImageReaderPool::ProbeEach(const std::vector<std::string>& paths) {
    // Few enough that the questions and answers on their way never fill the
    // socket's buffers, which would leave both sides waiting.
    constexpr std::size_t kAhead = 16;
    std::vector<ImageCheck> checks(paths.size());
    std::vector<std::size_t> asked;  // the paths to send to a reader, in order
    for (std::size_t i = 0; i < paths.size(); ++i) {
        checks[i] = CheckExists(paths[i]);
        if (checks[i].state == ImageState::Present) asked.push_back(i);
    }
    std::size_t nAnswered = 0;
    while (nAnswered < asked.size()) {
        // One reader until it dies or everything is answered; a reader that
        // dies fails the file it was reading (the first one unanswered) and
        // the next reader is asked for the rest.
        Lease reader(*this);
        if (!reader) {
            for (; nAnswered < asked.size(); ++nAnswered)
                checks[asked[nAnswered]] = Unreadable(StartError());
            break;
        }
        protocol::Message probe;
        probe.kind = protocol::Kind::Probe;
        std::size_t nSent = nAnswered;
        bool bReaderLost = false;
        while (nAnswered < asked.size() && !bReaderLost) {
            while (nSent < asked.size() && nSent - nAnswered < kAhead &&
                   reader->Send(probe, paths[asked[nSent]]))
                ++nSent;
            protocol::Message answer;
            std::string strText;
            const Process::Got got =
                nSent > nAnswered
                    ? reader->Receive(Clock::now() + m_limits.probeTime, answer, strText)
                    : Process::Got::Died;
            ImageCheck& check = checks[asked[nAnswered]];
            if (got == Process::Got::Message && answer.kind == protocol::Kind::Header) {
                check = CheckOf(answer, std::move(strText));
            } else {
                check = Failed(got == Process::Got::TimedOut);
                reader->Kill();
                bReaderLost = true;
            }
            ++nAnswered;
        }
    }
    return checks;
}

DecodeOutcome ImageReaderPool::Decode(const std::string& strPath, const DecodeRequest& request,
                                      const Admission& admit) {
    DecodeOutcome outcome;
    outcome.stamp = StampOf(strPath);
    outcome.check = CheckExists(strPath);
    if (outcome.check.state != ImageState::Present) return outcome;
    Lease reader(*this);
    if (!reader) {
        outcome.check = Unreadable(StartError());
        return outcome;
    }
    protocol::Message message;
    message.kind = protocol::Kind::Decode;
    message.nThreads = request.nThreads;
    message.nMaxBytes = request.nMaxBytes;
    message.nBoxWidth = request.nBoxWidth;
    message.nBoxHeight = request.nBoxHeight;
    std::string strText;
    // A frame let go lends its memory file to this one; the reader has its
    // own descriptor of it once the request is sent.
    // It stays open here until the answer: the same file coming back is read
    // through its mapping.
    struct Lent {
        SpareFrameFiles::File file;
        ~Lent() { SpareFrameFiles::Close(file); }
    } lent{m_pSpares->Take()};
    const bool bAsked =
        reader.AskForHeader(message, strPath, strText, outcome.check, lent.file.nFd);
    if (!bAsked) return outcome;
    outcome.check = CheckOf(message, strText);
    outcome.bHasAlpha = message.nHasAlpha != 0;
    if (outcome.check.state != ImageState::Present) return outcome;
    // Pixels of a size the box does not allow, or of no format of ours, are
    // none of ours.
    const bool bFormat = message.nPixelBytes == 4 || message.nPixelBytes == 8;
    const bool bFits =
        bFormat && message.nOutWidth > 0 && message.nOutHeight > 0 &&
        message.nOutWidth <= outcome.check.nWidth && message.nOutHeight <= outcome.check.nHeight &&
        (request.nBoxWidth <= 0 || request.nBoxHeight <= 0 ||
         (message.nOutWidth <= request.nBoxWidth && message.nOutHeight <= request.nBoxHeight));
    if (!bFits) {
        reader->Kill();
        outcome.check = Unreadable(kReaderFailed);
        return outcome;
    }
    outcome.nWidth = message.nOutWidth;
    outcome.nHeight = message.nOutHeight;
    outcome.bHalf = message.nPixelBytes == 8;
    const std::int64_t nBytes =
        std::int64_t(outcome.nWidth) * outcome.nHeight * message.nPixelBytes;
    const std::int64_t nFullBytes = std::int64_t(outcome.check.nWidth) * outcome.check.nHeight * 4;
    const bool bGo = !admit || admit(nBytes, std::max<std::int64_t>(message.nWorkBytes, 0));
    protocol::Message next;
    next.kind = bGo ? protocol::Kind::Go : protocol::Kind::Skip;
    if (!bGo) {
        reader->Send(next);
        outcome.bSkipped = true;
        return outcome;
    }
    // The time goes with the pixels read, whatever size they come at.
    const auto time = m_limits.decodeTime + m_limits.decodeTimePer64MiB * (nFullBytes >> 26);
    int nFd = -1;
    Process::Got got = Process::Got::Died;
    if (reader->Send(next)) got = reader->Receive(Clock::now() + time, message, strText, &nFd);
    if (got != Process::Got::Message) {
        outcome.check = Failed(got == Process::Got::TimedOut);
    } else if (message.kind != protocol::Kind::Pixels || message.nState != 1 || nFd < 0) {
        outcome.check = Unreadable(OneLine(strText));
    } else {
        struct stat info {};
        struct stat lentInfo {};
        void* pMap = MAP_FAILED;
        // Sealed against any change of size before its size is read: no
        // process, the reader included, can then cut the file short under
        // this mapping (reading a page past a file's end would fault this
        // process). A descriptor that cannot be sealed is no frame file.
        if (fcntl(nFd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) == 0 && fstat(nFd, &info) == 0 &&
            info.st_size == nBytes) {
            // The file lent, of the size it was mapped at: its mapping holds
            // the new frame's pixels already.
            if (lent.file.pData && lent.file.nBytes == nBytes &&
                fstat(lent.file.nFd, &lentInfo) == 0 && lentInfo.st_ino == info.st_ino &&
                lentInfo.st_dev == info.st_dev) {
                pMap = const_cast<std::uint8_t*>(std::exchange(lent.file.pData, nullptr));
            } else {
                // Every page mapped at once, as the canvas reads them all.
                pMap = mmap(nullptr, static_cast<std::size_t>(nBytes), PROT_READ,
                            MAP_SHARED | MAP_POPULATE, nFd, 0);
            }
        }
        if (pMap == MAP_FAILED) {
            outcome.check = Unreadable(kReaderFailed);
        } else {
            outcome.pixels = SharedPixels(static_cast<const std::uint8_t*>(pMap),
                                          static_cast<std::size_t>(nBytes), nFd, m_pSpares);
            nFd = -1;  // the pixels' own now
        }
    }
    if (nFd >= 0) close(nFd);
    return outcome;
}

PixelResult ImageReaderPool::ReadPixel(const std::string& strPath, int x, int y) {
    PixelResult result;
    result.check = CheckExists(strPath);
    if (result.check.state != ImageState::Present) return result;
    Lease reader(*this);
    if (!reader) {
        result.check = Unreadable(StartError());
        return result;
    }
    protocol::Message message;
    message.kind = protocol::Kind::ReadPixel;
    message.nWidth = x;
    message.nHeight = y;
    std::string strText;
    // One scanline or tile: a decode's base time is plenty.
    Process::Got got = Process::Got::Died;
    if (reader->Send(message, strPath))
        got = reader->Receive(Clock::now() + m_limits.decodeTime, message, strText);
    if (got != Process::Got::Message) {
        result.check = Failed(got == Process::Got::TimedOut);
        return result;
    }
    std::optional<PixelValues> values;
    if (message.kind == protocol::Kind::PixelValues &&
        message.nState == static_cast<int>(ImageState::Present))
        values = protocol::PixelValuesOf(strText);
    if (values) {
        result.values = std::move(*values);
    } else if (message.kind == protocol::Kind::PixelValues &&
               message.nState == static_cast<int>(ImageState::Missing)) {
        result.check = ImageCheck{};
    } else {
        result.check = Unreadable(OneLine(std::move(strText)));
    }
    return result;
}

}  // namespace fw::images
