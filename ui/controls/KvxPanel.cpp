// LUMETRA_UNITY_ALONE: takes the panel's caption names in with a using-directive; beside the group box's in
// one unit they are ambiguous.
#include "ui/controls/KvxPanel.h"

#include <algorithm>
#include <exception>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "ui/controls/KvxImage.h"
#include "ui/controls/KvxPanelStyler.h"
#include "ui/controls/XPVisualStyles.h"
#include "ui/markup/MarkupText.h"
#include "ui/markup/PictureContainer.h"

using namespace plat;

namespace ui {

using namespace kvxpanel;

// Implements a panel with a caption band, a status bar, markup text with links, an animated
// collapse and stored bounds. The caption, status bar, auto size and position are objects the
// panel owns; the caption and status bar report changes through callbacks the constructor
// installs. Window messages enter at Dispatch, which hands over to hit testing, hover and deferred
// release. AnchorAt finds links by a layout without drawing and records the link numbers
// AnchorHover then compares. While DoCollaps runs, FBusy keeps SetBounds from overwriting
// FFullHeight and postpones CM_RELEASE. Loaded brings in stored bounds and styler settings once
// streaming is over.
PLAT_CLASS_INFO(TPanelCaption, TPersistent)
PLAT_CLASS_INFO(TPanelStatusBar, TPersistent)
PLAT_CLASS_INFO(TAutoSize, TPersistent)
PLAT_CLASS_INFO(TPanelPosition, TPersistent)
PLAT_CLASS_INFO(TCustomKvxPanel, TCustomPanel)
PLAT_CLASS_INFO_CREATABLE(TKvxPanel, TCustomKvxPanel)

namespace {

// Layouts create the panel by class name.
struct TKvxPanelRegistrar {
    // Runs from the static object below, during static initialisation, so the class is known
    // before a layout is read. Just the concrete class is registered; its base is declared without
    // being creatable.
    TKvxPanelRegistrar() { RegisterClass(TKvxPanel::StaticClass()); }
} kvxPanelRegistrar;

} // namespace

// ---- Caption --------------------------------------------------------------------------------------------

PLAT_PROPERTIES(TPanelCaption) {
    using C = TPanelCaption;
    // The last argument is the default a stored form leaves out. Where it equals the field's
    // initial value, a missing entry loads correctly; changing one of the two without the other
    // changes what existing forms load. The quoted names are what forms contain, so renaming one
    // orphans the stored value.
    props.Boolean("Visible", &C::Visible, &C::SetVisible, false);
    props.String("Text", &C::Text, &C::SetText);
    props.Integer("Height", &C::Height, &C::SetHeight, 20);
    props.Enum("Position", &C::Position, &C::SetPosition, kCaptionPositionNames, cpTop);
    props.Enum("ButtonPosition", &C::ButtonPosition, &C::SetButtonPosition, kCaptionButtonPositionNames,
               cbpRight);
    // Stored against crossed defaults, so both are written at their initial values and a form read
    // into a styled caption gets them back.
    props.Color("Color", &C::Color, &C::SetColor, clNone);
    props.Color("ColorTo", &C::ColorTo, &C::SetColorTo, clHighlight);
    props.Enum("GradientDirection", &C::GradientDirection, &C::SetGradientDirection, kGradientDirectionNames,
               gdHorizontal);
    props.Color("CloseColor", &C::CloseColor, &C::SetCloseColor, clBtnFace);
    props.Object("Font", &C::Font, &C::SetFont);
    props.Integer("Indent", &C::Indent, &C::SetIndent, 0);
    props.Integer("TopIndent", &C::TopIndent, &C::SetTopIndent, 0);
    props.Boolean("CloseButton", &C::CloseButton, &C::SetCloseButton, false);
    props.Color("CloseButtonColor", &C::CloseButtonColor, &C::SetCloseButtonColor, clWhite);
    props.Color("CloseButtonHoverColor", &C::CloseButtonHoverColor, &C::SetCloseButtonHoverColor, clNone);
    props.Object("CloseMinGlyph", &C::CloseMinGlyph, &C::SetCloseMinGlyph);
    props.Object("CloseMaxGlyph", &C::CloseMaxGlyph, &C::SetCloseMaxGlyph);
    props.Boolean("MinMaxButton", &C::MinMaxButton, &C::SetMinMaxButton, false);
    props.Color("MinMaxButtonColor", &C::MinMaxButtonColor, &C::SetMinMaxButtonColor, clWhite);
    props.Color("MinMaxButtonHoverColor", &C::MinMaxButtonHoverColor, &C::SetMinMaxButtonHoverColor, clNone);
    props.Object("MinGlyph", &C::MinGlyph, &C::SetMinGlyph);
    props.Object("MaxGlyph", &C::MaxGlyph, &C::SetMaxGlyph);
    props.Boolean("MinMaxCaption", &C::MinMaxCaption, &C::SetMinMaxCaption, false);
    props.Boolean("Flat", &C::Flat, &C::SetFlat, false);
    props.Enum("Shape", &C::Shape, &C::SetShape, kCaptionShapeNames, csRectangle);
    props.Enum("ShadeType", &C::ShadeType, &C::SetShadeType, kShadeTypeNames, stNormal);
    props.Integer("ShadeLight", &C::ShadeLight, &C::SetShadeLight, 200);
    props.Integer("ShadeGrain", &C::ShadeGrain, &C::SetShadeGrain, 32);
    props.Object("Background", &C::Background, &C::SetBackground);
}

// The font colour is set before the handler is attached, so construction reports nothing. A
// background change goes through ShadeChanged because the shade has to be rebuilt, a font change
// just through Changed. The four glyph bitmaps get no handler, which is why their setters call
// Changed themselves.
TPanelCaption::TPanelCaption()
    : FFont(std::make_unique<TFont>()), FCloseMinGlyph(std::make_unique<TBitmap>()),
      FCloseMaxGlyph(std::make_unique<TBitmap>()), FMinGlyph(std::make_unique<TBitmap>()),
      FMaxGlyph(std::make_unique<TBitmap>()), FBackground(std::make_unique<TBitmap>()) {
    FFont->SetColor(clHighlightText);
    FFont->OnChange = [this](TObject*) { Changed(); };
    FBackground->OnChange = [this](TObject*) { ShadeChanged(); };
}

TPanelCaption::~TPanelCaption() = default;

void TPanelCaption::Changed() {
    if (OnChange)
        OnChange(this);
}

// The shade event goes first, so the owner has rebuilt its shade bitmap by the time Changed makes
// it realign and repaint. In the other order the repaint would be asked for with the old shade
// still in place.
void TPanelCaption::ShadeChanged() {
    if (OnShadeChange)
        OnShadeChange(this);
    Changed();
}

// Takes over the looks by writing the fields directly instead of calling setters, so plain fields
// cause no event of their own. The text, visibility and position stay this caption's: a styler can
// restyle the caption without renaming, showing or moving it.
void TPanelCaption::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TPanelCaption*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning to itself would gain nothing and would still rebuild the shade.
    if (src == this)
        return;
    // This bitmap's own change event already fires here, while the fields below still hold old
    // values. The ShadeChanged at the end is therefore needed even when the background was
    // announced: it is the one that sees the complete set.
    FBackground->Assign(src->FBackground.get());
    FButtonPosition = src->FButtonPosition;
    FColor = src->FColor;
    FColorTo = src->FColorTo;
    FCloseColor = src->FCloseColor;
    FCloseButton = src->FCloseButton;
    FCloseButtonColor = src->FCloseButtonColor;
    FCloseButtonHoverColor = src->FCloseButtonHoverColor;
    FCloseMinGlyph->Assign(src->FCloseMinGlyph.get());
    FCloseMaxGlyph->Assign(src->FCloseMaxGlyph.get());
    FFlat = src->FFlat;
    FFont->Assign(src->FFont.get());
    FHeight = src->FHeight;
    FIndent = src->FIndent;
    FMaxGlyph->Assign(src->FMaxGlyph.get());
    FMinGlyph->Assign(src->FMinGlyph.get());
    FMinMaxButton = src->FMinMaxButton;
    FMinMaxButtonColor = src->FMinMaxButtonColor;
    FMinMaxButtonHoverColor = src->FMinMaxButtonHoverColor;
    FShadeLight = src->FShadeLight;
    FShadeGrain = src->FShadeGrain;
    FShadeType = src->FShadeType;
    FShape = src->FShape;
    FGradientDirection = src->FGradientDirection;
    ShadeChanged();
}

// Sends two events: Changed lets the panel realign its children around the band, then the state
// event follows. There is no equality test, so setting the same value again repeats both.
void TPanelCaption::SetVisible(bool Value) {
    FVisible = Value;
    Changed();
    if (OnStateChange)
        OnStateChange(this);
}

void TPanelCaption::SetText(const std::string& Value) {
    FText = Value;
    Changed();
}

void TPanelCaption::SetHeight(int Value) {
    if (FHeight == Value)
        return;
    FHeight = Value;
    Changed();
}

// Reports through OnPositionChange alone, without Changed. The panel's handler for it does its own
// realign and repaint and in addition redoes the auto size and the shade, since moving the band
// from top to left swaps which dimension it takes up.
void TPanelCaption::SetPosition(TCaptionPosition Value) {
    if (FPosition == Value)
        return;
    FPosition = Value;
    if (OnPositionChange)
        OnPositionChange(this);
}

