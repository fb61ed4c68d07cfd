#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <vector>

#include "core/ifl_editor_app.h"
#include "core/version.h"
#include "editor/ifl_editor_dlg.h"
#include "ui/accessibility.h"
#include "ui/anchor_button.h"
#include "ui/app_icon.h"
#include "ui/bitmap_button.h"
#include "ui/caption_fit.h"
#include "ui/dialog_units.h"
#include "ui/entry_list_model.h"
#include "ui/entry_list_view.h"
#include "ui/etched_group_box.h"
#include "ui/main_window_layout.h"
#include "ui/missing_marks.h"
#include "ui/preview/preview_window.h"
#include "ui/qt_controls.h"
#include "ui/qt_platform.h"
#include "ui/spin_button.h"
#include "ui/string_table.h"

namespace fw::ui {

namespace {

using K = ControlKind;

// The platform's keys for a standard command, or the fallback where the
// platform has none.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& fallback) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty() && !fallback.isEmpty()) keys.append(fallback);
    return keys;
}

// Bitmap buttons take their pictures' size, which until the pictures load
// is that of the button row they sit in.
QSize FallbackPictureSize(const QString& caption) {
    return caption.startsWith(QLatin1String("EDIT_")) ? QSize(30, 30) : QSize(20, 20);
}

}  // namespace

MainWindow::MainWindow(CIflEditorApp& app, std::string strPathName, QWidget* pParent)
    : QWidget(pParent), m_pPlatform(std::make_unique<QtPlatform>(this)) {
    m_pDlg = std::make_unique<CIflEditorDlg>(*m_pPlatform, std::move(strPathName));
    m_pDlg->SetApp(&app);
    setFont(DialogFont());
    const DialogUnits units(font());
    SetUpWindow(units);
    BuildControls(units);
    BuildWindowMenu();
}

MainWindow::~MainWindow() {
    // The preview watches the document, which goes before Qt deletes the
    // child windows.
    DestroyPreview(this);
    delete m_pMissingMarks;
    if (m_pList) m_pList->SetEntryModel(nullptr);
}

void MainWindow::Start() {
    m_pDlg->OnInitDialog();
}

CIflEditorDlg& MainWindow::Editor() {
    return *m_pDlg;
}

QWidget* MainWindow::Control(int nId) const {
    return m_pPlatform->Widget(nId);
}

void MainWindow::SetUpWindow(const DialogUnits& units) {
    // A fixed-size tool window: caption, window menu, minimise, close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(units.X(kMainWindowWidth), units.Y(kMainWindowHeight));
    setWindowTitle(QStringLiteral("Framewright v" FW_VERSION));
    setAcceptDrops(true);
    const QIcon icon = AppIcon();
    if (!icon.isNull()) setWindowIcon(icon);
}

void MainWindow::BuildControls(const DialogUnits& units) {
    QWidget* pPrevTabStop = nullptr;
    std::vector<QWidget*> panels, groups;
    std::vector<std::pair<QWidget*, const LayoutItem*>> captions;
    QLabel* pLastLabel = nullptr;
    for (const LayoutItem& item : MainWindowLayout()) {
        QWidget* pWidget = BuildControl(item, units);
        // A field's label comes just before it; screen readers speak it
        // with the field, and its mnemonic would move the focus there.
        const bool bField =
            item.kind == K::Edit || item.kind == K::DigitsEdit || item.kind == K::ComboBox;
        if (bField && pLastLabel) pLastLabel->setBuddy(pWidget);
        pLastLabel = (item.kind == K::Label || item.kind == K::RightLabel)
                         ? qobject_cast<QLabel*>(pWidget)
                         : nullptr;
        if (item.kind == K::SunkenPanel) panels.push_back(pWidget);
        if (item.kind == K::GroupBox) groups.push_back(pWidget);
        if (item.kind == K::Label || item.kind == K::RightLabel || item.kind == K::CheckBox)
            captions.emplace_back(pWidget, &item);
        if (item.nId != 0) {
            pWidget->setObjectName(QString::number(item.nId));
            pWidget->setAccessibleName(item.pszAccessibleName
                                           ? QString::fromLatin1(item.pszAccessibleName)
                                           : LoadString(item.nId));
            if (item.kind != K::Spin && item.kind != K::List)
                pWidget->setToolTip(LoadString(item.nId));
            m_pPlatform->AddWidget(item.nId, pWidget);
        }
        if (pWidget->focusPolicy() & Qt::TabFocus) {
            if (pPrevTabStop) setTabOrder(pPrevTabStop, pWidget);
            pPrevTabStop = pWidget;
        }
    }
    // Frames and group boxes lie behind the fields they hold.
    for (QWidget* p : panels) p->lower();
    for (QWidget* p : groups) p->lower();
    // Captions that the stand-in font makes wider take the room left free.
    for (auto [pWidget, pItem] : captions)
        FitCaption(pWidget, units.Rect(pItem->x, pItem->y, pItem->w, pItem->h),
                   pItem->kind == K::RightLabel ? Qt::AlignRight : Qt::AlignLeft);

    // Enter, Escape, drags and the buttons' enabled changes are seen
    // wherever they happen in the window.
    installEventFilter(this);
    for (QWidget* pChild : findChildren<QWidget*>()) pChild->installEventFilter(this);
}

