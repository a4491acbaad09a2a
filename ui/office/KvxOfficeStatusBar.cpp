/*
 * A status bar control for forms: it lays out a row of panels, paints them in the colours of a
 * styler, and keeps clock, key-state, blinking and animated panels current from a window timer.
 * Panels hold text and settings and report changes to the bar, which works out rectangles from
 * their widths and repaints. Painting and hit testing both read the panel list, so the geometry in
 * PanelRect and DrawPanels has to stay in step. A timer tick changes panels by setting their text,
 * so the equality test in SetText decides whether anything is redrawn. The current styler is
 * either the one assigned from outside or an internal one the bar creates for itself, and painting
 * of panels stops when neither is there.
 */
#include "ui/office/KvxOfficeStatusBar.h"

#include <algorithm>
#include <vector>

#include "platform/backend/InputCodes.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/markup/MarkupText.h"
#include "ui/markup/PictureContainer.h"

namespace ui::statusbar {

using namespace plat;

PLAT_CLASS_INFO(TProgressStyle, TPersistent)
PLAT_CLASS_INFO(TKvxOfficeStatusPanel, TCollectionItem)
PLAT_CLASS_INFO(TKvxOfficeStatusPanels, TCollection)
PLAT_CLASS_INFO(TDummyHintControl, TControl)
PLAT_CLASS_INFO_CREATABLE(TKvxOfficeStatusBar, TCustomControl)

PLAT_PROPERTIES(TProgressStyle) {
    using P = TProgressStyle;
    props.Integer("Min", &P::Min, &P::SetMin, 0);
    props.Integer("Max", &P::Max, &P::SetMax, 100);
    props.Integer("Position", &P::Position, &P::SetPosition, 0);
    props.Enum("Indication", &P::Indication, &P::SetIndication, kProgressIndicationNames, piPercentage);
    props.Color("BackGround", &P::BackGround, &P::SetBackGround, clNone);
    props.Color("Level0Color", &P::Level0Color, &P::SetLevel0Color, 0x00FF00);
    props.Color("Level0ColorTo", &P::Level0ColorTo, &P::SetLevel0ColorTo, 0xE1FFE1);
    props.Color("Level1Color", &P::Level1Color, &P::SetLevel1Color, 0x00FFFF);
    props.Color("Level1ColorTo", &P::Level1ColorTo, &P::SetLevel1ColorTo, 0xCAFFFF);
    props.Color("Level2Color", &P::Level2Color, &P::SetLevel2Color, 0x53A9FF);
    props.Color("Level2ColorTo", &P::Level2ColorTo, &P::SetLevel2ColorTo, 0xA8D3FF);
    props.Color("Level3Color", &P::Level3Color, &P::SetLevel3Color, 0x0000FF);
    props.Color("Level3ColorTo", &P::Level3ColorTo, &P::SetLevel3ColorTo, 0xCACAFF);
    props.Integer("Level1Perc", &P::Level1Perc, &P::SetLevel1Perc, 70);
    props.Integer("Level2Perc", &P::Level2Perc, &P::SetLevel2Perc, 90);
    props.Color("BorderColor", &P::BorderColor, &P::SetBorderColor, clBlack);
    props.Boolean("ShowBorder", &P::ShowBorder, &P::SetShowBorder, false);
    props.Boolean("Stacked", &P::Stacked, &P::SetStacked, false);
    props.Boolean("ShowPercentage", &P::ShowPercentage, &P::SetShowPercentage, true);
    props.Boolean("CompletionSmooth", &P::CompletionSmooth, &P::SetCompletionSmooth, false);
    props.Boolean("ShowGradient", &P::ShowGradient, &P::SetShowGradient, true);
    props.String("Prefix", &P::Prefix, &P::SetPrefix);
    props.String("Suffix", &P::Suffix, &P::SetSuffix);
}

PLAT_PROPERTIES(TKvxOfficeStatusPanel) {
    using P = TKvxOfficeStatusPanel;
    props.Enum("Alignment", &P::Alignment, &P::SetAlignment, kAlignmentNames, taLeftJustify);
    props.Boolean("Animated", &P::Animated, &P::SetAnimated, false);
    props.Integer("AnimationDelay", &P::AnimationDelay, &P::SetAnimationDelay, 0);
    props.Component("AnimationImages", &P::AnimationImages, &P::SetAnimationImages);
    props.Enum("AppearanceStyle", &P::AppearanceStyle, &P::SetAppearanceStyle, kPanelAppearanceStyleNames);
    props.Boolean("AutoSize", &P::AutoSize, &P::SetAutoSize, false);
    // A panel that follows the bar's reading direction leaves this out of the stream, because
    // loading it would go through SetBiDiMode, which ends the following.
    props.Enum("BiDiMode", &P::BiDiMode, &P::SetBiDiMode, kBiDiModeNames).Stored([](const P& p) {
        return !p.ParentBiDiMode();
    });
    props.Boolean("Button", &P::Button, &P::SetButton, false);
    // Stored whatever its value: the constructor takes the initial format from the locale of the
    // running machine, so there is no fixed default to compare with. TimeFormat is treated the
    // same way.
    props.String("DateFormat", &P::DateFormat, &P::SetDateFormat).Stored([](const P&) { return true; });
    props.Boolean("Enabled", &P::Enabled, &P::SetEnabled, true);
    props.Integer("HTMLOffsetX", &P::HTMLOffsetX, &P::SetHTMLOffsetX, 2);
    props.Integer("HTMLOffsetY", &P::HTMLOffsetY, &P::SetHTMLOffsetY, 2);
    // An index of -1 means no picture, and AutoSizePanels then adds no room for one.
    props.Integer("ImageIndex", &P::ImageIndex, &P::SetImageIndex, -1);
    props.Integer("MinWidth", &P::MinWidth, &P::SetMinWidth, 20);
    props.Object("OfficeHint", &P::OfficeHint, &P::SetOfficeHint);
    props.Boolean("ParentBiDiMode", &P::ParentBiDiMode, &P::SetParentBiDiMode, true);
    props.Object("Progress", &P::Progress, &P::SetProgress);
    props.Enum("Style", &P::Style, &P::SetStyle, kPanelStyleNames, psHTML);
    props.String("Text", &P::Text, &P::SetText);
    props.String("TimeFormat", &P::TimeFormat, &P::SetTimeFormat).Stored([](const P&) { return true; });
    props.Integer("Width", &P::Width, &P::SetWidth);
}

PLAT_PROPERTIES(TKvxOfficeStatusPanels) {}

PLAT_PROPERTIES(TDummyHintControl) {
    props.Object("OfficeHint", &TDummyHintControl::OfficeHint, &TDummyHintControl::SetOfficeHint);
}

PLAT_PROPERTIES(TKvxOfficeStatusBar) {
    using B = TKvxOfficeStatusBar;
    // Matches the alignment the constructor sets, so a bar at the bottom counts as having its
    // default.
    props.Default("Align", static_cast<int>(alBottom));
    props.Boolean("AnchorHint", &B::AnchorHint, &B::SetAnchorHint);
    props.Enum("AntiAlias", &B::AntiAlias, &B::SetAntiAlias, kAntiAliasNames, aaClearType);
    props.Boolean("AutoHint", &B::AutoHint, &B::SetAutoHint, false);
    props.Component("DisabledImages", &B::DisabledImages, &B::SetDisabledImages);
    props.Component("Images", &B::Images, &B::SetImages);
    props.Collection("Panels", &B::Panels);
    props.Component("PictureContainer", &B::PictureContainer, &B::SetPictureContainer);
    props.Boolean("SimplePanel", &B::SimplePanel, &B::SetSimplePanel, false);
    props.String("SimpleText", &B::SimpleText, &B::SetSimpleText);
    props.Boolean("SizeGrip", &B::SizeGrip, &B::SetSizeGrip, true);
    // At -1 no panel stretches and the last one fills the rest of the bar.
    props.Integer("StretchPanel", &B::StretchPanel, &B::SetStretchPanel, -1);
    props.Component("Styler", &B::Styler, &B::SetStyler);
    props.Color("URLColor", &B::URLColor, &B::SetURLColor);
    props.Boolean("UseSystemFont", &B::UseSystemFont, &B::SetUseSystemFont, true);
    props.String("Version", &B::Version, &B::SetVersion);
    props.Event("OnAnchorClick", &B::OnAnchorClick);
    props.Event("OnAnchorEnter", &B::OnAnchorEnter);
    props.Event("OnAnchorExit", &B::OnAnchorExit);
    props.Event("OnDrawPanel", &B::OnDrawPanel);
    props.Event("OnHint", &B::OnHint);
    props.Event("OnPanelClick", &B::OnPanelClick);
    props.Event("OnPanelDblClick", &B::OnPanelDblClick);
    props.Event("OnPanelRightClick", &B::OnPanelRightClick);
}

namespace {

// The constructor of this static object registers the bar's class during static initialisation,
// before main runs.
struct TKvxOfficeStatusBarRegistrar {
    TKvxOfficeStatusBarRegistrar() { RegisterClasses({&TKvxOfficeStatusBar::StaticClass()}); }
} kvxOfficeStatusBarRegistrar;

constexpr uint32_t kStatusBarVersion = PackVersion(1, 2, 0, 4);
constexpr TColor kDisabledText = 0x808080;

bool Designing(const TComponent* C) {
    return (C->ComponentState() & csDesigning) != 0;
}

// Until the toolbar family answers, the bar's parent is never its office form.
class TNoFrameQuery : public IStatusBarFrameQuery {
public:
    // Answering false makes DrawFrameCorners leave at once, so a bar without a registered query
    // draws no frame corners.
    bool IsToolBarForm(TWinControl*) const override { return false; }
    bool PagerCaptionTextColor(TWinControl*, TColor&) const override { return false; }
} noFrameQuery;

// Not null at any time, so callers use it without a test: SetStatusBarFrameQuery puts the built-in
// answerer back when it is given null. The pointer does not own its object, which has to live as
// long as it is installed.
IStatusBarFrameQuery* frameQuery = &noFrameQuery;

// The low bit of GetKeyState is the toggle state of a lock key; whether the key is held down is in
// the high bit and is not wanted here.
bool KeyToggled(uint16_t Vk) {
    return (GetKeyState(Vk) & 1) != 0;
}

// Coordinates are signed 16-bit halves. On a monitor left of the primary one a low word of 0xFFF6
// has to become -10, not 65526, hence the cast through int16_t.
int SignedLo(LPARAM L) {
    return static_cast<int16_t>(L & 0xFFFF);
}
int SignedHi(LPARAM L) {
    return static_cast<int16_t>((L >> 16) & 0xFFFF);
}

} // namespace

// Returns the query that was installed, or null for the built-in one. Passing that result back
// later restores the earlier state in both cases.
IStatusBarFrameQuery* SetStatusBarFrameQuery(IStatusBarFrameQuery* Query) {
    IStatusBarFrameQuery* previous = frameQuery == &noFrameQuery ? nullptr : frameQuery;
    frameQuery = Query ? Query : &noFrameQuery;
    return previous;
}

// --- Progress settings -----------------------------------------------------------------------------------

void TProgressStyle::Changed() {
    // Settings without an owning panel have nothing on screen to repaint.
    if (FOwner)
        FOwner->InvalidatePanel();
}

// Takes over the values field by field without going through the setters, and leaves FOwner alone
// so that the settings still report to their own panel. A source of another type, null included,
// throws before a field is touched.
void TProgressStyle::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TProgressStyle*>(Source);
    if (!src)
        throw EInvalidCast("Invalid class typecast");
    FBackGround = src->FBackGround;
    FIndication = src->FIndication;
    FMin = src->FMin;
    FMax = src->FMax;
    FPosition = src->FPosition;
    FShowPercentage = src->FShowPercentage;
    FShowGradient = src->FShowGradient;
    FStacked = src->FStacked;
    FShowBorder = src->FShowBorder;
    FBorderColor = src->FBorderColor;
    FCompletionSmooth = src->FCompletionSmooth;
    FLevel0Color = src->FLevel0Color;
    FLevel0ColorTo = src->FLevel0ColorTo;
    FLevel1Color = src->FLevel1Color;
    FLevel1ColorTo = src->FLevel1ColorTo;
    FLevel2Color = src->FLevel2Color;
    FLevel2ColorTo = src->FLevel2ColorTo;
    FLevel3Color = src->FLevel3Color;
    FLevel3ColorTo = src->FLevel3ColorTo;
    FLevel1Perc = src->FLevel1Perc;
    FLevel2Perc = src->FLevel2Perc;
    FPrefix = src->FPrefix;
    FSuffix = src->FSuffix;
}

