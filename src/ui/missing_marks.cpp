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
    std::string strFolder = ListFolderOf(dlg.GetDocumentPath());
    // Shown in full in the tooltips.
    if (strFolder.empty() || strFolder == ".")
        strFolder = QFile::encodeName(QDir::currentPath()).toStdString();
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
    auto pPaths = std::make_shared<ImagePaths>(strFolder);
    const std::vector<Entry>& rows = table.Rows();
    pPaths->Reserve(rows.size(), rows.size() * 32);
    // The End row and comment rows name no image.
    for (size_t r = 0; r < rows.size(); ++r) {
        const Entry& entry = rows[r];
        pPaths->Add(r + 1 < rows.size() && !entry.IsComment() ? ImageNameOf(entry) : std::string());
    }
    m_pPaths = pPaths;
    m_scan.Start(std::move(pPaths));
}

void MissingMarks::Settle() {
    if (m_bCheckPosted) Check();
    m_scan.WaitForDone();
}

void MissingMarks::OnScanned(const ImageScanResult& result) {
    if (!m_pPaths || result.states.size() != m_pPaths->size() ||
        static_cast<int>(result.states.size()) != m_dlg.Table().GetRowCount())
        return;
    std::vector<bool> missing(result.states.size());
    for (size_t i = 0; i < result.states.size(); ++i)
        missing[i] = result.states[i] == images::ImageState::Missing;
    m_model.SetMissingImages(std::move(m_pPaths), missing);
}

}  // namespace fw::ui
