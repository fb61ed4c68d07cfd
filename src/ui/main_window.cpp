#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include "core/ifl_editor_app.h"
#include "core/ifl_editor_dlg.h"
#include "ui/app_icon.h"
#include "ui/bitmap_button.h"
#include "ui/caption_fit.h"
#include "ui/dialog_units.h"
#include "ui/entry_list_model.h"
#include "ui/entry_list_view.h"
#include "ui/etched_group_box.h"
#include "ui/main_window_layout.h"
#include "ui/preview/preview_window.h"
#include "ui/qt_controls.h"
#include "ui/qt_platform.h"
#include "ui/spin_button.h"
#include "ui/string_table.h"

namespace fw::ui {

namespace {

using K = ControlKind;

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
    if (m_pList) m_pList->setModel(nullptr);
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
    setWindowTitle(QStringLiteral("Framewright v1.0"));
    const QIcon icon = AppIcon();
    if (!icon.isNull()) setWindowIcon(icon);
}

void MainWindow::BuildControls(const DialogUnits& units) {
    QWidget* pPrevTabStop = nullptr;
    std::vector<QWidget*> panels, groups;
    std::vector<std::pair<QWidget*, const LayoutItem*>> captions;
    for (const LayoutItem& item : MainWindowLayout()) {
        QWidget* pWidget = BuildControl(item, units);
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

    // Enter, Escape and F1 are seen wherever the focus is.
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
    auto* pCombo = new QComboBox(this);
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
    } else if (item.kind == K::BitmapButton) {
        pButton = new BitmapButton(caption, FallbackPictureSize(caption), this);
    } else {
        auto* pPush = new QPushButton(caption, this);
        // Enter never presses a button.
        pPush->setAutoDefault(false);
        pPush->setDefault(false);
        pPush->setCheckable(item.kind == K::AnchorButton);
        pButton = pPush;
    }
    if (item.kind == K::CheckBox || item.kind == K::AnchorButton)
        m_pPlatform->Site().AddCheck(item.nId, std::make_unique<ButtonCheckControl>(pButton));
    else
        m_pPlatform->Site().AddWindow(item.nId, std::make_unique<WidgetControl>(pButton));
    const int nId = item.nId;
    // Check boxes and anchors have toggled themselves before they click.
    connect(pButton, &QAbstractButton::clicked, this, [this, nId]() { m_pDlg->OnCommand(nId); });
    return pButton;
}

QWidget* MainWindow::BuildList() {
    m_pList = new EntryListView(this);
    m_pModel = std::make_unique<EntryListModel>(m_pDlg->Table());
    m_pList->setModel(m_pModel.get());
    m_pList->SetMessageFilter(
        [this](const WindowMessage& message) { return m_pDlg->PreTranslateMessage(message); });
    m_pPlatform->SetList(m_pList);
    return m_pList;
}

void MainWindow::BuildWindowMenu() {
    m_pWindowMenu = new QMenu(this);
    m_pWindowMenu->addAction(QStringLiteral("Close"), this, &QWidget::close);
    m_pWindowMenu->addSeparator();
    // The key works wherever the focus is in the window, as the menu shows it.
    QAction* pFrames =
        m_pWindowMenu->addAction(QStringLiteral("Add Existing &Frames..."), this,
                                 [this]() { m_pDlg->OnCommand(ID_ADD_EXISTING_FRAMES); });
    pFrames->setObjectName(QString::number(ID_ADD_EXISTING_FRAMES));
    pFrames->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    pFrames->setShortcutContext(Qt::WindowShortcut);
    addAction(pFrames);
    m_pWindowMenu->addSeparator();
    m_pWindowMenu->addAction(QStringLiteral("&Preview..."), this,
                             [this]() { ShowPreview(*m_pDlg, this); });
    const QString about = LoadString(IDS_ABOUTBOX);
    if (about.isEmpty()) return;
    m_pWindowMenu->addAction(about, this, [this]() {
        ActionScope action(*m_pDlg);
        m_pDlg->OnSysCommand(IDM_ABOUTBOX);
    });
}

void MainWindow::DropImageFiles(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) files.push_back(QFile::encodeName(path).toStdString());
    ActionScope action(*m_pDlg);
    m_pDlg->AddExistingFrames(files);
}

bool MainWindow::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Only this window's own widgets: not the combo box's drop-down list or
    // a box that it owns.
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    if (pEvent->type() == QEvent::KeyPress && pWidget && pWidget->window() == this)
        return FilterKey(static_cast<QKeyEvent*>(pEvent)->key());
    return QWidget::eventFilter(pWatched, pEvent);
}

bool MainWindow::FilterKey(int nKey) {
    if (nKey == Qt::Key_F1) {
        m_pDlg->OnCommand(ID_HELP);
        return true;
    }
    if (nKey == Qt::Key_F5) {
        ShowPreview(*m_pDlg, this);
        return true;
    }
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
    ActionScope action(*m_pDlg);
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
