/*
 * Answers the editor's prompts from values set beforehand and drives the editor by typing into its
 * controls. Commands run inside an ActionScope, and the dialog reports to the same platform object
 * that holds the answers and notes.
 */
#include "bench_platform.h"

#include "core/small_dialog.h"
#include "ifl/file_io.h"

namespace fw::bench {

MsgResult BenchPlatform::MessageBox(const std::string& strText, const std::string&, MsgIcon,
                                    MsgButtons buttons) {
    if (buttons != MsgButtons::Ok) return MsgResult::Yes;
    m_notes.push_back(strText);
    return MsgResult::Ok;
}

bool BenchPlatform::RunModal(CSmallDialog& dialog) {
    test::FakeControlSite site;
    dialog.Attach(&site, this);
    dialog.OnInitDialog();
    // Typed after OnInitDialog, so that the dialog's own set-up cannot replace it, and before
    // OnOK.
    site.Get(IDC_DLG_EDIT).SetText(m_strDialogInput);
    return dialog.OnOK();
}

std::optional<ChosenFile> BenchPlatform::Chosen() const {
    return ChosenFile{m_strChosenPath, FileNameOf(m_strChosenPath)};
}

// m_platform is declared before m_dlg, so it is built before the dialog takes it and outlives it.
BenchEditor::BenchEditor() : m_dlg(m_platform, std::string()) {
    m_dlg.SetApp(&m_app);
    m_dlg.OnInitDialog();
}

void BenchEditor::Open(const std::string& strPath) {
    ActionScope action(m_dlg);
    m_dlg.OpenIflFile(strPath);
}

void BenchEditor::SelectRange(int nStart, int nEnd, int nEveryNth) {
    Type(IDC_START, std::to_string(nStart));
    Type(IDC_END, std::to_string(nEnd));
    Type(IDC_EVERY_NTH, std::to_string(nEveryNth));
    // The three texts must be in place before the painting: 1, 5 and 2 select rows 1, 3 and 5.
    ActionScope action(m_dlg);
    m_dlg.Range().ApplySelection();
}

}  // namespace fw::bench
