// Change announcements for the long-lived objects of the window.
//
// A listener subscribes with a callback and gets a token back; announce() calls
// the listeners in the order they subscribed. The Qt layer subscribes once per
// object and re-emits the announcements as signals.
#pragma once

#include <functional>
#include <map>

namespace zentavo {

template <class... Args> class Announcer {
public:
    using Token = int;

    Token subscribe(std::function<void(Args...)> listener)
    {
        listeners_.emplace(++last_, std::move(listener));
        return last_;
    }
    void unsubscribe(Token token) { listeners_.erase(token); }

    void announce(Args... args) const
    {
        // A listener may unsubscribe itself: walk a copy.
        auto listeners = listeners_;
        for (auto& entry : listeners)
            entry.second(args...);
    }

private:
    std::map<Token, std::function<void(Args...)>> listeners_;
    Token last_ = 0;
};

} // namespace zentavo
