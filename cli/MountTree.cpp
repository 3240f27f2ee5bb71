/*
 * Keeps the tree as one vector of nodes that name each other by inode number, not by pointer, so
 * the vector may grow while files are added. Numbers are given in order of creation, so the same
 * AddFile calls in the same order give the same inodes. Finish turns the children maps into
 * listings, and Node and Lookup then only read.
 */
#include "MountTree.h"

#include "ArchiveText.h"

TMountTree::TMountTree() : FNodes(1) {}

bool TMountTree::AddFile(int Index, const TDiskName& Relative, std::uint64_t Size) {
    std::vector<std::string> parts;
    const std::string& text = Relative.Utf8();
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('/', from), text.size());
        parts.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    if (parts.empty())
        return false;
    // Check the whole way first, so that a refused file leaves no folder behind.
    std::uint64_t at = RootInode;
    // Counts the folders on the way that exist already: for "a/b/c" with only "a" there, it stops
    // at 1 and "b" is created below "a".
    std::size_t known = 0;
    for (; known + 1 < parts.size(); ++known) {
        const std::uint64_t next = Lookup(at, parts[known]);
        if (next == 0)
            break;
        if (!FNodes[next - 1].IsFolder())
            return false;
        at = next;
    }
    if (known + 1 == parts.size()) {
        const std::uint64_t there = Lookup(at, parts.back());
        if (there != 0) {
            // The replaced file keeps its inode; only its entry and size change.
            TNode& node = FNodes[there - 1];
            if (node.IsFolder())
                return false;
            node.Entry = Index;
            node.Size = Size;
            return true;
        }
    }
    const auto add = [&](std::uint64_t Parent, const std::string& Name, int Entry) {
        TNode node;
        node.Parent = Parent;
        node.Name = Name;
        node.Entry = Entry;
        node.Size = Entry < 0 ? 0 : Size;
        FNodes.push_back(std::move(node));
        const std::uint64_t inode = FNodes.size();
        // The parent is indexed only after push_back, which may move the nodes.
        FNodes[Parent - 1].Children.emplace(Name, inode);
        return inode;
    };
    for (; known + 1 < parts.size(); ++known)
        at = add(at, parts[known], -1);
    add(at, parts.back(), Index);
    return true;
}

void TMountTree::Finish() {
    for (TNode& node : FNodes) {
        node.Listing.clear();
        for (const auto& child : node.Children)
            node.Listing.push_back(child.second);
    }
}

const TMountTree::TNode* TMountTree::Node(std::uint64_t Inode) const {
    // 0 is refused first, as Inode - 1 would wrap round.
    return Inode >= 1 && Inode <= FNodes.size() ? &FNodes[Inode - 1] : nullptr;
}

std::uint64_t TMountTree::Lookup(std::uint64_t Parent, std::string_view Name) const {
    const TNode* parent = Node(Parent);
    if (!parent)
        return 0;
    const auto found = parent->Children.find(Name);
    return found == parent->Children.end() ? 0 : found->second;
}
