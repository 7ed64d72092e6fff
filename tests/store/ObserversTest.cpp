#include "store/Observers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace zentavo {
namespace {

// The rule every observable object of the program follows (the store, the
// navigation state, the lock): one unsubscribed while a change is told is not
// called after that, one subscribed meanwhile waits for the next change.
TEST(Observers, AListenerUnsubscribedDuringANoticeIsNotCalledAndOneSubscribedWaitsForTheNext)
{
    Observers<int> observers;
    std::vector<int> first, second, third, late;
    Subscription later, lateOne, self;
    Subscription earlier = observers.subscribe([&](int change) {
        first.push_back(change);
        later.reset();
        if (change == 1)
            lateOne = observers.subscribe([&](int value) { late.push_back(value); });
    });
    later = observers.subscribe([&](int change) { second.push_back(change); });
    self = observers.subscribe([&](int change) {
        third.push_back(change);
        self.reset(); // itself, while being called
    });
    observers.notify(1);
    observers.notify(2);
    EXPECT_EQ(first, (std::vector{1, 2}));
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(third, (std::vector{1}));
    EXPECT_EQ(late, (std::vector{2}));
}

TEST(Observers, ASubscriptionMayOutliveWhatItObserves)
{
    const auto held = std::make_shared<int>(0);
    Subscription subscription;
    {
        Observers<> observers;
        subscription = observers.subscribe([held] {});
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(held.use_count(), 1); // the listener went with what it observed
    subscription.reset();           // nothing left to unsubscribe from
    subscription.reset();
    EXPECT_EQ(held.use_count(), 1);
}

} // namespace
} // namespace zentavo
