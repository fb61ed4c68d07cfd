#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "images/image_reader.h"
#include "images/view_transform.h"

namespace fw::ui {

// The preview's decoded images, read by image reader processes (one per
// core but one, left to the window) and named by the bytes of their paths.
// Images are read at the size of a box (the canvas, in device pixels; by
// default their own size), scaled down as they are read, so that a frame
// held costs at most the box's pixels (at 4 bytes each, 8 for half and
// float images) whatever the file's size. The images
// are kept within a budget of bytes, the decodes in flight included: a
// decode goes on only once its header has told its size and that size fits
// beside what is kept and what is being read (or nothing else is being
// read), and an image whose own size passes the whole budget is refused.
// What the readers hold while they decode (their band of rows, the whole
// file's pixels for some formats) is bounded apart, by a working budget:
// the decodes started follow the cores as long as their working memory
// fits in it, one at a time when a single decode passes it. The
// images least recently shown go first when the budget is passed, and the
// images last wanted are never dropped before they are shown. A file that is
// missing or cannot be read is remembered as such until ForgetFailures, or
// until the file changes on disk: every image is checked against its file's
// size and time when it is shown.
class ImageCache : public QObject {
    Q_OBJECT
public:
    enum class State { Absent, Decoding, Ready, Missing, Unreadable };
    static constexpr qint64 kDefaultBudget = qint64(256) << 20;

    explicit ImageCache(qint64 nBudgetBytes = kDefaultBudget, QObject* pParent = nullptr,
                        images::ReaderLimits limits = {}, qint64 nWorkBudgetBytes = -1);
    // Ends every reader at once: nothing waits for a decode.
    ~ImageCache() override;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The state of an image, and the image itself when Ready: its source
    // frame, Format_RGBX8888 or Format_RGBA8888 of an integer image,
    // Format_RGBX16FPx4 or Format_RGBA16FPx4 of a half or float one (the
    // colour premultiplied as the reader hands it out; see SourceFrameOf and
    // images/view_transform.h for how it is shown). A shown image
    // becomes the most recently used. One whose file changed since it was
    // read is dropped and Absent.
    State Show(const QByteArray& path, QImage* pImage);
    State Peek(const QByteArray& path) const;
    // Why an Unreadable image cannot be read.
    QString Reason(const QByteArray& path) const;
    // The bytes of the image decoded last (0 before the first).
    qint64 GetLastImageBytes() const { return m_nLastImageBytes; }
    qint64 GetBudget() const { return m_nBudget; }
    qint64 GetWorkBudget() const { return m_nWorkBudget; }
    // The box images are read to fit, in pixels (empty: their own size). A
    // new box drops the images read for another; they are read again when
    // wanted.
    void SetBox(QSize box);
    QSize GetBox() const { return m_box; }
    // The most a frame read from now on costs: the box's bytes at the pixel
    // size of the frame decoded last (0 without a box).
    qint64 GetBoxBytes() const {
        return qint64(m_box.width()) * m_box.height() * m_nLastPixelBytes;
    }
    // Decodes started so far (tests).
    int GetDecodeCount() const { return m_nDecodeCount; }
    // The most decodes running at once so far (tests and benchmarks).
    int GetMostRunning() const { return m_nMostRunning; }
    int GetThreadCount() const { return m_pool.maxThreadCount(); }
    // The decodes that may run at once: the machine's cores but one unless
    // set.
    void SetThreadCount(int nThreads) { m_pool.setMaxThreadCount(std::max(nThreads, 1)); }
    // Decodes these images, in this order, once the decodes already running
    // are done. Whatever else was waiting is dropped, and so are decodes not
    // yet admitted that are no longer wanted, so a fast walk through a long
    // list decodes only what it reaches. These images stay until the next
    // Want, whatever the budget.
    void Want(const QList<QByteArray>& paths);
    void ForgetFailures();
    // Drops every image (the window was closed).
    void Clear();
    qint64 GetBytes() const { return m_nBytes; }
    // Bytes of the decodes admitted and not yet landed.
    qint64 GetBytesInFlight() const { return m_nAdmittedBytes; }
    int GetImageCount() const { return static_cast<int>(m_lru.size()); }
    // Blocks until no decode runs or waits, delivering every result.
    void WaitForDecodes();
    images::ImageReaderPool& Readers() { return *m_pReaders; }
    // The same pool, for the window's other reads (the problem scan), so
    // that the preview keeps one set of readers and one spawner.
    std::shared_ptr<images::ImageReaderPool> SharedReaders() const { return m_pReaders; }

Q_SIGNALS:
    // An image's decode ended, with whatever State it gave.
    void Decoded(const QByteArray& path);

private:
    struct Slot {
        State state = State::Decoding;
        QSize box;  // what it was read to fit
        QImage image;
        QString strReason;
        images::FileStamp stamp;
        std::list<QByteArray>::iterator itLru;  // valid while Ready
    };
    struct Outcome {
        State state = State::Missing;
        bool bSkipped = false;
        QImage image;
        QString strReason;
        images::FileStamp stamp;
        qint64 nAdmittedBytes = 0;
        qint64 nAdmittedWorkBytes = 0;
    };
    // Where the reading threads wait for the window's word on a decode.
    class Gate;
    struct Pending {
        QByteArray path;
        qint64 nBytes = 0;
        qint64 nWorkBytes = 0;
        int nTicket = 0;
    };

    // Runs on a reading thread; the admitted bytes are what the window let
    // it read and hold. nThreads: the reader's share of the cores.
    Outcome Decode(const QByteArray& path, QSize box, int nThreads, int nTicket, Outcome& admitted);
    // How many decodes may run at once now: the threads, fewer while their
    // working memory would pass the working budget.
    int StartLimit() const;
    void StartWaiting();
    void OnHeader(const QByteArray& path, qint64 nBytes, qint64 nWorkBytes, int nTicket);
    void OnDecoded(const QByteArray& path, const Outcome& outcome);
    // Lets the decodes whose headers are known go, or turns away those no
    // longer wanted.
    void Admit();
    // Drops images not wanted, least recently shown first, until what is
    // kept and read leaves nRoom bytes of the budget.
    void Evict(qint64 nRoom = 0);
    void Drop(QHash<QByteArray, Slot>::iterator it);

    QThreadPool m_pool;
    std::shared_ptr<images::ImageReaderPool> m_pReaders;
    std::shared_ptr<Gate> m_pGate;
    QHash<QByteArray, Slot> m_slots;
    std::list<QByteArray> m_lru;  // Ready images, most recently shown first
    std::deque<QByteArray> m_waiting;
    QSet<QByteArray> m_wanted;
    std::vector<Pending> m_pending;  // headers read, awaiting admission
    int m_nRunning = 0;
    int m_nMostRunning = 0;
    int m_nNextTicket = 0;
    QSize m_box;
    qint64 m_nBudget;
    qint64 m_nWorkBudget;
    qint64 m_nBytes = 0;
    qint64 m_nAdmittedBytes = 0;
    qint64 m_nAdmittedWorkBytes = 0;
    qint64 m_nLastImageBytes = 0;
    int m_nLastPixelBytes = 4;
    int m_nDecodeCount = 0;
    qint64 m_nLastWorkBytes = 0;  // 0 before the first header
};

// The source frame an image of the cache holds, for the display transform.
images::SourceFrame SourceFrameOf(const QImage& image);

}  // namespace fw::ui
