#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pb;

TEST(Event, NotifiesInSubscriptionOrder) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Notify(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(Event, UnsubscribeWhileNotifyingSkipsTheRemovedAndKeepsTheRest) {
    Event<> e;
    std::vector<std::string> calls;
    ListenerId second = 0;
    e.Subscribe([&] {
        calls.push_back("first");
        e.Unsubscribe(second); // removes a listener that has not run yet
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Subscribe([&] { calls.push_back("third"); });
    e.Notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(e.Count(), 2u);
    calls.clear();
    e.Notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST(Event, ListenerRemovingItselfDuringNotifyIsSafe) {
    Event<> e;
    int runs = 0;
    ListenerId self = 0;
    self = e.Subscribe([&] {
        ++runs;
        e.Unsubscribe(self);
    });
    e.Notify();
    e.Notify();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(e.HasListeners());
}

TEST(Event, ListenerAddedDuringNotifyRunsFromTheNextOne) {
    Event<> e;
    int late = 0;
    bool added = false;
    e.Subscribe([&] {
        if (!added) e.Subscribe([&] { ++late; });
        added = true;
    });
    e.Notify();
    EXPECT_EQ(late, 0);
    e.Notify();
    EXPECT_EQ(late, 1);
}

TEST(Event, UnsubscribeOwnerRemovesOnlyThatOwnersListeners) {
    Event<> e;
    int a = 0, b = 0;
    int ownerA, ownerB;
    e.Subscribe([&] { ++a; }, &ownerA);
    e.Subscribe([&] { ++a; }, &ownerA);
    e.Subscribe([&] { ++b; }, &ownerB);
    e.UnsubscribeOwner(&ownerA);
    e.Notify();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

namespace {
struct Thing : Object {
    explicit Thing(SlotTable& t) { RegisterIn(t); }
    void Kill() { InvalidateSlot(); }
    void Free() { ReleaseSlot(); }
};
} // namespace

TEST(Handle, ReadsNullOnceInvalidatedAndAfterSlotReuse) {
    SlotTable table;
    Thing a(table);
    Handle<Thing> h(&a);
    EXPECT_EQ(h.Get(), &a);
    a.Kill();
    EXPECT_EQ(h.Get(), nullptr);
    a.Free();
    Thing b(table); // reuses the slot with a new generation
    EXPECT_EQ(b.slotIndex(), a.slotIndex());
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(Handle<Thing>(&b).Get(), &b);
    EXPECT_FALSE(Handle<Thing>());
}
