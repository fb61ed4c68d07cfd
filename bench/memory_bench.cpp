// The editor's memory, in a program that links no image library (as the
// editor does not; the image readers load OpenImageIO in processes of their
// own):
//
// --peak-memory [FILE]     the editor with FILE (or nothing) open, its list
//                          painted; prints the process's peak resident size
// --write-list FILE        writes the generated 32765-line list it opens
// --preview-memory LIST    steps the preview through the frames of LIST and
//                          prints the peak memory of the editor and its image
//                          readers together
// --write-big-frames DIR   writes nine 8192 x 8192 frames and their list
// --preview-play LIST FPS [EXPOSURE] [1:1]
//                          plays the preview once through LIST at FPS (at
//                          the exposure given, in stops; fitted, or one to
//                          one) and prints the rate it kept and the peak
//                          memory
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "bench_window.h"
#include "images/image_reader.h"
#include "ui/preview/preview_canvas.h"
#include "ui/preview/preview_window.h"

namespace fw::bench {
namespace {

// --peak-memory [FILE]: the editor with FILE (or nothing) open, its list
// painted; prints the process's peak resident size.
int PrintPeakMemory(const char* pszPath) {
    EditorWindow w(pszPath ? pszPath : "");
    // The check of the list's images, whose paths the editor holds while it
    // runs, is part of what an open costs.
    w.SettleMarks();
    w.List()->scrollToBottom();
    Settle();
    std::ifstream status("/proc/self/status");
    for (std::string strLine; std::getline(status, strLine);) {
        if (strLine.starts_with("VmHWM:")) {
            std::printf("%s (rows %d)\n", strLine.c_str(), w.Rows());
            return 0;
        }
    }
    std::fprintf(stderr, "no VmHWM in /proc/self/status\n");
    return 1;
}

// --write-big-frames FOLDER: nine frames of 8192 x 8192 (PNG, one solid
// colour, so that they are small and quick to write: one is written, the
// others are its copies) and their list, big.ifl.
constexpr int kBigFrames = 9;
constexpr int kBigSide = 8192;

int WriteBigFrames(const std::string& strFolder) {
    const std::string strFirst = strFolder + "/big0.png";
    QImage frame(kBigSide, kBigSide, QImage::Format_RGB888);
    frame.fill(QColor(96, 96, 96));
    if (!frame.save(QString::fromStdString(strFirst))) return 1;
    std::string strLines = "big0.png\r\n";
    for (int i = 1; i < kBigFrames; ++i) {
        const std::string strName = "big" + std::to_string(i) + ".png";
        std::filesystem::copy_file(strFirst, strFolder + "/" + strName,
                                   std::filesystem::copy_options::overwrite_existing);
        strLines += strName + "\r\n";
    }
    WriteWholeFile(strFolder + "/big.ifl", strLines);
    return 0;
}

// The Pss ("proportional set size") of a process in kB: its pages, each
// shared page divided among the processes that map it, so that the sum over
// several processes counts every page once. 0 once the process is gone.
long PssKb(const std::string& strPid) {
    std::ifstream rollup("/proc/" + strPid + "/smaps_rollup");
    for (std::string strLine; std::getline(rollup, strLine);)
        if (strLine.starts_with("Pss:")) return std::stol(strLine.substr(4));
    return 0;
}

// The part of the decoded frames this process holds that its Pss does not
// show, in kB: a frame is a memory file the reader wrote and then let go,
// so its pages count for no process until this one touches them (the
// canvas touches only the pixels it paints), yet they are in memory from
// the reader's write until this process unmaps the frame.
long UntouchedFramesKb() {
    std::ifstream smaps("/proc/self/smaps");
    long nKb = 0, nSize = 0;
    bool bFrame = false;
    for (std::string strLine; std::getline(smaps, strLine);) {
        if (!strLine.empty() && std::isxdigit(static_cast<unsigned char>(strLine[0])) &&
            strLine.find('-') < strLine.find(' ')) {
            bFrame = strLine.find("/memfd:framewright-frame") != std::string::npos;
        } else if (bFrame && strLine.starts_with("Size:")) {
            nSize = std::stol(strLine.substr(5));
        } else if (bFrame && strLine.starts_with("Pss:")) {
            nKb += nSize - std::stol(strLine.substr(4));
        }
    }
    return nKb;
}

// The children of a process (on any of its threads).
void AddChildren(const std::string& strPid, std::vector<std::string>& pids) {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + strPid + "/task", ec)) {
        std::ifstream children(task.path() / "children");
        for (std::string strChild; children >> strChild;) pids.push_back(strChild);
    }
}

// The image readers this process started, and those they forked (the
// readers a spawner starts are its children).
std::vector<std::string> ReaderPids() {
    std::vector<std::string> pids;
    AddChildren("self", pids);
    for (std::size_t i = 0; i < pids.size(); ++i) AddChildren(pids[i], pids);
    return pids;
}

