// The preview window over a real editor window: which image each frame
// shows, the placeholders and the missing list, playback against a clock
// the test moves by hand, following the document, and leaving it alone.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/control_ids.h"
#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "support/hostile_images.h"
#include "support/test_images.h"
#include "ui/main_window.h"
#include "ui/modal_helper.h"
#include "ui/preview/image_cache.h"
#include "ui/preview/preview_canvas.h"
#include "ui/preview/preview_clock.h"
#include "ui/preview/preview_window.h"

using fw::ui::PreviewCanvas;
using fw::ui::PreviewWindow;

namespace {

constexpr qint64 kSecondNs = 1'000'000'000;
constexpr qint64 kMicroNs = 1'000;

// Time that moves only when the test says so.
class ManualClock : public fw::ui::PreviewClock {
public:
    qint64 NowNs() const override { return m_nNow; }
    void WakeAt(qint64 nAtNs) override { m_nWake = nAtNs; }
    void CancelWake() override { m_nWake = -1; }
    void SetTime(qint64 nAtNs) {
        m_nNow = nAtNs;
        if (m_nWake >= 0 && m_nNow >= m_nWake) {
            m_nWake = -1;
            Q_EMIT Tick();
        }
    }

private:
    qint64 m_nNow = 0;
    qint64 m_nWake = -1;
};

// When frame k (0-based, counted from the start of playback) is due, at
// nFrames frames every nSeconds seconds.
qint64 DueAt(qint64 nFrame, qint64 nFrames, qint64 nSeconds = 1) {
    return nFrame * nSeconds * kSecondNs / nFrames;
}

struct Snapshot {
    QStringList controls;  // every field's text and every control's state
    QStringList rows;
    QString strCaption;
    int bModified = 0;
    std::string strPathName;
    bool operator==(const Snapshot&) const = default;
};

}  // namespace

class PreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tests answer Qt's own file dialog, wherever they run.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }
    void init();
    void cleanup();
    void framesShowEachEntryForItsHold();
    void missingImagesAreListed();
    void followsATableChangeByItself();
    void entriesAreShownAsPlainText();
    void longNamesKeepTheirFrameNumbers();
    void imagesAsRenderersWriteThem();
    void rereadsWhatChangedOnDisk();
    void keysStepAndPlay();
    void playbackKeepsTheRateAndLoops();
    void lengthAtTheChosenRate();
    void lateImageIsShownLateNeverSkipped();
    void followsTheDocument();
    void followsASaveAsIntoAnotherFolder();
    void openingAndClosingLeavesTheDocumentAlone();
    void oneWindowThatClosesWithTheEditor();
    void cacheKeepsToItsBudget();
    void cacheReadsAnImageOf8192By8192Rgba();
    void framesAreReadAtTheCanvasSize();
    void hostileImagesAreCountedAsTheyAreShown();
    void namesThatAreNotUtf8AreFoundByTheirBytes();
    void playbackCommandsInTheMenuAndByKey();
    void gapsShowTheChosenPicture();
    void gapsHoldTheFramePlayedBefore();
    void pingPongPlaysThereAndBack();
    void inAndOutPointsBoundPlayback();
    void decodesAheadFollowThePlay();
    void readsAheadAsFarAsDecodesRunAndASecondWhilePlaying();
    void exposureAndGammaChangeWhatIsShownNotWhatIsRead();
    void channelsShowAsGrey();
    void actualPixelsShowTheFramesOwnPixels();
    void zoomKeepsThePointUnderThePointerAndDragPans();
    void pixelReadoutGivesTheFilesOwnValues();
    void screenshot();

private:
    // Writes the images of the standard list: red, green, sub/blue, and
    // yellow in another folder, named by its absolute path; bad.png is not
    // an image and gone.png is not there.
    void WriteImages();
    QStringList StandardList() const;
    void WriteImage(const QString& strPath, const QColor& colour);
    // Writes walk.ifl into the folder and opens it in a new editor window.
    void OpenEditor(const QStringList& lines);
    PreviewWindow* OpenPreview();
    fw::CIflEditorDlg& Editor() { return m_pWindow->Editor(); }

    QString Text(const char* pszLabel) const;
    QString Shown() const;
    QColor CentreColour() const;
    void Click(const char* pszButton);
    void TypeInto(QWidget* pField, const QString& strText);
    QStringList MissingList() const;
    // Checks frame i of N, the entry label and the picture.
    void CheckFrame(int nFrame, int nFrames, const QString& strEntry, const QString& strShown,
                    const QColor& colour);
    Snapshot TakeSnapshot();
    void ChooseGaps(const char* pszChoice);
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Plays from the frame shown and gives the frame (1-based) after each
    // of nTicks periods at 24 fps; -1 once playback has stopped.
    std::vector<int> PlayTicks(int nTicks);

    std::unique_ptr<QTemporaryDir> m_pDir, m_pOtherDir;
    std::unique_ptr<fw::CIflEditorApp> m_pApp;
    std::unique_ptr<fw::ui::MainWindow> m_pWindow;
    std::unique_ptr<ManualClock> m_pClock;
    QPointer<PreviewWindow> m_pPreview;
};

void PreviewTest::init() {
    m_pDir = std::make_unique<QTemporaryDir>();
    m_pOtherDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid() && m_pOtherDir->isValid());
    // An absolute path in a list must hold no '.' before its extension.
    QVERIFY(!m_pOtherDir->path().contains(QLatin1Char('.')));
    m_pClock = std::make_unique<ManualClock>();
}

void PreviewTest::cleanup() {
    // The preview goes before the editor that owns the document.
    delete m_pPreview;
    m_pWindow.reset();
    m_pApp.reset();
    m_pClock.reset();
    m_pDir.reset();
    m_pOtherDir.reset();
}

void PreviewTest::WriteImage(const QString& strPath, const QColor& colour) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(QDir().mkpath(QFileInfo(strPath).path()));
    QVERIFY(image.save(strPath, "PNG"));
}

void PreviewTest::WriteImages() {
    WriteImage(m_pDir->filePath("red.png"), Qt::red);
    WriteImage(m_pDir->filePath("green.png"), Qt::green);
    WriteImage(m_pDir->filePath("sub/blue.png"), Qt::blue);
    WriteImage(m_pOtherDir->filePath("yellow.png"), Qt::yellow);
    QFile bad(m_pDir->filePath("bad.png"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not an image at all");
}

QStringList PreviewTest::StandardList() const {
    return {"red.png",
            "; title card",
            "green.png 3",
            "sub\\blue.png",
            m_pOtherDir->filePath("yellow.png") + " 2",
            "gone.png",
            "bad.png x"};
}

void PreviewTest::OpenEditor(const QStringList& lines) {
    const QString strPath = m_pDir->filePath("walk.ifl");
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const QString& s : lines) file.write(QFile::encodeName(s) + "\r\n");
    file.close();
    m_pApp = std::make_unique<fw::CIflEditorApp>();
    m_pWindow =
        std::make_unique<fw::ui::MainWindow>(*m_pApp, QFile::encodeName(strPath).toStdString());
    m_pWindow->show();
    m_pWindow->Start();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
    QCOMPARE(Editor().Document().Table().GetRowCount(), static_cast<int>(lines.size()) + 1);
}

PreviewWindow* PreviewTest::OpenPreview() {
    m_pPreview = new PreviewWindow(Editor().Document(), m_pWindow.get(), m_pClock.get());
    m_pPreview->show();
    m_pPreview->Settle();
    return m_pPreview;
}

QString PreviewTest::Text(const char* pszLabel) const {
    const auto* pLabel = m_pPreview->findChild<QLabel*>(pszLabel);
    return pLabel ? pLabel->text() : QStringLiteral("<no label %1>").arg(pszLabel);
}

QString PreviewTest::Shown() const {
    return m_pPreview->findChild<QWidget*>("canvas")->accessibleDescription();
}

QColor PreviewTest::CentreColour() const {
    QWidget* pCanvas = m_pPreview->findChild<QWidget*>("canvas");
    const QImage picture = pCanvas->grab().toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

void PreviewTest::Click(const char* pszButton) {
    auto* pButton = m_pPreview->findChild<QAbstractButton*>(pszButton);
    QVERIFY2(pButton, pszButton);
    pButton->click();
}

void PreviewTest::TypeInto(QWidget* pField, const QString& strText) {
    pField->setFocus();
    QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pField, Qt::Key_Delete);
    QTest::keyClicks(pField, strText);
}

QStringList PreviewTest::MissingList() const {
    const auto* pList = m_pPreview->findChild<QListView*>("missingList");
    return qobject_cast<QStringListModel*>(pList->model())->stringList();
}

void PreviewTest::CheckFrame(int nFrame, int nFrames, const QString& strEntry,
                             const QString& strShown, const QColor& colour) {
    QCOMPARE(Text("frameLabel"), QStringLiteral("frame %1 of %2").arg(nFrame).arg(nFrames));
    QCOMPARE(Text("entryLabel"), strEntry);
    QCOMPARE(Shown(), strShown);
    if (colour.isValid()) QCOMPARE(CentreColour(), colour);
}

// --- the frames ---------------------------------------------------------------

void PreviewTest::framesShowEachEntryForItsHold() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    const QString strYellow = m_pOtherDir->filePath("yellow.png");
    struct Frame {
        QString strEntry, strShown;
        QColor colour;  // invalid for a placeholder
    };
    // Comment rows play nothing; M "x" holds one frame; '\' separates folders.
    const std::vector<Frame> frames = {
        {"Entry 1: red.png", "red.png", Qt::red},
        {"Entry 3: green.png", "green.png", Qt::green},
        {"Entry 3: green.png", "green.png", Qt::green},
        {"Entry 3: green.png", "green.png", Qt::green},
        {"Entry 4: sub\\blue.png", "sub\\blue.png", Qt::blue},
        {"Entry 5: " + strYellow, strYellow, Qt::yellow},
        {"Entry 5: " + strYellow, strYellow, Qt::yellow},
        {"Entry 6: gone.png", "gone.png: missing", QColor()},
        {"Entry 7: bad.png", "bad.png: cannot be read: Not a PNG file", QColor()},
    };
    const int nFrames = static_cast<int>(frames.size());
    for (int i = 0; i < nFrames; ++i) {
        if (i > 0) Click("forward");
        m_pPreview->Settle();
        CheckFrame(i + 1, nFrames, frames[i].strEntry, frames[i].strShown, frames[i].colour);
    }
    // Stepping stops at both ends; first and last jump there.
    Click("forward");
    CheckFrame(9, 9, frames[8].strEntry, frames[8].strShown, QColor());
    Click("first");
    m_pPreview->Settle();
    CheckFrame(1, 9, frames[0].strEntry, frames[0].strShown, Qt::red);
    Click("back");
    CheckFrame(1, 9, frames[0].strEntry, frames[0].strShown, Qt::red);
    Click("last");
    m_pPreview->Settle();
    CheckFrame(9, 9, frames[8].strEntry, frames[8].strShown, QColor());
    // The slider spans the whole length.
    auto* pSlider = m_pPreview->findChild<QSlider*>("slider");
    QCOMPARE(pSlider->maximum(), 8);
    pSlider->setValue(5);
    m_pPreview->Settle();
    CheckFrame(6, 9, frames[5].strEntry, frames[5].strShown, Qt::yellow);
}