// --- Panels ----------------------------------------------------------------------------------------------

TKvxOfficeStatusPanel::TKvxOfficeStatusPanel(TCollection* Collection)
    : TCollectionItem(Collection), FTimeFormat(FormatSettings().LongTimeFormat),
      FDateFormat(FormatSettings().ShortDateFormat), FProgress(std::make_unique<TProgressStyle>(this)),
      FImageIndexes(std::make_unique<TStringList>()), FOfficeHint(std::make_unique<TKvxHintInfo>()) {
    // A new panel starts with the bar's reading direction. A panel made outside a bar's collection
    // keeps the field's initial value.
    if (TKvxOfficeStatusBar* bar = StatusBar())
        FBiDiMode = bar->BiDiMode();
}

TKvxOfficeStatusPanel::~TKvxOfficeStatusPanel() {
    // The remaining panels move up to fill the gap, so the whole bar is redrawn. PanelsChanged
    // ignores the call while the bar itself is going away.
    if (TKvxOfficeStatusBar* bar = StatusBar())
        bar->PanelsChanged();
}

// Null when the panel is in no collection, in a collection of another type, or in one without a
// bar; callers test the result for that reason.
TKvxOfficeStatusBar* TKvxOfficeStatusPanel::StatusBar() const {
    auto* panels = dynamic_cast<TKvxOfficeStatusPanels*>(Collection());
    return panels ? panels->StatusBar() : nullptr;
}

std::string TKvxOfficeStatusPanel::DisplayName() const {
    return FText.empty() ? TCollectionItem::DisplayName() : FText;
}

// Copies through the setters, so equal values cost nothing and changed ones repaint. Button,
// Enabled, the image and animation settings, the HTML offsets and the reading direction stay as
// the target has them.
void TKvxOfficeStatusPanel::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TKvxOfficeStatusPanel*>(Source);
    if (!src) {
        TCollectionItem::Assign(Source);
        return;
    }
    SetText(src->FText);
    SetWidth(src->FWidth);
    SetAlignment(src->FAlignment);
    SetStyle(src->FStyle);
    SetDateFormat(src->FDateFormat);
    SetTimeFormat(src->FTimeFormat);
    SetProgress(src->FProgress.get());
    SetOfficeHint(src->FOfficeHint.get());
    SetAppearanceStyle(src->FAppearanceStyle);
    // Comes after text and style because switching it on measures the panels at once, and the
    // measurement depends on both.
    SetAutoSize(src->FAutoSize);
    SetMinWidth(src->FMinWidth);
}

void TKvxOfficeStatusPanel::RepaintBar() {
    if (TKvxOfficeStatusBar* bar = StatusBar())
        bar->Invalidate();
}

// Repaints just this panel's rectangle. Before the window exists there is nothing to repaint, and
// in simple mode the single text covers the whole bar, so a panel rectangle would have no meaning.
void TKvxOfficeStatusPanel::InvalidatePanel() {
    TKvxOfficeStatusBar* bar = StatusBar();
    if (!bar || !bar->HandleAllocated())
        return;
    if (bar->SimplePanel()) {
        bar->Invalidate();
        return;
    }
    const TRect r = bar->PanelRect(Index());
    InvalidateRect(bar->WindowHandle(), &r, false);
}

// An unchanged text returns at once. The timer sets clock and key texts on each tick and depends
// on this test to avoid needless repaints; code that wants a repaint with the same text has to
// pass through a different one, as TimerTick does.
void TKvxOfficeStatusPanel::SetText(const std::string& Value) {
    if (FText == Value)
        return;
    FText = Value;
    // False reports a change of this item alone, so the collection's Update repaints one panel and
    // not the whole bar.
    Changed(false);
    if (FAutoSize)
        if (TKvxOfficeStatusBar* bar = StatusBar())
            bar->AutoSizePanels();
}

void TKvxOfficeStatusPanel::SetWidth(int Value) {
    if (FWidth == Value)
        return;
    FWidth = Value;
    // The panels to the right shift with this width, and so does a stretch panel's edge, so one
    // panel's rectangle would not be enough.
    RepaintBar();
}

// There is no equality test, so setting true again measures again. Setting false keeps the width
// from the last measurement.
void TKvxOfficeStatusPanel::SetAutoSize(bool Value) {
    FAutoSize = Value;
    if (Value)
        if (TKvxOfficeStatusBar* bar = StatusBar())
            bar->AutoSizePanels();
}

// Builds a setter that ignores an equal value and otherwise stores the new one and repaints the
// whole bar. The widths stay as they are, so settings that must trigger a measurement, such as
// Text and AutoSize, have setters of their own.
#define KVX_PANEL_SETTER(Name, Type, Field)                                                                  \
    void TKvxOfficeStatusPanel::Set##Name(Type Value) {                                                      \
        if (Field == Value)                                                                                  \
            return;                                                                                          \
        Field = Value;                                                                                       \
        RepaintBar();                                                                                        \
    }
