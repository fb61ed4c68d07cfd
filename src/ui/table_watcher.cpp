/*
 * Folds a burst of table changes into one deferred call: while m_bPosted is set, further requests
 * return at once.
 */
#include "ui/table_watcher.h"

namespace fw::ui {

TableWatcher::TableWatcher(EntryTable& table, std::function<void()> fnLater,
                           std::function<void()> fnChanged)
    : m_table(table), m_fnLater(std::move(fnLater)), m_fnChanged(std::move(fnChanged)) {
    m_table.AddObserver(this);
    m_bWatching = true;
}

TableWatcher::~TableWatcher() {
    if (m_bWatching) m_table.RemoveObserver(this);
}

void TableWatcher::Watch(bool bOn) {
    // A repeated request must not register this observer twice.
    if (bOn == m_bWatching) return;
    m_bWatching = bOn;
    if (bOn) {
        m_table.AddObserver(this);
        Post();
    } else {
        m_table.RemoveObserver(this);
    }
}

void TableWatcher::Post() {
    if (m_bPosted) return;
    m_bPosted = true;
    // Queued on this object: a call posted before it goes never runs.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            // Drop may have cleared the flag since the call was queued.
            if (!m_bPosted) return;
            // Cleared first, so that a change made inside m_fnLater posts a new call.
            m_bPosted = false;
            m_fnLater();
        },
        Qt::QueuedConnection);
}

void TableWatcher::EntriesChanged() {
    if (m_fnChanged) m_fnChanged();
    Post();
}

}  // namespace fw::ui
