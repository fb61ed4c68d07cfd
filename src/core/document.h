#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry_table.h"

namespace fw {

// The title of a document that has no file yet, and what the caption shows
// before a document's title.
inline constexpr const char* kUntitled = "Untitled.ifl";
inline constexpr const char* kCaptionPrefix = "Framewright - ";

// What the document's file held when the editor last read or wrote it, so
// that a save sees whether another program has changed it since.
struct DiskSnapshot {
    std::string strPath;
    std::uint64_t nSize = 0;
    std::int64_t nModifiedNs = 0;
    std::uint64_t nHash = 0;  // of the bytes; 0 when they could not be read
    bool operator==(const DiskSnapshot&) const = default;
};

// The document: its entries, the file they belong to, and whether they hold
// changes not saved. Each fact has one writer here; the commands change the
// entries through the table and then say so with MarkModified. Listeners hear
// of every change of the path, the title, the untitled or modified state and
// the entries (the revision), after it is made.
class IflDocument : private EntryChangeObserver {
public:
    explicit IflDocument(std::string strPathName);
    ~IflDocument() override;
    IflDocument(const IflDocument&) = delete;
    IflDocument& operator=(const IflDocument&) = delete;

    EntryTable& Table() { return m_table; }
    const EntryTable& Table() const { return m_table; }

    // The full path the document is read from and written to: the file named
    // on the command line, opened, or chosen to save to. Never cleared.
    const std::string& GetPathName() const { return m_strPathName; }
    // The name the caption and the save prompt show.
    const std::string& GetFileTitle() const { return m_strFileTitle; }
    // Set while the document has no file of its own, so that Save asks.
    bool IsUntitled() const { return m_bUntitled != 0; }
    // Set while the entries hold changes that were not saved.
    bool IsModified() const { return m_bModified != 0; }
    // Goes up with every change of the entries' cells or rows (not of the
    // selection alone).
    std::uint64_t GetRevision() const { return m_nRevision; }
    // The path of the document's own file, whose folder its names are taken
    // in (ListFolderOf): the path name while the document is titled, and
    // while Save As asks for a new name or after that was cancelled; empty
    // for a new document (start-up, New, Reset, a load that failed), whose
    // path name, if it has one, is not its file.
    std::string_view GetDocumentPath() const {
        return m_bUntitled && !m_bFileKept ? std::string_view() : m_strPathName;
    }
    // The one folder the document's relative names are taken in, as a whole
    // path: the folder of its file (ListFolderOf of GetDocumentPath), or the
    // working folder for a document without a file or whose path names no
    // folder. The marks, the preview and Add Existing Frames all ask it.
    std::string DocumentFolder() const;
    // The file as the editor last read or wrote it, if it did.
    const std::optional<DiskSnapshot>& GetLastOnDisk() const { return m_lastOnDisk; }

    // --- the writers ----------------------------------------------------------
    void SetPathName(std::string strPathName);
    void SetFileTitle(std::string strFileTitle);
    // bFileKept: untitled only so that Save asks for a name, while the
    // document still has its file (a Save As that was cancelled, or whose
    // name is not written yet); a titled document has no such state.
    void SetUntitled(bool bUntitled, bool bFileKept = false);
    void SetModified(bool bModified);
    // A command has changed the entries.
    void MarkModified() { SetModified(true); }
    void SetLastOnDisk(std::optional<DiskSnapshot> snapshot);

    // Calls fnChanged after every change named above; returns a key that
    // RemoveListener takes.
    int AddListener(std::function<void()> fnChanged);
    void RemoveListener(int nKey);

private:
    void Changed();
    // The table's own changes raise the revision.
    void EntriesChanged() override;

    EntryTable m_table;
    std::string m_strPathName;
    std::string m_strFileTitle;
    int m_bUntitled = 1;
    int m_bModified = 0;
    int m_bFileKept = 0;
    std::uint64_t m_nRevision = 0;
    std::optional<DiskSnapshot> m_lastOnDisk;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nNextKey = 1;
};

// Numbers the entries from entry nFirst on (a first of 0 or less starts at
// row 0); the End row is never touched.
void Renumber(EntryTable& table, int nFirst);

}  // namespace fw
