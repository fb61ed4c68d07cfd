#include "ui/preview/preview_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "core/document.h"
#include "ui/entry_list_model.h"
#include "ui/preview/preview_canvas.h"
#include "ui/preview/preview_clock.h"
#include "ui/qt_controls.h"

namespace fw::ui {

namespace {

// The rates players offer; 24, the rate of film and most animation, first
// taken.
const char* const kOfferedRates[] = {"23.976", "24", "25",    "29.97", "30",
                                     "48",     "50", "59.94", "60"};
constexpr const char* kDefaultRate = "24";
// Images decoded ahead of the one on screen, at most; fewer when the
// cache's budget holds fewer.
constexpr int kAhead = 8;
// What the window says it shows, in the order of images::Channel.
const char* const kChannelNames[] = {"Channels: all", "Channel: red", "Channel: green",
                                     "Channel: blue", "Channel: alpha"};

QString Plural(std::int64_t n, const char* pszOne, const char* pszMany) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? pszOne : pszMany);
}

// A one-line label whose text, when wider than the label, is shown cut in
// the middle: a long path keeps its end, where the frame number and the
// extension are. The label holds the whole text (screen readers read it)
// and shows it in its tooltip.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override {
        return QSize(fontMetrics().averageCharWidth() * 12, QLabel::minimumSizeHint().height());
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()),
                              foregroundRole());
    }
    bool event(QEvent* pEvent) override {
        if (pEvent->type() != QEvent::ToolTip) return QLabel::event(pEvent);
        if (fontMetrics().horizontalAdvance(text()) > contentsRect().width())
            QToolTip::showText(static_cast<QHelpEvent*>(pEvent)->globalPos(), PlainToolTip(text()),
                               this);
        else
            QToolTip::hideText();
        return true;
    }
};

}  // namespace

PreviewWindow::PreviewWindow(IflDocument& doc, QWidget* pParent, PreviewClock* pClock)
    : QWidget(pParent, Qt::Window),
      m_doc(doc),
      m_watcher(doc.Table(), [this]() { Rebuild(); }),
      m_pClock(pClock) {
    if (!m_pClock) {
        m_pOwnClock = std::make_unique<SteadyPreviewClock>();
        m_pClock = m_pOwnClock.get();
    }
    UpdateTitle();
    BuildControls();
    // Escape and the desktop's close keys close the preview, whatever has
    // the focus inside it.
    auto* pClose = new QAction(this);
    QList<QKeySequence> keys = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!keys.contains(key)) keys.append(key);
    pClose->setShortcuts(keys);
    pClose->setShortcutContext(Qt::WindowShortcut);
    connect(pClose, &QAction::triggered, this, &QWidget::close);
    addAction(pClose);
    // The menu bar and the rows under the picture take some 300 pixels:
    // the picture keeps about 580 x 370 of the window.
    resize(600, 680);
    connect(m_pClock, &PreviewClock::Tick, this, &PreviewWindow::OnTick);
    connect(&m_cache, &ImageCache::Decoded, this, &PreviewWindow::OnDecoded);
    connect(&m_scan, &ImageScan::Done, this, &PreviewWindow::OnScanned);

    // The editor window closing closes the preview; from then on the
    // document may go at any time, so the table is no longer watched.
    if (pParent) pParent->installEventFilter(this);
    m_watcher.Post();
}

PreviewWindow::~PreviewWindow() {
    // The controls go after this window's own part: the focus leaving a
    // field as they go (the rate, exposure or gamma being typed in) must
    // not call back into it.
    for (QObject* pChild : findChildren<QObject*>())
        QObject::disconnect(pChild, nullptr, this, nullptr);
    m_watcher.Watch(false);
    m_pClock->CancelWake();
    // A readout running ends with the readers, before the cache goes.
    if (m_bReadoutRunning) m_cache.Readers().Shutdown();
    m_readoutPool.waitForDone();
}

void PreviewWindow::BuildControls() {
    auto* pLayout = new QVBoxLayout(this);
    BuildMenus(pLayout);
    m_pCanvas = new PreviewCanvas(this);
    m_pCanvas->setObjectName(QStringLiteral("canvas"));
    // The picture holds the focus, so that Space and the arrow keys reach
    // the window's keys rather than a field.
    m_pCanvas->setFocusPolicy(Qt::StrongFocus);
    m_pCanvas->setFocus();
    pLayout->addWidget(m_pCanvas, 1);
    BuildZoom(pLayout);
    m_pBoxTimer = new QTimer(this);
    m_pBoxTimer->setSingleShot(true);
    m_pBoxTimer->setInterval(150);
    connect(m_pBoxTimer, &QTimer::timeout, this, &PreviewWindow::FollowCanvasSize);
    m_pCanvas->installEventFilter(this);
    m_pSlider = new QSlider(Qt::Horizontal, this);
    m_pSlider->setObjectName(QStringLiteral("slider"));
    m_pSlider->setAccessibleName(QStringLiteral("Position"));
    connect(m_pSlider, &QSlider::valueChanged, this, &PreviewWindow::OnSlider);
    pLayout->addWidget(m_pSlider);
    pLayout->addWidget(BuildTransport());
    pLayout->addWidget(BuildPlayRow());
    pLayout->addWidget(BuildViewRow());
    m_pRateNote = new QLabel(
        QStringLiteral("The frame rate is a number from 1 to 120, such as 24 or 23.976."), this);
    m_pRateNote->setObjectName(QStringLiteral("rateNote"));
    m_pRateNote->hide();
    pLayout->addWidget(m_pRateNote);
    pLayout->addWidget(BuildInfo());
    BuildPlaybackMenu();
}

void PreviewWindow::BuildMenus(QVBoxLayout* pLayout) {
    m_pMenuBar = new QMenuBar(this);
    m_pMenuBar->setObjectName(QStringLiteral("menuBar"));
    pLayout->setMenuBar(m_pMenuBar);
    m_pViewMenu = m_pMenuBar->addMenu(QStringLiteral("&View"));
    m_pImageMenu = m_pMenuBar->addMenu(QStringLiteral("&Image"));
    BuildImageMenu();
    m_pPlaybackMenu = m_pMenuBar->addMenu(QStringLiteral("&Playback"));
}

QAction* PreviewWindow::AddPlaybackCommand(const QString& strText, const QKeySequence& key) {
    QAction* pAction = m_pPlaybackMenu->addAction(strText);
    pAction->setShortcut(key);
    return pAction;
}

