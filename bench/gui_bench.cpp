// The real editor window on the offscreen platform: a spin step, an open
// and an Add on big documents, each timed until the list has repainted; a
// walk of the preview through 10000 images; playback of 4K frames; and the
// notifications the list view gets per command. (The editor's memory is
// measured by framewright_memory_bench, which links no image library.)
#include <benchmark/benchmark.h>

#include <OpenImageIO/imageio.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "bench_platform.h"
#include "bench_timing.h"
#include "bench_window.h"
#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "images/image_decode.h"
#include "images/image_reader.h"
#include "ratio_report.h"
#include "ui/accessibility.h"
#include "ui/main_window.h"
#include "ui/missing_marks.h"
#include "ui/preview/preview_canvas.h"
#include "ui/preview/preview_window.h"

namespace fw::bench {
namespace {

// Counts what the list's model tells its views, the changes of the view's
// own selection model, and the list's repaints.
class ViewCounter : public QObject {
public:
    explicit ViewCounter(QTreeView* pList) {
        QAbstractItemModel* pModel = pList->model();
        Count(pModel, &QAbstractItemModel::dataChanged, m_nDataChanged);
        Count(pModel, &QAbstractItemModel::rowsInserted, m_nInserts);
        Count(pModel, &QAbstractItemModel::rowsRemoved, m_nRemoves);
        Count(pModel, &QAbstractItemModel::rowsMoved, m_nMoves);
        Count(pModel, &QAbstractItemModel::modelReset, m_nResets);
        Count(pModel, &QAbstractItemModel::layoutChanged, m_nLayouts);
        Count(pList->selectionModel(), &QItemSelectionModel::selectionChanged, m_nSelections);
        pList->viewport()->installEventFilter(this);
        m_pList = pList;
    }
    void Reset() {
        m_nDataChanged = m_nInserts = m_nRemoves = m_nMoves = m_nResets = m_nLayouts =
            m_nSelections = m_nPaints = 0;
    }
    void Print(const char* pszCommand) const {
        std::printf("%-34s %11d %7d %7d %5d %6d %7d %9d %9lld %6d\n", pszCommand, m_nDataChanged,
                    m_nInserts, m_nRemoves, m_nMoves, m_nResets, m_nLayouts, m_nSelections,
                    static_cast<long long>(m_pList->selectionModel()->selectedIndexes().size()),
                    m_nPaints);
    }
    static void PrintHeader() {
        std::printf("%-34s %11s %7s %7s %5s %6s %7s %9s %9s %6s\n", "command", "dataChanged",
                    "insert", "remove", "move", "reset", "layout", "selModel", "selected",
                    "paints");
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) ++m_nPaints;
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    template <class Sender, class Signal>
    void Count(Sender* pSender, Signal signal, int& nCount) {
        QObject::connect(pSender, signal, this, [&nCount] { ++nCount; });
    }

    QTreeView* m_pList = nullptr;
    int m_nDataChanged = 0, m_nInserts = 0, m_nRemoves = 0, m_nMoves = 0, m_nResets = 0,
        m_nLayouts = 0, m_nSelections = 0, m_nPaints = 0;
};

// Answers the next modal window from inside its event loop.
void AnswerNextModal(std::function<void(QWidget*)> answer) {
    auto* pTimer = new QTimer();
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, answer] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal) return;
        pTimer->stop();
        pTimer->deleteLater();
        answer(pModal);
    });
    pTimer->start(0);
}

void PressYes(QWidget* pModal) {
    if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) pBox->button(QMessageBox::Yes)->click();
}

// Types the destination into the Move Range dialog and presses OK.
void MoveTo(QWidget* pModal, int nDestination) {
    auto* pEdit = pModal->findChild<QLineEdit*>(QString::number(IDC_DLG_EDIT));
    auto* pOk = pModal->findChild<QAbstractButton*>(QString::number(IDOK));
    if (!pEdit || !pOk) {
        pModal->close();
        return;
    }
    pEdit->setText(QString::number(nDestination));
    pOk->click();
}

