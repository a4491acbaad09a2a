/*
 * Holds the shared look of the toolbar controls and sends changes in it to them. Controls join
 * through ReassignStyler or RegisterStylerClient, and NotifyStylerClients passes them a code for
 * the part that changed. The office styler fills the look from constexpr tables: SetStyle picks
 * the preset by enum value, WritePreset and WritePager write it through the setters, and a closing
 * scColors follows. An entry of kKeep leaves the earlier colour, so the result can depend on the
 * style before. Links are cut from either end: the destructor hands clients back, and Notification
 * drops a component that is going away.
 */
#include "ui/toolbars/KvxToolBarStylers.h"

#include <array>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "ui/office/KvxOfficeStatusBar.h"
#include "ui/office/KvxTabPresets.h"

namespace ui::toolbar {

using namespace plat;
using tabpaint::PutPresetColor;
using tabpaint::WriteGlowStates;

PLAT_CLASS_INFO_CREATABLE(TCustomKvxToolBarStyler, TComponent)
PLAT_CLASS_INFO_CREATABLE(TKvxToolBarOfficeStyler, TCustomKvxToolBarStyler)

PLAT_PROPERTIES(TCustomKvxToolBarStyler) {}

// In the order form files store them, Style first so that the stored values land on its preset.
PLAT_PROPERTIES(TKvxToolBarOfficeStyler) {
    using S = TKvxToolBarOfficeStyler;
    props.Enum("Style", &S::Style, &S::SetStyle, kToolBarStyleNames, bsOffice2003Blue);
    props.Component("KvxMenuStyler", &S::KvxMenuStyler, &S::SetKvxMenuStyler);
    props.Boolean("AutoThemeAdapt", &S::AutoThemeAdapt, &S::SetAutoThemeAdapt, false);
    props.Object("BackGround", &S::BackGround, &S::SetBackGround);
    props.Boolean("BackGroundTransparent", &S::BackGroundTransparent, &S::SetBackGroundTransparent, true);
    props.Enum("BackGroundDisplay", &S::BackGroundDisplay, &S::SetBackGroundDisplay, kBackGroundDisplayNames,
               bdTile);
    props.Color("BorderColor", &S::BorderColor, &S::SetBorderColor, clNone);
    props.Color("BorderColorHot", &S::BorderColorHot, &S::SetBorderColorHot, clNone);
    props.Object("ButtonAppearance", &S::ButtonAppearance, &S::SetButtonAppearance);
    props.Object("CaptionAppearance", &S::CaptionAppearance, &S::SetCaptionAppearance);
    props.Object("CaptionFont", &S::CaptionFont, &S::SetCaptionFont);
    props.Object("ContainerAppearance", &S::ContainerAppearance, &S::SetContainerAppearance);
    props.Object("Color", &S::Color, &S::SetColor);
    props.Object("ColorHot", &S::ColorHot, &S::SetColorHot);
    props.Object("CompactGlowButtonAppearance", &S::CompactGlowButtonAppearance,
                 &S::SetCompactGlowButtonAppearance);
    props.Object("DockColor", &S::DockColor, &S::SetDockColor);
    props.Enum("DragGripStyle", &S::DragGripStyle, &S::SetDragGripStyle, kDragGripStyleNames, dsDots);
    props.Object("DragGripImage", &S::DragGripImage, &S::SetDragGripImage);
    props.Color("FloatingWindowBorderColor", &S::FloatingWindowBorderColor, &S::SetFloatingWindowBorderColor);
    props.Integer("FloatingWindowBorderWidth", &S::FloatingWindowBorderWidth,
                  &S::SetFloatingWindowBorderWidth, 2);
    props.Object("Font", &S::Font, &S::SetFont);
    props.Object("GlowButtonAppearance", &S::GlowButtonAppearance, &S::SetGlowButtonAppearance);
    props.Object("GroupAppearance", &S::GroupAppearance, &S::SetGroupAppearance);
    props.Object("PageAppearance", &S::PageAppearance, &S::SetPageAppearance);
    props.Object("PagerCaption", &S::PagerCaption, &S::SetPagerCaption);
    props.Object("QATAppearance", &S::QATAppearance, &S::SetQATAppearance);
    props.Object("RightHandleImage", &S::RightHandleImage, &S::SetRightHandleImage);
    // The right-hand colours are always written: a declared default that no constructor or preset
    // gives would drop an edited colour equal to it on the way through a form file.
    props.Color("RightHandleColor", &S::RightHandleColor, &S::SetRightHandleColor);
    props.Color("RightHandleColorTo", &S::RightHandleColorTo, &S::SetRightHandleColorTo);
    props.Color("RightHandleColorHot", &S::RightHandleColorHot, &S::SetRightHandleColorHot);
    props.Color("RightHandleColorHotTo", &S::RightHandleColorHotTo, &S::SetRightHandleColorHotTo);
    props.Color("RightHandleColorDown", &S::RightHandleColorDown, &S::SetRightHandleColorDown);
    props.Color("RightHandleColorDownTo", &S::RightHandleColorDownTo, &S::SetRightHandleColorDownTo);
    props.Object("TabAppearance", &S::TabAppearance, &S::SetTabAppearance);
    props.Boolean("SystemFont", &S::SystemFont, &S::SetSystemFont, true);
}

namespace {

// Hands the status bar code its two answers through an interface, so that code can ask about
// toolbar forms and pagers without calling the toolbar functions by name.
class TStatusBarFrameAnswer : public IStatusBarFrameQuery {
public:
    // The toolbar:: prefix matters: without it the name would find this member first and the call
    // would go back into itself. The same holds for PagerCaptionTextColor below.
    bool IsToolBarForm(TWinControl* Parent) const override { return toolbar::IsToolBarForm(Parent); }
    bool PagerCaptionTextColor(TWinControl* Form, TColor& Colour) const override {
        return toolbar::PagerCaptionTextColor(Form, Colour);
    }
} statusBarAnswer;

// Works from the constructor of a file-level object, so registration happens during static
// initialisation. statusBarAnswer is defined above and is therefore constructed before its address
// is handed out.
struct TKvxToolBarStylersRegistrar {
    TKvxToolBarStylersRegistrar() {
        RegisterClasses({&TCustomKvxToolBarStyler::StaticClass(), &TKvxToolBarOfficeStyler::StaticClass()});
        SetStatusBarFrameQuery(&statusBarAnswer);
    }
} kvxToolBarStylersRegistrar;

} // namespace

bool IsToolBarForm(const TWinControl* Control) {
    return IsOfClassNamed(Control, "TKvxToolBarForm");
}

// Walks the children from last to first, so with several pagers on a form the last one decides. If
// that pager has no styler the answer is false at once, and earlier pagers are not tried. Colour
// is written only when the result is true, so a caller can preset its own fallback.
bool PagerCaptionTextColor(const TWinControl* Form, TColor& Colour) {
    if (!Form)
        return false;
    for (int i = Form->ControlCount() - 1; i >= 0; --i) {
        TControl* c = Form->Controls(i);
        if (!IsOfClassNamed(c, "TKvxToolBarPager"))
            continue;
        // The pager is known here only by class name, so its styler is reached through the
        // interface. A pager without that interface is treated like one without a styler.
        auto* user = dynamic_cast<IToolBarStylerUser*>(c);
        TCustomKvxToolBarStyler* styler = user ? user->CurrentToolBarStyler() : nullptr;
        if (!styler)
            return false;
        Colour = styler->CaptionAppearance()->CaptionTextColor();
        return true;
    }
    return false;
}

// --- Base styler -----------------------------------------------------------------------------------------

TCustomKvxToolBarStyler::TCustomKvxToolBarStyler(TComponent* AOwner)
    : TComponent(AOwner), FBackGround(std::make_unique<TBitmap>()), FFont(std::make_unique<TFont>()),
      FDragGripImage(std::make_unique<TBitmap>()), FRightHandleImage(std::make_unique<TBitmap>()),
      FCaptionAppearance(std::make_unique<TCaptionAppearance>()),
      FColor(std::make_unique<TVistaGradientBackground>()),
      FDockColor(std::make_unique<TGradientBackground>()),
      FButtonAppearance(std::make_unique<TButtonAppearance>()),
      FColorHot(std::make_unique<TVistaGradientBackground>()), FCaptionFont(std::make_unique<TFont>()),
      FContainerAppearance(std::make_unique<TContainerAppearance>()),
      FGlowButtonAppearance(std::make_unique<TGlowButtonAppearance>()),
      FCompactGlowButtonAppearance(std::make_unique<TGlowButtonAppearance>()),
      FPagerCaption(std::make_unique<TVistaTextBackground>()),
      FTabAppearance(std::make_unique<TTabAppearance>()),
      FPageAppearance(std::make_unique<TVistaPageBackground>()),
      FGroupAppearance(std::make_unique<TGroupAppearance>()),
      FQATAppearance(std::make_unique<TQATAppearance>()) {
    FColorHot->SetColor(clNone);
    FColorHot->SetColorTo(clNone);
    FFont->SetName(SystemFontName());
    FCaptionFont->SetName(SystemFontName());

    // Created with this styler as owner, so it goes away with the styler's other components. The
    // current pointer starts here and comes back here whenever no outside menu styler is set.
    FInternalMenuStyler = new TKvxMenuStyler(this);
    FInternalMenuStyler->SetName("InternalMenuStyler");
    FCurrentMenuStyler = FInternalMenuStyler;

    // Connected once every object has its defaults, so construction tells nobody.
    const auto send = [this](int Code) { return [this, Code](TObject*) { NotifyStylerClients(Code); }; };
    // Each part reports under the code of the area it affects; tabs, pages and groups share
    // scPagerTabs. The bitmaps and fonts get no handler here: SetBackGround, SetFont,
    // SetCaptionFont and SetRightHandleImage send their code themselves after the Assign.
    FCaptionAppearance->OnChange = send(scColors);
    FColor->OnChange = send(scColors);
    FDockColor->OnChange = send(scColors);
    FContainerAppearance->OnChange = send(scContainer);
    FGlowButtonAppearance->OnChange = send(scGlowButtons);
    FCompactGlowButtonAppearance->OnChange = send(scGlowButtons);
    FPagerCaption->OnChange = send(scPagerCaption);
    FTabAppearance->OnChange = send(scPagerTabs);
    FPageAppearance->OnChange = send(scPagerTabs);
    FGroupAppearance->OnChange = send(scPagerTabs);
    FQATAppearance->OnChange = send(scQuickAccess);
}

TCustomKvxToolBarStyler::~TCustomKvxToolBarStyler() {
    // A client still listed would paint with freed objects: hand each back to its own styler first.
    while (FClients.Count() > 0) {
        // The entry leaves the list before the client is called. The loop therefore ends whatever
        // StylerDestroyed does, and a client that unregisters itself in that call finds nothing
        // left to remove.
        TControl* client = FClients[FClients.Count() - 1];
        FClients.Delete(FClients.Count() - 1);
        // A control that is itself being destroyed is only dropped from the list, since it has no
        // further use for a replacement styler.
        if (auto* c = dynamic_cast<IToolBarStylerClient*>(client);
            c && !(client->ComponentState() & csDestroying))
            c->StylerDestroyed(this);
    }
    // Both pointers are cleared before BeforeDestruction, so code that runs from there finds no
    // menu styler to use.
    FKvxMenuStyler = nullptr;
    FCurrentMenuStyler = nullptr;
    BeforeDestruction();
}

// Moves a client from one styler to another and returns the pointer the client should keep. The
// client's internal styler is not detached when it is the old one, and it is returned without
// registration when Value is null. Detaching comes before attaching, so passing the current styler
// again leaves the client listed once, at the end.
TCustomKvxToolBarStyler* ReassignStyler(TControl* Client, TCustomKvxToolBarStyler* Old,
                                        TCustomKvxToolBarStyler* Value, TCustomKvxToolBarStyler* Internal) {
    if (Old && Old != Internal) {
        Old->UnregisterStylerClient(Client);
        Old->RemoveFreeNotification(Client);
    }
    if (!Value)
        return Internal;
    Value->RegisterStylerClient(Client);
    Value->FreeNotification(Client);
    return Value;
}

// The returned index holds only until the list next changes, because removing an earlier client
// moves the later ones down. Nothing here checks whether the control is already listed.
int TCustomKvxToolBarStyler::RegisterStylerClient(TControl* Control) {
    FClients.Add(Control);
    return FClients.Count() - 1;
}

void TCustomKvxToolBarStyler::UnregisterStylerClient(TControl* Control) {
    FClients.Remove(Control);
}

void TCustomKvxToolBarStyler::NotifyStylerClients(int Code) {
    // The count is taken once, so a client that registers during a StylerChanged call waits for
    // the next message. The second bound in the loop stops it from running past the end when
    // clients unregister during the walk.
    const int count = FClients.Count();
    for (int i = 0; i < count && i < FClients.Count(); ++i) {
        TControl* control = FClients[i];
        auto* client = dynamic_cast<IToolBarStylerClient*>(control);
        // The list holds plain controls, so both casts are needed. A control that lacks the client
        // interface or is not a TCustomControl stays listed but gets no message.
        if (!client || !dynamic_cast<TCustomControl*>(control))
            continue;
        // A client may have a compact counterpart that is not in the list itself. It is told
        // first, so it has already reacted when the client handles the same code.
        if (IToolBarStylerClient* compact = client->CompactStylerClient())
            compact->StylerChanged(Code);
        client->StylerChanged(Code);
    }
}

void TCustomKvxToolBarStyler::SetKvxMenuStyler(TCustomKvxMenuStyler* Value) {
    // The old menu styler stops reporting its end to this styler, except when the same one is set
    // again.
    if (FKvxMenuStyler && FKvxMenuStyler != Value)
        FKvxMenuStyler->RemoveFreeNotification(this);
    FKvxMenuStyler = Value;
    // Told of its end also when it lives on another form, so the styler never keeps a dangling one.
    if (Value)
        Value->FreeNotification(this);
    // Null selects the internal menu styler, so clients reading the current one still find an
    // object. The message goes out even when the value is unchanged.
    FCurrentMenuStyler = Value ? Value : FInternalMenuStyler;
    NotifyStylerClients(scMenuStyler);
}

// The styler keeps its own bitmap and only assigns to it, so the pointer passed in is not taken
// over and the caller still owns it. The font and image setters below work the same way.
void TCustomKvxToolBarStyler::SetBackGround(TBitmap* Value) {
    FBackGround->Assign(Value);
    NotifyStylerClients(scBackGround);
}

// The bar font travels under scBackGround, the code the background bitmap also uses, while the
// caption font uses scColors. A client that sorts messages by code has to refresh its font on
// scBackGround.
void TCustomKvxToolBarStyler::SetFont(TFont* Value) {
    FFont->Assign(Value);
    NotifyStylerClients(scBackGround);
}

void TCustomKvxToolBarStyler::SetCaptionFont(TFont* Value) {
    FCaptionFont->Assign(Value);
    NotifyStylerClients(scColors);
}

void TCustomKvxToolBarStyler::SetRightHandleImage(TBitmap* Value) {
    FRightHandleImage->Assign(Value);
    NotifyStylerClients(scColors);
}

// There is no test for an unchanged value, so each call sends scColors, including the one made in
// the middle of WritePreset.
void TCustomKvxToolBarStyler::SetRoundedFrame(bool Value) {
    FRoundedFrame = Value;
    NotifyStylerClients(scColors);
}

// Switching on overwrites the face names of both fonts. Switching off leaves the names as they
// are, so an earlier custom name does not come back.
void TCustomKvxToolBarStyler::SetSystemFont(bool Value) {
    if (FSystemFont == Value)
        return;
    FSystemFont = Value;
    if (Value) {
        FFont->SetName(SystemFontName());
        FCaptionFont->SetName(SystemFontName());
    }
}

// Handles two kinds of departing component: a client control, which leaves the list, and the
// outside menu styler, which is replaced by the internal one. A component that is neither passes
// through without effect.
void TCustomKvxToolBarStyler::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    // Forgotten also while the owner tears everything down: the list must never hold a freed control.
    if (auto* control = dynamic_cast<TControl*>(AComponent))
        FClients.Remove(control);
    if (AComponent != FKvxMenuStyler)
        return;
    // During the styler's own destruction the pointers are set directly. Going through
    // SetKvxMenuStyler would send scMenuStyler to clients in the middle of the teardown.
    if (ComponentState() & csDestroying) {
        FKvxMenuStyler = nullptr;
        FCurrentMenuStyler = FInternalMenuStyler;
    } else {
        // The setter switches to the internal menu styler and tells the clients, so they can let
        // go of the departing one.
        SetKvxMenuStyler(nullptr);
    }
}

