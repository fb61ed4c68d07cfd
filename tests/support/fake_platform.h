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
#include "support/null_platform.h"

namespace fw::test {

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
class FakePlatform : public NullPlatform {
public:
    using DialogScript = std::function<bool(DialogDriver&)>;

    ~FakePlatform() override;

    // Queues the answer to the next message box, which must show this text
    // and caption.
    // whileShown, when given, runs while the box is up: what the user sees
    // behind it.
    void ExpectMessage(std::string strText, std::string strCaption,
                       MsgResult answer = MsgResult::Ok, std::function<void()> whileShown = {});
    void AnswerOpen(std::optional<ChosenFile> file) { m_openAnswers.push_back(std::move(file)); }
    void AnswerSave(std::optional<ChosenFile> file) { m_saveAnswers.push_back(std::move(file)); }
    // Queues the paths the next frames dialog returns (none: cancelled).
    void AnswerFrames(std::vector<std::string> paths) {
        m_framesAnswers.push_back(std::move(paths));
    }
    // Queues the answer to the next wait box, which must show this text:
    // with bCancel, Cancel once done has said no nRefusals times; otherwise
    // the box waits until done says yes (failing the test after 20 s).
    // whileShown, when given, runs once after done first said no: what
    // another program does while the box is up.
    void ExpectWait(std::string strText, bool bCancel, int nRefusals = 1,
                    std::function<void()> whileShown = {}) {
        m_waitAnswers.push_back({std::move(strText), bCancel, nRefusals, std::move(whileShown)});
    }
    // Queues the script that runs the next small dialog; it returns true for
    // OK, false for Cancel.
    void ExpectDialog(int nTemplateId, DialogScript script);

    MsgResult MessageBox(const std::string& strText, const std::string& strCaption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<ChosenFile> OpenFileDialog(const FileDialogOptions& options) override;
    std::optional<ChosenFile> SaveFileDialog(const FileDialogOptions& options) override;
    std::vector<std::string> OpenFramesDialog(const std::string& strFolder) override;
    bool WaitWithCancel(const std::string& strText, const std::string& strCaption,
                        const std::function<bool()>& done) override;
    void BeginWaitCursor() override {
        ++m_nWaitDepth;
        ++m_nWaitCursorsShown;
    }
    void EndWaitCursor() override { --m_nWaitDepth; }
    void ShowHelp(unsigned nContext) override { m_helpTopics.push_back(nContext); }
    bool RunModal(CSmallDialog& dialog) override;
    void PostCloseRequest() override { ++m_nCloseRequests; }
    void SetListColumnWidth(int nColumn, int nWidth) override { m_columnWidths[nColumn] = nWidth; }

    bool AllExpectationsMet() const;

    std::vector<ShownMessage> m_messages;
    std::vector<std::string> m_waitTexts;  // every wait box shown
    std::vector<FileDialogOptions> m_openRequests, m_saveRequests;
    std::function<void()> m_whileSaveDialog;    // runs while each save dialog is up
    std::vector<std::string> m_framesRequests;  // the folder each frames dialog starts in
    std::vector<int> m_dialogsRun;
    std::vector<unsigned> m_helpTopics;
    int m_nWaitDepth = 0;
    int m_nWaitCursorsShown = 0;
    int m_nCloseRequests = 0;
    int m_columnWidths[4] = {};

private:
    struct Expected {
        std::string strText, strCaption;
        MsgResult answer;
        std::function<void()> whileShown;
    };
    struct WaitAnswer {
        std::string strText;
        bool bCancel;
        int nRefusals;
        std::function<void()> whileShown;
    };
    std::deque<Expected> m_expected;
    std::deque<WaitAnswer> m_waitAnswers;
    std::deque<std::optional<ChosenFile>> m_openAnswers, m_saveAnswers;
    std::deque<std::vector<std::string>> m_framesAnswers;
    std::deque<std::pair<int, DialogScript>> m_dialogScripts;
};

}  // namespace fw::test
