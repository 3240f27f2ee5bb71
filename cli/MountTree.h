// The folders and files that a mounted archive shows, with inode numbers
// that stay the same for the same archive from one mount to the next.
#pragma once

#include "ArchiveText.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TMountTree {
  public:
    static constexpr std::uint64_t RootInode = 1;

    struct TNode {
        std::uint64_t Parent = RootInode;
        std::string Name; // UTF-8
        int Entry = -1;   // the archive entry of a file; -1 for a folder
        std::uint64_t Size = 0;
        // A folder's children by name, and the same in that order for listing.
        std::map<std::string, std::uint64_t, std::less<>> Children;
        std::vector<std::uint64_t> Listing;
        bool IsFolder() const { return Entry < 0; }
    };

    TMountTree();

    // Adds entry Index as a file at Relative, with the folders on its way, the
    // way extraction writes it: a later entry of the same path takes the
    // place of an earlier one. False, and nothing changes, where a file
    // stands on the way or a folder has the file's name.
    bool AddFile(int Index, const TDiskName& Relative, std::uint64_t Size);
    // Makes the listings; call once after the last AddFile.
    void Finish();

    // None (nullptr) for a number that names nothing.
    const TNode* Node(std::uint64_t Inode) const;
    // 0 when Parent holds nothing of that name.
    std::uint64_t Lookup(std::uint64_t Parent, std::string_view Name) const;
    std::size_t Count() const { return FNodes.size(); }

  private:
    std::vector<TNode> FNodes; // inode n is FNodes[n - 1]
};
