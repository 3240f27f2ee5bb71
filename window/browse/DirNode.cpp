#include "DirNode.h"

#include "Cp1252.h"
#include "Pictures.h"

#include <algorithm>

namespace {

// A tooltip as long as a few lines of a screen; a hostile name may be far
// longer.
constexpr std::size_t LongestToolTip = 1024;

} // namespace

QString NodeText(std::string_view Name, std::size_t Longest) {
    // Windows-1252 has one byte per character, so the cut needs no care.
    if (Name.size() <= Longest)
        return QString::fromStdString(Cp1252ToUtf8(Name));
    return QString::fromStdString(Cp1252ToUtf8(Name.substr(0, Longest - 1))) + QChar(0x2026);
}

TDirNode::TDirNode(QTreeWidget* Tree, const QString& Text, const TImageList& Pictures)
    : QTreeWidgetItem(Tree, QStringList{Text}), FPictures(Pictures) {}

TDirNode::TDirNode(TDirNode* Parent, TArchivePath Name)
    : FPictures(Parent->FPictures), FName(std::move(Name)), FDepth(Parent->FDepth + 1) {
    Parent->addChild(this);
}

TArchivePath TDirNode::ArchivePath() const {
    std::vector<const TDirNode*> chain;
    for (const QTreeWidgetItem* node = this; node->parent() != nullptr; node = node->parent())
        chain.push_back(static_cast<const TDirNode*>(node));
    TArchivePath path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path.AppendFolder((*it)->FName);
    return path;
}

std::vector<std::int32_t> TDirNode::SubtreeEntries() const {
    std::vector<std::int32_t> entries;
    // Without recursion: a hostile archive may nest thousands of levels.
    std::vector<const QTreeWidgetItem*> pending{this};
    while (!pending.empty()) {
        const auto* node = static_cast<const TDirNode*>(pending.back());
        pending.pop_back();
        if (node->FEntryList != nullptr)
            entries.insert(entries.end(), node->FEntryList->begin(), node->FEntryList->end());
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->child(i));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

void TDirNode::SetImageIndex(int Index) {
    if (Index == FImageIndex)
        return;
    FImageIndex = Index;
    emitDataChanged();
}

QVariant TDirNode::data(int Column, int Role) const {
    if (Column == 0 && Role == Qt::DecorationRole)
        return FPictures.Icon(FImageIndex, FSelectedIndex);
    // The archive node keeps the text it was given.
    if (Column == 0 && Role == Qt::DisplayRole && FDepth > 0)
        return NodeText(FName.Bytes());
    // The whole name, where the tree's pane is too narrow for it.
    if (Column == 0 && Role == Qt::ToolTipRole && FDepth > 0)
        return NodeText(FName.Bytes(), LongestToolTip);
    return QTreeWidgetItem::data(Column, Role);
}