// A change of the table is followed by a rebuild that the event loop runs,
// with nobody asking for it.
void PreviewTest::followsATableChangeByItself() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    QCOMPARE(Text("frameLabel"), QStringLiteral("frame 1 of 9"));
    Editor().Document().Table().DeleteRow(0);
    QTRY_COMPARE(Text("frameLabel"), QStringLiteral("frame 1 of 8"));
    QCOMPARE(Text("entryLabel"), QStringLiteral("Entry 2: green.png"));
}

void PreviewTest::missingImagesAreListed() {
    WriteImages();
    QStringList lines = StandardList();
    lines << "lost\\frame.tga 4"
          << "gone.png";
    OpenEditor(lines);
    OpenPreview();
    // A file that is there but cannot be read is not missing, and is
    // counted apart.
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 3, unreadable: 1 of 8 images"));
    QCOMPARE(MissingList(),
             QStringList({"Entry 6: gone.png: missing",
                          "Entry 7: bad.png: cannot be read: Not a PNG file",
                          "Entry 8: lost\\frame.tga: missing", "Entry 9: gone.png: missing"}));
    // Choosing a listed entry goes to its first frame.
    auto* pList = m_pPreview->findChild<QListView*>("missingList");
    Q_EMIT pList->activated(pList->model()->index(2, 0));
    m_pPreview->Settle();
    CheckFrame(10, 14, "Entry 8: lost\\frame.tga", "lost\\frame.tga: missing", QColor());
}

// Entries that would be markup in a rich-text label: shown as the literal
// text, and nothing they name is opened (a FIFO would freeze the window,
// /dev/zero would never end).
void PreviewTest::entriesAreShownAsPlainText() {
    const QString strOldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_pDir->path()));
    QVERIFY(mkfifo("x.fifo", 0644) == 0);
    const QStringList entries = {"<h1>big</h1>.png", "<img src=\"x.fifo\">.png",
                                 "<img src=\"/dev/zero\">.png", "<b>bold</b>&amp;.png"};
    OpenEditor(entries);
    OpenPreview();
    auto* pEntry = m_pPreview->findChild<QLabel*>("entryLabel");
    QVERIFY(pEntry);
    for (int i = 0; i < entries.size(); ++i) {
        if (i > 0) Click("forward");
        m_pPreview->Settle();
        QCOMPARE(pEntry->textFormat(), Qt::PlainText);
        QCOMPARE(Text("entryLabel"), QStringLiteral("Entry %1: ").arg(i + 1) + entries[i]);
        // One line of text, not a heading or a picture.
        QVERIFY(pEntry->sizeHint().height() <= pEntry->fontMetrics().height() + 4);
        pEntry->grab();
    }
    for (const char* pszLabel : {"frameLabel", "lengthLabel", "behindLabel", "missingLabel"})
        QCOMPARE(m_pPreview->findChild<QLabel*>(pszLabel)->textFormat(), Qt::PlainText);
    QCOMPARE(MissingList().size(), entries.size());
    QVERIFY(MissingList().contains(QStringLiteral("Entry 1: <h1>big</h1>.png: missing")));
    QVERIFY(QDir::setCurrent(strOldCurrent));
}

// A path too long for the window keeps its end in sight, where the frame
// number is; the label holds it whole and shows it whole in its tooltip.
void PreviewTest::longNamesKeepTheirFrameNumbers() {
    const QString strPath = QStringLiteral("renders/shot_010/beauty_pass_v003/left_eye/") +
                            QString(80, QLatin1Char('x')) + QStringLiteral("/walk.");
    OpenEditor({strPath + "0041.png", strPath + "0042.png"});
    OpenPreview();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPreview));
    m_pPreview->Settle();
    auto* pEntry = m_pPreview->findChild<QLabel*>("entryLabel");
    QVERIFY(pEntry);
    QVERIFY2(pEntry->width() > m_pPreview->width() * 3 / 4,
             qPrintable(QString::number(pEntry->width())));
    const QImage first = pEntry->grab().toImage();
    Click("forward");
    m_pPreview->Settle();
    QCOMPARE(Text("entryLabel"), "Entry 2: " + strPath + "0042.png");
    QVERIFY(pEntry->grab().toImage() != first);
    QVERIFY(QDir().mkpath(QStringLiteral(FW_BUILD_DIR "/screenshots")));
    QVERIFY(m_pPreview->grab().save(QStringLiteral(FW_BUILD_DIR "/screenshots/preview_long.png")));
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), pEntry->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(pEntry, &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), Text("entryLabel"));
    QToolTip::hideText();
}

void PreviewTest::imagesAsRenderersWriteThem() {
    const auto path = [this](const char* pszName) {
        return QFile::encodeName(m_pDir->filePath(pszName)).toStdString();
    };
    fw::test::WriteFooterlessTga(path("plain.tga"), 8, 6, 200, 100, 50);
    QCOMPARE(fw::test::WriteTestImage(path("grey.exr"), {8, 6, 3, "half", {0.18f}, {}, {}}), "");
    QCOMPARE(fw::test::WriteTestImage(
                 path("ten.dpx"), {8, 6, 3, "uint16", {0, 1, 0}, {}, {{"oiio:BitsPerSample", 10}}}),
             "");
    // Half transparent white over the checkerboard's light and dark grey.
    QCOMPARE(
        fw::test::WriteTestImage(path("glass.tga"), {8, 6, 4, "uint8", {1, 1, 1, 0.5f}, {}, {}}),
        "");
    QCOMPARE(fw::test::WriteTestImage(path("whole.tga"), {64, 64, 3, "uint8", {1.0f}, {}, {}}), "");
    QFile whole(m_pDir->filePath("whole.tga"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(m_pDir->filePath("cut.tga"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(18 + 64 * 10 * 3));
    cut.close();
    OpenEditor({"plain.tga", "grey.exr", "ten.dpx", "glass.tga", "cut.tga"});
    OpenPreview();
    // The header of the cut file reads well: its decode (ahead of the
    // frame) finds it cut, and it is listed from then on.
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 0, unreadable: 1 of 5 images"));
    const std::vector<QColor> colours = {QColor(200, 100, 50), QColor(118, 118, 118),
                                         QColor(0, 255, 0)};
    for (int i = 0; i < 3; ++i) {
        m_pPreview->GoToFrame(i);
        m_pPreview->Settle();
        QVERIFY2(m_pPreview->findChild<PreviewCanvas*>()->HasImage(), qPrintable(Shown()));
        QCOMPARE(CentreColour(), colours[i]);
    }
    m_pPreview->GoToFrame(3);
    m_pPreview->Settle();
    const int nLight = QColor(CentreColour()).red();
    QVERIFY2(nLight == 230 || nLight == 204, qPrintable(QString::number(nLight)));
    m_pPreview->GoToFrame(4);
    m_pPreview->Settle();
    QVERIFY(Shown().startsWith(QStringLiteral("cut.tga: cannot be read: ")));
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 0, unreadable: 1 of 5 images"));
    QCOMPARE(MissingList().size(), 1);
    QVERIFY(MissingList().front().startsWith(QStringLiteral("Entry 5: cut.tga: cannot be read: ")));
}

void PreviewTest::rereadsWhatChangedOnDisk() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 1, unreadable: 1 of 6 images"));
    m_pPreview->GoToFrame(7);
    m_pPreview->Settle();
    QCOMPARE(Shown(), QStringLiteral("gone.png: missing"));
    // A file that appears is read the next time it is shown, without F5.
    WriteImage(m_pDir->filePath("gone.png"), Qt::white);
    m_pPreview->GoToFrame(0);
    m_pPreview->GoToFrame(7);
    m_pPreview->Settle();
    QCOMPARE(Shown(), QStringLiteral("gone.png"));
    QCOMPARE(CentreColour(), QColor(Qt::white));
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 0, unreadable: 1 of 6 images"));
    // A mended file: F5 forgets that it could not be read and reads it.
    m_pPreview->GoToFrame(8);
    m_pPreview->Settle();
    QCOMPARE(Shown(), QStringLiteral("bad.png: cannot be read: Not a PNG file"));
    QFile::remove(m_pDir->filePath("bad.png"));
    WriteImage(m_pDir->filePath("bad.png"), Qt::cyan);
    QTest::keyClick(m_pPreview->findChild<QWidget*>("canvas"), Qt::Key_F5);
    m_pPreview->Settle();
    QCOMPARE(Shown(), QStringLiteral("bad.png"));
    QCOMPARE(CentreColour(), QColor(Qt::cyan));
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 0, unreadable: 0 of 6 images"));
    // A file that changed while it was held is read again when shown.
    WriteImage(m_pDir->filePath("red.png"), Qt::magenta);
    m_pPreview->GoToFrame(0);
    m_pPreview->Settle();
    QCOMPARE(CentreColour(), QColor(Qt::magenta));
    // And one that vanished is missing again, after F5.
    QFile::remove(m_pDir->filePath("green.png"));
    QTest::keyClick(m_pPreview->findChild<QWidget*>("canvas"), Qt::Key_F5);
    m_pPreview->Settle();
    QCOMPARE(MissingList(), QStringList({"Entry 3: green.png: missing"}));
}

void PreviewTest::keysStepAndPlay() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    QWidget* pCanvas = m_pPreview->findChild<QWidget*>("canvas");
    const std::vector<std::pair<Qt::Key, int>> keys = {
        {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_End, 9},  {Qt::Key_Right, 9},
        {Qt::Key_Left, 8},  {Qt::Key_Home, 1},  {Qt::Key_Left, 1},
    };
    for (const auto& [key, nFrame] : keys) {
        QTest::keyClick(pCanvas, key);
        QCOMPARE(Text("frameLabel"), QStringLiteral("frame %1 of 9").arg(nFrame));
    }
    QTest::keyClick(pCanvas, Qt::Key_Space);
    QVERIFY(m_pPreview->IsPlaying());
    QCOMPARE(m_pPreview->findChild<QPushButton*>("play")->toolTip(), QStringLiteral("Pause"));
    QTest::keyClick(pCanvas, Qt::Key_Space);
    QVERIFY(!m_pPreview->IsPlaying());
    QCOMPARE(m_pPreview->findChild<QPushButton*>("play")->toolTip(), QStringLiteral("Play"));
}

// --- playback -----------------------------------------------------------------

void PreviewTest::playbackKeepsTheRateAndLoops() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    m_pPreview->findChild<QCheckBox*>("loop")->setChecked(false);
    const std::vector<int> entries = {1, 3, 3, 3, 4, 5, 5, 6, 7};
    Click("play");
    QVERIFY(m_pPreview->IsPlaying());
    for (int k = 1; k < 9; ++k) {
        // Each frame is held for exactly one period of 24 fps.
        m_pClock->SetTime(DueAt(k, 24) - kMicroNs);
        QCOMPARE(m_pPreview->GetFrame(), k - 1);
        m_pClock->SetTime(DueAt(k, 24) + kMicroNs);
        QCOMPARE(m_pPreview->GetFrame(), k);
        QVERIFY(Text("entryLabel").startsWith(QStringLiteral("Entry %1:").arg(entries[k])));
        m_pPreview->Settle();
    }
    // The last frame's hold ends playback there, without a late frame.
    m_pClock->SetTime(DueAt(9, 24) + kMicroNs);
    QVERIFY(!m_pPreview->IsPlaying());
    QCOMPARE(Text("frameLabel"), QStringLiteral("frame 9 of 9"));
    QCOMPARE(m_pPreview->GetLateFrames(), 0);
    QVERIFY(!m_pPreview->findChild<QLabel*>("behindLabel")->isVisible());

    // Play at the end starts over; with Loop on the last frame is followed
    // by the first.
    Click("play");
    QCOMPARE(Text("frameLabel"), QStringLiteral("frame 1 of 9"));
    Click("last");
    m_pPreview->findChild<QCheckBox*>("loop")->setChecked(true);
    const qint64 nStart = m_pClock->NowNs();
    m_pClock->SetTime(nStart + DueAt(1, 24) + kMicroNs);
    QCOMPARE(Text("frameLabel"), QStringLiteral("frame 1 of 9"));
    QVERIFY(m_pPreview->IsPlaying());
    Click("play");
    QVERIFY(!m_pPreview->IsPlaying());
    QCOMPARE(Text("frameLabel"), QStringLiteral("frame 1 of 9"));
}

