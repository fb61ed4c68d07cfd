#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/command_context.h"
#include "core/document.h"
#include "core/form.h"
#include "core/ports.h"
#include "ifl/document_commands.h"
#include "selection/range_controller.h"

namespace fw {

class CIflEditorApp;
class FolderLister;

// The editor: the one window of the program. It owns the document, the form,
// the range controller, and hands each click, key and spin step of the
// window to the command or the range step it stands for.
class CIflEditorDlg {
public:
    CIflEditorDlg(Platform& platform, std::string strPathName);
    CIflEditorDlg(const CIflEditorDlg&) = delete;
    CIflEditorDlg& operator=(const CIflEditorDlg&) = delete;

    void SetApp(CIflEditorApp* pApp) { m_pApp = pApp; }
    // Where folders are listed from; the system's own unless set (tests).
    void SetFolderLister(FolderLister* pLister) { m_ctx.pFolderLister = pLister; }

    IflDocument& Document() { return m_doc; }
    const IflDocument& Document() const { return m_doc; }
    Form& GetForm() { return m_form; }
    RangeController& Range() { return m_range; }
    Platform& GetPlatform() { return m_platform; }
    // The spin with that id (or the spin of the edit with that id), or nullptr.
    SpinField* GetSpin(int nId);

    // Binds the controls, writes the construction values into the fields,
    // sets the window up and starts the document.
    void OnInitDialog();
    // Routes a click on a control; false when the editor does not handle it
    // (HELP is passed to the application).
    bool OnCommand(int nId);
    void OnHelp();
    void OnAbout();
    void OnSysCommand(int nId);
    // True when the message is consumed.
    bool PreTranslateMessage(const WindowMessage& message);
    // A file dropped on the window: Open, or Merge at Start, with their
    // questions, taking that file instead of asking for one.
    void OnFileDropped(const std::string& strPath, bool bMerge);
    // Image files dropped on the window: Add Existing Frames of them.
    void OnFramesDropped(const std::vector<std::string>& paths);
    // The window's close request: true when the window may close.
    bool OnCloseRequest();

    // The document commands a caller outside a click runs (start-up, tests).
    void ResetDocument() { fw::ResetDocument(m_ctx); }
    void OpenIflFile(const std::string& strPath) { fw::OpenIflFile(m_ctx, strPath); }
    SaveOutcome SaveIflFile(SaveName name = SaveName::AsNeeded) {
        return fw::SaveIflFile(m_ctx, name);
    }

private:
    Platform& m_platform;
    CIflEditorApp* m_pApp = nullptr;
    IflDocument m_doc;
    Form m_form{m_platform};
    RangeController m_range{m_doc, m_form, m_platform};
    CommandContext m_ctx{m_doc, m_form, m_range, m_platform};
};

}  // namespace fw
