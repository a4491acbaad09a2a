// LUMETRA_UNITY_ALONE: Xlib's headers define macros (None, Bool, Status…) that would rewrite the sources
// after it in a shared unit.
#include "platform/backend/X11Frame.h"

#include <X11/Xlib.h>

namespace plat {

bool FrameOnRoot(Display* Dpy, Window W, Window& Frame, TRect& Place) {
    Frame = W;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(Dpy, Frame, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (!parent || parent == root)
            break;
        Frame = parent;
    }
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(Dpy, Frame, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    Place = Bounds(x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border));
    return true;
}

} // namespace plat