struct Files {
    TempFolder folder;
    std::string strFull = folder.Path("full.ifl");
    std::string strSmall = folder.Path("small.ifl");
    std::string strScreenful = folder.Path("screenful.ifl");
    std::string strAddBase = folder.Path("add-base.ifl");
    Files() {
        WriteWholeFile(strFull, MakeIflBytes(kFullEntries));
        WriteWholeFile(strSmall, MakeIflBytes(10));
        WriteWholeFile(strScreenful, MakeIflBytes(60));
        WriteWholeFile(strAddBase, MakeIflBytes(22000));
    }
};

// An assistive technology listening, or not, for the life of one case: with
// it the list tells its selection through its selection model. On a
// platform with the accessibility bus (bench/accessible-session) the
// events go to its bridge; offscreen the view does the same work and Qt
// drops them.
class AssistiveTechnology {
public:
    explicit AssistiveTechnology(bool bActive)
        : m_bActive(bActive), m_bWas(ui::AssistiveTechnologyActive()) {
        QAccessible::setActive(bActive);
    }
    ~AssistiveTechnology() { QAccessible::setActive(m_bWas); }
    AssistiveTechnology(const AssistiveTechnology&) = delete;
    AssistiveTechnology& operator=(const AssistiveTechnology&) = delete;
    // The bus's bridge tells its state again now and then (a window shown):
    // before each run, the case's state is told again where it differs.
    void Hold() {
        if (ui::AssistiveTechnologyActive() != m_bActive) QAccessible::setActive(m_bActive);
    }

private:
    bool m_bActive;
    bool m_bWas;
};

const char* const kWith = " with AT";

// Under an assistive technology, the rows that the screen reader is told
// are selected are the painted ones of the rows on screen.
const char* CheckToldSelection(EditorWindow& w, bool bAT) {
    QTreeView* pList = w.List();
    QItemSelectionModel* pSelection = pList->selectionModel();
    if (!bAT) return pSelection->hasSelection() ? "a selection kept without AT" : nullptr;
    const QModelIndex top = pList->indexAt(QPoint(0, 0));
    const QModelIndex bottom = pList->indexAt(QPoint(0, pList->viewport()->height() - 1));
    if (!top.isValid()) return "no row on screen";
    const int nLast = bottom.isValid() ? bottom.row() : w.Rows() - 1;
    for (int r = top.row(); r <= nLast; ++r)
        if (pSelection->isRowSelected(r) != w.Dlg().Document().Table().IsSelected(r))
            return "the selection told is not the painted one";
    return nullptr;
}

// One Start step up or down, alternately, over a stride of 3 that covers
// the whole document up to the End row: two thirds of the rows change.
void RegisterSpinStep(const std::string& strName, const std::string& strPath, bool bAT) {
    Register(
        strName,
        [strPath, bAT](benchmark::State& state) {
            AssistiveTechnology at(bAT);
            EditorWindow w(strPath);
            w.AnchorEnd();
            w.SelectRange(1, w.Rows(), 3);
            Settle();
            int nDelta = -1;
            bool bMoved = true;
            TimeEach(
                state,
                [&] {
                    at.Hold();
                    nDelta = -nDelta;
                },
                [&] {
                    {
                        ActionScope action(w.Dlg());
                        bMoved = w.Dlg().GetSpin(IDC_START_SPIN)->UserStep(nDelta);
                    }
                    Settle();
                },
                [&]() -> const char* {
                    return bMoved ? CheckToldSelection(w, bAT) : "the Start spin did not move";
                });
        },
        benchmark::kMicrosecond);
}

