// The owner-drawn main and popup menus: their stylers, the handlers their items get, the MDI window
// list and the shortcut texts.
#include <algorithm>
#include <utility>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Window.h"
#include "ui/drawing/KvxMenus.h"
#include "ui/drawing/KvxVersion.h"

using namespace plat;

namespace ui {

namespace {

// Both menu classes return this number from PackedVersion and format it with VersionText, so
// changing it here changes both.
constexpr uint32_t kPackedVersion = PackVersion(2, 5, 2, 1);
// The shortcut value that tags the separator above the MDI window list. RefreshWindowList finds
// the separator again by it, so no other item of the menu may carry this shortcut.
constexpr TShortCut kWindowListMarker = 0xABCD;
// The window entries are radio items with a group number of their own, so checking one of them
// leaves radio items of other groups alone.
constexpr int kWindowListGroup = 205;
// The frame of a drop-down: the border line and the background line inside it.
constexpr int kDropDownFrame = 2;

// The handlers are callables of their own types, so that hooking again can tell them from the user's.
struct TKvxMeasureHandler {
    // Sender is cast without a check, because HookItem installs this handler on TMenuItem objects.
    // The side bar is asked for at each measuring, since the answer depends on where the item is
    // shown at that moment.
    void operator()(TObject* Sender, TCanvas* Canvas, int& Width, int& Height) const {
        auto* item = static_cast<TMenuItem*>(Sender);
        MeasureKvxMenuItem(item, Canvas, Width, Height, SideBarShownFor(item));
    }
};

// The handlers ask for the item's menu when they run: an item can move to another menu (a menu bar
// lends a dropped item's sub-items to a temporary popup) and outlive the menu that hooked it.
struct TKvxDrawHandler {
    // KvxMenuOf may give null for an item that is in no styled menu; the window watch is then
    // skipped and the item is still drawn.
    void operator()(TObject* Sender, TCanvas* Canvas, TRect Rect, TOwnerDrawState State) const {
        auto* item = static_cast<TMenuItem*>(Sender);
        // The form had no window when the menu was made; by the time its bar paints it has, and the
        // window list must be ours before the Window menu can open.
        if (IKvxMenu* menu = KvxMenuOf(item))
            if (auto* main = dynamic_cast<TKvxMainMenu*>(menu->GetMenu()))
                main->WatchMdiClient();
        DrawKvxMenuItem(item, Canvas, Rect, SideBarShownFor(item), State);
    }
};

// Gives one item the look without replacing a handler of the user. An item that already draws with
// TKvxDrawHandler is left as it is, which makes repeated hooking harmless. An item with its own
// OnDrawItem keeps that drawing but still gets our measuring when it has no OnMeasureItem.
void HookItem(IKvxMenu* Menu, TMenuItem* Item) {
    if (Item->OnAdvancedDrawItem.target<TKvxDrawHandler>())
        return;
    if (!Item->OnMeasureItem)
        Item->OnMeasureItem = TKvxMeasureHandler{};
    if (!Item->OnAdvancedDrawItem && !Item->OnDrawItem)
        Item->OnAdvancedDrawItem = TKvxDrawHandler{};
}

// The lambda keeps the bare menu pointer, so the frame must not outlive the menu. Start gives it
// to the very TMenu that Menu stands for, which ties the two together.
TMenu::TDropDownFrame DropDownFrameOf(IKvxMenu* Menu) {
    return {kDropDownFrame, [Menu](TMenuItem* Parent, TCanvas* Canvas, const TRect& Bounds) {
                DrawKvxDropDownFrame(Menu, Parent, Canvas, Bounds);
            }};
}

// The menu animation setting found at start, put back at the end of the program.
struct TAnimationSetting {
    // True while the system setting is changed by us. Without it a second DisableMenuAnimation
    // would read our own "off" and take that for the value to restore.
    bool Saved = false;
    bool Value = false;
    // Covers a program that does not call RestoreMenuAnimation itself; after such a call Saved is
    // false and nothing more happens here.
    ~TAnimationSetting() { RestoreMenuAnimation(); }
};

// Built at the first call, so the setting does not depend on the order in which units run their
// static initialisation.
TAnimationSetting& Animation() {
    static TAnimationSetting setting;
    return setting;
}

// Keeps the first character, lowers the rest and raises the character after the first "(". "ENTER
// (NUM)" becomes "Enter (num)" and then "Enter (Num)". An empty name comes back empty.
std::string Capitalized(std::string Name) {
    if (Name.empty())
        return Name;
    std::string rest = LowerCase(Name.substr(1));
    Name = Name.substr(0, 1) + rest;
    size_t paren = Name.find('(');
    if (paren != std::string::npos && paren + 1 < Name.size())
        Name[paren + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(Name[paren + 1])));
    return Name;
}

// Layouts create the menus and the designer styler by name.
struct TKvxMenusMenuRegistrar {
    // Runs during static initialisation, through the one object declared with the struct.
    TKvxMenusMenuRegistrar() {
        RegisterClass(TKvxMainMenu::StaticClass());
        RegisterClass(TKvxPopupMenu::StaticClass());
        RegisterClass(TKvxMenuStyler::StaticClass());
    }
} kvxMenusMenuRegistrar;

} // namespace