void PreviewWindow::BuildPlaybackMenu() {
    // The keys act through keyPressEvent (PlaybackCommandOf), after the
    // control with the focus: a button keeps Space, the list its arrows.
    m_pPlayAction = AddPlaybackCommand(QStringLiteral("&Play"), QKeySequence(Qt::Key_Space));
    connect(m_pPlayAction, &QAction::triggered, this, [this]() { m_bPlaying ? Pause() : Play(); });
    m_pPlaybackMenu->addSeparator();
    connect(AddPlaybackCommand(QStringLiteral("Step &Back"), QKeySequence(Qt::Key_Left)),
            &QAction::triggered, this, [this]() { StepBy(-1); });
    connect(AddPlaybackCommand(QStringLiteral("Step &Forward"), QKeySequence(Qt::Key_Right)),
            &QAction::triggered, this, [this]() { StepBy(1); });
    connect(AddPlaybackCommand(QStringLiteral("First Fra&me"), QKeySequence(Qt::Key_Home)),
            &QAction::triggered, this, &PreviewWindow::GoToFirst);
    connect(AddPlaybackCommand(QStringLiteral("L&ast Frame"), QKeySequence(Qt::Key_End)),
            &QAction::triggered, this, &PreviewWindow::GoToLast);
    m_pPlaybackMenu->addSeparator();
    m_pLoopAction = AddPlaybackCommand(QStringLiteral("&Loop"), QKeySequence(Qt::Key_L));
    m_pLoopAction->setCheckable(true);
    m_pLoopAction->setChecked(m_bLoop);
    // The checkbox and the menu entry show one setting.
    connect(m_pLoopAction, &QAction::toggled, m_pLoop, &QAbstractButton::setChecked);
    connect(m_pLoop, &QAbstractButton::toggled, m_pLoopAction, &QAction::setChecked);
    m_pPingPongAction = AddPlaybackCommand(QStringLiteral("Pi&ng-pong"), QKeySequence(Qt::Key_P));
    m_pPingPongAction->setCheckable(true);
    connect(m_pPingPongAction, &QAction::toggled, this, &PreviewWindow::SetPingPong);
    m_pPlaybackMenu->addSeparator();
    connect(AddPlaybackCommand(QStringLiteral("Set &In Point"), QKeySequence(Qt::Key_I)),
            &QAction::triggered, this, &PreviewWindow::SetInPoint);
    connect(AddPlaybackCommand(QStringLiteral("Set &Out Point"), QKeySequence(Qt::Key_O)),
            &QAction::triggered, this, &PreviewWindow::SetOutPoint);
    connect(AddPlaybackCommand(QStringLiteral("&Clear In and Out Points"),
                               QKeySequence(Qt::ALT | Qt::Key_X)),
            &QAction::triggered, this, &PreviewWindow::ClearInOut);
    m_pPlaybackMenu->addSeparator();
    connect(AddPlaybackCommand(QStringLiteral("&Read Images Again"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, &PreviewWindow::Reread);
}

QAction* PreviewWindow::PlaybackCommandOf(const QKeyEvent& event) const {
    const QKeySequence key(event.keyCombination());
    for (QAction* pAction : m_pPlaybackMenu->actions())
        if (!pAction->shortcut().isEmpty() && pAction->shortcut() == key) return pAction;
    return nullptr;
}

QWidget* PreviewWindow::BuildPlayRow() {
    auto* pRow = new QWidget(this);
    auto* pLayout = new QHBoxLayout(pRow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pRangeLabel = new QLabel(pRow);
    m_pRangeLabel->setObjectName(QStringLiteral("rangeLabel"));
    // Its text names it ("In 12, out 48"), as the frame label's does.
    m_pRangeLabel->setAccessibleDescription(QStringLiteral("The frames played"));
    m_pRangeLabel->setTextFormat(Qt::PlainText);
    m_pRangeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pLayout->addWidget(m_pRangeLabel);
    pLayout->addStretch(1);
    auto* pGapsLabel = new QLabel(QStringLiteral("&Gaps:"), pRow);
    pGapsLabel->setAccessibleName(QStringLiteral("Gaps"));
    m_pGaps = new QComboBox(pRow);
    m_pGaps->setObjectName(QStringLiteral("gaps"));
    // In the order of Gaps.
    m_pGaps->addItems(
        {QStringLiteral("Card"), QStringLiteral("Hold previous frame"), QStringLiteral("Black")});
    m_pGaps->setAccessibleName(QStringLiteral("What gaps show"));
    m_pGaps->setToolTip(QStringLiteral("What a frame whose image is missing or unreadable shows"));
    // Like the buttons, it leaves the keys to the picture once chosen.
    m_pGaps->setFocusPolicy(Qt::TabFocus);
    pGapsLabel->setBuddy(m_pGaps);
    connect(m_pGaps, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
        m_gaps = static_cast<Gaps>(nIndex);
        UpdatePicture();
        Prefetch();
    });
    pLayout->addWidget(pGapsLabel);
    pLayout->addWidget(m_pGaps);
    UpdateRange();
    return pRow;
}

void PreviewWindow::BuildZoom(QVBoxLayout* pLayout) {
    const auto add = [this](const QString& strText, const QList<QKeySequence>& keys,
                            const char* pszName, auto command) {
        auto* pAction = m_pViewMenu->addAction(strText);
        pAction->setObjectName(QLatin1String(pszName));
        pAction->setShortcuts(keys);
        pAction->setShortcutContext(Qt::WindowShortcut);
        connect(pAction, &QAction::triggered, m_pCanvas, command);
    };
    add(QStringLiteral("&Fit"), {QKeySequence(Qt::Key_F)}, "fitAction", &PreviewCanvas::Fit);
    add(QStringLiteral("&Actual Pixels"), {QKeySequence(Qt::Key_1)}, "actualPixelsAction",
        &PreviewCanvas::ActualPixels);
    add(QStringLiteral("Zoom &In"), {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)},
        "zoomInAction", [this]() { m_pCanvas->ZoomIn(); });
    add(QStringLiteral("Zoom &Out"), {QKeySequence(Qt::Key_Minus)}, "zoomOutAction",
        [this]() { m_pCanvas->ZoomOut(); });

    auto* pRow = new QWidget(this);
    auto* pRowLayout = new QHBoxLayout(pRow);
    pRowLayout->setContentsMargins(0, 0, 0, 0);
    m_pZoomLabel = new QLabel(pRow);
    m_pZoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_pZoomLabel->setAccessibleName(QStringLiteral("Size and zoom"));
    m_pZoomLabel->setTextFormat(Qt::PlainText);
    pRowLayout->addWidget(m_pZoomLabel);
    pRowLayout->addSpacing(12);
    // Channel names come from the file: plain text, cut in the middle when
    // long (the whole text is its tooltip and what screen readers read).
    m_pPixelLabel = new ElidedLabel(pRow);
    m_pPixelLabel->setObjectName(QStringLiteral("pixelLabel"));
    m_pPixelLabel->setAccessibleName(QStringLiteral("Pixel values"));
    m_pPixelLabel->setTextFormat(Qt::PlainText);
    pRowLayout->addWidget(m_pPixelLabel, 1);
    pLayout->addWidget(pRow);

    m_readoutPool.setMaxThreadCount(1);
    connect(m_pCanvas, &PreviewCanvas::ViewChanged, this, &PreviewWindow::OnViewChanged);
    connect(m_pCanvas, &PreviewCanvas::PointerMoved, this, &PreviewWindow::OnPointerMoved);
    OnViewChanged();
}

QPushButton* PreviewWindow::AddButton(QWidget* pRow, const char* pszName, const QString& strTip,
                                      int nIcon) {
    auto* pButton = new QPushButton(pRow);
    pButton->setObjectName(QLatin1String(pszName));
    pButton->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(nIcon)));
    pButton->setToolTip(strTip);
    pButton->setAccessibleName(strTip);
    pButton->setAutoDefault(false);
    pButton->setFocusPolicy(Qt::TabFocus);
    pRow->layout()->addWidget(pButton);
    return pButton;
}

