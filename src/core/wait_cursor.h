#pragma once

#include <string>

#include "core/ports.h"

namespace fw {

// Shows the busy cursor from construction until End or the end of the
// scope. No message box opens under it: ShowError lifts it while the box is
// open.
class WaitCursor {
public:
    explicit WaitCursor(Platform& platform) : m_platform(platform) { Show(); }
    ~WaitCursor() { End(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void End() {
        if (!m_bShown) return;
        m_bShown = false;
        m_platform.EndWaitCursor();
    }
    void ShowError(const std::string& strText, const std::string& strCaption) {
        const bool bWasShown = m_bShown;
        End();
        ShowErrorBox(m_platform, strText, strCaption);
        if (bWasShown) Show();
    }

private:
    void Show() {
        m_bShown = true;
        m_platform.BeginWaitCursor();
    }

    Platform& m_platform;
    bool m_bShown = false;
};

}  // namespace fw
