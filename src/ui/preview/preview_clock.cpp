#include "ui/preview/preview_clock.h"

#include <algorithm>

namespace fw::ui {

SteadyPreviewClock::SteadyPreviewClock(QObject* pParent) : PreviewClock(pParent) {
    m_elapsed.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PreviewClock::Tick);
}

void SteadyPreviewClock::WakeAt(qint64 nAtNs) {
    // Round up, so the wake never comes before the time asked for.
    const qint64 nWaitNs = std::max<qint64>(nAtNs - NowNs(), 0);
    m_timer.start(static_cast<int>((nWaitNs + 999999) / 1000000));
}

}  // namespace fw::ui
