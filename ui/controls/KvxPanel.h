// The captioned panel: a container with an optional caption bar (top or left) holding a close and a
// collapse button, a body text in markup with clickable anchors, an optional status bar, a background
// picture, gradients, hover effects, moving and sizing by mouse and an off-by-default persistence of its
// bounds. Collapsing shrinks it to its caption, optionally in animated steps.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Panel.h"

namespace plat {
class TCustomImageList;
struct THintInfo;
} // namespace plat

namespace ui {

// Declared here but not defined, which is enough for pointers and for unique_ptr members. Code
// that creates, deletes or dereferences one of these types has to include its real header first.
class THTMLPictureCache;
class TPictureContainer;
class TKvxImage;
class TKvxPanelStyler;
class TKvxPanelSettings;
class TCustomKvxPanel;

// The panel's own enumerations and events, apart from the like-named ones of other controls (a
// group box's caption position, a pager's gradient direction) that a form may use beside it.
namespace kvxpanel {

// The enumerators are unscoped within kvxpanel, hence the prefix on each name. The fixed uint8_t
// type keeps a value in one byte.
enum TGradientDirection : uint8_t { gdVertical, gdHorizontal };
// Indexed by the enumerator's value, so the strings must stand in the same order as the
// enumerators: entry 1 is "gdHorizontal" because gdHorizontal is 1. A number cast to the
// enumeration must be range-checked before it is used as an index here, since the array does no
// checking.
inline constexpr const char* kGradientDirectionNames[] = {"gdVertical", "gdHorizontal"};
// Checks the number of names, not their order: gdHorizontal is 1, so two names are required. Two
// swapped strings would still compile. The check is tied to the last enumerator by name, so a
// value added after gdHorizontal must also replace it here, or the missing string goes unnoticed.
// The same holds for the tables below.
static_assert(std::size(kGradientDirectionNames) == gdHorizontal + 1);

enum TCaptionPosition : uint8_t { cpTop, cpLeft };
inline constexpr const char* kCaptionPositionNames[] = {"cpTop", "cpLeft"};
static_assert(std::size(kCaptionPositionNames) == cpLeft + 1);

enum TCaptionButtonPosition : uint8_t { cbpRight, cbpLeft };
inline constexpr const char* kCaptionButtonPositionNames[] = {"cbpRight", "cbpLeft"};
static_assert(std::size(kCaptionButtonPositionNames) == cbpLeft + 1);

enum TCaptionShape : uint8_t { csRectangle, csRounded, csSemiRounded };
inline constexpr const char* kCaptionShapeNames[] = {"csRectangle", "csRounded", "csSemiRounded"};
static_assert(std::size(kCaptionShapeNames) == csSemiRounded + 1);

// The numeric values follow from the order alone, from stNormal at 0 to stBitmapLStretch at 18.
// Inserting a value in the middle renumbers those after it, so the name table must get its string
// at the same place, and a stored number would then mean another shade.
enum TShadeType : uint8_t {
    stNormal,
    stNoise,
    stDiagShade,
    stHShade,
    stVShade,
    stHBump,
    stVBump,
    stSoftBump,
    stHardBump,
    stLMetal,
    stRMetal,
    stIRadial,
    stORadial,
    stHShadeInv,
    stVShadeInv,
    stXPCaption,
    stBitmap,
    stBitmapRStretch,
    stBitmapLStretch
};
inline constexpr const char* kShadeTypeNames[] = {
    "stNormal",    "stNoise",   "stDiagShade",      "stHShade",        "stVShade",
    "stHBump",     "stVBump",   "stSoftBump",       "stHardBump",      "stLMetal",
    "stRMetal",    "stIRadial", "stORadial",        "stHShadeInv",     "stVShadeInv",
    "stXPCaption", "stBitmap",  "stBitmapRStretch", "stBitmapLStretch"};
// The last enumerator is 18, so the table must hold 19 strings: three rows of five and one of
// four.
static_assert(std::size(kShadeTypeNames) == stBitmapLStretch + 1);

enum TBackGroundPosition : uint8_t {
    bpTopLeft,
    bpTopRight,
    bpBottomLeft,
    bpBottomRight,
    bpTiled,
    bpStretched,
    bpCenter
};
inline constexpr const char* kBackGroundPositionNames[] = {
    "bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpTiled", "bpStretched", "bpCenter"};
// bpCenter is 6, which calls for seven names.
static_assert(std::size(kBackGroundPositionNames) == bpCenter + 1);

enum TTextVAlignment : uint8_t { tvaTop, tvaCenter, tvaBottom };
inline constexpr const char* kTextVAlignmentNames[] = {"tvaTop", "tvaCenter", "tvaBottom"};
static_assert(std::size(kTextVAlignmentNames) == tvaBottom + 1);

// These two share the cl prefix with the colour constants of plat, such as plat::clGray, but are a
// different type. Qualify them with kvxpanel where both are in use.
enum TPanelPositionLocation : uint8_t { clRegistry, clInifile };
inline constexpr const char* kPanelPositionLocationNames[] = {"clRegistry", "clInifile"};
static_assert(std::size(kPanelPositionLocationNames) == clInifile + 1);

using TAnchorEvent = plat::TEvent<void(plat::TObject* Sender, const std::string& Anchor)>;
using TAnchorHintEvent = plat::TEvent<void(plat::TObject* Sender, std::string& Anchor)>;
using TPanelPaintEvent =
    plat::TEvent<void(plat::TObject* Sender, plat::TCanvas& ACanvas, const plat::TRect& ARect)>;

} // namespace kvxpanel

// The caption bar of a panel.
class TPanelCaption : public plat::TPersistent {
    PLAT_CLASS(TPanelCaption)
public:
    // Has to leave the font and the glyph bitmaps created: the unique_ptr members start out null,
    // and SetFont, SetMinGlyph and SetMaxGlyph dereference theirs without a test.
    TPanelCaption();
    ~TPanelCaption() override;
    // The look only: text, visibility, position, top indent and MinMaxCaption stay.
    void Assign(plat::TPersistent* Source) override;

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    kvxpanel::TCaptionPosition Position() const { return FPosition; }
    void SetPosition(kvxpanel::TCaptionPosition Value);
    kvxpanel::TCaptionButtonPosition ButtonPosition() const { return FButtonPosition; }
    void SetButtonPosition(kvxpanel::TCaptionButtonPosition Value);
    plat::TColor Color() const { return FColor; }
    void SetColor(plat::TColor Value);
    plat::TColor ColorTo() const { return FColorTo; }
    void SetColorTo(plat::TColor Value);
    kvxpanel::TGradientDirection GradientDirection() const { return FGradientDirection; }
    void SetGradientDirection(kvxpanel::TGradientDirection Value);
    plat::TColor CloseColor() const { return FCloseColor; }
    void SetCloseColor(plat::TColor Value);
    plat::TFont* Font() const { return FFont.get(); }
    // Passes Value to the Assign of the font already owned and does not keep the pointer, so the
    // caller still owns Value and a pointer obtained earlier from Font() stays valid. The setter
    // raises no event itself; a repaint depends on the font reporting its own change.
    void SetFont(plat::TFont* Value) { FFont->Assign(Value); }
    int Indent() const { return FIndent; }
    void SetIndent(int Value);
    int TopIndent() const { return FTopIndent; }
    void SetTopIndent(int Value);
    bool CloseButton() const { return FCloseButton; }
    void SetCloseButton(bool Value);
    plat::TColor CloseButtonColor() const { return FCloseButtonColor; }
    void SetCloseButtonColor(plat::TColor Value);
    plat::TColor CloseButtonHoverColor() const { return FCloseButtonHoverColor; }
    // Only stores the colour and raises no event, so nothing here asks for a repaint. The hover
    // colour of the collapse button below works the same way.
    void SetCloseButtonHoverColor(plat::TColor Value) { FCloseButtonHoverColor = Value; }
    plat::TBitmap* CloseMinGlyph() const { return FCloseMinGlyph.get(); }
    void SetCloseMinGlyph(plat::TBitmap* Value);
    plat::TBitmap* CloseMaxGlyph() const { return FCloseMaxGlyph.get(); }
    void SetCloseMaxGlyph(plat::TBitmap* Value);
    bool MinMaxButton() const { return FMinMaxButton; }
    void SetMinMaxButton(bool Value);
    plat::TColor MinMaxButtonColor() const { return FMinMaxButtonColor; }
    void SetMinMaxButtonColor(plat::TColor Value);
    plat::TColor MinMaxButtonHoverColor() const { return FMinMaxButtonHoverColor; }
    void SetMinMaxButtonHoverColor(plat::TColor Value) { FMinMaxButtonHoverColor = Value; }
    plat::TBitmap* MinGlyph() const { return FMinGlyph.get(); }
    // Hands the picture to the bitmap already owned instead of replacing that object, and raises
    // no event from here. SetMaxGlyph does the same.
    void SetMinGlyph(plat::TBitmap* Value) { FMinGlyph->Assign(Value); }
    plat::TBitmap* MaxGlyph() const { return FMaxGlyph.get(); }
    void SetMaxGlyph(plat::TBitmap* Value) { FMaxGlyph->Assign(Value); }
    bool MinMaxCaption() const { return FMinMaxCaption; }
    // A plain store: changing it does not raise OnChange or touch the layout.
    void SetMinMaxCaption(bool Value) { FMinMaxCaption = Value; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    kvxpanel::TCaptionShape Shape() const { return FShape; }
    void SetShape(kvxpanel::TCaptionShape Value);
    kvxpanel::TShadeType ShadeType() const { return FShadeType; }
    void SetShadeType(kvxpanel::TShadeType Value);
    int ShadeLight() const { return FShadeLight; }
    void SetShadeLight(int Value);
    uint8_t ShadeGrain() const { return FShadeGrain; }
    // The parameter type limits the grain to 0 to 255. A larger int converted on the way in wraps
    // modulo 256, so 300 would arrive as 44; range checks belong before the call.
    void SetShadeGrain(uint8_t Value);
    plat::TBitmap* Background() const { return FBackground.get(); }
    void SetBackground(plat::TBitmap* Value);

    // The caption holds no pointer to a panel, so these events are how a change made on it can
    // reach its owner. They are public and can be assigned from outside; replacing a handler the
    // owner has set cuts that link.
    plat::TNotifyEvent OnChange;
    plat::TNotifyEvent OnStateChange;
    plat::TNotifyEvent OnShadeChange;
    plat::TNotifyEvent OnPositionChange;

private:
    void Changed();
    void ShadeChanged();

    bool FVisible = false;
    std::string FText;
    int FHeight = 20;
    kvxpanel::TCaptionPosition FPosition = kvxpanel::cpTop;
    kvxpanel::TCaptionButtonPosition FButtonPosition = kvxpanel::cbpRight;
    plat::TColor FColor = plat::clHighlight;
    plat::TColor FColorTo = plat::clNone;
    kvxpanel::TGradientDirection FGradientDirection = kvxpanel::gdHorizontal;
    plat::TColor FCloseColor = plat::clBtnFace;
    std::unique_ptr<plat::TFont> FFont;
    int FIndent = 0;
    int FTopIndent = 0;
    bool FCloseButton = false;
    plat::TColor FCloseButtonColor = plat::clWhite;
    plat::TColor FCloseButtonHoverColor = plat::clNone;
    // Owned here. The getters hand out the raw pointers for use only: a caller must neither delete
    // them nor keep them beyond the life of the caption.
    std::unique_ptr<plat::TBitmap> FCloseMinGlyph, FCloseMaxGlyph, FMinGlyph, FMaxGlyph, FBackground;
    bool FMinMaxButton = false;
    plat::TColor FMinMaxButtonColor = plat::clWhite;
    plat::TColor FMinMaxButtonHoverColor = plat::clNone;
    bool FMinMaxCaption = false;
    bool FFlat = false;
    kvxpanel::TCaptionShape FShape = kvxpanel::csRectangle;
    kvxpanel::TShadeType FShadeType = kvxpanel::stNormal;
    // A plain int, so unlike the grain below its type sets no limit of 255; code that computes
    // with it has to deal with values outside the range it expects.
    int FShadeLight = 200;
    uint8_t FShadeGrain = 32;
};

// The status bar along the edge opposite the caption.
class TPanelStatusBar : public plat::TPersistent {
    PLAT_CLASS(TPanelStatusBar)
public:
    TPanelStatusBar();
    ~TPanelStatusBar() override;
    // The look only: text, visibility, height, image and bevel stay.
    void Assign(plat::TPersistent* Source) override;

