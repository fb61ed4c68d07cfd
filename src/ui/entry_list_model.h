#pragma once

#include <QAbstractTableModel>
#include <QBrush>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/entry_table.h"

namespace fw::ui {

// The entry list's view of the document. It observes the table and passes
// each change through as Qt's begin/end calls, so the view never sees a row
// count the table does not have. Selected rows are shown through their
// colours; the view keeps no selection of its own. Entries whose image is
// missing are marked: coloured and in italics, with a tooltip naming the
// path and the accessible description "missing". A row's mark is asked of
// the marks' source when the row is first shown after a change (so that a
// new row is painted with its mark), and set for all rows by each check.
class EntryListModel : public QAbstractTableModel, private EntryTableObserver {
    Q_OBJECT
public:
    // data() of this role: whether the row is in the painted selection.
    static constexpr int SelectedRole = Qt::UserRole + 1;

    // Installs itself as the table's observer until it is destroyed.
    explicit EntryListModel(EntryTable& table, QObject* pParent = nullptr);
    ~EntryListModel() override;

    // Colours of a selected row, normally the palette's Highlight and
    // HighlightedText.
    void SetHighlight(const QBrush& background, const QBrush& text);
    // Tells whether a cell's whole text shows in its column; a cell whose
    // text does not fit shows it in its tooltip.
    void SetTextFits(std::function<bool(const QModelIndex&)> fits) { m_textFits = std::move(fits); }
    // The first selected row after nAfter, or -1.
    int NextSelectedRow(int nAfter) const { return m_table.GetNextSelected(nAfter); }
    // The text colour of an entry whose image is missing, on a list whose
    // background is base: a red that reads on light and dark lists alike.
    static QColor MissingColourOn(const QColor& base);
    void SetMissingColour(const QColor& colour);
    // Where the marks come from: whether a row's image is missing now, as
    // far as can be told at once, and the image path of a row.
    struct MarkSource {
        std::function<bool(int nRow)> isMissing;
        std::function<std::string(int nRow)> pathOf;
    };
    // Marks rows from now on; each row's mark is asked when first needed.
    void SetMarkSource(MarkSource source);
    // The result of a check of every row (one flag per row); the rows whose
    // shown mark it changes are repainted.
    void SetMissingImages(const std::vector<bool>& missing);
    // The image path of a row whose image is missing; empty for the others.
    std::string MissingImageOf(int nRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // Rows just inserted or moved now stand at nFirst .. nLast.
    void RowsPlaced(int nFirst, int nLast);
    // The selected state of some rows changed.
    void SelectionPainted();

private:
    // The one place that decides a cell's tooltip: a missing image first,
    // else the whole text of a File Title wider than its column, or none.
    QVariant ToolTipOf(int nRow, int nColumn) const;
    // The whole text of a File Title that does not fit, or an empty text.
    QString CellToolTip(const QModelIndex& index) const;
    bool IsMissing(int nRow) const;

    void RowsAboutToBeInserted(int nFirst, int nCount) override;
    void RowsInserted(int nFirst, int nCount) override;
    void RowsAboutToBeRemoved(int nFirst, int nCount) override;
    void RowsRemoved(int nFirst, int nCount) override;
    void AboutToReset() override;
    void ResetDone() override;
    void RowsChanged(RowRange cells, RowRange selection) override;
    void RowsMoved(int nFirst, int nCount) override;

    EntryTable& m_table;
    QBrush m_highlight;
    QBrush m_highlightedText;
    std::function<bool(const QModelIndex&)> m_textFits;
    QColor m_missingColour;
    // A row's mark: not asked since the row changed, or what it is.
    enum class Mark : std::uint8_t { Unknown, Present, Missing };
    void ForgetMarks(int nFirst, int nCount);
    MarkSource m_source;
    mutable std::vector<Mark> m_marks;  // one per row while there is a source
};

}  // namespace fw::ui
