#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/entry_table.h"
#include "ui/image_scan.h"
#include "ui/table_watcher.h"

namespace fw {
class IflDocument;
}

namespace fw::ui {

class EntryListModel;

// The names in the folders of a list's images, as a listing of each found
// them, so that whether an image exists can be told at once, without a
// look at the disk. Listed on a worker thread; a listing newer than the
// one kept replaces it.
class FolderListings : public QObject {
    Q_OBJECT
public:
    FolderListings();
    ~FolderListings() override;
    // Lists again the folders of these images, and the other folders given.
    void Refresh(std::shared_ptr<const ImagePaths> pPaths, std::set<std::string> folders);
    // Whether the image at strPath is missing as its folder's last listing
    // tells, or nothing when that folder has not been listed.
    std::optional<bool> IsMissing(const std::string& strPath) const;
    // Blocks until the listings asked for are in, for tests.
    void WaitForDone();

private:
    using Listing = std::vector<std::string>;  // sorted
    using Listings = std::map<std::string, Listing, std::less<>>;
    void Take(int nGeneration, std::shared_ptr<Listings> pListings);

    QThreadPool m_pool;
    std::shared_ptr<std::atomic<int>> m_pGeneration = std::make_shared<std::atomic<int>>(0);
    int m_nTaken = 0;
    std::shared_ptr<const Listings> m_pListings = std::make_shared<Listings>();
};

// Marks the entries of the editor's list whose image does not exist: after
// each change of the table (a load included) and whenever the editor window
// is activated, a stat of every entry's image on a worker thread, whose
// result goes to the list model. The window never waits for it, and a
// change of the table abandons the check that runs. Until the check lands,
// a row shown is marked from the listings of its image's folder, kept from
// the check before (a stat of its image where the folder is not listed),
// so that new and moved rows are painted with their marks.
class MissingMarks : public QObject {
    Q_OBJECT
public:
    MissingMarks(IflDocument& doc, EntryListModel& model, QWidget* pEditorWindow);
    ~MissingMarks() override;

    // Starts a check now (one pending is dropped).
    void Check();
    // Starts a pending check and waits for it, for tests.
    void Settle();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnScanned(const ImageScanResult& result);
    // The image path of a row, empty for the End row and comments.
    std::string ImagePathOfRow(int nRow) const;
    // Whether the image of a row is missing, as far as can be told now.
    bool IsMissingNow(int nRow);

    IflDocument& m_doc;
    // The document's folder as the last check took it: a Save As into
    // another folder names other images with the same entries.
    std::string m_strCheckedFolder;
    int m_nDocumentListener = 0;
    EntryListModel& m_model;
    ImageScan m_scan;
    std::shared_ptr<const ImagePaths> m_pPaths;  // of the check that runs, one per row
    FolderListings m_listings;
    std::set<std::string> m_unlisted;  // folders looked at without a listing
    // One check for all the changes of one command, after it; a change
    // abandons the check that runs at once, so that a result for rows that
    // have since moved never lands. A repaint of the selection alone names
    // no other image.
    TableWatcher m_watcher;
};

}  // namespace fw::ui
