#include "ui/preview/image_cache.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace fw::ui {

namespace {

void FreePixels(void* pPixels) {
    delete static_cast<images::PixelBuffer*>(pPixels);
}

// The decoded pixels become the image's own, without a copy.
QImage ImageOf(images::DecodedImage&& decoded) {
    auto* pPixels = new images::PixelBuffer(std::move(decoded.pixels));
    return QImage(
        pPixels->data(), decoded.nWidth, decoded.nHeight, decoded.nWidth * 4,
        decoded.bHasAlpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888,
        FreePixels, pPixels);
}

std::string BytesOf(const QString& strPath) {
    return QFile::encodeName(strPath).toStdString();
}

}  // namespace

// Runs on a worker thread.
ImageCache::Outcome ImageCache::Decode(const QString& strPath) {
    images::DecodeResult result = images::DecodeImage(BytesOf(strPath));
    Outcome outcome;
    outcome.stamp = result.stamp;
    switch (result.check.state) {
        case images::ImageState::Present:
            outcome.state = State::Ready;
            outcome.image = ImageOf(std::move(result.image));
            break;
        case images::ImageState::Missing:
            outcome.state = State::Missing;
            break;
        case images::ImageState::Unreadable:
            outcome.state = State::Unreadable;
            outcome.strReason = QString::fromStdString(result.check.strReason);
            break;
    }
    return outcome;
}

ImageCache::ImageCache(qint64 nBudgetBytes, QObject* pParent)
    : QObject(pParent), m_nBudget(nBudgetBytes) {
    m_pool.setMaxThreadCount(std::max(QThread::idealThreadCount() - 1, 1));
}

ImageCache::~ImageCache() {
    // Results still posted to this object are dropped with it.
    m_waiting.clear();
    m_pool.waitForDone();
}

ImageCache::State ImageCache::Show(const QString& strPath, QImage* pImage) {
    const auto it = m_slots.find(strPath);
    if (it == m_slots.end()) return State::Absent;
    if (it->state != State::Decoding && images::StampOf(BytesOf(strPath)) != it->stamp) {
        Drop(it);
        return State::Absent;
    }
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

QString ImageCache::Reason(const QString& strPath) const {
    const auto it = m_slots.constFind(strPath);
    return it == m_slots.cend() ? QString() : it->strReason;
}

void ImageCache::Want(const QStringList& paths) {
    m_waiting.clear();
    m_wanted = QSet<QString>(paths.begin(), paths.end());
    // Images wanted before and not now may go at once.
    Evict();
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
            const Outcome outcome = Decode(strPath);
            QMetaObject::invokeMethod(
                this, [this, strPath, outcome]() { OnDecoded(strPath, outcome); },
                Qt::QueuedConnection);
        });
    }
}

void ImageCache::OnDecoded(const QString& strPath, const Outcome& outcome) {
    --m_nRunning;
    Slot& slot = m_slots[strPath];
    slot.state = outcome.state;
    slot.strReason = outcome.strReason;
    slot.stamp = outcome.stamp;
    if (outcome.state == State::Ready) {
        slot.image = outcome.image;
        // Never shown yet: it goes first when it is no longer wanted.
        m_lru.push_back(strPath);
        slot.itLru = std::prev(m_lru.end());
        m_nLastImageBytes = outcome.image.sizeInBytes();
        m_nBytes += m_nLastImageBytes;
        Evict();
    }
    Q_EMIT Decoded(strPath);
    StartWaiting();
}

void ImageCache::Evict() {
    // The images wanted last are due to be shown: they stay, even when they
    // alone pass the budget (the preview wants no more than it holds).
    auto it = m_lru.end();
    while (m_nBytes > m_nBudget && it != m_lru.begin()) {
        --it;
        if (m_wanted.contains(*it)) continue;
        const auto itNext = std::next(it);  // stays valid when it goes
        Drop(m_slots.find(*it));
        it = itNext;
    }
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
    m_wanted.clear();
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