void TPanelCaption::SetButtonPosition(TCaptionButtonPosition Value) {
    FButtonPosition = Value;
    Changed();
}

// The start colour goes through ShadeChanged and so rebuilds the shade bitmap, while the end
// colour in SetColorTo just realigns and repaints.
void TPanelCaption::SetColor(TColor Value) {
    if (FColor == Value)
        return;
    FColor = Value;
    ShadeChanged();
}

void TPanelCaption::SetColorTo(TColor Value) {
    if (FColorTo == Value)
        return;
    FColorTo = Value;
    Changed();
}

void TPanelCaption::SetGradientDirection(TGradientDirection Value) {
    FGradientDirection = Value;
    Changed();
}

void TPanelCaption::SetCloseColor(TColor Value) {
    if (FCloseColor == Value)
        return;
    FCloseColor = Value;
    Changed();
}

void TPanelCaption::SetIndent(int Value) {
    if (FIndent == Value)
        return;
    FIndent = Value;
    Changed();
}

void TPanelCaption::SetTopIndent(int Value) {
    if (FTopIndent == Value)
        return;
    FTopIndent = Value;
    Changed();
}

void TPanelCaption::SetCloseButton(bool Value) {
    FCloseButton = Value;
    Changed();
}

void TPanelCaption::SetCloseButtonColor(TColor Value) {
    if (FCloseButtonColor == Value)
        return;
    FCloseButtonColor = Value;
    Changed();
}

// Copies the picture into the caption's own bitmap; the caller keeps its bitmap. Changed is called
// by hand because the glyph bitmaps have no change handler.
void TPanelCaption::SetCloseMinGlyph(TBitmap* Value) {
    FCloseMinGlyph->Assign(Value);
    Changed();
}

void TPanelCaption::SetCloseMaxGlyph(TBitmap* Value) {
    FCloseMaxGlyph->Assign(Value);
    Changed();
}

void TPanelCaption::SetMinMaxButton(bool Value) {
    FMinMaxButton = Value;
    Changed();
}

void TPanelCaption::SetMinMaxButtonColor(TColor Value) {
    if (FMinMaxButtonColor == Value)
        return;
    FMinMaxButtonColor = Value;
    Changed();
}

void TPanelCaption::SetFlat(bool Value) {
    FFlat = Value;
    ShadeChanged();
}

void TPanelCaption::SetShape(TCaptionShape Value) {
    FShape = Value;
    ShadeChanged();
}

void TPanelCaption::SetShadeType(TShadeType Value) {
    FShadeType = Value;
    ShadeChanged();
}

void TPanelCaption::SetShadeLight(int Value) {
    FShadeLight = std::max(Value, 200);
    ShadeChanged();
}

void TPanelCaption::SetShadeGrain(uint8_t Value) {
    FShadeGrain = Value;
    ShadeChanged();
}

void TPanelCaption::SetBackground(TBitmap* Value) {
    // The bitmap's own change event announces the new shade.
    FBackground->Assign(Value);
}

// ---- Status bar, auto size, position --------------------------------------------------------------------

PLAT_PROPERTIES(TPanelStatusBar) {
    using S = TPanelStatusBar;
    props.Boolean("Visible", &S::Visible, &S::SetVisible, false);
    props.String("Text", &S::Text, &S::SetText);
    props.Integer("Height", &S::Height, &S::SetHeight, 18);
    props.Color("Color", &S::Color, &S::SetColor, clBtnFace);
    props.Color("ColorTo", &S::ColorTo, &S::SetColorTo, clNone);
    props.Enum("GradientDirection", &S::GradientDirection, &S::SetGradientDirection, kGradientDirectionNames,
               gdHorizontal);
    props.Object("Font", &S::Font, &S::SetFont);
    props.Integer("ImageIndex", &S::ImageIndex, &S::SetImageIndex, -1);
    props.Enum("BorderStyle", &S::BorderStyle, &S::SetBorderStyle, kBorderStyleNames, bsNone);
    props.Color("BorderColor", &S::BorderColor, &S::SetBorderColor, clBlack);
    props.Boolean("BevelInner", &S::BevelInner, &S::SetBevelInner, false);
}

// The font name is set before the handler exists, so building the bar raises no change. Later
// edits to the font object reach the panel through Changed without going through a setter of the
// bar.
TPanelStatusBar::TPanelStatusBar() : FFont(std::make_unique<TFont>()) {
    FFont->SetName("Tahoma");
    FFont->OnChange = [this](TObject*) { Changed(); };
}

TPanelStatusBar::~TPanelStatusBar() = default;

void TPanelStatusBar::Changed() {
    if (OnChange)
        OnChange(this);
}

// Takes colours, gradient, border and font. The text, height and visibility stay this bar's own,
// so applying a styler does not wipe the message the bar shows or make it appear.
void TPanelStatusBar::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TPanelStatusBar*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = src->FColor;
    FColorTo = src->FColorTo;
    FGradientDirection = src->FGradientDirection;
    FBorderStyle = src->FBorderStyle;
    FBorderColor = src->FBorderColor;
    FFont->Assign(src->FFont.get());
    Changed();
}

PLAT_PROPERTIES(TAutoSize) {
    props.Boolean("Enabled", &TAutoSize::Enabled, &TAutoSize::SetEnabled, false);
    props.Boolean("Height", &TAutoSize::Height, &TAutoSize::SetHeight, true);
    props.Boolean("Width", &TAutoSize::Width, &TAutoSize::SetWidth, true);
}

// The two dimension flags are stored first and Enabled goes last through its setter, because that
// setter measures the panel at once when the value is true. Set earlier, it would size the panel
// by the old flags.
void TAutoSize::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TAutoSize*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    FHeight = src->FHeight;
    FWidth = src->FWidth;
    SetEnabled(src->FEnabled);
}

// Switching on resizes the panel immediately; switching off just stops later adjustments and
// leaves the panel at the size it has. Without an owning panel the value is merely stored.
void TAutoSize::SetEnabled(bool Value) {
    FEnabled = Value;
    if (Value && FPanel)
        FPanel->UpdateAutoSize();
}

PLAT_PROPERTIES(TPanelPosition) {
    props.Boolean("Save", &TPanelPosition::Save, &TPanelPosition::SetSave, false);
    props.String("Key", &TPanelPosition::Key, &TPanelPosition::SetKey);
    props.String("Section", &TPanelPosition::Section, &TPanelPosition::SetSection);
    props.Enum("Location", &TPanelPosition::Location, &TPanelPosition::SetLocation,
               kPanelPositionLocationNames, clRegistry);
}

// No change event is sent: these settings are read when bounds are restored in Loaded and saved at
// WM_DESTROY, so a copied value takes effect at the next of those moments.
void TPanelPosition::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TPanelPosition*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    FSave = src->FSave;
    FKey = src->FKey;
    FSection = src->FSection;
    FLocation = src->FLocation;
}

// ---- Panel: properties ----------------------------------------------------------------------------------

PLAT_PROPERTIES(TCustomKvxPanel) {}

