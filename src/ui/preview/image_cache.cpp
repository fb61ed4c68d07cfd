#include "ui/preview/image_cache.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

namespace fw::ui {

class ImageCache::Gate {
public:
    // Waits for the window's word on a decode: true to go. False once the
    // cache is going away.
    bool Wait(int nTicket) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_bClosed || m_words.count(nTicket) > 0; });
        if (m_bClosed) return false;
        const bool bGo = m_words[nTicket];
        m_words.erase(nTicket);
        return bGo;
    }
    void Say(int nTicket, bool bGo) {
        std::lock_guard lock(m_mutex);
        m_words[nTicket] = bGo;
        m_changed.notify_all();
    }
    void Close() {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int, bool> m_words;
    bool m_bClosed = false;
};

namespace {

void LetGo(void* pInfo) {
    // The frame's memory file goes to the readers' spares.
    delete static_cast<images::SharedPixels*>(pInfo);
}

// The decoded pixels, in the memory the reader wrote them to, become the
// image's own without a copy. Its format says what they are (see
// SourceFrameOf): bytes or halves, and whether any pixel may be transparent.
QImage ImageOf(images::DecodeOutcome& outcome) {
    const int nWidth = outcome.nWidth, nHeight = outcome.nHeight;
    auto* pPixels = new images::SharedPixels(std::move(outcome.pixels));
    const QImage::Format format =
        outcome.bHalf ? (outcome.bHasAlpha ? QImage::Format_RGBA16FPx4 : QImage::Format_RGBX16FPx4)
                      : (outcome.bHasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    const int nPixelBytes = outcome.bHalf ? 8 : 4;
    return QImage(pPixels->Data(), nWidth, nHeight, qsizetype(nWidth) * nPixelBytes, format, LetGo,
                  pPixels);
}

}  // namespace

images::SourceFrame SourceFrameOf(const QImage& image) {
    images::SourceFrame frame;
    frame.pPixels = image.constBits();
    frame.nWidth = image.width();
    frame.nHeight = image.height();
    const QImage::Format format = image.format();
    frame.format = format == QImage::Format_RGBA16FPx4 || format == QImage::Format_RGBX16FPx4
                       ? images::PixelFormat::RgbaHalf
                       : images::PixelFormat::Rgba8;
    frame.bHasAlpha = format == QImage::Format_RGBA16FPx4 || format == QImage::Format_RGBA8888;
    return frame;
}

namespace {

std::string StdPath(const QByteArray& path) {
    return path.toStdString();
}

}  // namespace

// Runs on a worker thread.
ImageCache::Outcome ImageCache::Decode(const QByteArray& path, QSize box, int nThreads, int nTicket,
                                       Outcome& admitted) {
    Outcome outcome;
    std::shared_ptr<Gate> pGate = m_pGate;
    const images::Admission admit = [&](std::int64_t nBytes, std::int64_t nWorkBytes) {
        QMetaObject::invokeMethod(
            this,
            [this, path, nBytes, nWorkBytes, nTicket]() {
                OnHeader(path, nBytes, nWorkBytes, nTicket);
            },
            Qt::QueuedConnection);
        const bool bGo = pGate->Wait(nTicket);
        if (bGo) {
            admitted.nAdmittedBytes = nBytes;
            admitted.nAdmittedWorkBytes = nWorkBytes;
        }
        return bGo;
    };
    images::DecodeRequest request;
    request.nThreads = nThreads;
    request.nMaxBytes = m_nBudget;
    request.nBoxWidth = box.width();
    request.nBoxHeight = box.height();
    images::DecodeOutcome result = m_pReaders->Decode(StdPath(path), request, admit);
    outcome.stamp = result.stamp;
    outcome.bSkipped = result.bSkipped;
    switch (result.check.state) {
        case images::ImageState::Present:
            outcome.state = State::Ready;
            if (!result.bSkipped) outcome.image = ImageOf(result);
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

ImageCache::ImageCache(qint64 nBudgetBytes, QObject* pParent, images::ReaderLimits limits,
                       qint64 nWorkBudgetBytes)
    : QObject(pParent),
      m_pReaders(std::make_shared<images::ImageReaderPool>(limits)),
      m_pGate(std::make_shared<Gate>()),
      m_nBudget(nBudgetBytes),
      m_nWorkBudget(nWorkBudgetBytes < 0 ? nBudgetBytes : nWorkBudgetBytes) {
    m_pool.setMaxThreadCount(std::max(QThread::idealThreadCount() - 1, 1));
    // The first image need not wait for a reader to load the image library.
    m_pool.start([pReaders = m_pReaders.get()]() { pReaders->Prestart(); });
}

ImageCache::~ImageCache() {
    // Whatever a reader is doing, it ends now; results still posted to this
    // object are dropped with it.
    m_waiting.clear();
    m_pGate->Close();
    m_pReaders->Shutdown();
    m_pool.waitForDone();
}

ImageCache::State ImageCache::Show(const QByteArray& path, QImage* pImage) {
    const auto it = m_slots.find(path);
    if (it == m_slots.end()) return State::Absent;
    if (it->state != State::Decoding && images::StampOf(StdPath(path)) != it->stamp) {
        Drop(it);
        return State::Absent;
    }
    if (it->state == State::Ready) {
        m_lru.splice(m_lru.begin(), m_lru, it->itLru);
        if (pImage) *pImage = it->image;
    }
    return it->state;
}

ImageCache::State ImageCache::Peek(const QByteArray& path) const {
    const auto it = m_slots.constFind(path);
    return it == m_slots.cend() ? State::Absent : it->state;
}

QString ImageCache::Reason(const QByteArray& path) const {
    const auto it = m_slots.constFind(path);
    return it == m_slots.cend() ? QString() : it->strReason;
}

void ImageCache::SetBox(QSize box) {
    if (box.width() <= 0 || box.height() <= 0) box = QSize();
    if (box == m_box) return;
    m_box = box;
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (it->state == State::Ready && it->box != m_box) {
            m_nBytes -= it->image.sizeInBytes();
            m_lru.erase(it->itLru);
            it = m_slots.erase(it);
        } else {
            ++it;
        }
    }
}

void ImageCache::Want(const QList<QByteArray>& paths) {
    m_waiting.clear();
    m_wanted = QSet<QByteArray>(paths.begin(), paths.end());
    // Images wanted before and not now may go at once, and so may decodes
    // that wait for room.
    Evict();
    for (const QByteArray& path : paths) {
        const auto it = m_slots.find(path);
        // One read for another box (landed after the box changed) is read
        // again.
        if (it != m_slots.end() && it->state == State::Ready && it->box != m_box) Drop(it);
        if (!m_slots.contains(path)) m_waiting.push_back(path);
    }
    Admit();
    StartWaiting();
}

int ImageCache::StartLimit() const {
    const int nThreads = m_pool.maxThreadCount();
    // Until a header has told what a decode holds, one at a time: nine
    // images of 8192 x 8192 started at once would each hold a reader and
    // the library's copy of the file.
    if (m_nLastWorkBytes <= 0) return 1;
    return static_cast<int>(std::clamp<qint64>(m_nWorkBudget / m_nLastWorkBytes, 1, nThreads));
}

void ImageCache::StartWaiting() {
    while (m_nRunning < StartLimit() && !m_waiting.empty()) {
        const QByteArray path = m_waiting.front();
        m_waiting.pop_front();
        if (m_slots.contains(path)) continue;  // listed twice
        Slot slot;
        slot.box = m_box;
        m_slots.insert(path, slot);
        ++m_nRunning;
        ++m_nDecodeCount;
        m_nMostRunning = std::max(m_nMostRunning, m_nRunning);
        const int nTicket = ++m_nNextTicket;
        // A decode alone may take the cache's threads; decodes side by side
        // share them, down to one each when most of them run (the reader's
        // library then keeps one thread and its buffers, not a pool).
        const int nThreads = std::max(m_pool.maxThreadCount() / m_nRunning, 1);
        m_pool.start([this, path, box = m_box, nThreads, nTicket]() {
            Outcome outcome, admitted;
            try {
                outcome = Decode(path, box, nThreads, nTicket, admitted);
            } catch (const std::exception& error) {
                // (Out of memory for the answer, most likely.)
                outcome = Outcome{};
                outcome.state = State::Unreadable;
                outcome.strReason = QString::fromLocal8Bit(error.what());
            }
            outcome.nAdmittedBytes = admitted.nAdmittedBytes;
            outcome.nAdmittedWorkBytes = admitted.nAdmittedWorkBytes;
            QMetaObject::invokeMethod(
                this, [this, path, outcome]() { OnDecoded(path, outcome); }, Qt::QueuedConnection);
        });
    }
}

void ImageCache::OnHeader(const QByteArray& path, qint64 nBytes, qint64 nWorkBytes, int nTicket) {
    m_pending.push_back({path, nBytes, nWorkBytes, nTicket});
    m_nLastWorkBytes = std::max<qint64>(nWorkBytes, 1);
    Admit();
    // What a decode holds is known now: as many more may start as fit.
    StartWaiting();
}

void ImageCache::Admit() {
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!m_wanted.contains(it->path)) {
            m_pGate->Say(it->nTicket, false);
            it = m_pending.erase(it);
            continue;
        }
        Evict(it->nBytes);
        // With nothing else in flight a wanted image always goes, so that
        // the images wanted (which stay) can never stop the preview.
        const bool bNothingInFlight = m_nAdmittedBytes == 0 && m_nAdmittedWorkBytes == 0;
        const bool bFits = m_nBytes + m_nAdmittedBytes + it->nBytes <= m_nBudget &&
                           m_nAdmittedWorkBytes + it->nWorkBytes <= m_nWorkBudget;
        if (bNothingInFlight || bFits) {
            m_nAdmittedBytes += it->nBytes;
            m_nAdmittedWorkBytes += it->nWorkBytes;
            m_pGate->Say(it->nTicket, true);
            it = m_pending.erase(it);
            continue;
        }
        ++it;
    }
}

