// Start-up of the real editor, as a user starts it: the whole process from
// its start to the first frame it paints on an X display (a Xvfb of its
// own), beside a minimal Qt 6 program (framewright_minimal_table) showing
// the same IFL lines in a QTableView, with no document and with the
// 32765-line list. The first frame is the first damage the X server
// reports on one of the program's top-level windows (the DAMAGE
// extension), as a compositor sees it. Each program's memory (VmHWM) is
// read 0.2 s after that frame, and the editor's mapped files are checked
// for OpenImageIO, which only its image reader processes may load.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "bench_timing.h"
#include "ratio_report.h"
#include "support/temp_folder.h"

extern char** environ;

namespace fw::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The X server of the run: Xvfb on a display it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        const std::string strFd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",   strFd,       "-screen",
                                         "0",    "1600x1200x24", "-nolisten", "tcp"};
        m_pid = Spawn(args, {fds[0]});
        close(fds[1]);
        std::string strNumber;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') strNumber += c;
        close(fds[0]);
        if (strNumber.empty()) throw std::runtime_error("Xvfb did not start (is xvfb installed?)");
        m_strName = ":" + strNumber;
    }
    ~VirtualDisplay() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    const std::string& Name() const { return m_strName; }

    // Starts a program; fds listed are closed in it.
    static pid_t Spawn(const std::vector<std::string>& args, const std::vector<int>& closed = {}) {
        std::vector<char*> argv;
        for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
        // Its output says nothing here.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int nError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (nError != 0) throw std::runtime_error("cannot start " + args[0]);
        return pid;
    }

private:
    pid_t m_pid = -1;
    std::string m_strName;
};

// Watches the display for the first drawing on a new top-level window.
class FirstFrameWatch {
public:
    explicit FirstFrameWatch(const std::string& strDisplay) {
        m_pConnection = xcb_connect(strDisplay.c_str(), nullptr);
        if (xcb_connection_has_error(m_pConnection)) throw std::runtime_error("no X connection");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data->root;
        const xcb_query_extension_reply_t* pDamage =
            xcb_get_extension_data(m_pConnection, &s_damage);
        if (!pDamage || !pDamage->present) throw std::runtime_error("no DAMAGE extension");
        m_nDamageEvent = pDamage->first_event;
        // QueryVersion must come first: client version 1.1.
        struct {
            std::uint8_t major, minor;
            std::uint16_t length;
            std::uint32_t nMajor, nMinor;
        } query{0, 0, 0, 1, 1};
        xcb_generic_error_t* pError = nullptr;
        free(xcb_wait_for_reply(m_pConnection, Send(0, &query, sizeof query, false), &pError));
        if (pError) throw std::runtime_error("DAMAGE refused its version");
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_pConnection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_pConnection);
    }
    ~FirstFrameWatch() { xcb_disconnect(m_pConnection); }

    // Waits for the first damage to a top-level window created from now
    // on; false after the timeout.
    bool WaitForFirstFrame(Clock::time_point deadline) {
        for (;;) {
            while (xcb_generic_event_t* pEvent = xcb_poll_for_event(m_pConnection)) {
                const int nType = pEvent->response_type & 0x7f;
                if (nType == XCB_CREATE_NOTIFY) {
                    const auto* pCreate = reinterpret_cast<xcb_create_notify_event_t*>(pEvent);
                    if (pCreate->parent == m_root) Track(pCreate->window);
                } else if (nType == m_nDamageEvent) {
                    free(pEvent);
                    return true;
                }
                free(pEvent);
            }
            if (xcb_connection_has_error(m_pConnection)) return false;
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) return false;
            pollfd fd{xcb_get_file_descriptor(m_pConnection), POLLIN, 0};
            poll(&fd, 1,
                 static_cast<int>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) +
                     1);
        }
    }
    // Drops what is left of a run: its events and damage objects.
    void Forget() {
        xcb_flush(m_pConnection);
        while (xcb_generic_event_t* pEvent = xcb_poll_for_event(m_pConnection)) free(pEvent);
    }

private:
    // A damage object over the window, reporting when it is first drawn on
    // (level NonEmpty).
    void Track(xcb_window_t window) {
        struct {
            std::uint8_t major, minor;
            std::uint16_t length;
            std::uint32_t damage, drawable;
            std::uint8_t level, pad[3];
        } create{0, 0, 0, xcb_generate_id(m_pConnection), window, 3, {0, 0, 0}};
        Send(1, &create, sizeof create, true);
        xcb_flush(m_pConnection);
    }
    unsigned Send(std::uint8_t nOpcode, void* pRequest, size_t nSize, bool bVoid) {
        const xcb_protocol_request_t request{1, &s_damage, nOpcode,
                                             static_cast<std::uint8_t>(bVoid ? 1 : 0)};
        iovec parts[3];
        parts[2].iov_base = pRequest;
        parts[2].iov_len = nSize;
        return xcb_send_request(m_pConnection, bVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2,
                                &request);
    }

    static inline xcb_extension_t s_damage{"DAMAGE", 0};
    xcb_connection_t* m_pConnection = nullptr;
    xcb_window_t m_root = 0;
    int m_nDamageEvent = 0;
};

