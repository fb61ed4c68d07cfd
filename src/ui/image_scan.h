#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "images/image_file.h"

namespace fw::ui {

// Looks at the image files of a list on a worker thread, so that a long
// list on a slow disk never holds up the window: a stat of each file (the
// editor's list), or a read of each header (the preview).
class ImageScan : public QObject {
    Q_OBJECT
public:
    enum class Depth { Exists, Header };
    explicit ImageScan(Depth depth, QObject* pParent = nullptr);
    ~ImageScan() override;

    // Starts a scan of these paths (bytes of the file system; an empty path
    // is no image and is reported Present); a scan still running is
    // abandoned and never reports.
    void Start(std::vector<std::string> paths);
    // Abandons the scan that runs, if any.
    void Abandon();
    bool IsRunning() const { return m_bRunning; }
    // Blocks until the scan ends, delivering its result.
    void WaitForDone();

Q_SIGNALS:
    // One result per path given to Start.
    void Done(const std::vector<fw::images::ImageCheck>& checks);

private:
    void OnScanned(int nGeneration, const std::vector<images::ImageCheck>& checks);

    Depth m_depth;
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<int>> m_pGeneration = std::make_shared<std::atomic<int>>(0);
    bool m_bRunning = false;
};

}  // namespace fw::ui