// Remembers the animation setting and turns it off. The Start of every menu calls this, but while
// a value is saved the call returns at once. If the query fails, nothing is saved and the setting
// is not touched, since there would be no known value to put back.
void DisableMenuAnimation() {
    TAnimationSetting& a = Animation();
    if (a.Saved)
        return;
    bool on = false;
    if (SystemParametersInfo(SPI_GETMENUANIMATION, 0, &on)) {
        a.Value = on;
        a.Saved = true;
        // This setting travels in the pointer argument itself: null means off and a non-null
        // pointer means on.
        SystemParametersInfo(SPI_SETMENUANIMATION, 0, nullptr);
    }
}

void RestoreMenuAnimation() {
    TAnimationSetting& a = Animation();
    if (!a.Saved)
        return;
    // Cleared before the setting is written, so a second call does nothing and a later
    // DisableMenuAnimation can save afresh.
    a.Saved = false;
    static bool on = true;
    // If the animation was off when it was saved, null goes out here and it stays off.
    SystemParametersInfo(SPI_SETMENUANIMATION, 0, a.Value ? &on : nullptr);
}

// Hooks Item and, by recursion, its whole subtree. While the menu is loading it does nothing; the
// Loaded methods hook the complete tree afterwards, when the handlers stored in the layout are in
// place and can be respected.
void HookKvxMenuItems(IKvxMenu* Menu, TMenuItem* Item) {
    if (!Menu || !Item || (Menu->GetMenu()->ComponentState() & csLoading))
        return;
    HookItem(Menu, Item);
    for (int i = 0; i < Item->Count(); ++i)
        HookKvxMenuItems(Menu, Item->Items(i));
}

// Either flag leads to the same UpdateItems. With both false, as the font handler, Loaded and
// MenuChanged call it, just the MDI window watch of a main menu is renewed, and a popup menu gets
// nothing done.
void RefreshKvxMenu(IKvxMenu* Menu, bool RebuildItems, bool Remeasure) {
    if (!Menu)
        return;
    if (RebuildItems || Remeasure)
        Menu->UpdateItems();
    if (auto* main = dynamic_cast<TKvxMainMenu*>(Menu->GetMenu()))
        main->WatchMdiClient();
}

// Gives the shortcut text in one of two ways: from the library's fixed names, or from the key
// names the system reports for the current keyboard. The international way starts with the key and
// puts each modifier in front of what is there, so the last array entry ends up first: S with
// Shift, Ctrl and Alt becomes "Shift+S", "Ctrl+Shift+S" and then "Alt+Ctrl+Shift+S", given English
// key names.
std::string MenuShortCutText(TShortCut ShortCut, bool International) {
    if (!International) {
        // The 0x0200 bit is taken out before the library formats the shortcut and is shown as the
        // "Win+" prefix instead.
        std::string text = ShortCutToText(static_cast<TShortCut>(ShortCut & ~0x0200));
        return (ShortCut & 0x0200) ? "Win+" + text : text;
    }
    std::string text = Capitalized(GetKeyNameText(ShortCut & 0xFF));
    const std::pair<TShortCut, uint16_t> modifiers[] = {
        {scShift, VK_SHIFT}, {scCtrl, VK_CONTROL}, {scAlt, VK_MENU}};
    for (auto [flag, key] : modifiers)
        if (ShortCut & flag)
            text = Capitalized(GetKeyNameText(key)) + "+" + text;
    return text;
}

