// An unsorted list of strings that reports its changes, once per
// BeginUpdate/EndUpdate bracket.
#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

class TStringList : public TObject {
  public:
    // Appends S; returns its index.
    int Add(const QString& S);
    // Index runs from 0 to Count(); std::out_of_range otherwise, as for
    // Delete and Strings.
    void Insert(int Index, const QString& S);
    void Delete(int Index);
    void Clear();
    int Count() const { return static_cast<int>(FStrings.size()); }
    const QString& Strings(int Index) const;
    const QString& operator[](int Index) const { return Strings(Index); }
    // Index of the first entry equal to S, or -1. Qt::CaseInsensitive compares
    // by the rules of the user's locale, so "Ä" matches "ä".
    int IndexOf(const QString& S, Qt::CaseSensitivity Cs = Qt::CaseSensitive) const;

    // Holds change notifications back; the outermost EndUpdate reports one
    // change, whether or not anything changed.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  private:
    void CheckIndex(int Index, int Limit) const;
    void Changed();

    QStringList FStrings;
    int FUpdateCount = 0;
    TNotifyEvent FOnChange;
};