QWidget* MainWindow::BuildControl(const LayoutItem& item, const DialogUnits& units) {
    QWidget* pWidget = nullptr;
    switch (item.kind) {
        case K::GroupBox:
        case K::SunkenPanel:
        case K::Label:
        case K::RightLabel:
            pWidget = BuildBackground(item);
            break;
        case K::Edit:
        case K::DigitsEdit:
            pWidget = BuildEdit(item);
            break;
        case K::ComboBox:
            return BuildCombo(item, units);
        case K::Spin:
            return BuildSpin(item, units);
        case K::PushButton:
        case K::CheckBox:
        case K::AnchorButton:
            pWidget = BuildButton(item);
            break;
        case K::BitmapButton:
            pWidget = BuildButton(item);
            pWidget->move(units.X(item.x), units.Y(item.y));
            return pWidget;
        case K::List:
            pWidget = BuildList();
            break;
    }
    pWidget->setGeometry(units.Rect(item.x, item.y, item.w, item.h));
    return pWidget;
}

// Group boxes, sunken panels and labels: they take no input, so clicks on
// them reach the window's background.
QWidget* MainWindow::BuildBackground(const LayoutItem& item) {
    const QString caption = QString::fromLatin1(item.pszCaption);
    QWidget* pWidget = nullptr;
    if (item.kind == K::GroupBox) {
        pWidget = new EtchedGroupBox(caption, this);
    } else if (item.kind == K::SunkenPanel) {
        auto* pFrame = new QFrame(this);
        pFrame->setFrameShape(QFrame::Panel);
        pFrame->setFrameShadow(QFrame::Sunken);
        pWidget = pFrame;
    } else {
        auto* pLabel = new QLabel(caption, this);
        pLabel->setAlignment((item.kind == K::RightLabel ? Qt::AlignRight : Qt::AlignLeft) |
                             Qt::AlignVCenter);
        pWidget = pLabel;
    }
    pWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    pWidget->setFocusPolicy(Qt::NoFocus);
    return pWidget;
}

QWidget* MainWindow::BuildEdit(const LayoutItem& item) {
    auto* pEdit = new QLineEdit(this);
    if (item.kind == K::DigitsEdit) SetDigitsOnly(pEdit);
    m_pPlatform->Site().AddText(item.nId, std::make_unique<LineEditControl>(pEdit));
    m_pLastEdit = pEdit;
    return pEdit;
}

QWidget* MainWindow::BuildCombo(const LayoutItem& item, const DialogUnits& units) {
    auto* pCombo = new NamedComboBox(this);
    pCombo->setEditable(true);
    // The edit part keeps what is typed: no completion, no new items.
    pCombo->setCompleter(nullptr);
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* pszItem : ExtComboItems()) pCombo->addItem(QString::fromLatin1(pszItem));
    // The layout's height includes the dropped-down list.
    const int nFieldHeight = units.Y(12);
    pCombo->setGeometry(units.X(item.x), units.Y(item.y),
                        units.X(item.x + item.w) - units.X(item.x), nFieldHeight);
    const int nItemHeight = QFontMetrics(font()).height() + 2;
    pCombo->setMaxVisibleItems(std::max(1, (units.Y(item.h) - nFieldHeight) / nItemHeight));
    m_pPlatform->Site().AddText(item.nId, std::make_unique<ComboEditControl>(pCombo));
    return pCombo;
}