PLAT_PROPERTIES(TKvxPanel) {
    using P = TKvxPanel;
    // Withdraws the inherited property from the published set; TextVAlign and the markup text
    // place the text here.
    props.Hide("Alignment");
    props.Boolean("AnchorHint", &P::AnchorHint, &P::SetAnchorHint, false);
    props.Object("AutoSize", &P::AutoSizing, &P::SetAutoSizing);
    props.Boolean("AutoHideChildren", &P::AutoHideChildren, &P::SetAutoHideChildren, true);
    props.Object("Background", &P::Background, &P::SetBackground);
    props.Enum("BackgroundPosition", &P::BackgroundPosition, &P::SetBackgroundPosition,
               kBackGroundPositionNames, bpTopLeft);
    props.Color("BorderColor", &P::BorderColor, &P::SetBorderColor, clBlack);
    props.Boolean("BorderShadow", &P::BorderShadow, &P::SetBorderShadow, false);
    props.Integer("BorderWidth", &P::BorderWidth, &P::SetBorderWidth, 0);
    props.Boolean("Buffered", &P::Buffered, &P::SetBuffered, true);
    props.Boolean("CanMove", &P::CanMove, &P::SetCanMove, false);
    props.Boolean("CanSize", &P::CanSize, &P::SetCanSize, false);
    // Under the name Caption the panel publishes the caption object, with its own nested
    // properties. The text in the body of the panel is a separate string under the name Text.
    props.Object("Caption", &P::PanelCaption, &P::SetPanelCaption);
    props.Boolean("Collaps", &P::Collaps, &P::SetCollaps, false);
    props.Color("CollapsColor", &P::CollapsColor, &P::SetCollapsColor, clGray);
    props.Integer("CollapsDelay", &P::CollapsDelay, &P::SetCollapsDelay, 20);
    props.Integer("CollapsSteps", &P::CollapsSteps, &P::SetCollapsSteps, 0);
    props.Color("ColorTo", &P::ColorTo, &P::SetColorTo, clNone);
    props.Color("ColorMirror", &P::ColorMirror, &P::SetColorMirror, clNone);
    props.Color("ColorMirrorTo", &P::ColorMirrorTo, &P::SetColorMirrorTo, clNone);
    props.Boolean("Ellipsis", &P::Ellipsis, &P::SetEllipsis, false);
    props.Boolean("FixedTop", &P::FixedTop, &P::SetFixedTop, false);
    props.Boolean("FixedLeft", &P::FixedLeft, &P::SetFixedLeft, false);
    props.Boolean("FixedHeight", &P::FixedHeight, &P::SetFixedHeight, false);
    props.Boolean("FixedWidth", &P::FixedWidth, &P::SetFixedWidth, false);
    props.Boolean("FreeOnClose", &P::FreeOnClose, &P::SetFreeOnClose, false);
    props.Enum("GradientDirection", &P::GradientDirection, &P::SetGradientDirection, kGradientDirectionNames,
               gdVertical);
    props.Boolean("Hover", &P::Hover, &P::SetHover, false);
    props.Color("HoverColor", &P::HoverColor, &P::SetHoverColor, clNone);
    props.Color("HoverFontColor", &P::HoverFontColor, &P::SetHoverFontColor, clNone);
    props.Component("Images", &P::Images, &P::SetImages);
    props.Integer("Indent", &P::Indent, &P::SetIndent, 0);
    props.Integer("TopIndent", &P::TopIndent, &P::SetTopIndent, 0);
    props.Integer("LineSpacing", &P::LineSpacing, &P::SetLineSpacing, 0);
    props.Component("PictureContainer", &P::PictureContainer, &P::SetPictureContainer);
    props.Object("Position", &P::PanelPosition, &P::SetPanelPosition);
    props.Color("ShadowColor", &P::ShadowColor, &P::SetShadowColor, clGray);
    props.Integer("ShadowOffset", &P::ShadowOffset, &P::SetShadowOffset, 2);
    props.Boolean("ShowMoveCursor", &P::ShowMoveCursor, &P::SetShowMoveCursor, false);
    props.Object("StatusBar", &P::StatusBar, &P::SetStatusBar);
    props.Component("Styler", &P::Styler, &P::SetStyler);
    props.String("Text", &P::BodyText, &P::SetBodyText);
    props.Enum("TextVAlign", &P::TextVAlign, &P::SetTextVAlign, kTextVAlignmentNames, tvaTop);
    props.Color("URLColor", &P::URLColor, &P::SetURLColor, clBlue);
    // Published for display but not written to forms: the number comes from the code, so a stored
    // one would be out of date after an upgrade.
    props.String("Version", &P::Version, &P::SetVersion).Stored(false);
    props.Event("OnCaptionClick", &P::OnCaptionClick);
    props.Event("OnCaptionDBlClick", &P::OnCaptionDBlClick);
    props.Event("OnClose", &P::OnClose);
    props.Event("OnMinimize", &P::OnMinimize);
    props.Event("OnMaximize", &P::OnMaximize);
    props.Event("OnEndCollapsExpand", &P::OnEndCollapsExpand);
    props.Event("OnEndMoveSize", &P::OnEndMoveSize);
    props.Event("OnMouseEnter", &P::OnMouseEnter);
    props.Event("OnMouseLeave", &P::OnMouseLeave);
    props.Event("OnAnchorClick", &P::OnAnchorClick);
    props.Event("OnAnchorEnter", &P::OnAnchorEnter);
    props.Event("OnAnchorExit", &P::OnAnchorExit);
    props.Event("OnAnchorHint", &P::OnAnchorHint);
    props.Event("OnPaint", &P::OnPaint);
}

// The parts are created in the initialiser list and hooked up in the body. The callbacks capture
// this without a reference count, which holds because the panel owns the parts through unique
// pointers. TAutoSize gets the panel itself, since enabling it has to call back into
// UpdateAutoSize.
TCustomKvxPanel::TCustomKvxPanel(TComponent* AOwner)
    : TCustomPanel(AOwner), FCaption(std::make_unique<TPanelCaption>()),
      FStatusBar(std::make_unique<TPanelStatusBar>()), FAutoSize(std::make_unique<TAutoSize>(this)),
      FPosition(std::make_unique<TPanelPosition>()), FBackground(std::make_unique<TKvxImage>()),
      FShade(std::make_unique<TBitmap>()), FCache(std::make_unique<THTMLPictureCache>()) {
    // The caption band and the status bar border the area aligned children share.
    FCaption->OnChange = [this](TObject*) {
        Realign();
        Changed();
    };
    // The shade handler does not repaint on its own account; the caption's ShadeChanged follows it
    // with Changed, which arrives at the handler above.
    FCaption->OnShadeChange = [this](TObject*) { UpdateShade(); };
    FCaption->OnStateChange = [this](TObject*) { StateChanged(); };
    FCaption->OnPositionChange = [this](TObject*) { CaptionPositionChanged(); };
    FStatusBar->OnChange = [this](TObject*) {
        Realign();
        Changed();
    };
    FBackground->OnChange = [this](TObject*) { Changed(); };
    // The same test as the binding's, taken once: later version changes need a new panel.
    FXP = IsWinXPOrLater();
    SetDoubleBuffered(true);
    // A starting value for the expanded size, so an expand has something to go back to even if no
    // resize, form or stored bounds have supplied one.
    FFullHeight = Height();
}

TCustomKvxPanel::~TCustomKvxPanel() {
    // A deferred free that has not run yet must not reach a panel freed with its form.
    RemoveQueuedCalls(this);
}

// One byte per part, highest first: 1, 7, 8 and 0 give 0x01070800. A part above 255 would spill
// into its neighbour.
uint32_t TCustomKvxPanel::PackedVersion() const {
    return (1u << 24) | (7u << 16) | (8u << 8) | 0u;
}

std::string TCustomKvxPanel::Version() const {
    const uint32_t v = PackedVersion();
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." +
           std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

bool TCustomKvxPanel::Loading() const {
    return (ComponentState() & csLoading) != 0;
}

bool TCustomKvxPanel::Designing() const {
    return (ComponentState() & csDesigning) != 0;
}

// Combines the platform test kept since construction with a question asked afresh at each call, so
// switching visual styles on or off is noticed while the panel lives.
bool TCustomKvxPanel::IsThemed() const {
    return FXP && APXPVS().UseThemes();
}

void TCustomKvxPanel::Changed() {
    Invalidate();
}

// The band takes height when on top and width when on the left, so children, measured size and
// shade all depend on where it is. This does the full set of updates because the caption's
// position setter sends no other event.
void TCustomKvxPanel::CaptionPositionChanged() {
    Realign();
    UpdateAutoSize();
    UpdateShade();
    Invalidate();
}

void TCustomKvxPanel::DefineProperties(TFiler& Filer) {
    TCustomPanel::DefineProperties(Filer);
    // Written every time, so a form stored collapsed knows what to expand to.
    Filer.DefineProperty(
        "FullHeight", [this](TReader& Reader) { FFullHeight = Reader.ReadInteger(); },
        [this](TWriter& Writer) { Writer.WriteInteger(FFullHeight); }, true);
}

// Leaves the old styler's notification list before joining the new one's, so the panel hears of
// the removal of the styler it currently uses and can drop the pointer in Notification. A null
// value just detaches and keeps the looks already applied.
void TCustomKvxPanel::SetStyler(TKvxPanelStyler* Value) {
    if (FStyler)
        FStyler->RemoveFreeNotification(this);
    FStyler = Value;
    if (FStyler) {
        FStyler->FreeNotification(this);
        // While a form is loading, the styler's own settings may not have been read yet. Loaded
        // applies them instead, once streaming has finished.
        if (!Loading())
            ApplySettings(FStyler->Settings());
    }
}

// Writes most values straight into the fields and repaints once at the end; the setters are used
// for what the base class keeps, such as bevels, colour and cursor. Null settings leave the panel
// as it is. A setting added to the styler has to be added here by hand, or it has no effect on
// panels.
void TCustomKvxPanel::ApplySettings(TKvxPanelSettings* Settings) {
    if (!Settings)
        return;
    TKvxPanelSettings& s = *Settings;
    FAnchorHint = s.AnchorHint();
    FAutoHideChildren = s.AutoHideChildren();
    SetBevelInner(s.BevelInner());
    SetBevelOuter(s.BevelOuter());
    SetBevelWidth(s.BevelWidth());
    FBorderColor = s.BorderColor();
    FBorderShadow = s.BorderShadow();
    SetBorderStyle(s.BorderStyle());
    SetBorderWidth(s.BorderWidth());
    FCanMove = s.CanMove();
    FCanSize = s.CanSize();
    // Fires the caption's events, so children are realigned and the shade is rebuilt from the new
    // caption colours at this point.
    FCaption->Assign(s.Caption());
    FCollapsColor = s.CollapsColor();
    FCollapsDelay = s.CollapsDelay();
    FCollapsSteps = s.CollapsSteps();
    SetColor(s.Color());
    FColorTo = s.ColorTo();
    FColorMirror = s.ColorMirror();
    FColorMirrorTo = s.ColorMirrorTo();
    SetCursor(s.Cursor());
    Font()->Assign(s.Font());
    FFixedTop = s.FixedTop();
    FFixedLeft = s.FixedLeft();
    FFixedHeight = s.FixedHeight();
    FFixedWidth = s.FixedWidth();
    FHover = s.Hover();
    FHoverColor = s.HoverColor();
    FHoverFontColor = s.HoverFontColor();
    FIndent = s.Indent();
    FShadowColor = s.ShadowColor();
    FShadowOffset = s.ShadowOffset();
    SetShowHint(s.ShowHint());
    FShowMoveCursor = s.ShowMoveCursor();
    FStatusBar->Assign(s.StatusBar());
    FTextVAlign = s.TextVAlign();
    FTopIndent = s.TopIndent();
    FURLColor = s.URLColor();
    Invalidate();
}

// Copies another panel's looks and behaviour. The width, auto size settings, styler and collapsed
// state are not taken over. Unlike the part classes, which pass an unknown source to the base
// class, this throws for anything that is not such a panel, null included.
void TCustomKvxPanel::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TCustomKvxPanel*>(Source);
    if (!src)
        throw EInvalidCast("Invalid class typecast");
    if (src == this)
        return;
    FAnchorHint = src->FAnchorHint;
    FAutoHideChildren = src->FAutoHideChildren;
    FBackground->Assign(src->FBackground.get());
    FBackgroundPosition = src->FBackgroundPosition;
    SetBevelInner(src->BevelInner());
    SetBevelOuter(src->BevelOuter());
    SetBevelWidth(src->BevelWidth());
    FBorderColor = src->FBorderColor;
    FBorderShadow = src->FBorderShadow;
    SetBorderStyle(src->BorderStyle());
    FCanMove = src->FCanMove;
    FCanSize = src->FCanSize;
    FCaption->Assign(src->FCaption.get());
    FCollapsColor = src->FCollapsColor;
    FCollapsDelay = src->FCollapsDelay;
    FCollapsSteps = src->FCollapsSteps;
    SetColor(src->Color());
    FColorTo = src->FColorTo;
    FColorMirror = src->FColorMirror;
    FColorMirrorTo = src->FColorMirrorTo;
    SetCursor(src->Cursor());
    SetEnabled(src->Enabled());
    Font()->Assign(src->Font());
    FFixedTop = src->FFixedTop;
    FFixedLeft = src->FFixedLeft;
    FFixedHeight = src->FFixedHeight;
    FFixedWidth = src->FFixedWidth;
    FFreeOnClose = src->FFreeOnClose;
    SetHeight(src->Height());
    SetHelpContext(src->HelpContext());
    SetHint(src->Hint());
    FHover = src->FHover;
    FHoverColor = src->FHoverColor;
    FHoverFontColor = src->FHoverFontColor;
    // The list is shared, not copied. Going through the setter registers this panel for the list's
    // removal; assigning the field directly would leave a dangling pointer once the list is freed.
    SetImages(src->FImages);
    SetParentColor(src->ParentColor());
    SetParentFont(src->ParentFont());
    SetParentShowHint(src->ParentShowHint());
    SetPictureContainer(src->FPictureContainer);
    SetPopupMenu(src->PopupMenu());
    // The key and section come along, so both panels address the same stored entry until one of
    // them is given another.
    FPosition->Assign(src->FPosition.get());
    FStatusBar->Assign(src->FStatusBar.get());
    FShadowColor = src->FShadowColor;
    FShadowOffset = src->FShadowOffset;
    SetShowHint(src->ShowHint());
    FShowMoveCursor = src->FShowMoveCursor;
    SetTabStop(src->TabStop());
    SetTag(src->Tag());
    FText = src->FText;
    FTextVAlign = src->FTextVAlign;
    FURLColor = src->FURLColor;
    SetVisible(src->Visible());
    Invalidate();
}