// ---- TKvxMenuCore ----

TKvxMenuCore::TKvxMenuCore(TMenu* Menu, IKvxMenu* Self, bool MainMenu)
    : FMenu(Menu), FSelf(Self), FMainMenu(MainMenu) {}

// Called from the menu constructors. MakeInternal has to come before Attach, which uses FInUse
// without a null check, and OnAttached must already be set if the first styler is to get it.
void TKvxMenuCore::Start() {
    DisableMenuAnimation();
    FMenu->SetOwnerDraw(true);
    FMenu->SetDropDownFrame(DropDownFrameOf(FSelf));
    MakeInternal();
    Attach();
}

// Unlinks a styler from this menu. One that has since been attached to another menu keeps that
// link, hence the comparison with FSelf.
void TKvxMenuCore::Detach(TCustomKvxMenuStyler* Styler) {
    if (Styler->Menu() == FSelf)
        Styler->AttachMenu(nullptr);
    // The styler may outlive the menu: its font must not call back into it.
    if (FMainMenu)
        Styler->Font()->OnChange = nullptr;
}

// Must run while the menu object is still whole, so the destructors call it early. An assigned
// styler belongs to someone else and is just released, while the internal one is deleted.
void TKvxMenuCore::Stop() {
    if (FAssigned) {
        Detach(FAssigned);
        FAssigned->RemoveFreeNotification(FMenu);
        FAssigned = nullptr;
    }
    FInUse = nullptr;
    // The member is null before the delete starts. The removal notice the dying styler causes then
    // finds no match in ComponentGone, which would otherwise make a new styler.
    delete std::exchange(FInternal, nullptr);
}

// Overwrites FInternal without freeing it, so callers must have deleted or forgotten the earlier
// one. The menu component owns the new styler.
void TKvxMenuCore::MakeInternal() {
    FInternal = FMainMenu ? new TKvxMenuStyler(FMenu) : new TCustomKvxMenuStyler(FMenu);
    FInternal->SetName("InternalMenuStyler");
    FInUse = FInternal;
}

// Tells the styler in use which menu it serves and then lets the menu add its own hooks; the main
// menu uses this for the font handler.
void TKvxMenuCore::Attach() {
    FInUse->AttachMenu(FSelf);
    if (OnAttached)
        OnAttached(FInUse);
}

// Null brings back an internal styler, so the menu is not left without one. Null while nothing is
// assigned equals FAssigned and keeps the present internal styler.
void TKvxMenuCore::SetMenuStyler(TCustomKvxMenuStyler* Value) {
    if (Value == FAssigned)
        return;
    if (FAssigned)
        FAssigned->RemoveFreeNotification(FMenu);
    // Detached while it still exists: the styler in use may be the internal one that is deleted
    // just below.
    if (FInUse)
        Detach(FInUse);
    if (Value) {
        delete std::exchange(FInternal, nullptr);
        FAssigned = Value;
        FInUse = Value;
        // Asks for a notice of the styler's end, which arrives through the menu's Notification in
        // ComponentGone.
        Value->FreeNotification(FMenu);
    } else {
        FAssigned = nullptr;
        MakeInternal();
    }
    Attach();
}

// Receives the removals the menu hears of and tells by pointer whether one of its stylers is
// going. Other components fall through without effect.
void TKvxMenuCore::ComponentGone(TComponent* AComponent) {
    if (AComponent == FInternal) {
        // Freed from outside: the menu still needs a styler.
        FInternal = nullptr;
        FInUse = nullptr;
        // A menu that is itself being destroyed gets no new styler.
        if (!(FMenu->ComponentState() & csDestroying)) {
            MakeInternal();
            Attach();
        }
        return;
    }
    if (AComponent != FAssigned)
        return;
    // Forgotten in any case: the form may be freeing the styler and the menu together.
    FAssigned = nullptr;
    FInUse = nullptr;
    if ((FMenu->ComponentState() & csDestroying) || AComponent->Owner() == FMenu)
        return;
    MakeInternal();
    Attach();
}

