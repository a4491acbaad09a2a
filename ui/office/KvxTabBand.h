// The control under the office tab set and the office pager: a band of office-style tabs along one edge,
// laid out from a tab metrics record, scrolled when the tabs do not fit, with glow buttons for scrolling,
// a tab list and closing, hover and press state (through the tab row every tab family shares), and the
// mouse and keys that drive them. What a tab is (a collection item, a page), how it is measured, selected,
// painted and closed stays with each control.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Control.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/GDIPicture.h"
#include "ui/drawing/KvxGDIP.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/drawing/KvxHintInfo.h"
#include "ui/office/KvxTabRow.h"
#include "ui/office/KvxTabStrip.h"

namespace plat {
class TCustomImageList;
class TPopupMenu;
} // namespace plat

namespace ui::tabpaint {

class TKvxTabBand;

// What changed, as a styler tells its clients; each family has its own codes besides these two.
inline constexpr int kStylerTabAppearance = 1;
inline constexpr int kStylerGlowButtons = 4;

// What every tab family's styler is to the controls that use it (its clients): it tells them of every
// change, hands them its glow button colours and, when it goes, sends them back to their own stylers.
class TTabBandStyler : public plat::TComponent {
public:
    TGlowButtonAppearance* GlowButtonAppearance() const { return FGlowButtonAppearance.get(); }
    void SetGlowButtonAppearance(TGlowButtonAppearance* Value) { FGlowButtonAppearance->Assign(Value); }

    void RegisterStylerClient(TKvxTabBand* C) { FClients.Add(C); }
    void UnregisterStylerClient(TKvxTabBand* C) { FClients.Remove(C); }
    void NotifyStylerClients(int Code);
    int ClientCount() const { return FClients.Count(); }

protected:
    explicit TTabBandStyler(plat::TComponent* AOwner);
    ~TTabBandStyler() override;
    // Each reset unregisters its client: none may be left pointing at a freed styler. From the family
    // styler's destructor, while its records still stand.
    void LetClientsGo();
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    TDbgList FClients;
    std::unique_ptr<TGlowButtonAppearance> FGlowButtonAppearance;
    bool FDestroying = false;
};

// What every tab carries whatever it is (a collection item, a page): its pictures and image list entry,
// the office hint over it, whether it shows a close button and whether it has its own colours. The tab
// sets them through its own setters, which refresh what it lies on.
class TTabLook {
public:
    TGDIPPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TGDIPPicture* Value) { FPicture->Assign(Value); }
    TGDIPPicture* DisabledPicture() const { return FDisabledPicture.get(); }
    void SetDisabledPicture(TGDIPPicture* Value) { FDisabledPicture->Assign(Value); }
    int ImageIndex() const { return FImageIndex; }
    TKvxHintInfo* OfficeHint() const { return FOfficeHint.get(); }
    void SetOfficeHint(TKvxHintInfo* Value) { FOfficeHint->Assign(Value); }
    bool ShowClose() const { return FShowClose; }
    bool UseTabAppearance() const { return FUseTabAppearance; }

protected:
    TTabLook();
    ~TTabLook();

    std::unique_ptr<TGDIPPicture> FPicture, FDisabledPicture;
    int FImageIndex = -1;
    std::unique_ptr<TKvxHintInfo> FOfficeHint;
    bool FShowClose = true;
    bool FUseTabAppearance = false;
};

class TKvxTabBand : public plat::TCustomControl, public TTabRow {
    PLAT_CLASS(TKvxTabBand)
public:
    ~TKvxTabBand() override;