// Copies the bar, dock, background, font, grip, floating window, caption and button settings. The
// caption font, hot gradient, glow buttons, pager parts, border colours and right-hand colours are
// not carried over here, so a caller that wants them has to set them separately.
void TCustomKvxToolBarStyler::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TCustomKvxToolBarStyler*>(Source);
    if (!src) {
        TComponent::Assign(Source);
        return;
    }
    // The contents of the source's outside menu styler are assigned into whichever menu styler is
    // current here; the pointer itself is not shared. If the source uses only its internal one,
    // nothing is assigned.
    if (FCurrentMenuStyler && src->FKvxMenuStyler)
        FCurrentMenuStyler->Assign(src->FKvxMenuStyler);
    FColor->Assign(src->FColor.get());
    FDockColor->Assign(src->FDockColor.get());
    FBackGround->Assign(src->FBackGround.get());
    SetBackGroundTransparent(src->FBackGroundTransparent);
    SetBackGroundDisplay(src->FBackGroundDisplay);
    FFont->Assign(src->FFont.get());
    SetDragGripStyle(src->FDragGripStyle);
    FDragGripImage->Assign(src->FDragGripImage.get());
    FRightHandleImage->Assign(src->FRightHandleImage.get());
    SetFloatingWindowBorderColor(src->FFloatingWindowBorderColor);
    SetFloatingWindowBorderWidth(src->FFloatingWindowBorderWidth);
    FCaptionAppearance->Assign(src->FCaptionAppearance.get());
    FButtonAppearance->Assign(src->FButtonAppearance.get());
}

