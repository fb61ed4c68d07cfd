/*
 * Turns tables of control rectangles into modal Qt windows and runs them for the logic object of a
 * small dialog. RunSmallDialog finds the layout by template number, has DialogBuilder create the
 * widgets and register the edits, arrows and buttons in a QtControlSite, attaches that site to the
 * dialog before OnInitDialog, and detaches it when the event loop ends. The order of controls in a
 * layout matters: a label names the edit that follows it, and arrows bind to the edit before them.
 * RunWaitBox stands apart and polls a callback from a timer while a message box is open.
 */
#include "ui/dialog_host.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

#include "core/control_ids.h"
#include "core/ports.h"
#include "core/small_dialog.h"
#include "core/spin_field.h"
#include "core/version.h"
#include "ui/app_icon.h"
#include "ui/caption_fit.h"
#include "ui/dialog_units.h"
#include "ui/etched_group_box.h"
#include "ui/qt_controls.h"
#include "ui/spin_button.h"

namespace fw::ui {

namespace {

// What a control of a small dialog's layout is.
enum class Kind {
    Label,         // left-aligned static text
    CentredLabel,  // centred static text, possibly several lines
    Edit,          // any characters
    DigitsEdit,    // digits only
    Spin,          // up-down arrows at the right edge of the edit before it
    DefaultButton,
    Button,
    Group,
    Icon,  // the application icon
};

// One row of a layout table. Rows become widgets in table order, which also sets Qt's default tab
// order and stacking, so a group listed before its texts lies behind them.
struct ControlLayout {
    Kind kind;
    int nId;  // 0 for controls the code never touches
    const char* pszText;
    int x, y, cx, cy;  // dialog units
};

struct DialogLayout {
    int nTemplateId;
    const char* pszCaption;
    int cx, cy;  // client size, dialog units
    std::vector<ControlLayout> controls;
};

// Built on the first call and kept until the program ends, so the pointers that FindLayout returns
// into it stay valid.
const std::vector<DialogLayout>& Layouts() {
    static const std::vector<DialogLayout> layouts = {
        {IDD_MOVE_RANGE,
         "Move Range",
         155,
         63,
         {{Kind::Label, 0, "Move selection to position:", 15, 20, 85, 8},
          {Kind::DigitsEdit, IDC_DLG_EDIT, "", 102, 18, 40, 14},
          {Kind::Spin, IDC_DLG_SPIN, "", 138, 18, 10, 14},
          {Kind::DefaultButton, IDOK, "OK", 33, 42, 34, 14},
          {Kind::Button, IDCANCEL, "Cancel", 86, 42, 35, 14}}},
        {IDD_MULTIPLIER,
         "Change Entry Multiplier",
         149,
         68,
         {{Kind::Label, 0, "New multiplier:", 24, 23, 46, 8},
          {Kind::DigitsEdit, IDC_DLG_EDIT, "", 75, 20, 40, 14},
          {Kind::Spin, IDC_DLG_SPIN, "", 116, 20, 10, 14},
          {Kind::DefaultButton, IDOK, "OK", 33, 47, 35, 14},
          {Kind::Button, IDCANCEL, "Cancel", 82, 47, 35, 14}}},
        {IDD_ADD_COMMENT,
         "Add Comment",
         247,
         87,
         {{Kind::Label, 0, "Insert Comment:", 15, 18, 52, 8},
          {Kind::Edit, IDC_DLG_EDIT, "", 69, 15, 162, 14},
          {Kind::Label, 0, "At row number:", 19, 42, 48, 8},
          {Kind::DigitsEdit, IDC_DLG_ROW_EDIT, "", 69, 39, 40, 14},
          {Kind::Spin, IDC_DLG_SPIN, "", 111, 39, 10, 14},
          {Kind::DefaultButton, IDOK, "OK", 75, 66, 35, 14},
          {Kind::Button, IDCANCEL, "Cancel", 137, 66, 35, 14}}},
        {IDD_ABOUTBOX,
         "About Framewright",
         218,
         154,
         {{Kind::Icon, 0, "", 7, 7, 20, 20},
          {Kind::CentredLabel, 0, "Framewright v" FW_VERSION, 49, 7, 119, 8},
          {Kind::CentredLabel, 0, "Made by the Framewright developers", 39, 19, 140, 8},
          {Kind::CentredLabel, 0, "Freeware", 79, 31, 59, 8},
          {Kind::Group, 0, "HOME PAGE", 13, 62, 190, 40},
          {Kind::CentredLabel, 0,
           "Framewright has no web site: its\n"
           "home is its source repository, as\n"
           "README.md tells under \"About\".",
           20, 72, 176, 28},
          {Kind::Group, 0, "E-MAIL", 13, 107, 190, 40},
          {Kind::CentredLabel, 0,
           "There is no mail address: send\n"
           "questions and reports to the issue\n"
           "tracker (README.md, \"About\").",
           34, 117, 148, 28},
          {Kind::DefaultButton, IDOK, "OK", 183, 7, 28, 14}}},
    };
    return layouts;
}

const DialogLayout* FindLayout(int nTemplateId) {
    for (const DialogLayout& layout : Layouts())
        if (layout.nTemplateId == nTemplateId) return &layout;
    return nullptr;
}

// The decimal control number serves as the object name of edits, arrows and buttons.
QString Id(int nId) {
    return QString::number(nId);
}

// Drops one trailing colon, so "Insert Comment:" is announced as "Insert Comment"; other texts
// pass unchanged.
QString AccessibleName(const QString& strLabel) {
    QString strName = strLabel;
    if (strName.endsWith(QLatin1Char(':'))) strName.chop(1);
    return strName;
}

// Builds one small dialog's window and fills the site with its controls.
class DialogBuilder {
public:
    DialogBuilder(QDialog& window, QtControlSite& site, CSmallDialog& dialog)
        : m_window(window), m_site(site), m_dialog(dialog) {}