// Delete of every 2nd entry of the full list (answered Yes), and Move of
// every 2nd of 10001 .. 29999 to 2000, each on a fresh copy of the list,
// until the list has repainted.
void RegisterDeleteAndMove(const std::string& strFull, bool bAT) {
    const std::string strSuffix = bAT ? kWith : "";
    Register("delete every 2nd of 32765/window" + strSuffix,
             [strFull, bAT](benchmark::State& state) {
                 AssistiveTechnology at(bAT);
                 EditorWindow w;
                 TimeEach(
                     state,
                     [&] {
                         w.Open(strFull);
                         w.SelectRange(1, kFullEntries, 2);
                         Settle();
                     },
                     [&] {
                         AnswerNextModal(PressYes);
                         w.Dlg().OnCommand(IDC_EDIT_DELETE);
                         Settle();
                     },
                     [&]() -> const char* {
                         if (w.Rows() != kFullEntries / 2 + 1) return "Delete refused";
                         return CheckToldSelection(w, bAT);
                     });
             });
    Register("move 10000 to 2000/window" + strSuffix, [strFull, bAT](benchmark::State& state) {
        AssistiveTechnology at(bAT);
        EditorWindow w;
        std::string strFirstMoved;
        TimeEach(
            state,
            [&] {
                w.Open(strFull);
                w.SelectRange(10001, 29999, 2);
                strFirstMoved = w.Dlg().Document().Table().CellRef(10000, COL_TITLE);
                Settle();
                at.Hold();
            },
            [&] {
                AnswerNextModal([](QWidget* pModal) { MoveTo(pModal, 2000); });
                w.Dlg().OnCommand(IDC_EDIT_MOVE);
                Settle();
            },
            [&]() -> const char* {
                // The moved entries stand from 2000 on, 10001 first.
                if (w.Dlg().Document().Table().CellRef(1999, COL_TITLE) != strFirstMoved)
                    return "Move refused";
                return CheckToldSelection(w, bAT);
            });
    });
}

void RegisterOpen(const Files& f) {
    Register("open 32765 lines/window", [&f](benchmark::State& state) {
        EditorWindow w;
        TimeEach(
            state, [] {},
            [&] {
                w.Open(f.strFull);
                Settle();
            },
            [&]() -> const char* { return w.Rows() == kFullEntries + 1 ? nullptr : "not opened"; });
    });
    Register("open 32765 lines/core", [&f](benchmark::State& state) {
        BenchEditor ed;
        TimeEach(
            state, [] {}, [&] { ed.Open(f.strFull); },
            [&]() -> const char* {
                return ed.Table().GetRowCount() == kFullEntries + 1 ? nullptr : "not opened";
            });
    });
}

template <class Editor>
void TypeAddFields(Editor& ed) {
    ed.Type(IDC_PREFIX, "render/sq020/fx_f");
    ed.Type(IDC_EXT, "tga");
    ed.Type(IDC_DIGITS, "4");
    ed.Type(IDC_MULTIPLIER, "1");
    ed.Type(IDC_FIRST_FRAME, "0");
    ed.Type(IDC_NUMBER, "9999");
    ed.SelectRange(1, 1, 1);
}

void RegisterAdd(const Files& f) {
    Register("add 9999 at 1 of 22000/window", [&f](benchmark::State& state) {
        EditorWindow w;
        TimeEach(
            state,
            [&] {
                w.Open(f.strAddBase);
                TypeAddFields(w);
                Settle();
            },
            [&] {
                w.Dlg().OnCommand(IDC_EDIT_ADD);
                Settle();
            },
            [&]() -> const char* {
                return w.Rows() == 22000 + 9999 + 1 ? nullptr : "Add refused";
            });
    });
    Register("add 9999 at 1 of 22000/core", [&f](benchmark::State& state) {
        BenchEditor ed;
        TimeEach(
            state,
            [&] {
                ed.Open(f.strAddBase);
                TypeAddFields(ed);
            },
            [&] { ed.Dlg().OnCommand(IDC_EDIT_ADD); },
            [&]() -> const char* {
                return ed.Table().GetRowCount() == 32000 ? nullptr : "Add refused";
            });
    });
}

