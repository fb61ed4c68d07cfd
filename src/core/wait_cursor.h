#pragma once

#include <string>

#include "core/ports.h"

namespace fw {

// Shows the busy cursor from construction until End or the end of the
// scope. No message box opens under it: a box shown in the middle of the
// work goes through WhileLifted.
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
    // Runs fn with the busy cursor lifted, then shows it again.
    template <class Fn>
    void WhileLifted(Fn fn) {
        const bool bWasShown = m_bShown;
        End();
        fn();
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
