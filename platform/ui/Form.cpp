/*
 * Carries a form from its layout text to its destruction, as a top-level window, a window inside a
 * parent or an MDI frame or document. The constructor sets defaults; AfterConstruction then reads
 * the layout, fires OnCreate and shows the form if asked. Visibility changes arrive as
 * CM_SHOWINGCHANGED, where the form is placed and its window shown; ShowModal wraps that path in a
 * nested message loop that runs until FModalResult holds a result CloseModal lets stand. Window
 * messages enter through Dispatch. FActiveControl is the control to focus when the form is active,
 * FFocusedControl the one the enter and exit messages have reached.
 */
#include "platform/ui/Form.h"
#include "platform/rtl/MainThread.h"
#include "platform/ui/Cursor.h"

#include <algorithm>
#include <map>

#include "platform/rtl/FormText.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Input.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowSystem.h"

namespace plat {

namespace {

// A message of the modal loop's own: the test hook runs when it arrives.
constexpr UINT CM_RUNMODALHOOK = CM_BASE + 90;

// Built on first use, so a layout registered by another file's static initializer finds the map
// ready whatever the initialization order. The functions below upper-case the class name before
// using it as a key, so lookups ignore case.
std::map<std::string, std::string>& Resources() {
    static std::map<std::string, std::string> resources;
    return resources;
}

// Empty until SetModalHook stores one; ShowModal tests it before it posts CM_RUNMODALHOOK, and
// Dispatch tests it again when the message arrives.
TModalHook& ModalHook() {
    static TModalHook hook;
    return hook;
}

// IsShortCut asks this one about the form's own FMenu, after OnShortCut and before the menu hooks'
// ShortCut.
TMenuShortCutHandler& MenuShortCut() {
    static TMenuShortCutHandler handler;
    return handler;
}

// Counts focus changes, so a focus message whose handler moved the focus elsewhere is noticed.
int GFocusCount = 0;

// False means SetFocusedControl ran again inside the handler. With the count at 7 before the
// message and 8 after it, the nested call has already updated the focus records, so the caller has
// to stop at once instead of overwriting them with its older target.
bool SendFocusMessage(TControl* target, UINT msg) {
    int count = GFocusCount;
    target->Perform(msg, 0, 0);
    return GFocusCount == count;
}

// The tables from here on are indexed by enum value, so their order must follow the enum. The
// asserts check the number of names, not their order.
const char* const kFormBorderStyleNames[] = {"bsNone",   "bsSingle",     "bsSizeable",
                                             "bsDialog", "bsToolWindow", "bsSizeToolWin"};

static_assert(std::size(kFormBorderStyleNames) == bsSizeToolWin + 1);
const char* const kBorderIconNames[] = {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
// A set uses one bit for each name: with four names the last bit is 1 << 3 = 8, which has to be
// biHelp.
static_assert(TBorderIcons(1) << (std::size(kBorderIconNames) - 1) == biHelp);
const char* const kFormStyleNames[] = {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
static_assert(std::size(kFormStyleNames) == fsStayOnTop + 1);
const char* const kPositionNames[] = {"poDesigned",        "poDefault",        "poDefaultPosOnly",
                                      "poDefaultSizeOnly", "poScreenCenter",   "poDesktopCenter",
                                      "poMainFormCenter",  "poOwnerFormCenter"};
static_assert(std::size(kPositionNames) == poOwnerFormCenter + 1);
const char* const kTileModeNames[] = {"tbHorizontal", "tbVertical"};
static_assert(std::size(kTileModeNames) == tbVertical + 1);

} // namespace

// Registering a class again replaces its text. A pointer handed out earlier by FindFormResource
// then points at the new text, as the map keeps the string in place.
void RegisterFormResource(const std::string& ClassName, std::string Text) {
    Resources()[UpperCase(ClassName)] = std::move(Text);
}

// Registered text wins over a layout embedded in the program. The returned pointer stays good
// while other entries are added, since a std::map does not move its elements. Null means the class
// has no layout, and AfterConstruction then keeps the constructor's defaults.
const std::string* FindFormResource(const std::string& ClassName) {
    auto& resources = Resources();
    auto it = resources.find(UpperCase(ClassName));
    if (it != resources.end())
        return &it->second;
    // Layouts compiled into the program are found by the class name too.
    if (const TEmbeddedResource* r = FindResource(ClassName, RT_FORM)) {
        // The embedded bytes are copied once; the next lookup ends at the find above. The size is
        // passed along, so the data needs no terminating zero.
        auto& kept = resources[UpperCase(ClassName)];
        kept.assign(reinterpret_cast<const char*>(r->Data), r->Size);
        return &kept;
    }
    return nullptr;
}

void SetModalHook(TModalHook Hook) {
    ModalHook() = std::move(Hook);
}

// The members are tested one by one before use, so a set of hooks may leave some of them empty.
static TFormMenuHooks& FormMenuHooks() {
    static TFormMenuHooks hooks;
    return hooks;
}

void SetFormMenuHooks(TFormMenuHooks Hooks) {
    FormMenuHooks() = std::move(Hooks);
}

void SetMenuShortCutHandler(TMenuShortCutHandler Handler) {
    MenuShortCut() = std::move(Handler);
}

PLAT_CLASS_INFO(TCustomForm, TScrollingWinControl)
PLAT_CLASS_INFO_CREATABLE(TForm, TCustomForm)

PLAT_PROPERTIES(TCustomForm) {
    props.Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle, kFormBorderStyleNames,
               bsSizeable);
    props.Set("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons, kBorderIconNames,
              TBorderIcons(biSystemMenu | biMinimize | biMaximize));
    props.String("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption);
    // The client size has setters of its own for the layout: while loading they only note the
    // value, and Loaded applies it.
    props.Integer("ClientWidth", &TCustomForm::ClientWidthProp, &TCustomForm::SetClientWidthProp);
    props.Integer("ClientHeight", &TCustomForm::ClientHeightProp, &TCustomForm::SetClientHeightProp);
    props.Enum("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle, kFormStyleNames, fsNormal);
    props.Enum("Position", &TCustomForm::Position, &TCustomForm::SetPosition, kPositionNames, poDesigned);
    props.Enum("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState, kWindowStateNames,
               wsNormal);
    props.Enum("TileMode", &TCustomForm::TileMode, &TCustomForm::SetTileMode, kTileModeNames, tbHorizontal);
    props.Boolean("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview, false);
    // Goes through SetVisibleFromStream, so that a form still being created records the wish and
    // does not appear before its OnCreate has run.
    props.Boolean("Visible", &TCustomForm::VisibleProp, &TCustomForm::SetVisibleFromStream, false);
    props.Component("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    props.Component("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    props.Component("WindowMenu", &TCustomForm::WindowMenu, &TCustomForm::SetWindowMenu);
    props.Integer("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
    props.Integer("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
    props.Boolean("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled, true);
    props.Boolean("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder, false);
    props.Boolean("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll, false);
    // These three agree with what the constructor sets. Change both together, or the table names a
    // default that a new form does not have.
    props.Default("Color", clBtnFace);
    props.Default("ParentColor", false);
    props.Default("ParentFont", false);
    props.Hide("Align");
    props.Hide("Anchors");
    props.Hide("TabOrder");
    props.Hide("TabStop");
    props.Event("OnActivate", &TCustomForm::OnActivate);
    props.Event("OnDeactivate", &TCustomForm::OnDeactivate);
    props.Event("OnClose", &TCustomForm::OnClose);
    props.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
    props.Event("OnCreate", &TCustomForm::OnCreate);
    props.Event("OnDestroy", &TCustomForm::OnDestroy);
    props.Event("OnShow", &TCustomForm::OnShow);
    props.Event("OnHide", &TCustomForm::OnHide);
    props.Event("OnPaint", &TCustomForm::OnPaint);
    props.Event("OnShortCut", &TCustomForm::OnShortCut);
}

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    // Forms scroll only when asked to.
    SetAutoScroll(false);
    FIcon = std::make_unique<TIcon>();
    // The callback holds a bare pointer to the form, so a change to the icon reaches IconChanged,
    // which makes a new window icon.
    FIcon->OnChange = [this](TObject*) { IconChanged(); };
    // Set directly, as there is no window to update yet. A form starts hidden; AfterConstruction
    // or a later Show makes it visible.
    FVisible = false;
    SetParentFont(false);
    SetParentColor(false);
    FColor = clBtnFace;
    FBrush->SetColor(clBtnFace);
    FWidth = 320;
    FHeight = 240;
    FCanvas = std::make_unique<TControlCanvas>();
    FCanvas->SetControl(this);
    if (Screen)
        Screen->AddForm(this);
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {
    // The screen's list of TForms sees the form only now that it is one.
    if (Screen)
        Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    TCustomForm::BeforeDestruction();
    // The window outlives the form's members here: it lets go of the icon before the icon goes.
    if (FHandle && IsWindow(FHandle)) {
        SendMessage(FHandle, WM_SETICON, ICON_BIG, 0);
        SendMessage(FHandle, WM_SETICON, ICON_SMALL, 0);
    }
    if (FCanvas)
        FCanvas->FreeHandle();
    if (Screen)
        Screen->RemoveForm(this);
    // A release queued while the form had no window must not find it gone.
    RemoveQueuedCalls(this);
}

// Fires OnDestroy and hides the window while the form is still whole, then takes the form out of
// the screen's list and out of its main-form role, and only then lets the base class go on.
void TCustomForm::BeforeDestruction() {
    // The owner's destruction marks its forms as destroying before it frees them; their OnDestroy must
    // still run, once.
    if (!DestructionStarted()) {
        DoDestroy();
        // Hide first, so the window manager and the MDI client pass activation on while the form is
        // still whole.
        if (FHandle && IsWindowVisible(FHandle))
            ShowWindow(FHandle, SW_HIDE);
    }
    if (Screen)
        Screen->RemoveForm(this);
    if (Application && Application->MainForm() == this) {
        // Cleared before Terminate, so the application does not hold a pointer to a form that is
        // going away while it shuts down.
        Application->SetMainForm(nullptr);
        // The program lives with its main window: freed, by a handler of its own or from elsewhere, it
        // ends Run as closing it does.
        if (Application->Running())
            Application->Terminate();
    }
    TScrollingWinControl::BeforeDestruction();
}

void TCustomForm::AfterConstruction() {
    {
        // The flag lasts for this block only. While it is set, Visible = True in the layout
        // becomes fsVisible instead of showing the form; once OnCreate runs it is gone, and
        // setting Visible acts directly.
        TemporaryFlags creating(FFormState, fsCreating);
        if (const std::string* text = FindFormResource(ClassName()))
            ReadComponentFromText(*text, this);
    }
    // OnCreate comes before the form is shown, so a handler can still fill and arrange it unseen.
    if (!FOldCreateOrder)
        DoCreate();
    // An MDI child is shown when created, whatever its layout says about Visible.
    if (FFormStyle == fsMDIChild)
        FFormState |= fsVisible;
    if (FFormState & fsVisible) {
        // The wish is used up before the form is shown, so it does not linger in the state.
        FFormState &= ~fsVisible;
        SetVisible(true);
    }
}

// OnCreate and OnDestroy run inside construction and destruction, where an exception must not escape
// while there is an application to report it.
static void CallReportingErrors(TCustomForm* Form, const TNotifyEvent& Event) {
    try {
        if (Event)
            Event(Form);
    } catch (...) {
        if (!Application)
            throw;
        // Called inside the catch block, where the current exception can still be examined or
        // rethrown.
        Application->HandleException(Form);
    }
}

void TCustomForm::DoCreate() {
    CallReportingErrors(this, OnCreate);
}

void TCustomForm::DoDestroy() {
    CallReportingErrors(this, OnDestroy);
}

void TCustomForm::DoShow() {
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide)
        OnHide(this);
}

// Action goes in and out: the caller sets the default, and OnClose may replace it. Without a
// handler the default stands.
void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::Activate() {
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::Paint() {
    if (OnPaint)
        OnPaint(this);
}

TCanvas* TCustomForm::Canvas() const {
    return FCanvas.get();
}

// The scope ties FCanvas to the DC being painted for as long as Paint runs, so an OnPaint handler
// draws through Canvas() into the right place.
void TCustomForm::PaintWindow(HDC DC) {
    TCanvasPaintScope scope(*FCanvas, DC);
    Paint();
}

void TCustomForm::Loaded() {
    TScrollingWinControl::Loaded();
    // The client size waits until the whole layout is read, because the border and the menu also
    // decide how large the outer window must be. A value of zero or less counts as not given: with
    // ClientWidth 400 and no ClientHeight, w is 400 and h is the present client height.
    if (FClientWidth > 0 || FClientHeight > 0) {
        TRect c = ClientRect();
        int w = FClientWidth > 0 ? FClientWidth : c.Width();
        int h = FClientHeight > 0 ? FClientHeight : c.Height();
        // Cleared so that a later Loaded does not apply an old size again.
        FClientWidth = FClientHeight = 0;
        SetClientSize(TSize(w, h));
    }
    // While loading, SetActiveControl accepts a control without asking whether it can take the
    // focus, as its own properties may not be read yet. The check is made up for here.
    if (FActiveControl && !FActiveControl->CanFocus())
        FActiveControl = nullptr;
    // A layout read into a form that already exists may say Visible = True; while it was read the form
    // could not show, and showing it again later would be taken for no change.
    if (FVisible && !(FFormState & fsCreating))
        UpdateControlState();
}

// Drops the bare pointers to a component that is going away; the setters ask for this call with
// FreeNotification. The tests do not exclude one another, because one control can be both
// FActiveControl and FFocusedControl.
void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TScrollingWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FMenu)
        FMenu = nullptr;
    if (AComponent == FWindowMenu)
        FWindowMenu = nullptr;
    if (AComponent == FActiveControl)
        FActiveControl = nullptr;
    if (AComponent == FFocusedControl)
        FFocusedControl = nullptr;
}

void TCustomForm::SetMenu(TComponent* Value) {
    FMenu = Value;
    if (Value)
        Value->FreeNotification(this);
    // The menu bar lives in the frame: the client area changes with it.
    if (FHandle)
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowMenu(TComponent* Value) {
    FWindowMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

// During creation the last value read wins: False also clears a wish that an earlier value had
// set.
void TCustomForm::SetVisibleFromStream(bool Value) {
    if (FFormState & fsCreating) {
        if (Value)
            FFormState |= fsVisible;
        else
            FFormState &= ~fsVisible;
        return;
    }
    SetVisible(Value);
}

void TCustomForm::SetClientWidthProp(int Value) {
    // The frame is not settled while the layout is being read, so the value is kept for Loaded,
    // which applies width and height in one step. SetClientHeightProp works the same way.
    if (ComponentState() & csLoading) {
        FClientWidth = Value;
        return;
    }
    SetClientWidth(Value);
}

void TCustomForm::SetClientHeightProp(int Value) {
    if (ComponentState() & csLoading) {
        FClientHeight = Value;
        return;
    }
    SetClientHeight(Value);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (FBorderStyle == Value)
        return;
    // The border comes from the styles that CreateParamsForStyle works out when a window is made,
    // so changing it means making the window anew. The border icons are handled alike.
    FBorderStyle = Value;
    if (!(ComponentState() & csLoading))
        RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (FBorderIcons == Value)
        return;
    FBorderIcons = Value;
    if (!(ComponentState() & csLoading))
        RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (FFormStyle == Value)
        return;
    // Entering or leaving an MDI role changes what CreateParams and CreateWnd build (the parent,
    // the window procedure, the client window), which a living window cannot take on. The window
    // is destroyed and, if the form was visible, brought up again by UpdateShowing.
    if ((Value == fsMDIChild || FFormStyle == fsMDIChild || Value == fsMDIForm || FFormStyle == fsMDIForm) &&
        FHandle && !(ComponentState() & csLoading)) {
        TFormStyle old = FFormStyle;
        FFormStyle = Value;
        bool visible = FVisible;
        DestroyHandle();
        (void)old;
        if (visible)
            UpdateShowing();
        return;
    }
    FFormStyle = Value;
    if (Value == fsMDIChild && !(ComponentState() & csLoading))
        SetVisible(true);
    // Staying on top needs no new window: a living one is moved into or out of the topmost group,
    // without being moved, resized or activated.
    if (FHandle && (Value == fsStayOnTop || Value == fsNormal))
        SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The window itself is asked, since the user can minimize or maximize it without SetWindowState
// being called. While fsShowing is set, and for a hidden or missing window, the stored state is
// returned, because it is what the window is about to be given.
TWindowState TCustomForm::WindowState() const {
    if (FHandle && !(FFormState & fsShowing)) {
        if (IsIconic(FHandle))
            return wsMinimized;
        if (IsZoomed(FHandle))
            return wsMaximized;
        if (IsWindowVisible(FHandle))
            return wsNormal;
    }
    return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
    // Stored even when there is nothing to change yet: CMShowingChanged reads it when the form is
    // next shown.
    FWindowState = Value;
    if (!FHandle || !IsWindowVisible(FHandle))
        return;
    switch (Value) {
    case wsMinimized:
        if (FFormStyle == fsMDIChild)
            SendMessage(FHandle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else
            ShowWindow(FHandle, SW_MINIMIZE);
        break;
    case wsMaximized:
        // A document window is maximized through its frame's client, which keeps track of the
        // active document and its state. Without a frame the window is maximized directly.
        if (FFormStyle == fsMDIChild && MDIFrame())
            SendMessage(MDIFrame()->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(FHandle), 0);
        else
            ShowWindow(FHandle, SW_MAXIMIZE);
        break;
    case wsNormal:
        ShowWindow(FHandle, SW_RESTORE);
        break;
    }
}

TRect TCustomForm::ClientRect() const {
    if (FHandle)
        return TScrollingWinControl::ClientRect();
    // Without a window the client area is worked out from the styles the window would get, so
    // layout code can ask for it early. The cast is harmless, as CreateParamsForStyle writes to
    // its argument alone.
    TCreateParams params;
    const_cast<TCustomForm*>(this)->CreateParamsForStyle(params);
    TRect c = ClientRectOfStyle(params.Style, params.ExStyle, FFormStyle != fsMDIChild && !FParent,
                                TSize(FWidth, FHeight));
    // The menu bar takes its height off the top. A bar of 20 over a client of 200 leaves 180,
    // reported from 0, 0; a bar taller than the client leaves 0, as min stops the top at the
    // bottom edge.
    if (FMenu && FormMenuHooks().BarHeight)
        c.Top = std::min(c.Bottom, c.Top + FormMenuHooks().BarHeight(this));
    return TRect(0, 0, c.Width(), c.Height());
}

// Looks at the main form first, then at the owner, then at the screen's forms, and returns the
// first MDI frame it meets. The result can be null: CreateParams raises an error in that case,
// other callers go on without a frame.
TCustomForm* TCustomForm::MDIFrame() const {
    if (Application && Application->MainForm() && Application->MainForm()->FFormStyle == fsMDIForm)
        return Application->MainForm();
    if (auto* owner = dynamic_cast<TCustomForm*>(Owner()); owner && owner->FFormStyle == fsMDIForm)
        return owner;
    if (Screen)
        for (int i = 0; i < Screen->CustomFormCount(); ++i)
            if (Screen->CustomForms(i)->FFormStyle == fsMDIForm)
                return Screen->CustomForms(i);
    return nullptr;
}

// Derives both style words from the form's properties and parent, and touches no window. That lets
// ClientRect use it before a window exists, with the same result CreateParams will get.
void TCustomForm::CreateParamsForStyle(TCreateParams& Params) {
    Params.Style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    Params.ExStyle = 0;
    switch (FBorderStyle) {
    case bsNone:
        // Without WS_POPUP the system would make a top-level window an overlapped one, with a
        // caption and border, whatever the styles leave out.
        if (!FParent && FFormStyle != fsMDIChild)
            Params.Style |= WS_POPUP;
        break;
    case bsSingle:
        Params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case bsToolWindow:
        Params.Style |= WS_CAPTION;
        Params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        Params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (FBorderStyle != bsNone) {
        if (FBorderIcons & biSystemMenu)
            Params.Style |= WS_SYSMENU;
        // Of the bordered styles only bsSingle and bsSizeable get these boxes. With the default
        // icons a bsSizeable form has the system menu and both boxes, a bsDialog form the system
        // menu alone.
        if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
            if (FBorderIcons & biMinimize)
                Params.Style |= WS_MINIMIZEBOX;
            if (FBorderIcons & biMaximize)
                Params.Style |= WS_MAXIMIZEBOX;
        }
    }
    if (FFormStyle == fsMDIChild) {
        Params.Style |= WS_CHILD;
        Params.ExStyle |= WS_EX_MDICHILD;
    } else if (FParent) {
        Params.Style |= WS_CHILD;
    }
    if (FFormStyle == fsStayOnTop && !FParent)
        Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    TScrollingWinControl::CreateParams(Params);
    // Of the styles the base class worked out, only the disabled state and WS_EX_CONTROLPARENT are
    // kept; the rest is replaced by the form's own. The base's position and size stay unless
    // changed further down.
    uint32_t disabled = Params.Style & WS_DISABLED;
    TCreateParams style;
    CreateParamsForStyle(style);
    Params.Style = style.Style | disabled;
    Params.ExStyle = style.ExStyle | (Params.ExStyle & WS_EX_CONTROLPARENT);
    Params.WindowClass.Style = CS_DBLCLKS;
    if (FFormStyle == fsMDIChild) {
        TCustomForm* frame = MDIFrame();
        if (!frame)
            throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
        // Asking for the frame's Handle comes first: the client window is made in the frame's
        // CreateWnd, so before that there is no ClientHandle to use as parent.
        Params.WndParent = frame->Handle() ? frame->ClientHandle() : nullptr;
        Params.WindowClass.WndProc = DefMDIChildProc;
        if (FPosition == poDefault || FPosition == poDefaultPosOnly) {
            // New documents step down and to the right, and start over after eight. With a caption
            // of 23 and a frame of 4 the step is 27: the third document, with two present, goes to
            // 54, 54, and the ninth back to 0, 0.
            int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
            int k = static_cast<int>(MdiChildWindows(Params.WndParent).size()) % 8;
            Params.X = Params.Y = k * step;
        }
        TRect client;
        if (FPosition == poDefault && Params.WndParent && GetClientRect(Params.WndParent, client)) {
            // The system sizes a default window: as designed where the client has room for it from its
            // cascaded place, else to the client's edge (never below half the client), so its frame and
            // lower part stay in sight.
            const auto fit = [](int designed, int room, int whole) {
                return std::min(designed, std::max(room, whole / 2));
            };
            // In a client 800 wide, a window placed at 54 has room for 746: a designed width of
            // 600 stays, 1000 becomes 746. Placed at 500 it would have room for 300, but gets 400,
            // half the client.
            Params.Width = fit(Params.Width, client.Width() - Params.X, client.Width());
            Params.Height = fit(Params.Height, client.Height() - Params.Y, client.Height());
        }
    } else if (!FParent) {
        // Chooses the window's owner, above which the system keeps it: an explicit parent window
        // first, for a modal form the active window, else the main form. HandleAllocated is asked,
        // not Handle, so that making this window does not force the main form's into being.
        if (FParentWindow) {
            Params.WndParent = FParentWindow;
        } else if (FFormState & fsModal) {
            Params.WndParent = GetActiveWindow();
        } else if (Application && Application->MainForm() && Application->MainForm() != this &&
                   Application->MainForm()->HandleAllocated()) {
            Params.WndParent = Application->MainForm()->WindowHandle();
        } else {
            Params.WndParent = nullptr;
        }
        // The system picks the place or size here. The centred positions are not handled in this
        // method; PlaceOnShow works them out at show time, when the final size is known.
        if (FPosition == poDefault || FPosition == poDefaultPosOnly)
            Params.X = Params.Y = CW_USEDEFAULT;
        if (FPosition == poDefault || FPosition == poDefaultSizeOnly)
            Params.Width = Params.Height = CW_USEDEFAULT;
    }
    Params.WindowClass.Cursor = LoadCursor(IDC_ARROW);
}

// The base class makes FHandle first; the icons and the MDI client below need it.
void TCustomForm::CreateWnd() {
    TScrollingWinControl::CreateWnd();
    SendIcons();
    if (FFormStyle == fsMDIForm) {
        RegisterMdiClientClass();
        TRect c;
        GetClientRect(FHandle, c);
        FClientHandle = CreateWindowEx(WS_EX_CLIENTEDGE, MDICLIENT_CLASS, "",
                                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                       c.Width(), c.Height(), FHandle, 0xCAC, nullptr);
        // At the bottom of the order, the client stays beneath the frame's own controls, such as
        // toolbars. Realign then reaches AlignControls, which shrinks it to the space they leave.
        SetWindowPos(FClientHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Realign();
    }
    if (FFormStyle == fsMDIChild)
        FFormState |= fsCreatedMDIChild;
    if (FFormStyle == fsStayOnTop && !FParent)
        SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::DestroyWindowHandle() {
    // The client window is a child and goes down with the frame. Forgetting it first keeps code
    // that runs during the destruction, such as AlignControls, from using it.
    FClientHandle = nullptr;
    // A document window goes through its frame's client, as MDI has it, so that what watches the client
    // (a menu bar showing the maximized window's buttons) learns that it went. The client destroys the
    // window; what is left to do below finds it gone.
    if (FFormStyle == fsMDIChild && FHandle)
        if (HWND client = GetParent(FHandle))
            SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(FHandle), 0);
    TScrollingWinControl::DestroyWindowHandle();
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
    TScrollingWinControl::AlignControls(AControl, Rect);
    // Rect now holds what the aligned controls have left over, and the client fills it. IsWindow
    // covers an alignment that runs while the client is already being taken down.
    if (FClientHandle && IsWindow(FClientHandle))
        SetWindowPos(FClientHandle, HWND_BOTTOM, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                     SWP_NOACTIVATE);
}

HICON TCustomForm::GetIconHandle() const {
    if (FIconHandle)
        return FIconHandle.get();
    return Application ? Application->GetIconHandle() : nullptr;
}

void TCustomForm::IconChanged() {
    // The window takes the new handle before the old one is freed.
    std::unique_ptr<TIconHandle> old = std::move(FIconHandle);
    // If no handle comes back, GetIconHandle falls back to the application's icon, and that is
    // what SendIcons passes on.
    FIconHandle = CreateIconHandle(*FIcon);
    SendIcons();
}

void TCustomForm::ApplicationIconChanged() {
    // A form with an icon of its own does not show the application's, so only one without needs
    // the new icon sent.
    if (!FIconHandle)
        SendIcons();
}

void TCustomForm::SendIcons() {
    // Before there is a window the icon only waits; CreateWnd calls this again once it has one.
    if (!FHandle)
        return;
    HICON icon = GetIconHandle();
    SendMessage(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

// ---- Showing ---------------------------------------------------------------------------------------------

void TCustomForm::Show() {
    // For a form that is visible already this changes nothing, but the steps below still bring it
    // to the front.
    SetVisible(true);
    if (FFormStyle == fsMDIChild) {
        if (TCustomForm* frame = MDIFrame(); frame && frame->FClientHandle && FHandle)
            SendMessage(frame->FClientHandle, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(FHandle), 0);
    } else if (FHandle && !FParent) {
        BringWindowToTop(FHandle);
        // A window disabled by a modal form is raised but not activated, so it cannot take the
        // input away from that form.
        if (IsWindowEnabled(FHandle))
            SetActiveWindow(FHandle);
    }
}

void TCustomForm::Hide() {
    SetVisible(false);
}

int ShowModalAt(TCustomForm* Form, TPoint ScreenPos) {
    Form->SetBorderStyle(bsNone);
    // With poDesigned, PlaceOnShow leaves the given place alone unless the form is too large for
    // the work area. The border goes first, as changing it can rebuild the window. Both settings
    // stay on the form after it closes.
    Form->SetPosition(poDesigned);
    Form->SetBounds(ScreenPos.X, ScreenPos.Y, Form->Width(), Form->Height());
    return Form->ShowModal();
}

void TCustomForm::PlaceOnShow() {
    if (FParent)
        return;
    const bool first = !FPositioned;
    FPositioned = true;
    if (FFormStyle == fsMDIChild)
        return;
    // The room for the window itself: the work area less the frame the window manager adds around it.
    const TRect work = Screen ? WorkAreaInsideFrame(FHandle) : TRect(0, 0, 1920, 1080);
    // A window made for a larger screen is made to fit this one once; later the user's size stands.
    bool fit = false;
    // On a work area of 1920 by 1040 a form of 2200 by 900 becomes 1920 by 900. A form shown
    // maximized or minimized keeps its size for when it is restored.
    if (first && FWindowState == wsNormal && (FWidth > work.Width() || FHeight > work.Height())) {
        fit = true;
        SetBounds(FLeft, FTop, std::min(FWidth, work.Width()), std::min(FHeight, work.Height()));
    }
    // The rectangle's own corner is added, so an area that does not start at 0 works too. A form
    // 800 wide in an area from 100 to 2020 gets 100 + (1920 - 800) / 2 = 660.
    auto centerOn = [&](const TRect& r) {
        return TPoint(r.Left + (r.Width() - FWidth) / 2, r.Top + (r.Height() - FHeight) / 2);
    };
    // A centred window is centred at every show: its owner may have moved since the last one.
    TPoint pos(FLeft, FTop);
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        pos = centerOn(work);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* over = nullptr;
        if (FPosition == poOwnerFormCenter)
            over = dynamic_cast<TCustomForm*>(Owner());
        // An owner that is no form, or is this form, gives way to the main form. If that is
        // missing, hidden or this form as well, the form is centred on the work area.
        if ((!over || over == this) && Application)
            over = Application->MainForm();
        if (over && over != this && over->Visible())
            pos = centerOn(over->BoundsRect());
        else
            pos = centerOn(work);
        break;
    }
    default:
        // Other positions are left as they are, except for a form just cut to size, which still
        // has to be brought inside the work area.
        if (!fit)
            return;
        break;
    }
    // The right and bottom limits are applied first, so the left and top edges win when both
    // cannot hold. In an area from 0 to 1000, a form 1200 wide at 50 goes to min(50, -200) = -200
    // and then to max(0, -200) = 0, keeping its caption's start in sight.
    pos.X = std::max(work.Left, std::min(pos.X, work.Right - FWidth));
    pos.Y = std::max(work.Top, std::min(pos.Y, work.Bottom - FHeight));
    SetBounds(pos.X, pos.Y, FWidth, FHeight);
}

void TCustomForm::CMShowingChanged(TMessage& Message) {
    // OnShow and OnHide run further down while the flag is set. A change of visibility from within
    // them would come back here before the outer change was finished, so it is refused.
    if (FFormState & fsShowing)
        throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
    TemporaryFlags showing(FFormState, fsShowing);
    if (Showing()) {
        // OnShow runs before the form is placed and before its window appears, so a size or
        // position set by the handler counts for the centring and the user does not see the
        // change.
        DoShow();
        PlaceOnShow();
        if (FFormStyle == fsMDIChild) {
            TCustomForm* frame = MDIFrame();
            HWND client = frame ? frame->FClientHandle : nullptr;
            bool frameMaximized = false;
            if (client)
                SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&frameMaximized));
            // MDI keeps its documents maximized together, so a maximized active document makes
            // this one maximized too, even if its own state says otherwise.
            if (FWindowState == wsMaximized || frameMaximized)
                ShowWindow(FHandle, SW_MAXIMIZE);
            else if (FWindowState == wsMinimized)
                ShowWindow(FHandle, SW_SHOWMINNOACTIVE);
            else
                ShowWindow(FHandle, SW_SHOWNA);
            // SW_SHOWNA showed the window without activating it. Activation goes through the
            // client, which also deactivates the former document. One that is to be minimized is
            // left inactive.
            if (client && FWindowState != wsMinimized)
                SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(FHandle), 0);
        } else if (FParent) {
            TScrollingWinControl::CMShowingChanged(Message);
        } else {
            int cmd = FWindowState == wsMaximized   ? SW_SHOWMAXIMIZED
                      : FWindowState == wsMinimized ? SW_SHOWMINIMIZED
                                                    : SW_SHOWNORMAL;
            ShowWindow(FHandle, cmd);
        }
    } else {
        DoHide();
        if (FParent && FFormStyle != fsMDIChild)
            TScrollingWinControl::CMShowingChanged(Message);
        else
            ShowWindow(FHandle, SW_HIDE);
    }
}

// Runs the form in a nested message loop and returns its result. In a normal end the restorers run
// in this order: hide the form, cursor, task windows, focused form, active window, focus count,
// modal flag. A new change to shared state belongs next to its own restorer, or an exception in
// between would leave it behind.
int TCustomForm::ShowModal() {
    if (FVisible || !FEnabled || (FFormState & fsModal) || FFormStyle == fsMDIChild)
        throw EInvalidOperation("Cannot make a visible window modal");
    // A control that is dragging or held down when the form opens would otherwise keep receiving
    // the mouse.
    if (HWND cap = GetCapture())
        SendMessage(cap, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    // The hint of the control that opened the form (or the one about to show for it) would stand over
    // the form, its control out of reach.
    if (Application)
        Application->CancelHint();
    // The run holds the form: a handler that frees it (its OnCloseQuery, OnClose or OnHide, a timer, a
    // button) takes it off the screen at once, and the rest of the run still reads what it was closed
    // with. Made before the loop, so that it ends after the loop's restorers.
    const TComponentAtWork atWork(this);
    // Everything the modal state changes comes back however the loop ends (a result, the program's end,
    // a handler or hook that raises, the form freed by a handler), newest change first. A form that was
    // freed (the loop is no longer Alive) is not touched. The restorers use these, so they come first.
    HWND activeWindow = GetActiveWindow();
    std::vector<HWND> windows;
    TModalLoop loop;
    loop.Watch(this);
    loop.OnExit([&] {
        if (loop.Alive())
            FFormState &= ~fsModal;
    });
    // From here on Close sets a result instead of hiding the form, and CreateParams takes the
    // active window as owner.
    FFormState |= fsModal;
    // Puts the count back at the end. If the form is opened from a focus handler with the count at
    // 12, and focus moves inside the form raise it to 20, the waiting SendFocusMessage must find
    // 12 again, or it would conclude that the focus had gone elsewhere.
    loop.Change(GFocusCount, GFocusCount);
    loop.OnExit([&] {
        if (activeWindow && IsWindow(activeWindow))
            SetActiveWindow(activeWindow);
    });
    if (Screen) {
        // The list works as a stack with its top at the front, so nested modal forms each give
        // back the focused form they found.
        Screen->SaveFocusedList().insert(Screen->SaveFocusedList().begin(), Screen->FocusedForm());
        Screen->SetFocusedForm(this);
        loop.OnExit([] {
            if (!Screen)
                return;
            auto& list = Screen->SaveFocusedList();
            if (!list.empty()) {
                Screen->SetFocusedForm(list.front());
                list.erase(list.begin());
            } else {
                Screen->SetFocusedForm(nullptr);
            }
        });
    }
    if (Application)
        windows = Application->DisableTaskWindows(nullptr);
    // In a normal end the hiding restorer below has already taken this list and left it empty.
    // This one serves the other endings: the form freed by a handler, or an exception before that
    // restorer was added.
    loop.OnExit([&] {
        if (Application)
            Application->EnableTaskWindows(windows);
    });
    if (Screen) {
        TCursor saveCursor = Screen->Cursor();
        int saveCount = Screen->CursorCount();
        Screen->SetCursor(crDefault);
        loop.OnExit([saveCursor, saveCount] {
            if (!Screen)
                return;
            // Tells whether the cursor was set again during the run. With a count of 5 at the
            // start, the default cursor set above makes it 6; still 6 at the end, the old cursor
            // comes back. At 7 a handler has chosen one since, and the default is used.
            if (Screen->CursorCount() == saveCount + 1)
                Screen->SetCursor(saveCursor);
            else
                Screen->SetCursor(crDefault);
        });
    }
    // A window made while not modal keeps the owner it had; a modal one is owned by the window that was
    // active.
    if (FHandle && activeWindow && activeWindow != FHandle)
        SetWindowLongPtr(FHandle, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(activeWindow));
    Show();
    loop.OnExit([&] {
        if (!loop.Alive())
            return;
        // The windows it disabled come back before it goes: hidden while they are disabled, it would leave
        // no window to take the activation, and the program would lose it until the owner is active again.
        if (Application)
            Application->EnableTaskWindows(std::exchange(windows, {}));
        Hide();
    });
    // Sent by hand, because the screen was told above that this form is the focused one:
    // SetFocusedControl then sees no change of form and sends no CM_ACTIVATE.
    SendMessage(Handle(), CM_ACTIVATE, 0, 0);
    // Cleared after showing and activating, so neither the result of an earlier run nor one set in
    // OnShow or OnActivate ends the loop at once.
    FModalResult = mrNone;
    // Posted, not sent, so the hook runs from within the loop below, with the form fully shown.
    if (ModalHook())
        PostMessage(FHandle, CM_RUNMODALHOOK, 0, 0);
    // Goes round once for each message handled. CloseModal may put the result back to mrNone, when
    // OnCloseQuery or OnClose refuses, and the loop then goes on.
    do {
        Application->HandleMessage();
        if (!loop.Alive())
            return mrCancel; // freed by a handler
        if (Application->Terminated())
            FModalResult = mrCancel;
        else if (!FHandle)
            FModalResult =
                mrCancel; // its window went with the window that owned it: nothing is left to answer
        else if (FModalResult != mrNone)
            CloseModal();
    } while (FModalResult == mrNone);
    int result = FModalResult;
    if (FHandle)
        SendMessage(FHandle, CM_DEACTIVATE, 0, 0);
    // If another window has become active meanwhile, it keeps the activation: the restorer reads
    // this variable by reference and does nothing when it is null.
    if (GetActiveWindow() != FHandle)
        activeWindow = nullptr;
    return result;
}

void TCustomForm::CloseModal() {
    // caNone stands if CloseQuery refuses, so a refusal and an OnClose that answers caNone both
    // reset the result and keep the form open. With caHide the result stands, and the loop's
    // restorer does the hiding.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        // Freed by its OnCloseQuery: it is closed already.
        if (DestructionStarted())
            return;
        action = caHide;
        DoClose(action);
    }
    switch (action) {
    case caNone:
        FModalResult = mrNone;
        break;
    case caFree:
        // Release only queues the freeing, so ShowModal still reads the result and restores its
        // state first.
        Release();
        break;
    default:
        break;
    }
}

bool TCustomForm::CloseQuery() {
    if (FFormStyle == fsMDIForm) {
        // A frame asks its documents first. The first refusal ends the query, and the frame's own
        // OnCloseQuery is then not called.
        for (int i = 0; i < MDIChildCount(); ++i)
            if (!MDIChildren(i)->CloseQuery())
                return false;
    }
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // Called from code as well as from the form's own messages: an OnClose that frees the form leaves it
    // whole for the rest of the close.
    const TComponentAtWork atWork(this);
    if (FFormState & fsModal) {
        // The modal loop sees the result after the current message and calls CloseModal, which
        // asks CloseQuery. Asking here too would put the question to the user twice.
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action;
    if (FFormStyle == fsMDIChild)
        action = (FBorderIcons & biMinimize) ? caMinimize : caNone;
    else
        action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // Closing the main form ends the program whatever the action, as long as it is not caNone.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::Release() {
    if (DestructionStarted())
        return; // going already
    // Posting lets the handler that called this return before the form is freed. A form without a
    // window uses the main-thread queue instead, where the call is tied to the form so that the
    // destructor can withdraw it.
    if (FHandle)
        PostMessage(FHandle, CM_RELEASE, 0, 0);
    else
        QueueInMainThread([this] { Free(); }, this);
}

// Only the form's own state counts; a parent is not asked.
bool TCustomForm::CanFocus() const {
    return FVisible && FEnabled;
}

void TCustomForm::SetFocus() {
    // An active form has passed the focus to its control already, so there is nothing to do.
    if (!FActive) {
        if (!(FVisible && FEnabled))
            throw EInvalidOperation("Cannot focus a disabled or invisible window");
        SetWindowFocus();
    }
}

// ---- Focus --------------------------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* Control) {
    if (FActiveControl == Control)
        return;
    // The control must lie on this form, not be the form itself, and be able to take the focus;
    // the last is not asked while loading, as Loaded checks it afterwards. Null passes and clears
    // the active control.
    if (Control && !(Control != this && GetParentForm(Control) == this &&
                     ((ComponentState() & csLoading) || Control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    if (Control)
        Control->FreeNotification(this);
    if (!(ComponentState() & csLoading) && FActive)
        SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
    // Read first, since for an active form SetActiveControl already moves the focus. An inactive
    // form only has the control noted and still needs SetFocus.
    bool wasActive = FActive;
    SetActiveControl(Control);
    if (!wasActive)
        SetFocus();
}

void TCustomForm::SetActive(bool Value) {
    FActive = Value;
    if (Value) {
        // On first activation the first control in tab order is chosen. A frame does not choose
        // one, as its own control would then keep the focus from the active document.
        if (!FActiveControl && FFormStyle != fsMDIForm)
            FActiveControl = FindNextControl(nullptr, true, true, false);
        SetWindowFocus();
    }
}

void TCustomForm::SetWindowFocus() {
    HWND focus = nullptr;
    // A frame's own control (on its toolbar, say) that was given the focus keeps it; otherwise the
    // frame passes the focus on to its active document window.
    if (FActiveControl && FActiveControl->CanFocus()) {
        focus = FActiveControl->Handle();
    } else if (FFormStyle == fsMDIForm) {
        if (TCustomForm* child = ActiveMDIChild())
            focus = child->Handle();
    }
    if (!focus)
        focus = Handle();
    // Skipped when the window has the focus already, which avoids another round of focus messages.
    // The qualified name is needed because the member SetFocus hides the function.
    if (focus && focus != GetFocus())
        ::plat::SetFocus(focus);
}

// Brings the records of the screen and the form in line with Control and sends the deactivate,
// activate, exit and enter messages on the way. Gives up with false when a handler moved the focus
// elsewhere, because the nested call has then set the records for the newer target. A null or
// dying control is refused before anything changes.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    if (!Control || (Control->ComponentState() & csDestroying))
        return false;
    ++GFocusCount;
    if (FFormStyle == fsMDIChild && FHandle) {
        TCustomForm* frame = MDIFrame();
        if (frame && frame->FClientHandle &&
            reinterpret_cast<HWND>(SendMessage(frame->FClientHandle, WM_MDIGETACTIVE, 0, 0)) != FHandle)
            SendMessage(frame->FClientHandle, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(FHandle), 0);
        // The focus left the frame's own controls for a document window: the frame, activated again,
        // gives it back to the document window.
        if (frame)
            frame->FActiveControl = nullptr;
    }
    if (Screen) {
        Screen->MoveFormToFocusFront(this);
        if (Screen->FocusedForm() != this) {
            if (TCustomForm* old = Screen->FocusedForm()) {
                // Cleared before the message, so that a handler which moves the focus again does
                // not make the old form receive a second CM_DEACTIVATE.
                Screen->SetFocusedForm(nullptr);
                if (!SendFocusMessage(old, CM_DEACTIVATE))
                    return false;
            }
            Screen->SetFocusedForm(this);
            if (!SendFocusMessage(this, CM_ACTIVATE))
                return false;
        }
    }
    // Null means no control has been entered yet, and the form is the root from which the way down
    // starts.
    if (!FFocusedControl)
        FFocusedControl = this;
    if (FFocusedControl != Control) {
        {
            TemporaryChange target(FFocusTarget, Control);
            // Climbs to the nearest parent that also contains the target. From Edit1 on PanelA to
            // Edit2 on PanelB, CM_EXIT goes to Edit1 and PanelA and stops at the form; below,
            // CM_ENTER goes to PanelB and then Edit2. FFocusedControl moves on before each
            // message, so a handler sees the state already changed.
            while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
                TWinControl* leaving = FFocusedControl;
                FFocusedControl = leaving->Parent();
                if (!SendFocusMessage(leaving, CM_EXIT))
                    return false;
            }
        }
        while (FFocusedControl != Control) {
            // Finds the next step down by climbing from the target to the direct child of
            // FFocusedControl, so that containers are entered from the outside in.
            TWinControl* c = Control;
            while (c->Parent() != FFocusedControl)
                c = c->Parent();
            FFocusedControl = c;
            if (!SendFocusMessage(c, CM_ENTER))
                return false;
        }
        Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
    }
    // The form itself is not recorded: having the focus on the form leaves the remembered control
    // as it was.
    if (Control != this) {
        FActiveControl = Control;
        Control->FreeNotification(this);
    }
    if (Screen)
        Screen->SetFocusState(this, Control);
    return true;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
    // A control being removed cannot receive CM_EXIT later, so the record steps up to its parent
    // without a message. When it is not being removed, FFocusedControl stays, and the next focus
    // change still sends the exit messages.
    if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl))
        FFocusedControl = Control->Parent();
    if (FActiveControl && Control->ContainsControl(FActiveControl)) {
        FActiveControl = nullptr;
    }
}

void TCustomForm::SendCancelMode(TControl* Sender) {
    // Sender travels along, so the receiver can tell where the cancelling came from. A frame also
    // passes the call to its active document, whose controls are not its own.
    if (FActive && FActiveControl)
        FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
    if (FFormStyle == fsMDIForm)
        if (TCustomForm* child = ActiveMDIChild())
            child->SendCancelMode(Sender);
}

bool TCustomForm::IsShortCut(TMessage& Message) {
    bool handled = false;
    if (OnShortCut)
        OnShortCut(Message, handled);
    // Each step is tried only if those before it left the key alone.
    if (!handled && FMenu && MenuShortCut())
        handled = MenuShortCut()(FMenu, Message);
    if (!handled && FormMenuHooks().ShortCut)
        handled = FormMenuHooks().ShortCut(this, Message);
    return handled;
}

// ---- MDI ------------------------------------------------------------------------------------------------

TCustomForm* TCustomForm::ActiveMDIChild() const {
    if (FFormStyle != fsMDIForm || !FClientHandle)
        return nullptr;
    auto* w = FindControl(reinterpret_cast<HWND>(SendMessage(FClientHandle, WM_MDIGETACTIVE, 0, 0)));
    // The cast also covers a null result and an active window that is not a form; both give null.
    return dynamic_cast<TCustomForm*>(w);
}

// Counts forms whose window sits in this frame's client, in the order of the screen's list.
// MDIChildren walks the same list with the same test, so indexes from 0 to the count less one are
// valid until a form is added or goes away.
int TCustomForm::MDIChildCount() const {
    int n = 0;
    if (FFormStyle == fsMDIForm && FClientHandle && Screen)
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->FFormStyle == fsMDIChild && Screen->Forms(i)->FHandle &&
                GetParent(Screen->Forms(i)->FHandle) == FClientHandle)
                ++n;
    return n;
}

TCustomForm* TCustomForm::MDIChildren(int Index) const {
    if (FFormStyle == fsMDIForm && FClientHandle && Screen)
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TForm* f = Screen->Forms(i);
            if (f->FFormStyle == fsMDIChild && f->FHandle && GetParent(f->FHandle) == FClientHandle) {
                // Index counts down at each match: with 2, two documents are passed over and the
                // third is returned. A negative or too large index runs off the list and gives
                // null.
                if (Index == 0)
                    return f;
                --Index;
            }
        }
    return nullptr;
}

void TCustomForm::Cascade() {
    if (FFormStyle == fsMDIForm && FClientHandle)
        SendMessage(FClientHandle, WM_MDICASCADE, 0, 0);
}

void TCustomForm::Tile() {
    if (FFormStyle == fsMDIForm && FClientHandle)
        SendMessage(FClientHandle, WM_MDITILE,
                    FTileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

void TCustomForm::ArrangeIcons() {
    if (FFormStyle == fsMDIForm && FClientHandle)
        SendMessage(FClientHandle, WM_MDIICONARRANGE, 0, 0);
}

void TCustomForm::Next() {
    if (FFormStyle == fsMDIForm && FClientHandle)
        SendMessage(FClientHandle, WM_MDINEXT, 0, 0);
}

void TCustomForm::Previous() {
    // The last argument turns the direction round: 0 in Next goes forward, 1 goes back.
    if (FFormStyle == fsMDIForm && FClientHandle)
        SendMessage(FClientHandle, WM_MDINEXT, 0, 1);
}

// ---- Messages ------------------------------------------------------------------------------------------

void TCustomForm::WMActivate(TMessage& Message) {
    // The high word of WParam tells whether the window is minimized and must be masked off, or a
    // minimized window losing activation would count as active.
    SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
}

void TCustomForm::WMMDIActivate(TMessage& Message) {
    DefaultHandler(Message);
    if (FFormStyle != fsMDIChild)
        return;
    // Both the document that loses the activation and the one that gains it get this message;
    // LParam names the one that gains it.
    bool active = reinterpret_cast<HWND>(Message.LParam) == FHandle;
    FActive = active;
    if (!active)
        return;
    TCustomForm* frame = MDIFrame();
    // The focus moves only while the frame is the active window. A document activated in the
    // background would otherwise pull the focus over; the frame passes it on when it is activated
    // itself.
    if (frame && frame->FHandle && GetActiveWindow() == frame->FHandle) {
        if (!FActiveControl)
            FActiveControl = FindNextControl(nullptr, true, true, false);
        SetWindowFocus();
    }
}

void TCustomForm::WMClose(TMessage&) {
    Close();
}

void TCustomForm::WMSysCommand(TMessage& Message) {
    // The system uses the low four bits of the command for itself, so they are masked off: 0xF032
    // becomes 0xF030, which is SC_MAXIMIZE.
    if ((Message.WParam & 0xFFF0) == SC_MINIMIZE)
        FWindowState = wsMinimized;
    else if ((Message.WParam & 0xFFF0) == SC_MAXIMIZE)
        FWindowState = wsMaximized;
    else if ((Message.WParam & 0xFFF0) == SC_RESTORE)
        FWindowState = wsNormal;
    DefaultHandler(Message);
}

void TCustomForm::CMDialogKey(TMessage& Message) {
    // GetKeyState is negative while a key is down, so >= 0 means up. With Alt held, this block is
    // skipped.
    if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.WParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            if (FFormStyle == fsMDIChild) {
                if (TCustomForm* frame = MDIFrame()) {
                    // Ctrl+Tab in a document goes to the next one, and with Shift to the previous
                    // one. A form that is no document leaves the key to the base class.
                    GetKeyState(VK_SHIFT) >= 0 ? frame->Next() : frame->Previous();
                    Message.Result = 1;
                    return;
                }
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (FActiveControl && FActiveControl->Parent()) {
                // Arrow keys move among the controls of the same parent, and the last argument
                // lets them stop at controls that are not tab stops. Right and down go forward.
                FActiveControl->Parent()->SelectNext(
                    FActiveControl, Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        }
    }
    TScrollingWinControl::Dispatch(Message);
    // Escape closes the form only when no control took the key, so a control with a use for it
    // comes first. As the form is modal, Close just sets mrCancel.
    if (Message.Result == 0 && Message.WParam == VK_ESCAPE && FEscapeCloses && (FFormState & fsModal)) {
        Close();
        Message.Result = 1;
    }
}

void TCustomForm::Dispatch(TMessage& Message) {
    // With a menu attached, the hook sees a message before the form does and can keep it from
    // going further.
    if (FMenu && FormMenuHooks().Message && FormMenuHooks().Message(this, Message))
        return;
    switch (Message.Msg) {
    case WM_ACTIVATE:
        WMActivate(Message);
        break;
    case WM_MDIACTIVATE:
        WMMDIActivate(Message);
        break;
    case WM_ACTIVATEAPP:
        if (Application)
            Application->ActivateChanged(Message.WParam != 0);
        TScrollingWinControl::Dispatch(Message);
        break;
    case WM_NCACTIVATE:
        TScrollingWinControl::Dispatch(Message);
        // The active MDI child's caption follows the frame's.
        if (FFormStyle == fsMDIForm)
            if (TCustomForm* child = ActiveMDIChild())
                SendMessage(child->Handle(), WM_NCACTIVATE, Message.WParam, 0);
        break;
    case WM_CLOSE:
        WMClose(Message);
        break;
    case WM_SYSCOMMAND:
        WMSysCommand(Message);
        break;
    case WM_SETFOCUS:
        TScrollingWinControl::Dispatch(Message);
        // The form itself got the focus: it passes it on to its active control or MDI child.
        if (FHandle && GetFocus() == FHandle) {
            if (FFormStyle == fsMDIForm) {
                if (TCustomForm* child = ActiveMDIChild())
                    ::plat::SetFocus(child->Handle());
            } else if (FActiveControl && FActiveControl != this && FActiveControl->CanFocus()) {
                ::plat::SetFocus(FActiveControl->Handle());
            }
        }
        break;
    case WM_PAINT: {
        TemporaryFlags painting(FControlState, csCustomPaint);
        TScrollingWinControl::Dispatch(Message);
        break;
    }
    case CM_SHOWINGCHANGED:
        CMShowingChanged(Message);
        break;
    case CM_ACTIVATE:
        Activate();
        break;
    case CM_DEACTIVATE:
        Deactivate();
        break;
    case CM_DIALOGKEY:
        CMDialogKey(Message);
        break;
    case CM_ISSHORTCUT:
        Message.Result = IsShortCut(Message) ? 1 : 0;
        break;
    case CM_RELEASE:
        // The form does not exist after this call, so nothing that reads a member may follow it.
        Free();
        break;
    case CM_RUNMODALHOOK:
        if (ModalHook()) {
            // Runs a copy, so a hook that calls SetModalHook does not destroy the function it is
            // running in.
            TModalHook hook = ModalHook();
            hook(*this);
        }
        break;
    case CM_TEXTCHANGED:
        TScrollingWinControl::Dispatch(Message);
        break;
    default:
        TScrollingWinControl::Dispatch(Message);
        break;
    }
}

} // namespace plat