// A list of nImages small pictures, each a file of its own beside the list.
struct PreviewFiles {
    static constexpr int nImages = 10000;
    TempFolder folder;
    std::string strList = folder.Path("preview.ifl");
    PreviewFiles() {
        QDir(QString::fromStdString(folder.Path())).mkdir(QStringLiteral("frames"));
        std::string strLines;
        QImage image(64, 36, QImage::Format_RGB32);
        char szName[32];
        for (int i = 0; i < nImages; ++i) {
            std::snprintf(szName, sizeof szName, "frames/f%05d", i);
            image.fill(QColor::fromHsv(i % 360, 160, 40 + i % 200));
            if (!image.save(QString::fromStdString(folder.Path(std::string(szName) + ".png"))))
                throw std::runtime_error("cannot write the preview's images");
            (strLines += szName) += ".png\r\n";
        }
        WriteWholeFile(strList, strLines);
    }
    std::string Image(int i) const {
        char szName[32];
        std::snprintf(szName, sizeof szName, "frames/f%05d.png", i);
        return folder.Path(szName);
    }
};

// Steps the preview from the first entry to the last, one frame (one entry)
// at a time, from an empty cache; bWaitForImage waits after each step until
// the image is decoded and shown, otherwise only the window's own work (the
// decodes run on the cache's threads) is timed. A walk takes seconds, so it
// runs once.
void RegisterPreviewWalk(const PreviewFiles& f, const std::string& strName, bool bWaitForImage) {
    Register(strName,
             [&f, bWaitForImage](benchmark::State& state) {
                 EditorWindow w(f.strList);
                 ui::ShowPreview(w.Dlg().Document(), &w.Window());
                 auto* pPreview = w.Window().findChild<ui::PreviewWindow*>();
                 pPreview->Settle();
                 Settle();
                 auto restart = [&] {
                     pPreview->GoToFirst();
                     pPreview->Settle();
                     pPreview->Cache().Clear();
                     Settle();
                 };
                 auto walk = [&] {
                     for (int i = 1; i < PreviewFiles::nImages; ++i) {
                         pPreview->StepBy(1);
                         if (bWaitForImage) pPreview->Settle();
                         QCoreApplication::processEvents();
                     }
                 };
                 TimeEach(state, restart, walk, [&]() -> const char* {
                     if (pPreview->GetFrame() != PreviewFiles::nImages - 1)
                         return "the walk stopped short";
                     pPreview->Settle();
                     Settle();
                     return pPreview->findChild<ui::PreviewCanvas*>()->HasImage()
                                ? nullptr
                                : "no image shown";
                 });
             })
        ->Iterations(1)
        ->Repetitions(1);
}

void RegisterPreview(const PreviewFiles& f) {
    RegisterPreviewWalk(f, "preview walk of 10000 entries/window thread", false);
    RegisterPreviewWalk(f, "preview walk of 10000 entries/each image shown", true);
    Register("preview walk of 10000 entries/plain decode", [&f](benchmark::State& state) {
        TimeEach(
            state, [] {},
            [&] {
                for (int i = 0; i < PreviewFiles::nImages; ++i)
                    benchmark::DoNotOptimize(QImage(QString::fromStdString(f.Image(i))).width());
            });
    });
}

