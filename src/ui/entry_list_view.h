#pragma once

#include <QTreeView>

#include <functional>

#include "core/ifl_editor_dlg.h"

namespace fw::ui {

// The entry list: a report view with a white background whose rows users
// cannot select. It takes no keyboard focus. Mouse presses and double-clicks
// on the rows go to the editor's message filter first, which swallows them;
// releases, the wheel and the scroll bars work as usual.
class EntryListView : public QTreeView {
    Q_OBJECT
public:
    // Answers true when the editor consumes the message.
    using MessageFilter = std::function<bool(const WindowMessage&)>;

    explicit EntryListView(QWidget* pParent = nullptr);
    void SetMessageFilter(MessageFilter filter) { m_filter = std::move(filter); }

    // Repaints only the changed rows that are on screen: Qt's own handling
    // measures every row of the range, which for a repaint of the whole
    // selection on each spin step costs more than the painting.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

protected:
    bool viewportEvent(QEvent* pEvent) override;

private:
    MessageFilter m_filter;
};

}  // namespace fw::ui