void PreviewTest::lengthAtTheChosenRate() {
    QStringList lines;
    for (int i = 0; i < 40; ++i) lines << QStringLiteral("f%1.tga 3").arg(i);
    lines << "; 120 frames";
    OpenEditor(lines);
    OpenPreview();
    // The rates players offer, starting at film's.
    QCOMPARE(Text("lengthLabel"), QStringLiteral("Length: 120 frames, 5.00 s at 24 fps"));
    auto* pRate = m_pPreview->findChild<QComboBox*>("rate");
    QCOMPARE(pRate->currentText(), QStringLiteral("24"));
    QStringList offered;
    for (int i = 0; i < pRate->count(); ++i) offered << pRate->itemText(i);
    QCOMPARE(offered,
             QStringList({"23.976", "24", "25", "29.97", "30", "48", "50", "59.94", "60"}));
    pRate->setCurrentIndex(pRate->findText("30"));
    QCOMPARE(Text("lengthLabel"), QStringLiteral("Length: 120 frames, 4.00 s at 30 fps"));

    // A typed rate is taken on Return. One out of range, or none, is refused
    // with a note, and the rate in use comes back.
    auto* pNote = m_pPreview->findChild<QLabel*>("rateNote");
    for (const char* pszTyped : {"121", "0", "", "0.5", "120.5", "."}) {
        TypeInto(pRate->lineEdit(), pszTyped);
        QVERIFY2(pNote->isVisible(), pszTyped);
        QTest::keyClick(pRate->lineEdit(), Qt::Key_Return);
        QCOMPARE(pRate->currentText(), QStringLiteral("30"));
        QCOMPARE(m_pPreview->GetRate(), 30.0);
        QVERIFY(!pNote->isVisible());
    }
    const std::vector<std::pair<const char*, const char*>> typed = {
        {"120", "Length: 120 frames, 1.00 s at 120 fps"},
        {"1", "Length: 120 frames, 120.00 s at 1 fps"},
        {"12.5", "Length: 120 frames, 9.60 s at 12.5 fps"},
        {"12,5", "Length: 120 frames, 9.60 s at 12.5 fps"},
        {"59.940", "Length: 120 frames, 2.00 s at 59.94 fps"},
        {"47.95", "Length: 120 frames, 2.50 s at 47.952 fps"},
        {"24", "Length: 120 frames, 5.00 s at 24 fps"},
    };
    for (const auto& [pszTyped, pszLength] : typed) {
        TypeInto(pRate->lineEdit(), pszTyped);
        QTest::keyClick(pRate->lineEdit(), Qt::Key_Return);
        QCOMPARE(Text("lengthLabel"), QString::fromLatin1(pszLength));
    }

    // Playback follows the rate: at 24 fps a frame lasts 1/24 s.
    Click("play");
    qint64 nStart = m_pClock->NowNs();
    m_pClock->SetTime(nStart + DueAt(1, 24) - kMicroNs);
    QCOMPARE(m_pPreview->GetFrame(), 0);
    m_pClock->SetTime(nStart + DueAt(1, 24) + kMicroNs);
    QCOMPARE(m_pPreview->GetFrame(), 1);
    // 23.976 is 24000 frames every 1001 s, exactly: frame 60 is due
    // 2.5 microseconds before it would be at 23.976 itself.
    Click("play");
    Click("first");
    pRate->setCurrentIndex(pRate->findText("23.976"));
    Click("play");
    nStart = m_pClock->NowNs();
    for (int k = 1; k < 60; ++k) {
        m_pPreview->Settle();
        m_pClock->SetTime(nStart + DueAt(k, 24000, 1001) + kMicroNs);
    }
    m_pPreview->Settle();
    m_pClock->SetTime(nStart + DueAt(60, 24000, 1001) - kMicroNs);
    QCOMPARE(m_pPreview->GetFrame(), 59);
    m_pClock->SetTime(nStart + DueAt(60, 24000, 1001) + kMicroNs);
    QCOMPARE(m_pPreview->GetFrame(), 60);
    QCOMPARE(m_pPreview->GetLateFrames(), 0);
}

void PreviewTest::lateImageIsShownLateNeverSkipped() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    // Nothing decoded yet, and no decode result is taken in until the test
    // settles: green cannot be ready when its frame is due.
    m_pPreview->Cache().Clear();
    const qint64 nPeriod = kSecondNs / 24;
    Click("play");
    m_pClock->SetTime(DueAt(1, 24) + kMicroNs);
    QCOMPARE(m_pPreview->GetFrame(), 0);
    m_pClock->SetTime(DueAt(3, 24));
    QCOMPARE(m_pPreview->GetFrame(), 0);
    QCOMPARE(Text("entryLabel"), QStringLiteral("Entry 1: red.png"));

    // Once decoded, green comes late but whole, and the window says so.
    m_pPreview->Settle();
    CheckFrame(2, 9, "Entry 3: green.png", "green.png", Qt::green);
    QCOMPARE(m_pPreview->GetLateFrames(), 1);
    QVERIFY(m_pPreview->findChild<QLabel*>("behindLabel")->isVisible());
    QCOMPARE(Text("behindLabel"), QStringLiteral("Running behind: 1 frame shown late"));

    // The frames after it keep the rate from the late one on.
    const qint64 nLate = DueAt(3, 24);
    m_pClock->SetTime(nLate + nPeriod - kMicroNs);
    QCOMPARE(m_pPreview->GetFrame(), 1);
    for (int k = 1; k <= 3; ++k) m_pClock->SetTime(nLate + DueAt(k, 24) + kMicroNs);
    CheckFrame(5, 9, "Entry 4: sub\\blue.png", "sub\\blue.png", Qt::blue);
    QCOMPARE(m_pPreview->GetLateFrames(), 1);
}

// --- the document ---------------------------------------------------------------

void PreviewTest::followsTheDocument() {
    WriteImages();
    OpenEditor({"red.png", "green.png", "sub/blue.png", m_pOtherDir->filePath("yellow.png")});
    OpenPreview();
    m_pPreview->GoToFrame(2);
    m_pPreview->Settle();
    CheckFrame(3, 4, "Entry 3: sub/blue.png", "sub/blue.png", Qt::blue);

    // A new multiplier: the frame number stays, the image under it changes.
    Editor().Document().Table().SetCell(0, fw::COL_MULTIPLIER, "3");
    m_pPreview->Settle();
    CheckFrame(3, 6, "Entry 1: red.png", "red.png", Qt::red);
    QCOMPARE(Text("lengthLabel"), QStringLiteral("Length: 6 frames, 0.25 s at 24 fps"));

    // Add two entries at Start 1 with the editor's own command.
    QCOMPARE(qobject_cast<QLineEdit*>(m_pWindow->Control(fw::IDC_START))->text(),
             QStringLiteral("1"));
    TypeInto(m_pWindow->Control(fw::IDC_PREFIX), "f");
    TypeInto(qobject_cast<QComboBox*>(m_pWindow->Control(fw::IDC_EXT))->lineEdit(), "png");
    TypeInto(m_pWindow->Control(fw::IDC_NUMBER), "2");
    qobject_cast<QAbstractButton*>(m_pWindow->Control(fw::IDC_EDIT_ADD))->click();
    QCOMPARE(Editor().Document().Table().GetRowCount(), 7);
    m_pPreview->Settle();
    CheckFrame(3, 8, "Entry 3: red.png", "red.png", Qt::red);
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 2, unreadable: 0 of 6 images"));
    QCOMPARE(MissingList(),
             QStringList({"Entry 1: f0000.png: missing", "Entry 2: f0001.png: missing"}));

    // Where the frame no longer exists, the last one is shown.
    m_pPreview->GoToLast();
    Editor().Document().Table().DeleteRow(0);
    fw::Renumber(Editor().Document().Table(), 1);
    m_pPreview->Settle();
    CheckFrame(7, 7, "Entry 5: " + m_pOtherDir->filePath("yellow.png"),
               m_pOtherDir->filePath("yellow.png"), Qt::yellow);

    // New (answering No to the save prompt) leaves nothing to play.
    fw::test::ModalAnswer answer(
        [](QWidget* w) { fw::test::PressMessageButton(w, QMessageBox::No); });
    qobject_cast<QAbstractButton*>(m_pWindow->Control(fw::IDC_FILE_NEW))->click();
    QVERIFY(answer.Answered());
    m_pPreview->Settle();
    CheckFrame(0, 0, "No entry", "No images to play", QColor());
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 0, unreadable: 0 of 0 images"));
    QCOMPARE(Text("lengthLabel"), QStringLiteral("Length: 0 frames, 0.00 s at 24 fps"));
    Click("play");
    QVERIFY(!m_pPreview->IsPlaying());
}

Snapshot PreviewTest::TakeSnapshot() {
    Snapshot s;
    for (QWidget* w : m_pWindow->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->window() != m_pWindow.get()) continue;
        QString strState = w->objectName() + (w->isEnabled() ? " on" : " off");
        if (auto* pEdit = qobject_cast<QLineEdit*>(w)) strState += " " + pEdit->text();
        if (auto* pCombo = qobject_cast<QComboBox*>(w)) strState += " " + pCombo->currentText();
        if (auto* pButton = qobject_cast<QAbstractButton*>(w))
            strState += pButton->isChecked() ? " checked" : "";
        s.controls << strState;
    }
    const fw::EntryTable& table = Editor().Document().Table();
    for (int r = 0; r < table.GetRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < fw::kColumnCount; ++c)
            cells << QString::fromStdString(table.GetCell(r, c));
        s.rows << cells.join('|') + (table.IsSelected(r) ? " selected" : "");
    }
    s.strCaption = m_pWindow->windowTitle();
    s.bModified = Editor().Document().IsModified();
    s.strPathName = Editor().Document().GetPathName();
    return s;
}

// The images of a list saved into another folder are looked for there.
void PreviewTest::followsASaveAsIntoAnotherFolder() {
    WriteImages();
    OpenEditor({"red.png"});
    OpenPreview();
    m_pPreview->Settle();
    QCOMPARE(MissingList(), QStringList());
    fw::test::ModalAnswer answer([this](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        if (!pDialog) {
            pModal->close();
            return;
        }
        pDialog->setDirectory(m_pOtherDir->path());
        pDialog->findChild<QLineEdit*>("fileNameEdit")->setText("moved.ifl");
        static_cast<QDialog*>(pDialog)->accept();
    });
    Editor().OnCommand(fw::IDC_FILE_SAVE_AS);
    QVERIFY(answer.Answered());
    QCOMPARE(Editor().Document().GetFileTitle(), std::string("moved.ifl"));
    m_pPreview->Settle();
    QCOMPARE(MissingList(), QStringList({"Entry 1: red.png: missing"}));
}

