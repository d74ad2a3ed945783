// Whether a compositing manager runs, asked of a private X server: none at first, then a client
// of the test's own takes the screen's selection as a compositing manager does, then goes.
#include "controls/X11Compositing.h"

#include "support/PrivateXServer.h"

#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using tConnection = std::unique_ptr<xcb_connection_t, Disconnect>;

tConnection Connect(const QString& display) {
    tConnection c(xcb_connect(display.toLocal8Bit().constData(), nullptr));
    EXPECT_EQ(xcb_connection_has_error(c.get()), 0);
    return c;
}

// Takes _NET_WM_CM_S0 with a window of its own, as a compositing manager announces itself.
void TakeCompositingSelection(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "_NET_WM_CM_S0";
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_set_selection_owner(c, window, atom->atom, XCB_CURRENT_TIME);
    // A round trip: the server has done it when the answer comes.
    std::free(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
    std::free(atom);
}

bool Eventually(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

TEST(CompositingManager, RunsWhileAClientOwnsTheScreensSelection) {
    const XServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    const tConnection program = Connect(x.display());
    EXPECT_FALSE(TavoUnit::CompositingManagerRuns(program.get(), 0));

    tConnection manager = Connect(x.display());
    TakeCompositingSelection(manager.get());
    EXPECT_TRUE(TavoUnit::CompositingManagerRuns(program.get(), 0));
    EXPECT_FALSE(TavoUnit::CompositingManagerRuns(program.get(), 1)); // another screen's

    // The selection goes with the client that held it.
    manager.reset();
    EXPECT_TRUE(Eventually([&] { return !TavoUnit::CompositingManagerRuns(program.get(), 0); }));
    EXPECT_FALSE(TavoUnit::CompositingManagerRuns(nullptr, 0));
}

} // namespace
