#pragma once

#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

class QAction;
class QDropEvent;
class QLineEdit;
class QMenu;
class QMimeData;

namespace fw {
class CIflEditorApp;
class CIflEditorDlg;
}  // namespace fw

namespace fw::ui {

class DialogUnits;
class EntryListModel;
class MissingMarks;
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

    // The window menu's item of a button's command (its keys are the item's
    // shortcuts), or nullptr.
    QAction* CommandAction(int nId) const;

    // What a drop onto the window carries: one IFL file (opened, or merged
    // with Ctrl), image files (the frames of their sequence added at Start),
    // or anything else (refused).
    enum class DropKind { IflFile, ImageFiles, Other };
    static DropKind SortDrop(const QMimeData* pData, QString* pIflPath = nullptr);

    // The marks of entries whose image is missing.
    MissingMarks& Marks() const { return *m_pMissingMarks; }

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
    // Adds a button's command to the window menu, with its keys.
    void AddCommandItem(int nId, const QString& text, const QList<QKeySequence>& keys);
    // Runs a command as a click on its button does; nothing while the
    // button is disabled.
    void ClickCommand(int nId);
    // Drags and drops over any part of the window; true when handled.
    bool FilterDrop(QEvent* pEvent);
    void SetUpWindow(const DialogUnits& units);
    // Enter and Escape, wherever the focus is; true when consumed.
    bool FilterKey(int nKey);

    std::unique_ptr<QtPlatform> m_pPlatform;
    std::unique_ptr<CIflEditorDlg> m_pDlg;
    std::unique_ptr<EntryListModel> m_pModel;
    EntryListView* m_pList = nullptr;
    QLineEdit* m_pLastEdit = nullptr;  // the edit the next spin attaches to
    QMenu* m_pWindowMenu = nullptr;
    std::map<int, QAction*> m_commandActions;  // by the id of their button
    MissingMarks* m_pMissingMarks = nullptr;   // owned by the window
};

}  // namespace fw::ui