void TCustomKvxPanel::SetBackground(TKvxImage* Value) {
    FBackground->Assign(Value);
}

// Generates setters whose whole effect is to store the value and repaint. They do not compare with
// the old value first. The name is undefined after its last use so it does not leak into the rest
// of the file.
#define KVX_REPAINT_SETTER(Name, Type, Field)                                                                \
    void TCustomKvxPanel::Set##Name(Type Value) {                                                            \
        Field = Value;                                                                                       \
        Invalidate();                                                                                        \
    }
KVX_REPAINT_SETTER(BackgroundPosition, TBackGroundPosition, FBackgroundPosition)
KVX_REPAINT_SETTER(BorderColor, TColor, FBorderColor)
KVX_REPAINT_SETTER(BorderShadow, bool, FBorderShadow)
KVX_REPAINT_SETTER(CanSize, bool, FCanSize)
KVX_REPAINT_SETTER(Ellipsis, bool, FEllipsis)
KVX_REPAINT_SETTER(GradientDirection, TGradientDirection, FGradientDirection)
KVX_REPAINT_SETTER(Indent, int, FIndent)
KVX_REPAINT_SETTER(TopIndent, int, FTopIndent)
KVX_REPAINT_SETTER(LineSpacing, int, FLineSpacing)
KVX_REPAINT_SETTER(ShadowColor, TColor, FShadowColor)
KVX_REPAINT_SETTER(ShadowOffset, int, FShadowOffset)
KVX_REPAINT_SETTER(TextVAlign, TTextVAlignment, FTextVAlign)
KVX_REPAINT_SETTER(URLColor, TColor, FURLColor)
#undef KVX_REPAINT_SETTER

void TCustomKvxPanel::SetColorTo(TColor Value) {
    if (FColorTo == Value)
        return;
    FColorTo = Value;
    Invalidate();
}

void TCustomKvxPanel::SetColorMirror(TColor Value) {
    if (FColorMirror == Value)
        return;
    FColorMirror = Value;
    Invalidate();
}

void TCustomKvxPanel::SetColorMirrorTo(TColor Value) {
    if (FColorMirrorTo == Value)
        return;
    FColorMirrorTo = Value;
    Invalidate();
}

void TCustomKvxPanel::SetPanelCaption(TPanelCaption* Value) {
    FCaption->Assign(Value);
}

// Registers for the new list's removal and leaves the old one's, so FImages is reset by
// Notification and not left pointing at a freed list. Null is allowed and simply ends the use of
// pictures.
void TCustomKvxPanel::SetImages(TCustomImageList* Value) {
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    Invalidate();
}

void TCustomKvxPanel::SetPictureContainer(TPictureContainer* Value) {
    if (FPictureContainer)
        FPictureContainer->RemoveFreeNotification(this);
    FPictureContainer = Value;
    if (FPictureContainer)
        FPictureContainer->FreeNotification(this);
}

// The text has to be stored before UpdateAutoSize, which measures FText. With auto size off, or
// while loading, the repaint is the whole effect.
void TCustomKvxPanel::SetBodyText(const std::string& Value) {
    FText = Value;
    Invalidate();
    UpdateAutoSize();
}

// Clears the pointers to components that are going away. The comparison with the image list and
// picture container is made before they are set to null, since afterwards there would be nothing
// left to compare with.
void TCustomKvxPanel::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The caption, text and status bar drew pictures of what went: they are drawn again without them.
    const bool pictures = AComponent == FImages || AComponent == FPictureContainer;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FPictureContainer)
        FPictureContainer = nullptr;
    // A panel that is itself being destroyed is not asked to repaint.
    if (pictures && !(ComponentState() & csDestroying))
        Invalidate();
    if (AComponent == FStyler)
        FStyler = nullptr;
    // A child recorded by ShowChildren may be freed while the panel is collapsed. Its entry goes
    // here, or a new control at the same address would be taken for a hidden one.
    std::erase_if(FHiddenChildren, [AComponent](TControl* c) { return c == AComponent; });
}

// ---- Geometry -------------------------------------------------------------------------------------------

int TCustomKvxPanel::ButtonSize(bool ForHitTest) const {
    int w = 12;
    // Later tests override earlier ones: 12 pixels by default, then the close glyphs, then the
    // min/max glyphs, then 16 for a themed XP caption. A pair counts just when both of its bitmaps
    // are filled. The one result serves both buttons, so a wide min/max glyph also widens the
    // close slot.
    if (!FCaption->CloseMinGlyph()->Empty() && !FCaption->CloseMaxGlyph()->Empty())
        w = FCaption->CloseMinGlyph()->Width();
    if (!FCaption->MinGlyph()->Empty() && !FCaption->MaxGlyph()->Empty())
        w = ForHitTest ? FCaption->MinGlyph()->Width() : FCaption->MaxGlyph()->Width();
    if (FCaption->ShadeType() == stXPCaption && IsThemed())
        w = 16;
    return w;
}

// Lays the buttons out from the chosen end of the band, close button first. With a top caption,
// buttons at the right, a client width of 200 and 12 pixel buttons, the close slot covers x 186 to
// 198. The rest then ends at 188, so the min/max slot covers 174 to 186 and the band 0 to 186.
void TCustomKvxPanel::ButtonSlots(TRect& CloseSlot, TRect& MinMaxSlot, TRect& Band, bool ForHitTest) const {
    const TRect client = ClientRect();
    TRect r = client;
    const int w = ButtonSize(ForHitTest);
    const bool top = FCaption->Position() == cpTop;
    const bool right = FCaption->ButtonPosition() == cbpRight;
    // On a left caption, "right" means the upper end of the band and the other choice the lower
    // end, as the caption runs vertically there.
    auto slot = [&](const TRect& q) {
        if (right && top)
            return TRect(q.Right - w - 2, q.Top + 2, q.Right - 2, q.Top + w + 2);
        if (right || top)
            return TRect(q.Left + 2, q.Top + 2, q.Left + w + 2, q.Top + w + 2);
        return TRect(q.Left + 2, q.Bottom - w - 2, q.Left + w + 2, q.Bottom - 2);
    };
    auto shrink = [&](TRect& q) {
        if (right && top)
            q.Right -= w;
        else if (right)
            q.Top += w;
        else if (top)
            q.Left += w;
        else
            q.Bottom -= w;
    };
    CloseSlot = TRect();
    if (FCaption->CloseButton()) {
        CloseSlot = slot(r);
        shrink(r);
    }
    // The rest is not shrunk for this button, so the band still contains the min/max slot. Callers
    // that react to both must tell them apart, as MouseUp does. A button that is switched off gets
    // an empty rectangle.
    MinMaxSlot = FCaption->MinMaxButton() ? slot(r) : TRect();
    Band = top ? TRect(r.Left, r.Top, r.Right - 2, r.Top + FCaption->Height())
               : TRect(r.Left, r.Top, r.Left + FCaption->Height(), r.Bottom);
}

