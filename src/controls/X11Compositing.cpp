#include "controls/X11Compositing.h"

#include "controls/WindowHelpers.h"

#include <QGuiApplication>
#include <QProcessEnvironment>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace TavoUnit {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply> using tReply = std::unique_ptr<Reply, FreeReply>;

// The screen a display name such as ":0.1" or "host:10.2" names; 0 when it names none.
int ScreenOfDisplay(const QByteArray& display) {
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

} // namespace

bool CompositingManagerRuns(xcb_connection_t* connection, int screen) {
    if (!connection || xcb_connection_has_error(connection))
        return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // Only an atom that exists can have an owner: nothing is created on the server to ask.
    const tReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.c_str()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const tReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool WindowsCanBeTranslucent() {
    if (CompositorPlacesWindows())
        return true;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return false; // offscreen and the like: nothing behind a window to be seen
    return CompositingManagerRuns(x11->connection(), ScreenOfDisplay(qgetenv("DISPLAY")));
}

} // namespace TavoUnit
