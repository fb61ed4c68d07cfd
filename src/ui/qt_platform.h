#pragma once

#include <map>

#include "core/ports.h"
#include "ui/qt_controls.h"

class QTreeView;
class QWidget;

namespace fw::ui {

// The editor's platform over Qt: boxes and dialogs owned by the editor
// window, the wait cursor, the caption, help, the small dialogs and the
// list's metrics. The window registers its controls here.
class QtPlatform : public Platform {
public:
    explicit QtPlatform(QWidget* pWindow) : m_pWindow(pWindow) {}

    // The widget of a control, by id; the list gives the metrics.
    void AddWidget(int nId, QWidget* pWidget) { m_widgets[nId] = pWidget; }
    QWidget* Widget(int nId) const;
    void SetList(QTreeView* pList) { m_pList = pList; }
    QtControlSite& Site() { return m_site; }

    MsgResult MessageBox(const std::string& strText, const std::string& strCaption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<ChosenFile> OpenFileDialog(const FileDialogOptions& options) override;
    std::optional<ChosenFile> SaveFileDialog(const FileDialogOptions& options) override;
    std::vector<std::string> OpenFramesDialog(const std::string& strFolder) override;
    bool WaitWithCancel(const std::string& strText, const std::string& strCaption,
                        const std::function<bool()>& done) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetCaption(const std::string& strCaption) override;
    void ShowHelp(unsigned nContext) override;
    bool RunModal(CSmallDialog& dialog) override;
    void PostCloseRequest() override;
    ControlSite& Controls() override { return m_site; }
    int GetFocusId() override;
    void SetFocus(int nId) override;
    ListMetrics GetListMetrics() override;
    int GetListTextWidth(const std::string& strText) override;
    void SetListColumnWidth(int nColumn, int nWidth) override;

private:
    QWidget* m_pWindow;
    QTreeView* m_pList = nullptr;
    QtControlSite m_site;
    std::map<int, QWidget*> m_widgets;
};

}  // namespace fw::ui
