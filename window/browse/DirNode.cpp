/*
 * Climbs parent links to build a folder's archive path and descends child lists to gather a
 * branch's entries, both in loops that leave the nodes unchanged; also shortens long names for
 * display.
 */
#include "DirNode.h"

#include "Cp1252.h"

#include <algorithm>

QString NodeText(std::string_view Name, std::size_t Longest) {
    // Windows-1252 has one byte per character, so the cut needs no care.
    if (Name.size() <= Longest)
        return QString::fromStdString(Cp1252ToUtf8(Name));
    // The ellipsis takes the last place: with Longest 255, a 300-byte name keeps its first 254
    // bytes.
    return QString::fromStdString(Cp1252ToUtf8(Name.substr(0, Longest - 1))) + QChar(0x2026);
}

// Links upward only: the parent's child list and FRow stay untouched here.
TDirNode::TDirNode(TDirNode* Parent, TArchivePath Name)
    : FParent(Parent), FName(std::move(Name)), FDepth(Parent ? Parent->FDepth + 1 : 0) {}

TArchivePath TDirNode::ArchivePath() const {
    std::vector<const TDirNode*> chain;
    // Stops before the archive node, so that node's own path is empty.
    for (const TDirNode* node = this; node->FParent != nullptr; node = node->FParent)
        chain.push_back(node);
    TArchivePath path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path.AppendFolder((*it)->FName);
    return path;
}

std::vector<std::int32_t> TDirNode::SubtreeEntries() const {
    std::vector<std::int32_t> entries;
    // Without recursion: a hostile archive may nest thousands of levels.
    std::vector<const TDirNode*> pending{this};
    while (!pending.empty()) {
        const TDirNode* node = pending.back();
        pending.pop_back();
        entries.insert(entries.end(), node->FEntries.begin(), node->FEntries.end());
        pending.insert(pending.end(), node->FChildren.begin(), node->FChildren.end());
    }
    // The stack visits the last child first, so the gathered lists are not in ascending order yet.
    std::sort(entries.begin(), entries.end());
    return entries;
}
