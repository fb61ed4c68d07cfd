#pragma once

#include <QAbstractTableModel>
#include <QBrush>

#include <string>
#include <vector>

#include "core/entry_table.h"

namespace fw::ui {

// The entry list's view of the document. It observes the table and passes
// each change through as Qt's begin/end calls, so the view never sees a row
// count the table does not have. Selected rows are shown through their
// colours; the view keeps no selection of its own. Entries whose image is
// missing are marked: coloured and in italics, with a tooltip naming the
// path and the accessible description "missing".
class EntryListModel : public QAbstractTableModel, private EntryTableObserver {
    Q_OBJECT
public:
    // Installs itself as the table's observer until it is destroyed.
    explicit EntryListModel(EntryTable& table, QObject* pParent = nullptr);
    ~EntryListModel() override;

    // Colours of a selected row, normally the palette's Highlight and
    // HighlightedText.
    void SetHighlight(const QBrush& background, const QBrush& text);
    // The text colour of an entry whose image is missing, on a list whose
    // background is base: a red that reads on light and dark lists alike.
    static QColor MissingColourOn(const QColor& base);
    void SetMissingColour(const QColor& colour);
    // The image path of each row whose image is missing (empty for the
    // others), one per row of the table when it was checked.
    void SetMissingImages(std::vector<std::string> missing);
    const std::string& MissingImageOf(int nRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The one place that decides a cell's tooltip: a missing image, or none.
    QVariant ToolTipOf(int nRow, int nColumn) const;
    bool IsMissing(int nRow) const { return !MissingImageOf(nRow).empty(); }

    void RowsAboutToBeInserted(int nFirst, int nCount) override;
    void RowsInserted(int nFirst, int nCount) override;
    void RowsAboutToBeRemoved(int nFirst, int nCount) override;
    void RowsRemoved(int nFirst, int nCount) override;
    void AboutToReset() override;
    void ResetDone() override;
    void CellsChanged(int nFirst, int nLast) override;
    void SelectionChanged(int nFirst, int nLast) override;

    EntryTable& m_table;
    QBrush m_highlight;
    QBrush m_highlightedText;
    QColor m_missingColour;
    std::vector<std::string> m_missing;  // empty, or one per row
};

}  // namespace fw::ui
