#pragma once

#include <QAbstractTableModel>
#include <QBrush>

#include "core/entry_table.h"

namespace fw::ui {

// The entry list's view of the document. It observes the table and passes
// each change through as Qt's begin/end calls, so the view never sees a row
// count the table does not have. Selected rows are shown through their
// colours; the view keeps no selection of its own.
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

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void RowsAboutToBeInserted(int nFirst, int nCount) override;
    void RowsInserted(int nFirst, int nCount) override;
    void RowsAboutToBeRemoved(int nFirst, int nCount) override;
    void RowsRemoved(int nFirst, int nCount) override;
    void AboutToReset() override;
    void ResetDone() override;
    void RowsChanged(RowRange cells, RowRange selection) override;

    EntryTable& m_table;
    QBrush m_highlight;
    QBrush m_highlightedText;
};

}  // namespace fw::ui
