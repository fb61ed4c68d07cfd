#include "ui/image_scan.h"

#include <QCoreApplication>

#include <unordered_map>

namespace fw::ui {

namespace {

// Fills the results of a scan; false when a newer scan took its place. A
// path listed many times is looked at once.
bool ScanPaths(const std::vector<std::string>& paths, ImageScan::Depth depth,
               const std::atomic<int>& generation, int nGeneration,
               std::vector<images::ImageCheck>& checks) {
    std::unordered_map<std::string_view, std::size_t> known;
    checks.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if ((i & 63) == 0 && generation.load() != nGeneration) return false;
        if (paths[i].empty()) {
            checks[i].state = images::ImageState::Present;
            continue;
        }
        const auto [it, bNew] = known.try_emplace(paths[i], i);
        if (!bNew)
            checks[i] = checks[it->second];
        else
            checks[i] = depth == ImageScan::Depth::Header ? images::ProbeImage(paths[i])
                                                          : images::CheckExists(paths[i]);
    }
    return true;
}

}  // namespace

ImageScan::ImageScan(Depth depth, QObject* pParent) : QObject(pParent), m_depth(depth) {
    m_pool.setMaxThreadCount(1);
}

ImageScan::~ImageScan() {
    ++*m_pGeneration;
    m_pool.waitForDone();
}

void ImageScan::Start(std::vector<std::string> paths) {
    const int nGeneration = ++*m_pGeneration;
    m_bRunning = true;
    auto pGeneration = m_pGeneration;
    m_pool.start([this, depth = m_depth, pGeneration, nGeneration, paths = std::move(paths)]() {
        std::vector<images::ImageCheck> checks;
        if (!ScanPaths(paths, depth, *pGeneration, nGeneration, checks)) return;
        QMetaObject::invokeMethod(
            this,
            [this, nGeneration, checks = std::move(checks)]() { OnScanned(nGeneration, checks); },
            Qt::QueuedConnection);
    });
}

void ImageScan::Abandon() {
    ++*m_pGeneration;
    m_bRunning = false;
}

void ImageScan::OnScanned(int nGeneration, const std::vector<images::ImageCheck>& checks) {
    if (nGeneration != m_pGeneration->load()) return;
    m_bRunning = false;
    Q_EMIT Done(checks);
}

void ImageScan::WaitForDone() {
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

}  // namespace fw::ui