    // Captions are fitted only after the loop has placed every control, because FitCaption
    // measures the free space up to a label's neighbours.
    void Build(const DialogLayout& layout) {
        m_window.setWindowTitle(QString::fromUtf8(layout.pszCaption));
        m_window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                Qt::MSWindowsFixedSizeDialogHint);
        m_window.setFixedSize(m_units.X(layout.cx), m_units.Y(layout.cy));
        for (const ControlLayout& control : layout.controls) Add(control);
        // Captions that the stand-in font makes wider take the room left free.
        for (const auto& [pLabel, rect] : m_labels) FitCaption(pLabel, rect, pLabel->alignment());
        // Has to come after FitCaption, which sets each label's geometry from its layout rectangle
        // and would undo an earlier move.
        KeepTextsBelowGroupTitles();
    }

    // Null when the layout has no such button, as with Cancel in the About box, so callers test
    // the result.
    QPushButton* Button(int nId) const {
        auto it = m_buttons.find(nId);
        return it == m_buttons.end() ? nullptr : it->second;
    }

private:
    void Add(const ControlLayout& c) {
        const QRect rect = m_units.Rect(c.x, c.y, c.cx, c.cy);
        const QString strText = QString::fromUtf8(c.pszText);
        switch (c.kind) {
            case Kind::Label:
                AddLabel(rect, strText, Qt::AlignLeft);
                break;
            case Kind::CentredLabel:
                AddLabel(rect, strText, Qt::AlignHCenter);
                break;
            case Kind::Edit:
            case Kind::DigitsEdit:
                AddEdit(c, rect);
                break;
            case Kind::Spin:
                AddSpin(c.nId, rect);
                break;
            case Kind::DefaultButton:
            case Kind::Button:
                AddButton(c, rect, strText);
                break;
            case Kind::Group:
                (new EtchedGroupBox(strText, &m_window))->setGeometry(rect);
                break;
            case Kind::Icon:
                AddIcon(rect);
                break;
        }
    }

    // Besides creating the label, this remembers it for the next AddEdit and keeps its layout
    // rectangle for FitCaption. A further label before any edit replaces the remembered one.
    void AddLabel(const QRect& rect, const QString& strText, Qt::Alignment align) {
        auto* pLabel = new QLabel(&m_window);
        pLabel->setTextFormat(Qt::PlainText);
        pLabel->setText(strText);
        pLabel->setAlignment(align | Qt::AlignTop);
        pLabel->setGeometry(rect);
        m_labels.emplace_back(pLabel, rect);
        m_strLastLabel = strText;
        m_pLastLabel = pLabel;
    }

    // A text the box frames starts below the frame's top line, however tall
    // the font.
    void KeepTextsBelowGroupTitles() {
        // Inside() is in the group's own coordinates and is shifted into the window's, where the
        // labels are placed. A label counts only if it lies wholly within the frame, and it is
        // moved down, never up.
        const auto groups = m_window.findChildren<EtchedGroupBox*>(Qt::FindDirectChildrenOnly);
        const auto labels = m_window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        for (EtchedGroupBox* pGroup : groups) {
            const QRect inside = pGroup->Inside().translated(pGroup->pos());
            for (QLabel* pLabel : labels) {
                if (pGroup->geometry().contains(pLabel->geometry()) && pLabel->y() < inside.top())
                    pLabel->move(pLabel->x(), inside.top());
            }
        }
    }

    // The pending label becomes this edit's buddy and is then cleared, so it can't be claimed
    // twice. Its text stays in m_strLastLabel, so a following edit without a label would share the
    // accessible name but not the buddy.
    void AddEdit(const ControlLayout& c, const QRect& rect) {
        auto* pEdit = new QLineEdit(&m_window);
        pEdit->setObjectName(Id(c.nId));
        pEdit->setAccessibleName(AccessibleName(m_strLastLabel));
        if (m_pLastLabel) m_pLastLabel->setBuddy(pEdit);
        m_pLastLabel = nullptr;
        pEdit->setGeometry(rect);
        if (c.kind == Kind::DigitsEdit) SetDigitsOnly(pEdit);
        // The site takes ownership of the wrapper, while the line edit itself belongs to the
        // window.
        m_site.AddText(c.nId, std::make_unique<LineEditControl>(pEdit));
        m_pLastEdit = pEdit;
    }

