/*
 * Looks up on one worker thread which paths do not exist, and hands the flags back to the object's
 * own thread through a queued call. A counter shared with the worker numbers the scans: raising it
 * makes an older scan stop early, and a result that carries an outdated number is discarded on
 * arrival.
 */
#include "ui/preview/missing_scan.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace fw::ui {

namespace {

// Fills the flags of a scan; false when a newer scan took its place. A path
// listed many times is looked up once.
bool ScanPaths(const std::vector<std::string>& paths, const std::atomic<int>& generation,
               int nGeneration, std::vector<bool>& missing) {
    QHash<QByteArray, bool> known;
    missing.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        // Compared at indexes 0, 256, 512 and so on, so an outdated scan handles at most 256 more
        // paths before it stops.
        if ((i & 255) == 0 && generation.load() != nGeneration) return false;
        const QByteArray path = QByteArray::fromStdString(paths[i]);
        auto it = known.find(path);
        if (it == known.end()) it = known.insert(path, !QFileInfo::exists(QFile::decodeName(path)));
        missing[i] = it.value();
    }
    return true;
}

}  // namespace

MissingScan::MissingScan(QObject* pParent) : QObject(pParent) {
    m_pool.setMaxThreadCount(1);
}

MissingScan::~MissingScan() {
    // The raised number cuts a running scan short; the wait then keeps this object alive until the
    // task, which captures it, has ended.
    ++*m_pGeneration;
    m_pool.waitForDone();
}

void MissingScan::Start(std::vector<std::string> paths) {
    const int nGeneration = ++*m_pGeneration;
    m_bRunning = true;
    auto pGeneration = m_pGeneration;
    m_pool.start([this, pGeneration, nGeneration, paths = std::move(paths)]() {
        std::vector<bool> missing;
        if (!ScanPaths(paths, *pGeneration, nGeneration, missing)) return;
        QMetaObject::invokeMethod(
            this, [this, nGeneration, missing]() { OnScanned(nGeneration, missing); },
            Qt::QueuedConnection);
    });
}

void MissingScan::OnScanned(int nGeneration, const std::vector<bool>& missing) {
    // A newer Start may have come while this result sat in the event queue.
    if (nGeneration != m_pGeneration->load()) return;
    m_bRunning = false;
    Q_EMIT Done(missing);
}

void MissingScan::WaitForDone() {
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

}  // namespace fw::ui