// Deletes the internal styler when another one is in use. The comparison keeps FInUse from being
// left pointing at a deleted object.
void TKvxMenuCore::DropUnusedInternal() {
    if (FInternal && FInternal != FInUse)
        delete std::exchange(FInternal, nullptr);
}

// ---- TKvxMainMenu ----

PLAT_CLASS_INFO_CREATABLE(TKvxMainMenu, TMainMenu)
PLAT_PROPERTIES(TKvxMainMenu) {
    props.Component("MenuStyler", &TKvxMainMenu::GetMenuStyler, &TKvxMainMenu::SetMenuStyler);
    props.Component("DisabledImages", &TKvxMainMenu::DisabledImages, &TKvxMainMenu::SetDisabledImages);
    // Start turns owner drawing on, so the stored default has to be true as well.
    props.Default("OwnerDraw", true);
    props.Boolean("IntlKeybShortCuts", &TKvxMainMenu::IntlKeybShortCuts, &TKvxMainMenu::SetIntlKeybShortCuts,
                  false);
    props.Boolean("ShowNotes", &TKvxMainMenu::ShowNotes, &TKvxMainMenu::SetShowNotes, true);
    props.String("Version", &TKvxMainMenu::Version, &TKvxMainMenu::SetVersion);
}

// OnAttached is set before Start, because Start attaches the first internal styler at once and its
// font would otherwise miss the handler. Stylers assigned later get it the same way.
TKvxMainMenu::TKvxMainMenu(TComponent* AOwner) : TMainMenu(AOwner), FCore(this, this, true) {
    FCore.OnAttached = [this](TCustomKvxMenuStyler* Styler) {
        Styler->Font()->OnChange = [this](TObject*) { RefreshKvxMenu(this, false, false); };
    };
    FCore.Start();
}

// The window filter goes first: its handler captures this menu and could still be called by
// messages to the client window. The core then releases its stylers while the menu is whole.
TKvxMainMenu::~TKvxMainMenu() {
    FMdiFilter.Remove();
    FCore.Stop();
    BeforeDestruction();
}

uint32_t TKvxMainMenu::PackedVersion() const {
    return kPackedVersion;
}

std::string TKvxMainMenu::Version() const {
    return VersionText(PackedVersion());
}

// The image list belongs to someone else. The free notification lets Notification clear the
// pointer when the list is destroyed.
void TKvxMainMenu::SetDisabledImages(TCustomImageList* Value) {
    if (FDisabledImages == Value)
        return;
    if (FDisabledImages)
        FDisabledImages->RemoveFreeNotification(this);
    FDisabledImages = Value;
    if (Value)
        Value->FreeNotification(this);
    UpdateItems();
}

void TKvxMainMenu::SetShowNotes(bool Value) {
    FShowNotes = Value;
    UpdateItems();
}

void TKvxMainMenu::SetIntlKeybShortCuts(bool Value) {
    FIntlKeybShortCuts = Value;
    UpdateItems();
}

void TKvxMainMenu::Loaded() {
    TMainMenu::Loaded();
    // A layout may carry another value for OwnerDraw, but the look depends on it being on.
    SetOwnerDraw(true);
    // HookKvxMenuItems returns at once while csLoading is set, so this has to follow the inherited
    // Loaded.
    HookKvxMenuItems(this, Items());
    FCore.DropUnusedInternal();
    if (Items()->Count() > 0) {
        // Makes the bars showing the menu lay out again.
        Items()->Items(0)->SetVisible(false);
        Items()->Items(0)->SetVisible(true);
    }
    RefreshKvxMenu(this, false, false);
}

void TKvxMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMainMenu::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    FCore.ComponentGone(AComponent);
    if (AComponent == FDisabledImages)
        FDisabledImages = nullptr;
}

// A null Source stands for the whole menu. Between BeginUpdate and EndUpdate the items are hooked
// but the window watch is not renewed.
void TKvxMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
    if (FUpdateCount > 0)
        HookKvxMenuItems(this, Source ? Source : Items());
    else {
        // Items added by code get the look as well, not only those of the stream.
        HookKvxMenuItems(this, Source ? Source : Items());
        RefreshKvxMenu(this, false, false);
    }
    TMainMenu::MenuChanged(Sender, Source, true);
}

