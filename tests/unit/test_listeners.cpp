#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/listeners.h"
#include "port/activity.h"

using namespace pzr;

TEST(Listeners, EveryFollowerIsToldAndNoneReplacesAnother) {
    std::vector<std::string> told;
    Listeners<int> event;
    Subscription first = event.listen([&](int n) { told.push_back("a" + std::to_string(n)); });
    Subscription second = event.listen([&](int n) { told.push_back("b" + std::to_string(n)); });
    event(1);
    EXPECT_EQ(told, (std::vector<std::string>{"a1", "b1"}));

    // A follower that goes stops being told; the other stays.
    first.reset();
    told.clear();
    event(2);
    EXPECT_EQ(told, (std::vector<std::string>{"b2"}));
}

TEST(Listeners, FollowersMayLeaveWhileTheyAreToldAndTheEventMayGoFirst) {
    std::vector<std::string> told;
    auto event = std::make_unique<Listeners<>>();
    Subscription second;
    // The first one, told, stops the second: that one is not called after it went.
    Subscription first = event->listen([&] {
        told.push_back("a");
        second.reset();
    });
    second = event->listen([&] { told.push_back("b"); });
    (*event)();
    EXPECT_EQ(told, std::vector<std::string>{"a"});

    event.reset();  // the core goes before the part that followed it
    first.reset();  // and letting go afterwards is harmless
}

TEST(BusyFlag, ClearedByItsHolderOnlyWhicheverWayTheWorkEnds) {
    Activity activity;
    {
        BusyFlag busy(activity.listBusy);
        EXPECT_TRUE(activity.listBusy);
    }
    EXPECT_FALSE(activity.listBusy);

    try {
        BusyFlag busy(activity.postBusy);
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(activity.postBusy);

    auto held = std::make_unique<BusyFlag>(activity.listBusy);
    held->release();
    EXPECT_FALSE(activity.listBusy);
    activity.listBusy = true;  // taken again by other work meanwhile
    held.reset();
    EXPECT_TRUE(activity.listBusy) << "a released holder lets the next holder's flag be";
}
