/*
 * Checks that an exception thrown in a Qt event handler or timer slot ends in the application's
 * error handler, and that event delivery carries on afterwards. The fixture routes the handler to
 * a tExceptClass with a temporary log and recorded boxes, so both of its outputs can be read back.
 * It relies on the test program having been started with an OrnalisApplication, since that is the
 * object that takes the handler.
 */
#include "app/OrnalisApplication.h"
#include "app/ExceptClass.h"

#include "support/RecordingMessages.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Throws from its event handler, as a command with a fault would.
class FaultyHandler : public QObject {
public:
    int handled = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            // Counted before the throw, so the count tells how many events arrived, not how many
            // were completed.
            ++handled;
            throw std::runtime_error("Command failed");
        }
        return QObject::event(e);
    }
};

class ErrorHandler : public ::testing::Test {
protected:
    void SetUp() override {
        app = qobject_cast<OrnalisApplication*>(QCoreApplication::instance());
        ASSERT_NE(app, nullptr);
        app->setErrorHandler([this](const std::exception_ptr& e) { handler.LogException(e); });
    }
    // The handler captures the fixture, and the application outlives it; left in place, it would
    // call into a destroyed object.
    void TearDown() override { app->setErrorHandler({}); }

    OrnalisApplication* app = nullptr;
    TempFolder folder;
    RecordingMessages messages;
    tExceptClass handler{messages, folder.path(QStringLiteral("ornalis.log")), QStringLiteral("ornalis")};
};

TEST_F(ErrorHandler, AnErrorInAnEventHandlerIsLoggedAndTheLoopGoesOn) {
    FaultyHandler target;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    EXPECT_EQ(target.handled, 2); // the second event was still delivered
    const QList<QByteArray> lines = folder.read(QStringLiteral("ornalis.log")).split('\r');
    // Two entries, each closed by a carriage return, split into two lines and an empty rest.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("\tCommand failed."));
    ASSERT_EQ(messages.systemBoxes.size(), 2u);
    EXPECT_TRUE(
        messages.systemBoxes[0].text.startsWith(QStringLiteral("Exception condition: std::runtime_error")));
}

TEST_F(ErrorHandler, AnErrorInATimerSlotDoesNotStopTheTimer) {
    int calls = 0;
    QTimer timer;
    timer.setInterval(1);
    // Throws on the first tick alone. Reaching three calls proves two further ticks after the
    // error, and the single box proves they raised none.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++calls == 1)
            throw std::logic_error("first tick");
    });
    timer.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls >= 3; }, 5000));
    EXPECT_EQ(messages.systemBoxes.size(), 1u);
}

} // namespace