KVX_PANEL_SETTER(Style, TKvxOfficeStatusPanelStyle, FStyle)
KVX_PANEL_SETTER(Alignment, TAlignment, FAlignment)
KVX_PANEL_SETTER(AppearanceStyle, TPanelAppearanceStyle, FAppearanceStyle)
KVX_PANEL_SETTER(Button, bool, FButton)
KVX_PANEL_SETTER(Enabled, bool, FEnabled)
KVX_PANEL_SETTER(DateFormat, const std::string&, FDateFormat)
KVX_PANEL_SETTER(TimeFormat, const std::string&, FTimeFormat)
KVX_PANEL_SETTER(HTMLOffsetX, int, FHTMLOffsetX)
KVX_PANEL_SETTER(HTMLOffsetY, int, FHTMLOffsetY)
KVX_PANEL_SETTER(ImageIndex, int, FImageIndex)
#undef KVX_PANEL_SETTER

void TKvxOfficeStatusPanel::SetAnimationImages(TCustomImageList* Value) {
    FAnimationImages = Value;
    // A panel is a collection item and not a component, so the bar asks for the destruction notice
    // in its place and clears the panel's pointer in Notification.
    if (Value)
        if (TKvxOfficeStatusBar* bar = StatusBar())
            Value->FreeNotification(bar);
}

void TKvxOfficeStatusPanel::SetAnimationDelay(int Value) {
    // Negative delays are ignored. TimerTick divides by the delay plus one, which therefore stays
    // at 1 or more for values set here.
    if (Value >= 0)
        FAnimationDelay = Value;
}

void TKvxOfficeStatusPanel::SetBiDiMode(TBiDiMode Value) {
    if (FBiDiMode == Value)
        return;
    FBiDiMode = Value;
    // A direction of its own ends the following, so a later change of the bar's direction passes
    // this panel by and the value is stored with the form. Setting the direction it already has
    // returns earlier and leaves the following on.
    FParentBiDiMode = false;
    InvalidatePanel();
}

// Switching it on takes over the bar's direction immediately. The field is written directly
// because SetBiDiMode would clear the flag again.
void TKvxOfficeStatusPanel::SetParentBiDiMode(bool Value) {
    FParentBiDiMode = Value;
    if (Value)
        if (TKvxOfficeStatusBar* bar = StatusBar())
            FBiDiMode = bar->BiDiMode();
}

TKvxOfficeStatusPanels::TKvxOfficeStatusPanels(TKvxOfficeStatusBar* Bar)
    : TCollection(TCollectionItemClass::Of<TKvxOfficeStatusPanel>()), FBar(Bar) {}

TPersistent* TKvxOfficeStatusPanels::GetOwner() const {
    return FBar;
}

// A given item means that one panel changed; null means the collection as a whole did, for
// instance by a new order.
void TKvxOfficeStatusPanels::Update(TCollectionItem* Item) {
    if (!FBar)
        return;
    if (Item)
        static_cast<TKvxOfficeStatusPanel*>(Item)->InvalidatePanel();
    else
        FBar->PanelsChanged();
}

// An invisible control that carries hint data. Panels are not controls, so HintShow passes the
// hint of the panel under the mouse to this one and names it as the hint's control.
TDummyHintControl::TDummyHintControl(TComponent* AOwner)
    : TControl(AOwner), FOfficeHint(std::make_unique<TKvxHintInfo>()) {
    SetVisible(false);
}

TDummyHintControl::~TDummyHintControl() = default;

// --- The bar ---------------------------------------------------------------------------------------------

TKvxOfficeStatusBar::TKvxOfficeStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(ControlStyle() | csCaptureMouse | csClickEvents | csDoubleClicks | csAcceptsControls);
    // The bar owns the internal styler as a component and is also its client. From here on
    // FCurrentStyler, the one painting reads, points at this styler or at the assigned one, and
    // FStyler stays null until one is assigned.
    FInternalStyler = new TCustomKvxOfficeStatusBarStyler(this);
    FInternalStyler->SetName("InternalStyler");
    FCurrentStyler = FInternalStyler;
    FInternalStyler->AddClient(this);
    SetColor(clBtnFace);
    SetHeight(19);
    SetAlign(alBottom);
    FPanels = std::make_unique<TKvxOfficeStatusPanels>(this);
    // Following the parent's font has to end before the system font is applied; otherwise a
    // CM_PARENTFONTCHANGED message would switch the system font off.
    SetParentFont(false);
    ApplySystemFont();
    FHintCarrier = new TDummyHintControl(this);
    SetDoubleBuffered(true);
}

TKvxOfficeStatusBar::~TKvxOfficeStatusBar() {
    BeforeDestruction();
    // Both stylers must forget this client before it is gone, or a later colour change would reach
    // a destroyed bar. The internal styler may already be null if StylerDestroyed ran for it.
    if (FStyler)
        FStyler->RemoveClient(this);
    if (FInternalStyler)
        FInternalStyler->RemoveClient(this);
    FStyler = nullptr;
    FCurrentStyler = nullptr;
    // The pointer is already null while reset destroys the panels, so a panel that reports its
    // removal through PanelsChanged finds no list and causes no repaint.
    FPanels.reset();
}

std::string TKvxOfficeStatusBar::Version() const {
    return VersionText(kStatusBarVersion);
}

// Between BeginUpdate and EndUpdate single changes cause no repaint here. The null test matters at
// both ends of the bar's life, when the list does not exist yet or is being destroyed.
void TKvxOfficeStatusBar::PanelsChanged() {
    if (FPanels && FPanels->UpdateCount() == 0 && !(ComponentState() & csDestroying))
        Invalidate();
}

void TKvxOfficeStatusBar::SetSimplePanel(bool Value) {
    if (FSimplePanel == Value)
        return;
    FSimplePanel = Value;
    Invalidate();
}

void TKvxOfficeStatusBar::SetSimpleText(const std::string& Value) {
    if (FSimpleText == Value)
        return;
    // In right-to-left layout the two tabs become part of the stored text, so \"abc\" is held as
    // five characters and WM_GETTEXTLENGTH answers 5.
    FSimpleText = UseRightToLeftAlignment() ? "\t\t" + Value : Value;
    Invalidate();
}

void TKvxOfficeStatusBar::SetSizeGrip(bool Value) {
    if (FSizeGrip == Value)
        return;
    FSizeGrip = Value;
    // A window that exists is built anew. That passes through DestroyWnd and CreateWnd, which stop
    // the timer and start it again for the new handle.
    if (HandleAllocated())
        RecreateWnd();
}

// Accepts -1 for no stretching or the index of an existing panel, and ignores other values. With
// three panels the range is -1 to 2.
void TKvxOfficeStatusBar::SetStretchPanel(int Value) {
    if (Value < -1 || Value >= FPanels->Count())
        return;
    FStretchPanel = Value;
    Invalidate();
}

void TKvxOfficeStatusBar::SetStyler(TCustomKvxOfficeStatusBarStyler* Value) {
    // An equal styler is skipped, but null is let through even when none is assigned, so that
    // SetStyler(nullptr) reliably falls back to the internal one.
    if (Value == FStyler && Value)
        return;
    // The internal styler keeps the bar as a client even if it had been assigned here, because it
    // is still needed as the fallback.
    if (FStyler && FStyler != FInternalStyler) {
        FStyler->RemoveClient(this);
        FStyler->RemoveFreeNotification(this);
    }
    FStyler = Value;
    if (Value) {
        FCurrentStyler = Value;
        // Two separate links: the client list belongs to the styler, while the free notification
        // brings its destruction to Notification, so that no stale pointer is left.
        Value->AddClient(this);
        Value->FreeNotification(this);
    } else {
        FCurrentStyler = FInternalStyler;
    }
    Invalidate();
}

// Drops the pointers to a styler that is being destroyed. Losing the assigned one falls back to
// the internal one; losing the internal one while it is in use leaves FCurrentStyler null, which
// DrawPanels and DrawPanel test for. A styler that is neither of the two changes nothing.
void TKvxOfficeStatusBar::StylerDestroyed(TCustomKvxOfficeStatusBarStyler* AStyler) {
    if (AStyler == FInternalStyler) {
        FInternalStyler = nullptr;
        if (FCurrentStyler == AStyler)
            FCurrentStyler = nullptr;
        return;
    }
    if (AStyler == FStyler) {
        FStyler = nullptr; // already gone from its list
        FCurrentStyler = FInternalStyler;
        Invalidate();
    }
}