// The memory of the editor and of its image readers together, sampled on a
// thread of its own every few milliseconds: the decoded frames live in
// memory files mapped by the reader that wrote them and by the editor that
// shows them, so the sum of the processes' Pss counts each page once, where
// a sum of their peak resident sizes would count a frame twice; the frames'
// pages that the editor holds but never touched are added.
class MemorySampler {
public:
    struct Sample {
        long nTotalKb = 0, nEditorKb = 0, nFramesKb = 0, nReadersKb = 0, nSparesKb = 0;
        int nReaders = 0;
    };
    MemorySampler() : m_thread([this] { Run(); }) {}
    // The memory files the preview's readers keep for later frames: still
    // mapped by the editor, so that its Pss holds them; printed apart.
    void CountSpares(const images::ImageReaderPool* pPool) { m_pPool = pPool; }
    ~MemorySampler() { Stop(); }
    void Stop() {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    Sample Peak() const { return m_peak; }
    int MostReaders() const { return m_nMostReaders; }
    static Sample Take(const images::ImageReaderPool* pPool = nullptr) {
        Sample sample;
        if (pPool) sample.nSparesKb = static_cast<long>(pPool->GetSpareBytes() >> 10);
        sample.nEditorKb = PssKb("self");
        sample.nFramesKb = UntouchedFramesKb();
        for (const std::string& strPid : ReaderPids()) {
            sample.nReadersKb += PssKb(strPid);
            ++sample.nReaders;
        }
        sample.nTotalKb = sample.nEditorKb + sample.nFramesKb + sample.nReadersKb;
        return sample;
    }

private:
    void Run() {
        while (!m_bStop) {
            const Sample sample = Take(m_pPool.load());
            if (sample.nTotalKb > m_peak.nTotalKb) m_peak = sample;
            m_nMostReaders = std::max(m_nMostReaders, sample.nReaders);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::atomic<bool> m_bStop{false};
    std::atomic<const images::ImageReaderPool*> m_pPool{nullptr};
    Sample m_peak;
    int m_nMostReaders = 0;
    std::thread m_thread;
};

// The sampler's peak, and the readers the preview's cache started.
void PrintPeak(const MemorySampler& sampler, ui::PreviewWindow& preview) {
    const MemorySampler::Sample peak = sampler.Peak();
    std::printf(
        "peak: %ld kB (editor %ld kB and %ld kB of frames it holds untouched, %d readers "
        "%ld kB, %ld kB of the editor's in frame files kept for reuse); at most %d readers alive, "
        "%d started by the cache\n",
        peak.nTotalKb, peak.nEditorKb, peak.nFramesKb, peak.nReaders, peak.nReadersKb,
        peak.nSparesKb, sampler.MostReaders(), preview.Cache().Readers().GetStartCount());
}

// --preview-memory LIST: the editor with LIST open, its preview shown and
// stepped from the first frame to the last, each frame decoded and shown
// before the next step; prints the peak of the editor's and its readers'
// memory together, and the same before the preview opened.
int PrintPreviewMemory(const char* pszList) {
    EditorWindow w(pszList);
    w.SettleMarks();
    Settle();
    const MemorySampler::Sample before = MemorySampler::Take();
    MemorySampler sampler;
    ui::ShowPreview(w.Dlg().Document(), &w.Window());
    auto* pPreview = w.Window().findChild<ui::PreviewWindow*>();
    sampler.CountSpares(&pPreview->Cache().Readers());
    const std::string strFolder = std::filesystem::path(pszList).parent_path().string();
    int nShown = 0, nMostImages = 0;
    qint64 nMostBytes = 0;
    for (int i = 0; i < kBigFrames; ++i) {
        if (i > 0) pPreview->StepBy(1);
        pPreview->Settle();
        Settle();
        nMostImages = std::max(nMostImages, pPreview->Cache().GetImageCount());
        nMostBytes = std::max(nMostBytes, pPreview->Cache().GetBytes());
        const QByteArray path =
            QByteArray::fromStdString(strFolder + "/big" + std::to_string(i) + ".png");
        if (pPreview->GetFrame() == i && pPreview->findChild<ui::PreviewCanvas*>()->HasImage() &&
            pPreview->Cache().Peek(path) == ui::ImageCache::State::Ready)
            ++nShown;
        else
            std::fprintf(stderr, "frame %d was not shown: %s\n", i,
                         qPrintable(pPreview->Cache().Reason(path)));
    }
    sampler.Stop();
    std::printf(
        "frames shown: %d of %d (%d x %d); the cache, with a budget of %lld MiB, held at "
        "most %d images, %lld MiB, after a step\n",
        nShown, kBigFrames, kBigSide, kBigSide,
        static_cast<long long>(pPreview->Cache().GetBudget() >> 20), nMostImages,
        static_cast<long long>(nMostBytes >> 20));
    std::printf("before the preview: %ld kB (editor %ld kB, %d readers %ld kB)\n", before.nTotalKb,
                before.nEditorKb, before.nReaders, before.nReadersKb);
    PrintPeak(sampler, *pPreview);
    return nShown == kBigFrames ? 0 : 1;
}

// --preview-play LIST FPS: the editor with LIST open, its preview shown at
// its first frame, then played once (no loop) in real time at FPS; prints
// the frames a second it showed, the frames shown late, the box the frames
// were read to fit, and the peak memory of the editor and its readers
// during the play. bActual: played one to one, its frames read at their own
// size.
int PrintPreviewPlay(const char* pszList, const char* pszRate, const char* pszStops, bool bActual) {
    EditorWindow w(pszList);
    w.SettleMarks();
    Settle();
    ui::ShowPreview(w.Dlg().Document(), &w.Window());
    auto* pPreview = w.Window().findChild<ui::PreviewWindow*>();
    pPreview->findChild<QCheckBox*>("loop")->setChecked(false);
    auto* pRate = pPreview->findChild<QComboBox*>("rate");
    pRate->setCurrentIndex(pRate->findText(QString::fromLatin1(pszRate)));
    if (pRate->currentText() != QString::fromLatin1(pszRate)) {
        std::fprintf(stderr, "%s is not an offered rate\n", pszRate);
        return 2;
    }
    if (pszStops) pPreview->findChild<QDoubleSpinBox*>("exposure")->setValue(std::atof(pszStops));
    pPreview->GoToFirst();
    if (bActual) pPreview->findChild<ui::PreviewCanvas*>()->ActualPixels();
    pPreview->Settle();
    Settle();
    const std::int64_t nFrames = pPreview->Sequence().GetFrameCount();
    const MemorySampler::Sample before = MemorySampler::Take();
    MemorySampler sampler;
    sampler.CountSpares(&pPreview->Cache().Readers());
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pPreview->IsPlaying()) loop.quit();
    });
    poll.start(2);
    const auto t0 = std::chrono::steady_clock::now();
    pPreview->Play();
    loop.exec();
    const double fSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sampler.Stop();
    const ui::ImageCache& cache = pPreview->Cache();
    std::printf(
        "play at %s fps: %lld frames in %.3f s (%.3f s is the rate): %.1f frames a second, %d "
        "shown late, last frame %lld; box %d x %d, at most %d decodes at once on %d threads\n",
        pszRate, static_cast<long long>(nFrames), fSeconds, nFrames / pPreview->GetRate(),
        nFrames / fSeconds, pPreview->GetLateFrames(), static_cast<long long>(pPreview->GetFrame()),
        cache.GetBox().width(), cache.GetBox().height(), cache.GetMostRunning(),
        cache.GetThreadCount());
    std::printf("before: %ld kB (editor %ld kB, %d readers %ld kB)\n", before.nTotalKb,
                before.nEditorKb, before.nReaders, before.nReadersKb);
    PrintPeak(sampler, *pPreview);
    return pPreview->GetFrame() == nFrames - 1 ? 0 : 1;
}

}  // namespace
}  // namespace fw::bench