TRect TCustomKvxPanel::CloseButtonRect() const {
    TRect c, m, b;
    ButtonSlots(c, m, b, true);
    return c;
}

TRect TCustomKvxPanel::MinMaxButtonRect() const {
    TRect c, m, b;
    ButtonSlots(c, m, b, true);
    return m;
}

// Keeps aligned children off the band and the bar. The larger inset wins instead of both adding
// up: if the base class leaves 2 pixels at the top and the caption is 20 high, children start at
// 20, not 22. With a left caption the status bar takes its room at the right edge.
void TCustomKvxPanel::AdjustClientRect(TRect& Rect) const {
    TCustomPanel::AdjustClientRect(Rect);
    if (FCaption->Visible()) {
        if (FCaption->Position() == cpTop)
            Rect.Top = std::max(Rect.Top, FCaption->Height());
        else
            Rect.Left = std::max(Rect.Left, FCaption->Height());
    }
    if (FStatusBar->Visible()) {
        if (FCaption->Position() == cpTop)
            Rect.Bottom = std::min(Rect.Bottom, Height() - FStatusBar->Height());
        else
            Rect.Right = std::min(Rect.Right, Width() - FStatusBar->Height());
    }
}

// Besides moving the window, this tracks the expanded size, repaints after a size change and keeps
// the shade in step. Sizes are read back after the base call instead of being taken from the
// arguments.
void TCustomKvxPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Remembers the size to expand to. It is skipped while collapsed and during the animation,
    // because the sizes that pass through then are not the expanded one; without the test an
    // expand would return to the collapsed size.
    if (!FCollaps && !FBusy) {
        if (FCaption->Position() == cpTop)
            FFullHeight = Height();
        else
            FFullHeight = Width();
    }
    if (Designing())
        NotifyGroup();
    // A plain move leaves the size alone and needs no repaint here, so the children are
    // invalidated just when width or height differ from the last call.
    if (Width() != FLastBoundsSize.cx || Height() != FLastBoundsSize.cy) {
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->Invalidate();
        Invalidate();
    }
    FLastBoundsSize = {Width(), Height()};
    // The shade runs along the caption: a top caption's follows the width, a left one's the height.
    if (FShade && FCaption &&
        (FCaption->Position() == cpTop ? FShadeSource.Width != Width() : FShadeSource.Height != Height()))
        UpdateShade();
}

void TCustomKvxPanel::Resize() {
    TCustomPanel::Resize();
    UpdateAutoSize();
}

// Has an effect just when the direct parent is a panel group, which then rearranges its panels.
// Elsewhere it does nothing, so callers need not check.
void TCustomKvxPanel::NotifyGroup() {
    if (auto* group = dynamic_cast<TKvxPanelGroup*>(Parent()))
        group->UpdateGroup();
}

// Hides the children for a collapse and brings them back on expand, without showing those the
// application had hidden itself. FHiddenChildren holds the latter in between.
void TCustomKvxPanel::ShowChildren(bool Show) {
    if (!Show) {
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            // The record must be complete before the loop below hides everything, as afterwards
            // the two kinds look the same. The search keeps a child from being listed twice, and
            // the free notification lets Notification drop it if it is destroyed meanwhile.
            if (!c->Visible() &&
                std::find(FHiddenChildren.begin(), FHiddenChildren.end(), c) == FHiddenChildren.end()) {
                FHiddenChildren.push_back(c);
                c->FreeNotification(this);
            }
        }
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->SetVisible(false);
        return;
    }
    // Children that were already hidden before the collapse are skipped. The list is then emptied
    // so the next collapse records the state of its own time.
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (std::find(FHiddenChildren.begin(), FHiddenChildren.end(), c) == FHiddenChildren.end())
            c->SetVisible(true);
    }
    FHiddenChildren.clear();
}

// ---- Collapse and expand --------------------------------------------------------------------------------

void TCustomKvxPanel::CollapseStepSleep() {
    if (FCollapsDelay <= 0)
        return;
    // Under a test's clock the pause is that clock's time, so animations run without real waiting.
    if (auto* fake = dynamic_cast<TFakeClock*>(&SystemClock()))
        fake->Advance(static_cast<uint64_t>(FCollapsDelay));
    else
        plat::Sleep(static_cast<uint32_t>(FCollapsDelay));
}

// Minimise and maximise events fire before the change, while FCollaps still has the old value;
// OnEndCollapsExpand fires after it. The end event and StateChanged also run when the value was
// already set.
void TCustomKvxPanel::SetCollaps(bool Value) {
    if (FCollaps && !Value && OnMaximize)
        OnMaximize(this);
    if (!FCollaps && Value && OnMinimize)
        OnMinimize(this);
    // An animation lets messages run, so a click can come back in here. The nested request is
    // dropped; starting a second animation would mix two step sequences on one size.
    if (FBusy)
        return;
    // DoCollaps returns false just when the panel was freed during a step. Nothing of this object
    // may be touched after that, so the end event is left out.
    if (Value != FCollaps && !DoCollaps(Value))
        return;
    StateChanged();
    if (OnEndCollapsExpand)
        OnEndCollapsExpand(this);
}

bool TCustomKvxPanel::DoCollaps(bool Value) {
    // Each step lets the messages run, and a timer among them may free the panel.
    TPersistentRef<TCustomKvxPanel> self(this);
    FBusy = true;
    // Runs on whichever way the method is left. The reference is declared before the guard and so
    // outlives it, which lets the guard test whether the panel still exists. A release held back
    // during the animation is posted again rather than carried out here, because callers up the
    // stack still use the panel.
    ScopeGuard notBusy([this, &self] {
        if (!self)
            return;
        FBusy = false;
        if (FReleasePending && HandleAllocated()) {
            FReleasePending = false;
            PostMessage(WindowHandle(), CM_RELEASE, 0, 0);
        }
    });
    FCollaps = Value;
    // While loading, just the flag is set: the form stored the collapsed size along with it, so
    // shrinking again would be wrong. Loaded hides the children later.
    if (Loading())
        return true;
    // Additional room for a shadowed border, so a border of 3 adds 7 pixels to the collapsed size.
    // Without a border or without its shadow nothing is added.
    const int extra = BorderWidth() != 0 && FBorderShadow ? BorderWidth() + 4 : 0;
    const bool top = FCaption->Position() == cpTop;
    const int status = FStatusBar->Visible() ? FStatusBar->Height() : 0;
    auto size = [&] { return top ? Height() : Width(); };
    auto setSize = [&](int v) {
        if (top)
            SetHeight(v);
        else
            SetWidth(v);
    };
    // One animation step: resize, let waiting messages run so the new size is painted, then
    // rearrange the group and pause. The existence test comes right after the messages, before the
    // panel is used again, and false tells the loop to stop at once.
    auto step = [&](int delta) {
        setSize(size() + delta);
        if (Application)
            Application->ProcessMessages();
        if (!self)
            return false;
        NotifyGroup();
        CollapseStepSleep();
        return true;
    };
    if (Value) {
        // Taken before the first step, as the size is lost after that. SetBounds does not
        // overwrite it from here on, since both FBusy and FCollaps are set.
        FFullHeight = size();
        if (FAutoHideChildren)
            ShowChildren(false);
        // Kept so an animated expand can undo the collapse colour. Both the change and its undoing
        // happen just with a positive step count.
        FSavedColor = Color();
        if (FCollapsSteps > 0) {
            SetColor(FCollapsColor);
            // Whole pixels per step, the remainder being dropped. A height of 200 with a caption
            // of 20, no status bar or border and 10 steps gives 18 per step, ending at 20.
            const int d = top ? (Height() - FCaption->Height() - status - 2 * BorderWidth()) / FCollapsSteps
                              : (Width() - FCaption->Height() - status) / FCollapsSteps;
            for (int i = 0; i < FCollapsSteps; ++i)
                if (!step(-d))
                    return false;
        }
        // Sets the exact end size, whatever the division above lost or with no steps at all. For a
        // top caption of 20 without status bar or shadow that is 18; a left caption of the same
        // size leaves 20.
        setSize(top ? FCaption->Height() + status - 2 + extra : FCaption->Height() + status + extra);
    } else {
        if (FCollapsSteps > 0) {
            SetColor(FSavedColor);
            const int d = (FFullHeight - FCaption->Height() - status) / FCollapsSteps;
            for (int i = 0; i < FCollapsSteps; ++i)
                if (!step(d))
                    return false;
        }
        // Makes up for the rounding: from 18, ten steps of 18 reach 198, and this line brings the
        // panel to 200. The children reappear after it, so they are not shown in a panel still
        // growing.
        setSize(FFullHeight);
        if (FAutoHideChildren)
            ShowChildren(true);
    }
    NotifyGroup();
    return true;
}

// ---- Mouse ----------------------------------------------------------------------------------------------

