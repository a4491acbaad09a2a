/*
 * Tells an owner about theme changes through a window: CreateFor places the window under a
 * windowed owner, and WndProc passes the theme message to the stored handler.
 */
#include "ui/drawing/KvxThemeNotifier.h"

#include <utility>

#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SystemServices.h"

namespace ui {

using namespace plat;

PLAT_CLASS_INFO(TThemeNotifierWindow, TWinControl)

PLAT_PROPERTIES(TThemeNotifierWindow) {
    props.Event("OnThemeChange", &TThemeNotifierWindow::OnThemeChange);
}

bool IsWindowsXPOrLater() {
    const TSystemVersion v = GetSystemVersion();
    return v.Major > 5 || (v.Major == 5 && v.Minor >= 1);
}

int DetectXPColorScheme() {
    // The scheme's name comes from an active desktop theme, and this platform draws without one, so no
    // scheme is ever recognised.
    return 0;
}

TThemeNotifierWindow* TThemeNotifierWindow::CreateFor(TComponent* Styler, TNotifyEvent OnThemeChange) {
    auto* window = new TThemeNotifierWindow(Styler);
    // The search begins at Styler's owner, so Styler itself is never the parent, and stops at the
    // nearest windowed control.
    for (TComponent* o = Styler->Owner(); o; o = o->Owner()) {
        if (auto* w = dynamic_cast<TWinControl*>(o)) {
            window->SetParent(w);
            break;
        }
    }
    window->OnThemeChange = std::move(OnThemeChange);
    return window;
}

void TThemeNotifierWindow::WndProc(TMessage& Message) {
    // An unset handler is skipped; the inherited procedure still gets the message.
    if (Message.Msg == WM_THEMECHANGED && OnThemeChange)
        OnThemeChange(this);
    TWinControl::WndProc(Message);
}

} // namespace ui
