#pragma once

#include <QObject>

#include <string>

#include "core/entry_table.h"
#include "ui/image_scan.h"

namespace fw {
class CIflEditorDlg;
}

namespace fw::ui {

class EntryListModel;

// The folder an entry's image name is taken in: the folder of the
// document's path (ListFolderOf), or the working folder for a document that
// has never had one.
std::string ImageFolderOf(const CIflEditorDlg& dlg);

// Marks the entries of the editor's list whose image does not exist: after
// each change of the table (a load included) and whenever the editor window
// is activated, a stat of every entry's image on a worker thread, whose
// result goes to the list model. The window never waits for it, and a
// change of the table abandons the check that runs.
class MissingMarks : public QObject, private EntryTableObserver {
    Q_OBJECT
public:
    MissingMarks(CIflEditorDlg& dlg, EntryListModel& model, QWidget* pEditorWindow);
    ~MissingMarks() override;

    // Starts a check now (one pending is dropped).
    void Check();
    // Starts a pending check and waits for it, for tests.
    void Settle();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void RowsAboutToBeInserted(int, int) override {}
    void RowsInserted(int, int) override { OnTableChanged(); }
    void RowsAboutToBeRemoved(int, int) override {}
    void RowsRemoved(int, int) override { OnTableChanged(); }
    void AboutToReset() override {}
    void ResetDone() override { OnTableChanged(); }
    // A repaint of the selection alone names no other image.
    void RowsChanged(RowRange cells, RowRange) override {
        if (!cells.IsEmpty()) OnTableChanged();
    }

    void OnTableChanged();
    void ScheduleCheck();
    void OnScanned(const ImageScanResult& result);

    CIflEditorDlg& m_dlg;
    EntryListModel& m_model;
    ImageScan m_scan{ImageScan::Depth::Exists};
    std::shared_ptr<const ImagePaths> m_pPaths;  // of the check that runs, one per row
    bool m_bCheckPosted = false;
};

}  // namespace fw::ui