// 60 frames of 3840 x 2160 (EXR, half RGB), played through the preview in
// real time, against the same decoder on every core but one with nothing
// else to do.
struct PlaybackFiles {
    static constexpr int nFrames = 60;
    static constexpr int nWidth = 3840;
    static constexpr int nHeight = 2160;
    TempFolder folder;
    std::string strList = folder.Path("play.ifl");
    std::vector<std::string> paths;
    PlaybackFiles() {
        std::vector<float> pixels(static_cast<size_t>(nWidth) * nHeight * 3);
        std::string strLines;
        // Six different frames, each copied to every sixth name: writing a
        // 4K EXR costs far more than reading it.
        for (int f = 0; f < nFrames; ++f) {
            const std::string strName = "p" + std::to_string(100 + f) + ".exr";
            paths.push_back(folder.Path(strName));
            strLines += strName + "\r\n";
            if (f >= 6) {
                std::filesystem::copy_file(paths[static_cast<size_t>(f % 6)], paths.back());
                continue;
            }
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<float>((i / 3 + f * 31 + i % 3 * 500) % nWidth) / nWidth;
            auto pOut = OIIO::ImageOutput::create(paths.back());
            const OIIO::ImageSpec header(nWidth, nHeight, 3, OIIO::TypeDesc::HALF);
            if (!pOut || !pOut->open(paths.back(), header) ||
                !pOut->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) || !pOut->close())
                throw std::runtime_error("cannot write the playback frames");
        }
        WriteWholeFile(strList, strLines);
    }
};

void SetRate(ui::PreviewWindow& preview, int nRate) {
    auto* pRate = preview.findChild<QComboBox*>(QStringLiteral("rate"));
    pRate->lineEdit()->setText(QString::number(nRate));
    Q_EMIT pRate->lineEdit()->editingFinished();
}

