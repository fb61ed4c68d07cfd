#pragma once

#include <QAccessible>
#include <QTreeView>

#include <functional>

#include "editor/ifl_editor_dlg.h"

namespace fw::ui {

class EntryListModel;

// The entry list: a report view whose rows users cannot select. Its colours
// are the palette's, base, text and highlight alike, so that it reads on a
// light desktop and a dark one. It takes no keyboard focus. Mouse presses and double-clicks
// on the rows go to the editor's message filter first, which swallows them;
// releases, the wheel and the scroll bars work as usual.
//
// While an assistive technology is active, the painted selection of the
// rows on screen is mirrored into the view's selection model, so that screen
// readers tell which of the rows they read are selected; otherwise the view
// keeps no selection at all. Only the rows on screen: a selection of every
// Nth row is one range a row in Qt's selection model, whose every change
// compares its ranges pairwise, which for a whole 32766-row list takes
// seconds.
class EntryListView : public QTreeView, private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    // Answers true when the editor consumes the message.
    using MessageFilter = std::function<bool(const WindowMessage&)>;

    explicit EntryListView(QWidget* pParent = nullptr);
    ~EntryListView() override;
    void SetMessageFilter(MessageFilter filter) { m_filter = std::move(filter); }
    // Shows the model and follows it: after an action the rows it inserted
    // or moved, or else the selection from its first row on, are scrolled
    // into view (once, when the action is over).
    void SetEntryModel(EntryListModel* pModel);
    // Whether the cell's whole text shows in its column.
    bool TextFits(const QModelIndex& index) const;

    // Repaints only the changed rows that are on screen: Qt's own handling
    // measures every row of the range, which for a repaint of the whole
    // selection on each spin step costs more than the painting.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void reset() override;

protected:
    void changeEvent(QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;
    void rowsInserted(const QModelIndex& parent, int nFirst, int nLast) override;

private:
    void accessibilityActiveChanged(bool bActive) override;
    // Gives the model the palette's colours for selected rows and missing
    // marks.
    void FollowPalette();
    // Makes the selection model hold the painted selection of the rows on
    // screen, and nothing else, when an assistive technology is active.
    void MirrorSelection();
    void PostFollow();
    void Follow();
    // Scrolls once, if needed, so that rows nFirst .. nLast are on screen,
    // or from nFirst on as many as fit.
    void ShowRows(int nFirst, int nLast);

    MessageFilter m_filter;
    EntryListModel* m_pEntries = nullptr;
    bool m_bFollowPosted = false;
    bool m_bSelectionPainted = false;
    int m_nPlacedFirst = -1;
    int m_nPlacedLast = -1;
};

}  // namespace fw::ui
