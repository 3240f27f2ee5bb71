// Places an archive's entries in the directory tree as a walk over every
// entry path would: the path split at its backslashes, one node per
// directory component below the archive node, nodes of the same name under
// one parent merged. Each folder record is walked once, though, not once per
// entry, and no entry path is composed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class TDirNode;
class TSprReader;

class TArchiveTree {
  public:
    TArchiveTree(const TSprReader& Reader, TDirNode* ArchiveNode);

    // The node of the directory that entry Index lies in, made together with
    // the nodes above it when the entry is the first to need them. An entry
    // whose path is too long to extract goes by its shortened form.
    TDirNode* NodeOf(int Index);

  private:
    TDirNode* FolderNode(std::uint32_t Dir);

    const TSprReader& FReader;
    TDirNode* FArchiveNode;
    // The node of each folder record once it is made.
    std::vector<TDirNode*> FFolderNodes;
    std::vector<std::uint32_t> FChain;
};

// The node of Path's directory part below Node: for each component before a
// backslash, the child of that name, added as the last child when there is
// none. What follows the last backslash plays no part.
TDirNode* ForceDirNode(TDirNode* Node, std::string_view Path);
