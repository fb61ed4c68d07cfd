/*
 * Shows the entry model as a flat, read-only list and keeps the view in step with it. The model's
 * RowsPlaced and SelectionPainted signals just leave a note of what happened, and one queued
 * Follow turns the notes into a single scroll through ShowRows. Events that change which rows are
 * on screen, or how they are painted, lead to MirrorSelection, which rebuilds Qt's selection from
 * the entry model's own. Following and mirroring do nothing until SetEntryModel has set
 * m_pEntries.
 */
#include "ui/entry_list_view.h"

#include <algorithm>

#include <QHeaderView>
#include <QItemSelection>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include "ui/accessibility.h"
#include "ui/entry_list_model.h"

namespace fw::ui {

EntryListView::EntryListView(QWidget* pParent) : QTreeView(pParent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // The page arithmetic in Follow and ShowRows divides the viewport's height by the height of
    // one row, so it relies on equal heights.
    setUniformRowHeights(true);
    setSortingEnabled(false);
    // This stops the user's input from selecting. MirrorSelection still can, as it writes to the
    // selection model directly.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A long path keeps its end, where the frame number and extension are;
    // the tooltip holds the whole text.
    setTextElideMode(Qt::ElideMiddle);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);

    FollowPalette();

    // Columns keep the widths the editor gives them; the headers do not sort.
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setFocusPolicy(Qt::NoFocus);
    // A scroll brings other rows on screen.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &EntryListView::MirrorSelection);
    // Asked first, so that the program's own watch hears of a change before
    // this view does.
    AssistiveTechnologyActive();
    QAccessible::installActivationObserver(this);
}

EntryListView::~EntryListView() {
    QAccessible::removeActivationObserver(this);
}

void EntryListView::changeEvent(QEvent* pEvent) {
    QTreeView::changeEvent(pEvent);
    // A desktop that turns dark (or light) while the editor runs.
    if (pEvent->type() == QEvent::PaletteChange) FollowPalette();
}

void EntryListView::FollowPalette() {
    // A mirrored selection looks as the painted one does, active or not.
    // Setting the palette comes back here once, and then changes nothing.
    QPalette pal = palette();
    bool bChanged = false;
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        if (pal.brush(QPalette::Inactive, role) == pal.brush(QPalette::Active, role)) continue;
        pal.setBrush(QPalette::Inactive, role, pal.brush(QPalette::Active, role));
        bChanged = true;
    }
    if (bChanged) setPalette(pal);
    // The constructor's call ends here, before there is a model; SetEntryModel calls again so that
    // the model gets its colours.
    if (!m_pEntries) return;
    m_pEntries->SetHighlight(pal.brush(QPalette::Active, QPalette::Highlight),
                             pal.brush(QPalette::Active, QPalette::HighlightedText));
    m_pEntries->SetMissingColour(EntryListModel::MissingColourOn(pal.color(QPalette::Base)));
}

void EntryListView::accessibilityActiveChanged(bool bActive) {
    if (!model() || !selectionModel()) return;
    // MirrorSelection returns early once the technology is inactive, so the last mirrored
    // selection has to be cleared here.
    if (bActive)
        MirrorSelection();
    else
        selectionModel()->clearSelection();
}

void EntryListView::MirrorSelection() {
    if (!AssistiveTechnologyActive() || !m_pEntries || model() != m_pEntries || !selectionModel())
        return;
    QItemSelection painted;
    // A hidden view or an empty list gives no top row. The painted selection then stays empty, and
    // the select below clears what was mirrored before.
    const QModelIndex top = isVisible() ? indexAt(QPoint(0, 0)) : QModelIndex();
    if (top.isValid()) {
        const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
        const int nLast = bottom.isValid() ? bottom.row() : m_pEntries->rowCount() - 1;
        const int nLastColumn = m_pEntries->columnCount() - 1;
        // One range for each run of selected rows on screen.
        for (int r = m_pEntries->NextSelectedRow(top.row() - 1); r >= 0 && r <= nLast;) {
            // With rows 10 to 20 on screen and 10, 11, 12, 15 and 30 selected, the first run grows
            // to 12 and stops at 15, the second is 15 alone, and 30 ends the outer loop.
            int nRunEnd = r, nNext;
            while ((nNext = m_pEntries->NextSelectedRow(nRunEnd)) == nRunEnd + 1 && nNext <= nLast)
                nRunEnd = nNext;
            painted.select(m_pEntries->index(r, 0), m_pEntries->index(nRunEnd, nLastColumn));
            r = nNext;
        }
    }
    if (painted == selectionModel()->selection()) return;
    // ClearAndSelect replaces the whole selection, so rows that have scrolled off drop out of it.
    selectionModel()->select(painted, QItemSelectionModel::ClearAndSelect);
}

void EntryListView::reset() {
    // The base call empties the selection model, so the mirror is rebuilt after it.
    QTreeView::reset();
    MirrorSelection();
}

void EntryListView::rowsInserted(const QModelIndex& parent, int nFirst, int nLast) {
    QTreeView::rowsInserted(parent, nFirst, nLast);
    MirrorSelection();
}

void EntryListView::showEvent(QShowEvent* pEvent) {
    QTreeView::showEvent(pEvent);
    // Nothing is mirrored while the view is hidden, so the selection is filled in now.
    MirrorSelection();
}

