#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/entry_table.h"
#include "ifl/entry_image.h"
#include "ifl/play_sequence.h"
#include "images/view_transform.h"
#include "ui/image_scan.h"
#include "ui/preview/image_cache.h"
#include "ui/preview/preview_clock.h"
#include "ui/table_watcher.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListView;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;
class QStringListModel;
class QTimer;
class QVBoxLayout;

namespace fw {
class IflDocument;
}

namespace fw::ui {

class PreviewCanvas;

// The document played as a reader of the file plays it: each file entry
// held for its multiplier at a chosen frame rate, with the images that are
// missing listed. It only reads the document, and follows every change of
// the table. Playback never skips a frame: one whose image is not decoded
// in time is shown late, and the window says that it runs behind. Every
// image that is missing or cannot be read is listed with its reason.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // pClock is not owned; without one the window keeps real time.
    PreviewWindow(IflDocument& doc, QWidget* pParent, PreviewClock* pClock = nullptr);
    ~PreviewWindow() override;

    std::int64_t GetFrame() const { return m_nFrame; }
    const PlaySequence& Sequence() const { return m_seq; }
    bool IsPlaying() const { return m_bPlaying; }
    // Frames per second.
    double GetRate() const { return m_rate.Fps(); }
    // What a frame whose image is missing or cannot be read shows.
    enum class Gaps { Card, HoldPrevious, Black };
    Gaps GetGaps() const { return m_gaps; }
    // The frames played, first and last (the whole sequence without in and
    // out points), and 1 forward or -1 backward (ping-pong).
    std::int64_t GetIn() const;
    std::int64_t GetOut() const;
    int GetDirection() const { return m_nDir; }
    // The images last asked of the cache, in the order they are to be read.
    const QList<QByteArray>& Wanted() const { return m_wanted; }
    int GetLateFrames() const { return m_nLateFrames; }
    ImageCache& Cache() { return m_cache; }
    // How frames are shown: exposure, gamma, channel.
    const images::ViewSettings& View() const { return m_view; }

    void Play();
    void Pause();
    void StepBy(int nFrames);
    void GoToFrame(std::int64_t nFrame);
    void GoToFirst() { GoToFrame(0); }
    void GoToLast() { GoToFrame(m_seq.GetFrameCount() - 1); }
    void SetPingPong(bool bOn);
    // The range played, from the frame shown; an in point after the out
    // point clears the out point, and an out point before the in point the
    // in point.
    void SetInPoint();
    void SetOutPoint();
    void ClearInOut();
    // Takes a document folder that changed without a table change (Save As).
    void Refresh();
    // Forgets every image that could not be read and looks at the disk again
    // (F5).
    void Reread();
    // Applies a pending rebuild and waits for the scan and the decodes, so
    // that a test sees the window as it settles.
    void Settle();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    // "Framewright Preview - " and the document's title.
    void UpdateTitle();
    void BuildControls();
    // The window's menus: zoom, the image's colours and channels, and
    // playback; every command there has its key.
    void BuildMenus(QVBoxLayout* pLayout);
    // The warning's red, one that reads on the window's background.
    void ColourBehindLabel();
    // The View menu's zoom commands, the label of the frame's size and zoom,
    // and the pixel readout under the pointer.
    void BuildZoom(QVBoxLayout* pLayout);
    QWidget* BuildTransport();
    // The Image menu's channels and exposure commands, and the row of the
    // Exposure and Gamma controls.
    void BuildImageMenu();
    QWidget* BuildViewRow();
    void SetChannel(images::Channel channel);
    void SetExposure(double fStops);
    void SetGamma(double fGamma);
    // Sets one of the view's numbers (clamped to fMin..fMax) and its
    // control, and shows the frame again if it changed.
    void SetViewValue(QDoubleSpinBox& control, float& fSetting, double fValue, float fMin,
                      float fMax);
    // The frame on screen shown again under the view's settings, from the
    // frame the cache holds (no file is read again).
    void ApplyView();
    // What the canvas shows of a source frame under the view's settings.
    QImage Displayed(const QImage& source);
    void BuildRate(QWidget* pRow);
    QWidget* BuildInfo();
    // The Playback menu's commands, and the row of the range and the gap
    // choice.
    void BuildPlaybackMenu();
    QAction* AddPlaybackCommand(const QString& strText, const QKeySequence& key);
    QWidget* BuildPlayRow();
    // The Playback command whose key this is, if any.
    QAction* PlaybackCommandOf(const QKeyEvent& event) const;
    QPushButton* AddButton(QWidget* pRow, const char* pszName, const QString& strTip, int nIcon);
    void Rebuild();

    // bPlayedOn: playback reached it from the frame shown before.
    void ShowFrame(std::int64_t nFrame, bool bPlayedOn = false);
    void UpdatePicture();
    // A frame without an image, as the gap choice shows it.
    void ShowGap(const QString& strName, const QString& strReason);
    // The nearest item before nItem whose image is not known to fail; -1
    // when there is none.
    int HoldSourceBefore(int nItem) const;
    QImage BlackImage();
    void UpdateRange();
    void WantImages(const QList<QByteArray>& paths);
    void UpdateLabels();
    void UpdateLength();
    void OnScanned(const ImageScanResult& result);
    void UpdateProblems();
    void UpdatePlayButton();
    void Prefetch();
    // The canvas's size in device pixels, the box frames are read to fit.
    QSize CanvasBox() const;
    void FollowCanvasSize();
    // The box frames are read to fit: the canvas while the picture is
    // fitted, else the picture at the zoom (at its own size from one to one
    // up), so that a zoomed picture is never an enlarged small frame.
    QSize WantedBox() const;
    // The picture's own size, from its header (the image as read, while the
    // header is not known).
    QSize PictureSizeOf(const QByteArray& path, QSize read) const;
    void OnViewChanged();
    // The readout of the pixel under the pointer: read by the image reader
    // on a thread of its own, one at a time, the latest point next.
    struct Readout {
        QByteArray path;
        QPoint point;
        bool operator==(const Readout&) const = default;
    };
    void OnPointerMoved(QPoint point);
    void StartReadout();
    void OnReadout(const Readout& readout, const images::PixelResult& result);
    // The bytes of the path of item nItem's image, as the list holds them.
    QByteArray PathOf(int nItem) const;