void PreviewTest::openingAndClosingLeavesTheDocumentAlone() {
    WriteImages();
    OpenEditor(StandardList());
    const Snapshot before = TakeSnapshot();
    QVERIFY(!before.controls.isEmpty());
    fw::ui::ShowPreview(Editor().Document(), m_pWindow.get());
    m_pPreview = m_pWindow->findChild<PreviewWindow*>();
    QVERIFY(m_pPreview);
    m_pPreview->Settle();
    Click("forward");
    Click("play");
    m_pPreview->Settle();
    m_pPreview->close();
    QVERIFY(before == TakeSnapshot());
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("Framewright - walk.ifl"));
}

void PreviewTest::oneWindowThatClosesWithTheEditor() {
    OpenEditor({"a.tga"});
    fw::ui::ShowPreview(Editor().Document(), m_pWindow.get());
    fw::ui::ShowPreview(Editor().Document(), m_pWindow.get());
    const auto previews = m_pWindow->findChildren<PreviewWindow*>();
    QCOMPARE(previews.size(), 1);
    PreviewWindow* pPreview = previews.front();
    QCOMPARE(pPreview->windowTitle(), QStringLiteral("Framewright Preview - walk.ifl"));
    QVERIFY(pPreview->isWindow());
    QVERIFY(pPreview->isVisible());
    QVERIFY(!pPreview->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    // The editor still takes its commands while the preview is open.
    QVERIFY(m_pWindow->Control(fw::IDC_EDIT_ADD)->isEnabled());

    // Escape and Ctrl+W close it, wherever its focus is; opening it again
    // shows the same window.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> closeKeys[] = {
        {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_W, Qt::ControlModifier}};
    for (auto [key, modifiers] : closeKeys) {
        pPreview->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), pPreview);
        QWidget* pFocus = pPreview->findChild<QWidget*>("slider");
        pFocus->setFocus();
        QTest::keyClick(pFocus, key, modifiers);
        QVERIFY(!pPreview->isVisible());
        fw::ui::ShowPreview(Editor().Document(), m_pWindow.get());
        QCOMPARE(m_pWindow->findChildren<PreviewWindow*>().size(), 1);
        QVERIFY(pPreview->isVisible());
    }

    // Its title follows the document's.
    {
        QFile file(m_pDir->filePath("run.ifl"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("f0001.png\r\n");
    }
    Editor().OpenIflFile(m_pDir->filePath("run.ifl").toStdString());
    QCOMPARE(pPreview->windowTitle(), QStringLiteral("Framewright Preview - run.ifl"));

    // It closes with the editor, and the editor can go first.
    QVERIFY(m_pWindow->close());
    QVERIFY(!pPreview->isVisible());
    m_pWindow.reset();
}

// The largest frame the preview promises to read; a decoder bound below it
// would call it unreadable.
void PreviewTest::cacheReadsAnImageOf8192By8192Rgba() {
    using State = fw::ui::ImageCache::State;
    const QString strFile = m_pDir->filePath("huge.png");
    const QByteArray strPath = QFile::encodeName(strFile);
    {
        QImage image(8192, 8192, QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        image.fill(QColor(10, 200, 30, 128));
        QVERIFY(image.save(strFile, "PNG", 0));
    }
    // The size is what is tested, not the time: a build with sanitizers on
    // a busy machine may take longer than the allowance of a decode.
    fw::images::ReaderLimits limits;
    limits.decodeTime = std::chrono::seconds(60);
    fw::ui::ImageCache cache(fw::ui::ImageCache::kDefaultBudget, nullptr, limits);
    cache.Want({strPath});
    cache.WaitForDecodes();
    QVERIFY2(cache.Peek(strPath) == State::Ready, qPrintable(cache.Reason(strPath)));
    QImage shown;
    QCOMPARE(cache.Show(strPath, &shown), State::Ready);
    QCOMPARE(shown.size(), QSize(8192, 8192));
}

// A frame is held at the canvas's size in device pixels, never larger than
// its own, and read again when the canvas changes size.
void PreviewTest::framesAreReadAtTheCanvasSize() {
    using State = fw::ui::ImageCache::State;
    {
        // Left half red, right half blue.
        QImage big(2400, 1200, QImage::Format_RGB32);
        big.fill(Qt::red);
        for (int y = 0; y < big.height(); ++y)
            for (int x = big.width() / 2; x < big.width(); ++x) big.setPixel(x, y, qRgb(0, 0, 255));
        QVERIFY(big.save(m_pDir->filePath("big.png"), "PNG", 90));
    }
    WriteImage(m_pDir->filePath("small.png"), Qt::green);
    OpenEditor({"big.png", "small.png"});
    OpenPreview();
    const QByteArray big = QFile::encodeName(m_pDir->filePath("big.png"));
    const QByteArray small = QFile::encodeName(m_pDir->filePath("small.png"));
    auto* pCanvas = m_pPreview->findChild<QWidget*>("canvas");
    const auto expectFitted = [&](QSize* pSize) {
        const qreal fRatio = pCanvas->devicePixelRatioF();
        const QSize box(qCeil(pCanvas->width() * fRatio), qCeil(pCanvas->height() * fRatio));
        QImage shown;
        QCOMPARE(m_pPreview->Cache().Show(big, &shown), State::Ready);
        QVERIFY2(shown.width() <= box.width() && shown.height() <= box.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
        QVERIFY(shown.width() == box.width() || shown.height() == box.height());
        QVERIFY(qAbs(shown.width() - 2 * shown.height()) <= 1);
        QCOMPARE(shown.pixelColor(shown.width() / 4, shown.height() / 2), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(shown.width() * 3 / 4, shown.height() / 2), QColor(Qt::blue));
        *pSize = shown.size();
    };
    QSize before, after;
    expectFitted(&before);
    QCOMPARE(CentreColour().red() > 0 || CentreColour().blue() > 0, true);
    m_pPreview->GoToFrame(1);
    m_pPreview->Settle();
    QImage shown;
    QCOMPARE(m_pPreview->Cache().Show(small, &shown), State::Ready);
    QCOMPARE(shown.size(), QSize(8, 6));
    QCOMPARE(CentreColour(), QColor(Qt::green));

    m_pPreview->GoToFrame(0);
    m_pPreview->resize(m_pPreview->width() + 400, m_pPreview->height() + 300);
    const QSize oldBox = m_pPreview->Cache().GetBox();
    QTRY_VERIFY(m_pPreview->Cache().GetBox() != oldBox);
    m_pPreview->Settle();
    expectFitted(&after);
    QVERIFY(after.width() > before.width());
}

void PreviewTest::cacheKeepsToItsBudget() {
    using State = fw::ui::ImageCache::State;
    WriteImages();
    WriteImage(m_pDir->filePath("white.png"), Qt::white);
    const auto path = [&](const char* pszName) {
        return QFile::encodeName(m_pDir->filePath(pszName));
    };
    const QByteArray a = path("red.png"), b = path("green.png"), c = path("sub/blue.png"),
                     d = path("white.png");
    const qint64 nImage = 8 * 6 * 4;  // one decoded 8 x 6 image
    fw::ui::ImageCache cache(3 * nImage);
    cache.Want({a, b, c, path("gone.png"), path("bad.png")});
    cache.WaitForDecodes();
    QCOMPARE(cache.GetBytes(), 3 * nImage);
    QCOMPARE(cache.Peek(path("gone.png")), State::Missing);
    QCOMPARE(cache.Peek(path("bad.png")), State::Unreadable);
    // b is the one least recently shown when d comes in.
    QImage shown;
    for (const QByteArray& s : {b, a, c}) QCOMPARE(cache.Show(s, &shown), State::Ready);
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::blue));
    cache.Want({d});
    cache.WaitForDecodes();
    QCOMPARE(cache.GetImageCount(), 3);
    QCOMPARE(cache.GetBytes(), 3 * nImage);
    QCOMPARE(cache.Peek(b), State::Absent);
    for (const QByteArray& s : {a, c, d}) QCOMPARE(cache.Peek(s), State::Ready);

    cache.ForgetFailures();
    QCOMPARE(cache.Peek(path("gone.png")), State::Absent);
    QCOMPARE(cache.Peek(a), State::Ready);
    cache.Clear();
    QCOMPARE(cache.GetBytes(), 0);
    QCOMPARE(cache.Peek(a), State::Absent);

    // The images wanted last are due: none is dropped before it is shown,
    // even past the budget; the next Want frees them.
    cache.Want({a, b, c, d});
    cache.WaitForDecodes();
    for (const QByteArray& s : {a, b, c, d}) QCOMPARE(cache.Peek(s), State::Ready);
    QCOMPARE(cache.GetBytes(), 4 * nImage);
    cache.Show(d, &shown);
    cache.Want({a});
    QCOMPARE(cache.GetImageCount(), 3);
    // The one wanted and the one shown stay; a never shown one went.
    QCOMPARE(cache.Peek(a), State::Ready);
    QCOMPARE(cache.Peek(d), State::Ready);

    // Decodes run on every thread while what the readers hold fits the
    // working budget, one at a time once a single decode passes it.
    fw::ui::ImageCache roomy, tight(qint64(1) << 20, nullptr, {}, 1);
    for (fw::ui::ImageCache* pCache : {&roomy, &tight}) {
        pCache->Want({a, b, c, d});
        pCache->WaitForDecodes();
        for (const QByteArray& s : {a, b, c, d}) QCOMPARE(pCache->Peek(s), State::Ready);
    }
    QCOMPARE(roomy.GetMostRunning(), std::min(roomy.GetThreadCount(), 4));
    QCOMPARE(tight.GetMostRunning(), 1);
}

// Whatever the image library does with a file, the editor goes on with its
// document, and what the canvas shows as unreadable is what the list counts.
void PreviewTest::hostileImagesAreCountedAsTheyAreShown() {
    const std::vector<fw::test::HostileImage> cases =
        fw::test::WriteHostileImages(m_pDir->path().toStdString());
    QStringList lines;
    for (const fw::test::HostileImage& c : cases) lines << QString::fromStdString(c.strName);
    OpenEditor(lines);
    OpenPreview();
    QStringList unreadable;
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
        m_pPreview->GoToFrame(i);
        m_pPreview->Settle();
        const QString strName = QString::fromStdString(cases[i].strName);
        if (cases[i].strDecode == "present") {
            QCOMPARE(Shown(), strName);
            continue;
        }
        QVERIFY2(Shown().startsWith(strName + ": cannot be read: "), qPrintable(Shown()));
        if (!cases[i].strReason.empty())
            QCOMPARE(Shown(), strName + ": cannot be read: " + cases[i].strReason.c_str());
        unreadable << QStringLiteral("Entry %1: ").arg(i + 1) + Shown();
    }
    QCOMPARE(MissingList(), unreadable);
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 0, unreadable: %1 of %2 images")
                                       .arg(unreadable.size())
                                       .arg(cases.size()));
    // The editor and its document are as they were.
    QVERIFY(m_pWindow->isVisible());
    QCOMPARE(Editor().Document().Table().GetRowCount(), static_cast<int>(cases.size()) + 1);
}

