// Change listeners of an observable object. One thread; a listener may subscribe or
// unsubscribe others (or itself) while being told of a change.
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
    friend class Observers;
    using Table = std::map<long, std::function<void()>>;
    Subscription(std::weak_ptr<Table> listeners, long id) : listeners_(std::move(listeners)), id_(id) {}

    std::weak_ptr<Table> listeners_;
    long id_ = 0;
};

class Observers {
public:
    Subscription subscribe(std::function<void()> listener)
    {
        long id = ++lastId_;
        listeners_->emplace(id, std::move(listener));
        return Subscription(listeners_, id);
    }

    // Calls every listener subscribed before the call and still subscribed when its turn comes.
    void notify() const
    {
        std::vector<long> ids;
        for (const auto& [id, listener] : *listeners_)
            ids.push_back(id);
        auto keepAlive = listeners_;
        for (long id : ids) {
            auto found = keepAlive->find(id);
            if (found != keepAlive->end()) {
                auto listener = found->second;
                listener();
            }
        }
    }

private:
    std::shared_ptr<Subscription::Table> listeners_ = std::make_shared<Subscription::Table>();
    long lastId_ = 0;
};

} // namespace zentavo