    void OnTick();
    void OnDecoded(const QByteArray& path);
    void OnRateText(const QString& strText);
    void OnRateEdited();
    void OnSlider(int nValue);
    void OnMissingClicked(int nRow);
    // Playback times: the frame shown at the anchor time, and the next one
    // due nNextIndex frame periods later.
    void Anchor(qint64 nNowNs);
    // Anchors at the clock's present time and waits for the next frame.
    void AnchorNow();
    qint64 DueNs() const;
    // The frame played after the one shown, and the direction from there;
    // a frame of -1 when playback ends.
    struct Step {
        std::int64_t nFrame;
        int nDir;
    };
    Step NextStep() const;
    bool IsFrameReady(std::int64_t nFrame) const;

    IflDocument& m_doc;
    // One rebuild for all the changes of one command; the table is watched
    // while the editor window is shown.
    TableWatcher m_watcher;
    std::unique_ptr<PreviewClock> m_pOwnClock;
    PreviewClock* m_pClock;
    PlaySequence m_seq;
    std::string m_strFolder;
    ImageCache m_cache;
    // Headers are read by the cache's readers.
    ImageScan m_scan{m_cache.SharedReaders()};
    // What the scan found, and the decodes since, for each image path.
    QHash<QByteArray, images::ImageCheck> m_pathChecks;
    bool m_bScanned = false;
    std::vector<int> m_problemItems;

    std::int64_t m_nFrame = 0;
    int m_nShownItem = -1;
    FrameRate m_rate;
    bool m_bPlaying = false;
    bool m_bLoop = true;
    bool m_bPingPong = false;
    int m_nDir = 1;
    std::int64_t m_nIn = -1;  // -1: none
    std::int64_t m_nOut = -1;
    Gaps m_gaps = Gaps::Card;
    bool m_bPlayedOn = false;  // the frame shown came after the one before
    // The last image shown, the one a gap holds while playing on.
    QImage m_lastImage;
    QString m_strLastName;
    int m_nHoldItem = -1;  // the item a gap waits for to hold
    QImage m_blackImage;
    QList<QByteArray> m_wanted;
    bool m_bStale = true;          // the table changed while hidden
    bool m_bPictureStale = false;  // the item under the frame may differ
    qint64 m_nAnchorNs = 0;
    qint64 m_nNextIndex = 1;
    int m_nLateFrames = 0;
    std::int64_t m_nSliderScale = 1;

    QMenuBar* m_pMenuBar = nullptr;
    QMenu* m_pViewMenu = nullptr;
    QMenu* m_pImageMenu = nullptr;
    QMenu* m_pPlaybackMenu = nullptr;
    QAction* m_pPlayAction = nullptr;
    QAction* m_pLoopAction = nullptr;
    QAction* m_pPingPongAction = nullptr;
    QLabel* m_pRangeLabel = nullptr;
    QComboBox* m_pGaps = nullptr;
    images::ViewSettings m_view;
    images::DisplayTransform m_transform;
    QImage m_shown;  // the last frame rendered for the canvas
    QImage m_spare;  // the one before, written again when no one holds it
    QDoubleSpinBox* m_pExposure = nullptr;
    QDoubleSpinBox* m_pGamma = nullptr;
    QLabel* m_pChannelLabel = nullptr;
    QList<QAction*> m_channelActions;  // in the order of images::Channel
    PreviewCanvas* m_pCanvas = nullptr;
    QLabel* m_pZoomLabel = nullptr;
    QLabel* m_pPixelLabel = nullptr;
    bool m_bBoxForZoom = false;  // the box was set by a zoom
    std::optional<Readout> m_readoutWanted;
    bool m_bReadoutRunning = false;
    QThreadPool m_readoutPool;
    QTimer* m_pBoxTimer = nullptr;
    QSlider* m_pSlider = nullptr;
    QPushButton* m_pPlay = nullptr;
    QAbstractButton* m_pLoop = nullptr;
    QComboBox* m_pRate = nullptr;
    QLabel* m_pRateNote = nullptr;
    QLabel* m_pFrameLabel = nullptr;
    QLabel* m_pEntryLabel = nullptr;
    QLabel* m_pLengthLabel = nullptr;
    QLabel* m_pBehindLabel = nullptr;
    QLabel* m_pMissingLabel = nullptr;
    QListView* m_pMissingList = nullptr;
    QStringListModel* m_pMissingModel = nullptr;
};

// Opens the editor's one preview window, made on first use as a window of
// its own owned by pEditorWindow (so it closes with it), and raises it.
void ShowPreview(IflDocument& doc, QWidget* pEditorWindow);
// Deletes that window, if there is one. The editor window calls it before
// its document goes (first thing in its destructor): the preview watches the
// document's table until it is deleted or the editor window is closed.
void DestroyPreview(QWidget* pEditorWindow);

}  // namespace fw::ui