    bool Visible() const { return FVisible; }
    // Goes through Set like most setters of this class, so Changed runs even when the value stays
    // the same: SetVisible(false) on a fresh status bar, already hidden, still calls it.
    void SetVisible(bool Value) { Set(FVisible, Value); }
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value) { Set(FText, Value); }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { Set(FHeight, Value); }
    plat::TColor Color() const { return FColor; }
    void SetColor(plat::TColor Value) { Set(FColor, Value); }
    plat::TColor ColorTo() const { return FColorTo; }
    void SetColorTo(plat::TColor Value) { Set(FColorTo, Value); }
    kvxpanel::TGradientDirection GradientDirection() const { return FGradientDirection; }
    void SetGradientDirection(kvxpanel::TGradientDirection Value) { Set(FGradientDirection, Value); }
    plat::TFont* Font() const { return FFont.get(); }
    // Bypasses Set, so Changed is not called from here. The owned font object stays in place and
    // is only told to take over Value.
    void SetFont(plat::TFont* Value) { FFont->Assign(Value); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { Set(FImageIndex, Value); }
    plat::TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(plat::TBorderStyle Value) { Set(FBorderStyle, Value); }
    plat::TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(plat::TColor Value) { Set(FBorderColor, Value); }
    bool BevelInner() const { return FBevelInner; }
    void SetBevelInner(bool Value) { Set(FBevelInner, Value); }

    plat::TNotifyEvent OnChange;

private:
    // Writes the field before calling Changed, so a handler that reads the status bar back sees
    // the new value. There is no comparison with the old one: SetHeight(18) on a new bar, whose
    // height is 18 already, also notifies. A handler that sets a property here again without a
    // guard would therefore recurse without end. Both arguments must have exactly the same type T,
    // or the template does not compile.
    template <class T> void Set(T& Field, const T& Value) {
        Field = Value;
        Changed();
    }
    void Changed();

    bool FVisible = false;
    std::string FText;
    int FHeight = 18;
    plat::TColor FColor = plat::clBtnFace;
    plat::TColor FColorTo = plat::clNone;
    kvxpanel::TGradientDirection FGradientDirection = kvxpanel::gdHorizontal;
    std::unique_ptr<plat::TFont> FFont;
    // Image lists count from 0, so -1 selects no image, while 0 would be the first one.
    int FImageIndex = -1;
    plat::TBorderStyle FBorderStyle = plat::bsNone;
    plat::TColor FBorderColor = plat::clBlack;
    bool FBevelInner = false;
};

// Sizing of the panel to its body text.
class TAutoSize : public plat::TPersistent {
    PLAT_CLASS(TAutoSize)
public:
    // Without a panel the object is a loose set of options, for instance as a source for Assign.
    // Code that goes through FPanel has to allow for null.
    explicit TAutoSize(TCustomKvxPanel* Panel = nullptr) : FPanel(Panel) {}
    void Assign(plat::TPersistent* Source) override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Height() const { return FHeight; }
    // Only stores the flag, as SetWidth does: neither reaches for FPanel, so the panel keeps its
    // present size until something else runs the sizing.
    void SetHeight(bool Value) { FHeight = Value; }
    bool Width() const { return FWidth; }
    void SetWidth(bool Value) { FWidth = Value; }

private:
    // A back pointer, not owned. The panel owns its TAutoSize through a unique_ptr, so deleting
    // FPanel from here would destroy this object as well.
    TCustomKvxPanel* FPanel;
    bool FEnabled = false;
    // Both directions start switched on while FEnabled starts off, so enabling alone asks for
    // height and width together. To fit only the height, clear Width before enabling, so that the
    // width is not affected in between.
    bool FHeight = true;
    bool FWidth = true;
};

// Where a panel keeps its bounds between runs (never switched on by the program's forms).
class TPanelPosition : public plat::TPersistent {
    PLAT_CLASS(TPanelPosition)
public:
    // A passive record: the setters below store and do nothing more. Changing Key, Section or
    // Location therefore moves no bounds already stored under the old values.
    void Assign(plat::TPersistent* Source) override;
    bool Save() const { return FSave; }
    void SetSave(bool Value) { FSave = Value; }
    const std::string& Key() const { return FKey; }
    void SetKey(const std::string& Value) { FKey = Value; }
    const std::string& Section() const { return FSection; }
    void SetSection(const std::string& Value) { FSection = Value; }
    kvxpanel::TPanelPositionLocation Location() const { return FLocation; }
    void SetLocation(kvxpanel::TPanelPositionLocation Value) { FLocation = Value; }

private:
    // Off by default, and the key and section start empty, so all three usually need setting
    // before the bounds have a place of their own.
    bool FSave = false;
    std::string FKey;
    std::string FSection;
    kvxpanel::TPanelPositionLocation FLocation = kvxpanel::clRegistry;
};

// Owns its caption, status bar, auto-size options, position options, background and picture cache
// through unique_ptr. The styler, the image list and the picture container are plain pointers to
// objects that belong to others. Derived panels hook in through the virtual methods, mainly
// SetStyler, ApplySettings, UpdateShade and StateChanged.
class TCustomKvxPanel : public plat::TCustomPanel {
    PLAT_CLASS(TCustomKvxPanel)
public:
    explicit TCustomKvxPanel(plat::TComponent* AOwner);
    // Must be defined in a source file that includes the full types of TKvxImage and
    // THTMLPictureCache. Both are incomplete here, and unique_ptr cannot delete an incomplete
    // type, so a destructor defaulted in the header would not compile.
    ~TCustomKvxPanel() override;