void TKvxOfficeStatusBar::SetUseSystemFont(bool Value) {
    if (FUseSystemFont == Value)
        return;
    FUseSystemFont = Value;
    if (Value) {
        // The parent's font is let go first, or its next change would clear the flag again.
        // Switching the flag off leaves the font as it is.
        if (ParentFont())
            SetParentFont(false);
        ApplySystemFont();
    }
}

void TKvxOfficeStatusBar::ApplySystemFont() {
    if (FUseSystemFont && Screen && Screen->HintFont())
        Font()->Assign(Screen->HintFont());
}

void TKvxOfficeStatusBar::SetAntiAlias(TAntiAlias Value) {
    FAntiAlias = Value;
    Invalidate();
}

void TKvxOfficeStatusBar::SetImages(TCustomImageList* Value) {
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    Invalidate();
}

void TKvxOfficeStatusBar::SetDisabledImages(TCustomImageList* Value) {
    FDisabledImages = Value;
    if (Value)
        Value->FreeNotification(this);
    Invalidate();
}

void TKvxOfficeStatusBar::SetPictureContainer(TPictureContainer* Value) {
    FPictureContainer = Value;
    if (Value)
        Value->FreeNotification(this);
    Invalidate();
}

void TKvxOfficeStatusBar::SetURLColor(TColor Value) {
    FURLColor = Value;
    Invalidate();
}

// Panels that follow the bar get the new direction written straight into the field, since their
// setter would end the following. Panels with a direction of their own are passed over.
void TKvxOfficeStatusBar::SetBiDiMode(TBiDiMode Value) {
    if (FBiDiMode == Value)
        return;
    FBiDiMode = Value;
    for (int i = 0; i < FPanels->Count(); ++i)
        if (TKvxOfficeStatusPanel* p = FPanels->GetItem(i); p->ParentBiDiMode())
            p->FBiDiMode = Value;
    Invalidate();
}

void TKvxOfficeStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The panels drew the pictures of what went: they are drawn again without them.
    bool shown = false;
    if (AComponent == FPictureContainer) {
        FPictureContainer = nullptr;
        shown = true;
    }
    // While the bar is being destroyed the work below is skipped, since it would repaint and
    // switch stylers on a control that is going away.
    if (ComponentState() & csDestroying)
        return;
    if (AComponent == FImages) {
        FImages = nullptr;
        shown = true;
    }
    if (AComponent == FDisabledImages) {
        FDisabledImages = nullptr;
        shown = true;
    }
    if (AComponent == FHintCarrier)
        FHintCarrier = nullptr;
    if (AComponent == FInternalStyler)
        StylerDestroyed(FInternalStyler);
    else if (FStyler && AComponent == FStyler)
        SetStyler(nullptr);
    // The panels' image lists were registered in the bar's name, so the bar has to clear them
    // here. One list may serve several panels, which is why the loop does not stop at the first
    // match.
    for (int i = 0; FPanels && i < FPanels->Count(); ++i)
        if (FPanels->GetItem(i)->FAnimationImages == AComponent) {
            FPanels->GetItem(i)->FAnimationImages = nullptr;
            shown = true;
        }
    if (shown)
        Invalidate();
}

void TKvxOfficeStatusBar::Loaded() {
    TCustomControl::Loaded();
    // Clock, date and lock-key texts are filled first, so that the measuring that follows sees
    // real text and not an empty panel.
    TimerTick();
    AutoSizePanels();
}

// --- Geometry --------------------------------------------------------------------------------------------

int TKvxOfficeStatusBar::OtherPanelsWidth() const {
    int w = 0;
    for (int i = 0; i < FPanels->Count(); ++i)
        if (i != FStretchPanel)
            w += FPanels->GetItem(i)->Width();
    return w;
}

// Walks the panels from the left. For a bar 300 wide with widths 80, 100, 50 and panel 1
// stretching, the others need 130, so the panels get 0 to 80, 80 to 250 and 250 to 299. The max
// calls turn a lack of room into an empty rectangle instead of a reversed one. A bad index gives
// -1 on all four sides. DrawPanels does its own walk, so a change to the layout has to be made in
// both.
TRect TKvxOfficeStatusBar::PanelRect(int Index) const {
    const int W = Width(), H = Height(), n = FPanels->Count();
    if (Index < 0 || Index >= n)
        return TRect(-1, -1, -1, -1);
    int x = 0;
    for (int j = 0; j < n; ++j) {
        const int left = x;
        int right;
        if (j == FStretchPanel) {
            right = std::max(x, x + W - OtherPanelsWidth());
            x = right;
        } else if (j == n - 1) {
            right = std::max(W - 1, x);
        } else {
            right = x + FPanels->GetItem(j)->Width();
            x = right;
        }
        if (j == Index)
            return TRect(left, 1, right, H - 1);
    }
    return TRect(-1, -1, -1, -1);
}

// Looks at the horizontal position alone. Both edges count as inside, so on a shared edge the left
// panel wins: with the first panel ending at 80, X = 80 belongs to it and 81 to the next.
int TKvxOfficeStatusBar::PanelAt(int X) const {
    for (int i = 0; i < FPanels->Count(); ++i) {
        const TRect r = PanelRect(i);
        if (r.Left <= X && X <= r.Right)
            return i;
    }
    return -1;
}

int TKvxOfficeStatusBar::PanelEdgeAt(int X) const {
    for (int i = 0; i < FPanels->Count(); ++i) {
        const int r = PanelRect(i).Right;
        // One pixel of tolerance on either side: an edge at 80 is hit from 79 to 81.
        if (r - 2 < X && X < r + 2)
            return i;
    }
    return -1;
}

void TKvxOfficeStatusBar::InvalidatePanel(int Index) {
    if (!HandleAllocated())
        return;
    // An index outside the list repaints the whole bar instead of being dropped.
    if (Index < 0 || Index >= FPanels->Count()) {
        Invalidate();
        return;
    }
    const TRect r = PanelRect(Index);
    InvalidateRect(WindowHandle(), &r, true);
}

// The grip needs a parent that is itself a form with a sizeable border and is not maximized. A bar
// placed on a panel inside the form shows none.
bool TKvxOfficeStatusBar::IsSizeGripVisible() const {
    if (!FSizeGrip)
        return false;
    auto* form = dynamic_cast<TCustomForm*>(Parent());
    if (!form)
        return false;
    const TFormBorderStyle bs = form->BorderStyle();
    return (bs == bsSizeable || bs == bsSizeToolWin) && form->WindowState() != wsMaximized;
}

void TKvxOfficeStatusBar::MarkupOptions(TMarkupOptions& Options) const {
    Options.Images = FImages;
    Options.PictureContainer = FPictureContainer;
    Options.ShadowColor = 0x808080;
    Options.HoverColor = clNone;
    Options.HoverFontColor = clNone;
    Options.URLColor = FURLColor;
    Options.Scale = 1.0;
    Options.LineSpacing = 0;
    // The counter runs from 0 to 10, so blinking text shows for 0 to 5 and is hidden for 6 to 10.
    Options.BlinkOn = FTickCounter <= 5;
}

TCanvas& TKvxOfficeStatusBar::MeasureCanvas() {
    if (HandleAllocated())
        return *Canvas();
    // Panels are measured while the bar is being built or loaded, before it has a window to ask.
    if (!FMeasureBitmap) {
        FMeasureBitmap = std::make_unique<TBitmap>();
        FMeasureBitmap->SetSize(1, 1);
    }
    return *FMeasureBitmap->Canvas();
}

// Lays the text out without drawing, in a box 1000 wide, and returns its longest line. The font
// already selected in the measuring canvas counts, so the caller has to set it first.
int TKvxOfficeStatusBar::MeasureMarkup(const std::string& Text) {
    TMarkupOptions options;
    MarkupOptions(options);
    options.MeasureOnly = true;
    TMarkupResult result;
    DrawMarkupText(MeasureCanvas(), Text, TRect(0, 0, 1000, 100), options, result);
    return result.MaxLineWidth;
}

