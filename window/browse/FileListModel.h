// The rows of the file list: the sub-folders and files of one folder, or the
// files a filter found across the archive, with their columns and order.
#pragma once

#include "NaturalOrder.h"
#include "SprEntry.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QMimeData;
class TDirNode;
class TSprReader;

class TFileListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum TColumn { ColName, ColSize, ColPacked, ColRatio, ColMethod, ColFolder, ColumnCount };

    // Sub-folders show FolderIcon, files FileIcon.
    TFileListModel(QIcon FolderIcon, QIcon FileIcon, QObject* Parent);

    // The reader whose entries the rows show; the rows are cleared first.
    void SetReader(TSprReader* Reader);

    // The sub-folders of Node at the top, then its files; no node, no rows.
    void ShowFolder(TDirNode* Node);
    // The entries Indices, flat, with the folder of each; NameOrdered when
    // they come in name order already.
    void ShowEntries(std::vector<std::int32_t> Indices, bool NameOrdered = false);
    void Clear();

    // True while the rows are a flat list of entries.
    bool Flat() const { return FFlat; }
    // The folder whose contents are shown; none while flat or empty.
    TDirNode* Folder() const { return FFolder; }

    // The node of a sub-folder's row; none for a file's row.
    TDirNode* FolderAt(int Row) const;
    // The entry index of a file's row; -1 for a sub-folder's row.
    std::int32_t EntryAt(int Row) const;

    // What a row shows: a sub-folder's node, or else an entry.
    struct TRowItem {
        TDirNode* Folder = nullptr;
        std::int32_t Entry = -1;
    };
    TRowItem ItemAt(int Row) const { return {FolderAt(Row), EntryAt(Row)}; }
    // The row of each of Items; -1 for one that is not shown.
    std::vector<int> RowsOf(const std::vector<TRowItem>& Items) const;

    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }

    // Makes the rows draggable: DragData gives the MIME data of the rows
    // dragged out of the list, or none to refuse the drag.
    using TDragData = std::function<QMimeData*(const std::vector<int>& Rows)>;
    void SetDragData(TDragData DragData) { FDragData = std::move(DragData); }

    // The view lays out every row when the rows change, asking each for its
    // index and flags: both are answered without the base class's checks,
    // which ask for the row and column counts again.
    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    // Sub-folders stay at the top in name order (reversed with the names);
    // files follow by the column, those that agree in it by name.
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;
    Qt::DropActions supportedDragActions() const override;

  private:
    // Puts the rows in the order of the sort column, from the name order.
    void Arrange();
    std::vector<std::int32_t> InNameOrder(std::vector<std::int32_t> Entries) const;
    // The entry as the reader sees it. Only the rows drawn ask, so the views
    // of the last few hundred are kept rather than read again for each cell.
    const TSprEntry& View(std::int32_t Entry) const;

    TSprReader* FReader = nullptr;
    QIcon FFolderIcon;
    QIcon FFileIcon;
    TNaturalOrder FNames;
    TDirNode* FFolder = nullptr;
    bool FFlat = false;
    // The rows in name order, kept so that a click on a header sorts from
    // them without putting names in order again.
    std::vector<TDirNode*> FFoldersByName;
    std::vector<std::int32_t> FEntriesByName;
    // The rows as shown.
    std::vector<TDirNode*> FFolders;
    std::vector<std::int32_t> FEntries;
    // Until the user picks a column, the files stand in name order.
    int FSortColumn = ColName;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    TDragData FDragData;
    mutable std::unordered_map<std::int32_t, TSprEntry> FViews;
};
