// Components with owner-based lifetime: an owner destroys what it owns, and
// tells everything it owns when one of its components goes away.
#pragma once

#include "Object.h"

#include <QList>
#include <QString>

enum class TOperation { Insert, Remove };

class TComponent : public TObject {
  public:
    // Joins AOwner's components when AOwner is given; an owned component must
    // have been made with new.
    explicit TComponent(TComponent* AOwner);
    // Destroys the owned components, newest first, then leaves the owner.
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(Index); }
    // Takes AComponent over (from its previous owner, if any).
    void InsertComponent(TComponent* AComponent);
    // Gives AComponent up without destroying it.
    void RemoveComponent(TComponent* AComponent);

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }

    // Set only by a designer; the program itself never runs in design mode.
    bool Designing() const { return FDesigning; }
    // Also marks everything owned, now and later.
    void SetDesigning(bool Value);

    // Runs once all properties of a stored layout were applied.
    virtual void Loaded() {}
    // Told of every component inserted into or removed from the owner; the
    // base passes it on to everything this component owns.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

  private:
    TComponent* FOwner = nullptr;
    QList<TComponent*> FComponents;
    QString FName;
    bool FDesigning = false;
};
