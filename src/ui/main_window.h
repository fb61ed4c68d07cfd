#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QLineEdit;
class QMenu;

namespace fw {
class CIflEditorApp;
class CIflEditorDlg;
}  // namespace fw

namespace fw::ui {

class DialogUnits;
class EntryListModel;
class EntryListView;
class QtPlatform;
struct LayoutItem;

// The editor's one window: every control at its place from the window
// layout, each with its id as objectName, turning widget signals into the
// editor's calls. It holds no editor state of its own.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(CIflEditorApp& app, std::string strPathName, QWidget* pParent = nullptr);
    ~MainWindow() override;

    // Runs the editor's start-up (opens the command-line file or resets).
    // Call once, after show().
    void Start();
    CIflEditorDlg& Editor();
    // The control with that id, or nullptr.
    QWidget* Control(int nId) const;
    // The menu a right-click on the window's background opens.
    QMenu* WindowMenu() const { return m_pWindowMenu; }
    // Image files dropped on the window: the frames that exist of their one
    // sequence go in at Start, as Add Existing Frames inserts them.
    void DropImageFiles(const QStringList& paths);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    void BuildControls(const DialogUnits& units);
    QWidget* BuildControl(const LayoutItem& item, const DialogUnits& units);
    QWidget* BuildBackground(const LayoutItem& item);
    QWidget* BuildEdit(const LayoutItem& item);
    QWidget* BuildCombo(const LayoutItem& item, const DialogUnits& units);
    QWidget* BuildSpin(const LayoutItem& item, const DialogUnits& units);
    QWidget* BuildButton(const LayoutItem& item);
    QWidget* BuildList();
    void BuildWindowMenu();
    void SetUpWindow(const DialogUnits& units);
    // Enter, Escape and F1, wherever the focus is; true when consumed.
    bool FilterKey(int nKey);

    std::unique_ptr<QtPlatform> m_pPlatform;
    std::unique_ptr<CIflEditorDlg> m_pDlg;
    std::unique_ptr<EntryListModel> m_pModel;
    EntryListView* m_pList = nullptr;
    QLineEdit* m_pLastEdit = nullptr;  // the edit the next spin attaches to
    QMenu* m_pWindowMenu = nullptr;
};

}  // namespace fw::ui
