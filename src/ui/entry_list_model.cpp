/*
 * Presents the entry table to Qt views: the table's observer calls become begin/end and
 * dataChanged signals, while data() reads text and selection from the table itself. What the model
 * does cache is one mark per row telling whether its image is missing; IsMissing fills it on
 * demand, and changes to the rows set it back to Unknown. Position i in m_marks stands for row i,
 * so insertions, removals and resets must adjust the vector together with the rows.
 */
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

// The roles whose answer in data() depends on a row's mark; a further role that depends on it has
// to be listed here to be refreshed.
const QList<int> kMissingRoles = {Qt::ForegroundRole, Qt::FontRole, Qt::ToolTipRole,
                                  Qt::AccessibleDescriptionRole};
}  // namespace

EntryListModel::EntryListModel(EntryTable& table, QObject* pParent)
    : QAbstractTableModel(pParent), m_table(table) {
    // Colours are set before the model registers as an observer, so the table's first call finds
    // them ready.
    const QPalette palette = QGuiApplication::palette();
    SetHighlight(palette.brush(QPalette::Active, QPalette::Highlight),
                 palette.brush(QPalette::Active, QPalette::HighlightedText));
    m_missingColour = MissingColourOn(palette.color(QPalette::Base));
    m_table.AddObserver(this);
}

// The table must outlive the model, since it is still used here.
EntryListModel::~EntryListModel() {
    m_table.RemoveObserver(this);
}

void EntryListModel::SetHighlight(const QBrush& background, const QBrush& text) {
    if (background == m_highlight && text == m_highlightedText) return;
    m_highlight = background;
    m_highlightedText = text;
    // An empty table has no last row to name: the index would be row -1.
    if (m_table.GetRowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_table.GetRowCount() - 1, kColumnCount - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole});
}

// Lightness runs from 0 to 255, so a base at 127 counts as dark and gets the pale red, and one at
// 128 gets the deep red.
QColor EntryListModel::MissingColourOn(const QColor& base) {
    return base.lightness() < 128 ? QColor(255, 128, 128) : QColor(176, 0, 0);
}

void EntryListModel::SetMissingColour(const QColor& colour) {
    if (colour == m_missingColour) return;
    m_missingColour = colour;
    if (m_source.isMissing && m_table.GetRowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_table.GetRowCount() - 1, kColumnCount - 1),
                           {Qt::ForegroundRole});
}

// Without a source the vector stays empty, which makes IsMissing answer false for every row. With
// one, every row starts as Unknown.
void EntryListModel::SetMarkSource(MarkSource source) {
    m_source = std::move(source);
    m_marks.assign(m_source.isMissing ? static_cast<size_t>(m_table.GetRowCount()) : 0,
                   Mark::Unknown);
}

// Asks the source at most once per row until the mark is forgotten; the answer is stored even
// though the method is const. The source must not add or remove rows while answering, because mark
// refers into the vector.
bool EntryListModel::IsMissing(int nRow) const {
    if (nRow < 0 || nRow >= static_cast<int>(m_marks.size())) return false;
    Mark& mark = m_marks[static_cast<size_t>(nRow)];
    if (mark == Mark::Unknown) mark = m_source.isMissing(nRow) ? Mark::Missing : Mark::Present;
    return mark == Mark::Missing;
}

std::string EntryListModel::MissingImageOf(int nRow) const {
    if (!IsMissing(nRow) || !m_source.pathOf) return {};
    return m_source.pathOf(nRow);
}

void EntryListModel::SetMissingImages(const std::vector<bool>& missing) {
    // A result with another number of rows can't be matched to the present ones and is dropped.
    if (missing.size() != m_marks.size()) return;
    // One dataChanged over the rows whose shown mark changed; a row not
    // asked since it changed has not been shown.
    int nFirst = -1, nLast = -1;
    // For marks Present, Unknown, Missing, Present and flags true, true, false, false, rows 0 and
    // 2 change what was shown, so 0 to 2 is repainted. Row 1 takes its mark without counting as a
    // change.
    for (size_t i = 0; i < missing.size(); ++i) {
        const Mark mark = missing[i] ? Mark::Missing : Mark::Present;
        if (m_marks[i] != mark && m_marks[i] != Mark::Unknown) {
            if (nFirst < 0) nFirst = static_cast<int>(i);
            nLast = static_cast<int>(i);
        }
        m_marks[i] = mark;
    }
    if (nFirst >= 0)
        Q_EMIT dataChanged(index(nFirst, 0), index(nLast, kColumnCount - 1), kMissingRoles);
}

