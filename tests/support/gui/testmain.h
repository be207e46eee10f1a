#pragma once

// The main() of a widget test program:
//
//     QUILLFEN_TEST_MAIN(TestRun)
//
// The tests run under the application object the program itself uses (TApplication: the
// general error box around every event, the program's message boxes), with the general error
// box's errors recorded instead of shown (Recorders::shownErrors()), on the offscreen platform
// unless QT_QPA_PLATFORM names another (xcb under Xvfb, to look at the windows), with the
// regional formats at their defaults (dd/MM/yyyy, HH:mm:ss, "," and ".") and the video standard
// PAL, whatever the machine's. As with QTEST_MAIN, a static initMain() of the test class runs
// first, before the application object exists.

#include "platform/gui/application.h"

#include <QTest>

namespace TestMain {

void beforeApplication();
void afterApplication();

} // namespace TestMain

#define QUILLFEN_TEST_MAIN(TestClass)               \
    int main(int argc, char **argv)                 \
    {                                               \
        TestMain::beforeApplication();              \
        QTest::Internal::callInitMain<TestClass>(); \
        TApplication app(argc, argv);               \
        TestMain::afterApplication();               \
        TestClass test;                             \
        QTEST_SET_MAIN_SOURCE_PATH                  \
        return QTest::qExec(&test, argc, argv);     \
    }