int main(int argc, char** argv) {
    using namespace fw::bench;
    // Files written by a process of their own, so that the measured one
    // never held them.
    if (argc == 3 && std::strcmp(argv[1], "--write-list") == 0) {
        WriteWholeFile(argv[2], MakeIflBytes(kFullEntries));
        return 0;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietPlatformNotes);
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-big-frames") == 0)
        return WriteBigFrames(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "--peak-memory") == 0)
        return PrintPeakMemory(argc >= 3 ? argv[2] : nullptr);
    if (argc == 3 && std::strcmp(argv[1], "--preview-memory") == 0)
        return PrintPreviewMemory(argv[2]);
    if (argc >= 4 && argc <= 6 && std::strcmp(argv[1], "--preview-play") == 0) {
        // An exposure, "1:1", or both in that order.
        const bool bActual = argc > 4 && std::strcmp(argv[argc - 1], "1:1") == 0;
        const int nExposures = argc - 4 - (bActual ? 1 : 0);
        if (nExposures <= 1)
            return PrintPreviewPlay(argv[2], argv[3], nExposures ? argv[4] : nullptr, bActual);
    }
    std::fprintf(stderr,
                 "usage: framewright_memory_bench --peak-memory [FILE] | --write-list FILE |\n"
                 "       --preview-memory LIST | --write-big-frames FOLDER |\n"
                 "       --preview-play LIST FPS [EXPOSURE] [1:1]\n");
    return 2;
}