void TKvxOfficeStatusBar::AutoSizePanels() {
    if (FInAutoSize || !FPanels)
        return;
    // A width change repaints and may measure again; one layout at a time.
    TemporaryChange<bool> inAutoSize(FInAutoSize, true);
    TCanvas& canvas = MeasureCanvas();
    canvas.SetFont(Font());
    const int n = FPanels->Count();
    for (int i = 0; i < n; ++i) {
        TKvxOfficeStatusPanel* p = FPanels->GetItem(i);
        if (p->AutoSize()) {
            // Stays -1 for styles without a measurable text, and for empty text outside HTML
            // panels; the panel then keeps the width it has.
            int width = -1;
            std::string s;
            int extra = 0;
            switch (p->Style()) {
            case psHTML:
                width = std::max(MeasureMarkup(p->Text()) + 10, p->MinWidth());
                break;
            case psText:
            case psTime:
            case psDate:
                s = p->Text();
                break;
            case psNumLock:
                // The label is measured even while the key is off and the panel's text is empty,
                // so the panel does not change width when the key is pressed.
                s = "NUM";
                break;
            case psCapsLock:
                s = "CAP";
                break;
            case psScrollLock:
                s = "SCRL";
                break;
            case psImage:
                s = p->Text();
                if (FImages && p->ImageIndex() >= 0)
                    extra = FImages->Width();
                break;
            case psOwnerDraw:
            case psProgress:
            case psImageList:
            case psAnimation:
            case psEllipsText:
            case psFileEllipsText:
                break;
            }
            if (!s.empty()) {
                TRect calc;
                DrawPanelText(canvas, p->Alignment(), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
                              TRect(0, 0, 1000, 100), s, canvas.Font(), true, false, FAntiAlias, true, calc);
                // A text 40 wide with a 16 pixel image gives 40 + 16 + 12 = 68. As the last panel
                // of a bar with a grip it becomes 84. The minimum applies before the grip is
                // added, so a very short text with a minimum of 20 ends at 36 there.
                width = std::max(calc.Right - calc.Left + extra + 12, p->MinWidth());
            }
            // Room for the grip is added to what was measured, once: never to the width of the last run.
            if (width >= 0 && FSizeGrip && i == n - 1)
                width += 16;
            if (width >= 0)
                p->SetWidth(width);
        }
    }
}

// --- Painting --------------------------------------------------------------------------------------------

void TKvxOfficeStatusBar::Paint() {
    DrawPanels();
    DrawFrameCorners();
    if (FStyler && FStyler->BorderColor() != clNone) {
        TCanvas* c = Canvas();
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetWidth(1);
        c->Pen()->SetColor(FStyler->BorderColor());
        c->MoveTo(0, 0);
        c->LineTo(Width(), 0);
    }
}

// Fills the bar from the left with the same widths as PanelRect, but with drawing edges of its
// own: the outer columns are left for the frame. The grip and the frame follow the panels because
// they lie over them.
void TKvxOfficeStatusBar::DrawPanels() {
    if (!FCurrentStyler)
        return;
    const int W = Width(), H = Height(), n = FPanels->Count();
    const TRect clip = Canvas()->ClipRect();
    if (FSimplePanel) {
        DrawSimplePanel();
    } else {
        int x = 0;
        for (int j = 0; j < n; ++j) {
            TKvxOfficeStatusPanel* p = FPanels->GetItem(j);
            TRect r(x, 0, 0, H - 1);
            if (j == FStretchPanel) {
                // This panel absorbs what the others leave. When they need more than the bar has,
                // its rectangle is empty and DrawPanel returns without drawing.
                r.Right = std::max(x, x + W - OtherPanelsWidth());
            } else if (j == n - 1 && FStretchPanel == -1) {
                r.Right = std::max(W, x);
            } else {
                r.Right = x + p->Width();
            }
            x = r.Right;
            // Keeps the panels off the left and right columns, where the frame lines below are
            // drawn.
            if (r.Left == 0)
                r.Left = 1;
            if (r.Right == W - 1)
                r.Right = W - 2;
            // A panel outside the part being repainted would draw nothing that shows.
            TRect visible;
            if (IntersectRect(visible, TRect(r.Left, r.Top, r.Right, r.Bottom + 1), clip))
                DrawPanel(p, r);
        }
    }
    if (IsSizeGripVisible())
        DrawSizeGrip(TRect(W - 18, 0, W - 3, H - 1));
    TCanvas* c = Canvas();
    const TColor border = FCurrentStyler->BorderColor();
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(border);
    // Left, bottom and right sides in the border colour; the top is then drawn over in a mix with
    // white, so it differs from the other three.
    c->MoveTo(0, 0);
    c->LineTo(0, H - 1);
    c->LineTo(W - 1, H - 1);
    c->LineTo(W - 1, 0);
    c->Pen()->SetColor(MixColors(border, clWhite, 80));
    c->MoveTo(0, 0);
    c->LineTo(W, 0);
}

void TKvxOfficeStatusBar::DrawFrameCorners() {
    TWinControl* parent = Parent();
    if (!parent || !frameQuery->IsToolBarForm(parent) || IsVistaOrLater())
        return;
    // Grey is the starting point, the pager's caption colour replaces it, and the border colour of
    // an assigned styler has the last word. pagerColour is read just when the query says it has
    // filled it.
    TColor colour = 0x808080;
    TColor pagerColour;
    if (frameQuery->PagerCaptionTextColor(parent, pagerColour))
        colour = pagerColour;
    if (FStyler && FStyler->BorderColor() != clNone)
        colour = FStyler->BorderColor();
    // Resolved to RGB first, so that a system colour that happens to be white is also replaced by
    // black.
    if (ColorToRGB(colour) == clWhite)
        colour = clBlack;
    const int W = Width(), H = Height();
    TCanvas* c = Canvas();
    c->Pen()->SetColor(colour);
    c->Pen()->SetWidth(1);
    // Start and end points of two strokes per side at both lower corners. LineTo leaves out its
    // end pixel, so 0 to 7 paints columns 0 to 6 on the left and W - 1 to W - 8 paints seven
    // columns on the right, which makes the sides mirror each other.
    const int lines[][4] = {{0, H - 7, 0, H},
                            {1, H - 4, 1, H},
                            {0, H - 1, 7, H - 1},
                            {1, H - 2, 4, H - 2},
                            {W - 1, H - 7, W - 1, H},
                            {W - 2, H - 4, W - 2, H},
                            {W - 1, H - 1, W - 8, H - 1},
                            {W - 2, H - 2, W - 5, H - 2}};
    for (const auto& l : lines) {
        c->MoveTo(l[0], l[1]);
        c->LineTo(l[2], l[3]);
    }
}

// The light appearance colours the full width and the panels are ignored. DrawPanels has already
// made sure that a current styler exists.
void TKvxOfficeStatusBar::DrawSimplePanel() {
    TVistaBackground* a = FCurrentStyler->PanelAppearanceLight();
    TCanvas* c = Canvas();
    DrawOfficeTile(*c, TRect(0, 0, Width(), Height()), a->Color(), a->ColorTo(), a->ColorMirror(),
                   a->ColorMirrorTo(), clNone);
    c->SetFont(Font());
    c->Font()->SetColor(a->TextColor());
    c->Brush()->SetStyle(bsClear);
    TMarkupOptions options;
    MarkupOptions(options);
    DrawMarkupText(*c, FSimpleText, TRect(3, 3, Width() - 1, Height() - 1), options);
}

void TKvxOfficeStatusBar::DrawSizeGrip(const TRect& R) {
    TCanvas* c = Canvas();
    const int L = R.Left, B = R.Bottom;
    auto square = [c](int X, int Y, TColor Colour) {
        c->Pen()->SetColor(Colour);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Colour);
        c->Rectangle(X, Y, X + 2, Y + 2);
    };
    // Distances from the left and up from the bottom for six dots: three in the lowest row, two
    // above and one at the top right, forming the usual grip triangle.
    const int offsets[][2] = {{5, 4}, {9, 4}, {13, 4}, {13, 8}, {13, 12}, {9, 8}};
    const TColor light = MixColors(FCurrentStyler->PanelAppearanceDark()->Color(), clWhite, 50);
    // The light dots are drawn first and the darker ones then one pixel up and to the left. For
    // the first offset the dark square starts at L + 4, B - 5 over a light one at L + 5, B - 4,
    // which leaves a light rim at the lower right.
    for (const auto& o : offsets)
        square(L + o[0], B - o[1], light);
    for (const auto& o : offsets)
        square(L + o[0] - 1, B - o[1] - 1, FCurrentStyler->BorderColor());
}

