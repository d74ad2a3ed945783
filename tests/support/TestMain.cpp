// Runs the GoogleTest suites of one program inside a Qt application object, headless.
#include <gtest/gtest.h>

#ifdef ORNALIS_UI_TEST
#include "app/OrnalisApplication.h"
using TestApplication = OrnalisApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    // No sound server in tests: keep the audio back end from searching for one at length.
    qputenv("PULSE_SERVER", "unix:/nonexistent");
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