// A spin sits at the right end of the edit before it.
QWidget* MainWindow::BuildSpin(const LayoutItem& item, const DialogUnits& units) {
    auto* pSpin = new SpinButton(this);
    const int nWidth = units.X(item.x + item.w) - units.X(item.x);
    if (m_pLastEdit) {
        pSpin->AttachToEdit(m_pLastEdit, nWidth);
    } else {
        pSpin->setGeometry(units.Rect(item.x, item.y, item.w, item.h));
    }
    const int nId = item.nId;
    // The step's notification is an action of its own in the editor.
    connect(pSpin, &SpinButton::Stepped, this, [this, nId](int nDelta) {
        if (SpinField* pField = m_pDlg->GetSpin(nId)) pField->UserStep(nDelta);
    });
    return pSpin;
}

QWidget* MainWindow::BuildButton(const LayoutItem& item) {
    const QString caption = QString::fromLatin1(item.pszCaption);
    QAbstractButton* pButton = nullptr;
    if (item.kind == K::CheckBox) {
        pButton = new QCheckBox(caption, this);
    } else if (item.kind == K::AnchorButton) {
        auto* pAnchor = new AnchorButton(caption, this);
        // Enter never presses a button.
        pAnchor->setAutoDefault(false);
        pButton = pAnchor;
    } else if (item.kind == K::BitmapButton) {
        pButton = new BitmapButton(caption, FallbackPictureSize(caption), this);
    } else {
        auto* pPush = new QPushButton(caption, this);
        // Enter never presses a button.
        pPush->setAutoDefault(false);
        pPush->setDefault(false);
        pButton = pPush;
    }
    if (item.kind == K::CheckBox || item.kind == K::AnchorButton)
        m_pPlatform->Site().AddCheck(item.nId, std::make_unique<ButtonCheckControl>(pButton));
    else
        m_pPlatform->Site().AddWindow(item.nId, std::make_unique<CommandButtonControl>(pButton));
    const int nId = item.nId;
    if (item.kind == K::AnchorButton) {
        // An anchor runs its command on every change of its own state: a
        // click, Space, or an accessibility Toggle or Press. The editor's own
        // changes come with signals blocked (ButtonCheckControl).
        connect(pButton, &QAbstractButton::toggled, this,
                [this, nId]() { m_pDlg->OnCommand(nId); });
        return pButton;
    }
    // Check boxes have toggled themselves before they click.
    connect(pButton, &QAbstractButton::clicked, this, [this, nId]() { m_pDlg->OnCommand(nId); });
    return pButton;
}

QWidget* MainWindow::BuildList() {
    m_pList = new EntryListView(this);
    m_pModel = std::make_unique<EntryListModel>(m_pDlg->Document().Table());
    m_pList->SetEntryModel(m_pModel.get());
    m_pModel->SetTextFits([this](const QModelIndex& index) { return m_pList->TextFits(index); });
    m_pMissingMarks = new MissingMarks(m_pDlg->Document(), *m_pModel, this);
    m_pList->SetMessageFilter(
        [this](const WindowMessage& message) { return m_pDlg->PreTranslateMessage(message); });
    m_pPlatform->SetList(m_pList);
    return m_pList;
}

