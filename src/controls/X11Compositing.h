#pragma once

struct xcb_connection_t;

namespace TavoUnit {

// Whether a compositing manager runs on this X screen: it owns the selection _NET_WM_CM_Sn,
// as EWMH has every compositing manager announce itself. Only then do a window's translucent pixels
// show what lies behind it; without one they show black.
bool CompositingManagerRuns(xcb_connection_t* connection, int screen);

// Whether a window of the program may be partly transparent and be seen so: always on Wayland,
// on X11 where a compositing manager runs.
bool WindowsCanBeTranslucent();

} // namespace TavoUnit
