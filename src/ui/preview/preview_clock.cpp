#include "ui/preview/preview_clock.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace fw::ui {

namespace {
constexpr qint64 kSecondNs = 1'000'000'000;
constexpr qint64 kMinFps = 1;
constexpr qint64 kMaxFps = 120;
}  // namespace

qint64 FrameRate::NsToFrame(qint64 nIndex) const {
    // Whole rounds of nFrames frames last nSeconds each; the rest is less
    // than one round.
    const qint64 nRounds = nIndex / nFrames;
    const qint64 nRest = nIndex % nFrames;
    return nRounds * nSeconds * kSecondNs + nRest * nSeconds * kSecondNs / nFrames;
}

std::optional<FrameRate> FrameRateOf(const QString& strText) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,3})(?:[.,]([0-9]{0,3}))?$"));
    const QRegularExpressionMatch match = pattern.match(strText.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const QString strDecimals = match.captured(2);
    qint64 nScale = 1;
    for (qsizetype i = 0; i < strDecimals.size(); ++i) nScale *= 10;
    const qint64 nValue = match.captured(1).toLongLong() * nScale +
                          (strDecimals.isEmpty() ? 0 : strDecimals.toLongLong());
    if (nValue < kMinFps * nScale || nValue > kMaxFps * nScale) return std::nullopt;
    if (nValue % nScale != 0) {
        // The whole rate nearest to 1001/1000 of this one; this is its
        // 1000/1001 when the two differ by less than 0.005, that is when
        // |value * 1001 - whole * 1000| * 200 < 1001 (value in 1/nScale).
        const qint64 nWhole = (nValue * 1001 + nScale * 500) / (nScale * 1000);
        const qint64 nOff = nValue * 1001 - nWhole * 1000 * nScale;
        if (nWhole >= kMinFps && nWhole <= kMaxFps && std::abs(nOff) * 200 < nScale * 1001)
            return FrameRate{nWhole * 1000, 1001};
    }
    const qint64 nCommon = std::gcd(nValue, nScale);
    return FrameRate{nValue / nCommon, nScale / nCommon};
}

QString TextOf(const FrameRate& rate) {
    if (rate.nFrames % rate.nSeconds == 0) return QString::number(rate.nFrames / rate.nSeconds);
    QString strText = QString::number(rate.Fps(), 'f', 3);
    while (strText.endsWith(QLatin1Char('0'))) strText.chop(1);
    return strText;
}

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