    // ---- Properties ----
    TAntiAlias AntiAlias() const { return FAntiAlias; }
    void SetAntiAlias(TAntiAlias Value);
    bool CloseOnTab() const { return FCloseOnTab; }
    void SetCloseOnTab(bool Value);
    TCloseOnTabPos CloseOnTabPosition() const { return FCloseOnTabPosition; }
    void SetCloseOnTabPosition(TCloseOnTabPos Value);
    plat::TCustomImageList* DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(plat::TCustomImageList* Value);
    plat::TCustomImageList* Images() const { return FImages; }
    void SetImages(plat::TCustomImageList* Value);
    TKvxHintInfo* OfficeHint() const { return FOfficeHint.get(); }
    void SetOfficeHint(TKvxHintInfo* Value) { FOfficeHint->Assign(Value); }
    bool RotateTabLeftRight() const { return FRotateTabLeftRight; }
    void SetRotateTabLeftRight(bool Value);
    bool ShowNonSelectedTabs() const { return FShowNonSelectedTabs; }
    void SetShowNonSelectedTabs(bool Value);
    plat::TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(plat::TTabPosition Value);

    std::string Version() const;
    void SetVersion(const std::string&) {}
    virtual uint32_t GetVersionNr() const = 0;

    // ---- Stylers ----
    virtual void StylerChanged(int Code) = 0;
    // The styler in use is going.
    void StylerGone(plat::TComponent* Styler);

    // ---- State ----
    bool IsTabVisible(int Index) const;
    int VisibleTabCount() const;
    bool ActiveTabShowsClose() const;
    // -1 for the visible tab just before the active one, 1 for the one just after it, else 0.
    int TabNeighbourSide(int Index) const;

    // ---- Geometry ----
    plat::TRect GetTabsBandRect() const;
    // The frame around the glow buttons at the far end of the band.
    virtual plat::TRect GetButtonsRect() const = 0;
    plat::TRect GetTabsRect() const;
    plat::TRect GetScrollButtonsRect() const;
    plat::TRect GetScrollPrevButtonRect() const;
    plat::TRect GetScrollNextButtonRect() const;
    plat::TRect GetCloseButtonRect() const;
    plat::TRect GetListButtonRect() const;
    int GetLeftRoundingSpace() const;
    int GetRightRoundingSpace() const;
    bool HasPlainTabShape() const;
    plat::TRect GetTabRect(int Index) const override;
    void UpdateTabScroller();
    void UpdateTabButtons();
    void ScrollTabsBack();
    void ScrollTabsForward();

    // The glow buttons, null while absent.
    TKvxGlowButton* CloseButton() const { return FCloseButton; }
    TKvxGlowButton* ScrollPrevButton() const { return FScrollPrevButton; }
    TKvxGlowButton* ScrollNextButton() const { return FScrollNextButton; }
    virtual void CloseButtonClick(plat::TObject* Sender = nullptr) = 0;

    // ---- Events ----
    plat::TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TTabClickEvent OnTabClick;
    TTabClickEvent OnTabRightClick;
    TTabClickEvent OnTabDblClick;
    TTabMovedEvent OnTabMoved;

protected:
    explicit TKvxTabBand(plat::TComponent* AOwner);

    // The records the band lays out from; both stay owned by the control, which detaches them before
    // they go.
    void AttachSettings(TTabStripSettings* Strip, TTabButtonSettings* Buttons);
    void DetachSettings();
    // The control's own styler, in use while none is assigned; with Follow the control is its client too.
    void AdoptInternalStyler(TTabBandStyler* Internal, bool Follow);
    // Switches to Value, or back to the internal styler for null: the control leaves the old styler's
    // clients and free notifications and joins Value's, then repaints with the new colours.
    void UseStyler(TTabBandStyler* Value);
    // Before the owned components go: the control stops being a client of its stylers.
    void LeaveStylers();
    void SetListMenu(plat::TPopupMenu* Value);
    bool Designing() const;
    bool Horizontal() const;
    bool RotatedSide() const;
    bool UnrotatedSide() const;
    bool ButtonsShown() const;
    // The length of the glow buttons' frame along the band.
    int ButtonsExtent() const;
    // The tab's index after its list entry or its key was picked: scrolls it into view and selects it.
    void ShowAndSelectTab(int Index);
    bool CalcTabRect(int FromIndex, int ToIndex, plat::TRect& R, bool UseScroll) const;
    // Fills the list menu with the visible tabs and pops it up under the list button, or hands the spot to
    // OnClick where one is set.
    void PopupTabList(plat::TPopupMenu* Menu, const TTabListClickEvent& OnClick);
    void DrawButtonsFrame(plat::TColor Border);