// Finds the MDI client window and puts the filter on it. A frame form knows its client; for a
// child form it is the parent of the child's window. It is called often, so a missing window or a
// client already watched ends it early.
void TKvxMainMenu::WatchMdiClient() {
    HWND client = nullptr;
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    if (form && !(ComponentState() & csDestroying) && form->HandleAllocated()) {
        if (form->FormStyle() == fsMDIForm)
            client = form->ClientHandle();
        else if (form->FormStyle() == fsMDIChild)
            client = GetParent(form->WindowHandle());
    }
    if (!client || client == FMdiFilter.Window())
        return;
    // WM_MDIREFRESHMENU is answered here and not passed on, so that the list is built by
    // RefreshWindowList. Other messages go on to the client window.
    FMdiFilter.Install(client, [this](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_MDIREFRESHMENU)
            return RefreshWindowList(wnd);
        return DefSubclassProc(wnd, msg, wParam, lParam);
    });
}

// Calls may be nested; FUpdating stays true until the outermost EndUpdate.
void TKvxMainMenu::BeginUpdate() {
    FUpdating = true;
    ++FUpdateCount;
}

// The count is held at zero, so an unmatched call does no harm to later pairs.
void TKvxMainMenu::EndUpdate() {
    FUpdateCount = std::max(0, FUpdateCount - 1);
    if (FUpdateCount > 0)
        return;
    HookKvxMenuItems(this, Items());
    FUpdating = false;
    // Calls the inherited method and not the override, which would hook the tree a second time.
    TMainMenu::MenuChanged(this, nullptr, true);
}

// Rebuilds the window list in the frame's Window menu. The frame is the form whose window is the
// parent of Client, and its menu may be another object than this one, for instance when a child
// form's menu does the watching. Without an MDI frame, a styled main menu or a Window menu the
// result is 0 and nothing changes.
LRESULT TKvxMainMenu::RefreshWindowList(HWND Client) {
    TCustomForm* form = nullptr;
    HWND parent = GetParent(Client);
    if (Screen)
        for (int i = 0; i < Screen->CustomFormCount(); ++i)
            if (Screen->CustomForms(i)->HandleAllocated() && Screen->CustomForms(i)->WindowHandle() == parent)
                form = Screen->CustomForms(i);
    if (!form || form->FormStyle() != fsMDIForm)
        return 0;
    auto* menu = dynamic_cast<TKvxMainMenu*>(form->Menu());
    auto* windowMenu = dynamic_cast<TMenuItem*>(form->WindowMenu());
    if (!menu || !windowMenu)
        return 0;
    menu->BeginUpdate();
    ScopeGuard closeUpdate([menu] { menu->EndUpdate(); });

    // Everything below the marker counts as the old list and is deleted, so an application's own
    // items in this menu must stand above it. An item with the marker's shortcut but another
    // caption is not taken for the marker, and a new separator is added.
    TMenuItem* marker = menu->FindItem(kWindowListMarker);
    const bool children = form->MDIChildCount() > 0;
    if (!marker || marker->Caption() != "-") {
        marker = new TMenuItem(menu->Owner());
        marker->SetCaption("-");
        marker->SetShortCut(kWindowListMarker);
        marker->SetAutoLineReduction(maAutomatic);
        marker->SetVisible(children);
        windowMenu->Add(marker);
    } else {
        // The old list goes; the marker shows only while there is a list under it.
        for (int i = windowMenu->Count() - 1; i > windowMenu->IndexOf(marker); --i)
            windowMenu->Delete(i);
        marker->SetVisible(children);
    }

    struct TEntry {
        std::string Caption;
        TCustomForm* Child;
    };
    std::vector<TEntry> entries;
    for (int i = 0; i < form->MDIChildCount(); ++i) {
        TCustomForm* child = form->MDIChildren(i);
        // A child on its way out may still be listed by the form; skipping it keeps its handle out
        // of the new entries.
        if (!(child->ComponentState() & csDestroying))
            entries.push_back({child->Caption(), child});
    }
    // CompareText ignores case, and equal captions keep the order of the form's child list.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return CompareText(a.Caption, b.Caption) < 0; });
    TCustomForm* active = form->ActiveMDIChild();
    int n = 0;
    for (const TEntry& e : entries) {
        auto* item = new TMenuItem(menu->Owner());
        // Window captions are plain text: an "&" in a file name is no accelerator of the entry.
        item->SetCaption(std::to_string(++n) + " " + EscapeHotkeys(e.Caption));
        // The entry keeps the window handle and not the form pointer, so a click after the child
        // has closed does not read a freed form.
        item->SetTag(reinterpret_cast<intptr_t>(e.Child->Handle()));
        item->SetRadioItem(true);
        item->SetGroupIndex(kWindowListGroup);
        item->SetChecked(e.Child == active);
        item->OnClick = [Client](TObject* Sender) {
            auto* it = static_cast<TMenuItem*>(Sender);
            if (it->Tag() == 0)
                return;
            // An MDI client answers 0 when it has processed the message, and then the entry takes
            // the check mark.
            if (SendMessage(Client, WM_MDIACTIVATE, static_cast<WPARAM>(it->Tag()), 0) == 0)
                it->SetChecked(true);
        };
        windowMenu->Add(item);
    }
    // The sender of WM_MDIREFRESHMENU expects the handle of the frame menu as the result.
    return static_cast<LRESULT>(menu->Handle());
}

