#pragma once

// A window system with nobody at it, and the small fixtures every driver of
// the editor needs: the base of the tests' fake platform, the benchmarks'
// platform and the fuzzer's. No test framework, so benchmarks and the fuzzer
// link it too.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/entry.h"
#include "core/ports.h"

namespace fw {
class CIflEditorDlg;
}

namespace fw::test {

// One control of a fake window: an edit, a combo box, a check box or a
// button, all at once. Created on first lookup.
class FakeControl : public TextControl, public CheckControl {
public:
    bool IsEnabled() const override { return m_bEnabled; }
    void SetEnabled(bool bEnabled) override { m_bEnabled = bEnabled; }
    std::string GetText() const override {
        ++m_nTextReads;
        return m_strText;
    }
    void SetText(const std::string& strText) override {
        m_strText = strText;
        if (m_fnEcho) m_fnEcho();
    }
    void SetLimitText(int nMaxChars) override { m_nLimit = nMaxChars; }
    bool GetCheck() const override { return m_bChecked; }
    void SetCheck(bool bChecked) override { m_bChecked = bChecked; }

    // What the user does: typing respects the length limit, as an edit does.
    void Type(const std::string& strText) {
        m_strText = m_nLimit > 0 && static_cast<int>(strText.size()) > m_nLimit
                        ? strText.substr(0, m_nLimit)
                        : strText;
    }
    int Limit() const { return m_nLimit; }
    // Calls fn after each of the program's writes into the text, as a
    // system's up-down control tells of its edit's every change.
    void EchoProgramWrites(std::function<void()> fn) { m_fnEcho = std::move(fn); }
    // How often the program has read the text since the count was last
    // cleared.
    int TextReads() const { return m_nTextReads; }
    void ClearTextReads() { m_nTextReads = 0; }

private:
    bool m_bEnabled = true;
    bool m_bChecked = false;
    int m_nLimit = -1;  // -1: never set
    std::string m_strText;
    mutable int m_nTextReads = 0;
    std::function<void()> m_fnEcho;
};

class FakeControlSite : public ControlSite {
public:
    TextControl* Text(int nId) override { return &Get(nId); }
    CheckControl* Check(int nId) override { return &Get(nId); }
    WindowControl* Window(int nId) override { return static_cast<TextControl*>(&Get(nId)); }
    FakeControl& Get(int nId);

private:
    std::map<int, std::unique_ptr<FakeControl>> m_controls;
};

struct ShownMessage {
    std::string strText, strCaption;
    MsgIcon icon;
    MsgButtons buttons;
};

// The platform with nobody at it: controls live in memory, every box is
// answered OK, both file dialogs are cancelled, a small dialog is cancelled,
// the list's font is 6 pixels a character. Drivers override what they answer.
class NullPlatform : public Platform {
public:
    MsgResult MessageBox(const std::string&, const std::string&, MsgIcon, MsgButtons) override {
        return MsgResult::Ok;
    }
    std::optional<ChosenFile> OpenFileDialog(const FileDialogOptions&) override {
        return std::nullopt;
    }
    std::optional<ChosenFile> SaveFileDialog(const FileDialogOptions&) override {
        return std::nullopt;
    }
    // The frames dialog answers as if cancelled.
    std::vector<std::string> OpenFramesDialog(const std::string&) override { return {}; }
    // Nobody is there to wait: the box is cancelled at once.
    bool WaitWithCancel(const std::string&, const std::string&,
                        const std::function<bool()>&) override {
        return false;
    }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void SetCaption(const std::string& strCaption) override { m_strCaption = strCaption; }
    void ShowHelp(unsigned) override {}
    bool RunModal(CSmallDialog&) override { return false; }
    void PostCloseRequest() override {}
    ControlSite& Controls() override { return m_controls; }
    int GetFocusId() override { return m_nFocusId; }
    void SetFocus(int nId) override { m_nFocusId = nId; }
    ListMetrics GetListMetrics() override { return {400, 16, 1}; }
    int GetListTextWidth(const std::string& strText) override {
        return 6 * static_cast<int>(strText.size());
    }
    void SetListColumnWidth(int, int) override {}

    FakeControl& Control(int nId) { return m_controls.Get(nId); }

    std::string m_strCaption;
    int m_nFocusId = 0;

private:
    FakeControlSite m_controls;
};

// Puts rows straight into the document before the End row, numbers every
// entry and gives the Start spin its range, as a load does (the rows' Entry #
// cells may be empty).
void FillAsLoad(CIflEditorDlg& dlg, std::vector<Entry> rows);

}  // namespace fw::test