QWidget* PreviewWindow::BuildTransport() {
    auto* pRow = new QWidget(this);
    auto* pLayout = new QHBoxLayout(pRow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    connect(AddButton(pRow, "first", QStringLiteral("Go to the first frame"),
                      QStyle::SP_MediaSkipBackward),
            &QPushButton::clicked, this, &PreviewWindow::GoToFirst);
    connect(AddButton(pRow, "back", QStringLiteral("Step one frame back"),
                      QStyle::SP_MediaSeekBackward),
            &QPushButton::clicked, this, [this]() { StepBy(-1); });
    m_pPlay = AddButton(pRow, "play", QStringLiteral("Play"), QStyle::SP_MediaPlay);
    connect(m_pPlay, &QPushButton::clicked, this, [this]() { m_bPlaying ? Pause() : Play(); });
    connect(AddButton(pRow, "forward", QStringLiteral("Step one frame forward"),
                      QStyle::SP_MediaSeekForward),
            &QPushButton::clicked, this, [this]() { StepBy(1); });
    connect(AddButton(pRow, "last", QStringLiteral("Go to the last frame"),
                      QStyle::SP_MediaSkipForward),
            &QPushButton::clicked, this, &PreviewWindow::GoToLast);

    auto* pLoop = new QCheckBox(QStringLiteral("&Loop"), pRow);
    pLoop->setObjectName(QStringLiteral("loop"));
    pLoop->setChecked(m_bLoop);
    connect(pLoop, &QCheckBox::toggled, this, [this](bool bOn) {
        m_bLoop = bOn;
        Prefetch();
    });
    m_pLoop = pLoop;
    pLayout->addSpacing(12);
    pLayout->addWidget(pLoop);
    pLayout->addStretch(1);

    BuildRate(pRow);
    return pRow;
}

void PreviewWindow::BuildRate(QWidget* pRow) {
    auto* pRateLabel = new QLabel(QStringLiteral("&Rate:"), pRow);
    m_pRate = new QComboBox(pRow);
    m_pRate->setObjectName(QStringLiteral("rate"));
    m_pRate->setEditable(true);
    m_pRate->setInsertPolicy(QComboBox::NoInsert);
    for (const char* pszRate : kOfferedRates) m_pRate->addItem(QLatin1String(pszRate));
    m_pRate->setCurrentIndex(m_pRate->findText(QLatin1String(kDefaultRate)));
    // A number with up to three decimals; the range is checked when the rate
    // is taken, with a note.
    m_pRate->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}([.,][0-9]{0,3})?")), m_pRate));
    m_pRate->setToolTip(QStringLiteral("Frames per second, 1 to 120"));
    m_pRate->setAccessibleName(QStringLiteral("Frame rate"));
    m_pRate->setMinimumContentsLength(6);
    pRateLabel->setBuddy(m_pRate);
    connect(m_pRate, &QComboBox::currentTextChanged, this, &PreviewWindow::OnRateText);
    connect(m_pRate, &QComboBox::currentIndexChanged, this, &PreviewWindow::OnRateEdited);
    connect(m_pRate->lineEdit(), &QLineEdit::editingFinished, this, &PreviewWindow::OnRateEdited);
    pRow->layout()->addWidget(pRateLabel);
    pRow->layout()->addWidget(m_pRate);
    pRow->layout()->addWidget(new QLabel(QStringLiteral("fps"), pRow));
}

QWidget* PreviewWindow::BuildInfo() {
    auto* pInfo = new QWidget(this);
    auto* pGrid = new QGridLayout(pInfo);
    pGrid->setContentsMargins(0, 0, 0, 0);
    auto label = [&](QLabel* pLabel, const char* pszName, int nRow, int nColumn, int nColumns) {
        pLabel->setObjectName(QLatin1String(pszName));
        // The labels quote entries and paths: shown as they are, never as
        // markup that could load a file.
        pLabel->setTextFormat(Qt::PlainText);
        pGrid->addWidget(pLabel, nRow, nColumn, 1, nColumns);
        return pLabel;
    };
    auto selectable = [&](const char* pszName, int nRow, int nColumn) {
        QLabel* pLabel = label(new QLabel(pInfo), pszName, nRow, nColumn, 1);
        pLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return pLabel;
    };
    m_pFrameLabel = selectable("frameLabel", 0, 0);
    m_pLengthLabel = selectable("lengthLabel", 0, 1);
    // The entry's name may be a long path: the whole width is its.
    m_pEntryLabel = label(new ElidedLabel(pInfo), "entryLabel", 1, 0, 2);
    m_pMissingLabel = selectable("missingLabel", 2, 0);
    m_pBehindLabel = selectable("behindLabel", 2, 1);
    ColourBehindLabel();
    m_pMissingModel = new QStringListModel(this);
    m_pMissingList = new QListView(pInfo);
    m_pMissingList->setObjectName(QStringLiteral("missingList"));
    m_pMissingList->setAccessibleName(QStringLiteral("Missing and unreadable images"));
    m_pMissingList->setModel(m_pMissingModel);
    m_pMissingList->setUniformItemSizes(true);
    m_pMissingList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pMissingList->setFixedHeight(5 * fontMetrics().height() + 8);
    connect(m_pMissingList, &QListView::activated, this,
            [this](const QModelIndex& index) { OnMissingClicked(index.row()); });
    connect(m_pMissingList, &QListView::clicked, this,
            [this](const QModelIndex& index) { OnMissingClicked(index.row()); });
    pGrid->addWidget(m_pMissingList, 3, 0, 1, 2);
    pGrid->setColumnStretch(0, 1);
    pGrid->setColumnStretch(1, 1);
    return pInfo;
}

void PreviewWindow::ColourBehindLabel() {
    QPalette pal = m_pBehindLabel->palette();
    pal.setColor(QPalette::WindowText,
                 EntryListModel::MissingColourOn(palette().color(QPalette::Window)));
    m_pBehindLabel->setPalette(pal);
}