void ImageCache::OnDecoded(const QByteArray& path, const Outcome& outcome) {
    --m_nRunning;
    m_nAdmittedBytes -= outcome.nAdmittedBytes;
    m_nAdmittedWorkBytes -= outcome.nAdmittedWorkBytes;
    if (outcome.bSkipped) {
        // Turned away while not wanted; wanted again since, it goes first.
        m_slots.remove(path);
        if (m_wanted.contains(path)) m_waiting.push_front(path);
        Admit();
        StartWaiting();
        return;
    }
    Slot& slot = m_slots[path];
    slot.state = outcome.state;
    slot.strReason = outcome.strReason;
    slot.stamp = outcome.stamp;
    if (outcome.state == State::Ready) {
        slot.image = outcome.image;
        // Never shown yet: it goes first when it is no longer wanted.
        m_lru.push_back(path);
        slot.itLru = std::prev(m_lru.end());
        m_nLastImageBytes = outcome.image.sizeInBytes();
        m_nLastPixelBytes = outcome.image.depth() / 8;
        m_nBytes += m_nLastImageBytes;
        Evict();
    }
    // The preview answers with what it wants now, before the room this
    // decode leaves is given to another.
    Q_EMIT Decoded(path);
    Admit();
    StartWaiting();
}

void ImageCache::Evict(qint64 nRoom) {
    // The images wanted last are due to be shown: they stay, even when they
    // alone pass the budget (the preview wants no more than it holds).
    auto it = m_lru.end();
    while (m_nBytes + m_nAdmittedBytes + nRoom > m_nBudget && it != m_lru.begin()) {
        --it;
        if (m_wanted.contains(*it)) continue;
        const auto itNext = std::next(it);  // stays valid when it goes
        Drop(m_slots.find(*it));
        it = itNext;
    }
}

void ImageCache::Drop(QHash<QByteArray, Slot>::iterator it) {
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
    Admit();  // turns away every decode waiting for room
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
    // The reading threads wait on this thread's word once a header is read,
    // so the posted headers are answered while waiting.
    while (m_nRunning > 0 || !m_waiting.empty()) {
        m_pool.waitForDone(5);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

}  // namespace fw::ui