    // The image a tab shows: its picture (its disabled one while disabled) when that can be measured,
    // else its entry in the image lists, drawn enabled as EnabledLook says while the tab is enabled.
    struct TTabImage {
        TGDIPPicture* Picture = nullptr;
        plat::TCustomImageList* List = nullptr;
        bool ListEnabled = true;
        int Width = 0, Height = 0;
    };
    TTabImage TabImage(TGDIPPicture* Picture, TGDIPPicture* DisabledPicture, bool Enabled, int ImageIndex,
                       bool EnabledLook) const;
    // The content rectangle of a tab: the rounded start of a shaped tab comes off, then the left margin
    // (HorizontalExtra more along a horizontal band), then the close button's room on a tab showing one.
    // The single-line extent of a caption in Font; none for an empty one.
    plat::TSize MeasureCaption(const std::string& Caption, plat::TFont* Font) const;
    void SkipRoundedStart(plat::TRect& R) const;
    void SkipLeftMargin(plat::TRect& Content, int HorizontalExtra) const;
    void ReserveCloseRoom(plat::TRect& Content, bool Active, bool ShowsClose) const;

    // A tab's fade: a 50 ms timer while it runs, none while the control does not glow. Tab keeps its
    // TTabFade in Glow and steps it in GlowFadeStep.
    template <class Tab> void StartGlow(Tab* T, int Step, int State) {
        plat::TNotifyEvent tick;
        if (GlowEnabled())
            tick = [T](plat::TObject* s) { T->GlowFadeStep(s); };
        T->Glow.Start(Step, State, kGlowInterval, std::move(tick));
    }
    static constexpr int kGlowInterval = 50;

    // ---- What each control tells the band ----
    // What the band reads of one tab, in one call so each control maps its tab type once.
    struct TTabFacts {
        const std::string& Caption;
        bool Shown;
        bool Enabled;
        bool ShowsClose;
        // The image a list entry shows; none unless the control says so.
        int ListImageIndex = -1;
    };
    virtual TTabFacts TabFacts(int Index) const = 0;
    // The tab's length along the band.
    virtual int TabExtent(int Index) const = 0;
    bool IsTabEnabled(int Index) const override { return TabFacts(Index).Enabled; }
    virtual bool GlowEnabled() const = 0;
    TGlowButtonAppearance* ButtonAppearance() const;
    virtual const std::string& ListButtonHint() const = 0;
    virtual void ListButtonClick() = 0;
    virtual TGDIPPicture* ScrollButtonPicture(bool Next) const;
    // The area the band lies in, and the margin kept free at its start and end.
    virtual plat::TRect BandArea() const { return ClientRect(); }
    virtual int BandMargin() const { return 0; }
    // The room a last tab leaves before the end of the tabs area.
    virtual int TabEndSlack() const { return 1; }
    // After the band moved or resized; after anything that changes what the control shows besides the band.
    virtual void BandMoved() {}
    virtual void RepaintContent() {}
    virtual void TabsScrolled();
    virtual void TabPressed(plat::TMouseButton Button, int Index) = 0;
    // After the control switched to another styler, before it is told of the change.
    virtual void StylerSwitched() {}
    // The mouse left the band.
    virtual void BandLeft() {}
    // Whether the designer's click on a tab needs the left button held.
    virtual bool DesignHitNeedsButton() const { return false; }

    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseMove(plat::TShiftState Shift, int X, int Y) override;
    void MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void WndProc(plat::TMessage& Message) override;