void TKvxOfficeStatusBar::DrawPanelBackground(TKvxOfficeStatusPanel* Panel, const TRect& R) {
    TVistaBackground* a = Panel->AppearanceStyle() == psDark ? FCurrentStyler->PanelAppearanceDark()
                                                             : FCurrentStyler->PanelAppearanceLight();
    const int index = Panel->Index();
    TColor border, color, colorTo, mirror, mirrorTo;
    // Pressed takes precedence over hot, and both count for button panels alone; other panels keep
    // the normal colours.
    if (Panel->Button() && index == FDownPanel) {
        border = a->BorderColorDown(), color = a->ColorDown(), colorTo = a->ColorDownTo();
        mirror = a->ColorMirrorDown(), mirrorTo = a->ColorMirrorDownTo();
    } else if (Panel->Button() && index == FHotPanel) {
        border = a->BorderColorHot(), color = a->ColorHot(), colorTo = a->ColorHotTo();
        mirror = a->ColorMirrorHot(), mirrorTo = a->ColorMirrorHotTo();
    } else {
        border = a->BorderColor(), color = a->Color(), colorTo = a->ColorTo();
        mirror = a->ColorMirror(), mirrorTo = a->ColorMirrorTo();
    }
    TCanvas* c = Canvas();
    TRect tile = R;
    // Panels after the first give up two columns on the left for the separator that is drawn
    // below.
    if (index > 0)
        tile.Left += 2;
    DrawOfficeTile(*c, tile, color, colorTo, mirror, mirrorTo, border);
    if (index == 0)
        return;
    // The separator is two columns wide, each shaded towards the middle row and back. With t = 0
    // and b = 18 the middle is 9, and the upper part runs to m + 1 so that it overlaps the lower
    // one and leaves no gap.
    const int t = R.Top, b = R.Bottom, m = t + (b - t) / 2;
    const TColor base = a->ColorTo();
    const TColor mix70 = MixColors(base, clWhite, 70), mix50 = MixColors(base, clWhite, 50),
                 mix10 = MixColors(base, clWhite, 10);
    const int x = R.Left;
    FillStepGradient(*c, mix70, base, 40, TRect(x, t, x + 1, m + 1), false);
    FillStepGradient(*c, base, mix70, 40, TRect(x, m, x + 1, b), false);
    FillStepGradient(*c, mix50, mix10, 40, TRect(x + 1, t, x + 2, m + 1), false);
    FillStepGradient(*c, mix10, mix50, 40, TRect(x + 1, m, x + 2, b), false);
}

void TKvxOfficeStatusBar::DrawPanelTextLine(TKvxOfficeStatusPanel* Panel, TAlignment Alignment,
                                            uint32_t Flags, const TRect& R, bool Ellipsis) {
    TRect calc;
    // The enabled state passed here is the bar's. A disabled panel is already shown by the grey
    // that DrawPanel put into the canvas font, so that font has to be set before this call.
    DrawPanelText(*Canvas(), Alignment, Flags, R, Panel->Text(), Canvas()->Font(), Enabled(), true,
                  FAntiAlias, Ellipsis, calc);
}

// Draws the background, narrows the rectangle step by step for border, separator and grip,
// prepares font and brush, and then draws the content by style. Right-to-left layout turns align
// to the right whatever the panel's own setting.
void TKvxOfficeStatusBar::DrawPanel(TKvxOfficeStatusPanel* Panel, const TRect& Rect) {
    if (Rect.Left >= Rect.Right || Rect.Top >= Rect.Bottom || !FCurrentStyler)
        return;
    TRect r = Rect;
    if (FStyler && FStyler->BorderColor() != clNone) {
        r.Top += 1;
        r.Bottom -= 1;
    }
    const TAlignment align = UseRightToLeftAlignment() ? taRightJustify : Panel->Alignment();
    DrawPanelBackground(Panel, r);
    r.Left += 2;
    r.Right -= 2;
    const int index = Panel->Index();
    // The last panel gives 15 pixels to the grip. If nothing is left its background stays and the
    // content is skipped.
    if (IsSizeGripVisible() && index == FPanels->Count() - 1) {
        r.Right -= 15;
        if (r.Left >= r.Right)
            return;
    }
    TVistaBackground* a = Panel->AppearanceStyle() == psDark ? FCurrentStyler->PanelAppearanceDark()
                                                             : FCurrentStyler->PanelAppearanceLight();
    TCanvas* c = Canvas();
    c->SetFont(Font());
    c->Font()->SetStyle(a->TextStyle());
    TColor textColour = a->TextColor();
    if (Panel->Button() && index == FDownPanel)
        textColour = a->TextColorDown();
    else if (Panel->Button() && index == FHotPanel)
        textColour = a->TextColorHot();
    // Taken before the disabled grey is applied: a progress panel keeps its normal, hot or pressed
    // text colour even when it is disabled.
    const TColor progressColour = textColour;
    c->Font()->SetColor(Panel->Enabled() ? textColour : kDisabledText);
    // Markup draws hidden blink text in the brush colour: the tile's colour where the text sits.
    c->Brush()->SetColor(a->ColorTo());
    c->Brush()->SetStyle(bsClear);

    auto alignFlags = [](TAlignment A) -> uint32_t {
        return A == taRightJustify ? uint32_t(DT_RIGHT) : A == taCenter ? uint32_t(DT_CENTER) : 0u;
    };
    auto drawImage = [&](TCustomImageList* List, int X, int Y, int Index, bool Enabled) {
        // The same index is used in both lists, so the disabled images have to be in the order of
        // the normal ones. Without a disabled list the normal list draws the picture in its
        // disabled form.
        if (!Enabled && FDisabledImages)
            FDisabledImages->Draw(c, X, Y, Index, true);
        else
            List->Draw(c, X, Y, Index, Enabled);
    };

    switch (Panel->Style()) {
    case psHTML: {
        TRect r2(r.Left + Panel->HTMLOffsetX(), r.Top + Panel->HTMLOffsetY(), r.Right, r.Bottom);
        if (align != taLeftJustify) {
            TMarkupOptions measure;
            MarkupOptions(measure);
            measure.MeasureOnly = true;
            TMarkupResult m;
            DrawMarkupText(*c, Panel->Text(), r2, measure, m);
            const int w = m.MaxLineWidth;
            // Shifts the text just when it fits. With r from 100 to 200, an offset of 2 and text
            // 40 wide, r2 starts at 102; right alignment moves the start to 200 - 40 - 2 = 158,
            // centring to 102 + (98 - 40) / 2 = 131. Wider text keeps its left start, so its
            // beginning stays readable.
            if (r2.Right - r2.Left > w) {
                if (align == taRightJustify)
                    r2.Left = r2.Right - w - Panel->HTMLOffsetX();
                else
                    r2.Left += (r2.Right - r2.Left - w) / 2;
            }
        }
        TMarkupOptions options;
        MarkupOptions(options);
        DrawMarkupText(*c, Panel->Text(), r2, options);
        break;
    }
    case psOwnerDraw:
        if (OnDrawPanel) {
            // The handler gets the panel's full rectangle, not the narrowed one, over a finished
            // background and with font and brush already set. Without a handler the panel is drawn
            // as plain text.
            OnDrawPanel(this, Panel, Rect);
            break;
        }
        [[fallthrough]];
    case psText:
    case psTime:
    case psDate:
    case psNumLock:
    case psCapsLock:
    case psScrollLock: {
        TRect t = r;
        t.Left += 2;
        t.Right -= 2;
        DrawPanelTextLine(Panel, Panel->Alignment(),
                          DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | alignFlags(align), t,
                          true);
        break;
    }
    case psProgress: {
        TGaugeSettings s;
        TProgressStyle* p = Panel->Progress();
        s.Level0Color = p->Level0Color(), s.Level0ColorTo = p->Level0ColorTo();
        s.Level1Color = p->Level1Color(), s.Level1ColorTo = p->Level1ColorTo();
        s.Level2Color = p->Level2Color(), s.Level2ColorTo = p->Level2ColorTo();
        s.Level3Color = p->Level3Color(), s.Level3ColorTo = p->Level3ColorTo();
        s.Level1Perc = p->Level1Perc(), s.Level2Perc = p->Level2Perc();
        s.BorderColor = p->BorderColor();
        s.ShowBorder = p->ShowBorder(), s.Stacked = p->Stacked(), s.ShowPercentage = p->ShowPercentage();
        s.CompletionSmooth = p->CompletionSmooth(), s.ShowGradient = p->ShowGradient();
        // The settings hold a pointer to this local font, so it has to stay alive until
        // PaintProgressBar returns.
        TFont font;
        font.Assign(c->Font());
        font.SetColor(progressColour);
        s.Font = &font;
        s.Steps = 11;
        s.Position = p->Position();
        s.BackgroundColor = p->BackGround();
        s.IsPercent = p->Indication() == piPercentage;
        s.Suffix = p->Suffix(), s.Prefix = p->Prefix(), s.Text = Panel->Text();
        PaintProgressBar(*c, r, ProgressPercent(p->Min(), p->Max(), p->Position()), s);
        break;
    }
    case psImage: {
        if (FImages) {
            // With r from 100 to 200 and a 16 pixel image, left alignment puts the image at 102
            // and the text from 120. Right alignment puts the image at 182 and ends the text
            // there.
            const int x = align == taRightJustify ? r.Right - FImages->Width() - 2 : r.Left + 2;
            const int y = r.Top + (r.Bottom - r.Top - FImages->Height()) / 2;
            drawImage(FImages, x, y, Panel->ImageIndex(), Panel->Enabled());
            if (align == taRightJustify)
                r.Right = x; // the text stays left of the image
            else
                r.Left = x + FImages->Width();
        }
        r.Left += 2;
        DrawPanelTextLine(Panel, align,
                          DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                              alignFlags(Panel->Alignment()),
                          r, true);
        break;
    }
    case psImageList:
        if (FImages) {
            for (int i = 0; i < Panel->ImageIndexes()->Count(); ++i) {
                r.Left += 2;
                const int y = r.Top + (r.Bottom - r.Top - FImages->Height()) / 2;
                // The indexes are kept as text; an entry that is not a number becomes -1.
                drawImage(FImages, r.Left, y, StrToIntDef((*Panel->ImageIndexes())[i], -1), Panel->Enabled());
                r.Left += FImages->Width();
            }
        }
        break;
    case psAnimation:
        if (TCustomImageList* frames = Panel->AnimationImages()) {
            r.Left += 2;
            const int y = r.Top + (r.Bottom - r.Top - frames->Height()) / 2;
            // A panel that is not animated shows the first frame, wherever its index stopped.
            frames->Draw(c, r.Left, y, Panel->Animated() ? Panel->AnimationIndex() : 0, true);
            r.Left += frames->Width();
        }
        r.Left += 2;
        DrawPanelTextLine(Panel, Panel->Alignment(),
                          DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                              alignFlags(Panel->Alignment()),
                          r, true);
        break;
    case psEllipsText:
    case psFileEllipsText: {
        // A file path loses characters from its middle, so that the file name stays visible; other
        // text is cut at its end.
        const bool path = Panel->Style() == psFileEllipsText;
        uint32_t flags =
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (path ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS);
        if (align == taLeftJustify)
            r.Left += 2;
        flags |= alignFlags(align);
        DrawPanelTextLine(Panel, Panel->Alignment(), flags, r, !path);
        break;
    }
    }
}

