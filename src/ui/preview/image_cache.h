#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <deque>
#include <list>

#include "images/image_decode.h"

namespace fw::ui {

// The preview's decoded images, read through OpenImageIO on worker threads
// (one per core but one, left to the window). The images are kept within a
// budget of bytes: the ones least recently shown go first when it is
// passed, and the images last wanted are never dropped before they are
// shown. A file that is missing or cannot be read is remembered as such
// until ForgetFailures, or until the file changes on disk: every image is
// checked against its file's size and time when it is shown.
class ImageCache : public QObject {
    Q_OBJECT
public:
    enum class State { Absent, Decoding, Ready, Missing, Unreadable };
    static constexpr qint64 kDefaultBudget = qint64(256) << 20;

    explicit ImageCache(qint64 nBudgetBytes = kDefaultBudget, QObject* pParent = nullptr);
    ~ImageCache() override;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The state of an image, and the image itself when Ready; a shown image
    // becomes the most recently used. One whose file changed since it was
    // read is dropped and Absent.
    State Show(const QString& strPath, QImage* pImage);
    State Peek(const QString& strPath) const;
    // Why an Unreadable image cannot be read (OpenImageIO's short reason).
    QString Reason(const QString& strPath) const;
    // The bytes of the image decoded last (0 before the first).
    qint64 GetLastImageBytes() const { return m_nLastImageBytes; }
    qint64 GetBudget() const { return m_nBudget; }
    int GetThreadCount() const { return m_pool.maxThreadCount(); }
    // Decodes these images, in this order, once the decodes already running
    // are done. Whatever else was waiting is dropped, so a fast walk through
    // a long list decodes only what it reaches. These images stay until the
    // next Want, whatever the budget.
    void Want(const QStringList& paths);
    void ForgetFailures();
    // Drops every image (the window was closed).
    void Clear();
    qint64 GetBytes() const { return m_nBytes; }
    int GetImageCount() const { return static_cast<int>(m_lru.size()); }
    // Blocks until no decode runs or waits, delivering every result.
    void WaitForDecodes();

Q_SIGNALS:
    // An image's decode ended, with whatever State it gave.
    void Decoded(const QString& strPath);

private:
    struct Slot {
        State state = State::Decoding;
        QImage image;
        QString strReason;
        images::FileStamp stamp;
        std::list<QString>::iterator itLru;  // valid while Ready
    };
    struct Outcome {
        State state = State::Missing;
        QImage image;
        QString strReason;
        images::FileStamp stamp;
    };
    static Outcome Decode(const QString& strPath);
    void StartWaiting();
    void OnDecoded(const QString& strPath, const Outcome& outcome);
    void Evict();
    void Drop(QHash<QString, Slot>::iterator it);

    QThreadPool m_pool;
    QHash<QString, Slot> m_slots;
    std::list<QString> m_lru;  // Ready images, most recently shown first
    std::deque<QString> m_waiting;
    QSet<QString> m_wanted;
    int m_nRunning = 0;
    qint64 m_nBudget;
    qint64 m_nBytes = 0;
    qint64 m_nLastImageBytes = 0;
};

}  // namespace fw::ui
