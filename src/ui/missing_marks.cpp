#include "ui/missing_marks.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include "core/ifl_editor_dlg.h"
#include "ifl/entry_image.h"
#include "ui/entry_list_model.h"

namespace fw::ui {

std::string ImageFolderOf(const CIflEditorDlg& dlg) {
    std::string strFolder = dlg.IsUntitled() ? std::string() : FolderOfPath(dlg.GetPathName());
    if (strFolder.empty()) strFolder = QFile::encodeName(QDir::currentPath()).toStdString();
    return strFolder;
}

MissingMarks::MissingMarks(CIflEditorDlg& dlg, EntryListModel& model, QWidget* pEditorWindow)
    : QObject(pEditorWindow), m_dlg(dlg), m_model(model) {
    connect(&m_scan, &ImageScan::Done, this, &MissingMarks::OnScanned);
    m_dlg.Table().AddObserver(this);
    if (pEditorWindow) pEditorWindow->installEventFilter(this);
}

MissingMarks::~MissingMarks() {
    m_dlg.Table().RemoveObserver(this);
}

bool MissingMarks::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // A file may have appeared or gone while another program had the focus.
    if (pEvent->type() == QEvent::WindowActivate) ScheduleCheck();
    return QObject::eventFilter(pWatched, pEvent);
}

void MissingMarks::OnTableChanged() {
    // A result for rows that have since moved must never land.
    m_scan.Abandon();
    ScheduleCheck();
}

void MissingMarks::ScheduleCheck() {
    // One check for all the notifications of one command, after it.
    if (m_bCheckPosted) return;
    m_bCheckPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            if (m_bCheckPosted) Check();
        },
        Qt::QueuedConnection);
}

void MissingMarks::Check() {
    m_bCheckPosted = false;
    const EntryTable& table = m_dlg.Table();
    const std::string strFolder = ImageFolderOf(m_dlg);
    m_paths.assign(static_cast<size_t>(table.GetRowCount()), std::string());
    // The End row and comment rows name no image.
    const std::vector<Entry>& rows = table.Rows();
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        const Entry& entry = rows[r];
        if (!entry.IsComment()) m_paths[r] = ImagePathOf(ImageNameOf(entry), strFolder);
    }
    m_scan.Start(m_paths);
}

void MissingMarks::Settle() {
    if (m_bCheckPosted) Check();
    m_scan.WaitForDone();
}

void MissingMarks::OnScanned(const std::vector<images::ImageCheck>& checks) {
    if (checks.size() != m_paths.size() ||
        static_cast<int>(checks.size()) != m_dlg.Table().GetRowCount())
        return;
    std::vector<std::string> missing(checks.size());
    for (size_t i = 0; i < checks.size(); ++i)
        if (checks[i].state == images::ImageState::Missing) missing[i] = std::move(m_paths[i]);
    m_paths.clear();
    m_model.SetMissingImages(std::move(missing));
}

}  // namespace fw::ui
