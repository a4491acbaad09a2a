/*
 * Keeps the process-wide answers about system version, common controls version and visual styles,
 * names keys for display, and passes beeps and lock key changes on to the window layer. The
 * settings share one record that getters read and setters overwrite; a setter only stores its
 * value, so nothing here redraws controls that have already used the old one.
 */
#include "platform/ui/SystemServices.h"

#include "platform/ui/Keys.h"
#include "platform/ui/WindowInternal.h"

namespace plat {

namespace {

struct TSettings {
    TSystemVersion Version;
    int CommonControlsMajor = 6;
    bool VisualStyles = false;
};

// Built on first use, so it can also be called while other files' static objects are being
// constructed.
TSettings& Settings() {
    static TSettings settings;
    return settings;
}

} // namespace

TSystemVersion GetSystemVersion() {
    return Settings().Version;
}

void SetSystemVersion(const TSystemVersion& version) {
    Settings().Version = version;
}

int CommonControlsMajorVersion() {
    return Settings().CommonControlsMajor;
}

void SetCommonControlsMajorVersion(int major) {
    Settings().CommonControlsMajor = major;
}

bool VisualStylesEnabled() {
    return Settings().VisualStyles;
}

void SetVisualStylesEnabled(bool enabled) {
    Settings().VisualStyles = enabled;
}

// Letters and digits come first because their virtual key codes equal their ASCII codes, so the
// code itself is the text.
std::string GetKeyNameText(uint16_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return std::string(1, static_cast<char>(vk));
    // Covers F1 to F24: VK_F1 + 4 gives 4 + 1, hence "F5".
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return std::string("F").append(std::to_string(vk - VK_F1 + 1));
    // The prefix keeps the keypad apart from the main row: VK_NUMPAD7 gives "Num 7", while '7'
    // gives "7".
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return "Num " + std::to_string(vk - VK_NUMPAD0);
    switch (vk) {
    case VK_BACK:
        return "Backspace";
    case VK_TAB:
        return "Tab";
    case VK_RETURN:
        return "Enter";
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        return "Shift";
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        return "Ctrl";
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        return "Alt";
    case VK_PAUSE:
        return "Pause";
    case VK_CAPITAL:
        return "Caps Lock";
    case VK_ESCAPE:
        return "Esc";
    case VK_SPACE:
        return "Space";
    case VK_PRIOR:
        return "Page Up";
    case VK_NEXT:
        return "Page Down";
    case VK_END:
        return "End";
    case VK_HOME:
        return "Home";
    case VK_LEFT:
        return "Left";
    case VK_UP:
        return "Up";
    case VK_RIGHT:
        return "Right";
    case VK_DOWN:
        return "Down";
    case VK_SNAPSHOT:
        return "Print Screen";
    case VK_INSERT:
        return "Ins";
    case VK_DELETE:
        return "Del";
    case VK_HELP:
        return "Help";
    case VK_APPS:
        return "Application";
    case VK_MULTIPLY:
        return "Num *";
    case VK_ADD:
        return "Num +";
    case VK_SUBTRACT:
        return "Num -";
    case VK_DECIMAL:
        return "Num Del";
    case VK_DIVIDE:
        return "Num /";
    case VK_NUMLOCK:
        return "Num Lock";
    case VK_SCROLL:
        return "Scroll Lock";
    // The punctuation keys are named by their unshifted character on a US keyboard, whatever
    // layout is active, so VK_OEM_PLUS reads "=".
    case VK_OEM_1:
        return ";";
    case VK_OEM_PLUS:
        return "=";
    case VK_OEM_COMMA:
        return ",";
    case VK_OEM_MINUS:
        return "-";
    case VK_OEM_PERIOD:
        return ".";
    case VK_OEM_2:
        return "/";
    case VK_OEM_3:
        return "`";
    case VK_OEM_4:
        return "[";
    case VK_OEM_5:
        return "\\";
    case VK_OEM_6:
        return "]";
    case VK_OEM_7:
        return "'";
    default:
        return {};
    }
}

void SetKeyToggled(uint16_t vk, bool toggled) {
    detail::TState& s = detail::S();
    // Bit 0 holds the toggled state, and the other bits are kept: 0x80 becomes 0x81 when toggled
    // on and 0x80 again when off. Both tables are changed so that they agree on the toggle, and
    // the mask keeps the index within 0 to 255.
    uint8_t& k = s.KeyState[vk & 0xFF];
    k = static_cast<uint8_t>(toggled ? (k | 1) : (k & ~1));
    uint8_t& a = s.AsyncState[vk & 0xFF];
    a = static_cast<uint8_t>(toggled ? (a | 1) : (a & ~1));
}

bool MessageBeep(uint32_t) {
    detail::Backend().Bell();
    return true;
}

// Neither tone nor duration reaches the bell, so callers cannot use this call to time anything.
bool Beep(uint32_t, uint32_t) {
    detail::Backend().Bell();
    return true;
}

} // namespace plat
