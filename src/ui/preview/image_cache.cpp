#include "ui/preview/image_cache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace fw::ui {

namespace {

// The most a decoder may allocate for one image, in MB.
constexpr int kDecodeLimitMb = 320;

// Runs on a worker thread. The image comes back in a format the painter
// draws without another conversion.
QImage Decode(const QString& strPath, ImageCache::State& state) {
    if (!QFileInfo(strPath).isFile()) {
        state =
            QFileInfo::exists(strPath) ? ImageCache::State::Unreadable : ImageCache::State::Missing;
        return {};
    }
    QImageReader reader(strPath);
    reader.setAutoTransform(true);
    // Room for an 8192 x 8192 RGBA frame and a little more, still bounded.
    reader.setAllocationLimit(kDecodeLimitMb);
    QImage image = reader.read();
    if (image.isNull()) {
        state = ImageCache::State::Unreadable;
        return {};
    }
    state = ImageCache::State::Ready;
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}

}  // namespace

ImageCache::ImageCache(qint64 nBudgetBytes, QObject* pParent)
    : QObject(pParent), m_nBudget(nBudgetBytes) {
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
}

ImageCache::~ImageCache() {
    // Results still posted to this object are dropped with it.
    m_waiting.clear();
    m_pool.waitForDone();
}

ImageCache::State ImageCache::Show(const QString& strPath, QImage* pImage) {
    const auto it = m_slots.find(strPath);
    if (it == m_slots.end()) return State::Absent;
    if (it->state == State::Ready) {
        m_lru.splice(m_lru.begin(), m_lru, it->itLru);
        if (pImage) *pImage = it->image;
    }
    return it->state;
}

ImageCache::State ImageCache::Peek(const QString& strPath) const {
    const auto it = m_slots.constFind(strPath);
    return it == m_slots.cend() ? State::Absent : it->state;
}

void ImageCache::Want(const QStringList& paths) {
    m_waiting.clear();
    for (const QString& strPath : paths)
        if (!m_slots.contains(strPath)) m_waiting.push_back(strPath);
    StartWaiting();
}

void ImageCache::StartWaiting() {
    while (m_nRunning < m_pool.maxThreadCount() && !m_waiting.empty()) {
        const QString strPath = m_waiting.front();
        m_waiting.pop_front();
        if (m_slots.contains(strPath)) continue;  // listed twice
        m_slots.insert(strPath, Slot{});
        ++m_nRunning;
        m_pool.start([this, strPath]() {
            State state = State::Missing;
            const QImage image = Decode(strPath, state);
            QMetaObject::invokeMethod(
                this, [this, strPath, image, state]() { OnDecoded(strPath, image, state); },
                Qt::QueuedConnection);
        });
    }
}

void ImageCache::OnDecoded(const QString& strPath, const QImage& image, State state) {
    --m_nRunning;
    Slot& slot = m_slots[strPath];
    slot.state = state;
    if (state == State::Ready) {
        slot.image = image;
        m_lru.push_front(strPath);
        slot.itLru = m_lru.begin();
        m_nBytes += image.sizeInBytes();
        Evict();
    }
    Q_EMIT Decoded(strPath);
    StartWaiting();
}

void ImageCache::Evict() {
    // The newest image stays even when it alone passes the budget.
    while (m_nBytes > m_nBudget && m_lru.size() > 1) Drop(m_slots.find(m_lru.back()));
}

void ImageCache::Drop(QHash<QString, Slot>::iterator it) {
    if (it->state == State::Ready) {
        m_nBytes -= it->image.sizeInBytes();
        m_lru.erase(it->itLru);
    }
    m_slots.erase(it);
}

void ImageCache::ForgetFailures() {
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        const bool bFailed = it->state == State::Missing || it->state == State::Unreadable;
        it = bFailed ? m_slots.erase(it) : std::next(it);
    }
}

void ImageCache::Clear() {
    m_waiting.clear();
    // Decodes already running keep their slots so that their results land.
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (it->state == State::Decoding) {
            ++it;
            continue;
        }
        if (it->state == State::Ready) m_lru.erase(it->itLru);
        it = m_slots.erase(it);
    }
    m_nBytes = 0;
}

void ImageCache::WaitForDecodes() {
    while (m_nRunning > 0 || !m_waiting.empty()) {
        m_pool.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

}  // namespace fw::ui