void MainWindow::BuildWindowMenu() {
    m_pWindowMenu = new QMenu(this);
    // No key an edit uses for itself (QLineEdit's bindings: Ctrl+A/C/V/X/Z/Y,
    // Ctrl+K, Ctrl+Insert, Delete, Backspace and their Ctrl and Shift forms,
    // Home, End, arrows), and not Ctrl+Shift+E, which adding existing frames
    // takes.
    AddCommandItem(IDC_FILE_NEW, QStringLiteral("&New"), StandardKeys(QKeySequence::New, {}));
    AddCommandItem(IDC_FILE_OPEN, QStringLiteral("&Open..."), StandardKeys(QKeySequence::Open, {}));
    AddCommandItem(IDC_FILE_SAVE, QStringLiteral("&Save"), StandardKeys(QKeySequence::Save, {}));
    AddCommandItem(IDC_FILE_SAVE_AS, QStringLiteral("Sa&ve As..."),
                   StandardKeys(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    AddCommandItem(IDC_FILE_MERGE, QStringLiteral("Mer&ge..."),
                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)});
    m_pWindowMenu->addSeparator();
    AddCommandItem(IDC_EDIT_ADD, QStringLiteral("A&dd"), {QKeySequence(Qt::Key_Insert)});
    // The key works wherever the focus is in the window, as the menu shows it.
    QAction* pFrames =
        m_pWindowMenu->addAction(QStringLiteral("Add Existing &Frames..."), this,
                                 [this]() { m_pDlg->OnCommand(ID_ADD_EXISTING_FRAMES); });
    pFrames->setObjectName(QString::number(ID_ADD_EXISTING_FRAMES));
    pFrames->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    pFrames->setShortcutContext(Qt::WindowShortcut);
    addAction(pFrames);
    AddCommandItem(IDC_EDIT_REPLACE, QStringLiteral("&Replace"),
                   {QKeySequence(Qt::CTRL | Qt::Key_R)});
    AddCommandItem(IDC_EDIT_DELETE, QStringLiteral("De&lete"),
                   {QKeySequence(Qt::CTRL | Qt::Key_D)});
    AddCommandItem(IDC_EDIT_MOVE, QStringLiteral("&Move..."), {QKeySequence(Qt::CTRL | Qt::Key_M)});
    AddCommandItem(IDC_EDIT_MULTIPLIER, QStringLiteral("M&ultiplier..."),
                   {QKeySequence(Qt::CTRL | Qt::Key_T)});
    AddCommandItem(IDC_EDIT_COMMENT, QStringLiteral("&Comment..."),
                   {QKeySequence(Qt::CTRL | Qt::Key_Slash)});
    AddCommandItem(IDC_EDIT_RESET, QStringLiteral("R&eset"),
                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)});
    m_pWindowMenu->addSeparator();
    QList<QKeySequence> closeKeys = {QKeySequence(Qt::CTRL | Qt::Key_W),
                                     QKeySequence(Qt::CTRL | Qt::Key_Q)};
    for (auto standard : {QKeySequence::Close, QKeySequence::Quit})
        for (const QKeySequence& key : QKeySequence::keyBindings(standard))
            if (!closeKeys.contains(key)) closeKeys.append(key);
    AddCommandItem(IDC_CLOSE, QStringLiteral("Close"), closeKeys);
    m_pWindowMenu->addSeparator();
    AddCommandItem(ID_HELP, QStringLiteral("&Help"),
                   StandardKeys(QKeySequence::HelpContents, Qt::Key_F1));
    QAction* pPreview = m_pWindowMenu->addAction(
        QStringLiteral("&Preview..."), this, [this]() { ShowPreview(m_pDlg->Document(), this); });
    pPreview->setShortcut(QKeySequence(Qt::Key_F5));
    pPreview->setShortcutContext(Qt::WindowShortcut);
    addAction(pPreview);
    const QString about = LoadString(IDS_ABOUTBOX);
    if (about.isEmpty()) return;
    m_pWindowMenu->addAction(about, this, [this]() { m_pDlg->OnSysCommand(IDM_ABOUTBOX); });
}

void MainWindow::DropImageFiles(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) files.push_back(QFile::encodeName(path).toStdString());
    m_pDlg->OnFramesDropped(files);
}

QAction* MainWindow::CommandAction(int nId) const {
    const auto it = m_commandActions.find(nId);
    return it == m_commandActions.end() ? nullptr : it->second;
}

void MainWindow::AddCommandItem(int nId, const QString& text, const QList<QKeySequence>& keys) {
    QAction* pAction = m_pWindowMenu->addAction(text);
    pAction->setShortcuts(keys);
    // The keys work wherever the focus is in this window, and nowhere while
    // a modal window is open over it.
    pAction->setShortcutContext(Qt::WindowShortcut);
    addAction(pAction);
    // A command's menu item and keys are enabled with its button.
    if (auto* pButton = dynamic_cast<CommandButtonControl*>(m_pPlatform->Site().Window(nId)))
        pButton->SetAction(pAction);
    connect(pAction, &QAction::triggered, this, [this, nId]() { ClickCommand(nId); });
    m_commandActions[nId] = pAction;
}

