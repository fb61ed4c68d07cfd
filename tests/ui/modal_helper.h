#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace fw::test {

// Answers the next modal window (message box, file dialog, small dialog)
// from a timer, since the code under test blocks in its nested event loop.
// The handler gets the modal widget and must close it. A watchdog rejects
// any modal still open after nTimeoutMs so a missed box fails the test
// instead of hanging it; Pending() tells whether the handler ran.
class ModalAnswer {
public:
    using Handler = std::function<void(QWidget*)>;

    explicit ModalAnswer(Handler handler, int nTimeoutMs = 5000)
        : m_state(std::make_shared<State>()) {
        m_state->handler = std::move(handler);
        auto state = m_state;
        state->poll = new QTimer();
        QObject::connect(state->poll, &QTimer::timeout, [state]() {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || state->done) return;
            state->done = true;
            state->poll->stop();
            state->handler(w);
        });
        state->poll->start(20);
        QTimer::singleShot(nTimeoutMs, [state]() {
            if (state->done) return;
            state->done = true;
            state->timedOut = true;
            state->poll->stop();
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
    }
    ~ModalAnswer() {
        m_state->done = true;
        m_state->poll->stop();
        m_state->poll->deleteLater();
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool Answered() const { return m_state->done && !m_state->timedOut; }

private:
    struct State {
        Handler handler;
        QTimer* poll = nullptr;
        bool done = false;
        bool timedOut = false;
    };
    std::shared_ptr<State> m_state;
};

// Presses a standard button of the message box that is open.
inline void PressMessageButton(QWidget* w, QMessageBox::StandardButton button) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (QAbstractButton* b = box->button(button)) {
            b->click();
            return;
        }
    }
    w->close();
}

}  // namespace fw::test
