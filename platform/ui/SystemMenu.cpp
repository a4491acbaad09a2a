/*
 * Shows a window's system menu at a screen position and returns the chosen SC_ command without
 * carrying it out, or 0 if the window is invalid or nothing was chosen. Which entries are enabled
 * follows from the window's style and state, read once before the menu opens.
 */
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace plat {

UINT TrackSystemMenu(HWND Window, TPoint ScreenPos) {
    if (!IsWindow(Window))
        return 0;
    const auto style = static_cast<uint32_t>(GetWindowLongPtr(Window, GWL_STYLE));
    const bool zoomed = IsZoomed(Window);
    const bool iconic = IsIconic(Window);
    struct TEntry {
        const char* Caption;
        UINT Command;
        bool Enabled;
    };
    const TEntry entries[] = {
        {"&Restore", SC_RESTORE, zoomed || iconic},
        {"&Move", SC_MOVE, !zoomed},
        {"&Size", SC_SIZE, !zoomed && !iconic && (style & WS_THICKFRAME) != 0},
        {"Mi&nimize", SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX) != 0},
        {"Ma&ximize", SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX) != 0},
        {"-", 0, true},
        {"&Close", SC_CLOSE, (style & WS_SYSMENU) != 0},
    };
    UINT chosen = 0;
    TPopupMenu menu(nullptr);
    for (const TEntry& e : entries) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(e.Caption);
        item->SetEnabled(e.Enabled);
        const UINT command = e.Command;
        // The handler writes to a local by reference, so it must not run after this function
        // returns. The command is copied because each item needs its own.
        item->OnClick = [&chosen, command](TObject*) { chosen = command; };
        menu.Items()->Add(item);
    }
    menu.Popup(ScreenPos.X, ScreenPos.Y);
    return chosen;
}

} // namespace plat
