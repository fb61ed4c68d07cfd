#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace fw::ui {

// Where playback takes its time from. The preview asks to be woken at the
// time its next frame is due; a test drives its own clock by hand, so no
// test waits on real time.
class PreviewClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Nanoseconds since an arbitrary start; never decreases.
    virtual qint64 NowNs() const = 0;
    // One Tick once the time has reached nAtNs; replaces an earlier request.
    virtual void WakeAt(qint64 nAtNs) = 0;
    virtual void CancelWake() = 0;

Q_SIGNALS:
    void Tick();
};

// The real clock: a monotonic timer and a precise single-shot timer.
class SteadyPreviewClock : public PreviewClock {
    Q_OBJECT
public:
    explicit SteadyPreviewClock(QObject* pParent = nullptr);
    qint64 NowNs() const override { return m_elapsed.nsecsElapsed(); }
    void WakeAt(qint64 nAtNs) override;
    void CancelWake() override { m_timer.stop(); }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
};

}  // namespace fw::ui
