#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace fw::ui {

// A frame rate as players take it: nFrames frames every nSeconds seconds,
// so that 23.976 (24000 / 1001) keeps exact time over any length.
struct FrameRate {
    qint64 nFrames = 24;
    qint64 nSeconds = 1;

    double Fps() const { return static_cast<double>(nFrames) / static_cast<double>(nSeconds); }
    // Nanoseconds from the first frame to frame nIndex, without overflow
    // for any index a list can reach.
    qint64 NsToFrame(qint64 nIndex) const;
    bool operator==(const FrameRate&) const = default;
};

// The rate a text gives: a whole or decimal number of frames per second,
// at most three digits after the point ('.' or ','), from 1 to 120. A rate
// within 0.005 of a whole rate times 1000/1001 is that rate (23.976,
// 29.97 and 59.94 are 24000/1001, 30000/1001 and 60000/1001, as players
// take them). None for any other text.
std::optional<FrameRate> FrameRateOf(const QString& strText);
// The rate as it is written: "24", "23.976", "12.5".
QString TextOf(const FrameRate& rate);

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
