#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ifl_editor_app.h"
#include "core/ifl_editor_dlg.h"
#include "core/ports.h"

namespace fw::bench {

// One control of the benchmark's window: an edit and a check box at once.
class BenchControl : public TextControl, public CheckControl {
public:
    bool IsEnabled() const override { return m_bEnabled; }
    void SetEnabled(bool bEnabled) override { m_bEnabled = bEnabled; }
    std::string GetText() const override { return m_strText; }
    void SetText(const std::string& strText) override { m_strText = strText; }
    void SetLimitText(int) override {}
    bool GetCheck() const override { return m_bChecked; }
    void SetCheck(bool bChecked) override { m_bChecked = bChecked; }

private:
    bool m_bEnabled = true;
    bool m_bChecked = false;
    std::string m_strText;
};

class BenchControlSite : public ControlSite {
public:
    TextControl* Text(int nId) override { return &Get(nId); }
    CheckControl* Check(int nId) override { return &Get(nId); }
    WindowControl* Window(int nId) override { return static_cast<TextControl*>(&Get(nId)); }
    BenchControl& Get(int nId);

private:
    std::map<int, std::unique_ptr<BenchControl>> m_controls;
};

// A platform that never waits for a user: every question is answered Yes
// (or OK), both file dialogs choose m_strChosenPath, and a small dialog gets
// m_strDialogInput typed into its edit before OK is pressed. The notes and
// errors shown (boxes with OK alone) are kept, so that a benchmark can tell
// a refused command from a fast one.
class BenchPlatform : public Platform {
public:
    MsgResult MessageBox(const std::string& strText, const std::string& strCaption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<ChosenFile> OpenFileDialog(const FileDialogOptions&) override { return Chosen(); }
    std::optional<ChosenFile> SaveFileDialog(const FileDialogOptions&) override { return Chosen(); }
    std::vector<std::string> OpenFramesDialog(const std::string&) override { return {}; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void SetCaption(const std::string&) override {}
    void ShowHelp(unsigned) override {}
    bool RunModal(CSmallDialog& dialog) override;
    void PostCloseRequest() override {}
    ControlSite& Controls() override { return m_site; }
    int GetFocusId() override { return m_nFocusId; }
    void SetFocus(int nId) override { m_nFocusId = nId; }
    ListMetrics GetListMetrics() override { return {400, 16, 1}; }
    int GetListTextWidth(const std::string& strText) override {
        return 6 * static_cast<int>(strText.size());
    }
    void SetListColumnWidth(int, int) override {}

    BenchControl& Control(int nId) { return m_site.Get(nId); }

    std::string m_strChosenPath;
    std::string m_strDialogInput;
    std::vector<std::string> m_notes;

private:
    std::optional<ChosenFile> Chosen() const;

    BenchControlSite m_site;
    int m_nFocusId = 0;
};

// An editor started on the benchmark platform, with the few moves the
// benchmarks make between measurements.
class BenchEditor {
public:
    BenchEditor();

    CIflEditorDlg& Dlg() { return m_dlg; }
    EntryTable& Table() { return m_dlg.Table(); }
    BenchPlatform& GetPlatform() { return m_platform; }
    void Type(int nId, const std::string& strText) { m_platform.Control(nId).SetText(strText); }
    // Opens the file as the command line's file is opened.
    void Open(const std::string& strPath);
    // Types Start, End and Every Nth and paints the selection from them.
    void SelectRange(int nStart, int nEnd, int nEveryNth);

private:
    BenchPlatform m_platform;
    CIflEditorApp m_app;
    CIflEditorDlg m_dlg;
};

}  // namespace fw::bench
