#include "ui/qt_platform.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include "ui/dialog_host.h"
#include "ui/help_viewer.h"

namespace fw::ui {

namespace {

const QStringList& IflFilters() {
    static const QStringList filters = {QStringLiteral("IFL Files (*.ifl)"),
                                        QStringLiteral("All Files (*.*)")};
    return filters;
}

QMessageBox::StandardButtons ToQt(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// A box closed without a button (by the window manager) answers as its
// escape button would.
MsgResult FromQt(QAbstractButton* pClicked, const QMessageBox& box, MsgButtons buttons) {
    switch (pClicked ? box.standardButton(pClicked) : QMessageBox::NoButton) {
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        case QMessageBox::Ok:
            return MsgResult::Ok;
        default:
            break;
    }
    switch (buttons) {
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::YesNoCancel:
            return MsgResult::Cancel;
        case MsgButtons::Ok:
            break;
    }
    return MsgResult::Ok;
}

bool HasWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Paths are handed to the core as the file system's own bytes.
ChosenFile ToChosenFile(const QString& path) {
    return {QFile::encodeName(path).toStdString(),
            QFile::encodeName(QFileInfo(path).fileName()).toStdString()};
}

// "All Files (*.*)" keeps its text, but Qt reads "*.*" as a pattern that
// wants a dot in the name: Qt's widget dialog lists every file under it.
void LetAllFilesMatchEverything(QFileDialog& dialog) {
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         if (filter != IflFilters().constLast()) return;
                         if (auto* pModel = dialog.findChild<QFileSystemModel*>())
                             pModel->setNameFilters({QStringLiteral("*")});
                     });
}

std::optional<ChosenFile> RunFileDialog(QWidget* pParent, const FileDialogOptions& options,
                                        QFileDialog::AcceptMode mode) {
    // The desktop's own dialog where it has one (the portal or the platform
    // theme's), Qt's widget dialog elsewhere.
    QFileDialog dialog(pParent);
    if (!options.strTitle.empty()) dialog.setWindowTitle(ToQString(options.strTitle));
    dialog.setAcceptMode(mode);
    dialog.setNameFilters(IflFilters());
    LetAllFilesMatchEverything(dialog);
    dialog.setDefaultSuffix(ToQString(options.strDefaultExt));
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(options.bMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.bOverwritePrompt);
    // A pattern such as "*.ifl" is what the first filter shows already.
    const QString initial = QFile::decodeName(options.strInitialName.c_str());
    if (!initial.isEmpty() && !HasWildcard(initial)) dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToChosenFile(dialog.selectedFiles().constFirst());
}

}  // namespace

QWidget* QtPlatform::Widget(int nId) const {
    const auto it = m_widgets.find(nId);
    return it == m_widgets.end() ? nullptr : it->second;
}

MsgResult QtPlatform::MessageBox(const std::string& strText, const std::string& strCaption,
                                 MsgIcon icon, MsgButtons buttons) {
    const QMessageBox::Icon qtIcon = icon == MsgIcon::Error     ? QMessageBox::Critical
                                     : icon == MsgIcon::Warning ? QMessageBox::Warning
                                                                : QMessageBox::Information;
    QMessageBox box(qtIcon, ToQString(strCaption), ToQString(strText), ToQt(buttons), m_pWindow);
    box.setDefaultButton(buttons == MsgButtons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
    // Messages quote file names and entries: never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return FromQt(box.clickedButton(), box, buttons);
}

std::optional<ChosenFile> QtPlatform::OpenFileDialog(const FileDialogOptions& options) {
    return RunFileDialog(m_pWindow, options, QFileDialog::AcceptOpen);
}

std::optional<ChosenFile> QtPlatform::SaveFileDialog(const FileDialogOptions& options) {
    return RunFileDialog(m_pWindow, options, QFileDialog::AcceptSave);
}

std::vector<std::string> QtPlatform::OpenFramesDialog(const std::string& strFolder) {
    // The desktop's own dialog, as for Open: the portal's lets several
    // files be chosen at once too.
    QFileDialog dialog(m_pWindow, QStringLiteral("Add Existing Frames"),
                       QFile::decodeName(strFolder.c_str()));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(
        {QStringLiteral("Image Files (*.tga *.tif *.tiff *.exr *.dpx *.cin *.png *.jpg *.jpeg "
                        "*.bmp *.gif *.sgi *.rgb *.rla *.rpf *.pic *.psd *.hdr *.webp)"),
         QStringLiteral("All Files (*.*)")});
    std::vector<std::string> paths;
    if (dialog.exec() != QDialog::Accepted) return paths;
    for (const QString& path : dialog.selectedFiles())
        paths.push_back(QFile::encodeName(path).toStdString());
    return paths;
}

bool QtPlatform::WaitWithCancel(const std::string& strText, const std::string& strCaption,
                                const std::function<bool()>& done) {
    return RunWaitBox(m_pWindow, ToQString(strText), ToQString(strCaption), done);
}

void QtPlatform::BeginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
void QtPlatform::EndWaitCursor() {
    QApplication::restoreOverrideCursor();
}

void QtPlatform::SetCaption(const std::string& strCaption) {
    m_pWindow->setWindowTitle(ToQString(strCaption));
}

void QtPlatform::ShowHelp(unsigned nContext) {
    ShowHelpWindow(m_pWindow, nContext);
}

bool QtPlatform::RunModal(CSmallDialog& dialog) {
    return RunSmallDialog(m_pWindow, dialog, *this);
}

void QtPlatform::PostCloseRequest() {
    // Queued, so the click that asked has finished before the window asks
    // whether it may close.
    QTimer::singleShot(0, m_pWindow, &QWidget::close);
}

int QtPlatform::GetFocusId() {
    QWidget* pFocus = QApplication::focusWidget();
    // The edit part of the combo box counts as the combo box.
    if (pFocus && qobject_cast<QComboBox*>(pFocus->parentWidget())) pFocus = pFocus->parentWidget();
    for (const auto& [nId, pWidget] : m_widgets)
        if (pWidget == pFocus) return nId;
    return 0;
}

void QtPlatform::SetFocus(int nId) {
    if (QWidget* pWidget = Widget(nId)) pWidget->setFocus(Qt::OtherFocusReason);
}

ListMetrics QtPlatform::GetListMetrics() {
    ListMetrics metrics;
    if (!m_pList) return metrics;
    // The width without scroll bars: the columns are sized for an empty list.
    metrics.nClientWidth = m_pList->maximumViewportSize().width();
    metrics.nThumbWidth =
        m_pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pList);
    metrics.nBorderWidth = 1;
    return metrics;
}

int QtPlatform::GetListTextWidth(const std::string& strText) {
    const QFont font = m_pList ? m_pList->font() : m_pWindow->font();
    return QFontMetrics(font).horizontalAdvance(ToQString(strText));
}

void QtPlatform::SetListColumnWidth(int nColumn, int nWidth) {
    if (m_pList) m_pList->setColumnWidth(nColumn, nWidth);
}

}  // namespace fw::ui
