/*
 * Supplies the file list's rows from two vectors, the folders first and the entries behind them,
 * so an entry's row is its position plus the number of folders. ShowFolder and ShowEntries fill
 * the lists in name order, and Arrange derives the shown lists from those for the current sort
 * column. A later sort runs Arrange again and moves the persistent indexes along. Entries are bare
 * indices whose names, sizes and methods come from FReader, so SetReader has to come before
 * entries are shown.
 */
#include "FileListModel.h"

#include "DirNode.h"
#include "SizeTexts.h"
#include "SprReader.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The entry views kept for the rows drawn: a few screens full.
constexpr std::size_t KeptViews = 512;

bool IsNumberColumn(int Column) {
    return Column == TFileListModel::ColSize || Column == TFileListModel::ColPacked ||
           Column == TFileListModel::ColRatio;
}

// Entries ordered by a key, those with equal keys keeping their order.
template <typename TKey>
void SortByKey(std::vector<std::int32_t>& Entries, const std::vector<TKey>& Keys,
               Qt::SortOrder Order) {
    // Positions are sorted instead of the entries, because Keys runs parallel to Entries and both
    // must be looked up by the same position. Entries 7, 4, 9 with keys 20, 10, 20 give positions
    // 1, 0, 2 and so 4, 7, 9.
    std::vector<std::uint32_t> rows(Entries.size());
    for (std::uint32_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    // Descending swaps the comparison; reversing the ascending result would also reverse entries
    // with equal keys. The example above becomes 7, 9, 4, with 7 still before 9.
    if (Order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(),
                         [&](std::uint32_t A, std::uint32_t B) { return Keys[A] < Keys[B]; });
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [&](std::uint32_t A, std::uint32_t B) { return Keys[B] < Keys[A]; });
    std::vector<std::int32_t> sorted;
    sorted.reserve(Entries.size());
    for (const std::uint32_t row : rows)
        sorted.push_back(Entries[row]);
    Entries = std::move(sorted);
}

} // namespace

TFileListModel::TFileListModel(QIcon FolderIcon, QIcon FileIcon, QObject* Parent)
    : QAbstractTableModel(Parent), FFolderIcon(std::move(FolderIcon)),
      FFileIcon(std::move(FileIcon)) {}

// Clear drops the rows and the cached views of the previous reader before the pointer changes. The
// reader is not owned here and must outlive its use by the rows.
void TFileListModel::SetReader(TSprReader* Reader) {
    Clear();
    FReader = Reader;
}

// The reference points into the cache and is good only until a later call empties it, so callers
// use it at once and do not keep it.
const TSprEntry& TFileListModel::View(std::int32_t Entry) const {
    if (const auto found = FViews.find(Entry); found != FViews.end())
        return found->second;
    // The cache is emptied as a whole when a new entry finds 512 views in it, which needs no
    // record of their age. Rows still on screen are simply read again.
    if (FViews.size() >= KeptViews)
        FViews.clear();
    return FViews.emplace(Entry, FReader->Entry(Entry)).first->second;
}

// A null Node leaves both lists empty. The folder pointers belong to the tree, so the rows must be
// replaced or cleared before its nodes are destroyed.
void TFileListModel::ShowFolder(TDirNode* Node) {
    beginResetModel();
    FFolder = Node;
    FFlat = false;
    std::vector<TDirNode*> folders;
    std::vector<std::int32_t> entries;
    if (Node != nullptr) {
        folders.reserve(std::size_t(Node->ChildCount()));
        for (int i = 0; i < Node->ChildCount(); ++i)
            folders.push_back(Node->Child(i));
        // A node may have no entry list, which counts as no files. The list is copied, so putting
        // it in order leaves the node's own untouched.
        if (const TEntryList* list = Node->EntryList())
            entries = *list;
    }
    std::vector<std::string> names;
    names.reserve(folders.size());
    for (const TDirNode* folder : folders)
        names.push_back(folder->Name().Bytes());
    // Sorted returns positions into names, which was filled in the order of folders, so each
    // position picks the matching node.
    FFoldersByName.clear();
    for (const std::uint32_t i : FNames.Sorted(names))
        FFoldersByName.push_back(folders[i]);
    FEntriesByName = InNameOrder(std::move(entries));
    Arrange();
    endResetModel();
}

// NameOrdered is taken on trust: the given order becomes the name order, and with it the order of
// entries that tie in another column.
void TFileListModel::ShowEntries(std::vector<std::int32_t> Indices, bool NameOrdered) {
    beginResetModel();
    FFolder = nullptr;
    FFlat = true;
    FFoldersByName.clear();
    FEntriesByName = NameOrdered ? std::move(Indices) : InNameOrder(std::move(Indices));
    Arrange();
    endResetModel();
}

// The reader, the sort column and its direction are kept, so the next folder shown is arranged as
// the last one was.
void TFileListModel::Clear() {
    beginResetModel();
    FFolder = nullptr;
    FFlat = false;
    FFoldersByName.clear();
    FEntriesByName.clear();
    FFolders.clear();
    FEntries.clear();
    // The next archive's entries have the same indices.
    FViews.clear();
    endResetModel();
}

