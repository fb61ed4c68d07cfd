#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "images/image_file.h"
#include "images/image_reader.h"

namespace fw::ui {

// The images of a list, one per entry: the names as the entries give them,
// in one buffer (a few bytes a name more than its text, where a string each
// would cost a heap block), and the folder they are taken in (ImagePathOf;
// none for names that are paths already). An empty name names no image.
class ImagePaths {
public:
    explicit ImagePaths(std::string strFolder = {}) : m_strFolder(std::move(strFolder)) {}
    void Reserve(std::size_t nNames, std::size_t nBytes);
    void Add(std::string_view strName);
    std::size_t size() const { return m_ends.size(); }
    std::string_view NameOf(std::size_t i) const {
        const std::uint32_t nBegin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_strBytes).substr(nBegin, m_ends[i] - nBegin);
    }
    // The path of image i; empty where there is no image.
    std::string PathOf(std::size_t i) const;

private:
    std::string m_strFolder;
    std::string m_strBytes;
    std::vector<std::uint32_t> m_ends;
};

// What a scan found: the state of each path, and for those that cannot be
// read, why.
struct ImageScanResult {
    std::vector<images::ImageState> states;
    std::unordered_map<std::size_t, std::string> reasons;
    // Of a scan of headers: each picture's own width and height (0 where
    // none was read).
    std::vector<std::pair<int, int>> sizes;
};

// Looks at the image files of a list on a worker thread, so that a long
// list on a slow disk never holds up the window: a stat of each file (the
// editor's list), or a read of each header by an image reader process (the
// preview).
class ImageScan : public QObject {
    Q_OBJECT
public:
    // Asks only whether each file exists (no image reader).
    explicit ImageScan(QObject* pParent = nullptr);
    // Reads each header through the readers of that pool (whose owner
    // goes with this scan: the destructor ends its readers too).
    explicit ImageScan(std::shared_ptr<images::ImageReaderPool> pReaders,
                       QObject* pParent = nullptr);
    // Ends the reader at once: nothing waits for a header.
    ~ImageScan() override;

    // Starts a scan of these paths (bytes of the file system; an empty path
    // is no image and is reported Present); a scan still running is
    // abandoned and never reports. The paths are shared, not copied.
    void Start(std::shared_ptr<const ImagePaths> pPaths);
    // Abandons the scan that runs, if any.
    void Abandon();
    bool IsRunning() const { return m_bRunning; }
    // Blocks until the scan ends, delivering its result.
    void WaitForDone();

Q_SIGNALS:
    // One state per path given to Start.
    void Done(const fw::ui::ImageScanResult& result);

private:
    void OnScanned(int nGeneration, const ImageScanResult& result);

    std::shared_ptr<images::ImageReaderPool> m_pReaders;  // none: existence only
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<int>> m_pGeneration = std::make_shared<std::atomic<int>>(0);
    bool m_bRunning = false;
};

}  // namespace fw::ui
