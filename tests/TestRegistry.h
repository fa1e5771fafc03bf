#pragma once

#include "tests/Patience.h"

#include <QObject>

#include <functional>
#include <memory>

// Each module's tests build into one executable; every test class registers
// itself here and the shared main runs them all (or the one named first on
// the command line, with QtTest's own arguments after it).
namespace tamberlode::testing {

using TestFactory = std::function<std::unique_ptr<QObject>()>;
int registerTest(const char *name, TestFactory factory);
int runAll(int argc, char **argv);

} // namespace tamberlode::testing

#define TAMBERLODE_TEST(Class)                                                                     \
    static const int registered##Class =                                                           \
        tamberlode::testing::registerTest(#Class, [] { return std::make_unique<Class>(); });
