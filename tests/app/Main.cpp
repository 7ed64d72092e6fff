#include "AppTest.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zentavo::testing {

namespace {

std::map<std::string, std::function<std::unique_ptr<QObject>()>>& registry()
{
    static std::map<std::string, std::function<std::unique_ptr<QObject>()>> tests;
    return tests;
}

} // namespace

bool registerAppTest(const char* name, std::function<std::unique_ptr<QObject>()> make)
{
    registry().emplace(name, std::move(make));
    return true;
}

} // namespace zentavo::testing

int main(int argc, char** argv)
{
    const auto& tests = zentavo::testing::registry();
    // For the build's discovery of the tests (DiscoverTests.cmake): the classes
    // here; the functions of each come from Qt Test's own -functions.
    if (argc == 2 && std::strcmp(argv[1], "--classes") == 0) {
        for (const auto& entry : tests)
            std::printf("%s\n", entry.first.c_str());
        return 0;
    }
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST_CLASS [TEST_FUNCTION] [QT_TEST_OPTIONS]\ntest classes:\n", argv[0]);
        for (const auto& entry : tests)
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // Qt Test sees the program name and what follows the class name.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = int(arguments.size());
    QApplication app(count, arguments.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const std::unique_ptr<QObject> test = found->second();
    return QTest::qExec(test.get(), count, arguments.data());
}
