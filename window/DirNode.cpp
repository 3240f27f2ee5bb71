/*
 * Builds the directory tree's nodes and keeps each node's icon in step with its two picture
 * indices.
 */
#include "DirNode.h"

#include "Cp1252.h"
#include "Pictures.h"

TDirNode::TDirNode(QTreeWidget* Tree, const QString& Text, const TImageList& Pictures)
    : QTreeWidgetItem(Tree, QStringList{Text}), FPictures(Pictures) {
    ShowPictures();
}

// Children share the parent's TImageList by reference, so it must outlive the whole tree.
TDirNode::TDirNode(TDirNode* Parent, std::string Name)
    : QTreeWidgetItem(QStringList{QString::fromStdString(Cp1252ToUtf8(Name))}),
      FPictures(Parent->FPictures) {
    ShowPictures();
    Parent->addChild(this);
    Parent->FChildren.try_emplace(std::move(Name), this);
}

TDirNode* TDirNode::FindChild(std::string_view Name) const {
    const auto found = FChildren.find(Name);
    return found != FChildren.end() ? found->second : nullptr;
}

void TDirNode::SetImageIndex(int Index) {
    // An unchanged index returns early and spares the tree a needless update.
    if (Index == FImageIndex)
        return;
    FImageIndex = Index;
    ShowPictures();
}

void TDirNode::ShowPictures() {
    setIcon(0, FPictures.Icon(FImageIndex, FSelectedIndex));
}
