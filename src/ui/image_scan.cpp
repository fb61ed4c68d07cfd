/*
 * Looks up a list of images on one worker thread and reports back through the event loop. Start
 * takes a new generation number, ScanPaths works while that number is current, and OnScanned
 * compares it once more before it emits Done. Start, Abandon and the destructor all cancel by
 * raising the shared counter. The worker never touches m_bRunning.
 */
#include "ui/image_scan.h"

#include <QCoreApplication>

#include "ifl/entry_image.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace fw::ui {

void ImagePaths::Reserve(std::size_t nNames, std::size_t nBytes) {
    m_ends.reserve(nNames);
    m_strBytes.reserve(nBytes);
}

void ImagePaths::Add(std::string_view strName) {
    // Ends are kept in 32 bits, so the total is checked before anything is changed. The names
    // "ab", "" and "cde" give the ends 2, 2 and 5.
    if (m_strBytes.size() + strName.size() > UINT32_MAX)
        throw std::length_error("image names too long");
    m_strBytes += strName;
    m_ends.push_back(static_cast<std::uint32_t>(m_strBytes.size()));
}

std::string ImagePaths::PathOf(std::size_t i) const {
    const std::string_view strName = NameOf(i);
    return strName.empty() ? std::string() : ImagePathOf(strName, m_strFolder);
}

namespace {

// Fills the result of a scan; false when a newer scan took its place. An
// image listed many times is looked at once: the names are visited in sorted
// order (indices, not copies), so that equal ones come together.
bool ScanPaths(const ImagePaths& paths, images::ImageReaderPool* pReaders,
               const std::atomic<int>& generation, int nGeneration, ImageScanResult& result) {
    std::vector<std::uint32_t> order(paths.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return paths.NameOf(a) < paths.NameOf(b); });
    result.states.assign(paths.size(), images::ImageState::Present);
    if (pReaders) result.sizes.assign(paths.size(), {0, 0});
    std::string strPath;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Looked at for k = 0, 64, 128 and so on, so a scan that was replaced while it waited in
        // the queue stops before its first file.
        if ((k & 63) == 0 && generation.load() != nGeneration) return false;
        const std::uint32_t i = order[k];
        if (paths.NameOf(i).empty()) continue;
        if (k > 0 && paths.NameOf(order[k - 1]) == paths.NameOf(i)) {
            // The neighbour's result is already in place, probed or itself copied, so a run of
            // equal names costs one probe.
            const std::uint32_t nFirst = order[k - 1];
            result.states[i] = result.states[nFirst];
            if (pReaders) result.sizes[i] = result.sizes[nFirst];
            if (auto it = result.reasons.find(nFirst); it != result.reasons.end())
                result.reasons.emplace(i, it->second);
            continue;
        }
        strPath = paths.PathOf(i);
        images::ImageCheck check =
            pReaders ? pReaders->Probe(strPath) : images::CheckExists(strPath);
        result.states[i] = check.state;
        if (pReaders) result.sizes[i] = {check.nWidth, check.nHeight};
        if (check.state == images::ImageState::Unreadable)
            result.reasons.emplace(i, std::move(check.strReason));
    }
    return true;
}

}  // namespace

ImageScan::ImageScan(QObject* pParent) : ImageScan(nullptr, pParent) {}

ImageScan::ImageScan(std::shared_ptr<images::ImageReaderPool> pReaders, QObject* pParent)
    : QObject(pParent), m_pReaders(std::move(pReaders)) {
    // With one thread a new scan begins after the replaced one has returned.
    m_pool.setMaxThreadCount(1);
}

ImageScan::~ImageScan() {
    // The order matters: the raised counter stops the loop, Shutdown ends the readers, and the
    // wait then lets the worker finish, since its task still uses this object to post the result.
    ++*m_pGeneration;
    if (m_pReaders) m_pReaders->Shutdown();
    m_pool.waitForDone();
}

void ImageScan::Start(std::shared_ptr<const ImagePaths> pPaths) {
    const int nGeneration = ++*m_pGeneration;
    m_bRunning = true;
    auto pGeneration = m_pGeneration;
    m_pool.start([this, pReaders = m_pReaders, pGeneration, nGeneration,
                  pPaths = std::move(pPaths)]() {
        ImageScanResult result;
        try {
            if (!ScanPaths(*pPaths, pReaders.get(), *pGeneration, nGeneration, result)) return;
        } catch (const std::exception&) {
            return;  // out of memory: the marks stay as they were
        }
        QMetaObject::invokeMethod(
            this,
            [this, nGeneration, result = std::move(result)]() { OnScanned(nGeneration, result); },
            Qt::QueuedConnection);
    });
}

void ImageScan::Abandon() {
    ++*m_pGeneration;
    m_bRunning = false;
}

void ImageScan::OnScanned(int nGeneration, const ImageScanResult& result) {
    // The counter may have been raised after the result was posted. m_bRunning then belongs to a
    // newer scan or is already false, and must stay as it is.
    if (nGeneration != m_pGeneration->load()) return;
    m_bRunning = false;
    Q_EMIT Done(result);
}

void ImageScan::WaitForDone() {
    m_pool.waitForDone();
    // The worker's result arrives as a queued call, which waiting for the thread does not run;
    // this delivers it before returning.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

}  // namespace fw::ui