// A name is found by the bytes the list holds, whatever the locale makes of
// them.
void PreviewTest::namesThatAreNotUtf8AreFoundByTheirBytes() {
    const QByteArray name("walk_\xe9.0001.png");
    const QByteArray path = QFile::encodeName(m_pDir->path()) + '/' + name;
    QCOMPARE(fw::test::WriteTestImage(path.toStdString(),
                                      {8, 6, 3, "uint8", {1.0f, 0.0f, 0.0f}, {}, {}}),
             std::string());
    QFile list(m_pDir->filePath("walk.ifl"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(name + "\r\n");
    list.close();
    m_pApp = std::make_unique<fw::CIflEditorApp>();
    m_pWindow = std::make_unique<fw::ui::MainWindow>(
        *m_pApp, QFile::encodeName(m_pDir->filePath("walk.ifl")).toStdString());
    m_pWindow->show();
    m_pWindow->Start();
    OpenPreview();
    QCOMPARE(Text("missingLabel"), QStringLiteral("Missing: 0, unreadable: 0 of 1 image"));
    QCOMPARE(CentreColour(), QColor(Qt::red));
    // (QTemporaryDir cannot name it to remove it.)
    std::filesystem::remove(path.toStdString());
}

// --- gaps, ping-pong, in and out points --------------------------------------------

void PreviewTest::ChooseGaps(const char* pszChoice) {
    auto* pGaps = m_pPreview->findChild<QComboBox*>("gaps");
    QVERIFY(pGaps);
    const int nIndex = pGaps->findText(QLatin1String(pszChoice));
    QVERIFY2(nIndex >= 0, pszChoice);
    pGaps->setCurrentIndex(nIndex);
}

void PreviewTest::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(m_pPreview->findChild<QWidget*>("canvas"), key, modifiers);
}

std::vector<int> PreviewTest::PlayTicks(int nTicks) {
    std::vector<int> frames;
    m_pPreview->Play();
    const qint64 nStart = m_pClock->NowNs();
    for (int k = 1; k <= nTicks; ++k) {
        m_pPreview->Settle();
        m_pClock->SetTime(nStart + DueAt(k, 24) + kMicroNs);
        frames.push_back(m_pPreview->IsPlaying() ? static_cast<int>(m_pPreview->GetFrame()) + 1
                                                 : -1);
    }
    m_pPreview->Pause();
    return frames;
}

// The Playback menu's commands, each with its key, which acts once; a
// focused button keeps Space.
void PreviewTest::playbackCommandsInTheMenuAndByKey() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    QMenu* pMenu = nullptr;
    for (QMenu* pEach : m_pPreview->findChildren<QMenu*>())
        if (pEach->title() == QStringLiteral("&Playback")) pMenu = pEach;
    QVERIFY(pMenu);
    const auto command = [pMenu](const char* pszText) -> QAction* {
        for (QAction* pAction : pMenu->actions())
            if (pAction->text() == QLatin1String(pszText)) return pAction;
        return nullptr;
    };
    struct Case {
        const char* pszText;
        Qt::Key key;
        int nFrame;  // 1-based, from frame 5
    };
    const std::vector<Case> cases = {{"L&ast Frame", Qt::Key_End, 9},
                                     {"Step &Back", Qt::Key_Left, 4},
                                     {"First Fra&me", Qt::Key_Home, 1},
                                     {"Step &Forward", Qt::Key_Right, 6}};
    for (const Case& c : cases) {
        QAction* pAction = command(c.pszText);
        QVERIFY2(pAction, c.pszText);
        QCOMPARE(pAction->shortcut(), QKeySequence(c.key));
        m_pPreview->GoToFrame(4);
        pAction->trigger();
        QCOMPARE(m_pPreview->GetFrame() + 1, c.nFrame);
        m_pPreview->GoToFrame(4);
        Key(c.key);
        QCOMPARE(m_pPreview->GetFrame() + 1, c.nFrame);
    }
    QAction* pPlay = command("&Play");
    QVERIFY(pPlay);
    pPlay->trigger();
    QVERIFY(m_pPreview->IsPlaying());
    QCOMPARE(pPlay->text(), QStringLiteral("&Pause"));
    Key(Qt::Key_Space);
    QVERIFY(!m_pPreview->IsPlaying());
    QCOMPARE(pPlay->text(), QStringLiteral("&Play"));
    for (const char* pszText :
         {"Set &In Point", "Set &Out Point", "&Clear In and Out Points", "&Read Images Again"})
        QVERIFY2(command(pszText), pszText);
    // Space on a focused button presses it.
    auto* pForward = m_pPreview->findChild<QPushButton*>("forward");
    pForward->setFocus();
    QTest::keyClick(pForward, Qt::Key_Space);
    QCOMPARE(m_pPreview->GetFrame() + 1, 7);
    QVERIFY(!m_pPreview->IsPlaying());
}

// A missing and an unreadable frame as each choice shows them: the canvas
// says which entry has no image and why, and the list and counts stay.
void PreviewTest::gapsShowTheChosenPicture() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    const QString strYellow = m_pOtherDir->filePath("yellow.png");
    const QString strCounts = Text("missingLabel");
    const QStringList problems = MissingList();
    QCOMPARE(strCounts, QStringLiteral("Missing: 1, unreadable: 1 of 6 images"));
    QCOMPARE(m_pPreview->findChild<QComboBox*>("gaps")->currentText(), QStringLiteral("Card"));
    // Nothing is read ahead past the last frame: a frame held there is read
    // because the gap wants it.
    m_pPreview->findChild<QCheckBox*>("loop")->setChecked(false);
    struct Case {
        const char* pszChoice;
        QString strMissing, strUnreadable;
        QColor colour;
        bool bImage;
    };
    const QString strBad = QStringLiteral("bad.png: cannot be read: Not a PNG file");
    const std::vector<Case> cases = {
        {"Card", "gone.png: missing", strBad, QColor(128, 128, 128), false},
        {"Hold previous frame", "gone.png: missing, holding " + strYellow,
         strBad + ", holding " + strYellow, Qt::yellow, true},
        {"Black", "gone.png: missing, shown black", strBad + ", shown black", Qt::black, true},
    };
    for (const Case& c : cases) {
        ChooseGaps(c.pszChoice);
        for (int nFrame : {7, 8}) {
            // From the first frame, after the cache has dropped everything:
            // a held frame is read when a jump lands on the gap.
            m_pPreview->GoToFirst();
            m_pPreview->Settle();
            m_pPreview->Cache().Clear();
            m_pPreview->GoToFrame(nFrame);
            m_pPreview->Settle();
            QCOMPARE(Shown(), nFrame == 7 ? c.strMissing : c.strUnreadable);
            QCOMPARE(m_pPreview->findChild<PreviewCanvas*>()->HasImage(), c.bImage);
            QCOMPARE(CentreColour(), c.colour);
            QCOMPARE(Text("missingLabel"), strCounts);
            QCOMPARE(MissingList(), problems);
        }
    }
    // The choice stays through a table change (and the picture follows
    // it); a frame whose image is there shows it.
    Editor().Document().Table().SetCell(0, fw::COL_MULTIPLIER, "2");
    m_pPreview->Settle();
    QCOMPARE(m_pPreview->findChild<QComboBox*>("gaps")->currentText(), QStringLiteral("Black"));
    CheckFrame(9, 10, "Entry 6: gone.png", "gone.png: missing, shown black", Qt::black);
    // And while the window is closed and opened again.
    m_pPreview->close();
    m_pPreview->show();
    m_pPreview->Settle();
    QCOMPARE(m_pPreview->findChild<QComboBox*>("gaps")->currentText(), QStringLiteral("Black"));
    CheckFrame(9, 10, "Entry 6: gone.png", "gone.png: missing, shown black", Qt::black);
    m_pPreview->GoToFrame(1);
    m_pPreview->Settle();
    CheckFrame(2, 10, "Entry 1: red.png", "red.png", Qt::red);
    // Nothing earlier to hold: the card.
    ChooseGaps("Hold previous frame");
    Editor().Document().Table().SetCell(0, fw::COL_TITLE, "lost");
    m_pPreview->GoToFirst();
    m_pPreview->Settle();
    QCOMPARE(Shown(), QStringLiteral("lost.png: missing"));
    QVERIFY(!m_pPreview->findChild<PreviewCanvas*>()->HasImage());
}

// While playing, a gap holds the last picture shown, also coming back in
// ping-pong; and it is ready at once, so timing stays.
void PreviewTest::gapsHoldTheFramePlayedBefore() {
    WriteImages();
    OpenEditor({"red.png", "gone.png", "green.png"});
    OpenPreview();
    ChooseGaps("Hold previous frame");
    Key(Qt::Key_P);
    const std::vector<std::pair<QString, QColor>> expected = {
        {"gone.png: missing, holding red.png", Qt::red},
        {"green.png", Qt::green},
        {"gone.png: missing, holding green.png", Qt::green},
        {"red.png", Qt::red},
    };
    m_pPreview->Play();
    for (int k = 1; k <= 4; ++k) {
        m_pPreview->Settle();
        m_pClock->SetTime(DueAt(k, 24) + kMicroNs);
        QCOMPARE(Shown(), expected[k - 1].first);
        QCOMPARE(CentreColour(), expected[k - 1].second);
    }
    QCOMPARE(m_pPreview->GetLateFrames(), 0);
    // Stepping back onto the gap looks back through the list instead.
    m_pPreview->GoToFrame(2);
    m_pPreview->StepBy(-1);
    m_pPreview->Settle();
    QCOMPARE(Shown(), QStringLiteral("gone.png: missing, holding red.png"));
}

// Forward to the end, back to the start: each frame once at the turn, each
// entry held for its multiplier both ways; without Loop, one pass there and
// back.
void PreviewTest::pingPongPlaysThereAndBack() {
    WriteImages();
    OpenEditor({"red.png", "green.png 2", "sub/blue.png"});
    OpenPreview();
    auto* pLoop = m_pPreview->findChild<QCheckBox*>("loop");
    QAction* pPingPong = nullptr;
    QAction* pLoopEntry = nullptr;
    for (QAction* pAction : m_pPreview->findChildren<QAction*>()) {
        if (pAction->text() == QStringLiteral("Pi&ng-pong")) pPingPong = pAction;
        if (pAction->text() == QStringLiteral("&Loop")) pLoopEntry = pAction;
    }
    QVERIFY(pPingPong && pLoopEntry);
    QVERIFY(pPingPong->isCheckable() && !pPingPong->isChecked());
    QVERIFY(pLoopEntry->isChecked());
    // One press of P (a shortcut and the window's keys must not both act).
    Key(Qt::Key_P);
    QVERIFY(pPingPong->isChecked());
    QCOMPARE(PlayTicks(10), std::vector<int>({2, 3, 4, 3, 2, 1, 2, 3, 4, 3}));
    // Loop off by its key; the checkbox and the menu entry agree.
    Key(Qt::Key_L);
    QVERIFY(!pLoop->isChecked());
    QVERIFY(!pLoopEntry->isChecked());
    pLoop->setChecked(true);
    QVERIFY(pLoopEntry->isChecked());
    pLoopEntry->trigger();
    QVERIFY(!pLoop->isChecked());
    // Paused at frame 3 coming back: it goes on back, then stops at the first
    // frame; Play then starts forward again.
    QCOMPARE(PlayTicks(4), std::vector<int>({2, 1, -1, -1}));
    QCOMPARE(m_pPreview->GetFrame(), 0);
    QCOMPARE(PlayTicks(8), std::vector<int>({2, 3, 4, 3, 2, 1, -1, -1}));
    // Ping-pong off: forward to the end.
    Key(Qt::Key_P);
    QVERIFY(!pPingPong->isChecked());
    QCOMPARE(PlayTicks(4), std::vector<int>({2, 3, 4, -1}));
}