void MainWindow::ClickCommand(int nId) {
    // click() does nothing on a disabled button.
    if (auto* pButton = qobject_cast<QAbstractButton*>(Control(nId))) pButton->click();
}

bool MainWindow::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Only this window's own widgets: not the combo box's drop-down list or
    // a box that it owns.
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    if (!pWidget || pWidget->window() != this) return QWidget::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
        case QEvent::KeyPress:
            return FilterKey(static_cast<QKeyEvent*>(pEvent)->key());
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return FilterDrop(pEvent);
        default:
            break;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

MainWindow::DropKind MainWindow::SortDrop(const QMimeData* pData, QString* pIflPath) {
    if (!pData || !pData->hasUrls() || pData->urls().isEmpty()) return DropKind::Other;
    const QList<QUrl> urls = pData->urls();
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) return DropKind::Other;
        const QFileInfo info(url.toLocalFile());
        if (!info.isFile()) return DropKind::Other;
        paths.append(info.filePath());
    }
    const auto suffix = [](const QString& path) { return QFileInfo(path).suffix().toLower(); };
    if (paths.size() == 1 && suffix(paths.first()) == QLatin1String("ifl")) {
        if (pIflPath) *pIflPath = paths.first();
        return DropKind::IflFile;
    }
    // The frames renderers write, whatever Qt itself reads.
    QStringList imageSuffixes = {"exr", "dpx", "cin",  "sgi", "rgb", "rgba", "iff", "tif", "tiff",
                                 "png", "jpg", "jpeg", "psd", "hdr", "tga",  "bmp", "tx"};
    for (const char* pszExt : ExtComboItems()) imageSuffixes.append(QString::fromLatin1(pszExt));
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        imageSuffixes.append(QString::fromLatin1(format).toLower());
    for (const QString& path : paths)
        if (!imageSuffixes.contains(suffix(path))) return DropKind::Other;
    return DropKind::ImageFiles;
}

bool MainWindow::FilterDrop(QEvent* pEvent) {
    auto* pDrop = static_cast<QDropEvent*>(pEvent);
    // Files dropped on a field do not become its text: the window takes them.
    if (!pDrop->mimeData() || !pDrop->mimeData()->hasUrls()) return false;
    QString path;
    const DropKind kind = SortDrop(pDrop->mimeData(), &path);
    if (kind == DropKind::Other) {
        pDrop->ignore();
        return true;
    }
    pDrop->setDropAction(Qt::CopyAction);
    pDrop->accept();
    if (pEvent->type() != QEvent::Drop) return true;
    if (kind == DropKind::ImageFiles) {
        // The frames of their sequence go in at Start, as Add Existing
        // Frames inserts them.
        QStringList paths;
        for (const QUrl& url : pDrop->mimeData()->urls()) paths.append(url.toLocalFile());
        QTimer::singleShot(0, this, [this, paths]() { DropImageFiles(paths); });
        return true;
    }
    const bool bMerge = pDrop->modifiers() & Qt::ControlModifier;
    // After the drop has ended, so that the file manager is not held while
    // the questions are open.
    QTimer::singleShot(0, this, [this, path, bMerge]() {
        m_pDlg->OnFileDropped(QFile::encodeName(path).toStdString(), bMerge);
    });
    return true;
}

bool MainWindow::FilterKey(int nKey) {
    if (nKey != Qt::Key_Return && nKey != Qt::Key_Enter && nKey != Qt::Key_Escape) return false;
    WindowMessage message;
    message.kind = WindowMessage::KeyDown;
    message.nKey = nKey == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN;
    message.nTargetId = m_pPlatform->GetFocusId();
    m_pDlg->PreTranslateMessage(message);
    // Enter never presses a button or closes the window; Escape does nothing.
    return true;
}

void MainWindow::closeEvent(QCloseEvent* pEvent) {
    if (m_pDlg->OnCloseRequest())
        pEvent->accept();
    else
        pEvent->ignore();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* pEvent) {
    // Only the background opens the window menu, not a control.
    if (childAt(pEvent->pos())) {
        pEvent->ignore();
        return;
    }
    m_pWindowMenu->popup(pEvent->globalPos());
}

}  // namespace fw::ui
