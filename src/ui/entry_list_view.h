#pragma once

#include <QAccessible>
#include <QTreeView>

#include <functional>

#include "core/ifl_editor_dlg.h"

namespace fw::ui {

// The entry list: a report view with a white background whose rows users
// cannot select. It takes no keyboard focus. Mouse presses and double-clicks
// on the rows go to the editor's message filter first, which swallows them;
// releases, the wheel and the scroll bars work as usual.
//
// While an assistive technology is active, the painted selection is
// mirrored into the view's selection model, so that screen readers tell
// which rows are selected; otherwise the view keeps no selection at all.
class EntryListView : public QTreeView, private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    // Answers true when the editor consumes the message.
    using MessageFilter = std::function<bool(const WindowMessage&)>;

    explicit EntryListView(QWidget* pParent = nullptr);
    ~EntryListView() override;
    void SetMessageFilter(MessageFilter filter) { m_filter = std::move(filter); }

    // Repaints only the changed rows that are on screen: Qt's own handling
    // measures every row of the range, which for a repaint of the whole
    // selection on each spin step costs more than the painting.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void reset() override;

protected:
    bool viewportEvent(QEvent* pEvent) override;
    void rowsInserted(const QModelIndex& parent, int nFirst, int nLast) override;

private:
    void accessibilityActiveChanged(bool bActive) override;
    // Makes the selection model hold the painted rows nFirst .. nLast as
    // they are, when an assistive technology is active.
    void MirrorSelection(int nFirst, int nLast);

    MessageFilter m_filter;
};

}  // namespace fw::ui