// --- Timer and live panels -------------------------------------------------------------------------------

void TKvxOfficeStatusBar::CreateWnd() {
    // The window has to exist first, since the timer is bound to its handle and is started anew
    // for each window.
    TCustomControl::CreateWnd();
    // A bar that is new in the designer gets four panels to start with. A bar that has panels is
    // left alone, so recreating the window adds none.
    if (Designing(this) && FPanels->Count() == 0)
        for (int w : {80, 100, 130, 50})
            FPanels->Add()->SetWidth(w);
    FTimerID = SetTimer(WindowHandle(), kTimerId, kTimerInterval);
}

void TKvxOfficeStatusBar::DestroyWnd() {
    // The timer is stopped while the handle still exists; the base call gives it up. The zero
    // afterwards marks that no timer is running.
    if (FTimerID && HandleAllocated())
        KillTimer(WindowHandle(), FTimerID);
    FTimerID = 0;
    TCustomControl::DestroyWnd();
}

void TKvxOfficeStatusBar::Tick() {
    TimerTick();
    // The counter steps through eleven values, 0 to 10, after the panels were updated. A repaint
    // asked for during the tick is therefore painted with the next value, which the blink timing
    // depends on.
    FTickCounter = FTickCounter + 1 > 10 ? 0 : FTickCounter + 1;
}

void TKvxOfficeStatusBar::TimerTick() {
    if (ComponentState() & csDestroying)
        return;
    const int n = FPanels->Count();
    // The count is read again on each round, so a list that got shorter on the way is not read
    // past its end.
    for (int i = 0; i < n && i < FPanels->Count(); ++i) {
        TKvxOfficeStatusPanel* p = FPanels->GetItem(i);
        switch (p->Style()) {
        case psHTML:
            // At 5 the repaint is requested and the counter then moves to 6, so the paint finds
            // blinking text hidden; at 10 it wraps to 0 and the text shows again. The text is
            // taken away and put back because SetText ignores an equal one. The search is done in
            // upper case so that the tag counts in either case.
            if ((FTickCounter == 5 || FTickCounter == 10) &&
                UpperCase(p->Text()).find("<BLINK") != std::string::npos) {
                const std::string text = p->Text();
                p->SetText("");
                p->SetText(text);
            }
            break;
        case psTime:
            // Set on each tick, but the panel repaints just when the formatted text differs; a
            // format without seconds changes once a minute.
            p->SetText(FormatDateTime(p->TimeFormat(), SystemClock().LocalNow()));
            break;
        case psDate:
            p->SetText(FormatDateTime(p->DateFormat(), SystemClock().LocalNow()));
            break;
        case psNumLock:
            p->SetText(KeyToggled(VK_NUMLOCK) ? "NUM" : "");
            break;
        case psCapsLock:
            p->SetText(KeyToggled(VK_CAPITAL) ? "CAP" : "");
            break;
        case psScrollLock:
            p->SetText(KeyToggled(VK_SCROLL) ? "SCRL" : "");
            break;
        case psAnimation:
            // A delay of 0 advances on each tick; a delay of 2 advances when the counter is 0, 3,
            // 6 or 9. Because the counter wraps after 10, the step from 9 to the next 0 takes two
            // ticks instead of three.
            if (TCustomImageList* frames = p->AnimationImages();
                frames && FTickCounter % (p->AnimationDelay() + 1) == 0) {
                // A list that shrank since the last step starts again at the first frame.
                p->FAnimationIndex = p->FAnimationIndex >= frames->Count() - 1 ? 0 : p->FAnimationIndex + 1;
                const std::string text = p->Text();
                // The frame index is not part of the text, so a brief different text is what makes
                // SetText ask for the repaint.
                p->SetText("*");
                p->SetText(text);
            }
            break;
        case psText:
        case psOwnerDraw:
        case psProgress:
        case psImage:
        case psImageList:
        case psEllipsText:
        case psFileEllipsText:
            break;
        }
    }
}

bool TKvxOfficeStatusBar::DoHint() {
    if (!OnHint)
        return false;
    OnHint(this);
    return true;
}

// True means the bar itself showed the text, in the simple text or in the first panel. False comes
// back both when automatic hints are off and when an OnHint handler took over, so it does not mean
// that nothing was shown.
bool TKvxOfficeStatusBar::ShowApplicationHint(const std::string& HintText) {
    if (!FAutoHint || DoHint())
        return false;
    if (FSimplePanel || FPanels->Count() == 0)
        SetSimpleText(HintText);
    else
        FPanels->GetItem(0)->SetText(HintText);
    return true;
}

// --- Mouse, hints, links ---------------------------------------------------------------------------------

std::string TKvxOfficeStatusBar::AnchorAt(int X, int Y) {
    TRect r;
    std::string text;
    if (FSimplePanel) {
        text = FSimpleText;
        r = TRect(1, 1, Width() - 1, Height() - 1);
    } else {
        const int p = PanelAt(X);
        if (p < 0)
            return {};
        text = FPanels->GetItem(p)->Text();
        r = PanelRect(p);
    }
    if (text.empty())
        return {};
    TMarkupOptions options;
    MarkupOptions(options);
    options.NoDraw = true;
    options.X = X;
    options.Y = Y;
    TMarkupResult result;
    TCanvas* c = Canvas();
    c->SetFont(Font());
    if (DrawMarkupText(*c, text, r, options, result))
        return result.LinkTarget;
    return {};
}

void TKvxOfficeStatusBar::SetHotPanel(int Index) {
    if (Index == FHotPanel)
        return;
    // The new index is stored before the repaints are requested. The old panel has to be redrawn
    // to lose its highlight and the new one to gain it; -1 stands for none and needs no redraw.
    const int old = std::exchange(FHotPanel, Index);
    if (old >= 0)
        InvalidatePanel(old);
    if (Index >= 0)
        InvalidatePanel(Index);
}

void TKvxOfficeStatusBar::SetDownPanel(int Index) {
    if (Index == FDownPanel)
        return;
    const int old = std::exchange(FDownPanel, Index);
    if (old >= 0)
        InvalidatePanel(old);
    if (Index >= 0)
        InvalidatePanel(Index);
}

