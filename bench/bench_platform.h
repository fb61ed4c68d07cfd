#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ifl_editor_app.h"
#include "core/ports.h"
#include "editor/ifl_editor_dlg.h"
#include "support/null_platform.h"

namespace fw::bench {

// A platform that never waits for a user: every question is answered Yes
// (or OK), both file dialogs choose m_strChosenPath, and a small dialog gets
// m_strDialogInput typed into its edit before OK is pressed. The notes and
// errors shown (boxes with OK alone) are kept, so that a benchmark can tell
// a refused command from a fast one.
class BenchPlatform : public test::NullPlatform {
public:
    MsgResult MessageBox(const std::string& strText, const std::string& strCaption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<ChosenFile> OpenFileDialog(const FileDialogOptions&) override { return Chosen(); }
    std::optional<ChosenFile> SaveFileDialog(const FileDialogOptions&) override { return Chosen(); }
    bool RunModal(CSmallDialog& dialog) override;

    std::string m_strChosenPath;
    std::string m_strDialogInput;
    std::vector<std::string> m_notes;

private:
    std::optional<ChosenFile> Chosen() const;
};

// An editor started on the benchmark platform, with the few moves the
// benchmarks make between measurements.
class BenchEditor {
public:
    BenchEditor();

    CIflEditorDlg& Dlg() { return m_dlg; }
    EntryTable& Table() { return m_dlg.Document().Table(); }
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
