#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ports.h"
#include "core/small_dialog.h"

namespace fw::test {

// One control of a fake window: an edit, a combo box, a check box or a
// button, all at once. Created on first lookup.
class FakeControl : public TextControl, public CheckControl {
public:
    bool IsEnabled() const override { return m_bEnabled; }
    void SetEnabled(bool bEnabled) override { m_bEnabled = bEnabled; }
    std::string GetText() const override { return m_strText; }
    void SetText(const std::string& strText) override { m_strText = strText; }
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

private:
    bool m_bEnabled = true;
    bool m_bChecked = false;
    int m_nLimit = -1;  // -1: never set
    std::string m_strText;
};

class FakeControlSite : public ControlSite {
public:
    TextControl* Text(int nId) override { return &Get(nId); }
    CheckControl* Check(int nId) override { return &Get(nId); }
    WindowControl* Window(int nId) override { return static_cast<TextControl*>(&Get(nId)); }
    FakeControl& Get(int nId) {
        auto& p = m_controls[nId];
        if (!p) p = std::make_unique<FakeControl>();
        return *p;
    }

private:
    std::map<int, std::unique_ptr<FakeControl>> m_controls;
};

struct ShownMessage {
    std::string strText, strCaption;
    MsgIcon icon;
    MsgButtons buttons;
};

// Drives a small dialog the way its window would.
class DialogDriver {
public:
    DialogDriver(CSmallDialog& dialog, FakeControlSite& site) : m_dialog(dialog), m_site(site) {}
    CSmallDialog& Dialog() { return m_dialog; }
    FakeControl& Control(int nId) { return m_site.Get(nId); }
    std::string Text(int nId) { return m_site.Get(nId).GetText(); }
    void Type(int nId, const std::string& strText) { m_site.Get(nId).Type(strText); }
    // True when OK closed the dialog.
    bool PressOK() { return m_dialog.OnOK(); }

private:
    CSmallDialog& m_dialog;
    FakeControlSite& m_site;
};

// The editor's platform in memory: records what was shown and answers from
// scripts the test queues. An unexpected box or dialog fails the test.
class FakePlatform : public Platform {
public:
    using DialogScript = std::function<bool(DialogDriver&)>;

    ~FakePlatform() override;

    // Queues the answer to the next message box, which must show this text
    // and caption.
    void ExpectMessage(std::string strText, std::string strCaption,
                       MsgResult answer = MsgResult::Ok);
    void AnswerOpen(std::optional<ChosenFile> file) { m_openAnswers.push_back(std::move(file)); }
    void AnswerSave(std::optional<ChosenFile> file) { m_saveAnswers.push_back(std::move(file)); }
    // Queues the paths the next frames dialog returns (none: cancelled).
    void AnswerFrames(std::vector<std::string> paths) {
        m_framesAnswers.push_back(std::move(paths));
    }
    // Queues the script that runs the next small dialog; it returns true for
    // OK, false for Cancel.
    void ExpectDialog(int nTemplateId, DialogScript script);

    MsgResult MessageBox(const std::string& strText, const std::string& strCaption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<ChosenFile> OpenFileDialog(const FileDialogOptions& options) override;
    std::optional<ChosenFile> SaveFileDialog(const FileDialogOptions& options) override;
    std::vector<std::string> OpenFramesDialog(const std::string& strFolder) override;
    void BeginWaitCursor() override {
        ++m_nWaitDepth;
        ++m_nWaitCursorsShown;
    }
    void EndWaitCursor() override { --m_nWaitDepth; }
    void SetCaption(const std::string& strCaption) override { m_strCaption = strCaption; }
    void ShowHelp(unsigned nContext) override { m_helpTopics.push_back(nContext); }
    bool RunModal(CSmallDialog& dialog) override;
    void PostCloseRequest() override { ++m_nCloseRequests; }
    ControlSite& Controls() override { return m_controls; }
    int GetFocusId() override { return m_nFocusId; }
    void SetFocus(int nId) override { m_nFocusId = nId; }
    ListMetrics GetListMetrics() override { return {400, 16, 1}; }
    int GetListTextWidth(const std::string& strText) override {
        return 6 * static_cast<int>(strText.size());
    }
    void SetListColumnWidth(int nColumn, int nWidth) override { m_columnWidths[nColumn] = nWidth; }

    FakeControl& Control(int nId) { return m_controls.Get(nId); }
    bool AllExpectationsMet() const;

    std::vector<ShownMessage> m_messages;
    std::vector<FileDialogOptions> m_openRequests, m_saveRequests;
    std::vector<std::string> m_framesRequests;  // the folder each frames dialog starts in
    std::vector<int> m_dialogsRun;
    std::vector<unsigned> m_helpTopics;
    std::string m_strCaption;
    int m_nWaitDepth = 0;
    int m_nWaitCursorsShown = 0;
    int m_nCloseRequests = 0;
    int m_nFocusId = 0;
    int m_columnWidths[4] = {};

private:
    struct Expected {
        std::string strText, strCaption;
        MsgResult answer;
    };
    FakeControlSite m_controls;
    std::deque<Expected> m_expected;
    std::deque<std::optional<ChosenFile>> m_openAnswers, m_saveAnswers;
    std::deque<std::vector<std::string>> m_framesAnswers;
    std::deque<std::pair<int, DialogScript>> m_dialogScripts;
};

}  // namespace fw::test
