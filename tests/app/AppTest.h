// The widget tests form one program: each test class registers itself under its
// name, and the program runs the class named by its first argument (the rest go
// to Qt Test: a test function, options). One class per run, as each has its own
// settings and window state.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace zentavo::testing {

bool registerAppTest(const char* name, std::function<std::unique_ptr<QObject>()> make);

} // namespace zentavo::testing

#define ZENTAVO_APP_TEST(Class)                                                                                       \
    namespace {                                                                                                       \
    const bool registered##Class =                                                                                    \
        zentavo::testing::registerAppTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });               \
    }