    TAntiAlias FAntiAlias = aaClearType;
    bool FCloseOnTab = false;
    TCloseOnTabPos FCloseOnTabPosition = cpRight;
    plat::TCustomImageList* FDisabledImages = nullptr;
    plat::TCustomImageList* FImages = nullptr;
    std::unique_ptr<TKvxHintInfo> FOfficeHint;
    plat::TPopupMenu* FListMenu = nullptr;
    bool FRotateTabLeftRight = true;
    bool FShowNonSelectedTabs = false;
    plat::TTabPosition FTabPosition = plat::tpTop;
    TTabScroller FScroller;
    int FTabOffset = 4;
    bool FScrollMode = false;
    bool FLoaded = false;
    TKvxGlowButton* FCloseButton = nullptr;
    TKvxGlowButton* FListButton = nullptr;
    TKvxGlowButton* FScrollPrevButton = nullptr;
    TKvxGlowButton* FScrollNextButton = nullptr;
    // The assigned styler (null for none), the control's own and the one in use.
    TTabBandStyler* FAssignedStyler = nullptr;
    TTabBandStyler* FInternalStyler = nullptr;
    TTabBandStyler* FCurrentStyler = nullptr;

private:
    void TabSettingsChanged();
    // Frees the reference when the component goes.
    void Follow(plat::TComponent* Value);
    void RepaintAll();
    void Relayout();
    int CalcScrollMax(bool& Fits);
    // Makes the button where it is missing (clicks then go to Click) and shows it at R as given.
    TKvxGlowButton* PlaceButton(TKvxGlowButton*& Button, plat::TNotifyEvent Click, const plat::TRect& R,
                                TGDIPPicture* Picture, const std::string& Hint, bool Enabled);
    void ListItemClick(plat::TObject* Sender);

    // Measures captions: every tab rectangle is computed from them, many times per mouse move.
    mutable std::unique_ptr<plat::TBitmap> FMeasureBitmap;
    TTabStripSettings* FStrip = nullptr;
    TTabButtonSettings* FButtons = nullptr;
    bool FFollowInternalStyler = false;
};

// The properties both controls publish in the same order, in the three runs they stream them in; the
// control's class comes first in each.
template <class T> void DeclareTabBandLook(plat::TPropertyBuilder<T>& props) {
    props.Enum("AntiAlias", &T::AntiAlias, &T::SetAntiAlias, kAntiAliasNames, aaClearType);
    props.Object("ButtonSettings", &T::ButtonSettings, &T::SetButtonSettings);
    props.Boolean("CloseOnTab", &T::CloseOnTab, &T::SetCloseOnTab, false);
    props.Enum("CloseOnTabPosition", &T::CloseOnTabPosition, &T::SetCloseOnTabPosition, kCloseOnTabPosNames,
               cpRight);
    props.Component("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
}

template <class T> void DeclareTabBandHints(plat::TPropertyBuilder<T>& props) {
    props.Component("Images", &T::Images, &T::SetImages);
    props.Object("OfficeHint", &T::OfficeHint, &T::SetOfficeHint);
}

template <class T> void DeclareTabBandSides(plat::TPropertyBuilder<T>& props) {
    props.Boolean("RotateTabLeftRight", &T::RotateTabLeftRight, &T::SetRotateTabLeftRight, true);
    props.Boolean("ShowNonSelectedTabs", &T::ShowNonSelectedTabs, &T::SetShowNonSelectedTabs, false);
}

// Publishes events given as name and member, in that order.
template <class T> void DeclareEvents(plat::TPropertyBuilder<T>&) {}
template <class T, class M, class... Rest>
void DeclareEvents(plat::TPropertyBuilder<T>& props, const char* Name, M Member, Rest... Others) {
    props.Event(Name, Member);
    DeclareEvents(props, Others...);
}

} // namespace ui::tabpaint