// The names are produced one at a time into the string the sorter passes in. It has to be emptied
// first because AppendDisplayName adds to what is there. The result of Sorted is positions in
// Entries, turned back into entry indices below.
std::vector<std::int32_t> TFileListModel::InNameOrder(std::vector<std::int32_t> Entries) const {
    const std::vector<std::uint32_t> order =
        FNames.Sorted(Entries.size(), [&](std::size_t I, std::string& Name) -> std::string_view {
            Name.clear();
            FReader->AppendDisplayName(Entries[I], Name);
            return Name;
        });
    std::vector<std::int32_t> sorted;
    sorted.reserve(Entries.size());
    for (const std::uint32_t i : order)
        sorted.push_back(Entries[i]);
    return sorted;
}

TDirNode* TFileListModel::FolderAt(int Row) const {
    return Row >= 0 && std::size_t(Row) < FFolders.size() ? FFolders[std::size_t(Row)] : nullptr;
}

std::int32_t TFileListModel::EntryAt(int Row) const {
    // For a folder's row or a negative one this unsigned subtraction wraps round, and the tests
    // below then reject the row. With 3 folders and 5 entries, row 4 is position 1, while rows 1
    // and 8 give -1.
    const std::size_t entry = std::size_t(Row) - FFolders.size();
    return Row >= 0 && std::size_t(Row) >= FFolders.size() && entry < FEntries.size()
               ? FEntries[entry]
               : -1;
}

QModelIndex TFileListModel::index(int Row, int Column, const QModelIndex& Parent) const {
    const bool inside = !Parent.isValid() && Row >= 0 && Column >= 0 && Column < ColumnCount &&
                        std::size_t(Row) < FFolders.size() + FEntries.size();
    return inside ? createIndex(Row, Column) : QModelIndex();
}

int TFileListModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FFolders.size() + FEntries.size());
}

int TFileListModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TFileListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal)
        return {};
    if (Role == Qt::DisplayRole) {
        switch (Section) {
        case ColName:
            return QStringLiteral("Dateiname");
        case ColSize:
            return QStringLiteral("Größe");
        case ColPacked:
            return QStringLiteral("Gepackt");
        case ColRatio:
            return QStringLiteral("Verhältnis");
        case ColMethod:
            return QStringLiteral("Methode");
        case ColFolder:
            return QStringLiteral("Ordner");
        }
    }
    if (Role == Qt::TextAlignmentRole && IsNumberColumn(Section))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Qt::UserRole tells the two kinds of row apart: a folder answers -1, in the name column only, and
// a file answers its entry index in every column.
QVariant TFileListModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid())
        return {};
    const int column = Index.column();
    if (const TDirNode* folder = FolderAt(Index.row())) {
        if (column != ColName)
            return {};
        if (Role == Qt::DisplayRole)
            return NodeText(folder->Name().Bytes());
        if (Role == Qt::DecorationRole)
            return FFolderIcon;
        if (Role == Qt::UserRole)
            return -1;
        return {};
    }
    const std::int32_t entry = EntryAt(Index.row());
    if (entry < 0)
        return {};
    if (Role == Qt::UserRole)
        return entry;
    if (Role == Qt::DecorationRole && column == ColName)
        return FFileIcon;
    if (Role == Qt::TextAlignmentRole && IsNumberColumn(column))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (Role == Qt::DisplayRole) {
        // The view is fetched only for text and size tooltips, so requests for icons, alignment or
        // the entry index read nothing from the archive.
        const TSprEntry& view = View(entry);
        switch (column) {
        case ColName:
            return QString::fromStdString(view.NameText);
        case ColSize:
            return GroupedNumber(view.Size);
        case ColPacked:
            return GroupedNumber(view.PackedSize);
        case ColRatio:
            return PackingRatio(view.PackedSize, view.Size);
        case ColMethod:
            return QString::fromStdString(MethodName(view.Method));
        case ColFolder:
            return QString::fromStdString(view.FolderText);
        }
    }
    if (Role == Qt::ToolTipRole && column == ColSize)
        return ReadableSize(View(entry).Size);
    if (Role == Qt::ToolTipRole && column == ColPacked)
        return ReadableSize(View(entry).PackedSize);
    return {};
}

void TFileListModel::sort(int Column, Qt::SortOrder Order) {
    // A column out of range, such as the -1 with which Qt asks for no sorting, leaves the present
    // order as it is.
    if (Column < 0 || Column >= ColumnCount)
        return;
    FSortColumn = Column;
    FSortOrder = Order;
    // This has to come before the persistent indexes are read, since views may create some of
    // their own in answer to the signal.
    layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The current row and the selection stay on their folders and entries.
    const QModelIndexList before = persistentIndexList();
    // Rows are about to change their meaning, so what each index shows is noted as a folder or an
    // entry and looked up again after Arrange.
    std::vector<TRowItem> shown;
    shown.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
        shown.push_back(ItemAt(index.row()));
    Arrange();
    const std::vector<int> rows = RowsOf(shown);
    QModelIndexList after;
    after.reserve(before.size());
    // Several indexes may share a row, one for each selected column; each keeps its column and
    // takes the new row. Arrange only reorders, so the items noted are found again.
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rows[std::size_t(i)], before[i].column()));
    changePersistentIndexList(before, after);
    layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Enters the wanted items with -1 and then passes once over the rows, so many items cost no search