// The range is cut to the marks that exist: with 4 marks, a first row of 3 and a count of 5, only
// row 3 is reset. Without a source nothing happens.
void EntryListModel::ForgetMarks(int nFirst, int nCount) {
    const int nRows = static_cast<int>(m_marks.size());
    nFirst = std::clamp(nFirst, 0, nRows);
    const int nEnd = std::clamp(nFirst + nCount, nFirst, nRows);
    std::fill(m_marks.begin() + nFirst, m_marks.begin() + nEnd, Mark::Unknown);
}

QVariant EntryListModel::ToolTipOf(int nRow, int nColumn) const {
    if (IsMissing(nRow))
        return PlainToolTip(QStringLiteral("Image missing: ") + ToQString(MissingImageOf(nRow)));
    const QString tip = CellToolTip(index(nRow, nColumn));
    return tip.isEmpty() ? QVariant() : QVariant(tip);
}

// The list is flat, so a valid parent, which would be a cell, has no rows beneath it.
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
            // Selection colours win over the missing colour; a selected row with a missing image
            // is still recognisable by its italics.
            if (m_table.IsSelected(index.row())) return QVariant(m_highlightedText);
            return IsMissing(index.row()) ? QVariant(QBrush(m_missingColour)) : QVariant();
        case SelectedRole:
            return m_table.IsSelected(index.row());
        case Qt::FontRole:
            if (!IsMissing(index.row())) return {};
            {
                // Only italic is set, so resolving against the view's font, as Qt's item delegate
                // does, keeps the family and size.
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

// Qt takes an inclusive last row: 3 rows inserted at 5 are announced as 5 to 7. The marks are
// inserted before endInsertRows, after which views may ask for the new rows.
void EntryListModel::RowsAboutToBeInserted(int nFirst, int nCount) {
    beginInsertRows(QModelIndex(), nFirst, nFirst + nCount - 1);
    // New rows are asked for their marks when they are first shown.
    if (m_source.isMissing && nFirst <= static_cast<int>(m_marks.size()))
        m_marks.insert(m_marks.begin() + nFirst, static_cast<size_t>(nCount), Mark::Unknown);
}
void EntryListModel::RowsInserted(int nFirst, int nCount) {
    endInsertRows();
    // Sent after endInsertRows, so that receivers can already use the new rows.
    Q_EMIT RowsPlaced(nFirst, nFirst + nCount - 1);
}

// The marks at the new place are forgotten, because other entries stand there now.
void EntryListModel::RowsMoved(int nFirst, int nCount) {
    ForgetMarks(nFirst, nCount);
    if (nCount > 0) Q_EMIT RowsPlaced(nFirst, nFirst + nCount - 1);
}

void EntryListModel::RowsAboutToBeRemoved(int nFirst, int nCount) {
    beginRemoveRows(QModelIndex(), nFirst, nFirst + nCount - 1);
    // The test also covers a model without a source, whose vector is empty and has nothing to
    // erase.
    if (nFirst + nCount <= static_cast<int>(m_marks.size()))
        m_marks.erase(m_marks.begin() + nFirst, m_marks.begin() + nFirst + nCount);
}
void EntryListModel::RowsRemoved(int, int) {
    endRemoveRows();
}

void EntryListModel::AboutToReset() {
    beginResetModel();
    // Until ResetDone runs, the empty vector makes IsMissing answer false without asking the
    // source about rows in transition.
    m_marks.clear();
}
void EntryListModel::ResetDone() {
    // Sized to the new row count before endResetModel, because views read the model again on that
    // signal.
    if (m_source.isMissing)
        m_marks.assign(static_cast<size_t>(m_table.GetRowCount()), Mark::Unknown);
    endResetModel();
}

// One dataChanged over both ranges, with the roles of the changes it holds:
// a command that renumbers rows and repaints the selection repaints once.
void EntryListModel::RowsChanged(RowRange cells, RowRange selection) {
    QList<int> roles;
    // These starting values let either range stand alone: cells 4 to 9 with selection 2 to 5 give
    // 2 to 9, and selection 2 to 5 alone gives 2 to 5.
    int nFirst = INT_MAX, nLast = -1;
    if (!cells.IsEmpty()) {
        // Rows that now name other images.
        ForgetMarks(cells.nFirst, cells.nLast - cells.nFirst + 1);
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
