#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <deque>
#include <list>

namespace fw::ui {

// The preview's decoded images. Decoding runs on worker threads; the images
// are kept within a budget of bytes, and the ones least recently shown go
// first when it is passed. A file that is missing or cannot be read is
// remembered as such until ForgetFailures.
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
    // becomes the most recently used.
    State Show(const QString& strPath, QImage* pImage);
    State Peek(const QString& strPath) const;
    // Decodes these images, in this order, once the decodes already running
    // are done. Whatever else was waiting is dropped, so a fast walk through
    // a long list decodes only what it reaches.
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
        std::list<QString>::iterator itLru;  // valid while Ready
    };
    void StartWaiting();
    void OnDecoded(const QString& strPath, const QImage& image, State state);
    void Evict();
    void Drop(QHash<QString, Slot>::iterator it);

    QThreadPool m_pool;
    QHash<QString, Slot> m_slots;
    std::list<QString> m_lru;  // Ready images, most recently shown first
    std::deque<QString> m_waiting;
    int m_nRunning = 0;
    qint64 m_nBudget;
    qint64 m_nBytes = 0;
};

}  // namespace fw::ui
