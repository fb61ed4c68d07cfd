#pragma once

// The real editor window on the offscreen platform, as the window's
// benchmarks drive it.

#include <QtGlobal>

#include <string>

#include "bench_platform.h"
#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "ui/main_window.h"

class QString;
class QTreeView;
class QWidget;

namespace fw::bench {

// Delivers what the command posted until nothing is left: the view's
// delayed layout, then the list's repaint.
void Settle();

// The editor window, shown, with the file (if any) opened at start-up.
class EditorWindow {
public:
    explicit EditorWindow(const std::string& strPath = {});
    CIflEditorDlg& Dlg() { return m_window.Editor(); }
    QTreeView* List();
    QWidget* Control(int nId) { return m_window.Control(nId); }
    // Waits for the check of the list's images and shows its marks.
    void SettleMarks();
    void Type(int nId, const std::string& strText);
    void Open(const std::string& strPath);
    void SelectRange(int nStart, int nEnd, int nEveryNth);
    // Start steps keep End where it is (the End anchor is down).
    void AnchorEnd();
    int Rows() { return Dlg().Document().Table().GetRowCount(); }
    QWidget& Window() { return m_window; }

private:
    CIflEditorApp m_app;
    ui::MainWindow m_window;
};

// The offscreen platform says, for every window shown, which window-manager
// requests it ignores; that says nothing about the editor.
void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& strText);

}  // namespace fw::bench