void TCustomKvxPanel::CloseClicked() {
    // Hidden before the event, so a handler already finds the panel closed. The group is told
    // afterwards and closes the gap.
    SetVisible(false);
    if (OnClose)
        OnClose(this);
    NotifyGroup();
    if (FFreeOnClose && !FClosing) {
        // Freed from the message queue, not here: the release handler and whatever called it still run
        // on this object when the click returns.
        FClosing = true;
        // With a window the release goes through CM_RELEASE, which Dispatch can hold back during
        // an animation. Without one there is nowhere to post to, so the deletion is queued under
        // this panel as its owner; the destructor removes it if the panel goes first.
        if (HandleAllocated())
            PostMessage(WindowHandle(), CM_RELEASE, 0, 0);
        else
            QueueInMainThread([this] { delete this; }, this);
    }
}

// Buttons act on release, in the order close, min/max, caption. Design mode, a hidden caption and
// a panel already waiting to be freed ignore the click.
void TCustomKvxPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    if (Designing() || !FCaption->Visible() || FClosing)
        return;
    TRect closeSlot, minMaxSlot, band;
    ButtonSlots(closeSlot, minMaxSlot, band, false);
    const TPoint p{X, Y};
    if (FCaption->CloseButton() && closeSlot.Contains(p)) {
        CloseClicked();
        // The panel is about to be freed, so the click must not go on to collapse it or report a
        // caption click.
        if (FFreeOnClose)
            return;
    }
    // SetCollaps runs messages while animating, and one of them may free the panel. The reference
    // is tested after both calls before a member is used.
    TPersistentRef<TCustomKvxPanel> self(this);
    // The band includes the min/max slot, so with MinMaxCaption on, the same click would match
    // both and collapse and expand in one go. This flag lets the second toggle pass.
    bool toggled = false;
    if (FCaption->MinMaxButton() && minMaxSlot.Contains(p)) {
        SetCollaps(!FCollaps);
        if (!self)
            return;
        toggled = true;
    }
    if (band.Contains(p)) {
        // The close slot can overlap the band by two pixels when the button is at the left: the
        // slot ends at w + 2 while the band starts at w. The test keeps a click on those pixels
        // from toggling the panel.
        if (FCaption->MinMaxCaption() && !toggled && !(FCaption->CloseButton() && closeSlot.Contains(p)))
            SetCollaps(!FCollaps);
        if (self && OnCaptionClick)
            OnCaptionClick(this);
    }
}

// Links act on the press, unlike the caption buttons, which wait for the release.
void TCustomKvxPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    AnchorClick(X, Y);
}

void TCustomKvxPanel::DblClick() {
    TCustomPanel::DblClick();
    if (!FCaption->Visible())
        return;
    // The double click arrives without coordinates, so the cursor is asked for its position and
    // converted to client coordinates. The band here is the full one, without leaving out the
    // buttons as ButtonSlots does.
    const TPoint p = ScreenToClient(Mouse->CursorPos());
    const TRect client = ClientRect();
    const TRect band = FCaption->Position() == cpTop
                           ? TRect(client.Left, client.Top, client.Right - 2, client.Top + FCaption->Height())
                           : TRect(client.Left, client.Top, client.Left + FCaption->Height(), client.Bottom);
    if (band.Contains(p) && OnCaptionDBlClick)
        OnCaptionDBlClick(this);
}

// Looks up the link first, because AnchorAt also updates the hover link numbers that AnchorHover
// reads at the end. In between, the hot state of the caption buttons is brought up to date.
void TCustomKvxPanel::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomPanel::MouseMove(Shift, X, Y);
    TRect anchorRect;
    const std::string anchor = AnchorAt(X, Y, anchorRect);
    // Cleared on each move; NCHitTest sets it again when the point can drag the panel.
    // WM_SETCURSOR reads it to choose the move cursor.
    FMoving = false;
    if (FCaption->Visible() && !Designing()) {
        TRect closeSlot, minMaxSlot, band;
        ButtonSlots(closeSlot, minMaxSlot, band, false);
        const TPoint p{X, Y};
        bool changed = false;
        // Without a hover colour a hot button would look the same, so its state is not tracked and
        // no repaint is spent on it. The panel is repainted just when a hot flag actually flips.
        if (FCaption->CloseButtonHoverColor() != clNone) {
            const bool hot = FCaption->CloseButton() && closeSlot.Contains(p);
            changed |= hot != FCloseHot;
            FCloseHot = hot;
        }
        if (FCaption->MinMaxButtonHoverColor() != clNone) {
            const bool hot = FCaption->MinMaxButton() && minMaxSlot.Contains(p);
            changed |= hot != FMinMaxHot;
            FMinMaxHot = hot;
        }
        if (changed)
            Invalidate();
    }
    AnchorHover(X, Y, anchor, anchorRect);
}

void TCustomKvxPanel::BringAboveSiblings() {
    // Hit tests come with every mouse move; a panel already on top is left alone, so the z-order change
    // and its repaint happen once.
    HWND wnd = Handle();
    if (GetTopWindow(GetParent(wnd)) != wnd)
        SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Turns parts of the client area into a drag handle and a size grip by changing the answer of the
// base class. Windows then runs the move or resize itself, which leads to the WM_MOVING and
// WM_SIZING cases in Dispatch.
void TCustomKvxPanel::NCHitTest(TMessage& Message) {
    if (Designing())
        return;
    TRect r = ClientRect();
    const int w = ButtonSize(true);
    // The part of the band the buttons take. It has to stay client area, because a press on a
    // caption area arrives as a non-client message and would not reach MouseUp. Two buttons of 12
    // keep 24 pixels free of dragging.
    const int zone = (FCaption->CloseButton() ? w : 0) + (FCaption->MinMaxButton() ? w : 0);
    const bool top = FCaption->Position() == cpTop;
    const bool right = FCaption->ButtonPosition() == cbpRight;
    if (top && right)
        r.Right -= zone;
    else if (top)
        r.Left += zone;
    else if (right)
        r.Top += zone;
    else
        r.Bottom -= zone;
    // The halves are read as signed 16 bit numbers: on a monitor left of the primary one x is
    // negative, and 0xFFF6 has to become -10, not 65526.
    const TPoint screen{static_cast<int16_t>(Message.LParam & 0xFFFF),
                        static_cast<int16_t>((Message.LParam >> 16) & 0xFFFF)};
    const TPoint p = ScreenToClient(screen);
    const bool inBand = top ? p.Y < FCaption->Height() && p.X > r.Left && p.X < r.Right
                            : p.X < FCaption->Height() && p.Y > r.Top && p.Y < r.Bottom;
    if (FCaption->Visible() && inBand) {
        // A link in the caption stays clickable instead of starting a drag, and an answer other
        // than HTCLIENT from the base class is respected.
        if (AnchorAt(p.X, p.Y).empty() && Message.Result == HTCLIENT && FCanMove) {
            // Once the area answers as caption, ordinary client mouse moves stop coming, so the
            // hover update is made by hand. FMoving must be set after this call, as MouseMove
            // clears it.
            MouseMove(0, p.X, p.Y);
            Message.Result = HTCAPTION;
            FMoving = true;
            BringAboveSiblings();
        }
    }
    // The grip is a square the size of a scroll bar's corner at the lower right. It is not offered
    // while collapsed, where a drag would replace the remembered expanded size. A point already
    // answered as caption keeps that answer.
    if (p.Y > Height() - GetSystemMetrics(SM_CYHSCROLL) && p.X > Width() - GetSystemMetrics(SM_CXHSCROLL) &&
        Message.Result == HTCLIENT && FCanSize && !FCollaps) {
        BringAboveSiblings();
        Message.Result = HTBOTTOMRIGHT;
    }
}

// Cases that return have either handled the message completely or called the base class
// themselves, at the place where their order matters; those that break fall through to the base
// call at the end.
void TCustomKvxPanel::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_RELEASE:
        // A release that arrives while a collapse animation processes messages waits for its end: the
        // animation still runs on this panel.
        if (FBusy) {
            FReleasePending = true;
            return;
        }
        // No member may be used after this, so the case returns directly and does not reach the
        // base call below.
        delete this;
        return;
    case WM_DESTROY:
        // Heard also when the window goes with its form's window.
        WindowDestroyed();
        break;
    case WM_NCHITTEST:
        TCustomPanel::Dispatch(Message);
        NCHitTest(Message);
        return;
    case WM_ERASEBKGND:
        // The paint that follows covers the background all over; drawing it (for a transparent parent,
        // the parent's whole picture) would only be painted over.
        if (PaintsWholeClient()) {
            Message.Result = 1;
            return;
        }
        break;
    case WM_SETCURSOR:
        // The base class chooses its cursor first and the move cursor is set over it; the other
        // way round the base class would replace it.
        TCustomPanel::Dispatch(Message);
        if (FMoving && FShowMoveCursor)
            if (Screen)
                ::plat::SetCursor(Screen->Cursors(crSizeAll));
        return;
    case CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        TCustomPanel::Dispatch(Message);
        return;
    case CM_MOUSELEAVE: {
        ReleaseHover();
        if (OnMouseLeave)
            OnMouseLeave(this);
        // Read before the flags are cleared, so leaving repaints just when a caption button was
        // shown hot.
        const bool wasHot = FCloseHot || FMinMaxHot;
        FCloseHot = FMinMaxHot = false;
        if (wasHot)
            Invalidate();
        TCustomPanel::Dispatch(Message);
        return;
    }
    case CM_HINTSHOW:
        TCustomPanel::Dispatch(Message);
        if (Message.LParam)
            HintShow(*reinterpret_cast<THintInfo*>(Message.LParam));
        return;
    case WM_SIZING:
        // The rectangle is the proposed window, and changing it in place is how a fixed size is
        // enforced. With a left edge at 100 and a load width of 250, the right edge is put back to
        // 350 however far the mouse goes.
        if (!Designing() && Message.LParam) {
            auto& r = *reinterpret_cast<TRect*>(Message.LParam);
            // A panel made in code has no load size; it keeps the size it has.
            if (FFixedWidth)
                r.Right = r.Left + (FLoadSize.cx >= 0 ? FLoadSize.cx : Width());
            if (FFixedHeight)
                r.Bottom = r.Top + (FLoadSize.cy >= 0 ? FLoadSize.cy : Height());
            // Keeps the size to expand to in step with the drag, after the fixed dimensions have
            // been put back. With a left caption the panel collapses sideways, so the width is the
            // one remembered.
            FFullHeight = FCaption->Position() == cpTop ? r.Height() : r.Width();
            if (r.Width() != Width())
                UpdateShade();
            Message.Result = 0;
            return;
        }
        break;
    case WM_MOVING:
        if (!Designing() && Message.LParam) {
            auto& r = *reinterpret_cast<TRect*>(Message.LParam);
            // Taken anew for each message, so a fixed panel is held at where it is now and not
            // where it was when loaded.
            FLoadOrigin = ClientOrigin();
            // Shifts the whole rectangle back, which keeps its size: with the origin at 300 and a
            // proposed left of 320 it moves by -20. The two axes are held separately, so a panel
            // fixed at the left can still be dragged up and down.
            if (FFixedLeft)
                OffsetRect(r, FLoadOrigin.X - r.Left, 0);
            if (FFixedTop)
                OffsetRect(r, 0, FLoadOrigin.Y - r.Top);
            Message.Result = 0;
            return;
        }
        break;
    case WM_EXITSIZEMOVE:
        // The base class ends the move first; then the event reports it, and the group rearranges
        // its panels last, so it also sees changes the handler made.
        TCustomPanel::Dispatch(Message);
        if (!Designing()) {
            if (OnEndMoveSize)
                OnEndMoveSize(this);
            NotifyGroup();
        }
        return;
    default:
        break;
    }
    TCustomPanel::Dispatch(Message);
}