void PreviewWindow::Rebuild() {
    m_watcher.Drop();
    UpdateTitle();
    if (!isVisible() || !m_watcher.IsWatching()) {
        m_bStale = true;
        return;
    }
    m_bStale = false;
    m_cache.SetBox(CanvasBox());
    m_strFolder = m_doc.DocumentFolder();
    m_seq = PlaySequence(m_doc.Table(), m_strFolder);
    // A missing file may have appeared since.
    m_cache.ForgetFailures();
    auto pPaths = std::make_shared<ImagePaths>();
    for (const PlayItem& item : m_seq.Items()) pPaths->Add(item.strPath);
    m_scan.Start(std::move(pPaths));
    m_bScanned = false;
    m_pathChecks.clear();
    m_problemItems.clear();
    m_pMissingModel->setStringList({});
    m_pMissingLabel->setText(QStringLiteral("Missing: checking ") +
                             Plural(m_seq.GetItemCount(), "image", "images"));

    const std::int64_t nFrames = m_seq.GetFrameCount();
    const std::int64_t nLast = std::max<std::int64_t>(nFrames - 1, 0);
    m_nSliderScale = nLast / std::numeric_limits<int>::max() + 1;
    {
        const QSignalBlocker block(m_pSlider);
        m_pSlider->setRange(0, static_cast<int>(nLast / m_nSliderScale));
    }
    if (nFrames == 0) Pause();
    // A shorter sequence clamps the in and out points.
    if (nFrames == 0) {
        m_nIn = m_nOut = -1;
    } else {
        m_nIn = std::min(m_nIn, nLast);
        m_nOut = std::min(m_nOut, nLast);
    }
    UpdateRange();
    m_bPictureStale = true;
    ShowFrame(std::min(m_nFrame, nLast));
    UpdateLength();
}

void PreviewWindow::UpdateTitle() {
    setWindowTitle(QStringLiteral("Framewright Preview - ") + ToQString(m_doc.GetFileTitle()));
}

void PreviewWindow::Refresh() {
    UpdateTitle();
    if (m_doc.DocumentFolder() != m_strFolder) m_watcher.Post();
}

void PreviewWindow::Reread() {
    m_cache.ForgetFailures();
    Rebuild();
}

void PreviewWindow::Settle() {
    if (m_watcher.IsPosted() || m_bStale) Rebuild();
    m_scan.WaitForDone();
    m_cache.WaitForDecodes();
}

// --- what is shown ----------------------------------------------------------

void PreviewWindow::ShowFrame(std::int64_t nFrame, bool bPlayedOn) {
    m_nFrame = nFrame;
    const int nItem = m_seq.ItemAtFrame(nFrame);
    if (nItem != m_nShownItem || !m_pCanvas->HasImage() || m_bPictureStale) {
        // An item shown again as it plays on keeps how it was reached.
        m_bPlayedOn = bPlayedOn && (nItem != m_nShownItem || m_bPlayedOn);
        m_nShownItem = nItem;
        m_bPictureStale = false;
        UpdatePicture();
        Prefetch();
    }
    UpdateLabels();
    const QSignalBlocker block(m_pSlider);
    m_pSlider->setValue(static_cast<int>(nFrame / m_nSliderScale));
}

QByteArray PreviewWindow::PathOf(int nItem) const {
    return QByteArray::fromStdString(m_seq.Item(nItem).strPath);
}

void PreviewWindow::UpdatePicture() {
    m_nHoldItem = -1;
    if (m_nShownItem < 0) {
        m_pCanvas->ShowNothing(QStringLiteral("No images to play"));
        return;
    }
    const QString strName = ToQString(m_seq.Item(m_nShownItem).strName);
    QImage image;
    switch (m_cache.Show(PathOf(m_nShownItem), &image)) {
        case ImageCache::State::Ready:
            m_pCanvas->SetPictureSize(PictureSizeOf(PathOf(m_nShownItem), image.size()));
            m_pCanvas->ShowImage(Displayed(image), strName);
            m_lastImage = image;
            m_strLastName = strName;
            break;
        case ImageCache::State::Missing:
            ShowGap(strName, QStringLiteral("missing"));
            break;
        case ImageCache::State::Unreadable:
            ShowGap(strName,
                    QStringLiteral("cannot be read: ") + m_cache.Reason(PathOf(m_nShownItem)));
            break;
        default:
            m_pCanvas->ShowPlaceholder(strName, QString());
            break;
    }
}

void PreviewWindow::ShowGap(const QString& strName, const QString& strReason) {
    // The canvas's description names the entry and why it has no image,
    // whatever is shown in its place.
    const QString strWhy = strName + QStringLiteral(": ") + strReason;
    switch (m_gaps) {
        case Gaps::Card:
            break;
        case Gaps::Black:
            m_pCanvas->ShowImage(BlackImage(), strWhy + QStringLiteral(", shown black"));
            return;
        case Gaps::HoldPrevious: {
            // Playing on, the picture on screen stays; after a jump, the
            // nearest earlier frame that has one, read first if need be.
            if (!m_bPlayedOn || m_lastImage.isNull()) {
                const int nSource = HoldSourceBefore(m_nShownItem);
                QImage image;
                if (nSource < 0 ||
                    m_cache.Show(PathOf(nSource), &image) != ImageCache::State::Ready) {
                    m_nHoldItem = nSource;
                    // The card is what was shown last: playing on into
                    // another gap looks back too, rather than holding a
                    // picture from before the jump.
                    m_lastImage = QImage();
                    break;
                }
                m_lastImage = image;
                m_strLastName = ToQString(m_seq.Item(nSource).strName);
                m_pCanvas->SetPictureSize(PictureSizeOf(PathOf(nSource), image.size()));
            }
            m_pCanvas->ShowImage(Displayed(m_lastImage),
                                 strWhy + QStringLiteral(", holding ") + m_strLastName);
            return;
        }
    }
    m_pCanvas->ShowPlaceholder(strName, strReason);
}

int PreviewWindow::HoldSourceBefore(int nItem) const {
    for (int i = nItem - 1; i >= 0; --i) {
        const QByteArray path = PathOf(i);
        const ImageCache::State state = m_cache.Peek(path);
        if (state == ImageCache::State::Missing || state == ImageCache::State::Unreadable) continue;
        // Not read yet: the scan may know that it fails.
        if (state == ImageCache::State::Absent) {
            const auto it = m_pathChecks.constFind(path);
            if (it != m_pathChecks.cend() && it->state != images::ImageState::Present) continue;
        }
        return i;
    }
    return -1;
}

QImage PreviewWindow::BlackImage() {
    // Where the picture would be: the size of the one shown last, or the
    // whole canvas before any.
    const QSize size =
        m_lastImage.isNull() ? CanvasBox().expandedTo(QSize(1, 1)) : m_lastImage.size();
    if (m_blackImage.size() != size) {
        m_blackImage = QImage(size, QImage::Format_RGB32);
        m_blackImage.fill(Qt::black);
    }
    return m_blackImage;
}

void PreviewWindow::UpdateRange() {
    if (m_nIn < 0 && m_nOut < 0) {
        m_pRangeLabel->setText(QStringLiteral("No in or out point"));
        return;
    }
    m_pRangeLabel->setText(QStringLiteral("In %1, out %2").arg(GetIn() + 1).arg(GetOut() + 1));
}

std::int64_t PreviewWindow::GetIn() const {
    return m_nIn >= 0 ? m_nIn : 0;
}

std::int64_t PreviewWindow::GetOut() const {
    return m_nOut >= 0 ? m_nOut : std::max<std::int64_t>(m_seq.GetFrameCount() - 1, 0);
}

