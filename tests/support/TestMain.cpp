// Runs the GoogleTest suites of one program inside a Qt application object, headless.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef ORNALIS_UI_TEST
#include "app/OrnalisApplication.h"
#include "common/Shell.h"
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
    // Qt's file dialogs remember their folders in the user's configuration: keep the tests' own
    // out of it.
    QTemporaryDir config, cache;
    if (config.isValid())
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // Nor do the folders the program falls back to without a runtime folder land in the home.
    if (cache.isValid())
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
#ifdef ORNALIS_UI_TEST
    // No test reaches the machine's browser or mail client, whatever the machine has: links go to
    // an opener that refuses them, as a desktop without one would, unless a test catches them.
    TavoUnit::SetDesktopOpener([](const QUrl&) { return false; });
#endif
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