void PreviewTest::inAndOutPointsBoundPlayback() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    QCOMPARE(Text("rangeLabel"), QStringLiteral("No in or out point"));
    m_pPreview->GoToFrame(2);
    Key(Qt::Key_I);
    QCOMPARE(Text("rangeLabel"), QStringLiteral("In 3, out 9"));
    m_pPreview->GoToFrame(5);
    Key(Qt::Key_O);
    QCOMPARE(Text("rangeLabel"), QStringLiteral("In 3, out 6"));
    // The slider still spans the whole length.
    QCOMPARE(m_pPreview->findChild<QSlider*>("slider")->maximum(), 8);
    // Looping within the range, from inside it and from outside it (Play
    // starts at the in point); ping-pong turns at its ends.
    QCOMPARE(PlayTicks(6), std::vector<int>({3, 4, 5, 6, 3, 4}));
    m_pPreview->GoToFrame(7);
    QCOMPARE(m_pPreview->GetFrame(), 7);
    QCOMPARE(PlayTicks(5), std::vector<int>({4, 5, 6, 3, 4}));
    Key(Qt::Key_P);
    QCOMPARE(PlayTicks(6), std::vector<int>({5, 6, 5, 4, 3, 4}));
    Key(Qt::Key_P);
    m_pPreview->findChild<QCheckBox*>("loop")->setChecked(false);
    QCOMPARE(PlayTicks(4), std::vector<int>({5, 6, -1, -1}));
    QCOMPARE(Text("frameLabel"), QStringLiteral("frame 6 of 9"));

    // An in point after the out point clears the out point, an out point
    // before the in point the in point.
    m_pPreview->GoToFrame(7);
    Key(Qt::Key_I);
    QCOMPARE(Text("rangeLabel"), QStringLiteral("In 8, out 9"));
    m_pPreview->GoToFrame(1);
    Key(Qt::Key_O);
    QCOMPARE(Text("rangeLabel"), QStringLiteral("In 1, out 2"));
    Key(Qt::Key_X, Qt::AltModifier);
    QCOMPARE(Text("rangeLabel"), QStringLiteral("No in or out point"));

    // A table change that shortens the sequence clamps them.
    m_pPreview->GoToFrame(4);
    Key(Qt::Key_I);
    m_pPreview->GoToFrame(7);
    Key(Qt::Key_O);
    QCOMPARE(Text("rangeLabel"), QStringLiteral("In 5, out 8"));
    Editor().Document().Table().DeleteRow(6);
    Editor().Document().Table().DeleteRow(5);
    m_pPreview->Settle();
    QCOMPARE(Text("rangeLabel"), QStringLiteral("In 5, out 7"));
    Editor().Document().Table().DeleteRow(2);
    m_pPreview->Settle();
    QCOMPARE(Text("frameLabel"), QStringLiteral("frame 4 of 4"));
    QCOMPARE(Text("rangeLabel"), QStringLiteral("In 4, out 4"));
    m_pPreview->findChild<QCheckBox*>("loop")->setChecked(true);
    QCOMPARE(PlayTicks(2), std::vector<int>({4, 4}));
}

// Paused, the preview reads ahead one frame for each decode that may run
// at once, so that Play starts with them ready rather than with all of them
// decoding side by side; playing, a second of frames, so that decodes run
// ahead of the play at their own rate.
void PreviewTest::readsAheadAsFarAsDecodesRunAndASecondWhilePlaying() {
    QStringList lines;
    for (int i = 0; i < 30; ++i) lines << QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0'));
    OpenEditor(lines);
    OpenPreview();
    const int nThreads = 12;
    m_pPreview->Cache().SetThreadCount(nThreads);
    m_pPreview->GoToFrame(1);
    m_pPreview->GoToFrame(0);
    QStringList expected;
    for (int i = 0; i <= nThreads; ++i)
        expected << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
    const auto wanted = [this]() {
        QStringList names;
        for (const QByteArray& path : m_pPreview->Wanted())
            names << QFileInfo(QFile::decodeName(path)).completeBaseName();
        return names;
    };
    QCOMPARE(wanted(), expected);
    // Playing, a second of frames at the rate asked.
    QCOMPARE(m_pPreview->GetRate(), 24.0);
    m_pPreview->Play();
    for (int i = nThreads + 1; i <= 24; ++i)
        expected << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(wanted(), expected);
}

// The images decoded ahead are those that will play next, in that order:
// within the range, turning with ping-pong, and the frame before while
// paused.
void PreviewTest::decodesAheadFollowThePlay() {
    QStringList lines;
    for (int i = 0; i < 12; ++i) lines << QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0'));
    OpenEditor(lines);
    OpenPreview();
    m_pPreview->GoToFrame(3);
    Key(Qt::Key_I);
    m_pPreview->GoToFrame(8);
    Key(Qt::Key_O);
    const auto wanted = [this]() {
        QStringList names;
        for (const QByteArray& path : m_pPreview->Wanted())
            names << QFileInfo(QFile::decodeName(path)).completeBaseName();
        return names.join(' ');
    };
    auto* pLoop = m_pPreview->findChild<QCheckBox*>("loop");
    struct Case {
        bool bPingPong, bLoop, bPlaying;
        int nDirection;  // of the step to frame 6 (0-based)
        const char* pszWanted;
    };
    const std::vector<Case> cases = {
        {false, true, false, 1, "f06 f05 f07 f08 f03 f04"},
        {false, true, true, 1, "f06 f07 f08 f03 f04 f05"},
        {false, false, true, 1, "f06 f07 f08"},
        {true, false, true, 1, "f06 f07 f08 f05 f04 f03"},
        {true, true, true, -1, "f06 f05 f04 f03 f07 f08"},
        {true, false, true, -1, "f06 f05 f04 f03"},
        {true, true, false, -1, "f06 f07 f05 f04 f03 f08"},
    };
    for (const Case& c : cases) {
        m_pPreview->SetPingPong(c.bPingPong);
        pLoop->setChecked(c.bLoop);
        // Frame 6 reached by playing, forward from 5 or back from 7.
        m_pPreview->GoToFrame(c.nDirection > 0 ? 5 : 8);
        if (c.nDirection < 0) {
            m_pPreview->Play();
            m_pPreview->Settle();
            m_pClock->SetTime(m_pClock->NowNs() + DueAt(1, 24) + kMicroNs);
            QCOMPARE(m_pPreview->GetDirection(), -1);
        } else {
            m_pPreview->Play();
        }
        m_pPreview->Settle();
        m_pClock->SetTime(m_pClock->NowNs() + DueAt(1, 24) + kMicroNs);
        QCOMPARE(m_pPreview->GetFrame(), 6);
        QCOMPARE(m_pPreview->GetDirection(), c.nDirection);
        if (!c.bPlaying) m_pPreview->Pause();
        m_pPreview->Settle();
        if (!c.bPlaying) {
            // Pausing asks again when the frame next changes; a step there
            // and back does.
            m_pPreview->GoToFrame(c.nDirection > 0 ? 5 : 7);
            m_pPreview->GoToFrame(6);
        }
        QCOMPARE(wanted(), QString::fromLatin1(c.pszWanted));
        m_pPreview->Pause();
    }
}

// --- exposure, gamma and channels --------------------------------------------

namespace {

// The sRGB byte of a linear value, from the curve's definition.
int SrgbByte(double f) {
    f = std::clamp(f, 0.0, 1.0);
    return static_cast<int>(
        std::lround(255 * (f <= 0.0031308 ? 12.92 * f : 1.055 * std::pow(f, 1 / 2.4) - 0.055)));
}

double LinearOfByte(int n) {
    const double f = n / 255.0;
    return f <= 0.04045 ? f / 12.92 : std::pow((f + 0.055) / 1.055, 2.4);
}

// A key of the window's, pressed where the picture has the focus.
void Press(PreviewWindow* pPreview, Qt::Key key) {
    pPreview->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), pPreview);
    QWidget* pCanvas = pPreview->findChild<QWidget*>("canvas");
    pCanvas->setFocus();
    QTest::keyClick(pCanvas, key);
}

QAction* ImageCommand(PreviewWindow* pPreview, const QString& strText) {
    for (QMenu* pMenu : pPreview->findChild<QMenuBar*>("menuBar")->findChildren<QMenu*>())
        if (pMenu->title() == QStringLiteral("&Image"))
            for (QAction* pAction : pMenu->actions())
                if (pAction->text() == strText) return pAction;
    return nullptr;
}

}  // namespace

void PreviewTest::exposureAndGammaChangeWhatIsShownNotWhatIsRead() {
    const auto path = [this](const char* pszName) {
        return QFile::encodeName(m_pDir->filePath(pszName)).toStdString();
    };
    QCOMPARE(fw::test::WriteTestImage(path("grey.exr"), {16, 12, 3, "half", {0.18f}, {}, {}}), "");
    fw::test::WriteFooterlessTga(path("plain.tga"), 16, 12, 200, 100, 50);
    OpenEditor({"grey.exr", "plain.tga"});
    OpenPreview();
    auto* pExposure = m_pPreview->findChild<QDoubleSpinBox*>("exposure");
    auto* pGamma = m_pPreview->findChild<QDoubleSpinBox*>("gamma");
    QVERIFY(pExposure && pGamma);
    QCOMPARE(pExposure->accessibleName(), QStringLiteral("Exposure"));
    QCOMPARE(pGamma->accessibleName(), QStringLiteral("Gamma"));
    const int nDecodes = m_pPreview->Cache().GetDecodeCount();
    QCOMPARE(nDecodes, 2);
    // The cache holds each frame as read: halves at 8 bytes a pixel, bytes
    // at 4.
    QCOMPARE(m_pPreview->Cache().GetBytes(), qint64(16 * 12 * 8 + 16 * 12 * 4));

    const auto press = [this](Qt::Key key) { return [this, key]() { Press(m_pPreview, key); }; };
    struct Step {
        const char* pszWhat;
        std::function<void()> act;
        double fStops, fGamma;
        double fShown;  // the linear value shown
    };
    const std::vector<Step> steps = {
        {"as read", [] {}, 0.0, 1.0, 0.18},
        {"] twice: one stop up",
         [&] {
             press(Qt::Key_BracketRight)();
             press(Qt::Key_BracketRight)();
         },
         1.0, 1.0, 0.36},
        {"gamma typed", [&] { TypeInto(pGamma, QStringLiteral("2.2")); }, 1.0, 2.2,
         std::pow(0.36, 1 / 2.2)},
        {"[: half a stop down", press(Qt::Key_BracketLeft), 0.5, 2.2,
         std::pow(0.18 * std::sqrt(2.0), 1 / 2.2)},
        {"E resets both", press(Qt::Key_E), 0.0, 1.0, 0.18},
        {"exposure past its top", [&] { pExposure->setValue(12.0); }, 10.0, 1.0, 0.18 * 1024},
        {"] at the top", press(Qt::Key_BracketRight), 10.0, 1.0, 0.18 * 1024},
        {"the menu's Exposure Down",
         [this] { ImageCommand(m_pPreview, QStringLiteral("Exposure &Down"))->trigger(); }, 9.5,
         1.0, 0.18 * std::pow(2.0, 9.5)},
        {"gamma past its bottom", [&] { pGamma->setValue(0.01); }, 9.5, 0.1, 1.0},
        {"the menu's Reset",
         [this] {
             ImageCommand(m_pPreview, QStringLiteral("Reset &Exposure and Gamma"))->trigger();
         },
         0.0, 1.0, 0.18},
        {"exposure typed", [&] { TypeInto(pExposure, QStringLiteral("-3")); }, -3.0, 1.0, 0.18 / 8},
    };
    for (const Step& step : steps) {
        step.act();
        QVERIFY2(std::abs(pExposure->value() - step.fStops) < 1e-6, step.pszWhat);
        QVERIFY2(std::abs(pGamma->value() - step.fGamma) < 1e-6, step.pszWhat);
        const QColor shown = CentreColour();
        QVERIFY2(std::abs(shown.red() - SrgbByte(step.fShown)) <= 1 &&
                     shown.green() == shown.red() && shown.blue() == shown.red(),
                 qPrintable(QStringLiteral("%1: %2 instead of %3")
                                .arg(step.pszWhat)
                                .arg(shown.red())
                                .arg(SrgbByte(step.fShown))));
    }
    // Every setting was shown from the frame already read.
    QCOMPARE(m_pPreview->Cache().GetDecodeCount(), nDecodes);

    // The window's keys give way to a field being typed in.
    Press(m_pPreview, Qt::Key_E);
    auto* pRate = m_pPreview->findChild<QComboBox*>("rate");
    pRate->lineEdit()->setFocus();
    for (const Qt::Key key : {Qt::Key_BracketRight, Qt::Key_BracketLeft, Qt::Key_R, Qt::Key_A})
        QTest::keyClick(pRate->lineEdit(), key);
    QCOMPARE(pExposure->value(), 0.0);
    QCOMPARE(m_pPreview->View().channel, fw::images::Channel::All);

    // An integer image holds display values: exposure and gamma leave it.
    pExposure->setValue(4.0);
    pGamma->setValue(2.0);
    m_pPreview->GoToFrame(1);
    m_pPreview->Settle();
    QCOMPARE(CentreColour(), QColor(200, 100, 50));
}