    // The arrows sit at the right end of the edit before them.
    void AddSpin(int nId, const QRect& rect) {
        // Arrows with no edit before them are left out: no widget is made and the site gets no
        // entry.
        if (!m_pLastEdit) return;
        auto* pSpin = new SpinButton(&m_window);
        pSpin->setObjectName(Id(nId));
        pSpin->setAccessibleName(m_pLastEdit->accessibleName() + QStringLiteral(" spin"));
        // Only the width of the layout rectangle is used here; the edit determines the rest.
        pSpin->AttachToEdit(m_pLastEdit, rect.width());
        // The spin field is looked up at each step, not now, because Build runs before the dialog
        // is attached and initialised. The lambda holds the builder's address, so the builder must
        // live as long as the window can deliver clicks.
        QObject::connect(pSpin, &SpinButton::Stepped, &m_window, [this, nId](int nDelta) {
            if (SpinField* pField = m_dialog.GetSpin(nId)) pField->UserStep(nDelta);
        });
        m_site.AddWindow(nId, std::make_unique<WidgetControl>(pSpin));
    }

    // The button is recorded twice: in the site for the dialog's logic, and in m_buttons so that
    // RunSmallDialog can connect OK and Cancel.
    void AddButton(const ControlLayout& c, const QRect& rect, const QString& strText) {
        auto* pButton = new QPushButton(strText, &m_window);
        pButton->setObjectName(Id(c.nId));
        pButton->setGeometry(rect);
        pButton->setDefault(c.kind == Kind::DefaultButton);
        m_site.AddWindow(c.nId, std::make_unique<WidgetControl>(pButton));
        m_buttons[c.nId] = pButton;
    }

    // A picture control takes the size of its icon, not of its rectangle.
    void AddIcon(const QRect& rect) {
        // Without an icon the place stays empty. The picture's label is not added to m_labels, so
        // FitCaption leaves it alone.
        const QIcon icon = AppIcon();
        if (icon.isNull()) return;
        auto* pLabel = new QLabel(&m_window);
        pLabel->setPixmap(icon.pixmap(32, 32));
        pLabel->setGeometry(rect.x(), rect.y(), 32, 32);
    }

    QDialog& m_window;
    QtControlSite& m_site;
    CSmallDialog& m_dialog;
    // Built from DialogFont(), the font RunSmallDialog gives the window, so rectangles and texts
    // scale together.
    DialogUnits m_units;
    QString m_strLastLabel;
    QLabel* m_pLastLabel = nullptr;  // the label the next edit belongs to
    // Replaced by each new edit and never cleared; in Add Comment the arrows therefore go to the
    // row number and not to the comment text.
    QLineEdit* m_pLastEdit = nullptr;
    std::vector<std::pair<QLabel*, QRect>> m_labels;  // with their layout rectangles
    std::map<int, QPushButton*> m_buttons;
};

}  // namespace

// Returns false without touching the dialog when its template number has no layout.
bool RunSmallDialog(QWidget* pParent, CSmallDialog& dialog, Platform& platform) {
    const DialogLayout* pLayout = FindLayout(dialog.TemplateId());
    if (!pLayout) return false;
    QDialog window(pParent);
    // Set before the controls are built, so that they inherit the font and FitCaption measures
    // their texts in it.
    window.setFont(DialogFont());
    // Declared after the window, so the wrappers are destroyed before the widgets they point to.
    QtControlSite site;
    DialogBuilder builder(window, site, dialog);
    builder.Build(*pLayout);

    // Attaching comes first, so the controls are already reachable when the dialog initialises
    // itself.
    dialog.Attach(&site, &platform);
    dialog.OnInitDialog();
    // OK closes only when the dialog's own checks let it; Cancel, Escape and
    // the close box reject.
    if (QPushButton* pOK = builder.Button(IDOK))
        QObject::connect(pOK, &QPushButton::clicked, &window, [&]() {
            if (dialog.OnOK()) window.accept();
        });
    if (QPushButton* pCancel = builder.Button(IDCANCEL))
        QObject::connect(pCancel, &QPushButton::clicked, &window, &QDialog::reject);
    const bool bOK = window.exec() == QDialog::Accepted;
    // The site and its widgets end with this function while the dialog lives on, so its pointers
    // to them are cleared.
    dialog.Attach(nullptr, nullptr);
    return bOK;
}

bool RunWaitBox(QWidget* pParent, const QString& strText, const QString& strCaption,
                const std::function<bool()>& done) {
    QMessageBox box(QMessageBox::Information, strCaption, strText, QMessageBox::Cancel, pParent);
    box.setTextFormat(Qt::PlainText);
    bool bDone = false;
    QTimer poll;
    // The first question comes after about 100 ms, so the box appears even if the work is already
    // done. The timer stops before the box closes, so done isn't asked again after a yes.
    QObject::connect(&poll, &QTimer::timeout, &box, [&]() {
        if (!done()) return;
        bDone = true;
        poll.stop();
        box.accept();
    });
    poll.start(100);
    box.exec();
    // The flag and not the result of exec tells the two endings apart: Cancel or closing the box
    // leaves it false.
    return bDone;
}

}  // namespace fw::ui
