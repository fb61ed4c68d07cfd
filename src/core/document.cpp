/*
 * Holds the document's state and tells the listeners when it changes. A setter compares first and
 * returns when nothing differs, so setting the same value again stays silent. Table edits arrive
 * through EntriesChanged, which raises the revision before the listeners run.
 */
#include "core/document.h"

#include <algorithm>

namespace fw {

IflDocument::IflDocument(std::string strPathName) : m_strPathName(std::move(strPathName)) {
    m_table.AddObserver(this);
}

IflDocument::~IflDocument() {
    m_table.RemoveObserver(this);
}

void IflDocument::SetPathName(std::string strPathName) {
    if (strPathName == m_strPathName) return;
    m_strPathName = std::move(strPathName);
    Changed();
}

void IflDocument::SetFileTitle(std::string strFileTitle) {
    if (strFileTitle == m_strFileTitle) return;
    m_strFileTitle = std::move(strFileTitle);
    Changed();
}

void IflDocument::SetUntitled(bool bUntitled, bool bFileKept) {
    const int nUntitled = bUntitled ? 1 : 0;
    // A titled document stores 0 here whatever was passed: SetUntitled(false, true) leaves both
    // flags at 0.
    const int nFileKept = bUntitled && bFileKept ? 1 : 0;
    if (nUntitled == m_bUntitled && nFileKept == m_bFileKept) return;
    m_bUntitled = nUntitled;
    m_bFileKept = nFileKept;
    Changed();
}

void IflDocument::SetModified(bool bModified) {
    const int nModified = bModified ? 1 : 0;
    if (nModified == m_bModified) return;
    m_bModified = nModified;
    Changed();
}

// Tells no listener, unlike the setters above.
void IflDocument::SetLastOnDisk(std::optional<DiskSnapshot> snapshot) {
    m_lastOnDisk = std::move(snapshot);
}

int IflDocument::AddListener(std::function<void()> fnChanged) {
    // Keys count up from 1 and are not reused, so an old key cannot remove a later listener.
    m_listeners.emplace_back(m_nNextKey, std::move(fnChanged));
    return m_nNextKey++;
}

void IflDocument::RemoveListener(int nKey) {
    std::erase_if(m_listeners, [nKey](const auto& listener) { return listener.first == nKey; });
}

void IflDocument::EntriesChanged() {
    ++m_nRevision;
    Changed();
}

void IflDocument::Changed() {
    // A listener may remove itself; the others still hear of the change.
    const auto listeners = m_listeners;
    for (const auto& listener : listeners) listener.second();
}

void Renumber(EntryTable& table, int nFirst) {
    // Entries count from 1 and rows from 0: a first of 5 starts at row 4.
    table.NumberRowsFrom(nFirst - 1);
}

}  // namespace fw