// ---- TKvxPopupMenu ----

PLAT_CLASS_INFO_CREATABLE(TKvxPopupMenu, TPopupMenu)
PLAT_PROPERTIES(TKvxPopupMenu) {
    props.Component("MenuStyler", &TKvxPopupMenu::GetMenuStyler, &TKvxPopupMenu::SetMenuStyler);
    props.Component("DisabledImages", &TKvxPopupMenu::DisabledImages, &TKvxPopupMenu::SetDisabledImages);
    props.Default("OwnerDraw", true);
    props.Boolean("IntlKeybShortCuts", &TKvxPopupMenu::IntlKeybShortCuts,
                  &TKvxPopupMenu::SetIntlKeybShortCuts, false);
    props.Boolean("ShowNotes", &TKvxPopupMenu::ShowNotes, &TKvxPopupMenu::SetShowNotes, true);
    props.String("Version", &TKvxPopupMenu::Version, &TKvxPopupMenu::SetVersion);
}

// With false the core makes the plain styler class and leaves the styler's font handler alone on
// Detach.
TKvxPopupMenu::TKvxPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner), FCore(this, this, false) {
    FCore.Start();
}

TKvxPopupMenu::~TKvxPopupMenu() {
    FCore.Stop();
    BeforeDestruction();
}

uint32_t TKvxPopupMenu::PackedVersion() const {
    return kPackedVersion;
}

std::string TKvxPopupMenu::Version() const {
    return VersionText(PackedVersion());
}

void TKvxPopupMenu::SetDisabledImages(TCustomImageList* Value) {
    if (FDisabledImages == Value)
        return;
    if (FDisabledImages)
        FDisabledImages->RemoveFreeNotification(this);
    FDisabledImages = Value;
    if (Value)
        Value->FreeNotification(this);
    UpdateItems();
}

void TKvxPopupMenu::SetShowNotes(bool Value) {
    FShowNotes = Value;
    UpdateItems();
}

void TKvxPopupMenu::SetIntlKeybShortCuts(bool Value) {
    FIntlKeybShortCuts = Value;
    UpdateItems();
}

// An empty menu does not open. X is held to the last pixel column of the desktop: with a right
// edge of 1920, a request for 2000 opens at 1919.
void TKvxPopupMenu::Popup(int X, int Y) {
    if (Items()->Count() == 0)
        return;
    int right = Screen ? Screen->DesktopRect().Right : GetSystemMetrics(SM_CXSCREEN);
    TPopupMenu::Popup(std::min(X, right - 1), Y);
}

void TKvxPopupMenu::Loaded() {
    TPopupMenu::Loaded();
    SetOwnerDraw(true);
    HookKvxMenuItems(this, Items());
    FCore.DropUnusedInternal();
}

void TKvxPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TPopupMenu::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    FCore.ComponentGone(AComponent);
    if (AComponent == FDisabledImages)
        FDisabledImages = nullptr;
}

// Has no update count or window watch as the main menu has, and hands Rebuild on as it came.
void TKvxPopupMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
    HookKvxMenuItems(this, Source ? Source : Items());
    TPopupMenu::MenuChanged(Sender, Source, Rebuild);
}

} // namespace ui