// --- Colour presets --------------------------------------------------------------------------------------

namespace {

// A colour a preset leaves as it was.
constexpr TColor kKeep = tabpaint::kKeepColor;
// N is a real entry that gets written as clNone, unlike kKeep, which skips the write. kKeep may
// stand only in fields that go through PutPresetColor or the tabpaint writers; a field written by
// a plain setter would take it as a colour.
constexpr TColor N = clNone;
constexpr TColor F = clBtnFace;
constexpr TColor H = clHighlight;
constexpr TGDIPGradient V = ggVertical;
constexpr TGDIPGradient R = ggRadial;

using tabpaint::TGlowFace;
template <size_t C> using TColors = tabpaint::TPresetColors<C>;
template <size_t C> using TGradients = tabpaint::TPresetGradients<C>;

// The ribbon pager's part of a colour set.
struct TPagerPreset {
    // Uses the layout shared with the tab presets of the office controls and is written by
    // tabpaint::WriteTabColorPreset rather than field by field here.
    tabpaint::TTabColorPreset Tab;
    TColors<5> Page; // Color, ColorTo, ColorMirror, ColorMirrorTo, border
    TGradients<2> PageGradients;
    TColors<2> PageShadow; // shadow, highlight
    // Same order as Page, because both go through the one background helper in WritePager.
    TColors<5> Caption;
    TGradients<2> CaptionGradients;
    TColors<6> Group; // Color, ColorTo, ColorMirror, ColorMirrorTo, border, text
    TGradients<2> GroupGradients;
    // Colour, to, mirror, mirror to; GroupTabSelected follows the same order.
    TColors<4> GroupTabHot;
    TGradients<2> GroupTabGradients;
    TColors<4> GroupTabSelected;
    TColors<4> GroupTabBorders; // normal, hot, selected, selected hot
    // Normal, hot, selected.
    TColors<3> GroupTabText;
    // Shadow, highlight, then the highlight for hot, selected, selected hot and down.
    TColors<6> GroupTabShadow;
    TColors<5> GroupPage;
    TGradients<2> GroupPageGradients;
    TColors<2> GroupPageShadow;
    TColors<6>
        GroupToolBar; // Color.Color, Color.ColorTo, border, ColorHot.Color, ColorHot.ColorTo, border hot
    TColors<6> GroupCaption; // colour, to, hot, hot to, text, text hot
    TColors<6> QAT;          // Color, ColorTo, border, full-size Color, ColorTo, border
};

// The tables fill this struct by position, so the order of the fields is part of the data. A field
// added in the middle means adding an entry at the same place in kLuna and kWhidbey; the other
// presets are copies of those two with fields assigned by name.
struct TStylerPreset {
    // False only for the custom style: SetStyle then leaves the colours as they stand.
    bool Writes;
    TKVXStyle ChildStyle;
    bool WideQATInset;
    TColors<6> RightHandle; // colour, to, hot, hot to, down, down to
    TColor BorderColor, BorderColorHot;
    TColor FloatingBorderColor;
    int FloatingBorderWidth;
    TDragGripStyle DragGrip;
    bool RoundedFrame;
    uint8_t FrameBevel;
    bool ShowFrameBevel;
    TColors<2> Dock;
    TColors<2> Color;
    // For example, kLuna has -1 and leaves the step count alone, while kWhidbey sets 64.
    int ColorSteps; // negative: kept
    // Color, ColorTo, ColorMirror, ColorMirrorTo; ColorHotMirror is laid out the same way.
    TColors<4> ColorMirror;
    TColors<2> ColorHot;
    TColors<4> ColorHotMirror;
    TColors<8> Button;             // normal, hot, down, checked, each with its To
    TColors<4> ButtonText;         // normal, hot, down, checked
    TColors<3> ButtonBorders;      // hot, down, checked
    TColors<7> Caption;            // colour, to, hot, hot to, text, text hot, border
    std::array<TGlowFace, 4> Glow; // normal, hot, down, checked
    // When false, the compact buttons end up as a plain copy of the large ones and the CompactGlow
    // entries are ignored.
    bool CompactGlowWrites;
    std::array<TGlowFace, 3> CompactGlow; // hot, down, checked
    TPagerPreset Pager;
};

// Reaches the three Office 2007 styles through kLuna. Obsidian and Silver2007 change single
// entries in their copies, so an edit here shows in those styles too wherever they do not override
// it.
constexpr TPagerPreset kLunaPager{
    {{0xFFDBBF, N},
     false,
     {N, 0xEABC99, 0xE3B28D, 0x60CCF9, N},
     {0x8B4215, 0x8B4215, 0x8B4215, 0x808080},
     {0xDDE5E4, 0xFFDEC5, 0xD5DFDD, 0xA3D3E1},
     {0xFEF6F0, 0xFAF1E9, 0xFAF1E9, 0xF6EAE0},
     {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0},
     {V, R, V, V, V, V, V},
     {0xE8C7AE, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    {0xF3E5DA, 0xF0DED0, 0xEDD9C8, 0xFFF4E3, 0xE3B28D},
    {V, V},
    {0xC4AA96, 0xFDF9CE},
    {0xECE7E2, 0xEDE5DE, 0xECE1D8, 0xEFEBDF, 0xF0CAAE},
    {V, V},
    {0xF1DECC, 0xD8E2E1, 0xD8E2E1, 0xA5E1E9, 0xC2C2C2, 0x8B4215},
    {V, V},
    {0xDDE5E4, 0xFFDEC5, 0xD5DFDD, 0xA3D3E1},
    {R, R},
    {0x9EDFFB, 0xBAE8FC, 0xBAE8FC, 0xD4F1FD},
    {0xA0BFCC, 0xA0BFCC, 0xA0BFCC, 0xA0BFCC},
    {0x8B4215, 0x8B4215, 0x8B4215},
    {0xE8C7AE, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0},
    {0xD6F2FE, 0xF9F9F9, 0xF9F9F9, 0xF9F9F9, 0xC2C2C2},
    {V, V},
    {0xC4AA96, 0xFDF9CE},
    {0xECF8FD, 0xF9F9F9, 0xCCD1D3, 0xEEF4F5, 0xFDFBFA, 0xC7C7C7},
    {0xF2DAC2, 0xF0D9C1, 0xFFE0C8, 0xFFEDD6, 0xAA6A3E, 0xAA6A3E},
    {0xF4E7DE, 0xEED8C9, 0xD5B39A, 0xEDCDB2, 0xEAC5AA, 0xCDA17E},
};

// Reaches the Office 2003 styles, Classic, both XP styles and Whidbey itself through kWhidbey. The
// group tab shadows and group page shadows are kKeep, so after a switch from Luna to Whidbey those
// still show Luna's colours.
constexpr TPagerPreset kWhidbeyPager{
    {{0x859D9D, 0xADC4C4},
     false,
     {N, 0xE3B28D, 0x000000, 0x60CCF9, N},
     {0xFFFFFF, 0x000000, 0x000000, 0x808080},
     {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF},
     {0xADC4C4, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
     {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0},
     {V, V, V, V, V, V, V},
     {0x648C82, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    {0xD2E6E8, 0xD2E6E8, 0xC5DDE0, 0xFBFDFD, 0x000000},
    {V, V},
    {0x6B9191, 0x768A92},
    {0x859D9D, 0x859D9D, 0x859D9D, 0x859D9D, 0xF0CAAE},
    {V, V},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFDDBB, 0xFFFFFF, 0x000000},
    {V, V},
    {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF},
    {V, V},
    {0x9EDFFB, 0xBAE8FC, 0xBAE8FC, 0xD4F1FD},
    {H, H, 0xA0BFCC, 0xA0BFCC},
    {0xFFFFFF, 0x000000, 0x000000},
    {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep},
    {0xD6F2FE, 0xF9F9F9, 0xF9F9F9, 0xF9F9F9, 0xC2C2C2},
    {V, V},
    {kKeep, kKeep},
    {0xECF8FD, 0xF9F9F9, 0xCCD1D3, 0xEEF4F5, 0xFDFBFA, 0xC7C7C7},
    {0xD9E9EC, 0xD9E9EC, 0xDFEDF0, 0xDFEDF0, 0x000000, 0x000000},
    {0xF5F9FA, 0xA8C0C0, 0x828F92, 0x859D9D, 0x859D9D, 0x828F92},
};

// Hot, down, checked. The same rows serve as the last three faces of kWhidbey and are also written
// directly by SetStyle, so a change here affects both uses. The fifth colour of the checked row is
// kept.
constexpr std::array<TGlowFace, 3> kWhidbeyGlowStates{{
    {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB},
    {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B},
    {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE, kKeep},
}};

// Base of the Office 2007 family. The last caption entry, the border, is kKeep, and of the presets
// built on this one only Silver2007 replaces it. The compact buttons have their own hot, down and
// checked faces here.
constexpr TStylerPreset kLuna{
    true,
    tsOffice2007Luna,
    false,
    {0xDFD2C5, 0xE0C7AD, 0xD3F8FF, 0x76C1FF, 0x087FE8, 0x7CDAF7},
    0xD7C8B7,
    0xE0C7AD,
    0xE3B28D,
    1,
    dsNone,
    true,
    0,
    false,
    {0xEDD8C7, 0xFAF1E9},
    {0xEDD8C7, 0xF6E9D9},
    -1,
    {0xF3E5DA, 0xF0DED0, 0xEDD9C8, 0xFBEDDC},
    {0xFFF1E6, 0xFAEADE},
    {0xFDEFE5, 0xFCF0E7, 0xFBE9DB, 0xFBEDDC},
    {0xCFF0EA, 0x8CC0B1, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x91D3FF, 0x8CD5FF, 0x58AFFF},
    {0, 0, 0, 0},
    {0x385D3F, 0x385D3F, 0x385D3F},
    {0xF2DAC2, 0xF0D9C1, 0xFFE0C8, 0xFFEDD6, 0xAA6A3E, 0xAA6A3E, kKeep},
    {{
        {0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0, 0xE0B99B},
        {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB},
        {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B},
        {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE, 0x45667B},
    }},
    true,
    {{
        {0xF7F7EF, 0xF7E7D6, 0xF7EAC3, 0xF7E7D6, 0xE7D6B5},
        {0xDEC6AD, 0xCEAD8C, 0xFFD6B5, 0xC69473, 0xB7A38E},
        {0xDEC6AD, 0xCEAD8C, 0xFFD6B5, 0xC69473, 0xB7A38E},
    }},
    kLunaPager,
};

// Base of the Office 2003 family, Classic and the XP look. Fields those builders do not assign,
// such as the 64 colour steps and the whole pager part, come from here.
constexpr TStylerPreset kWhidbey{
    true,
    tsWhidbey,
    false,
    {0xEBEEEF, 0x7E9898, 0xEED2C1, N, 0xE8E6E1, N},
    kKeep,
    0xE0C7AD,
    0x828F92,
    2,
    dsDots,
    true,
    0,
    false,
    {0xD7E5E5, 0xE7F2F3},
    {0xF5F9FA, 0xA8C0C0},
    64,
    {0xD2E6E8, 0xD2E6E8, 0xC5DDE0, 0xE4F3F4},
    {0xF5F9FA, 0xF5F9FA},
    {0xE4F0F1, 0xE4F0F1, 0xDCEBED, 0xF7FBFB},
    {F, N, 0xEED2C1, N, 0xE2B598, N, F, N},
    {0, 0, 0, 0},
    {0xC56A31, 0x6F4B4B, kKeep},
    {0x99A8AC, 0x99A8AC, 0xADC4C4, 0xADC4C4, 0xFFFFFF, 0xFFFFFF, 0x828F92},
    {{
        {0xFFFFFF, 0xDFEDF0, 0xDFEDF0, 0xDFEDF0, 0x99A8AC},
        kWhidbeyGlowStates[0],
        kWhidbeyGlowStates[1],
        kWhidbeyGlowStates[2],
    }},
    false,
    {},
    kWhidbeyPager,
};

// The Office 2003 family and the classic look: the Whidbey structure with their own main colours.
constexpr TStylerPreset Office2003(TKVXStyle Child, TColors<2> Dock, TColors<2> Color, TColors<2> Glow,
                                   TColor Floating, bool WritesBorder, bool WritesHandleDown) {
    // Starts from a full copy, so only the differences need assigning. For bsOffice2003Blue, Color
    // is 0xFDEADA to 0xE4AE88: the right handle gets that pair, and both the border and the hot
    // border become 0xE4AE88. Silver and Olive pass false for both flags, so their border and
    // right-handle down colours stay as the previous style left them.
    TStylerPreset p = kWhidbey;
    p.ChildStyle = Child;
    p.RightHandle = {Color[0],
                     Color[1],
                     0xCCF4FF,
                     0x91D0FF,
                     WritesHandleDown ? 0x4E91FE : kKeep,
                     WritesHandleDown ? 0x91D3FF : kKeep};
    p.BorderColor = WritesBorder ? Color[1] : kKeep;
    p.BorderColorHot = Color[1];
    p.FloatingBorderColor = Floating;
    p.Dock = Dock;
    p.Color = Color;
    // Each half of the mirror is flat: the first colour fills the first pair and the second colour
    // the mirrored pair. For Blue that is 0xFDEADA twice, then 0xE4AE88 twice.
    p.ColorMirror = {Color[0], Color[0], Color[1], Color[1]};
    // Hot equals normal in this family, so hovering does not change the bar's gradient.
    p.ColorHot = Color;
    p.ColorHotMirror = {Color[0], Color[0], Color[1], Color[1]};
    p.Button = {N, N, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x91D3FF, 0x8CD5FF, 0x58AFFF};
    p.ButtonBorders = {0x800000, 0x800000, 0x800000};
    p.Caption = {H, N, N, N, 0xFFFFFF, 0xFFFFFF, H};
    // Only the normal face is replaced; hot, down and checked stay those of Whidbey. Blue gives
    // 0xEEDBC8, 0xF6DDC9, 0xF6DDC9, 0xEEDBC8, and the floating border colour 0x913500 as the fifth
    // entry.
    p.Glow[0] = {Glow[0], Glow[1], Glow[1], Glow[0], Floating};
    return p;
}

// Reports tsCustom as its child style although it writes a full preset, so the child style alone
// does not tell this style from bsCustom.
constexpr TStylerPreset Classic() {
    TStylerPreset p = kWhidbey;
    p.ChildStyle = tsCustom;
    p.RightHandle = {0xD2BDB6, 0xC9D1D5, 0xD2BDB6, N, 0xE2B598, N};
    p.Dock = {0xD2BDB6, 0xD2BDB6};
    p.Color = {0xFFFFFF, 0xC9D1D5};
    p.ColorMirror = {0xFFFFFF, 0xFFFFFF, 0xC9D1D5, 0xC9D1D5};
    // Copied from the normal gradient, so these two lines have to stay below the assignments of
    // Color and ColorMirror.
    p.ColorHot = p.Color;
    p.ColorHotMirror = p.ColorMirror;
    p.Button = {N, N, 0xD2BDB6, N, 0xE2B598, N, 0xD8D5D4, N};
    p.ButtonBorders = {0x6A240A, 0x6A240A, kKeep};
    p.Caption = {0x808080, N, N, N, 0xFFFFFF, 0xFFFFFF, 0x808080};
    p.Glow[0] = {0xFFFFFF, 0xC9D1D5, 0xC9D1D5, 0xFFFFFF, 0x828F92};
    return p;
}

// Fills two rows of kPresets, bsWindowsXP and bsOfficeXP, so any change here alters both styles.
// It differs from the other Whidbey-based looks in its frame as well: square corners, a visible
// bevel of 2 and a single-line grip.
constexpr TStylerPreset WindowsXP() {
    TStylerPreset p = kWhidbey;
    p.ChildStyle = tsWindowsXP;
    p.RightHandle = {F, 0xB9D8DC, 0xEFD3C6, N, 0xB59284, N};
    p.FloatingBorderColor = H;
    p.DragGrip = dsSingleLine;
    p.RoundedFrame = false;
    p.FrameBevel = 2;
    p.ShowFrameBevel = true;
    p.Dock = {F, F};
    p.Color = {F, F};
    p.ColorMirror = {F, F, F, F};
    p.ColorHot = {F, F};
    p.ColorHotMirror = {F, F, F, F};
    p.Button = {N, N, 0xEFD3C6, N, 0xB59284, N, 0xE8E6E1, N};
    // All three button borders are kept, so they remain those of the style chosen before.
    p.ButtonBorders = {kKeep, kKeep, kKeep};
    p.Caption = {H, N, N, N, 0xFFFFFF, 0xFFFFFF, H};
    p.Glow[0] = {0xFFFFFF, 0xB9D8DC, 0xB9D8DC, 0xFFFFFF, 0x99A8AC};
    // Fills the one entry of the checked face that the Whidbey rows leave at kKeep.
    p.Glow[3][4] = 0x000000;
    // The base keeps these shadows; here they are written, and later styles that keep them inherit
    // these values.
    p.Pager.GroupTabShadow = {0xA4BCBF, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0};
    return p;
}

// The Office 2007 family: the Luna structure with their own main colours.
constexpr TStylerPreset Office2007(TKVXStyle Child, TColors<2> Dock, TColors<2> Color, TColors<2> Caption,
                                   TColors<2> Glow, TColor Floating) {
    // The caller supplies five colour groups; the rest, including button colours, the hot
    // gradient, the right handle and the pager, remains Luna's until Obsidian or Silver2007
    // assigns it.
    TStylerPreset p = kLuna;
    p.ChildStyle = Child;
    p.BorderColorHot = Color[1];
    p.FloatingBorderColor = Floating;
    p.Dock = Dock;
    p.Color = Color;
    // The mirrored half starts from the dock colour. Silver2007 passes Dock[0] 0xE5D7D7 and Color
    // 0xE7DCD5 to 0xF4F4EE, which gives 0xE7DCD5, 0xE7DCD5, 0xE5D7D7, 0xF4F4EE.
    p.ColorMirror = {Color[0], Color[0], Dock[0], Color[1]};
    // Caption[0] is the flat normal background and Caption[1] the text, the same when hot. The hot
    // background takes the bar's own gradient, and the border is kept.
    p.Caption = {Caption[0], Caption[0], Color[0], Color[1], Caption[1], Caption[1], kKeep};
    p.Glow[0] = {Glow[0], Glow[1], Glow[1], Glow[0], Floating};
    return p;
}

constexpr TStylerPreset Obsidian() {
    TStylerPreset p = Office2007(tsOffice2007Obsidian, {0xCFC6C1, 0xC5BBB4}, {0xC5BBB4, 0xECECE5},
                                 {0xB8B8B6, 0xFFFFFF}, {0xDFDED6, 0xE4E2DB}, 0xB4B0AE);
    // The one preset that sets this flag; SetStyle copies it to the styler and clears it again for
    // other styles.
    p.WideQATInset = true;
    p.RightHandle = {0xC5BBB4, 0xECECE5, 0xD3F8FF, 0x76C1FF, 0x087FE8, 0x7CDAF7};
    p.BorderColor = 0x9A9A9A;
    // Luna's compact faces are still in the copied table but are not written, so compact buttons
    // take over Obsidian's own glow faces.
    p.CompactGlowWrites = false;
    p.Pager.Tab.BackGroundVertical = true;
    p.Pager.Tab.BackGround = {0x535353, 0x404040};
    // White only on the dark band, grouped tabs included: the hot and selected faces stay the light ones
    // of Luna, so their captions are dark, as Whidbey's are on its light faces over a dark band.
    p.Pager.Tab.Text = {0xFFFFFF, 0x000000, 0x000000, 0x808080};
    // Only the normal text changes; hot and selected keep Luna's dark colour.
    p.Pager.GroupTabText[0] = 0xFFFFFF;
    return p;
}

// Builds on Luna like Obsidian, but keeps CompactGlowWrites true, so its compact buttons use
// Luna's hot, down and checked faces.
constexpr TStylerPreset Silver2007() {
    TStylerPreset p = Office2007(tsOffice2007Silver, {0xE5D7D7, 0xF7F3F3}, {0xE7DCD5, 0xF4F4EE},
                                 {0xEFE3DF, 0x595453}, {0xF3F3F1, 0xF2F2F0}, 0xC6B0B1);
    p.RightHandle = {0xE7DCD5, 0xF4F4EE, 0xD3F8FF, 0x76C1FF, 0x087FE8, 0x7CDAF7};
    p.BorderColor = 0xC6B0B1;
    p.Caption[6] = 0xC6B0B1;
    p.Pager.Tab.BackGround = {0xF3E8E3, N};
    p.Pager.Tab.Text = {0x5C534C, 0x5C534C, 0x5C534C, 0x808080};
    // These two groups overwrite Luna's shadows with kKeep, so the shadows on screen are those of
    // the style that was active before.
    p.Pager.GroupTabShadow = {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep};
    p.Pager.GroupPageShadow = {kKeep, kKeep};
    return p;
}

// Value-initialised, so Writes is false and SetStyle does not pass the zeros in the other fields
// on to the styler.
constexpr TStylerPreset kNoPreset{};

// clang-format off
constexpr TStylerPreset kPresets[] = {
    /* bsOffice2003Blue     */ Office2003(tsOffice2003Blue, {0xF5BFA0, 0xFADAC4}, {0xFDEADA, 0xE4AE88},
                                          {0xEEDBC8, 0xF6DDC9}, 0x913500, true, true),
    /* bsOffice2003Silver   */ Office2003(tsOffice2003Silver, {0xE6D8D8, 0xF7F3F3}, {0xECE2E1, 0xB39698},
                                          {0xE6E9E2, 0xE6D8D8}, 0x927476, false, false),
    /* bsOffice2003Olive    */ Office2003(tsOffice2003Olive, {0xAADADA, 0xE4F1F2}, {0xCFF0EA, 0x8CC0B1},
                                          {0xCFF0EA, 0xCFF0EA}, 0x6B7760, false, false),
    /* bsOffice2003Classic  */ Classic(),
    /* bsOffice2007Luna     */ kLuna,
    /* bsOffice2007Obsidian */ Obsidian(),
    /* bsWindowsXP          */ WindowsXP(),
    /* bsWhidbeyStyle       */ kWhidbey,
    /* bsCustom             */ kNoPreset,
    /* bsOffice2007Silver   */ Silver2007(),
    /* bsOfficeXP           */ WindowsXP(),
};
// clang-format on
static_assert(std::size(kPresets) == bsOfficeXP + 1);
// SetStyle uses the enum value as the index, so the row order has to match the enum. The check
// above catches a missing or extra row; this one tests two positions, so two other rows swapped by
// mistake would still compile.
static_assert(!kPresets[bsCustom].Writes && kPresets[bsOfficeXP].ChildStyle == tsWindowsXP);

// Writes the ribbon pager's share of a preset through the setters of the styler's own sub-objects.
// Entries equal to kKeep are skipped wherever PutPresetColor is used; gradients and the group
// toolbar colours have no such skip and are overwritten each time.
void WritePager(TCustomKvxToolBarStyler& S, const TPagerPreset& P) {
    using T = TCustomTabAppearance;
    TTabAppearance& tab = *S.TabAppearance();
    tabpaint::WriteTabColorPreset(tab, *tab.BackGround(), P.Tab);
    // Sends four colours to four setters in the order given, so the order of the member pointers
    // at each call has to match the order of the preset field.
    const auto four = [](T& A, const TColors<4>& C, void (T::*S0)(TColor), void (T::*S1)(TColor),
                         void (T::*S2)(TColor), void (T::*S3)(TColor)) {
        PutPresetColor(A, S0, C[0]);
        PutPresetColor(A, S1, C[1]);
        PutPresetColor(A, S2, C[2]);
        PutPresetColor(A, S3, C[3]);
    };
    const auto shadows = [](T& A, const TColors<6>& C) {
        PutPresetColor(A, &T::SetShadowColor, C[0]);
        PutPresetColor(A, &T::SetHighLightColor, C[1]);
        PutPresetColor(A, &T::SetHighLightColorHot, C[2]);
        PutPresetColor(A, &T::SetHighLightColorSelected, C[3]);
        PutPresetColor(A, &T::SetHighLightColorSelectedHot, C[4]);
        PutPresetColor(A, &T::SetHighLightColorDown, C[5]);
    };

    using B = TVistaBackground;
    // Shared by the page, the pager caption and the group page, which is why those three preset
    // fields have the same five-colour layout.
    const auto background = [](B& A, const TColors<5>& C, const TGradients<2>& G) {
        PutPresetColor(A, &B::SetColor, C[0]);
        PutPresetColor(A, &B::SetColorTo, C[1]);
        PutPresetColor(A, &B::SetColorMirror, C[2]);
        PutPresetColor(A, &B::SetColorMirrorTo, C[3]);
        PutPresetColor(A, &B::SetBorderColor, C[4]);
        A.SetGradient(G[0]);
        A.SetGradientMirror(G[1]);
    };
    background(*S.PageAppearance(), P.Page, P.PageGradients);
    PutPresetColor(*S.PageAppearance(), &B::SetShadowColor, P.PageShadow[0]);
    PutPresetColor(*S.PageAppearance(), &B::SetHighLightColor, P.PageShadow[1]);
    background(*S.PagerCaption(), P.Caption, P.CaptionGradients);

    using GA = TGroupAppearance;
    GA& group = *S.GroupAppearance();
    PutPresetColor(group, &GA::SetColor, P.Group[0]);
    PutPresetColor(group, &GA::SetColorTo, P.Group[1]);
    PutPresetColor(group, &GA::SetColorMirror, P.Group[2]);
    PutPresetColor(group, &GA::SetColorMirrorTo, P.Group[3]);
    PutPresetColor(group, &GA::SetBorderColor, P.Group[4]);
    PutPresetColor(group, &GA::SetTextColor, P.Group[5]);
    group.SetGradient(P.GroupGradients[0]);
    group.SetGradientMirror(P.GroupGradients[1]);
    // The grouped tabs have an appearance object of their own, separate from the one written at
    // the top of this function.
    T& groupTab = *group.TabAppearance();
    four(groupTab, P.GroupTabHot, &T::SetColorHot, &T::SetColorHotTo, &T::SetColorMirrorHot,
         &T::SetColorMirrorHotTo);
    groupTab.SetGradient(P.GroupTabGradients[0]);
    groupTab.SetGradientMirror(P.GroupTabGradients[1]);
    four(groupTab, P.GroupTabSelected, &T::SetColorSelected, &T::SetColorSelectedTo,
         &T::SetColorMirrorSelected, &T::SetColorMirrorSelectedTo);
    four(groupTab, P.GroupTabBorders, &T::SetBorderColor, &T::SetBorderColorHot, &T::SetBorderColorSelected,
         &T::SetBorderColorSelectedHot);
    PutPresetColor(groupTab, &T::SetTextColor, P.GroupTabText[0]);
    PutPresetColor(groupTab, &T::SetTextColorHot, P.GroupTabText[1]);
    PutPresetColor(groupTab, &T::SetTextColorSelected, P.GroupTabText[2]);
    shadows(groupTab, P.GroupTabShadow);
    background(*group.PageAppearance(), P.GroupPage, P.GroupPageGradients);
    PutPresetColor(*group.PageAppearance(), &B::SetShadowColor, P.GroupPageShadow[0]);
    PutPresetColor(*group.PageAppearance(), &B::SetHighLightColor, P.GroupPageShadow[1]);
    TToolBarAppearance& toolbar = *group.ToolBarAppearance();
    // Plain setters: a kKeep in GroupToolBar would be stored as if it were a colour, so all six
    // entries must be real ones.
    toolbar.Color()->SetColor(P.GroupToolBar[0]);
    toolbar.Color()->SetColorTo(P.GroupToolBar[1]);
    toolbar.SetBorderColor(P.GroupToolBar[2]);
    toolbar.ColorHot()->SetColor(P.GroupToolBar[3]);
    toolbar.ColorHot()->SetColorTo(P.GroupToolBar[4]);
    toolbar.SetBorderColorHot(P.GroupToolBar[5]);
    using C = TCaptionAppearance;
    C& caption = *group.CaptionAppearance();
    PutPresetColor(caption, &C::SetCaptionColor, P.GroupCaption[0]);
    PutPresetColor(caption, &C::SetCaptionColorTo, P.GroupCaption[1]);
    PutPresetColor(caption, &C::SetCaptionColorHot, P.GroupCaption[2]);
    PutPresetColor(caption, &C::SetCaptionColorHotTo, P.GroupCaption[3]);
    PutPresetColor(caption, &C::SetCaptionTextColor, P.GroupCaption[4]);
    PutPresetColor(caption, &C::SetCaptionTextColorHot, P.GroupCaption[5]);

    using Q = TQATAppearance;
    Q& qat = *S.QATAppearance();
    PutPresetColor(qat, &Q::SetColor, P.QAT[0]);
    PutPresetColor(qat, &Q::SetColorTo, P.QAT[1]);
    PutPresetColor(qat, &Q::SetBorderColor, P.QAT[2]);
    PutPresetColor(qat, &Q::SetFullSizeColor, P.QAT[3]);
    PutPresetColor(qat, &Q::SetFullSizeColorTo, P.QAT[4]);
    PutPresetColor(qat, &Q::SetFullSizeBorderColor, P.QAT[5]);
}

// Copies one preset into the styler. The order matters in one place: the compact glow appearance
// is taken from the large one, which has to be complete by then. The child style and the QAT inset
// are not handled here but by SetStyle.
void WritePreset(TCustomKvxToolBarStyler& S, const TStylerPreset& P) {
    using St = TCustomKvxToolBarStyler;
    PutPresetColor(S, &St::SetRightHandleColor, P.RightHandle[0]);
    PutPresetColor(S, &St::SetRightHandleColorTo, P.RightHandle[1]);
    PutPresetColor(S, &St::SetRightHandleColorHot, P.RightHandle[2]);
    PutPresetColor(S, &St::SetRightHandleColorHotTo, P.RightHandle[3]);
    PutPresetColor(S, &St::SetRightHandleColorDown, P.RightHandle[4]);
    PutPresetColor(S, &St::SetRightHandleColorDownTo, P.RightHandle[5]);
    PutPresetColor(S, &St::SetBorderColor, P.BorderColor);
    PutPresetColor(S, &St::SetBorderColorHot, P.BorderColorHot);
    S.SetFloatingWindowBorderColor(P.FloatingBorderColor);
    S.SetFloatingWindowBorderWidth(P.FloatingBorderWidth);
    S.SetDragGripStyle(P.DragGrip);
    // Sends scColors at once, before the dock, bar and button colours below are written. Clients
    // can therefore see a half-applied preset and have to cope with repainting more than once.
    S.SetRoundedFrame(P.RoundedFrame);
    S.SetFrameBevel(P.FrameBevel);
    S.SetShowFrameBevel(P.ShowFrameBevel);

    TGradientBackground& dock = *S.DockColor();
    dock.SetColor(P.Dock[0]);
    dock.SetColorTo(P.Dock[1]);
    // Direction and steps are the same for each written preset, so picking a style replaces any
    // custom dock direction.
    dock.SetDirection(gdHorizontal);
    dock.SetSteps(128);

    TVistaGradientBackground& color = *S.Color();
    color.SetColor(P.Color[0]);
    color.SetColorTo(P.Color[1]);
    color.SetDirection(gdVertical);
    if (P.ColorSteps >= 0)
        color.SetSteps(P.ColorSteps);
    // Writes without a kKeep test, so the mirror tables must hold real colours or N.
    const auto mirror = [](TMirrorGradient& M, const TColors<4>& C) {
        M.SetColor(C[0]);
        M.SetColorTo(C[1]);
        M.SetColorMirror(C[2]);
        M.SetColorMirrorTo(C[3]);
    };
    mirror(*color.Mirror(), P.ColorMirror);
    // Only the bar's normal gradient takes the preset's step count; the hot one keeps its own.
    TVistaGradientBackground& hot = *S.ColorHot();
    hot.SetColor(P.ColorHot[0]);
    hot.SetColorTo(P.ColorHot[1]);
    hot.SetDirection(gdVertical);
    mirror(*hot.Mirror(), P.ColorHotMirror);

    using BA = TButtonAppearance;
    BA& button = *S.ButtonAppearance();
    // Face and text colours are always overwritten, whereas the three borders below can be kept,
    // as WindowsXP does.
    button.SetColor(P.Button[0]);
    button.SetColorTo(P.Button[1]);
    button.SetColorHot(P.Button[2]);
    button.SetColorHotTo(P.Button[3]);
    button.SetColorDown(P.Button[4]);
    button.SetColorDownTo(P.Button[5]);
    button.SetColorChecked(P.Button[6]);
    button.SetColorCheckedTo(P.Button[7]);
    button.SetCaptionTextColor(P.ButtonText[0]);
    button.SetCaptionTextColorHot(P.ButtonText[1]);
    button.SetCaptionTextColorDown(P.ButtonText[2]);
    button.SetCaptionTextColorChecked(P.ButtonText[3]);
    PutPresetColor(button, &BA::SetBorderHotColor, P.ButtonBorders[0]);
    PutPresetColor(button, &BA::SetBorderDownColor, P.ButtonBorders[1]);
    PutPresetColor(button, &BA::SetBorderCheckedColor, P.ButtonBorders[2]);

    using C = TCaptionAppearance;
    C& caption = *S.CaptionAppearance();
    PutPresetColor(caption, &C::SetCaptionColor, P.Caption[0]);
    PutPresetColor(caption, &C::SetCaptionColorTo, P.Caption[1]);
    PutPresetColor(caption, &C::SetCaptionColorHot, P.Caption[2]);
    PutPresetColor(caption, &C::SetCaptionColorHotTo, P.Caption[3]);
    PutPresetColor(caption, &C::SetCaptionTextColor, P.Caption[4]);
    PutPresetColor(caption, &C::SetCaptionTextColorHot, P.Caption[5]);
    PutPresetColor(caption, &C::SetCaptionBorderColor, P.Caption[6]);

    using G = TGlowButtonAppearance;
    G& glow = *S.GlowButtonAppearance();
    tabpaint::WriteGlowFaces(glow, P.Glow);
    G& compact = *S.CompactGlowButtonAppearance();
    // Copied after the glow faces above, so the compact buttons start from the new preset. For
    // Luna the next step replaces hot, down and checked, and the normal face stays the copied one.
    compact.Assign(&glow);
    if (P.CompactGlowWrites)
        WriteGlowStates(compact, P.CompactGlow);

    WritePager(S, P.Pager);
}

} // namespace

// --- Office styler ---------------------------------------------------------------------------------------

TKvxToolBarOfficeStyler::TKvxToolBarOfficeStyler(TComponent* AOwner) : TCustomKvxToolBarStyler(AOwner) {
    // The callback captures this styler and runs ApplyAutoThemeStyle, which does nothing unless
    // theme adaptation is on.
    FNotifierWindow = TThemeNotifierWindow::CreateFor(this, [this](TObject*) { ApplyAutoThemeStyle(); });
    // The field starts at the first style, which a plain write would take as unchanged.
    SetStyle(bsWindowsXP);
    // Blue keeps a few colours it does not list, so a new styler carries some from the XP step:
    // its group tab shadow, for instance, is the 0xA4BCBF written by WindowsXP. Dropping the first
    // call would change those as well.
    SetStyle(bsOffice2003Blue);
}

TKvxToolBarOfficeStyler::~TKvxToolBarOfficeStyler() = default;

// A null font or a switched-off flag leaves everything alone, so a custom face name survives a
// change of style.
void TKvxToolBarOfficeStyler::ApplySystemFontName(TFont* Font, bool Enabled) {
    if (Enabled && Font)
        Font->SetName(SystemFontName());
}

void TKvxToolBarOfficeStyler::SetStyle(TToolBarStyle Value) {
    // The upper bound protects the lookup in kPresets. Setting the current style again does
    // nothing, so it does not restore preset colours that were edited since.
    if (FStyle == Value || Value > bsOfficeXP)
        return;
    FStyle = Value;
    // Reset before the lookup, so bsCustom ends with tsCustom and no wide inset instead of the
    // values of the previous style.
    FChildStyle = tsCustom;
    FWideQATInset = false;
    // Each part follows its own SystemFont flag; the bar font and the caption font share the
    // styler's. This also happens for bsCustom, whose colours stay untouched.
    ApplySystemFontName(TabAppearance()->Font(), TabAppearance()->SystemFont());
    ApplySystemFontName(PagerCaption()->Font(), PagerCaption()->SystemFont());
    ApplySystemFontName(GroupAppearance()->Font(), GroupAppearance()->SystemFont());
    ApplySystemFontName(ButtonAppearance()->CaptionFont(), ButtonAppearance()->SystemFont());
    ApplySystemFontName(Font(), SystemFont());
    ApplySystemFontName(CaptionFont(), SystemFont());
    if (Value == bsOffice2003Blue || Value == bsOffice2003Silver || Value == bsOffice2003Olive ||
        Value == bsWhidbeyStyle)
        WriteGlowStates(*GlowButtonAppearance(), kWhidbeyGlowStates);
    const TStylerPreset& preset = kPresets[Value];
    if (preset.Writes) {
        FChildStyle = preset.ChildStyle;
        FWideQATInset = preset.WideQATInset;
        WritePreset(*this, preset);
    }
    // Goes out for bsCustom too, and after all writes, so the last message clients receive finds
    // the preset complete.
    NotifyStylerClients(scColors);
}

// Runs from the theme notifier and from Loaded. It goes through SetStyle, so the chosen preset
// overwrites edited colours when the style changes, and nothing is rewritten when the scheme maps
// to the style already set.
void TKvxToolBarOfficeStyler::ApplyAutoThemeStyle() {
    if (!FAutoThemeAdapt)
        return;
    switch (DetectXPColorScheme()) {
    case 1:
        SetStyle(bsOffice2003Blue);
        break;
    case 2:
        SetStyle(bsOffice2003Olive);
        break;
    case 3:
        SetStyle(bsOffice2003Silver);
        break;
    // A scheme number other than 1, 2 or 3 falls back to the classic look.
    default:
        SetStyle(bsOffice2003Classic);
        break;
    }
}

void TKvxToolBarOfficeStyler::Loaded() {
    TCustomKvxToolBarStyler::Loaded();
    // Applied after the base class has finished loading, so with adaptation on the desktop theme
    // wins over the stored style. Loading in the designer skips this and leaves the stored style
    // in place.
    if (!(ComponentState() & csDesigning))
        ApplyAutoThemeStyle();
}

} // namespace ui::toolbar
