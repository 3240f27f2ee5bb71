/*
 * Checks what ownership between components brings with it: the order of destruction, who hears of
 * insertions and removals, and how design mode spreads. A probe component appends its own end and
 * each notification it gets to a string list, which the tests compare as a whole, order included.
 * The list is cleared after the set-up, so that only the step under test is left in it.
 */
#include "Component.h"

#include "TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Writes what happens to it into a log shared with its fellows.
class TProbe : public TComponent {
  public:
    TProbe(TComponent* AOwner, const QString& AName, QStringList& Log)
        : TComponent(AOwner), FLog(Log) {
        SetName(AName);
    }
    // Runs before the base destructor, so an owner is logged ahead of what it owns: A before A1.
    ~TProbe() override { FLog.append("destroyed " + Name()); }

    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        FLog.append(Name() + (Operation == TOperation::Remove ? " lost " : " got ") +
                    AComponent->Name());
    }

  private:
    // Not owned: the list must outlive the probes, so the tests declare it first.
    QStringList& FLog;
};

TEST(ComponentTest, AnOwnerDestroysWhatItOwnsNewestFirst) {
    QStringList Log;
    auto* Owner = new TComponent(nullptr);
    auto* A = new TProbe(Owner, "A", Log);
    new TProbe(A, "A1", Log);
    new TProbe(Owner, "B", Log);
    Log.clear();
    delete Owner;
    EXPECT_EQ(Log.filter("destroyed"), QStringList({"destroyed B", "destroyed A", "destroyed A1"}));
}

TEST(ComponentTest, EverythingOwnedIsToldOfAnInsertionAndARemoval) {
    QStringList Log;
    TComponent Owner(nullptr);
    auto* A = new TProbe(&Owner, "A", Log);
    new TProbe(A, "A1", Log);
    Log.clear();

    // Named before it joins, so that the log can tell.
    auto* B = new TProbe(nullptr, "B", Log);
    Owner.InsertComponent(B);
    // The newcomer hears of itself first, and A1 is told before its owner A.
    EXPECT_EQ(Log, QStringList({"B got B", "A1 got B", "A got B"}));

    Log.clear();
    delete B;
    // There is no "B lost B": once the probe's destructor has run, its override is no longer
    // reached.
    EXPECT_EQ(Log, QStringList({"destroyed B", "A1 lost B", "A lost B"}));
    EXPECT_EQ(Owner.ComponentCount(), 1);
}

TEST(ComponentTest, RemovingAComponentGivesItUpWithoutDestroyingIt) {
    QStringList Log;
    auto* Owner = new TComponent(nullptr);
    auto* A = new TProbe(Owner, "A", Log);
    new TProbe(Owner, "B", Log);
    Log.clear();

    Owner->RemoveComponent(A);
    EXPECT_EQ(A->Owner(), nullptr);
    // Unlike on insertion, A itself is not told.
    EXPECT_EQ(Log, QStringList({"B lost A"}));

    delete Owner;
    EXPECT_FALSE(Log.contains("destroyed A"));
    delete A;
}

TEST(ComponentTest, InsertingTakesAComponentFromItsPreviousOwner) {
    TComponent First(nullptr);
    TComponent Second(nullptr);
    auto* A = new TComponent(&First);
    Second.InsertComponent(A);
    EXPECT_EQ(A->Owner(), &Second);
    EXPECT_EQ(First.ComponentCount(), 0);
    ASSERT_EQ(Second.ComponentCount(), 1);
    EXPECT_EQ(Second.Components(0), A);
}

TEST(ComponentTest, DesignModeReachesWhatIsOwnedNowAndLater) {
    TComponent Owner(nullptr);
    auto* Before = new TComponent(&Owner);
    Owner.SetDesigning(true);
    auto* After = new TComponent(&Owner);
    EXPECT_TRUE(Before->Designing());
    EXPECT_TRUE(After->Designing());
    Owner.SetDesigning(false);
    EXPECT_FALSE(After->Designing());
}

} // namespace
