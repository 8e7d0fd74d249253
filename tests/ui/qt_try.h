// QTRY_VERIFY and QTRY_COMPARE without the warning Qt 6.8's own macro body raises:
// it narrows its std::chrono timeout to int, which -Wconversion reports at every
// use. Only Qt's expansion is compiled with that warning off; the checked
// expressions are the bodies of lambdas made before it, so a conversion in the
// tests' own code is still reported.
#pragma once

#include <QTest>

#if defined(__GNUC__)
#define KILOPIX_QT_MACRO_BEGIN                                                                               \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wconversion\"")
#define KILOPIX_QT_MACRO_END _Pragma("GCC diagnostic pop")
#else
#define KILOPIX_QT_MACRO_BEGIN
#define KILOPIX_QT_MACRO_END
#endif

#define KILOPIX_TRY_VERIFY(expr)                                                                             \
    do {                                                                                                     \
        const auto kilopixTryCheck = [&]() -> bool { return static_cast<bool>(expr); };                      \
        KILOPIX_QT_MACRO_BEGIN QTRY_VERIFY(kilopixTryCheck());                                               \
        KILOPIX_QT_MACRO_END                                                                                 \
    } while (false)

#define KILOPIX_TRY_COMPARE(actual, expected)                                                                \
    do {                                                                                                     \
        const auto kilopixTryActual = [&] { return (actual); };                                              \
        const auto kilopixTryExpected = [&] { return (expected); };                                          \
        KILOPIX_QT_MACRO_BEGIN QTRY_COMPARE(kilopixTryActual(), kilopixTryExpected());                       \
        KILOPIX_QT_MACRO_END                                                                                 \
    } while (false)
