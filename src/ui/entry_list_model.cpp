#include "ui/entry_list_model.h"

#include <QFont>
#include <QGuiApplication>
#include <QList>
#include <QPalette>
#include <algorithm>
#include <climits>

#include "ui/accessibility.h"
#include "ui/qt_controls.h"

namespace fw::ui {

namespace {
const char* const kHeaders[kColumnCount] = {"Entry #", "File Title", "Ext", "M"};

const QList<int> kMissingRoles = {Qt::ForegroundRole, Qt::FontRole, Qt::ToolTipRole,
                                  Qt::AccessibleDescriptionRole};
}  // namespace

EntryListModel::EntryListModel(EntryTable& table, QObject* pParent)
    : QAbstractTableModel(pParent), m_table(table) {
    const QPalette palette = QGuiApplication::palette();
    SetHighlight(palette.brush(QPalette::Active, QPalette::Highlight),
                 palette.brush(QPalette::Active, QPalette::HighlightedText));
    m_missingColour = MissingColourOn(palette.color(QPalette::Base));
    m_table.AddObserver(this);
}

EntryListModel::~EntryListModel() {
    m_table.RemoveObserver(this);
}

void EntryListModel::SetHighlight(const QBrush& background, const QBrush& text) {
    if (background == m_highlight && text == m_highlightedText) return;
    m_highlight = background;
    m_highlightedText = text;
    if (m_table.GetRowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_table.GetRowCount() - 1, kColumnCount - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole});
}

QColor EntryListModel::MissingColourOn(const QColor& base) {
    return base.lightness() < 128 ? QColor(255, 128, 128) : QColor(176, 0, 0);
}

void EntryListModel::SetMissingColour(const QColor& colour) {
    if (colour == m_missingColour) return;
    m_missingColour = colour;
    if (!m_missingAt.empty())
        Q_EMIT dataChanged(index(0, 0), index(m_table.GetRowCount() - 1, kColumnCount - 1),
                           {Qt::ForegroundRole});
}

bool EntryListModel::IsMissing(int nRow) const {
    return nRow >= 0 && nRow < static_cast<int>(m_missingAt.size()) && m_missingAt[nRow] >= 0;
}

std::string EntryListModel::MissingImageOf(int nRow) const {
    if (!IsMissing(nRow)) return {};
    return m_pMissingPaths->PathOf(static_cast<size_t>(m_missingAt[nRow]));
}

void EntryListModel::SetMissingImages(std::shared_ptr<const ImagePaths> pPaths,
                                      const std::vector<bool>& missing) {
    const int nRows = m_table.GetRowCount();
    if (!pPaths || static_cast<int>(missing.size()) != nRows ||
        static_cast<int>(pPaths->size()) != nRows)
        return;
    // One dataChanged over the rows whose mark changed.
    int nFirst = -1, nLast = -1;
    std::vector<std::int32_t> missingAt(missing.size(), -1);
    for (int i = 0; i < nRows; ++i) {
        if (missing[i]) missingAt[i] = i;
        const bool bWas = IsMissing(i);
        if (bWas == missing[i] &&
            (!bWas || m_pMissingPaths->NameOf(static_cast<size_t>(m_missingAt[i])) ==
                          pPaths->NameOf(static_cast<size_t>(i))))
            continue;
        if (nFirst < 0) nFirst = i;
        nLast = i;
    }
    m_pMissingPaths = std::move(pPaths);
    m_missingAt = std::move(missingAt);
    if (nFirst >= 0)
        Q_EMIT dataChanged(index(nFirst, 0), index(nLast, kColumnCount - 1), kMissingRoles);
}

QVariant EntryListModel::ToolTipOf(int nRow, int nColumn) const {
    if (IsMissing(nRow))
        return PlainToolTip(QStringLiteral("Image missing: ") + ToQString(MissingImageOf(nRow)));
    const QString tip = CellToolTip(index(nRow, nColumn));
    return tip.isEmpty() ? QVariant() : QVariant(tip);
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
            if (m_table.IsSelected(index.row())) return QVariant(m_highlightedText);
            return IsMissing(index.row()) ? QVariant(QBrush(m_missingColour)) : QVariant();
        case SelectedRole:
            return m_table.IsSelected(index.row());
        case Qt::FontRole:
            if (!IsMissing(index.row())) return {};
            {
                QFont font;
                font.setItalic(true);
                return font;
            }
        case Qt::ToolTipRole:
            return ToolTipOf(index.row(), index.column());
        case Qt::AccessibleDescriptionRole:
            return IsMissing(index.row()) ? QVariant(QStringLiteral("missing")) : QVariant();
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
    // Users never select rows: the selection is the range of the fields. The
    // view mirrors it into its selection model for assistive technology, which
    // hears only of rows that can be selected.
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return AssistiveTechnologyActive() ? flags | Qt::ItemIsSelectable : flags;
}

void EntryListModel::RowsAboutToBeInserted(int nFirst, int nCount) {
    beginInsertRows(QModelIndex(), nFirst, nFirst + nCount - 1);
    // New rows are unmarked until the next check.
    if (!m_missingAt.empty() && nFirst <= static_cast<int>(m_missingAt.size()))
        m_missingAt.insert(m_missingAt.begin() + nFirst, static_cast<size_t>(nCount), -1);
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
    if (nFirst + nCount <= static_cast<int>(m_missingAt.size()))
        m_missingAt.erase(m_missingAt.begin() + nFirst, m_missingAt.begin() + nFirst + nCount);
}
void EntryListModel::RowsRemoved(int, int) {
    endRemoveRows();
}

void EntryListModel::AboutToReset() {
    beginResetModel();
    m_missingAt.clear();
    m_pMissingPaths.reset();
}
void EntryListModel::ResetDone() {
    endResetModel();
}

// One dataChanged over both ranges, with the roles of the changes it holds:
// a command that renumbers rows and repaints the selection repaints once.
void EntryListModel::RowsChanged(RowRange cells, RowRange selection) {
    QList<int> roles;
    int nFirst = INT_MAX, nLast = -1;
    if (!cells.IsEmpty()) {
        roles.append(Qt::DisplayRole);
        nFirst = cells.nFirst;
        nLast = cells.nLast;
    }
    if (!selection.IsEmpty()) {
        roles.append({Qt::BackgroundRole, Qt::ForegroundRole});
        nFirst = std::min(nFirst, selection.nFirst);
        nLast = std::max(nLast, selection.nLast);
    }
    Q_EMIT dataChanged(index(nFirst, 0), index(nLast, kColumnCount - 1), roles);
    if (!selection.IsEmpty()) Q_EMIT SelectionPainted();
}

}  // namespace fw::ui