// What was seen of one program: its peak memory and whether it loaded
// OpenImageIO, from the last run.
struct Seen {
    long nPeakKb = 0;
    bool bImageLibrary = false;
};
std::map<std::string, Seen> g_seen;

long PeakKbOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string strLine; std::getline(status, strLine);)
        if (strLine.rfind("VmHWM:", 0) == 0) return std::stol(strLine.substr(6));
    return 0;
}

bool LoadedOpenImageIO(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string strLine; std::getline(maps, strLine);)
        if (strLine.find("OpenImageIO") != std::string::npos) return true;
    return false;
}

void RegisterStart(const std::string& strName, FirstFrameWatch& watch,
                   std::vector<std::string> args) {
    Register(strName, [&watch, args, strName](benchmark::State& state) {
        pid_t pid = -1;
        bool bPainted = true;
        TimeEach(
            state, [&] { watch.Forget(); },
            [&] {
                pid = VirtualDisplay::Spawn(args);
                bPainted = watch.WaitForFirstFrame(Clock::now() + std::chrono::seconds(20));
            },
            [&]() -> const char* {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                Seen& seen = g_seen[strName];
                seen.nPeakKb = PeakKbOf(pid);
                seen.bImageLibrary = LoadedOpenImageIO(pid);
                kill(pid, SIGKILL);
                int nStatus = 0;
                waitpid(pid, &nStatus, 0);
                if (!bPainted) return "no frame painted";
                return seen.bImageLibrary ? "OpenImageIO loaded at start-up" : nullptr;
            });
        state.counters["peak_kB"] = static_cast<double>(g_seen[strName].nPeakKb);
    })->Iterations(5);
}

std::vector<RatioCase> Ratios() {
    using K = RatioCase::Kind;
    return {
        {K::Target, "start-up to the first frame, empty: editor / minimal Qt table",
         "start-up, empty/editor", "start-up, empty/minimal table", 1.5},
        {K::Target, "start-up to the first frame, 32765 lines: editor / minimal Qt table",
         "start-up, 32765 lines/editor", "start-up, 32765 lines/minimal table", 1.5},
    };
}

// The memory pairs of the last repetitions, as the time pairs are printed.
bool PrintMemory(std::ostream& out) {
    struct Pair {
        const char* pszLabel;
        const char* pszMeasured;
        const char* pszBaseline;
        double dTarget;
    };
    const Pair pairs[] = {
        {"peak memory, empty: editor / minimal Qt table", "start-up, empty/editor",
         "start-up, empty/minimal table", 2.0},
        {"peak memory, 32765 lines: editor / minimal Qt table", "start-up, 32765 lines/editor",
         "start-up, 32765 lines/minimal table", 0},
    };
    bool bAllMet = true;
    char szLine[256];
    for (const Pair& pair : pairs) {
        const long nMeasured = g_seen[pair.pszMeasured].nPeakKb;
        const long nBaseline = g_seen[pair.pszBaseline].nPeakKb;
        const double dRatio = nBaseline > 0 ? static_cast<double>(nMeasured) / nBaseline : 0;
        std::string strVerdict;
        if (pair.dTarget > 0) {
            const bool bMet = nBaseline > 0 && dRatio <= pair.dTarget;
            bAllMet = bAllMet && bMet;
            std::snprintf(szLine, sizeof szLine, "target <= %.1fx: %s", pair.dTarget,
                          bMet ? "met" : "MISSED");
            strVerdict = szLine;
        }
        std::snprintf(szLine, sizeof szLine, "%-52s %7ld kB %7ld kB %7.2fx  %s\n", pair.pszLabel,
                      nMeasured, nBaseline, dRatio, strVerdict.c_str());
        out << szLine;
    }
    return bAllMet;
}

}  // namespace
}  // namespace fw::bench

int main(int argc, char** argv) {
    using namespace fw::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    VirtualDisplay display;
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // As a desktop without assistive technology starts them.
    unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    FirstFrameWatch watch(display.Name());
    fw::test::TempFolder folder;
    const std::string strList = folder.Path("full.ifl");
    WriteWholeFile(strList, MakeIflBytes(kFullEntries));
    RegisterStart("start-up, empty/editor", watch, {FW_EDITOR_PATH});
    RegisterStart("start-up, empty/minimal table", watch, {FW_MINIMAL_TABLE_PATH});
    RegisterStart("start-up, 32765 lines/editor", watch, {FW_EDITOR_PATH, strList});
    RegisterStart("start-up, 32765 lines/minimal table", watch, {FW_MINIMAL_TABLE_PATH, strList});
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool bAllMet = reporter.PrintRatios(std::cout, Ratios());
    std::cout << "\n";
    bAllMet = PrintMemory(std::cout) && bAllMet;
    std::cout << (bAllMet ? "\nthe start-up targets met\n" : "\nthe start-up targets MISSED\n");
    benchmark::Shutdown();
    return 0;
}