// ---- Anchors --------------------------------------------------------------------------------------------

std::string TCustomKvxPanel::AnchorAt(int X, int Y, TRect& AnchorRect) {
    // Finds the link under a client point by repeating the text layout with drawing off. It is
    // more than a query: it records the link number in FCaptionHoverLink or FBodyHoverLink, with
    // -1 for no link. The result is empty, and so is the rectangle, when there is nothing to
    // click.
    AnchorRect = TRect();
    // Laid out on a canvas of its own: hit tests also come outside painting.
    TBitmap scratch(1, 1);
    TCanvas& canvas = *scratch.Canvas();
    TRect r = ClientRect();
    if (BevelInner() != bvNone || BevelOuter() != bvNone)
        InflateRect(r, -BevelWidth(), -BevelWidth());
    if (FBorderShadow) {
        r.Right -= 2;
        r.Bottom -= 2;
    }
    InflateRect(r, -BorderWidth(), -BorderWidth());
    InflateRect(r, -1, -1);
    r.Left += FIndent;
    r.Top += FTopIndent;
    canvas.Font()->Assign(Font());

    TMarkupOptions opt;
    opt.Images = FImages;
    opt.PictureContainer = FPictureContainer;
    opt.PictureCache = FCache.get();
    opt.LineSpacing = FLineSpacing;
    opt.URLColor = FURLColor;
    opt.NoDraw = true;
    opt.WordWrap = true;

    int textHeight = 0;
    // Text that does not start at the top needs its total height before the first line can be
    // placed, which takes a measuring pass of its own. Top aligned text saves that pass.
    if (FTextVAlign != tvaTop) {
        TMarkupOptions measure = opt;
        measure.HoverOnly = FHover;
        measure.HoverColor = FHoverColor;
        measure.HoverFontColor = FHoverFontColor;
        measure.ShadowColor = FShadowColor;
        measure.ShadowOffset = FShadowOffset;
        measure.HoverLinkNumber = FBodyHoverLink;
        TMarkupResult res;
        DrawMarkupText(canvas, FText, r, measure, res);
        textHeight = res.TotalHeight;
    }
    // The point is added after the measuring options were copied, so just the pass below looks for
    // a link.
    opt.X = X;
    opt.Y = Y;
    opt.ShadowColor = clGray;
    opt.HoverFontColor = clRed;
    opt.HoverColor = clBlue;
    opt.ShadowOffset = 2;

    const bool top = FCaption->Position() == cpTop;
    const bool inBand = top ? Y < FCaption->Height() : X < FCaption->Height();
    TMarkupResult res;
    bool found = false;
    if (FCaption->Visible() && inBand) {
        // A caption on the left is drawn as plain rotated text: it has no anchors.
        if (!top)
            return {};
        // Limits the layout to the band and switches to the caption's font and indents; with the
        // body font the link rectangles would lie elsewhere.
        r.Bottom = r.Top + FCaption->Height();
        canvas.Font()->Assign(FCaption->Font());
        r.Left += FCaption->Indent();
        r.Top += FCaption->TopIndent();
        found = DrawMarkupText(canvas, FCaption->Text(), r, opt, res);
        FCaptionHoverLink = found ? res.LinkUnderPoint : -1;
    } else {
        if (FCaption->Visible()) {
            if (top)
                r.Top += FCaption->Height();
            else
                r.Left += FCaption->Height();
        }
        // Text taller than its room stays at the top so its beginning remains visible. Otherwise
        // centred text of 40 in a room of 100 starts 30 lower, and bottom aligned text 60 lower.
        if (FTextVAlign != tvaTop && textHeight < r.Height())
            r.Top = FTextVAlign == tvaCenter ? r.Top + (r.Height() - textHeight) / 2 : r.Bottom - textHeight;
        canvas.Font()->Assign(Font());
        r.Bottom += 20;
        found = DrawMarkupText(canvas, FText, r, opt, res);
        FBodyHoverLink = found ? res.LinkUnderPoint : -1;
    }
    if (!found || res.LinkTarget.empty())
        return {};
    AnchorRect = res.LinkRect;
    return res.LinkTarget;
}

// Links look different under the mouse just when Hover is on, so without it the hover code's
// repaint requests end here. They also end here before the window exists.
void TCustomKvxPanel::InvalidateArea(const TRect& R) {
    if (HandleAllocated() && FHover)
        InvalidateRect(WindowHandle(), &R, false);
}

// Compares the link under the mouse with the last one, repaints what changed and fires the enter
// and exit events. The cursor doubles as state: FSavedCursor means no link has been entered,
// crHandPoint that an exit is still due. Going straight from one link to another fires enter again
// without an exit between.
void TCustomKvxPanel::AnchorHover(int X, int Y, const std::string& Anchor, const TRect& R) {
    const bool top = FCaption->Position() == cpTop;
    const bool inBand = top ? Y < FCaption->Height() : X < FCaption->Height();
    auto enter = [&] {
        // A hint for the previous spot is taken down, so the new link can bring up its own.
        if (FAnchorHint && Application)
            Application->CancelHint();
        SetCursor(crHandPoint);
        if (OnAnchorEnter)
            OnAnchorEnter(this, Anchor);
    };
    auto grown = [](TRect r) {
        InflateRect(r, 1, 1);
        return r;
    };
    if (FCaption->Visible() && inBand) {
        // The mouse came into the caption from the body, so the body's highlighted link has to be
        // repainted as normal. Both numbers are reset so it is not treated as current later.
        if (FBodyHoverLink >= 0 || FLastBodyHoverLink >= 0) {
            InvalidateArea(grown(FBodyHoverRect));
            FBodyHoverLink = FLastBodyHoverLink = -1;
        }
        if (!Anchor.empty()) {
            if (Anchor != FLastAnchor || !(R == FCaptionHoverRect) || FCaptionHoverLink == -1) {
                if (!FLastAnchor.empty())
                    InvalidateArea(FCaptionHoverRect);
                InvalidateArea(R);
            }
            if (Cursor() == FSavedCursor || Anchor != FLastAnchor) {
                enter();
                InvalidateArea(R);
            }
            FLastAnchor = Anchor;
            FCaptionHoverRect = R;
        } else if (Cursor() == crHandPoint) {
            // No link under the mouse any more, but the hand is still shown: the normal cursor
            // returns and the exit event fires once. On the next move the cursor no longer
            // matches, so it is not repeated.
            SetCursor(FSavedCursor);
            if (OnAnchorExit)
                OnAnchorExit(this, "");
            FCaptionHoverLink = -1;
            InvalidateArea(FCaptionHoverRect);
            FLastAnchor.clear();
        }
        return;
    }
    if (FCaptionHoverLink >= 0) {
        FCaptionHoverLink = -1;
        InvalidateArea(FCaptionHoverRect);
    }
    if (!Anchor.empty()) {
        // The target alone is not enough: two links may share a target, so the rectangle and the
        // link number are compared as well. The old rectangle is repainted one pixel larger on
        // each side, then the new one.
        if (Anchor != FLastAnchor || !(R == FBodyHoverRect) || FBodyHoverLink == -1 ||
            FBodyHoverLink != FLastBodyHoverLink) {
            InvalidateArea(grown(FBodyHoverRect));
            InvalidateArea(R);
        }
        if (Cursor() == FSavedCursor || Anchor != FLastAnchor)
            enter();
        FLastAnchor = Anchor;
        FBodyHoverRect = R;
        FLastBodyHoverLink = FBodyHoverLink;
    } else if (Cursor() == crHandPoint) {
        SetCursor(FSavedCursor);
        if (OnAnchorExit)
            OnAnchorExit(this, "");
        InvalidateArea(grown(FBodyHoverRect));
        FBodyHoverLink = FLastBodyHoverLink = -1;
        FLastAnchor.clear();
    }
}

