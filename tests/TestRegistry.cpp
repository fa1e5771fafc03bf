/*
 * Collects test factories by name while static objects are initialised, then builds and runs them
 * one after another, turning the summed QtTest results into the exit code.
 */
#include "tests/TestRegistry.h"
#include "tests/PrivateHome.h"

#include <QtTest>

#include <map>
#include <string>
#include <vector>

#ifdef TAMBERLODE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace tamberlode::testing {

namespace {
std::map<std::string, TestFactory> &registry() {
    // Local to the function, so it exists as soon as another file's static initialiser registers a
    // test, whatever the order.
    static std::map<std::string, TestFactory> tests;
    return tests;
}
} // namespace

int registerTest(const char *name, TestFactory factory) {
    registry().emplace(name, std::move(factory));
    return 0;
}

int runAll(int argc, char **argv) {
    // Made before the application, and so removed after it.
    const PrivateHome home;
    if (!home.isValid())
        return 1;
    TestApplication app(argc, argv);
    std::vector<char *> args(argv, argv + argc);
    std::string only;
    if (args.size() > 1 && registry().count(args[1])) {
        only = args[1];
        // Taken out because QtTest would read it as a test function's name.
        args.erase(args.begin() + 1);
    }
    int failures = 0;
    for (const auto &[name, factory] : registry()) {
        if (!only.empty() && name != only)
            continue;
        std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return failures == 0 ? 0 : 1;
}

} // namespace tamberlode::testing

int main(int argc, char **argv) {
    return tamberlode::testing::runAll(argc, argv);
}
