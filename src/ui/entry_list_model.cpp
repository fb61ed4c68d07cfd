#include "ui/entry_list_model.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextDocument>

#include "ui/qt_controls.h"

namespace fw::ui {

namespace {
const char* const kHeaders[kColumnCount] = {"Entry #", "File Title", "Ext", "M"};

// A tooltip shows text that looks like markup as markup: such a text goes
// escaped, so that what shows is the text itself.
QString PlainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}
}  // namespace

EntryListModel::EntryListModel(EntryTable& table, QObject* pParent)
    : QAbstractTableModel(pParent), m_table(table) {
    const QPalette palette = QGuiApplication::palette();
    SetHighlight(palette.brush(QPalette::Active, QPalette::Highlight),
                 palette.brush(QPalette::Active, QPalette::HighlightedText));
    m_table.SetObserver(this);
}

EntryListModel::~EntryListModel() {
    m_table.SetObserver(nullptr);
}

void EntryListModel::SetHighlight(const QBrush& background, const QBrush& text) {
    m_highlight = background;
    m_highlightedText = text;
    if (m_table.GetRowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_table.GetRowCount() - 1, kColumnCount - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole});
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.GetRowCount();
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return ToQString(m_table.CellRef(index.row(), index.column()));
        case Qt::BackgroundRole:
            return m_table.IsSelected(index.row()) ? QVariant(m_highlight) : QVariant();
        case Qt::ForegroundRole:
            return m_table.IsSelected(index.row()) ? QVariant(m_highlightedText) : QVariant();
        case Qt::ToolTipRole: {
            const QString tip = CellToolTip(index);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        default:
            return {};
    }
}

QString EntryListModel::CellToolTip(const QModelIndex& index) const {
    // A File Title wider than its column (a long name, a comment) is read
    // whole in its tooltip, as plain text.
    if (index.column() == COL_TITLE && m_textFits && !m_textFits(index))
        return PlainToolTip(ToQString(m_table.CellRef(index.row(), COL_TITLE)));
    return {};
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount)
        return {};
    return QString::fromLatin1(kHeaders[section]);
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
    // Users never select rows: the selection is the range of the fields.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void EntryListModel::RowsAboutToBeInserted(int nFirst, int nCount) {
    beginInsertRows(QModelIndex(), nFirst, nFirst + nCount - 1);
}
void EntryListModel::RowsInserted(int nFirst, int nCount) {
    endInsertRows();
    Q_EMIT RowsPlaced(nFirst, nFirst + nCount - 1);
}

void EntryListModel::RowsMoved(int nFirst, int nCount) {
    if (nCount > 0) Q_EMIT RowsPlaced(nFirst, nFirst + nCount - 1);
}

void EntryListModel::RowsAboutToBeRemoved(int nFirst, int nCount) {
    beginRemoveRows(QModelIndex(), nFirst, nFirst + nCount - 1);
}
void EntryListModel::RowsRemoved(int, int) {
    endRemoveRows();
}

void EntryListModel::AboutToReset() {
    beginResetModel();
}
void EntryListModel::ResetDone() {
    endResetModel();
}

void EntryListModel::CellsChanged(int nFirst, int nLast) {
    Q_EMIT dataChanged(index(nFirst, 0), index(nLast, kColumnCount - 1), {Qt::DisplayRole});
}

void EntryListModel::SelectionChanged(int nFirst, int nLast) {
    Q_EMIT dataChanged(index(nFirst, 0), index(nLast, kColumnCount - 1),
                       {Qt::BackgroundRole, Qt::ForegroundRole});
    Q_EMIT SelectionPainted();
}

}  // namespace fw::ui
