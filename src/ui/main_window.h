#pragma once

#include <QWidget>

#include <memory>
#include <string>

namespace fw {
class CIflEditorApp;
class CIflEditorDlg;
}  // namespace fw

namespace fw::ui {

class QtPlatform;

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
};

}  // namespace fw::ui
