#include "ui/missing_marks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "core/document.h"
#include "ifl/entry_image.h"
#include "ifl/folder_lister.h"
#include "images/image_file.h"
#include "ui/entry_list_model.h"

namespace fw::ui {

namespace {

// A folder this large is not kept: its images are looked at one by one.
constexpr size_t kMaxListedNames = 500000;

// The folder of an image path and the name in it.
std::pair<std::string_view, std::string_view> SplitPath(std::string_view strPath) {
    const size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string_view::npos) return {".", strPath};
    return {nSlash == 0 ? std::string_view("/") : strPath.substr(0, nSlash),
            strPath.substr(nSlash + 1)};
}

}  // namespace

FolderListings::FolderListings() {
    m_pool.setMaxThreadCount(1);
}

FolderListings::~FolderListings() {
    ++*m_pGeneration;
    m_pool.waitForDone();
}

void FolderListings::Refresh(std::shared_ptr<const ImagePaths> pPaths,
                             std::set<std::string> folders) {
    const int nGeneration = ++*m_pGeneration;
    auto pGeneration = m_pGeneration;
    m_pool.start([this, pGeneration, nGeneration, pPaths = std::move(pPaths),
                  folders = std::move(folders)]() mutable {
        auto pListings = std::make_shared<Listings>();
        try {
            // Most images of a list lie in one folder, or a few, in runs.
            std::string strLastFolder;
            for (size_t i = 0; pPaths && i < pPaths->size(); ++i) {
                if ((i & 1023) == 0 && pGeneration->load() != nGeneration) return;
                if (pPaths->NameOf(i).empty()) continue;
                const std::string strPath = pPaths->PathOf(i);
                const std::string_view strFolder = SplitPath(strPath).first;
                if (strFolder == strLastFolder) continue;
                strLastFolder = strFolder;
                folders.insert(strLastFolder);
            }
            SystemFolderLister lister;
            for (const std::string& strFolder : folders) {
                if (pGeneration->load() != nGeneration) return;
                std::optional<std::vector<std::string>> names = lister.ListFolder(strFolder);
                // A folder that cannot be read is not known: its images are
                // looked at one by one.
                if (!names || names->size() > kMaxListedNames) continue;
                std::sort(names->begin(), names->end());
                pListings->emplace(strFolder, std::move(*names));
            }
        } catch (const std::exception&) {
            return;  // out of memory: the listings stay as they were
        }
        QMetaObject::invokeMethod(
            this, [this, nGeneration, pListings]() { Take(nGeneration, pListings); },
            Qt::QueuedConnection);
    });
}

void FolderListings::Take(int nGeneration, std::shared_ptr<Listings> pListings) {
    if (nGeneration <= m_nTaken) return;
    m_nTaken = nGeneration;
    m_pListings = std::move(pListings);
}

std::optional<bool> FolderListings::IsMissing(const std::string& strPath) const {
    const auto [strFolder, strName] = SplitPath(strPath);
    const auto it = m_pListings->find(strFolder);
    if (it == m_pListings->end()) return std::nullopt;
    return !std::binary_search(it->second.begin(), it->second.end(), strName);
}

void FolderListings::WaitForDone() {
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

MissingMarks::MissingMarks(IflDocument& doc, EntryListModel& model, QWidget* pEditorWindow)
    : QObject(pEditorWindow),
      m_doc(doc),
      m_model(model),
      m_watcher(
          doc.Table(), [this]() { Check(); }, [this]() { m_scan.Abandon(); }) {
    m_nDocumentListener = m_doc.AddListener([this]() {
        if (m_doc.DocumentFolder() == m_strCheckedFolder) return;
        m_scan.Abandon();
        m_watcher.Post();
    });
    connect(&m_scan, &ImageScan::Done, this, &MissingMarks::OnScanned);
    m_model.SetMarkSource({[this](int nRow) { return IsMissingNow(nRow); },
                           [this](int nRow) { return ImagePathOfRow(nRow); }});
    if (pEditorWindow) pEditorWindow->installEventFilter(this);
}

MissingMarks::~MissingMarks() {
    m_doc.RemoveListener(m_nDocumentListener);
    m_model.SetMarkSource({});
}

std::string MissingMarks::ImagePathOfRow(int nRow) const {
    const std::vector<Entry>& rows = m_doc.Table().Rows();
    // The End row and comment rows name no image.
    if (nRow < 0 || static_cast<size_t>(nRow) + 1 >= rows.size() || rows[nRow].IsComment())
        return {};
    const std::string strName = ImageNameOf(rows[nRow]);
    return strName.empty() ? std::string() : ImagePathOf(strName, m_doc.DocumentFolder());
}

bool MissingMarks::IsMissingNow(int nRow) {
    const std::string strPath = ImagePathOfRow(nRow);
    if (strPath.empty()) return false;
    if (const std::optional<bool> bMissing = m_listings.IsMissing(strPath)) return *bMissing;
    // A folder not listed yet (the first rows of a new folder): the rows
    // shown are few, and the next check lists it.
    m_unlisted.emplace(SplitPath(strPath).first);
    return images::CheckExists(strPath).state == images::ImageState::Missing;
}

bool MissingMarks::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // A file may have appeared or gone while another program had the focus.
    if (pEvent->type() == QEvent::WindowActivate) m_watcher.Post();
    return QObject::eventFilter(pWatched, pEvent);
}

void MissingMarks::Check() {
    m_watcher.Drop();
    const EntryTable& table = m_doc.Table();
    const std::string strFolder = m_doc.DocumentFolder();
    m_strCheckedFolder = strFolder;
    auto pPaths = std::make_shared<ImagePaths>(strFolder);
    const std::vector<Entry>& rows = table.Rows();
    pPaths->Reserve(rows.size(), rows.size() * 32);
    // The End row and comment rows name no image.
    for (size_t r = 0; r < rows.size(); ++r) {
        const Entry& entry = rows[r];
        pPaths->Add(r + 1 < rows.size() && !entry.IsComment() ? ImageNameOf(entry) : std::string());
    }
    m_pPaths = pPaths;
    m_listings.Refresh(pPaths, std::move(m_unlisted));
    m_unlisted.clear();
    m_scan.Start(std::move(pPaths));
}

void MissingMarks::Settle() {
    if (m_watcher.IsPosted()) Check();
    m_scan.WaitForDone();
    m_listings.WaitForDone();
}

void MissingMarks::OnScanned(const ImageScanResult& result) {
    if (!m_pPaths || result.states.size() != m_pPaths->size() ||
        static_cast<int>(result.states.size()) != m_doc.Table().GetRowCount())
        return;
    std::vector<bool> missing(result.states.size());
    for (size_t i = 0; i < result.states.size(); ++i)
        missing[i] = result.states[i] == images::ImageState::Missing;
    m_pPaths.reset();
    m_model.SetMissingImages(missing);
}

}  // namespace fw::ui
