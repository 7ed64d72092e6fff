/*
 * Tests AppLock, which keeps the budget covered until the owner authenticates, by driving it
 * through FakePreferences and FakeAuthenticator. Before each lock is built, the fixture seeds the
 * stored preference and subscribes a counter, so announcements records every change the lock
 * reports. Authentication is asynchronous here: each evaluate call parks its reply in the fake
 * until a test calls answer. This lets tests read the lock's state while a question is open, and
 * also after the lock is destroyed. The last tests tie UIState's editing gate to the lock and
 * check the static method name.
 */
#include "FakeLock.h"
#include "ui/UIState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Holding each Subscription in the fixture keeps it alive until the test ends. Every lock made in
// one test feeds the same announcements counter.
struct LockFixture : ::testing::Test {
    FakePreferences preferences;
    FakeAuthenticator authenticator;
    int announcements = 0;
    std::vector<Subscription> subscriptions;

    std::unique_ptr<AppLock> make(bool enabled)
    {
        // The preference is written before construction because the lock takes its starting state
        // from it, as the first test shows.
        preferences.stored = enabled;
        auto lock = std::make_unique<AppLock>(preferences, authenticator);
        subscriptions.push_back(lock->subscribe([this] { ++announcements; }));
        return lock;
    }
};

} // namespace

// With the preference off, Launch::start leaves the lock open and announces nothing. With it on,
// the lock starts engaged and due for its automatic prompt, but is not yet busy asking.
TEST_F(LockFixture, StartsFromThePreferenceAndStartUpEngagesItOnlyWhenSet)
{
    auto open = make(false);
    EXPECT_FALSE(open->locked());
    Launch::start(*open);
    EXPECT_FALSE(open->locked());
    EXPECT_EQ(announcements, 0);

    auto closed = make(true);
    EXPECT_TRUE(closed->locked());
    EXPECT_TRUE(closed->autoPrompt());
    EXPECT_FALSE(closed->busy());
}

// The automatic prompt asks once, with its own reason, then sets busy and a context and clears
// autoPrompt. While that question is open, unlock and a second automatic prompt add no question.
// After a refusal, only an explicit unlock asks again, and success clears the retry message.
TEST_F(LockFixture, AFailedUnlockKeepsTheCoverAndTheButtonAsksAgainUntilSuccess)
{
    auto lock = make(true);
    lock->autoPromptIfDue();
    EXPECT_FALSE(lock->autoPrompt());
    EXPECT_TRUE(lock->busy());
    EXPECT_TRUE(lock->hasContext());
    ASSERT_EQ(authenticator.reasons, std::vector<std::string>{"Open your budget"});

    lock->unlock(); // while asking: nothing
    lock->autoPromptIfDue();
    EXPECT_EQ(authenticator.pending.size(), 1u);

    authenticator.answer(false);
    EXPECT_TRUE(lock->locked());
    EXPECT_FALSE(lock->busy());
    EXPECT_FALSE(lock->hasContext());
    EXPECT_EQ(lock->message(), "Not unlocked. Try again.");

    lock->autoPromptIfDue(); // the automatic prompt was used up
    EXPECT_TRUE(authenticator.pending.empty());

    lock->unlock();
    authenticator.answer(true);
    EXPECT_FALSE(lock->locked());
    EXPECT_EQ(lock->message(), "");
}

// The message reads the same after each failure; the count tells them apart,
// so that each one is news. Turning the lock on with a wrong answer is none.
TEST_F(LockFixture, EachFailedUnlockIsCountedAndAFailedTurningOnIsNot)
{
    auto lock = make(true);
    // Two rounds show the count going 1 then 2 while the text stays the same, and each failure
    // announces exactly once.
    for (int failure = 1; failure <= 2; ++failure) {
        const int before = announcements;
        lock->unlock();
        authenticator.answer(false);
        EXPECT_EQ(lock->failedUnlocks(), failure);
        EXPECT_EQ(lock->message(), "Not unlocked. Try again.");
        EXPECT_EQ(announcements, before + 1);
    }
    // A success leaves the failure count where it was; it is never reset here.
    lock->unlock();
    authenticator.answer(true);
    EXPECT_EQ(lock->failedUnlocks(), 2);

    const int before = announcements;
    // The lock is open by now, so setEnabled asks to turn it on rather than to unlock.
    lock->setEnabled(true);
    authenticator.answer(false);
    EXPECT_EQ(lock->failedUnlocks(), 2);
    EXPECT_EQ(lock->message(), "");
    EXPECT_EQ(announcements, before);
}

