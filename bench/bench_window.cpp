/*
 * Drives the shown editor window from code, with the Qt event loop pumped by hand. Settle runs at
 * the end of start-up; Open, SelectRange and AnchorEnd return without it, so a caller that wants
 * the resulting layout and repaint included calls it afterwards.
 */
#include "bench_window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QString>
#include <QTreeView>

#include <cstdio>

#include "ui/missing_marks.h"

namespace fw::bench {

void Settle() {
    QCoreApplication::sendPostedEvents();
    // Goes on until no event is pending or 1000 ms have passed, so a steady stream of events
    // cannot hold it forever.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
}

EditorWindow::EditorWindow(const std::string& strPath) : m_window(m_app, strPath) {
    m_window.show();
    m_window.Start();
    Settle();
}

QTreeView* EditorWindow::List() {
    return qobject_cast<QTreeView*>(m_window.Control(IDC_LIST));
}

void EditorWindow::SettleMarks() {
    m_window.Marks().Settle();
}

void EditorWindow::Type(int nId, const std::string& strText) {
    Dlg().GetPlatform().Controls().Text(nId)->SetText(strText);
}

void EditorWindow::Open(const std::string& strPath) {
    ActionScope action(Dlg());
    Dlg().OpenIflFile(strPath);
}

void EditorWindow::SelectRange(int nStart, int nEnd, int nEveryNth) {
    Type(IDC_START, std::to_string(nStart));
    Type(IDC_END, std::to_string(nEnd));
    Type(IDC_EVERY_NTH, std::to_string(nEveryNth));
    ActionScope action(Dlg());
    Dlg().Range().ApplySelection();
}

void EditorWindow::AnchorEnd() {
    // A click toggles the button, so it is made only while the anchor is up; a second call leaves
    // it down.
    if (!Dlg().GetPlatform().Controls().Check(IDC_END_ANCHOR)->GetCheck())
        qobject_cast<QAbstractButton*>(Control(IDC_END_ANCHOR))->click();
}

void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& strText) {
    // Matched by how the text begins; any other message still reaches stderr in Qt's message
    // format.
    if (strText.startsWith(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, strText)));
}

}  // namespace fw::bench
