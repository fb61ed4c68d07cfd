#pragma once

#include <QObject>

#include <functional>

#include "core/entry_table.h"

namespace fw::ui {

// Watches the document's table and calls back once after all the changes of
// one command: the first change posts the call to the event loop, and the
// changes after it, before the loop runs it, join it. A change of the
// selection alone is none. The table is watched from construction until
// Watch(false), and again from Watch(true).
class TableWatcher : public QObject, private EntryChangeObserver {
    Q_OBJECT
public:
    // fnChanged runs at once on every change (to drop work that the change
    // makes stale), fnLater once from the event loop; fnChanged may be empty.
    TableWatcher(EntryTable& table, std::function<void()> fnLater,
                 std::function<void()> fnChanged = {});
    ~TableWatcher() override;

    // Starts or stops watching the table; a start posts the call, since the
    // table may have changed unwatched.
    void Watch(bool bOn);
    bool IsWatching() const { return m_bWatching; }
    // Posts the call as a change would (once, however often asked).
    void Post();
    // Whether a call is posted and has not run yet.
    bool IsPosted() const { return m_bPosted; }
    // Forgets the posted call: its owner does the work now.
    void Drop() { m_bPosted = false; }

private:
    void EntriesChanged() override;

    EntryTable& m_table;
    std::function<void()> m_fnLater;
    std::function<void()> m_fnChanged;
    bool m_bWatching = false;
    bool m_bPosted = false;
};

}  // namespace fw::ui
