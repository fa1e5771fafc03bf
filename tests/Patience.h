#pragma once

#include <QtTest/qtestcase.h>

// How long a test waits for the state it expects before it fails. The bound
// only ever fails a test, so it is long enough for a sanitizer build on a
// machine starved of processor time (scripts/starved-tests); a test never
// waits for a time to pass.
namespace tamberlode::testing {
inline constexpr int patienceMs = 60000;
} // namespace tamberlode::testing

// QtTest's own waits give up after 5 s, which a busy machine can exceed.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, tamberlode::testing::patienceMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected)                                                               \
    QTRY_COMPARE_WITH_TIMEOUT(expr, expected, tamberlode::testing::patienceMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, tamberlode::testing::patienceMs)
