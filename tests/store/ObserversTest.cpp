#include "store/Observers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zentavo {
namespace {

TEST(Observers, AListenerMayUnsubscribeAnotherDuringANotice)
{
    Observers observers;
    int first = 0, second = 0;
    Subscription later;
    Subscription earlier = observers.subscribe([&] {
        ++first;
        later.reset();
    });
    later = observers.subscribe([&] { ++second; });
    observers.notify();
    observers.notify();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
}

TEST(Observers, ASubscriptionMayOutliveWhatItObserves)
{
    const auto held = std::make_shared<int>(0);
    Subscription subscription;
    {
        Observers observers;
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
