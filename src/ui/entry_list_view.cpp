#include "ui/entry_list_view.h"

#include <algorithm>

#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>

namespace fw::ui {

EntryListView::EntryListView(QWidget* pParent) : QTreeView(pParent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);

    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);

    // Columns keep the widths the editor gives them; the headers do not sort.
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setFocusPolicy(Qt::NoFocus);
}

bool EntryListView::viewportEvent(QEvent* pEvent) {
    const QEvent::Type type = pEvent->type();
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
    return QTreeView::viewportEvent(pEvent);
}

void EntryListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid() || !isVisible()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    const int nLastOnScreen = bottom.isValid() ? bottom.row() : model()->rowCount() - 1;
    const int nFirst = std::max(topLeft.row(), top.row());
    const int nLast = std::min(bottomRight.row(), nLastOnScreen);
    if (nFirst > nLast) return;  // nothing on screen changed
    QTreeView::dataChanged(model()->index(nFirst, topLeft.column()),
                           model()->index(nLast, bottomRight.column()), roles);
}

}  // namespace fw::ui
