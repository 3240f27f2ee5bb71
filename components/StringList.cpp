/*
 * Changes to the strings end in Changed, which calls the handler unless an update is open. The
 * handler thus sees the finished list. Indexes are checked first, so a bad one throws before
 * anything changes.
 */
#include "StringList.h"

#include <QCollator>
#include <stdexcept>
#include <string>

int TStringList::Add(const QString& S) {
    FStrings.append(S);
    Changed();
    return Count() - 1;
}

void TStringList::Insert(int Index, const QString& S) {
    // One past the end is allowed: with three strings, 3 appends.
    CheckIndex(Index, Count() + 1);
    FStrings.insert(Index, S);
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index, Count());
    FStrings.removeAt(Index);
    Changed();
}

void TStringList::Clear() {
    if (FStrings.isEmpty())
        return;
    FStrings.clear();
    Changed();
}

const QString& TStringList::Strings(int Index) const {
    CheckIndex(Index, Count());
    return FStrings[Index];
}

int TStringList::IndexOf(const QString& S, Qt::CaseSensitivity Cs) const {
    if (Cs == Qt::CaseSensitive)
        return static_cast<int>(FStrings.indexOf(S));
    QCollator Collator; // the user's locale
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int I = 0; I < Count(); ++I) {
        if (Collator.compare(FStrings[I], S) == 0)
            return I;
    }
    return -1;
}

void TStringList::EndUpdate() {
    // Must pair with BeginUpdate: of two nested brackets the inner takes the count from 2 to 1
    // silently, the outer reaches 0 and reports.
    if (--FUpdateCount == 0)
        Changed();
}

void TStringList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit)
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

void TStringList::Changed() {
    if (FUpdateCount == 0 && FOnChange)
        FOnChange(this);
}
