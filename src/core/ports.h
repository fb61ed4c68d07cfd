#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class CSmallDialog;

// A control's window: whether it takes input.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool bEnabled) = 0;
};

// An edit, or the edit part of a combo box. Texts are bytes.
class TextControl : public WindowControl {
public:
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& strText) = 0;
    // Most characters the user can type; 0 means no limit.
    virtual void SetLimitText(int nMaxChars) = 0;
};

// A check box, or a push button that toggles.
class CheckControl : public WindowControl {
public:
    virtual bool GetCheck() const = 0;
    virtual void SetCheck(bool bChecked) = 0;
};

// The controls of one window, found by id. A lookup of an id the window does
// not have returns nullptr.
class ControlSite {
public:
    virtual ~ControlSite() = default;
    virtual TextControl* Text(int nId) = 0;
    virtual CheckControl* Check(int nId) = 0;
    virtual WindowControl* Window(int nId) = 0;
};

enum class MsgIcon { Error, Warning, Information };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

struct FileDialogOptions {
    std::string strDefaultExt = "ifl";  // added to a typed name without one
    std::string strInitialName;         // "*.ifl" to open, the title to save
    bool bMustExist = false;            // open: the chosen file must exist
    bool bOverwritePrompt = false;      // save: ask before replacing a file
    std::string strTitle;               // the dialog's caption; empty: its own
};

struct ChosenFile {
    std::string strPathName;  // full path
    std::string strFileName;  // name without its folder
};

// Sizes the list's column widths are computed from, in pixels.
struct ListMetrics {
    int nClientWidth = 0;
    int nThumbWidth = 0;   // horizontal scroll bar thumb
    int nBorderWidth = 1;  // window border
};

// Everything the editor asks of the window system.
class Platform {
public:
    virtual ~Platform() = default;

    // Modal, owned by the editor window; returns the button that ended it.
    virtual MsgResult MessageBox(const std::string& strText, const std::string& strCaption,
                                 MsgIcon icon, MsgButtons buttons) = 0;
    // The chosen file, or nothing when the dialog was cancelled.
    virtual std::optional<ChosenFile> OpenFileDialog(const FileDialogOptions& options) = 0;
    virtual std::optional<ChosenFile> SaveFileDialog(const FileDialogOptions& options) = 0;
    // The open dialog for image files, several at once, starting in strFolder
    // (when not empty): their full paths, or none when it was cancelled.
    virtual std::vector<std::string> OpenFramesDialog(const std::string& strFolder) = 0;

    // Shows strText in a box with a Cancel button, modal, while the editor
    // window keeps repainting, and calls done every short while until it
    // returns true, which closes the box. True then; false when the user
    // cancelled first.
    virtual bool WaitWithCancel(const std::string& strText, const std::string& strCaption,
                                const std::function<bool()>& done) = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void SetCaption(const std::string& strCaption) = 0;
    virtual void ShowHelp(unsigned nContext) = 0;
    // Runs a small dialog modally: true for OK, false for Cancel.
    virtual bool RunModal(CSmallDialog& dialog) = 0;
    // Asks the editor window to close, through its close request.
    virtual void PostCloseRequest() = 0;

    // The controls of the editor window.
    virtual ControlSite& Controls() = 0;
    // Id of the control that has the keyboard focus, 0 for none.
    virtual int GetFocusId() = 0;
    virtual void SetFocus(int nId) = 0;

    virtual ListMetrics GetListMetrics() = 0;
    // Width in pixels of a text in the list's font.
    virtual int GetListTextWidth(const std::string& strText) = 0;
    virtual void SetListColumnWidth(int nColumn, int nWidth) = 0;
};

// An error box with its one OK button.
inline void ShowErrorBox(Platform& platform, const std::string& strText,
                         const std::string& strCaption) {
    platform.MessageBox(strText, strCaption, MsgIcon::Error, MsgButtons::Ok);
}

}  // namespace fw
