/*
 * Stands in for the user by answering the editor's boxes and dialogs from queues filled
 * beforehand. Each call is recorded, then takes the oldest entry of its own queue, so order
 * matters within one kind of box but not between kinds. A call that finds its queue empty adds a
 * test failure and returns a fallback instead of blocking. Message and wait boxes also check that
 * no wait cursor is still shown.
 */
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fw::test {

FakePlatform::~FakePlatform() {
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty queue.
    EXPECT_TRUE(m_expected.empty())
        << "a message box that was expected did not show: \"" << m_expected.front().strText << "\"";
    EXPECT_TRUE(m_dialogScripts.empty()) << "an expected dialog did not open";
    EXPECT_TRUE(m_waitAnswers.empty()) << "an expected wait box did not show";
}

bool FakePlatform::WaitWithCancel(const std::string& strText, const std::string& strCaption,
                                  const std::function<bool()>& done) {
    m_waitTexts.push_back(strText);
    EXPECT_EQ(m_nWaitDepth, 0) << "the wait cursor is still shown under \"" << strText << "\"";
    EXPECT_EQ(strCaption, "Save");
    if (m_waitAnswers.empty()) {
        ADD_FAILURE() << "unexpected wait box: \"" << strText << "\"";
        return false;
    }
    // Copied because pop_front destroys the queued element, while its callback and counts are
    // needed throughout the loop.
    const WaitAnswer answer = m_waitAnswers.front();
    m_waitAnswers.pop_front();
    EXPECT_EQ(strText, answer.strText);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // nAsked counts how often done has said no. With bCancel and nRefusals 1, the first pass asks,
    // runs whileShown and sleeps, and the second returns false without asking again. With
    // nRefusals 0 neither done nor whileShown runs.
    for (int nAsked = 0;; ++nAsked) {
        if (answer.bCancel && nAsked == answer.nRefusals) return false;
        if (done()) {
            EXPECT_FALSE(answer.bCancel) << "the wait ended before Cancel was pressed";
            return true;
        }
        if (nAsked == 0 && answer.whileShown) answer.whileShown();
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the wait box never closed: \"" << strText << "\"";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void FakePlatform::ExpectMessage(std::string strText, std::string strCaption, MsgResult answer,
                                 std::function<void()> whileShown) {
    m_expected.push_back(
        {std::move(strText), std::move(strCaption), answer, std::move(whileShown)});
}

void FakePlatform::ExpectDialog(int nTemplateId, DialogScript script) {
    m_dialogScripts.emplace_back(nTemplateId, std::move(script));
}

MsgResult FakePlatform::MessageBox(const std::string& strText, const std::string& strCaption,
                                   MsgIcon icon, MsgButtons buttons) {
    m_messages.push_back({strText, strCaption, icon, buttons});
    EXPECT_EQ(m_nWaitDepth, 0) << "the wait cursor is still shown under \"" << strText << "\"";
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected message box: \"" << strText << "\" (" << strCaption << ")";
        // The fallback must be a button the box has: Ok, No, or otherwise Cancel.
        return buttons == MsgButtons::Ok      ? MsgResult::Ok
               : buttons == MsgButtons::YesNo ? MsgResult::No
                                              : MsgResult::Cancel;
    }
    // Taken off the queue before whileShown runs, so a box shown from inside the callback gets the
    // next entry.
    Expected e = m_expected.front();
    m_expected.pop_front();
    EXPECT_EQ(strText, e.strText);
    EXPECT_EQ(strCaption, e.strCaption);
    if (e.whileShown) e.whileShown();
    return e.answer;
}

std::vector<std::string> FakePlatform::OpenFramesDialog(const std::string& strFolder) {
    m_framesRequests.push_back(strFolder);
    if (m_framesAnswers.empty()) {
        ADD_FAILURE() << "unexpected frames dialog";
        return {};
    }
    std::vector<std::string> answer = std::move(m_framesAnswers.front());
    m_framesAnswers.pop_front();
    return answer;
}

std::optional<ChosenFile> FakePlatform::OpenFileDialog(const FileDialogOptions& options) {
    m_openRequests.push_back(options);
    if (m_openAnswers.empty()) {
        ADD_FAILURE() << "unexpected open dialog";
        return std::nullopt;
    }
    auto answer = m_openAnswers.front();
    m_openAnswers.pop_front();
    return answer;
}

std::optional<ChosenFile> FakePlatform::SaveFileDialog(const FileDialogOptions& options) {
    m_saveRequests.push_back(options);
    // Runs before the queue is checked, so the callback may itself queue the answer.
    if (m_whileSaveDialog) m_whileSaveDialog();
    if (m_saveAnswers.empty()) {
        ADD_FAILURE() << "unexpected save dialog";
        return std::nullopt;
    }
    auto answer = m_saveAnswers.front();
    m_saveAnswers.pop_front();
    return answer;
}

bool FakePlatform::RunModal(CSmallDialog& dialog) {
    m_dialogsRun.push_back(dialog.TemplateId());
    if (m_dialogScripts.empty()) {
        ADD_FAILURE() << "unexpected dialog " << dialog.TemplateId();
        return false;
    }
    // The script is moved into a local before the pop and so outlives its queue entry; a dialog
    // opened while it runs takes the next script.
    auto [nTemplateId, script] = std::move(m_dialogScripts.front());
    m_dialogScripts.pop_front();
    EXPECT_EQ(dialog.TemplateId(), nTemplateId);
    // The controls live only for this call, so a script has to read them before it returns.
    FakeControlSite site;
    dialog.Attach(&site, this);
    dialog.OnInitDialog();
    DialogDriver driver(dialog, site);
    return script(driver);
}

// Also covers the open, save and frames answers, which the destructor does not check.
bool FakePlatform::AllExpectationsMet() const {
    return m_expected.empty() && m_dialogScripts.empty() && m_openAnswers.empty() &&
           m_saveAnswers.empty() && m_framesAnswers.empty() && m_waitAnswers.empty();
}

}  // namespace fw::test