// Plays the list once from the first frame (shown and decoded first) to the
// end; the time is the whole run, the late frames a counter.
void RegisterPlayback(const PlaybackFiles& f, int nRate) {
    Register(
        "preview playback of 60 4K frames/" + std::to_string(nRate) + " fps",
        [&f, nRate](benchmark::State& state) {
            EditorWindow w(f.strList);
            ui::ShowPreview(w.Dlg().Document(), &w.Window());
            auto* pPreview = w.Window().findChild<ui::PreviewWindow*>();
            pPreview->findChild<QCheckBox*>(QStringLiteral("loop"))->setChecked(false);
            SetRate(*pPreview, nRate);
            if (pPreview->GetRate() != nRate) {
                state.SkipWithError("rate not taken");
                return;
            }
            int nLate = 0;
            for (auto _ : state) {
                pPreview->Cache().Clear();
                pPreview->GoToFirst();
                pPreview->Settle();
                Settle();
                const auto t0 = std::chrono::steady_clock::now();
                pPreview->Play();
                while (pPreview->IsPlaying() &&
                       std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60))
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                state.SetIterationTime(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                nLate = pPreview->GetLateFrames();
                if (pPreview->GetFrame() != PlaybackFiles::nFrames - 1) {
                    state.SkipWithError("playback stopped short");
                    break;
                }
            }
            state.counters["late"] = nLate;
            state.counters["threads"] = pPreview->Cache().GetThreadCount();
            // The frames came through image reader processes: the readers
            // the cache started.
            state.counters["readers"] = pPreview->Cache().Readers().GetStartCount();
        },
        benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(1);
}

void RegisterPlaybackDecode(const PlaybackFiles& f) {
    Register(
        "preview playback of 60 4K frames/decoder alone",
        [&f](benchmark::State& state) {
            const int nThreads = std::max(QThread::idealThreadCount() - 1, 1);
            TimeEach(
                state, [] {},
                [&] {
                    std::atomic<size_t> next{0};
                    auto work = [&]() {
                        for (size_t i; (i = next++) < f.paths.size();)
                            benchmark::DoNotOptimize(
                                images::DecodeImage(f.paths[i]).image.GetBytes());
                    };
                    std::vector<std::thread> threads;
                    for (int t = 1; t < nThreads; ++t) threads.emplace_back(work);
                    work();
                    for (std::thread& t : threads) t.join();
                });
        },
        benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(1);
}

// The same 60 frames through image reader processes, one per thread on
// every core but one, as the preview's cache reads them, with no window:
// the readers are started by a first, untimed pass, as the preview's are
// by the frames decoded before playing.
void RegisterPlaybackReaders(const PlaybackFiles& f) {
    Register(
        "preview playback of 60 4K frames/readers alone",
        [&f](benchmark::State& state) {
            const int nThreads = std::max(QThread::idealThreadCount() - 1, 1);
            images::ImageReaderPool readers;
            auto onEveryThread = [&](const std::function<void()>& work) {
                std::vector<std::thread> threads;
                for (int t = 1; t < nThreads; ++t) threads.emplace_back(work);
                work();
                for (std::thread& t : threads) t.join();
            };
            std::atomic<bool> bAllRead = true;
            auto decodeAll = [&] {
                std::atomic<size_t> next{0};
                onEveryThread([&] {
                    for (size_t i; (i = next++) < f.paths.size();)
                        if (readers.Decode(f.paths[i], {}).check.state !=
                            images::ImageState::Present)
                            bAllRead = false;
                });
            };
            // Once untimed: as many readers start as the threads keep busy.
            decodeAll();
            TimeEach(
                state, [] {}, decodeAll,
                [&]() -> const char* { return bAllRead ? nullptr : "a frame was not read"; });
            state.counters["readers"] = readers.GetStartCount();
        },
        benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(1);
}

// Each command once on a big document, counting what the view was told.
void PrintNotifications(const Files& f) {
    EditorWindow w(f.strFull);
    ViewCounter counter(w.List());
    std::printf("\nview notifications per command (32766-row document)\n");
    ViewCounter::PrintHeader();
    auto run = [&](const char* pszCommand, const std::function<void()>& setup,
                   const std::function<void()>& command) {
        setup();
        Settle();
        counter.Reset();
        command();
        Settle();
        counter.Print(pszCommand);
    };
    run(
        "Start spin step, every 3 to End",
        [&] {
            w.AnchorEnd();
            w.SelectRange(1, w.Rows(), 3);
        },
        [&] {
            ActionScope action(w.Dlg());
            w.Dlg().GetSpin(IDC_START_SPIN)->UserStep(1);
        });
    run(
        "open 32765 lines", [] {}, [&] { w.Open(f.strFull); });
    run(
        "add 9999 at 1 of 22000",
        [&] {
            w.Open(f.strAddBase);
            TypeAddFields(w);
        },
        [&] { w.Dlg().OnCommand(IDC_EDIT_ADD); });
    run(
        "delete every 2nd of 32765",
        [&] {
            w.Open(f.strFull);
            w.SelectRange(1, kFullEntries, 2);
        },
        [&] {
            AnswerNextModal(PressYes);
            w.Dlg().OnCommand(IDC_EDIT_DELETE);
        });
    run(
        "move 10000 to 2000",
        [&] {
            w.Open(f.strFull);
            w.SelectRange(10001, 29999, 2);
        },
        [&] {
            AnswerNextModal([](QWidget* pModal) { MoveTo(pModal, 2000); });
            w.Dlg().OnCommand(IDC_EDIT_MOVE);
        });
}

std::vector<RatioCase> Ratios() {
    using K = RatioCase::Kind;
    return {
        // The target: against a document that fills the list as the full one
        // does, so that both paint the same rows and only the size of the
        // document itself counts.
        {K::Target, "Start spin step: 32766 rows / 61 rows", "spin step/32766 rows",
         "spin step/61 rows", 1.3},
        // Against a short document, which paints fewer rows: printed, not a
        // target.
        {K::Info, "Start spin step: 32766 rows / 11 rows", "spin step/32766 rows",
         "spin step/11 rows", 0},
        // With an assistive technology: the same target, and the same
        // commands without one.
        {K::Target, "Start spin step with AT: 32766 rows / 61 rows", "spin step with AT/32766 rows",
         "spin step with AT/61 rows", 1.3},
        {K::Info, "Start spin step, 32766 rows: with AT / without", "spin step with AT/32766 rows",
         "spin step/32766 rows", 0},
        {K::Target, "delete every 2nd of 32765: with AT / without",
         "delete every 2nd of 32765/window with AT", "delete every 2nd of 32765/window", 1.3},
        {K::Target, "move 10000 to 2000: with AT / without", "move 10000 to 2000/window with AT",
         "move 10000 to 2000/window", 1.3},
        {K::Info, "open 32765 lines: window / core", "open 32765 lines/window",
         "open 32765 lines/core", 0},
        {K::Info, "add 9999 at 1 of 22000: window / core", "add 9999 at 1 of 22000/window",
         "add 9999 at 1 of 22000/core", 0},
        {K::Info, "preview walk of 10000: window thread / plain decode",
         "preview walk of 10000 entries/window thread",
         "preview walk of 10000 entries/plain decode", 0},
        {K::Info, "preview walk of 10000: each image shown / plain decode",
         "preview walk of 10000 entries/each image shown",
         "preview walk of 10000 entries/plain decode", 0},
        // Time for the same 60 frames: the decoder's rate over the rate
        // reached at an asked 120 fps, at least 0.8 (1 / 0.8 = 1.25).
        {K::Target, "playback at 120 fps / decoder alone, 60 4K frames",
         "preview playback of 60 4K frames/120 fps",
         "preview playback of 60 4K frames/decoder alone", 1.25},
        {K::Info, "playback at 120 fps / readers alone, 60 4K frames",
         "preview playback of 60 4K frames/120 fps",
         "preview playback of 60 4K frames/readers alone", 0},
        {K::Info, "readers alone / decoder alone, 60 4K frames",
         "preview playback of 60 4K frames/readers alone",
         "preview playback of 60 4K frames/decoder alone", 0},
    };
}

}  // namespace
}  // namespace fw::bench

int main(int argc, char** argv) {
    using namespace fw::bench;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietPlatformNotes);
    QApplication application(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Whether the platform found an assistive technology (the accessibility
    // bus) before any case set one: the cases "with AT" then talk to it. Its
    // bridge connects to the bus from the event loop.
    const auto t0 = std::chrono::steady_clock::now();
    while (QGuiApplication::platformName() != QLatin1String("offscreen") &&
           !QAccessible::isActive() &&
           std::chrono::steady_clock::now() - t0 < std::chrono::seconds(3))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // It may tell its state once more; no case may start before that.
    while (QGuiApplication::platformName() != QLatin1String("offscreen") &&
           std::chrono::steady_clock::now() - t0 < std::chrono::seconds(2))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("platform %s, assistive technology at start: %s\n",
                qPrintable(QGuiApplication::platformName()),
                QAccessible::isActive() ? "active" : "none");
    Files files;
    RegisterSpinStep("spin step/32766 rows", files.strFull, false);
    RegisterSpinStep("spin step/11 rows", files.strSmall, false);
    RegisterSpinStep("spin step/61 rows", files.strScreenful, false);
    RegisterSpinStep("spin step with AT/32766 rows", files.strFull, true);
    RegisterSpinStep("spin step with AT/61 rows", files.strScreenful, true);
    RegisterDeleteAndMove(files.strFull, false);
    RegisterDeleteAndMove(files.strFull, true);
    RegisterOpen(files);
    RegisterAdd(files);
    const PreviewFiles previewFiles;
    RegisterPreview(previewFiles);
    const PlaybackFiles playbackFiles;
    RegisterPlayback(playbackFiles, 24);
    RegisterPlayback(playbackFiles, 120);
    RegisterPlaybackDecode(playbackFiles);
    RegisterPlaybackReaders(playbackFiles);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool bAllMet = reporter.PrintRatios(std::cout, Ratios());
    std::cout << (bAllMet ? "\nthe window's target met\n" : "\nthe window's target MISSED\n");
    std::cout.flush();
    PrintNotifications(files);
    benchmark::Shutdown();
    return 0;
}
