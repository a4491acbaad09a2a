// The pager's minimizing, key tips and keyboard: collapsing to the caption bar and tab row with the page
// in a popup, the Ctrl+F1 toggle, the remembered state, Alt/F10 key tips on tabs and the quick access
// toolbar, the arrow keys and the wheel.
#include <string>

// Before KvxPage.h, whose forward declaration of the styler would otherwise clash with this one.
#include "ui/toolbars/KvxToolBarStylers.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStore.h"

namespace ui {

using plat::TMessage;
using plat::TPoint;
using plat::TRect;

namespace {

// How long Alt is held before the key tips show without its release.
constexpr int kKeyTipHoldTime = 700;
// Key-tip mode keeps the mouse, so a click anywhere ends it through the pager.
constexpr bool kCaptureInKeyTips = true;
// The shape button is a control of the component set that this system does not have; the pager finds it
// by name only, and with it tells it to show or hide its key tip.
constexpr const char* kKeyTipShapeButtonClass = "TKvxShapeButton";

// The thread's Ctrl+F1 hook and the one pager it toggles.
plat::TMessageHook& KeyHook() {
    static plat::TMessageHook hook;
    return hook;
}
TKvxToolBarPager*& KeyHookPager() {
    static TKvxToolBarPager* owner = nullptr;
    return owner;
}

bool KeyHeld(uint16_t Key) {
    return plat::GetKeyState(Key) < 0;
}

template <class F> void ForEachShapeButton(plat::TWinControl* Parent, F&& Action) {
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (plat::SameText(Parent->Controls(i)->ClassName(), kKeyTipShapeButtonClass))
            Action(Parent->Controls(i));
}

} // namespace

// ---- Collapsing ----

void TKvxToolBarPager::SetExpanded(bool Value) {
    if (Value == FExpanded)
        return;
    if (!Value) {
        FExpandedHeight = Height();
        int y = PageRect().Top;
        // A full-size quick access toolbar stays visible below the tabs.
        if (ShowQATBelow()) {
            FExpandedHeight -= QATBelowHeight();
            y += QATBelowHeight();
        }
        SetHeight(y);
        FExpanded = false;
        if (OnCollaps)
            OnCollaps(this);
    } else {
        // The popup's toolbars belong on their page again before the page shows.
        CloseMinimizedPopup();
        SetHeight(FExpandedHeight + (ShowQATBelow() ? QATBelowHeight() : 0));
        FExpanded = true;
        if (OnExpand)
            OnExpand(this);
    }
}

void TKvxToolBarPager::ClickTimerTick(plat::TObject*) {
    FClickTimer->SetEnabled(false);
    FClickCount = 0;
}

void TKvxToolBarPager::ShowMinimizedPopup() {
    TKvxPage* page = ActivePage();
    if (!page)
        return;
    if (!FMinimizedWindow) {
        FMinimizedWindow = new TMinimizedRibbonWindow(this);
        if (!Name().empty())
            FMinimizedWindow->SetName(Name() + "_RibbonWindow");
        FMinimizedWindow->SetPager(this);
        FMinimizedWindow->SetColor(FCurrentStyler->PagerCaption()->BorderColor());
    }
    if (!FMinimizedWindow->Page())
        page->CreateCompanionPage(FMinimizedWindow);
    FMinimizedWindow->UpdateMinimizedWindowSize();
    // Shown tiny first and sized at its place, so it never flashes at the old place in full size.
    const int width = FMinimizedWindow->Width(), height = FMinimizedWindow->Height();
    FMinimizedWindow->SetBounds(FMinimizedWindow->Left(), FMinimizedWindow->Top(), 1, 1);
    FMinimizedWindow->Show();
    const TPoint at = ClientToScreen(TPoint(PageRect().Left - 2, TabRowRect().Bottom));
    FMinimizedWindow->SetBounds(at.X, at.Y, width, height);
}

void TKvxToolBarPager::CloseMinimizedPopup() {
    if (!FMinimizedWindow)
        return;
    // The window knows whose toolbars it holds; the active page need not be that page any more.
    FMinimizedWindow->ReturnPage();
    TMinimizedRibbonWindow* window = FMinimizedWindow;
    FMinimizedWindow = nullptr;
    window->Free();
}

void TKvxToolBarPager::HideMinimizedPopup() {
    if (!FMinimizedWindow)
        return;
    FMinimizedWindow->Hide();
    CloseMinimizedPopup();
}

bool TKvxToolBarPager::MinimizedPopupShowing() const {
    return FMinimizedWindow && FMinimizedWindow->Visible() && !FExpanded;
}

void TKvxToolBarPager::SetFocus() {
    // Only a request made while the popup (or a compact window opened from it) is the active window moves
    // the user from its page to the tabs; the form giving its remembered control the focus back as it is
    // activated is no such request.
    if (FMinimizedWindow && FMinimizedWindow->HoldsActivation())
        FMinimizedWindow->PagerTakesFocus();
    TCustomControl::SetFocus();
}

// ---- Ctrl+F1 ----

TKvxToolBarPager* TKvxToolBarPager::KeyHookOwner() {
    return KeyHookPager();
}

void TKvxToolBarPager::InstallKeyHook() {
    if (KeyHookPager())
        return;
    KeyHookPager() = this;
    KeyHook().Install(plat::WH_GETMESSAGE, [](int Code, plat::WPARAM WParam, plat::LPARAM LParam) {
        auto* msg = reinterpret_cast<plat::TMsg*>(LParam);
        if (Code == plat::HC_ACTION && (WParam & plat::PM_REMOVE) && msg &&
            msg->message == plat::WM_KEYDOWN && msg->wParam == plat::VK_F1 && KeyHeld(plat::VK_CONTROL) &&
            !KeyHeld(plat::VK_SHIFT) && !KeyHeld(plat::VK_MENU))
            ToggleOnCtrlF1();
        return KeyHook().CallNext(Code, WParam, LParam);
    });
}

void TKvxToolBarPager::ToggleOnCtrlF1() {
    if (TKvxToolBarPager* pager = KeyHookPager())
        pager->SetExpanded(!pager->Expanded());
}

// ---- Persistence ----

void TKvxToolBarPager::SavePersistence() {
    if (!toolbar::StoreUsable(*FPersistence) || Designing())
        return;
    auto store = toolbar::OpenStore(*FPersistence);
    const std::string& section = FPersistence->Section();
    store->WriteInteger(section, "Minimized", FExpanded ? 0 : 1);
    store->WriteInteger(section, "ShowQATBelow", ShowQATBelow() ? 1 : 0);
    store->UpdateFile();
}

void TKvxToolBarPager::LoadPersistence() {
    if (!toolbar::StoreUsable(*FPersistence) || Designing())
        return;
    auto store = toolbar::OpenStore(*FPersistence);
    const std::string& section = FPersistence->Section();
    if (store->ReadInteger(section, "Minimized", FExpanded ? 0 : 1) > 0)
        Collapse();
    if (store->ReadInteger(section, "ShowQATBelow", ShowQATBelow() ? 1 : 0) > 0)
        SetShowQATBelow(true);
}

// ---- Key tips ----

void TKvxToolBarPager::EnterKeyTips() {
    if (!FKeyTipMode && kCaptureInKeyTips)
        plat::SetCapture(WindowHandle());
    for (int i = 0; i < PageCount(); ++i)
        Pages(i)->ShowPageShortCutHint();
    if (FQuickAccessToolBar)
        FQuickAccessToolBar->ShowQATKeyTips();
    FKeyTipMode = true;
    FKeyTipInput.clear();
    ForEachShapeButton(this, [](plat::TControl* c) { c->Perform(plat::CM_HINTSHOW, 1, 1); });
}

void TKvxToolBarPager::ExitKeyTips(bool Pages) {
    if (kCaptureInKeyTips && HandleAllocated() && plat::GetCapture() == WindowHandle())
        plat::ReleaseCapture();
    for (int i = 0; i < PageCount(); ++i) {
        TKvxPage* page = this->Pages(i);
        page->HidePageShortCutHint();
        if (Pages)
            page->ExitPageKeyTips();
    }
    if (FQuickAccessToolBar)
        FQuickAccessToolBar->HideQATKeyTips();
    if (FKeyTipMode)
        ForEachShapeButton(this, [](plat::TControl* c) { c->Perform(plat::CM_HINTSHOW, 1, 0); });
    FKeyTipMode = false;
}

TShortCutHintWindow* TKvxToolBarPager::CreateKeyTipWindow(TKvxPage*) {
    // Owned by the key-tip window list alone: the pager frees what is left of it when it goes, after
    // its owned components would already be gone.
    auto* window = new TShortCutHintWindow(nullptr);
    window->SetColor(plat::clWhite);
    window->SetColorTo(FCurrentStyler->ButtonAppearance()->Color());
    FKeyTipWindows.Add(window);
    return window;
}

void TKvxToolBarPager::FreeKeyTipWindow(TShortCutHintWindow* Window) {
    const int index = FKeyTipWindows.IndexOf(Window);
    if (!Window || index < 0)
        return;
    FKeyTipWindows.Put(index, nullptr);
    Window->Free();
}

void TKvxToolBarPager::KeyTipKey(uint16_t Key) {
    FKeyTipInput += static_cast<char>(Key);
    const std::string& input = FKeyTipInput;
    auto startsWith = [&input](const std::string& Tip) {
        return Tip.size() >= input.size() && plat::SameText(Tip.substr(0, input.size()), input);
    };
    int visible = 0;
    bool partial = false;
    for (int i = 0; i < PageCount(); ++i) {
        TKvxPage* page = Pages(i);
        const std::string& tip = page->ShortCutHint();
        if (plat::SameText(tip, input)) {
            ExitKeyTips(false);
            if (page->TabEnabled() && page->TabVisible()) {
                SelectTab(i);
                if (TKvxPage* active = ActivePage()) {
                    TKvxPage* target = active;
                    if (!FExpanded) {
                        if (!MinimizedPopupShowing())
                            ShowMinimizedPopup();
                        target = active->CompanionPage();
                    }
                    if (target) {
                        if (TKvxToolBar* bar = target->FirstPageToolBar(true); bar && bar->CanFocus())
                            bar->SetFocus();
                        target->EnterPageKeyTips();
                    }
                }
            }
            return;
        }
        if (!tip.empty() && !startsWith(tip))
            page->HidePageShortCutHint();
        else if (!tip.empty())
            partial = true;
        if (TShortCutHintWindow* w = page->PageShortCutHintWindow(); w && w->Visible())
            ++visible;
    }
    int qatTips = 0;
    if (FQuickAccessToolBar && FQuickAccessToolBar->MatchQATKeyTip(input, qatTips)) {
        ExitKeyTips(false);
        return;
    }
    visible += qatTips;
    partial = partial || qatTips > 0;
    if (visible == 0)
        ExitKeyTips(false);
    if (!partial)
        plat::MessageBeep(0);
}

// ---- Alt and F10 ----

void TKvxToolBarPager::CMDialogKey(TMessage& Message) {
    const auto key = static_cast<uint16_t>(Message.WParam);
    const bool altOrF10 = key == plat::VK_MENU || key == plat::VK_F10;
    if (!altOrF10 || !TabStop() || !ActivePage()) {
        FAltWatch = false;
        TCustomControl::WndProc(Message);
        return;
    }
    if (!FKeyTipMode && CanFocus()) {
        Message.Result = 1;
        FAltAtKeyUp = true;
        FAltWatch = true;
        FAltTimer->SetEnabled(true);
        TCustomControl::WndProc(Message);
        return;
    }
    if (FKeyTipMode && !FAltAtKeyUp) {
        ExitKeyTips(false);
        Message.Result = 1;
        return;
    }
    TCustomControl::WndProc(Message);
}

void TKvxToolBarPager::AltTimerTick(plat::TObject*) {
    auto stop = [this] {
        FAltHoldTime = 0;
        FAltTimer->SetEnabled(false);
        FAltWatch = false;
    };
    if (!FAltWatch) {
        stop();
        return;
    }
    if (!KeyHeld(plat::VK_MENU) && !KeyHeld(plat::VK_F10)) {
        stop();
        FAltAtKeyUp = false;
    } else {
        FAltHoldTime += static_cast<int>(FAltTimer->Interval());
        if (FAltHoldTime < kKeyTipHoldTime || !KeyHeld(plat::VK_MENU))
            return;
        stop();
    }
    // Only the window the user works in shows key tips.
    plat::TCustomForm* form = ParentForm();
    if (form && form->HandleAllocated() && plat::GetActiveWindow() == form->WindowHandle()) {
        if (!Focused() && CanFocus())
            SetFocus();
        EnterKeyTips();
    }
    if (TKvxPage* page = ActivePage(); page && page->PageKeyTipMode())
        page->ExitPageKeyTips();
}

// ---- Keys on the focused pager ----

void TKvxToolBarPager::WMGetDlgCode(TMessage& Message) {
    Message.Result = plat::DLGC_WANTARROWS | plat::DLGC_WANTCHARS;
}

void TKvxToolBarPager::WMKeyDown(TMessage& Message) {
    const auto key = static_cast<uint16_t>(Message.WParam);
    switch (key) {
    case plat::VK_ESCAPE: {
        ExitKeyTips(false);
        if (plat::TWinControl* parent = Parent())
            if (plat::TWinControl* before = parent->FindNextControl(this, false, false, false);
                before && before->CanFocus())
                before->SetFocus();
        break;
    }
    case plat::VK_LEFT:
    case plat::VK_RIGHT:
        ExitKeyTips(false);
        SelectNextTab(key == plat::VK_RIGHT);
        break;
    case plat::VK_DOWN: {
        TKvxPage* page = ActivePage();
        if (page && Focused() && page->ToolBarCount() > 0 && page->GetPageToolBar(0)->CanFocus())
            if (TKvxToolBar* bar = page->FirstPageToolBar(true); bar && bar->CanFocus()) {
                bar->SetFocus();
                ExitKeyTips(false);
            }
        break;
    }
    default:
        if (FKeyTipMode)
            KeyTipKey(key);
        break;
    }
    TCustomControl::WndProc(Message);
}

void TKvxToolBarPager::CMDialogChar(TMessage& Message) {
    if (!(plat::KeyDataToShiftState(Message.LParam) & plat::ssAlt)) {
        TCustomControl::WndProc(Message);
        return;
    }
    FAltWatch = false;
    const auto key = static_cast<uint16_t>(Message.WParam);
    for (int i = 0; i < PageCount(); ++i) {
        TKvxPage* page = Pages(i);
        if (!plat::IsAccel(key, page->Caption()) || !page->TabVisible())
            continue;
        if (CanFocus()) {
            SelectTab(i);
            Message.Result = 1;
            return;
        }
        break;
    }
    TCustomControl::WndProc(Message);
}

void TKvxToolBarPager::CMFocusChanged(TMessage& Message) {
    TCustomControl::WndProc(Message);
    if (!Focused()) {
        bool inside = false;
        // A control inside the pager (a toolbar on its page) keeps the key tips.
        if (reinterpret_cast<plat::TWinControl*>(Message.LParam) != this && HandleAllocated()) {
            plat::HWND w = plat::GetFocus();
            for (int n = 0; w && n <= 50 && !inside; ++n, w = plat::GetParent(w))
                inside = w == WindowHandle();
        }
        if (!inside) {
            ExitKeyTips(false);
            if (TKvxPage* page = ActivePage())
                page->ExitPageKeyTips();
        }
    }
    if (HandleAllocated()) {
        const TRect row = TabRowRect();
        plat::InvalidateRect(WindowHandle(), &row, false);
    }
}

// ---- The parent form's messages ----

void TKvxToolBarPager::HookParentForm() {
    plat::TCustomForm* form = ParentForm();
    if (!form || Designing())
        return;
    FFormFilter.Install(form->WindowHandle(),
                        [this](plat::HWND Wnd, plat::UINT Msg, plat::WPARAM WParam, plat::LPARAM LParam) {
                            return FormWindowProc(Wnd, Msg, WParam, LParam);
                        });
}

void TKvxToolBarPager::UnhookParentForm() {
    // Our own link leaves the chain; whatever else filters the form stays in place.
    FFormFilter.Remove();
    // A pager that goes takes the Ctrl+F1 hook it owns with it.
    if ((ComponentState() & plat::csDestroying) && KeyHookPager() == this) {
        KeyHook().Remove();
        KeyHookPager() = nullptr;
    }
}

plat::LRESULT TKvxToolBarPager::FormWindowProc(plat::HWND Wnd, plat::UINT Msg, plat::WPARAM WParam,
                                               plat::LPARAM LParam) {
    if (Msg == plat::WM_MOUSEWHEEL && FEnableWheel && FExpanded && HandleAllocated()) {
        const TPoint p = ScreenToClient(plat::PointFromLParam(LParam));
        if (plat::PtInRect(ClientRect(), p)) {
            if (plat::GET_WHEEL_DELTA_WPARAM(WParam) > 0)
                SelectPreviousEnabledTab();
            else
                SelectNextEnabledTab();
            return 1;
        }
    }
    const plat::LRESULT result = plat::DefSubclassProc(Wnd, Msg, WParam, LParam);
    const bool sysSize = Msg == plat::WM_SYSCOMMAND &&
                         ((WParam & 0xFFF0) == plat::SC_MAXIMIZE || (WParam & 0xFFF0) == plat::SC_MINIMIZE);
    if (Msg == plat::WM_SIZE || Msg == plat::WM_LBUTTONDOWN || Msg == plat::WM_MOVING || sysSize)
        ExitKeyTips(true);
    return result;
}

} // namespace ui