    virtual uint32_t PackedVersion() const;
    std::string Version() const;
    // Discards its argument. It lets the version be handled as a property with a getter and a
    // setter, but no value passed in changes what Version() returns.
    void SetVersion(const std::string&) {}

    virtual void SetStyler(TKvxPanelStyler* Value);
    virtual void ApplySettings(TKvxPanelSettings* Settings);
    virtual void UpdateShade();
    // A caption was shown or hidden, or the panel collapsed or expanded; the group re-arranges.
    virtual void StateChanged() {}

    // Copies from another panel of this family; anything else raises EInvalidCast.
    void Assign(plat::TPersistent* Source) override;

    // The anchor under a client point ("" when none) and its rectangle.
    std::string AnchorAt(int X, int Y, plat::TRect& AnchorRect);
    // For callers that need only the anchor's name: the rectangle goes into a local and is
    // dropped. The lookup is the same, so both overloads agree on every point.
    std::string AnchorAt(int X, int Y) {
        plat::TRect r;
        return AnchorAt(X, Y, r);
    }
    void UpdateAutoSize();
    // Lets a panel group around it re-arrange.
    void NotifyGroup();
    void ShowChildren(bool Show);
    bool IsThemed() const;

    // ---- Published ----
    bool AnchorHint() const { return FAnchorHint; }
    void SetAnchorHint(bool Value) { FAnchorHint = Value; }
    TAutoSize* AutoSizing() const { return FAutoSize.get(); }
    // Copies into the TAutoSize already owned through its Assign; the pointer is not taken over,
    // so the object stays bound to this panel.
    void SetAutoSizing(TAutoSize* Value) { FAutoSize->Assign(Value); }
    bool AutoHideChildren() const { return FAutoHideChildren; }
    void SetAutoHideChildren(bool Value) { FAutoHideChildren = Value; }
    TKvxImage* Background() const { return FBackground.get(); }
    void SetBackground(TKvxImage* Value);
    kvxpanel::TBackGroundPosition BackgroundPosition() const { return FBackgroundPosition; }
    void SetBackgroundPosition(kvxpanel::TBackGroundPosition Value);
    plat::TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(plat::TColor Value);
    bool BorderShadow() const { return FBorderShadow; }
    void SetBorderShadow(bool Value);
    bool Buffered() const { return FBuffered; }
    // Only stores the flag, like the other inline setters for plain values in this section. No
    // repaint or new layout starts here; those setters whose bodies are not inline may do more.
    void SetBuffered(bool Value) { FBuffered = Value; }
    bool CanMove() const { return FCanMove; }
    void SetCanMove(bool Value) { FCanMove = Value; }
    bool CanSize() const { return FCanSize; }
    void SetCanSize(bool Value);
    TPanelCaption* PanelCaption() const { return FCaption.get(); }
    void SetPanelCaption(TPanelCaption* Value);
    bool Collaps() const { return FCollaps; }
    void SetCollaps(bool Value);
    plat::TColor CollapsColor() const { return FCollapsColor; }
    void SetCollapsColor(plat::TColor Value) { FCollapsColor = Value; }
    int CollapsDelay() const { return FCollapsDelay; }
    // Stored unchecked, as is the step count below. Zero, which is the default for the steps, and
    // negative numbers reach the collapse code unchanged, so that code must not divide by them or
    // count down from them blindly.
    void SetCollapsDelay(int Value) { FCollapsDelay = Value; }
    int CollapsSteps() const { return FCollapsSteps; }
    void SetCollapsSteps(int Value) { FCollapsSteps = Value; }
    plat::TColor ColorTo() const { return FColorTo; }
    void SetColorTo(plat::TColor Value);
    plat::TColor ColorMirror() const { return FColorMirror; }
    void SetColorMirror(plat::TColor Value);
    plat::TColor ColorMirrorTo() const { return FColorMirrorTo; }
    void SetColorMirrorTo(plat::TColor Value);
    bool Ellipsis() const { return FEllipsis; }
    void SetEllipsis(bool Value);
    bool FixedTop() const { return FFixedTop; }
    void SetFixedTop(bool Value) { FFixedTop = Value; }
    bool FixedLeft() const { return FFixedLeft; }
    void SetFixedLeft(bool Value) { FFixedLeft = Value; }
    bool FixedHeight() const { return FFixedHeight; }
    void SetFixedHeight(bool Value) { FFixedHeight = Value; }
    bool FixedWidth() const { return FFixedWidth; }
    void SetFixedWidth(bool Value) { FFixedWidth = Value; }
    bool FreeOnClose() const { return FFreeOnClose; }
    void SetFreeOnClose(bool Value) { FFreeOnClose = Value; }
    kvxpanel::TGradientDirection GradientDirection() const { return FGradientDirection; }
    void SetGradientDirection(kvxpanel::TGradientDirection Value);
    bool Hover() const { return FHover; }
    void SetHover(bool Value) { FHover = Value; }
    plat::TColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(plat::TColor Value) { FHoverColor = Value; }
    plat::TColor HoverFontColor() const { return FHoverFontColor; }
    void SetHoverFontColor(plat::TColor Value) { FHoverFontColor = Value; }
    plat::TCustomImageList* Images() const { return FImages; }
    // The list stays the property of whoever made it. The panel keeps a plain pointer, which must
    // not outlive the list.
    void SetImages(plat::TCustomImageList* Value);
    int Indent() const { return FIndent; }
    void SetIndent(int Value);
    int TopIndent() const { return FTopIndent; }
    void SetTopIndent(int Value);
    int LineSpacing() const { return FLineSpacing; }
    void SetLineSpacing(int Value);
    TPictureContainer* PictureContainer() const { return FPictureContainer; }
    void SetPictureContainer(TPictureContainer* Value);
    TPanelPosition* PanelPosition() const { return FPosition.get(); }
    void SetPanelPosition(TPanelPosition* Value) { FPosition->Assign(Value); }
    plat::TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(plat::TColor Value);
    int ShadowOffset() const { return FShadowOffset; }
    void SetShadowOffset(int Value);
    bool ShowMoveCursor() const { return FShowMoveCursor; }
    void SetShowMoveCursor(bool Value) { FShowMoveCursor = Value; }
    TPanelStatusBar* StatusBar() const { return FStatusBar.get(); }
    // Goes through TPanelStatusBar::Assign, which copies the look only. Given a bar of height 30
    // with a text, this panel's bar takes its colours but keeps its own height, say 18, and its
    // own text.
    void SetStatusBar(TPanelStatusBar* Value) { FStatusBar->Assign(Value); }
    TKvxPanelStyler* Styler() const { return FStyler; }
    const std::string& BodyText() const { return FText; }
    void SetBodyText(const std::string& Value);
    kvxpanel::TTextVAlignment TextVAlign() const { return FTextVAlign; }
    void SetTextVAlign(kvxpanel::TTextVAlignment Value);
    plat::TColor URLColor() const { return FURLColor; }
    void SetURLColor(plat::TColor Value);