bool EntryListView::viewportEvent(QEvent* pEvent) {
    const QEvent::Type type = pEvent->type();
    // Returning true here keeps the press from the tree view's own mouse handling; without a
    // filter, or when it declines, the event goes on as usual.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && m_filter) {
        WindowMessage message;
        message.kind = type == QEvent::MouseButtonPress ? WindowMessage::MouseDown
                                                        : WindowMessage::MouseDoubleClick;
        message.nTargetId = IDC_LIST;
        if (m_filter(message)) {
            pEvent->accept();
            return true;
        }
    }
    const bool bHandled = QTreeView::viewportEvent(pEvent);
    // Other rows come on screen.
    if (type == QEvent::Resize) MirrorSelection();
    return bHandled;
}

void EntryListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    // An empty role list means that anything may have changed. A change that leaves the background
    // alone cannot alter the painted selection.
    if (roles.isEmpty() || roles.contains(Qt::BackgroundRole)) MirrorSelection();
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid() || !isVisible()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    const int nLastOnScreen = bottom.isValid() ? bottom.row() : model()->rowCount() - 1;
    // With rows 100 to 129 on screen, a change of rows 0 to 32765 is cut to 100 to 129, and one of
    // rows 0 to 50 gives 100 to 50, which is empty.
    const int nFirst = std::max(topLeft.row(), top.row());
    const int nLast = std::min(bottomRight.row(), nLastOnScreen);
    if (nFirst > nLast) return;  // nothing on screen changed
    QTreeView::dataChanged(model()->index(nFirst, topLeft.column()),
                           model()->index(nLast, bottomRight.column()), roles);
}

void EntryListView::SetEntryModel(EntryListModel* pModel) {
    // setModel resets the view before m_pEntries is set. MirrorSelection sees that the two differ
    // and waits. A null model detaches the view: m_pEntries becomes null and the followers return
    // early.
    setModel(pModel);
    m_pEntries = pModel;
    if (!pModel) return;
    FollowPalette();
    // Rows removed above the bottom of the screen bring others on it.
    connect(pModel, &QAbstractItemModel::rowsRemoved, this, &EntryListView::MirrorSelection);
    connect(pModel, &EntryListModel::RowsPlaced, this, [this](int nFirst, int nLast) {
        // A first row of -1 means nothing is noted yet. Rows 5 to 7 and then 2 to 3 are joined to
        // 2 to 7.
        m_nPlacedFirst = m_nPlacedFirst < 0 ? nFirst : std::min(m_nPlacedFirst, nFirst);
        m_nPlacedLast = std::max(m_nPlacedLast, nLast);
        PostFollow();
    });
    connect(pModel, &EntryListModel::SelectionPainted, this, [this]() {
        m_bSelectionPainted = true;
        PostFollow();
    });
}

void EntryListView::PostFollow() {
    // The queued call runs once control is back in the event loop; until then further signals just
    // add to the notes.
    if (m_bFollowPosted) return;
    m_bFollowPosted = true;
    QMetaObject::invokeMethod(this, &EntryListView::Follow, Qt::QueuedConnection);
}

void EntryListView::Follow() {
    // The notes are taken and cleared before anything else, so that each early return leaves them
    // empty and a signal during the scroll posts a new Follow.
    const int nPlacedFirst = m_nPlacedFirst, nPlacedLast = m_nPlacedLast;
    const bool bSelection = m_bSelectionPainted;
    m_bFollowPosted = m_bSelectionPainted = false;
    m_nPlacedFirst = m_nPlacedLast = -1;
    if (!m_pEntries || model() != m_pEntries) return;
    const int nRows = m_pEntries->rowCount();
    // Rows may have gone since the signal: a first row past the end falls through to the
    // selection, a last row past it is clamped.
    if (nPlacedFirst >= 0 && nPlacedFirst < nRows) {
        ShowRows(nPlacedFirst, std::min(nPlacedLast, nRows - 1));
        return;
    }
    if (!bSelection) return;
    const int nStart = m_pEntries->NextSelectedRow(-1);
    if (nStart < 0) return;
    // The selected rows below Start, as far as one screen reaches.
    const int nRowHeight = std::max(1, rowHeight(m_pEntries->index(nStart, 0)));
    // With 20 pixel rows in a 400 pixel viewport and Start at 10, the exclusive bound is 30.
    // Selected rows 10, 15 and 40 then give 10 to 15; counting 40 would make the span too tall and
    // force a scroll.
    const int nReach = nStart + std::max(1, viewport()->height() / nRowHeight);
    int nLast = nStart;
    for (int r = m_pEntries->NextSelectedRow(nStart); r >= 0 && r < nReach;
         r = m_pEntries->NextSelectedRow(r))
        nLast = r;
    ShowRows(nStart, nLast);
}

void EntryListView::ShowRows(int nFirst, int nLast) {
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid()) return;
    const int nRowHeight = std::max(1, rowHeight(top));
    // Rounding down counts whole rows, so a row cut off at the bottom is not taken as on screen.
    const int nPage = std::max(1, viewport()->height() / nRowHeight);
    const int nTop = top.row();
    if (nFirst >= nTop && nLast < nTop + nPage) return;  // on screen already
    const bool bFits = nLast - nFirst < nPage;
    // With 20 rows a page and row 100 on top, rows 125 to 127 move the top to 108, just far
    // enough. Rows 90 to 95 move it to 90, and rows 110 to 140, which do not fit, to 110.
    const int nNewTop = !bFits || nFirst < nTop ? nFirst : nLast - nPage + 1;
    scrollTo(model()->index(nNewTop, 0), QAbstractItemView::PositionAtTop);
}

bool EntryListView::TextFits(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The delegate's size hint is the width the cell wants before any eliding; an exact match
    // counts as fitting.
    return itemDelegateForIndex(index)->sizeHint(option, index).width() <=
           columnWidth(index.column());
}

}  // namespace fw::ui