void TKvxOfficeStatusBar::MouseMove(TShiftState Shift, int X, int Y) {
    // Dragging an edge in the designer changes the width by the distance from the press: 80 wide,
    // pressed at 200 and now at 215 gives 95. It is computed from the start values, so rounding or
    // skipped moves do not add up.
    if (Designing(this) && FDesignResizePanel >= 0 && FDesignResizePanel < FPanels->Count())
        FPanels->GetItem(FDesignResizePanel)->SetWidth(FDesignStartWidth + X - FDesignStartX);
    const std::string anchor = AnchorAt(X, Y);
    const int p = PanelAt(X);
    // A hint belongs to one panel, so crossing into another cancels the one on display and lets
    // the new panel's hint appear.
    if (p != FHintPanel) {
        if (Application)
            Application->CancelHint();
        FHintPanel = p;
    }
    if (p < 0) {
        SetHotPanel(-1);
    } else if (p != FHotPanel) {
        const bool button = FPanels->GetItem(p)->Button() && Y > 0 && Y < Height();
        SetHotPanel(button ? p : -1);
    }
    if (!anchor.empty()) {
        // Enter fires when the pointer comes onto a link or goes straight to a different one, not
        // on each move within it. Going straight from link to link raises no exit event; that
        // comes when the pointer leaves links for plain text.
        if (Cursor() == crDefault || anchor != FLastAnchor) {
            FLastAnchor = anchor;
            SetCursor(crHandPoint);
            if (FAnchorHint && Application)
                Application->CancelHint();
            if (OnAnchorEnter)
                OnAnchorEnter(this, anchor);
        }
    } else if (Cursor() == crHandPoint) {
        SetCursor(crDefault);
        if (OnAnchorExit)
            OnAnchorExit(this, "");
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TKvxOfficeStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    const int p = PanelAt(X);
    if (Designing(this)) {
        // Notes which edge was pressed together with the start position and width; MouseMove
        // computes the new width from these three values until MouseUp clears the edge.
        FDesignResizePanel = PanelEdgeAt(X);
        FDesignStartX = X;
        if (FDesignResizePanel >= 0)
            FDesignStartWidth = FPanels->GetItem(FDesignResizePanel)->Width();
    }
    if (p < 0) {
        SetDownPanel(-1);
    } else if (p != FDownPanel) {
        // Just button panels can be held down; pressing another panel clears the pressed state.
        const bool button = FPanels->GetItem(p)->Button() && Y > 0 && Y < Height();
        SetDownPanel(button ? p : -1);
    }
    // The events pass the panel index as found, so handlers have to expect -1 for a press outside
    // the panels.
    if (Button == mbLeft && OnPanelClick)
        OnPanelClick(this, p);
    else if (Button == mbRight && OnPanelRightClick)
        OnPanelRightClick(this, p);
    const std::string anchor = AnchorAt(X, Y);
    if (anchor.empty())
        return;
    // Web and mail links go to the link service and do not reach OnAnchorClick; other targets are
    // left to the handler. This happens on the press, whichever button was used.
    if (anchor.find("://") != std::string::npos || anchor.find("mailto:") != std::string::npos)
        OpenLink(anchor); // the link service refuses anything but web and mail links
    else if (OnAnchorClick)
        OnAnchorClick(this, anchor);
}

void TKvxOfficeStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // Ends a drag in the designer and releases the pressed panel, wherever the button came up.
    FDesignResizePanel = -1;
    SetDownPanel(-1);
}

void TKvxOfficeStatusBar::Resize() {
    TCustomControl::Resize();
    // A stretching or last panel changes with the bar's width, so the whole bar is redrawn; while
    // loading, Loaded takes care of the layout later.
    if (!(ComponentState() & csLoading))
        Invalidate();
}

void TKvxOfficeStatusBar::HintShow(TMessage& Message) {
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    Message.Result = 0;
    if (!info || !FHintCarrier)
        return;
    const int p = PanelAt(info->CursorPos.X);
    if (p < 0)
        return;
    TKvxOfficeStatusPanel* panel = FPanels->GetItem(p);
    // The panel's own hint comes first; for a link in an HTML panel the title and notes are then
    // replaced with the link's target, and the hint is moved 10 pixels right of and above the
    // pointer.
    FHintCarrier->SetOfficeHint(panel->OfficeHint());
    if (panel->Style() == psHTML && FAnchorHint) {
        const std::string anchor = AnchorAt(info->CursorPos.X, info->CursorPos.Y);
        if (!anchor.empty()) {
            const TPoint screen = ClientToScreen(info->CursorPos);
            info->HintPos = TPoint(screen.X + 10, screen.Y - 10);
            FHintCarrier->OfficeHint()->SetTitle("");
            FHintCarrier->OfficeHint()->Notes()->SetText(anchor);
        }
    }
    info->HintControl = FHintCarrier;
}

void TKvxOfficeStatusBar::NCHitTest(TMessage& Message) {
    // The base class goes first because the tests below look at the result it leaves. In the
    // designer that result stands, so the grip does not act there.
    TCustomControl::Dispatch(Message);
    if (Designing(this))
        return;
    const TPoint p = ScreenToClient(TPoint(SignedLo(Message.LParam), SignedHi(Message.LParam)));
    const int W = Width(), H = Height();
    if (p.Y > H - GetSystemMetrics(SM_CYHSCROLL) && p.X > W - GetSystemMetrics(SM_CXHSCROLL) &&
        Message.Result == HTCLIENT && IsSizeGripVisible()) {
        SetWindowPos(WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // Reporting the lower right corner makes Windows start a resize when the grip is dragged.
        Message.Result = HTBOTTOMRIGHT;
    } else if (p.Y > H - 4 || p.X > W - 4) {
        // The last three pixel rows and columns are passed to the window beneath, so the form's
        // own sizing edge can still be reached there.
        Message.Result = HTTRANSPARENT;
    }
}

// Reverses the panel order for a change of reading direction. It needs a window for the client
// width, and does nothing in simple mode or without panels.
void TKvxOfficeStatusBar::FlipChildren(bool) {
    const int n = FPanels->Count();
    if (!HandleAllocated() || FSimplePanel || n == 0)
        return;
    const int firstWidth = FPanels->GetItem(0)->Width();
    int others = 0;
    for (int i = 0; i < n - 1; ++i)
        others += FPanels->GetItem(i)->Width();
    // The width the last panel really shows, since it fills the rest whatever its own setting.
    // With a client width of 300 and widths 80, 100, 50 it is 120; after the flip the widths are
    // 120, 100, 80 and again fill 300.
    const int lastWidth = ClientWidth() - others;
    // Moving the items themselves keeps every setting; copying them would lose what Assign leaves out.
    FPanels->BeginUpdate();
    {
        auto end = ScopeGuard([this] { FPanels->EndUpdate(); });
        std::vector<TKvxOfficeStatusPanel*> items;
        for (int i = 0; i < n; ++i)
            items.push_back(FPanels->GetItem(i));
        // Takes the items from the old end and puts them at 0, 1 and so on: A B C becomes C A B,
        // then C B A. The saved pointers keep the old order while the indexes change.
        for (int i = 0; i < n; ++i)
            items[static_cast<size_t>(n - 1 - i)]->SetIndex(i);
    }
    if (n >= 2) {
        FPanels->GetItem(n - 1)->SetWidth(firstWidth);
        FPanels->GetItem(0)->SetWidth(lastWidth);
    }
}

void TKvxOfficeStatusBar::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_TIMER:
        Tick();
        return;
    case WM_ERASEBKGND:
        // Claims that the background is erased, because Paint covers it; erasing first would
        // flicker.
        Message.Result = 1;
        return;
    case WM_GETTEXTLENGTH:
        Message.Result = static_cast<LRESULT>(FSimpleText.size());
        return;
    case CM_HINTSHOW:
        HintShow(Message);
        return;
    case WM_NCHITTEST:
        NCHitTest(Message);
        return;
    case CM_MOUSELEAVE:
        // The pointer has left the bar, so neither the pressed nor the hot highlight may stay
        // behind; no further mouse move would clear them.
        TCustomControl::Dispatch(Message);
        SetDownPanel(-1);
        SetHotPanel(-1);
        return;
    case WM_LBUTTONDBLCLK:
        TCustomControl::Dispatch(Message);
        if (OnPanelDblClick)
            OnPanelDblClick(this, PanelAt(SignedLo(Message.LParam)));
        return;
    case CM_PARENTFONTCHANGED:
        // The parent's font and the system's hint font cannot both be followed.
        if (ParentFont())
            FUseSystemFont = false;
        TCustomControl::Dispatch(Message);
        return;
    case CM_SYSFONTCHANGED:
        TCustomControl::Dispatch(Message);
        ApplySystemFont();
        return;
    case WM_SETTINGCHANGE:
        TCustomControl::Dispatch(Message);
        if (Message.WParam == 0 || Message.WParam == 42)
            ApplySystemFont();
        return;
    case CM_DESIGNHITTEST: {
        const int x = SignedLo(Message.LParam);
        // A result of 1 hands the mouse to the control in the designer, so that panel edges can be
        // dragged. A drag that is under way keeps it even when the pointer has drifted off the
        // edge.
        Message.Result = (PanelEdgeAt(x) >= 0 || FDesignResizePanel >= 0) ? 1 : 0;
        return;
    }
    default:
        TCustomControl::Dispatch(Message);
    }
}

} // namespace ui::statusbar