void PreviewWindow::UpdateLabels() {
    const std::int64_t nFrames = m_seq.GetFrameCount();
    m_pFrameLabel->setText(
        QStringLiteral("frame %1 of %2").arg(nFrames ? m_nFrame + 1 : 0).arg(nFrames));
    if (m_nShownItem < 0) {
        m_pEntryLabel->setText(QStringLiteral("No entry"));
    } else {
        const PlayItem& item = m_seq.Item(m_nShownItem);
        m_pEntryLabel->setText(
            QStringLiteral("Entry %1: %2").arg(item.nEntry).arg(ToQString(item.strName)));
    }
    m_pBehindLabel->setVisible(m_nLateFrames > 0);
    m_pBehindLabel->setText(QStringLiteral("Running behind: ") +
                            Plural(m_nLateFrames, "frame", "frames") +
                            QStringLiteral(" shown late"));
}

void PreviewWindow::UpdateLength() {
    const std::int64_t nFrames = m_seq.GetFrameCount();
    m_pLengthLabel->setText(QStringLiteral("Length: %1, %2 s at %3 fps")
                                .arg(Plural(nFrames, "frame", "frames"))
                                .arg(m_seq.LengthSeconds(m_rate.Fps()), 0, 'f', 2)
                                .arg(TextOf(m_rate)));
}

void PreviewWindow::OnScanned(const ImageScanResult& result) {
    m_pathChecks.clear();
    for (size_t i = 0; i < result.states.size() && i < m_seq.Items().size(); ++i) {
        const QByteArray path = PathOf(static_cast<int>(i));
        images::ImageCheck check;
        check.state = result.states[i];
        if (const auto it = result.reasons.find(i); it != result.reasons.end())
            check.strReason = it->second;
        if (i < result.sizes.size()) std::tie(check.nWidth, check.nHeight) = result.sizes[i];
        // A decode that ended before the scan knows more than the header.
        if (m_cache.Peek(path) == ImageCache::State::Unreadable) {
            check.state = images::ImageState::Unreadable;
            check.strReason = m_cache.Reason(path).toStdString();
        }
        m_pathChecks.insert(path, check);
    }
    m_bScanned = true;
    UpdateProblems();
    // The header knows the picture's own size better than a frame read
    // smaller.
    if (m_pCanvas->HasImage() && m_nShownItem >= 0)
        m_pCanvas->SetPictureSize(PictureSizeOf(PathOf(m_nShownItem), m_pCanvas->PictureSize()));
}

void PreviewWindow::UpdateProblems() {
    QStringList lines;
    m_problemItems.clear();
    int nMissing = 0;
    for (int i = 0; i < m_seq.GetItemCount(); ++i) {
        const images::ImageCheck check = m_pathChecks.value(PathOf(i));
        if (check.state == images::ImageState::Present) continue;
        const bool bMissing = check.state == images::ImageState::Missing;
        nMissing += bMissing ? 1 : 0;
        const PlayItem& item = m_seq.Item(i);
        m_problemItems.push_back(i);
        lines.push_back(QStringLiteral("Entry %1: %2: %3")
                            .arg(item.nEntry)
                            .arg(ToQString(item.strName),
                                 bMissing ? QStringLiteral("missing")
                                          : QStringLiteral("cannot be read: ") +
                                                QString::fromStdString(check.strReason)));
    }
    m_pMissingModel->setStringList(lines);
    const int nUnreadable = static_cast<int>(m_problemItems.size()) - nMissing;
    m_pMissingLabel->setText(
        QStringLiteral("Missing: %1, unreadable: %2 of ").arg(nMissing).arg(nUnreadable) +
        Plural(m_seq.GetItemCount(), "image", "images"));
}

