// Change listeners of an observable object (the store, the navigation state, the
// lock): the one observer mechanism of the program. A listener is told of each
// change with what the object says about it (`Args`, often nothing). One thread.
//
// The rule: a listener may subscribe or unsubscribe others (or itself) while being
// told of a change. One unsubscribed during a notice is not called after that; one
// subscribed during a notice is first called at the next.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace zentavo {

// Unsubscribes when destroyed or reset. Move-only; may outlive the observed object.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            listeners_ = std::move(other.listeners_);
            id_ = other.id_;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset()
    {
        if (auto listeners = listeners_.lock())
            listeners->erase(id_);
        listeners_.reset();
    }

private:
    template <class... Args> friend class Observers;
    // The listeners of one object, whatever they are told.
    struct Table {
        virtual ~Table() = default;
        virtual void erase(long id) = 0;
    };
    Subscription(std::weak_ptr<Table> listeners, long id) : listeners_(std::move(listeners)), id_(id) {}

    std::weak_ptr<Table> listeners_;
    long id_ = 0;
};

template <class... Args> class Observers {
public:
    Observers() = default;
    Observers(const Observers&) = delete;
    Observers& operator=(const Observers&) = delete;

    [[nodiscard]] Subscription subscribe(std::function<void(Args...)> listener)
    {
        const long id = ++lastId_;
        listeners_->byId.emplace(id, std::move(listener));
        return Subscription(listeners_, id);
    }

    // Calls every listener subscribed before the call and still subscribed when its
    // turn comes, in the order they subscribed.
    void notify(Args... args) const
    {
        std::vector<long> ids;
        for (const auto& entry : listeners_->byId)
            ids.push_back(entry.first);
        const auto keepAlive = listeners_;
        for (long id : ids) {
            const auto found = keepAlive->byId.find(id);
            if (found != keepAlive->byId.end()) {
                // A copy: the listener may unsubscribe itself.
                const auto listener = found->second;
                listener(args...);
            }
        }
    }

private:
    struct Listeners final : Subscription::Table {
        std::map<long, std::function<void(Args...)>> byId;
        void erase(long id) override { byId.erase(id); }
    };

    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
    long lastId_ = 0;
};

} // namespace zentavo