// Called when the mouse leaves the panel, when no further move would clear the highlight. The
// numbers are reset before the repaint is requested, so the link is drawn without its hover look.
void TCustomKvxPanel::ReleaseHover() {
    if (FBodyHoverLink >= 0) {
        FBodyHoverLink = FLastBodyHoverLink = -1;
        TRect r = FBodyHoverRect;
        InflateRect(r, 1, 1);
        InvalidateArea(r);
    }
    if (FCaptionHoverLink >= 0) {
        FCaptionHoverLink = -1;
        TRect r = FCaptionHoverRect;
        InflateRect(r, 1, 1);
        InvalidateArea(r);
    }
}

void TCustomKvxPanel::AnchorClick(int X, int Y) {
    const std::string anchor = AnchorAt(X, Y);
    if (anchor.empty())
        return;
    // Web style and mail targets are opened and not reported; other text, such as "details", goes
    // to OnAnchorClick, where the application gives it a meaning. Without a handler such a link
    // does nothing.
    if (anchor.find("://") != std::string::npos || anchor.find("mailto:") != std::string::npos)
        OpenLink(anchor); // refuses anything but web and mail links
    else if (OnAnchorClick)
        OnAnchorClick(this, anchor);
}

void TCustomKvxPanel::HintShow(THintInfo& Info) {
    // With the option off, or away from a link, what the base class prepared for the hint stays
    // unchanged.
    if (!FAnchorHint)
        return;
    std::string anchor = AnchorAt(Info.CursorPos.X, Info.CursorPos.Y);
    if (anchor.empty())
        return;
    if (OnAnchorHint)
        OnAnchorHint(this, anchor);
    // Hint positions are screen coordinates while the cursor position came in client ones. The
    // offset puts the hint 10 pixels right of and above the mouse, clear of the link.
    TPoint p = ClientToScreen(Info.CursorPos);
    Info.HintPos = TPoint(p.X + 10, p.Y - 10);
    Info.HintStr = anchor;
}

// ---- Auto size, loading, persistence --------------------------------------------------------------------

void TCustomKvxPanel::UpdateAutoSize() {
    // Does nothing while loading, when the text, font and parts may be incomplete and the size
    // read from the form must stand.
    if (!FAutoSize || !FAutoSize->Enabled() || Loading())
        return;
    const int bw = BevelWidth();
    // A dimension that adapts is measured with practically unlimited room, one that is fixed with
    // the panel's inner size. With just the height adapting, the text wraps at the present width
    // and the panel grows downwards.
    const int w0 = FAutoSize->Width() ? 65535 : Width() - 2 * bw;
    const int h0 = FAutoSize->Height() ? 65535 : Height() - 2 * bw;
    TBitmap scratch(1, 1);
    TCanvas& canvas = *scratch.Canvas();
    canvas.Font()->Assign(Font());
    TMarkupOptions opt;
    opt.MeasureOnly = true;
    opt.WordWrap = true;
    opt.Images = FImages;
    opt.PictureContainer = FPictureContainer;
    opt.PictureCache = FCache.get();
    opt.LineSpacing = FLineSpacing;
    opt.URLColor = FURLColor;
    opt.ShadowColor = FShadowColor;
    opt.ShadowOffset = FShadowOffset;
    TMarkupResult res;
    DrawMarkupText(canvas, FText, TRect(0, 0, w0, h0), opt, res);
    const int tw = res.MaxLineWidth + 2 * BorderWidth();
    const int th = res.TotalHeight + 2 * BorderWidth();
    const bool top = FCaption->Position() == cpTop;
    const int status = FStatusBar->Visible() ? FStatusBar->Height() : 0;
    // With a bevel of 1, text 100 wide and an indent of 4, the width becomes 106. A left caption
    // and its status bar stand beside the text, so there they count towards the width; a top
    // caption leaves them to the height below.
    if (FAutoSize->Width()) {
        if (top)
            SetWidth(2 * bw + tw + FIndent);
        else
            SetWidth((FCaption->Visible() ? FCaption->Height() : 0) + tw + status + 2 * bw + FIndent);
    }
    if (FAutoSize->Height()) {
        if (!top)
            SetHeight(2 * bw + th + FTopIndent);
        else if (FCaption->Visible() && FStatusBar->Visible())
            SetHeight(FCaption->Height() + th + status + 2 * bw + FTopIndent + 2 * BorderWidth());
        else if (FCaption->Visible())
            SetHeight(FCaption->Height() + th + 2 * bw + FTopIndent);
        else
            SetHeight(status + th + 2 * bw + FTopIndent);
    }
    // The group arranges its panels by their sizes, so it is told after both dimensions have been
    // set.
    NotifyGroup();
}

void TCustomKvxPanel::Loaded() {
    TCustomPanel::Loaded();
    // Stored bounds replace those of the form, so they are restored before the load size is
    // recorded below. Otherwise a fixed size would hold the panel to the form's size instead of
    // the user's.
    if (FPosition->Save())
        RestoreBounds();
    FLoadOrigin = Parent() ? ClientOrigin() : TPoint();
    FLoadSize = {Width(), Height()};
    // The cursor to return to when the mouse leaves a link; AnchorHover also uses it to recognise
    // that no link has been entered.
    FSavedCursor = Cursor();
    FSavedColor = Color();
    // A panel streamed collapsed has not hidden its children the way a collapse does; without this an
    // expand would show the children the layout keeps hidden.
    if (FCollaps && FAutoHideChildren)
        ShowChildren(false);
    // Makes up for what SetStyler left out during loading. It comes last, so the styler wins over
    // looks stored in the form.
    if (FStyler)
        ApplySettings(FStyler->Settings());
}

void TCustomKvxPanel::WindowDestroyed() {
    // Saved while the window is being destroyed, before the base class handles the message, when
    // size and position are still those the user left.
    if (FPosition->Save()) {
        try {
            SaveBounds();
        } catch (const std::exception&) {
            // The window goes away while its form closes; bounds that could not be kept are not worth
            // an error there, and the next run starts from the form's own bounds.
        }
    }
}

namespace {

// The store of a panel's bounds: an INI file in the config folder (a relative name) or the settings
// registry below a key path.
std::unique_ptr<TCustomIniFile> OpenBoundsStore(const TPanelPosition& Position) {
    if (Position.Location() == clInifile) {
        std::string name = Position.Key();
        // A name starting with a slash is used as a full path. Another name is appended directly
        // to the config folder, with no separator added in between.
        if (name.empty() || name[0] != '/')
            name = ConfigFolder() + name;
        return std::make_unique<TIniFile>(name);
    }
    return std::make_unique<TRegistryIniFile>(Position.Key());
}

} // namespace

void TCustomKvxPanel::SaveBounds() {
    // Key and section are both needed to find the entry. In the designer nothing is stored, so
    // arranging a form does not change the bounds of the running program.
    if (FPosition->Key().empty() || FPosition->Section().empty() || Designing())
        return;
    auto store = OpenBoundsStore(*FPosition);
    const std::string& s = FPosition->Section();
    store->WriteInteger(s, "Top", Top());
    store->WriteInteger(s, "Left", Left());
    store->WriteInteger(s, "Height", Height());
    // A collapsed panel's Height is its collapsed one, so the expanded size needs an entry of its
    // own for a later expand to reach.
    store->WriteInteger(s, "FullHeight", FFullHeight);
    store->WriteInteger(s, "Width", Width());
    store->WriteInteger(s, "Collaps", FCollaps ? 1 : 0);
    // Writes the collected values out; the store object is destroyed right after.
    store->UpdateFile();
}

void TCustomKvxPanel::RestoreBounds() {
    if (FPosition->Key().empty() || FPosition->Section().empty() || Designing())
        return;
    auto store = OpenBoundsStore(*FPosition);
    const std::string& s = FPosition->Section();
    // The panel's current value is the default for each entry, so a first run or an incomplete
    // entry keeps the form's bounds.
    const int top = store->ReadInteger(s, "Top", Top());
    const int left = store->ReadInteger(s, "Left", Left());
    const int height = store->ReadInteger(s, "Height", Height());
    const int width = store->ReadInteger(s, "Width", Width());
    SetBounds(left, top, width, height);
    SetCollaps(store->ReadInteger(s, "Collaps", 0) == 1);
    // Read last on purpose: collapsing in the line above records the current size as the expanded
    // one. For a panel stored collapsed at 18 with a full height of 200, this puts the 200 back.
    FFullHeight = store->ReadInteger(s, "FullHeight", Height());
}

} // namespace ui