void PreviewWindow::UpdatePlayButton() {
    m_pPlay->setIcon(
        style()->standardIcon(m_bPlaying ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    const QString strTip = m_bPlaying ? QStringLiteral("Pause") : QStringLiteral("Play");
    m_pPlay->setToolTip(strTip);
    m_pPlay->setAccessibleName(strTip);
    if (m_pPlayAction)
        m_pPlayAction->setText(m_bPlaying ? QStringLiteral("&Pause") : QStringLiteral("&Play"));
}

QSize PreviewWindow::CanvasBox() const {
    // The canvas in device pixels: a frame read larger would be scaled down
    // on every paint.
    const qreal fRatio = m_pCanvas->devicePixelRatioF();
    return QSize(static_cast<int>(std::ceil(m_pCanvas->width() * fRatio)),
                 static_cast<int>(std::ceil(m_pCanvas->height() * fRatio)));
}

void PreviewWindow::FollowCanvasSize() {
    if (!isVisible()) return;
    const QSize box = WantedBox();
    m_bBoxForZoom = !m_pCanvas->IsFit();
    if (box == m_cache.GetBox()) return;
    m_cache.SetBox(box);
    // The picture shown stays until its new reading lands.
    Prefetch();
}

QSize PreviewWindow::WantedBox() const {
    if (m_pCanvas->IsFit()) return CanvasBox();
    const double fZoom = m_pCanvas->Zoom();
    const QSize picture = m_pCanvas->PictureSize();
    if (fZoom >= 1.0) return QSize();  // the frames' own size
    if (picture.isEmpty()) return CanvasBox();
    return QSize(static_cast<int>(std::ceil(picture.width() * fZoom)),
                 static_cast<int>(std::ceil(picture.height() * fZoom)));
}

QSize PreviewWindow::PictureSizeOf(const QByteArray& path, QSize read) const {
    const auto it = m_pathChecks.constFind(path);
    if (it != m_pathChecks.cend() && it->nWidth > 0 && it->nHeight > 0)
        return QSize(it->nWidth, it->nHeight);
    return read;
}

void PreviewWindow::OnViewChanged() {
    m_pZoomLabel->setText(m_pCanvas->ZoomText());
    // A zoom reads its frames at once; the canvas's own size is followed
    // once it settles.
    if (!m_pCanvas->IsFit() || m_bBoxForZoom) FollowCanvasSize();
}

void PreviewWindow::OnPointerMoved(QPoint point) {
    if (point.x() < 0 || m_nShownItem < 0 || !m_pCanvas->HasImage()) {
        m_readoutWanted.reset();
        m_pPixelLabel->clear();
        return;
    }
    const Readout wanted{PathOf(m_nShownItem), point};
    if (m_readoutWanted == wanted) return;
    m_readoutWanted = wanted;
    StartReadout();
}

void PreviewWindow::StartReadout() {
    if (m_bReadoutRunning || !m_readoutWanted) return;
    m_bReadoutRunning = true;
    const Readout readout = *m_readoutWanted;
    images::ImageReaderPool* pReaders = &m_cache.Readers();
    m_readoutPool.start([this, pReaders, readout]() {
        const images::PixelResult result =
            pReaders->ReadPixel(readout.path.toStdString(), readout.point.x(), readout.point.y());
        QMetaObject::invokeMethod(
            this, [this, readout, result]() { OnReadout(readout, result); }, Qt::QueuedConnection);
    });
}

void PreviewWindow::OnReadout(const Readout& readout, const images::PixelResult& result) {
    m_bReadoutRunning = false;
    // Off the picture now, or another frame: nothing of this read shows.
    if (!m_readoutWanted || m_readoutWanted->path != readout.path) {
        StartReadout();
        return;
    }
    QString strText = QStringLiteral("x %1, y %2: ").arg(readout.point.x()).arg(readout.point.y());
    switch (result.check.state) {
        case images::ImageState::Present: {
            const images::PixelValues& values = result.values;
            for (std::size_t c = 0; c < values.names.size() && c < values.values.size(); ++c) {
                if (c > 0) strText += QLatin1Char(' ');
                strText += QString::fromStdString(values.names[c]) + QLatin1Char(' ') +
                           (values.bFloat ? QString::number(values.values[c], 'f', 4)
                                          : QString::number(values.values[c], 'f', 0));
            }
            break;
        }
        case images::ImageState::Missing:
            strText += QStringLiteral("missing");
            break;
        case images::ImageState::Unreadable:
            strText +=
                QStringLiteral("cannot be read: ") + QString::fromStdString(result.check.strReason);
            break;
    }
    // (A point passed on the way shows until the latest is read.)
    m_pPixelLabel->setText(strText);
    if (!(*m_readoutWanted == readout)) StartReadout();
}

void PreviewWindow::Prefetch() {
    const int nCount = m_seq.GetItemCount();
    if (m_nShownItem < 0 || nCount == 0) return;
    // As many images as the budget holds, the one on screen included: a
    // wanted image is never dropped before it is shown, so wanting more
    // would pass the budget. Every frame is read to fit the canvas, so none
    // costs more than the canvas's bytes; it wants at least one ahead for
    // each decode that may run at once, also while paused, so that Play
    // starts with as many frames ready as decode side by side after them.
    const qint64 nBoxBytes = m_cache.GetBoxBytes();
    const QSize picture = m_pCanvas->PictureSize();
    const qint64 nImageBytes = std::max<qint64>(
        nBoxBytes > 0
            ? nBoxBytes
            : std::max(m_cache.GetLastImageBytes(), qint64(picture.width()) * picture.height() * 4),
        1);
    int nAhead = std::max(kAhead, m_cache.GetThreadCount());
    // While playing, a second of frames as well: decodes then run ahead at
    // their own rate, and a read that a cold disk or a busy machine slows
    // has that long before its frame shows late.
    if (m_bPlaying) nAhead = std::max(nAhead, static_cast<int>(std::ceil(GetRate())));
    int nSlots =
        static_cast<int>(std::clamp<qint64>(m_cache.GetBudget() / nImageBytes, 1, nAhead + 1));
    QList<QByteArray> paths{PathOf(m_nShownItem)};
    const auto want = [&](int nItem) {
        const QByteArray path = PathOf(nItem);
        if (!paths.contains(path)) paths.push_back(path);
    };
    // The picture a gap is to hold.
    if (m_nHoldItem >= 0) want(m_nHoldItem);
    // The items in the order they will play, within the range: on from the
    // one shown, turning at the ends in ping-pong, starting over at the in
    // point when looping or from outside the range.
    const int nFirst = m_seq.ItemAtFrame(GetIn()), nLast = m_seq.ItemAtFrame(GetOut());
    const bool bInside = m_nShownItem >= nFirst && m_nShownItem <= nLast;
    const bool bOne = nFirst == nLast;
    // Stepping back (against the play) is likely while paused.
    if (!m_bPlaying && nSlots > 2 && bInside) {
        const int nBack = m_nShownItem - m_nDir;
        if (nBack >= nFirst && nBack <= nLast) want(nBack);
    }
    int nItem = m_nShownItem, nDir = m_nDir;
    const auto next = [&]() {
        if (nItem < nFirst || nItem > nLast) {
            nItem = nFirst;
            nDir = 1;
        } else if (nDir > 0 && nItem < nLast) {
            ++nItem;
        } else if (nDir < 0 && nItem > nFirst) {
            --nItem;
        } else if (bOne) {
            return false;
        } else if (nDir > 0 && m_bPingPong) {
            nItem = nLast - 1;
            nDir = -1;
        } else if (!m_bLoop) {
            return false;
        } else if (nDir > 0) {
            nItem = nFirst;
        } else {
            nItem = nFirst + 1;
            nDir = 1;
        }
        return true;
    };
    // Each item of the range comes by within two passes.
    const int nSteps = 2 * (nLast - nFirst + 1) + 2;
    for (int k = 0; k < nSteps && paths.size() < nSlots && next(); ++k) want(nItem);
    WantImages(paths);
}

void PreviewWindow::WantImages(const QList<QByteArray>& paths) {
    m_wanted = paths;
    m_cache.Want(paths);
}

// --- playback -----------------------------------------------------------------

void PreviewWindow::Play() {
    Refresh();
    const std::int64_t nFrames = m_seq.GetFrameCount();
    if (nFrames == 0) return;
    // Played to its end, or outside the range: from the in point again.
    if (m_nFrame < GetIn() || m_nFrame > GetOut() || NextStep().nFrame < 0) {
        m_nDir = 1;
        ShowFrame(GetIn());
    }
    m_bPlaying = true;
    m_nLateFrames = 0;
    UpdateLabels();
    UpdatePlayButton();
    Prefetch();
    AnchorNow();
}

void PreviewWindow::Pause() {
    m_bPlaying = false;
    m_pClock->CancelWake();
    UpdatePlayButton();
}

void PreviewWindow::SetPingPong(bool bOn) {
    m_bPingPong = bOn;
    if (!bOn) m_nDir = 1;
    const QSignalBlocker block(m_pPingPongAction);
    m_pPingPongAction->setChecked(bOn);
    Prefetch();
}

void PreviewWindow::SetInPoint() {
    if (m_seq.GetFrameCount() == 0) return;
    m_nIn = m_nFrame;
    if (m_nOut >= 0 && m_nOut < m_nIn) m_nOut = -1;
    UpdateRange();
    Prefetch();
}

void PreviewWindow::SetOutPoint() {
    if (m_seq.GetFrameCount() == 0) return;
    m_nOut = m_nFrame;
    if (m_nIn > m_nOut) m_nIn = -1;
    UpdateRange();
    Prefetch();
}

void PreviewWindow::ClearInOut() {
    m_nIn = m_nOut = -1;
    UpdateRange();
    Prefetch();
}

void PreviewWindow::StepBy(int nFrames) {
    Pause();
    GoToFrame(m_nFrame + nFrames);
}

void PreviewWindow::GoToFrame(std::int64_t nFrame) {
    const std::int64_t nFrames = m_seq.GetFrameCount();
    if (nFrames == 0) return;
    ShowFrame(std::clamp<std::int64_t>(nFrame, 0, nFrames - 1));
    if (m_bPlaying) AnchorNow();
}

void PreviewWindow::Anchor(qint64 nNowNs) {
    m_nAnchorNs = nNowNs;
    m_nNextIndex = 1;
}

void PreviewWindow::AnchorNow() {
    Anchor(m_pClock->NowNs());
    m_pClock->WakeAt(DueNs());
}

qint64 PreviewWindow::DueNs() const {
    return m_nAnchorNs + m_rate.NsToFrame(m_nNextIndex);
}

PreviewWindow::Step PreviewWindow::NextStep() const {
    const std::int64_t nIn = GetIn(), nOut = GetOut();
    if (m_nFrame < nIn || m_nFrame > nOut) return {nIn, 1};
    if (m_nDir > 0 && m_nFrame < nOut) return {m_nFrame + 1, 1};
    if (m_nDir < 0 && m_nFrame > nIn) return {m_nFrame - 1, -1};
    // At an end: ping-pong turns there once each way, the turn frame shown
    // once; it ends back at the in point unless looping.
    if (m_nDir > 0 && m_bPingPong && nOut > nIn) return {nOut - 1, -1};
    if (!m_bLoop) return {-1, m_nDir};
    if (m_nDir < 0 && nOut > nIn) return {nIn + 1, 1};
    return {nIn, 1};
}

bool PreviewWindow::IsFrameReady(std::int64_t nFrame) const {
    const int nItem = m_seq.ItemAtFrame(nFrame);
    if (nItem == m_nShownItem) return true;
    const ImageCache::State state = m_cache.Peek(PathOf(nItem));
    return state != ImageCache::State::Absent && state != ImageCache::State::Decoding;
}

void PreviewWindow::OnTick() {
    if (!m_bPlaying) return;
    const qint64 nNow = m_pClock->NowNs();
    const qint64 nPeriod = m_rate.NsToFrame(1);
    while (m_bPlaying && nNow >= DueNs()) {
        const Step next = NextStep();
        const std::int64_t nNext = next.nFrame;
        if (nNext < 0) {
            Pause();
            return;
        }
        if (!IsFrameReady(nNext)) {
            // Wait for the decode, which calls back here when it ends.
            const int nWaitFor = m_seq.ItemAtFrame(nNext);
            if (m_cache.Peek(PathOf(nWaitFor)) == ImageCache::State::Absent)
                WantImages({PathOf(nWaitFor)});
            return;
        }
        // A frame shown a whole period after it was due is late: it still
        // gets its full hold, and the frames after it follow from now.
        if (nNow - DueNs() >= nPeriod) {
            ++m_nLateFrames;
            Anchor(nNow);
        } else {
            ++m_nNextIndex;
        }
        m_nDir = next.nDir;
        ShowFrame(nNext, true);
    }
    if (m_bPlaying) m_pClock->WakeAt(DueNs());
}

void PreviewWindow::OnDecoded(const QByteArray& path) {
    const int nHeld = m_nHoldItem;
    if ((m_nShownItem >= 0 && path == PathOf(m_nShownItem)) ||
        (nHeld >= 0 && path == PathOf(nHeld)))
        UpdatePicture();
    // A gap that now waits for another picture to hold asks for it.
    if (m_nHoldItem >= 0 && m_nHoldItem != nHeld) Prefetch();
    // A decode may know better than the header: a cut file, or one mended
    // or removed since the scan.
    const auto it = m_pathChecks.find(path);
    if (m_bScanned && it != m_pathChecks.end()) {
        images::ImageCheck check;
        switch (m_cache.Peek(path)) {
            case ImageCache::State::Ready:
                check.state = images::ImageState::Present;
                break;
            case ImageCache::State::Missing:
                break;
            case ImageCache::State::Unreadable:
                check.state = images::ImageState::Unreadable;
                check.strReason = m_cache.Reason(path).toStdString();
                break;
            default:
                check = *it;
                break;
        }
        if (check.state != it->state || check.strReason != it->strReason) {
            *it = check;
            UpdateProblems();
        }
    }
    OnTick();
}

// --- controls -------------------------------------------------------------------

void PreviewWindow::OnRateText(const QString& strText) {
    m_pRateNote->setVisible(!FrameRateOf(strText));
}

void PreviewWindow::OnRateEdited() {
    const std::optional<FrameRate> rate = FrameRateOf(m_pRate->currentText());
    m_pRateNote->hide();
    if (!rate) {
        // A field left empty or out of range goes back to the rate in use.
        m_pRate->setEditText(TextOf(m_rate));
        return;
    }
    if (*rate == m_rate) return;
    m_rate = *rate;
    UpdateLength();
    if (m_bPlaying) AnchorNow();
}

void PreviewWindow::OnSlider(int nValue) {
    GoToFrame(nValue * m_nSliderScale);
}

void PreviewWindow::OnMissingClicked(int nRow) {
    if (nRow < 0 || nRow >= static_cast<int>(m_problemItems.size())) return;
    GoToFrame(m_seq.FirstFrameOf(m_problemItems[nRow]));
}

// --- window events -------------------------------------------------------------

bool PreviewWindow::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // A canvas of a new size asks for its frames again once it has settled
    // (a drag of the window's edge resizes it many times).
    if (pWatched == m_pCanvas && pEvent->type() == QEvent::Resize) m_pBoxTimer->start();
    if (pWatched == parent() && !pEvent->spontaneous()) {
        if (pEvent->type() == QEvent::Hide) {
            close();
            m_watcher.Watch(false);
        } else if (pEvent->type() == QEvent::Show) {
            m_watcher.Watch(true);
        } else if (pEvent->type() == QEvent::WindowTitleChange) {
            // The editor's caption names the document: a new title follows,
            // and a Save As into another folder moves the images' folder.
            Refresh();
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void PreviewWindow::showEvent(QShowEvent* pEvent) {
    QWidget::showEvent(pEvent);
    if (m_bStale || m_watcher.IsPosted()) Rebuild();
}

void PreviewWindow::closeEvent(QCloseEvent* pEvent) {
    Pause();
    m_cache.Clear();
    pEvent->accept();
}

bool PreviewWindow::event(QEvent* pEvent) {
    if (pEvent->type() == QEvent::PaletteChange && m_pBehindLabel) ColourBehindLabel();
    // The Playback commands' keys come as key presses (keyPressEvent),
    // after the control with the focus had its turn; so F5 here reads the
    // images again and the editor's F5 (opening this window) does not take
    // it first.
    if (pEvent->type() == QEvent::ShortcutOverride &&
        PlaybackCommandOf(*static_cast<QKeyEvent*>(pEvent))) {
        pEvent->accept();
        return true;
    }
    return QWidget::event(pEvent);
}

void PreviewWindow::keyPressEvent(QKeyEvent* pEvent) {
    // Each key acts once, here: its command's shortcut never fires (event).
    if (QAction* pCommand = PlaybackCommandOf(*pEvent); pCommand && pCommand->isEnabled()) {
        pCommand->trigger();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

void PreviewWindow::BuildImageMenu() {
    // A command of the menu, its key working in the whole window; keys of
    // one letter give way to a field being typed in.
    const auto command = [this](const QString& strText, Qt::Key key) {
        auto* pAction = m_pImageMenu->addAction(strText);
        pAction->setShortcut(QKeySequence(key));
        pAction->setShortcutContext(Qt::WindowShortcut);
        addAction(pAction);
        return pAction;
    };
    struct Shown {
        const char* pszText;
        Qt::Key key;
        images::Channel channel;
    };
    static const Shown kChannels[] = {
        {"&All Channels", Qt::Key_C, images::Channel::All},
        {"&Red", Qt::Key_R, images::Channel::Red},
        {"&Green", Qt::Key_G, images::Channel::Green},
        {"&Blue", Qt::Key_B, images::Channel::Blue},
        {"Al&pha", Qt::Key_A, images::Channel::Alpha},
    };
    auto* pGroup = new QActionGroup(this);
    pGroup->setExclusive(true);
    for (const Shown& shown : kChannels) {
        QAction* pAction = command(QLatin1String(shown.pszText), shown.key);
        pAction->setCheckable(true);
        pAction->setChecked(shown.channel == m_view.channel);
        pGroup->addAction(pAction);
        connect(pAction, &QAction::triggered, this,
                [this, channel = shown.channel]() { SetChannel(channel); });
        m_channelActions.append(pAction);
    }
    m_pImageMenu->addSeparator();
    connect(command(QStringLiteral("Exposure &Up"), Qt::Key_BracketRight), &QAction::triggered,
            this, [this]() { SetExposure(m_view.fExposureStops + m_pExposure->singleStep()); });
    connect(command(QStringLiteral("Exposure &Down"), Qt::Key_BracketLeft), &QAction::triggered,
            this, [this]() { SetExposure(m_view.fExposureStops - m_pExposure->singleStep()); });
    connect(command(QStringLiteral("Reset &Exposure and Gamma"), Qt::Key_E), &QAction::triggered,
            this, [this]() {
                SetExposure(0.0);
                SetGamma(1.0);
            });
}

QWidget* PreviewWindow::BuildViewRow() {
    auto* pRow = new QWidget(this);
    auto* pLayout = new QHBoxLayout(pRow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    const auto spin = [&](const char* pszName, const char* pszLabel, const QString& strAccessible,
                          double fMin, double fMax, double fStep, double fValue) {
        auto* pLabel = new QLabel(QLatin1String(pszLabel), pRow);
        auto* pSpin = new QDoubleSpinBox(pRow);
        pSpin->setObjectName(QLatin1String(pszName));
        pSpin->setAccessibleName(strAccessible);
        pSpin->setRange(fMin, fMax);
        pSpin->setDecimals(2);
        pSpin->setSingleStep(fStep);
        pSpin->setValue(fValue);
        pSpin->setToolTip(
            QStringLiteral("Applies to half and float images; integer images are "
                           "shown as they are"));
        pLabel->setBuddy(pSpin);
        pLayout->addWidget(pLabel);
        pLayout->addWidget(pSpin);
        return pSpin;
    };
    m_pExposure =
        spin("exposure", "&Exposure:", QStringLiteral("Exposure"), images::kMinExposureStops,
             images::kMaxExposureStops, 0.5, m_view.fExposureStops);
    m_pExposure->setSuffix(QStringLiteral(" stops"));
    connect(m_pExposure, &QDoubleSpinBox::valueChanged, this, &PreviewWindow::SetExposure);
    pLayout->addSpacing(12);
    m_pGamma = spin("gamma", "Ga&mma:", QStringLiteral("Gamma"), images::kMinGamma,
                    images::kMaxGamma, 0.1, m_view.fGamma);
    connect(m_pGamma, &QDoubleSpinBox::valueChanged, this, &PreviewWindow::SetGamma);
    pLayout->addSpacing(12);
    m_pChannelLabel = new QLabel(pRow);
    m_pChannelLabel->setObjectName(QStringLiteral("channel"));
    m_pChannelLabel->setAccessibleName(QStringLiteral("Channel shown"));
    m_pChannelLabel->setTextFormat(Qt::PlainText);
    // As wide as its longest text, so that the row stays as it is.
    int nWidest = 0;
    for (const char* pszName : kChannelNames)
        nWidest = std::max(
            nWidest, m_pChannelLabel->fontMetrics().horizontalAdvance(QLatin1String(pszName)));
    m_pChannelLabel->setMinimumWidth(nWidest);
    pLayout->addWidget(m_pChannelLabel);
    pLayout->addStretch(1);
    SetChannel(m_view.channel);
    return pRow;
}

void PreviewWindow::SetChannel(images::Channel channel) {
    const int nChannel = static_cast<int>(channel);
    if (nChannel < m_channelActions.size()) m_channelActions[nChannel]->setChecked(true);
    m_pChannelLabel->setText(QLatin1String(kChannelNames[nChannel]));
    if (m_view.channel == channel) return;
    m_view.channel = channel;
    ApplyView();
}

void PreviewWindow::SetExposure(double fStops) {
    SetViewValue(*m_pExposure, m_view.fExposureStops, fStops, images::kMinExposureStops,
                 images::kMaxExposureStops);
}

void PreviewWindow::SetGamma(double fGamma) {
    SetViewValue(*m_pGamma, m_view.fGamma, fGamma, images::kMinGamma, images::kMaxGamma);
}

void PreviewWindow::SetViewValue(QDoubleSpinBox& control, float& fSetting, double fValue,
                                 float fMin, float fMax) {
    const float f = static_cast<float>(std::clamp(fValue, double(fMin), double(fMax)));
    // The control follows a value from a key or the menu; one being typed
    // there is left as it is.
    if (std::abs(control.value() - f) > 1e-4) {
        const QSignalBlocker block(&control);
        control.setValue(f);
    }
    if (fSetting == f) return;
    fSetting = f;
    ApplyView();
}

void PreviewWindow::ApplyView() {
    if (m_nShownItem >= 0) UpdatePicture();
}

QImage PreviewWindow::Displayed(const QImage& source) {
    const images::SourceFrame frame = SourceFrameOf(source);
    if (images::ShowsAsItIs(frame, m_view)) return source;
    // The frame before last is no longer on the canvas: its pixels are
    // written again rather than a new buffer's.
    QImage target = std::exchange(m_spare, QImage());
    if (target.size() != source.size() || !target.isDetached())
        target = QImage(source.size(), QImage::Format_RGBX8888);
    m_transform.Render(frame, m_view, target.bits());
    m_spare = std::exchange(m_shown, target);
    return target;
}

void DestroyPreview(QWidget* pEditorWindow) {
    delete pEditorWindow->findChild<PreviewWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

void ShowPreview(IflDocument& doc, QWidget* pEditorWindow) {
    auto* pPreview =
        pEditorWindow->findChild<PreviewWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!pPreview) pPreview = new PreviewWindow(doc, pEditorWindow);
    pPreview->show();
    pPreview->Refresh();
    pPreview->raise();
    pPreview->activateWindow();
}

}  // namespace fw::ui
