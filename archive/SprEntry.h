// An entry as the reader sees it: its names, sizes, packing method and what
// is wrong with it. The window and the command line present these; they
// neither split archive paths nor read records themselves.
#pragma once

#include "ArchiveText.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// What is wrong with one entry. The kinds are ordered by what they do to an
// extraction: not written, an error, an empty file, a file in the wrong place
// or under a shortened name, a shortened file.
enum class TSprDamage {
    None,
    // The record lies past the part of the file table that the archive
    // holds (cut short, or smaller than its count): it is zeros, or zeros
    // unscrambled, and names nothing real. Never extracted.
    RecordMissing,
    // Longer than 32,767 bytes (the longest path Windows takes), or a
    // component over 255 bytes: shown shortened, never extracted.
    PathTooLong,
    // The entry's data reach past the end of the archive file.
    DataPastEnd,
    // A packing method other than SLZX: the file stays empty.
    UnknownMethod,
    // The folder index lies past the folder table: the entry has no folder part.
    DirIndex,
    // The name or suffix index lies past the name table: that part is empty.
    NameIndex,
    // The packed stream ends before the entry's size; found only by unpacking.
    StreamTooShort,
};

// The judgement of one entry.
struct TSprEntryCheck {
    TSprDamage Damage = TSprDamage::None;
    // Why, in German (UTF-8), naming no path; empty when the entry is whole.
    std::string Reason;
    bool Damaged() const { return Damage != TSprDamage::None; }
    // Becomes a judgement of Kind, the pieces of its reason written one
    // after another into the room Reason already has.
    void Set(TSprDamage Kind, std::initializer_list<std::string_view> Why) {
        Damage = Kind;
        Reason.clear();
        for (const std::string_view piece : Why)
            Reason += piece;
    }
};

enum class TSprMethodKind { Stored, Slzx, Unknown };

// How an entry's content is kept in the archive.
struct TSprMethod {
    TSprMethodKind Kind = TSprMethodKind::Stored;
    // Of an unknown method: its signature, the four bytes cut at their
    // first zero (Windows-1252).
    std::string Signature;
};
// A packed entry's method, by its four signature bytes and a zero after them.
TSprMethod PackedMethod(const char* Signature);
// The method as people read it: "gespeichert", "SLZX", the unknown
// signature decoded, or "unbekannt" when it is empty.
std::string MethodName(const TSprMethod& Method);
// An entry packed with a method other than SLZX.
TSprEntryCheck UnknownMethodDamage(const TSprMethod& Method);
// A packed stream that gave only Produced of the entry's Size bytes.
TSprEntryCheck StreamTooShortDamage(std::uint64_t Produced, std::uint32_t Size);
// Stored or packed data that reach past the end of the archive file.
TSprEntryCheck StoredPastEndDamage();
TSprEntryCheck PackedPastEndDamage();

// One entry, everything the program shows of it.
struct TSprEntry {
    int Index = 0;
    // The part of the entry path after its last '\': the file's own name.
    TArchivePath Name;
    // For people (UTF-8, '/' between folders): the whole path, the name, and
    // the folders before the name; each shortened with "…" where the path is
    // too long to be composed whole.
    std::string Text;
    std::string NameText;
    std::string FolderText;
    // The folder record that holds the entry, or SprNoParent when its index
    // lies past the folder table; and the folders that the entry's own name
    // and suffix add below it, where they hold a '\' (almost always none).
    std::uint32_t Dir = 0;
    std::vector<TArchivePath> InnerFolders;
    std::uint32_t Size = 0;
    // The bytes the entry takes in the archive, and where they begin.
    std::uint32_t PackedSize = 0;
    std::uint32_t DataOffset = 0;
    TSprMethod Method;
    // The judgement without unpacking.
    TSprEntryCheck Check;
    bool Missing() const { return Check.Damage == TSprDamage::RecordMissing; }
};