void PreviewTest::channelsShowAsGrey() {
    const auto path = [this](const char* pszName) {
        return QFile::encodeName(m_pDir->filePath(pszName)).toStdString();
    };
    // Colour premultiplied by an alpha of 0.5, as a half EXR and a TGA.
    QCOMPARE(fw::test::WriteTestImage(path("glass.exr"),
                                      {16, 12, 4, "half", {0.05f, 0.1f, 0.2f, 0.5f}, {}, {}}),
             "");
    QCOMPARE(fw::test::WriteTestImage(path("glass.tga"),
                                      {16, 12, 4, "uint8", {0.2f, 0.1f, 0.4f, 0.5f}, {}, {}}),
             "");
    OpenEditor({"glass.exr", "glass.tga"});
    OpenPreview();
    const int nDecodes = m_pPreview->Cache().GetDecodeCount();
    // The centre of the picture lies on a light square or a dark one,
    // whichever the canvas's size makes it.
    const auto composites = [](const std::array<double, 3>& colour, bool bHalf) {
        std::vector<QColor> colours;
        for (const int nBehind : {204, 153}) {
            const auto shown = [&](double f) {
                return bHalf ? SrgbByte(f + 0.5 * LinearOfByte(nBehind))
                             : std::min(static_cast<int>(std::lround(f * 255)) +
                                            (127 * nBehind + 127) / 255,
                                        255);
            };
            colours.emplace_back(shown(colour[0]), shown(colour[1]), shown(colour[2]));
        }
        return colours;
    };
    const auto grey = [](int n) { return std::vector<QColor>{QColor(n, n, n)}; };
    struct Case {
        Qt::Key key;
        const char* pszLabel;
        const char* pszCommand;
        std::vector<QColor> half, bytes;
    };
    const std::vector<Case> cases = {
        {Qt::Key_R, "Channel: red", "&Red", grey(SrgbByte(0.05)), grey(51)},
        {Qt::Key_G, "Channel: green", "&Green", grey(SrgbByte(0.1)), grey(26)},
        {Qt::Key_B, "Channel: blue", "&Blue", grey(SrgbByte(0.2)), grey(102)},
        {Qt::Key_A, "Channel: alpha", "Al&pha", grey(128), grey(128)},
        {Qt::Key_C, "Channels: all", "&All Channels", composites({0.05, 0.1, 0.2}, true),
         composites({0.2, 0.1, 0.4}, false)},
    };
    for (int nFrame = 0; nFrame < 2; ++nFrame) {
        m_pPreview->GoToFrame(nFrame);
        m_pPreview->Settle();
        for (const Case& c : cases) {
            Press(m_pPreview, c.key);
            QCOMPARE(Text("channel"), QLatin1String(c.pszLabel));
            QVERIFY(ImageCommand(m_pPreview, QLatin1String(c.pszCommand))->isChecked());
            const QColor shown = CentreColour();
            const std::vector<QColor>& expected = nFrame == 0 ? c.half : c.bytes;
            // The TGA stores its colour divided by alpha: a step of rounding.
            const int nSlack = nFrame == 0 ? 1 : 2;
            const bool bMatch = std::any_of(expected.begin(), expected.end(), [&](QColor want) {
                return std::abs(shown.red() - want.red()) <= nSlack &&
                       std::abs(shown.green() - want.green()) <= nSlack &&
                       std::abs(shown.blue() - want.blue()) <= nSlack;
            });
            QVERIFY2(bMatch, qPrintable(QStringLiteral("frame %1, %2: %3 instead of %4")
                                            .arg(nFrame)
                                            .arg(QLatin1String(c.pszLabel), shown.name(),
                                                 expected.front().name())));
        }
    }
    // One channel is checked at a time.
    int nChecked = 0;
    for (const char* pszCommand : {"&Red", "&Green", "&Blue", "Al&pha", "&All Channels"})
        nChecked += ImageCommand(m_pPreview, QLatin1String(pszCommand))->isChecked() ? 1 : 0;
    QCOMPARE(nChecked, 1);
    // Alpha is shown as it is, whatever the exposure; a colour through it.
    m_pPreview->GoToFrame(0);
    m_pPreview->Settle();
    m_pPreview->findChild<QDoubleSpinBox*>("exposure")->setValue(1.0);
    Press(m_pPreview, Qt::Key_A);
    QCOMPARE(CentreColour(), QColor(128, 128, 128));
    Press(m_pPreview, Qt::Key_B);
    QVERIFY(std::abs(CentreColour().red() - SrgbByte(0.4)) <= 1);
    QCOMPARE(m_pPreview->Cache().GetDecodeCount(), nDecodes);
    QVERIFY(QDir().mkpath(QStringLiteral(FW_BUILD_DIR "/screenshots")));
    QVERIFY(m_pPreview->grab().save(QStringLiteral(FW_BUILD_DIR "/screenshots/preview_blue.png")));
}

// --- zoom, pan and the pixel readout ---------------------------------------

namespace {

// A picture whose every pixel says where it is: red and green the column
// and row within 256, blue which 256 of each.
QImage PlacedPicture(int nWidth, int nHeight) {
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return image;
}

QPoint PlaceOf(QRgb pixel) {
    return {qRed(pixel) + 256 * (qBlue(pixel) / 16), qGreen(pixel) + 256 * (qBlue(pixel) % 16)};
}

void SendMouse(QWidget* pWidget, QEvent::Type type, QPointF at,
               Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent event(type, at, pWidget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &event);
}

void SendWheel(QWidget* pWidget, QPointF at, int nDelta) {
    QWheelEvent event(at, pWidget->mapToGlobal(at), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pWidget, &event);
}

// The middle of a canvas pixel that shows the picture's point, or (-1, -1).
QPointF CanvasPointOf(const PreviewCanvas* pCanvas, QPoint point) {
    for (int y = 0; y < pCanvas->height(); ++y)
        for (int x = 0; x < pCanvas->width(); ++x)
            if (pCanvas->PicturePointAt(QPointF(x + 0.5, y + 0.5)) == point)
                return QPointF(x + 0.5, y + 0.5);
    return QPointF(-1, -1);
}

// Presses a key of the window's menus, as the user does: the window active.
void PressKey(QWidget* pWindow, Qt::Key key) {
    pWindow->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), pWindow);
    QTest::keyClick(pWindow->findChild<QWidget*>("canvas"), key);
}

}  // namespace

