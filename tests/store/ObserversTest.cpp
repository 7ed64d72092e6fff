#include "store/Observers.h"

#include <gtest/gtest.h>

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
    Subscription subscription;
    {
        Observers observers;
        subscription = observers.subscribe([] {});
    }
    subscription.reset(); // nothing left to unsubscribe from
    SUCCEED();
}

} // namespace
} // namespace zentavo
