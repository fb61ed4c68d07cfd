#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace fw::ui {

// Finds which images of a list are not on disk, on a worker thread, so that
// a long list on a slow disk never holds up the window.
class MissingScan : public QObject {
    Q_OBJECT
public:
    explicit MissingScan(QObject* pParent = nullptr);
    ~MissingScan() override;

    // Starts a scan of these paths (bytes of the file system); a scan still
    // running is abandoned and never reports.
    void Start(std::vector<std::string> paths);
    bool IsRunning() const { return m_bRunning; }
    // Blocks until the scan ends, delivering its result.
    void WaitForDone();

Q_SIGNALS:
    // One flag per path given to Start: true where the file is missing.
    void Done(const std::vector<bool>& missing);

private:
    void OnScanned(int nGeneration, const std::vector<bool>& missing);

    QThreadPool m_pool;
    std::shared_ptr<std::atomic<int>> m_pGeneration = std::make_shared<std::atomic<int>>(0);
    bool m_bRunning = false;
};

}  // namespace fw::ui