    // The expanded height (caption on top) or width (caption on the left).
    int FullHeight() const { return FFullHeight; }
    // Records the size to expand to and does not resize the panel. One field serves both layouts:
    // for a panel 300 wide and 200 high when expanded, it holds 200 with the caption on top and
    // 300 with the caption on the left.
    void SetFullHeight(int Value) { FFullHeight = Value; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Rect is both input and result and is changed in place. The method is const, so it can only
    // read the panel's state.
    void AdjustClientRect(plat::TRect& Rect) const override;

    plat::TNotifyEvent OnCaptionClick;
    plat::TNotifyEvent OnCaptionDBlClick;
    plat::TNotifyEvent OnClose;
    plat::TNotifyEvent OnMinimize;
    plat::TNotifyEvent OnMaximize;
    plat::TNotifyEvent OnEndCollapsExpand;
    plat::TNotifyEvent OnEndMoveSize;
    plat::TNotifyEvent OnMouseEnter;
    plat::TNotifyEvent OnMouseLeave;
    kvxpanel::TAnchorEvent OnAnchorClick;
    kvxpanel::TAnchorEvent OnAnchorEnter;
    kvxpanel::TAnchorEvent OnAnchorExit;
    // The one anchor event that passes its string by non-const reference, so the handler can
    // replace the text and the code raising the event sees the new one. The click, enter and exit
    // events pass it read-only.
    kvxpanel::TAnchorHintEvent OnAnchorHint;
    kvxpanel::TPanelPaintEvent OnPaint;

    // Shared colour routines of the component set.
    // A banded two-colour gradient; Steps 0 counts as 1.
    static void DrawBandGradient(plat::TCanvas& Canvas, plat::TColor FromColor, plat::TColor ToColor,
                                 bool Horizontal, const plat::TRect& Rect, int Steps);
    // Static, so it knows nothing of the panel's own colours: the caller passes both pairs, Color
    // to ColorTo and ColorMirror to ColorMirrorTo, together with the direction.
    static void DrawMirrorGradient(plat::TCanvas& Canvas, const plat::TRect& Rect, plat::TColor Color,
                                   plat::TColor ColorTo, plat::TColor ColorMirror, plat::TColor ColorMirrorTo,
                                   kvxpanel::TGradientDirection Direction);
    // Percent of A mixed with the rest of B.
    static plat::TColor BlendColor(plat::TColor A, plat::TColor B, int Percent);

    // The shade bitmap the computed caption shadings fill (for tests and painters), made on demand.
    plat::TBitmap* ShadeBitmap();
    // How many shade bitmaps this panel has made.
    int ShadesMade() const { return FShadesMade; }
    // The button rectangles in client coordinates (empty when not shown).
    plat::TRect CloseButtonRect() const;
    plat::TRect MinMaxButtonRect() const;

protected:
    void Paint() override;
    void Loaded() override;
    // The place to drop the plain pointers to other components, such as the images or the picture
    // container, when one of them is removed. A new member of that kind needs its own case here.
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseMove(plat::TShiftState Shift, int X, int Y) override;
    // Receives no coordinates, unlike the mouse methods above, so telling the caption from the
    // body needs the pointer position from another source.
    void DblClick() override;
    void Resize() override;
    void Dispatch(plat::TMessage& Message) override;
    void DefineProperties(plat::TFiler& Filer) override;

    // Rect is passed by value, so adjusting it while drawing leaves the caller's rectangle as it
    // was.
    void DrawCaptionShade(plat::TCanvas& Canvas, plat::TRect Rect);
    bool Loading() const;
    bool Designing() const;

    // Not owned, and null while no styler is set. It is protected rather than private because
    // SetStyler is virtual and an override in a derived panel may need it.
    TKvxPanelStyler* FStyler = nullptr;

private:
    // ForHitTest separates the size used for clicks from the one used for drawing. ButtonSlots
    // takes the same flag, so a caller must pass the same value to both, or the slots and the
    // buttons in them would not match.
    int ButtonSize(bool ForHitTest) const;
    // First and next button slots, and the caption band for clicks.
    void ButtonSlots(plat::TRect& CloseSlot, plat::TRect& MinMaxSlot, plat::TRect& Band,
                     bool ForHitTest) const;
    void CloseClicked();
    // False when the panel was freed while the steps let the messages run.
    bool DoCollaps(bool Value);
    // Messages handled during the steps can free the panel, which is why DoCollaps reports whether
    // it survived. Code that runs after a wait must make sure of that before it touches a member.
    void CollapseStepSleep();
    // Is given the anchor and rectangle that a lookup has already found, while AnchorClick gets
    // only the point.
    void AnchorHover(int X, int Y, const std::string& Anchor, const plat::TRect& R);
    void ReleaseHover();
    void AnchorClick(int X, int Y);
    void HintShow(plat::THintInfo& Info);
    // On Windows the answer to a hit test decides where a mouse press goes: an area reported as
    // caption or border is moved or sized by the system, and the ordinary client MouseDown does
    // not arrive for it.
    void NCHitTest(plat::TMessage& Message);
    void BringAboveSiblings();
    void InvalidateArea(const plat::TRect& R);
    // Takes the canvas as a parameter, so the same drawing can go to the control itself or to an
    // off-screen bitmap. Drawing code in here should use this argument and not reach for the
    // control's own canvas.
    void PaintTo(plat::TCanvas& Canvas);
    // True when every paint starts by covering the whole client area with opaque colour.
    bool PaintsWholeClient() const;
    void PaintCaptionBar(plat::TCanvas& Canvas);
    void PaintStatusBar(plat::TCanvas& Canvas);
    void SaveBounds();
    void WindowDestroyed();
    void RestoreBounds();
    void Changed();
    // Kept apart from Changed because a new caption position also changes what FFullHeight means,
    // from a height to a width or back.
    void CaptionPositionChanged();
    void MakeShade();

    // Members are destroyed in reverse order of declaration, so the caption goes last. An event it
    // raises at that point must not lead to code that uses the members declared after it.
    std::unique_ptr<TPanelCaption> FCaption;
    std::unique_ptr<TPanelStatusBar> FStatusBar;
    std::unique_ptr<TAutoSize> FAutoSize;
    std::unique_ptr<TPanelPosition> FPosition;
    std::unique_ptr<TKvxImage> FBackground;
    std::unique_ptr<plat::TBitmap> FShade;
    // What the shade is made of, taken whenever it goes stale; the bitmap is made when first drawn, so a
    // layout that sizes the panel many times while it is read makes it once, at the final size.
    struct TShadeSource {
        // The fields are copies, not references to the caption, so a later change to the caption
        // has no effect until the snapshot is taken again. Anything new that influences the
        // shade's pixels belongs in here too.
        kvxpanel::TShadeType Type = kvxpanel::stNormal;
        plat::TColor Base = 0;
        int Light = 0;
        uint8_t Grain = 0;
        int Width = 0;
        int Height = 0;
        // Kept with the other inputs so that a delayed build uses the value taken when the shade
        // went stale.
        uint32_t Seed = 0;
    };
    TShadeSource FShadeSource;
    // Set when FShadeSource is newer than FShade, and to be cleared only once the bitmap is
    // rebuilt. If the width goes from 100 to 200 to 300 before the first drawing, the source is
    // overwritten each time, but one bitmap of width 300 is made and FShadesMade rises by 1.
    bool FShadeStale = false;
    int FShadesMade = 0;
    std::unique_ptr<THTMLPictureCache> FCache;
    // Plain pointers to controls that are not owned. An entry must go when its control is freed,
    // or a later pass over the list would use a dead object.
    std::vector<plat::TControl*> FHiddenChildren;

    bool FAnchorHint = false;
    bool FAutoHideChildren = true;
    kvxpanel::TBackGroundPosition FBackgroundPosition = kvxpanel::bpTopLeft;
    plat::TColor FBorderColor = plat::clBlack;
    bool FBorderShadow = false;
    bool FBuffered = true;
    bool FCanMove = false;
    bool FCanSize = false;
    bool FCollaps = false;
    plat::TColor FCollapsColor = plat::clGray;
    int FCollapsDelay = 20;
    int FCollapsSteps = 0;
    plat::TColor FColorTo = plat::clNone;
    plat::TColor FColorMirror = plat::clNone;
    plat::TColor FColorMirrorTo = plat::clNone;
    bool FEllipsis = false;
    bool FFixedTop = false, FFixedLeft = false, FFixedHeight = false, FFixedWidth = false;
    bool FFreeOnClose = false;
    kvxpanel::TGradientDirection FGradientDirection = kvxpanel::gdVertical;
    bool FHover = false;
    plat::TColor FHoverColor = plat::clNone;
    plat::TColor FHoverFontColor = plat::clNone;
    plat::TCustomImageList* FImages = nullptr;
    int FIndent = 0;
    int FTopIndent = 0;
    int FLineSpacing = 0;
    TPictureContainer* FPictureContainer = nullptr;
    plat::TColor FShadowColor = plat::clGray;
    int FShadowOffset = 2;
    bool FShowMoveCursor = false;
    std::string FText;
    kvxpanel::TTextVAlignment FTextVAlign = kvxpanel::tvaTop;
    plat::TColor FURLColor = plat::clBlue;

    int FFullHeight = 0;
    plat::TColor FSavedColor = plat::clBtnFace;
    bool FBusy = false;
    bool FXP = false;
    // Starts at -1 for no link. The body and the caption each keep a link number and a rectangle
    // of their own, so the same number in both texts is not mistaken for one link.
    int FBodyHoverLink = -1;
    int FLastBodyHoverLink = -1;
    plat::TRect FBodyHoverRect;
    int FCaptionHoverLink = -1;
    plat::TRect FCaptionHoverRect;
    std::string FLastAnchor;
    plat::TCursor FSavedCursor = plat::crDefault;
    // Has no marker of its own, because -1 is a legal coordinate; only FLoadSize below can tell
    // whether a form supplied the bounds.
    plat::TPoint FLoadOrigin;
    plat::TSize FLoadSize{-1, -1}; // -1: not loaded from a form; the current size counts
    bool FMoving = false;
    bool FCloseHot = false;
    bool FMinMaxHot = false;
    // No real size is -1, so the first comparison with actual bounds finds a difference. Zero
    // would not do as a start value, since a control can really be that small.
    plat::TSize FLastBoundsSize{-1, -1};
    bool FClosing = false;
    bool FReleasePending = false;
};

// Adds nothing but the constructor: the behaviour is all in TCustomKvxPanel, which other kinds of
// panel can derive from without going through this class.
class TKvxPanel : public TCustomKvxPanel {
    PLAT_CLASS(TKvxPanel)
public:
    explicit TKvxPanel(plat::TComponent* AOwner) : TCustomKvxPanel(AOwner) {}
};

} // namespace ui