// When canEvaluate is false, unlock opens the lock at once and asks no question at all.
TEST_F(LockFixture, WithoutAnyOwnerAuthenticationTheLockOpensAtOnce)
{
    authenticator.available = false;
    auto lock = make(true);
    lock->unlock();
    EXPECT_FALSE(lock->locked());
    EXPECT_TRUE(authenticator.reasons.empty());
}

// Turning the lock on asks with a different reason and never sets busy. A refusal leaves the
// preference off with no message. A success stores it but leaves the lock open, and turning it off
// writes at once without asking, so only two questions are ever asked.
TEST_F(LockFixture, TurningTheLockOnAsksFirstAndNeverCoversTheWindow)
{
    auto lock = make(false);
    lock->setEnabled(true);
    ASSERT_EQ(authenticator.reasons, std::vector<std::string>{"Turn on the lock for Zentavo"});
    EXPECT_FALSE(lock->busy());
    authenticator.answer(false);
    EXPECT_FALSE(preferences.stored);
    EXPECT_EQ(lock->message(), "");

    lock->setEnabled(true);
    authenticator.answer(true);
    EXPECT_TRUE(preferences.stored);
    EXPECT_FALSE(lock->locked());

    lock->setEnabled(false);
    EXPECT_FALSE(preferences.stored);
    EXPECT_EQ(authenticator.reasons.size(), 2u);
}

// Without any authentication, setEnabled(true) writes nothing but still announces once, so the
// explanation can be shown.
TEST_F(LockFixture, TurningTheLockOnWithoutAuthenticationExplainsWhy)
{
    authenticator.available = false;
    auto lock = make(false);
    lock->setEnabled(true);
    EXPECT_EQ(lock->message(), "Set a passcode or password on this device first.");
    EXPECT_EQ(preferences.writes, 0);
    EXPECT_EQ(announcements, 1);
}

// The lock is destroyed while its question is still open, and the parked reply runs afterwards. It
// must change neither the announcement count nor the stored preference.
TEST_F(LockFixture, AReplyArrivingAfterTheLockIsGoneIsIgnored)
{
    auto lock = make(true);
    lock->unlock();
    ASSERT_EQ(authenticator.pending.size(), 1u);
    const int announced = announcements;
    lock.reset();
    EXPECT_TRUE(authenticator.answer(true)); // the reply runs, and must not touch freed memory
    EXPECT_EQ(announcements, announced);
    EXPECT_EQ(preferences.writes, 0);
}

// UIState reads its editing gate from the lock. While locked, newTransaction opens no editor.
// After a successful unlock it opens an empty request: no account, transaction or schedule, and no
// new-schedule flag.
TEST_F(LockFixture, CanEditFollowsTheLockAndNewTransactionRespectsIt)
{
    auto lock = make(true);
    UIState ui(*lock);
    EXPECT_FALSE(ui.canEdit());
    ui.newTransaction();
    EXPECT_FALSE(ui.editor().has_value());

    lock->unlock();
    authenticator.answer(true);
    EXPECT_TRUE(ui.canEdit());
    ui.newTransaction();
    ASSERT_TRUE(ui.editor().has_value());
    EXPECT_FALSE(ui.editor()->accountID || ui.editor()->transaction || ui.editor()->scheduled);
    EXPECT_FALSE(ui.editor()->newSchedule);
}

// methodName is static, so it needs no lock or authenticator.
TEST(MethodName, NamesTheLoginPassword) { EXPECT_EQ(AppLock::methodName(), "your login password"); }