// each. Items may repeat. With 2 folders, the entry at position 3 is given row 5.
std::vector<int> TFileListModel::RowsOf(const std::vector<TRowItem>& Items) const {
    std::unordered_map<const TDirNode*, int> folderRows;
    std::unordered_map<std::int32_t, int> entryRows;
    for (const TRowItem& item : Items) {
        if (item.Folder != nullptr)
            folderRows.try_emplace(item.Folder, -1);
        else
            entryRows.try_emplace(item.Entry, -1);
    }
    for (std::size_t row = 0; row < FFolders.size(); ++row)
        if (const auto found = folderRows.find(FFolders[row]); found != folderRows.end())
            found->second = int(row);
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        if (const auto found = entryRows.find(FEntries[i]); found != entryRows.end())
            found->second = int(FFolders.size() + i);
    std::vector<int> rows;
    rows.reserve(Items.size());
    for (const TRowItem& item : Items)
        rows.push_back(item.Folder != nullptr ? folderRows.at(item.Folder)
                                              : entryRows.at(item.Entry));
    return rows;
}

// Starts from the name order each time, so the result does not depend on the column sorted before.
// Callers wrap it in a model reset or a layout change, as it sends no signals itself.
void TFileListModel::Arrange() {
    const bool namesDescending = FSortColumn == ColName && FSortOrder == Qt::DescendingOrder;

    FFolders = FFoldersByName;
    if (namesDescending)
        std::reverse(FFolders.begin(), FFolders.end());
    // Files that agree in the column stay in name order.
    FEntries = FEntriesByName;
    switch (FSortColumn) {
    case ColName:
        // The list is in name order already, so reversing it is enough and no name is compared.
        if (namesDescending)
            std::reverse(FEntries.begin(), FEntries.end());
        break;
    case ColSize:
    case ColPacked: {
        std::vector<std::uint32_t> sizes;
        sizes.reserve(FEntries.size());
        for (const std::int32_t entry : FEntries)
            sizes.push_back(FSortColumn == ColSize ? FReader->GetFileSize(entry)
                                                   : FReader->GetPackedSize(entry));
        SortByKey(FEntries, sizes, FSortOrder);
        break;
    }
    case ColRatio: {
        // Empty entries, which have no ratio, first.
        std::vector<double> ratios;
        ratios.reserve(FEntries.size());
        for (const std::int32_t entry : FEntries) {
            const std::uint32_t size = FReader->GetFileSize(entry);
            // A ratio is never negative, so -1 puts empty entries first when ascending and last
            // when descending, and avoids dividing by zero. An entry of 1000 bytes packed to 250
            // gets 0.25.
            ratios.push_back(size == 0 ? -1.0 : double(FReader->GetPackedSize(entry)) / size);
        }
        SortByKey(FEntries, ratios, FSortOrder);
        break;
    }
    case ColMethod:
    case ColFolder: {
        // Only what the column shows is asked for: the methods in one pass
        // over the archive, the folders from the reader's tables.
        std::vector<std::string> names;
        names.reserve(FEntries.size());
        if (FSortColumn == ColMethod) {
            // The methods are taken as one for each entry in the order of FEntries, since names
            // has to run parallel to it.
            for (const TSprMethod& method : FReader->GetMethods(FEntries))
                names.push_back(MethodName(method));
        } else {
            for (const std::int32_t entry : FEntries)
                names.push_back(FReader->DisplayFolder(entry).Bytes());
        }
        // Entries that agree share a rank, so that they keep their names'
        // order in either direction.
        std::vector<std::uint32_t> ranks(FEntries.size());
        // Names b, a, b are ordered as positions 1, 0, 2. The rank rises only where the name
        // differs from the one before, which gives the ranks 1, 0, 1, and SortByKey then compares
        // numbers instead of names.
        const std::vector<std::uint32_t> order = FNames.Sorted(names);
        std::uint32_t rank = 0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k > 0 && names[order[k]] != names[order[k - 1]])
                ++rank;
            ranks[order[k]] = rank;
        }
        SortByKey(FEntries, ranks, FSortOrder);
        break;
    }
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Rows can be dragged only once SetDragData has supplied a function; mimeData makes the same
    // test.
    return FDragData ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList TFileListModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TFileListModel::mimeData(const QModelIndexList& Indexes) const {
    if (!FDragData)
        return nullptr;
    // An index per column of each row.
    std::vector<int> rows;
    for (const QModelIndex& index : Indexes)
        rows.push_back(index.row());
    // std::unique removes only neighbouring repeats, so the rows are sorted first: 5, 2, 5, 2
    // becomes 2, 5. The drag function thus gets each row once, in ascending order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return FDragData(rows);
}

Qt::DropActions TFileListModel::supportedDragActions() const {
    // A move would have the file manager take the files from the program's
    // own folder; a copy leaves them until the program ends.
    return Qt::CopyAction;
}
