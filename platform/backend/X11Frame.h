// Where a window manager put a top-level window, read from the server's window tree: for the X11 display
// and for the tests that look at its windows through a connection of their own.
#pragma once

#include "platform/rtl/Types.h"

// Xlib's own names stay out of the header: its macros (False, True, None) clash with the tree's names.
struct _XDisplay;

namespace plat {

// The window's ancestor that stands on the root, which is the frame a window manager put it in (the window
// itself where none framed it), and the place that takes on the screen, border and all. False when the
// server knows no such window.
bool FrameOnRoot(_XDisplay* Dpy, unsigned long W, unsigned long& Frame, TRect& Place);

} // namespace plat
