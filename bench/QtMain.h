// What the widget benchmarks (bench_*_qt) share with their main (QtMain.cpp).
#pragma once

#include <functional>

namespace zentavo::bench {

// Runs `destroy` after the benchmarks, while the application object still exists:
// widgets and other Qt objects must go before it does.
void beforeTheApplicationEnds(std::function<void()> destroy);

// One T for the whole program, made on first use and destroyed after the benchmarks
// while the application still exists.
template <class T> T& shared()
{
    static T* made = [] {
        auto* object = new T;
        beforeTheApplicationEnds([object] { delete object; });
        return object;
    }();
    return *made;
}

} // namespace zentavo::bench