void PreviewTest::actualPixelsShowTheFramesOwnPixels() {
    using State = fw::ui::ImageCache::State;
    QVERIFY(PlacedPicture(1600, 1200).save(m_pDir->filePath("big.png"), "PNG"));
    QVERIFY(PlacedPicture(900, 700).save(m_pDir->filePath("other.png"), "PNG"));
    OpenEditor({"big.png", "other.png"});
    OpenPreview();
    auto* pCanvas = m_pPreview->findChild<PreviewCanvas*>("canvas");
    QVERIFY(pCanvas->width() < 1600 && pCanvas->height() < 1200);
    QVERIFY2(Text("zoomLabel").startsWith("1600 x 1200, fit ("), qPrintable(Text("zoomLabel")));
    const QByteArray big = QFile::encodeName(m_pDir->filePath("big.png"));
    QImage read;
    QCOMPARE(m_pPreview->Cache().Show(big, &read), State::Ready);
    QVERIFY(read.width() < 1600);

    PressKey(m_pPreview, Qt::Key_1);
    m_pPreview->Settle();
    QCOMPARE(Text("zoomLabel"), QStringLiteral("1600 x 1200, 100%"));
    // The frame is read at its own size, and each canvas pixel about the
    // centre shows one pixel of it: neighbours on the canvas are neighbours
    // in the picture, its middle in the middle.
    QCOMPARE(m_pPreview->Cache().GetBox(), QSize());
    QCOMPARE(m_pPreview->Cache().Show(big, &read), State::Ready);
    QCOMPARE(read.size(), QSize(1600, 1200));
    // (The canvas's grab is in device pixels.)
    const auto expectOneToOne = [&](QPoint middle) {
        const QImage shown = pCanvas->grab().toImage();
        QCOMPARE(shown.size(), pCanvas->size() * pCanvas->devicePixelRatio());
        const QPoint centre(shown.width() / 2, shown.height() / 2);
        const QPoint place = PlaceOf(shown.pixel(centre));
        QVERIFY2(qAbs(place.x() - middle.x()) <= 1 && qAbs(place.y() - middle.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(place.x()).arg(place.y())));
        for (int dy = -20; dy <= 20; dy += 5)
            for (int dx = -20; dx <= 20; dx += 5)
                QCOMPARE(PlaceOf(shown.pixel(centre + QPoint(dx, dy))), place + QPoint(dx, dy));
    };
    expectOneToOne({800, 600});
    // Playing on keeps the zoom; a frame of another size is shown one to
    // one too, at its own size.
    m_pPreview->StepBy(1);
    m_pPreview->Settle();
    QCOMPARE(Text("zoomLabel"), QStringLiteral("900 x 700, 100%"));
    expectOneToOne({450, 350});

    // Fit again: the box is the canvas once more.
    PressKey(m_pPreview, Qt::Key_F);
    m_pPreview->Settle();
    QVERIFY2(Text("zoomLabel").startsWith("900 x 700, fit ("), qPrintable(Text("zoomLabel")));
    QVERIFY(m_pPreview->Cache().GetBox().isValid());
    QCOMPARE(m_pPreview->Cache().Show(QFile::encodeName(m_pDir->filePath("other.png")), &read),
             State::Ready);
    QVERIFY(read.width() < 900);
    // The frame read smaller covers the whole picture: its points show
    // where the canvas says they are.
    const QImage fitted = pCanvas->grab().toImage();
    for (const auto& [fX, fY] : {std::pair{0.3, 0.2}, std::pair{0.5, 0.5}, std::pair{0.7, 0.9}}) {
        const QPointF at(std::floor(pCanvas->width() * fX) + 0.5,
                         std::floor(pCanvas->height() * fY) + 0.5);
        const QPoint point = pCanvas->PicturePointAt(at);
        QVERIFY(point.x() >= 0);
        const QPoint shown = PlaceOf(fitted.pixel((at * pCanvas->devicePixelRatio()).toPoint()));
        QVERIFY2((shown - point).manhattanLength() <= 8,
                 qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
    }
    const QPoint middle =
        pCanvas->PicturePointAt(QPointF(pCanvas->width() / 2.0, pCanvas->height() / 2.0));
    QVERIFY((middle - QPoint(450, 350)).manhattanLength() <= 2);
}

void PreviewTest::zoomKeepsThePointUnderThePointerAndDragPans() {
    QVERIFY(PlacedPicture(1600, 1200).save(m_pDir->filePath("big.png"), "PNG"));
    OpenEditor({"big.png"});
    OpenPreview();
    auto* pCanvas = m_pPreview->findChild<PreviewCanvas*>("canvas");
    // The keys step by the square root of two, through one to one.
    PressKey(m_pPreview, Qt::Key_1);
    const std::vector<std::pair<Qt::Key, const char*>> steps = {
        {Qt::Key_Minus, "71%"},  {Qt::Key_Minus, "50%"}, {Qt::Key_Equal, "71%"},
        {Qt::Key_Plus, "100%"},  {Qt::Key_Plus, "141%"}, {Qt::Key_Plus, "200%"},
        {Qt::Key_Minus, "141%"}, {Qt::Key_Minus, "100%"}};
    const QPointF middle(pCanvas->width() / 2.0, pCanvas->height() / 2.0);
    for (const auto& [key, pszZoom] : steps) {
        PressKey(m_pPreview, key);
        QCOMPARE(Text("zoomLabel"), QStringLiteral("1600 x 1200, ") + pszZoom);
        // About the canvas's centre.
        QVERIFY((pCanvas->PicturePointAt(middle) - QPoint(800, 600)).manhattanLength() <= 2);
    }
    // Below one to one the frames are read at the size shown.
    PressKey(m_pPreview, Qt::Key_Minus);
    QCOMPARE(m_pPreview->Cache().GetBox(), QSize(qCeil(1600 * M_SQRT1_2), qCeil(1200 * M_SQRT1_2)));
    PressKey(m_pPreview, Qt::Key_Equal);
    QCOMPARE(m_pPreview->Cache().GetBox(), QSize());

    // The wheel zooms about the pointer: the picture's point under it stays
    // there, as the canvas shows it.
    const QPointF at(pCanvas->width() * 0.3, pCanvas->height() * 0.7);
    const QPoint under = pCanvas->PicturePointAt(at);
    for (int nDelta : {120, 120, -120, 120}) {
        SendWheel(pCanvas, at, nDelta);
        m_pPreview->Settle();
        const QPoint now = pCanvas->PicturePointAt(at);
        QVERIFY2((now - under).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(now.x()).arg(now.y())));
        const QPoint shown =
            PlaceOf(pCanvas->grab().toImage().pixel((at * pCanvas->devicePixelRatio()).toPoint()));
        QVERIFY2((shown - under).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
    }
    QCOMPARE(Text("zoomLabel"), QStringLiteral("1600 x 1200, 200%"));

    // Dragging pans by as much as the pointer moves, and no further than
    // the picture's edge.
    PressKey(m_pPreview, Qt::Key_1);
    const QPoint before = pCanvas->PicturePointAt(middle);
    SendMouse(pCanvas, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    SendMouse(pCanvas, QEvent::MouseMove, middle + QPointF(-50, -30), Qt::NoButton, Qt::LeftButton);
    SendMouse(pCanvas, QEvent::MouseButtonRelease, middle + QPointF(-50, -30), Qt::LeftButton);
    // (One to one, a canvas point holds devicePixelRatio picture pixels.)
    QCOMPARE(pCanvas->PicturePointAt(middle),
             before + QPoint(50, 30) * pCanvas->devicePixelRatio());
    SendMouse(pCanvas, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    SendMouse(pCanvas, QEvent::MouseMove, middle + QPointF(-5000, 5000), Qt::NoButton,
              Qt::LeftButton);
    SendMouse(pCanvas, QEvent::MouseButtonRelease, middle + QPointF(-5000, 5000), Qt::LeftButton);
    const QImage shown = pCanvas->grab().toImage();
    QCOMPARE(PlaceOf(shown.pixel(shown.width() - 1, 0)), QPoint(1599, 0));
    const double fPixel = 1.0 / pCanvas->devicePixelRatio();  // a device pixel
    QCOMPARE(pCanvas->PicturePointAt(QPointF(pCanvas->width() - fPixel / 2, fPixel / 2)),
             QPoint(1599, 0));
    {
        // As it looks zoomed, on a dark palette too.
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        m_pPreview->setPalette(dark);
        QDir().mkpath(QStringLiteral(FW_BUILD_DIR "/screenshots"));
        QVERIFY(
            m_pPreview->grab().save(QStringLiteral(FW_BUILD_DIR "/screenshots/preview_zoom.png")));
        m_pPreview->setPalette(QPalette());
    }

    // Fitted, the picture cannot be dragged.
    PressKey(m_pPreview, Qt::Key_F);
    QVERIFY(Text("zoomLabel").startsWith("1600 x 1200, fit ("));
    SendMouse(pCanvas, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    SendMouse(pCanvas, QEvent::MouseMove, middle + QPointF(-50, -30), Qt::NoButton, Qt::LeftButton);
    SendMouse(pCanvas, QEvent::MouseButtonRelease, middle + QPointF(-50, -30), Qt::LeftButton);
    QVERIFY((pCanvas->PicturePointAt(middle) - QPoint(800, 600)).manhattanLength() <= 2);
}

void PreviewTest::pixelReadoutGivesTheFilesOwnValues() {
    const auto path = [this](const char* pszName) {
        return QFile::encodeName(m_pDir->filePath(pszName)).toStdString();
    };
    QCOMPARE(fw::test::WriteTestImage(path("grey.exr"),
                                      {8, 6, 4, "half", {0.1875f, 0.5f, 2.25f, 1.0f}, {}, {}}),
             "");
    fw::test::TestImage wide{8, 6, 3, "uint16", {}, {}, {}, {}, 0};
    wide.pixel = [](int x, int y, int c) { return (1000.0f * (x + 10 * y) + c) / 65535.0f; };
    QCOMPARE(fw::test::WriteTestImage(path("wide.png"), wide), "");
    fw::test::TestImage narrow{8, 6, 3, "uint8", {}, {}, {}, {}, 0};
    narrow.pixel = [](int x, int y, int c) { return (10.0f * x + y + 100.0f * c) / 255.0f; };
    QCOMPARE(fw::test::WriteTestImage(path("narrow.png"), narrow), "");
    OpenEditor({"grey.exr", "wide.png", "narrow.png", "wide.png"});
    OpenPreview();
    auto* pCanvas = m_pPreview->findChild<PreviewCanvas*>("canvas");
    auto* pLabel = m_pPreview->findChild<QLabel*>("pixelLabel");
    QCOMPARE(pLabel->accessibleName(), QStringLiteral("Pixel values"));
    QCOMPARE(pLabel->textFormat(), Qt::PlainText);
    QCOMPARE(pLabel->text(), QString());

    // The point of the picture at (5, 2), in whichever frame is shown.
    const auto canvasPointOf = [&](QPoint point) { return CanvasPointOf(pCanvas, point); };
    const QPointF at = canvasPointOf({5, 2});
    QVERIFY(at.x() >= 0);
    SendMouse(pCanvas, QEvent::MouseMove, at);
    // A half value as the file holds it; the integer codes of 16 and 8 bits.
    QTRY_COMPARE(pLabel->text(), QStringLiteral("x 5, y 2: R 0.1875 G 0.5000 B 2.2500 A 1.0000"));
    // The pointer stays: the readout follows the frame.
    m_pPreview->StepBy(1);
    QTRY_COMPARE(pLabel->text(), QStringLiteral("x 5, y 2: R 25000 G 25001 B 25002"));
    m_pPreview->StepBy(1);
    QTRY_COMPARE(pLabel->text(), QStringLiteral("x 5, y 2: R 52 G 152 B 252"));
    // A sweep faster than the readouts: the latest point wins.
    for (int x = 0; x <= 5; ++x) SendMouse(pCanvas, QEvent::MouseMove, canvasPointOf({x, 1}));
    QTRY_COMPARE(pLabel->text(), QStringLiteral("x 5, y 1: R 51 G 151 B 251"));
    QDir().mkpath(QStringLiteral(FW_BUILD_DIR "/screenshots"));
    QVERIFY(m_pPreview->grab().save(QStringLiteral(FW_BUILD_DIR "/screenshots/preview_pixel.png")));
    // Off the canvas, no readout.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pCanvas, &leave);
    QCOMPARE(pLabel->text(), QString());

    // A file that makes the image library crash, put in place of the frame
    // shown: the reader that reads it dies, the label says so in one line,
    // and the editor goes on.
    m_pPreview->StepBy(1);
    m_pPreview->Settle();
    const std::vector<fw::test::HostileImage> hostile =
        fw::test::WriteHostileImages(m_pOtherDir->path().toStdString());
    QVERIFY(QFile::remove(m_pDir->filePath("wide.png")));
    QVERIFY(QFile::copy(m_pOtherDir->filePath("bpc0.sgi"), m_pDir->filePath("wide.png")));
    SendMouse(pCanvas, QEvent::MouseMove, canvasPointOf({1, 1}));
    QTRY_VERIFY(pLabel->text().startsWith(QStringLiteral("x 1, y 1: cannot be read: ")));
    QVERIFY2(!pLabel->text().contains(QLatin1Char('\n')), qPrintable(pLabel->text()));
    QVERIFY(m_pWindow->isVisible());
    m_pPreview->GoToFrame(2);
    QTRY_COMPARE(pLabel->text(), QStringLiteral("x 1, y 1: R 11 G 111 B 211"));
}

void PreviewTest::screenshot() {
    WriteImages();
    OpenEditor(StandardList());
    OpenPreview();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPreview));
    m_pPreview->GoToFrame(1);
    m_pPreview->Settle();
    const QString strDir = QStringLiteral(FW_BUILD_DIR "/screenshots");
    QDir().mkpath(strDir);
    QVERIFY(m_pPreview->grab().save(strDir + "/preview.png"));
    // Every text is shown whole inside the window.
    const QRect client = m_pPreview->rect();
    for (QWidget* w : m_pPreview->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty()) continue;
        const QRect placed(w->mapTo(m_pPreview, QPoint(0, 0)), w->size());
        QVERIFY2(client.contains(placed), qPrintable(w->objectName()));
        if (auto* pLabel = qobject_cast<QLabel*>(w))
            QVERIFY2(pLabel->fontMetrics().horizontalAdvance(pLabel->text()) <= pLabel->width(),
                     qPrintable(pLabel->text()));
    }
    m_pPreview->GoToFrame(7);
    m_pPreview->Settle();
    QVERIFY(m_pPreview->grab().save(strDir + "/preview_missing.png"));
}

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
