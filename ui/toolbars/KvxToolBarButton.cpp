/*
 * Builds the items of a toolbar: a base that joins and leaves a toolbar, a separator line, and a
 * button that can be plain, checkable, grouped or carry a drop-down part. Mouse messages move a
 * button through FDrawState, with FPressed, FTracking and FMouseInside holding press and hover; a
 * tracked release inside the button ends in Click. Painting first reconciles that state with
 * Enabled, then picks a look from the toolbar's styler or the button's own appearance, then draws
 * frame and content. Setters that change caption, image or layout measure the button again before
 * they redraw it. Grouped buttons release one another by a message broadcast through their parent
 * and, where that differs, their toolbar.
 */
#include <algorithm>
#include <utility>

#include "platform/gfx/GdiTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "ui/drawing/KvxMenus.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarDraw.h"

namespace ui {

using namespace toolbar;
using plat::TColor;
using plat::TRect;

PLAT_CLASS_INFO(TKvxCustomToolBarControl, plat::TGraphicControl)
PLAT_CLASS_INFO_CREATABLE(TKvxToolBarSeparator, TKvxCustomToolBarControl)
PLAT_CLASS_INFO(TKvxCustomToolBarButton, TKvxCustomToolBarControl)
PLAT_CLASS_INFO_CREATABLE(TKvxToolBarButton, TKvxCustomToolBarButton)
PLAT_CLASS_INFO_CREATABLE(TKvxToolBarMenuButton, TKvxCustomToolBarButton)

// ---- TKvxCustomToolBarControl ----

TKvxCustomToolBarControl::TKvxCustomToolBarControl(plat::TComponent* AOwner) : TGraphicControl(AOwner) {}

// FToolBar is not written here. The toolbar's AddToolBarControl has to set it on this control, and
// the test at the end turns a failure to do so into an exception. A null Value also takes the
// control off its parent, so it ends up on no window at all.
void TKvxCustomToolBarControl::SetKvxToolBar(TKvxCustomToolBar* Value) {
    if (Value == FToolBar)
        return;
    if (FToolBar)
        FToolBar->RemoveToolBarControl(this);
    if (!Value) {
        SetParent(nullptr);
        return;
    }
    Value->AddToolBarControl(this);
    if (FToolBar != Value)
        throw plat::Exception("KvxToolBar not set");
}

void TKvxCustomToolBarControl::SetPosition(TDockAlign Value) {
    if (Value == FPosition)
        return;
    FPosition = Value;
    CalcSize();
    Invalidate();
}

// ---- TKvxToolBarSeparator ----

TKvxToolBarSeparator::TKvxToolBarSeparator(plat::TComponent* AOwner)
    : TKvxCustomToolBarControl(AOwner), FLineColor(plat::clBtnShadow) {
    // The qualified call reaches the platform's own auto-size flag, the same one AdjustSize reads
    // back before it touches the bounds.
    TControl::SetAutoSize(true);
    SetBounds(0, 0, 10, 22);
}

void TKvxToolBarSeparator::SetSeparatorStyle(TKvxSeparatorStyle Value) {
    if (Value == FSeparatorStyle)
        return;
    FSeparatorStyle = Value;
    Invalidate();
}

void TKvxToolBarSeparator::SetLineColor(plat::TColor Value) {
    if (Value == FLineColor)
        return;
    FLineColor = Value;
    Invalidate();
}

void TKvxToolBarSeparator::Assign(plat::TPersistent* Source) {
    // Going through the setters means a redraw is requested only for a value that differs; a
    // source of another class is left to the base.
    if (auto* other = dynamic_cast<TKvxToolBarSeparator*>(Source)) {
        SetSeparatorStyle(other->FSeparatorStyle);
        SetLineColor(other->FLineColor);
        return;
    }
    TKvxCustomToolBarControl::Assign(Source);
}

// The separator takes 10 pixels along the toolbar and 4 less than the toolbar's thickness across
// it: on a horizontal toolbar 26 high it becomes 10 by 22. With no toolbar the cross size stays as
// it is.
void TKvxToolBarSeparator::AdjustSize() {
    if (!TControl::AutoSize())
        return;
    if (Horizontal())
        SetBounds(Left(), Top(), 10, FToolBar ? FToolBar->Height() - 4 : Height());
    else
        SetBounds(Left(), Top(), FToolBar ? FToolBar->Width() - 4 : Width(), 10);
}

void TKvxToolBarSeparator::Paint() {
    if (FSeparatorStyle == ssBlank)
        return;
    plat::TCanvas* c = Canvas();
    const TRect r = ClientRect();
    // An etched line: the line colour with a white one beside it.
    if (Horizontal()) {
        // In a client area of 10 by 22 the coloured line stands at x = 5 from y = 3 and the white
        // one at x = 6 from y = 4, one pixel lower at both ends.
        const int x = r.Left + r.Width() / 2;
        c->Pen()->SetColor(FLineColor);
        c->MoveTo(x, r.Top + 3);
        c->LineTo(x, r.Bottom - 3);
        c->Pen()->SetColor(plat::clWhite);
        c->MoveTo(x + 1, r.Top + 4);
        c->LineTo(x + 1, r.Bottom - 2);
    } else {
        const int y = r.Top + r.Height() / 2;
        c->Pen()->SetColor(FLineColor);
        c->MoveTo(r.Left + 3, y);
        c->LineTo(r.Right - 3, y);
        c->Pen()->SetColor(plat::clWhite);
        c->MoveTo(r.Left + 4, y + 1);
        c->LineTo(r.Right - 2, y + 1);
    }
}

// ---- TKvxCustomToolBarButton ----

TKvxCustomToolBarButton::TKvxCustomToolBarButton(plat::TComponent* AOwner)
    : TKvxCustomToolBarControl(AOwner), FGlyph(std::make_unique<plat::TBitmap>()),
      FGlyphDisabled(std::make_unique<plat::TBitmap>()), FGlyphHot(std::make_unique<plat::TBitmap>()),
      FGlyphDown(std::make_unique<plat::TBitmap>()), FGlyphChecked(std::make_unique<plat::TBitmap>()),
      FShadowGlyph(std::make_unique<plat::TBitmap>()),
      FAppearance(std::make_unique<toolbar::TButtonAppearance>()),
      FDrawPosition(std::make_unique<TKvxToolBarButtonDrawPosition>()),
      FOfficeHint(std::make_unique<TKvxHintInfo>()), FPicture(std::make_unique<plat::TPicture>()),
      FPictureDisabled(std::make_unique<plat::TPicture>()) {
    // The helper objects belong to the button through unique_ptr, so the captured this stays valid
    // for as long as they can call back.
    FAppearance->OnChange = [this](plat::TObject*) { Invalidate(); };
    FDrawPosition->OnChange = [this](plat::TObject*) { Invalidate(); };
    // A new picture may change the button's size.
    FPicture->OnChange = FPictureDisabled->OnChange = [this](plat::TObject*) {
        CalcSize();
        Invalidate();
    };
    SetBounds(0, 0, 23, 22);
    // Clicks come from the release handling, not from the platform.
    SetControlStyle(plat::csCaptureMouse | plat::csDoubleClicks);
    SetParentFont(true);
    Font()->SetName("Tahoma");
}

TKvxCustomToolBarButton::~TKvxCustomToolBarButton() = default;

std::string TKvxCustomToolBarButton::Version() const {
    return VersionText(PackVersion(3, 1, 1, 0));
}

int TKvxCustomToolBarButton::IndexInToolBar() const {
    return FToolBar ? FToolBar->IndexOfControl(this) : -1;
}

// Which rule applies depends on style and group. A tasButton outside a group cannot stay down, so
// true becomes false; a tasCheck button takes any value and rests in dsDown; a grouped button
// rests in dsChecked and, while FAllowAllUp is false, refuses to be let up by this call. In such a
// group the down button comes up only when a sibling's CM_BUTTONPRESSED arrives.
void TKvxCustomToolBarButton::SetDown(bool Value) {
    // Style and group may not have been read yet while loading, so the rules below could reject a
    // value that is valid in the end. The wanted value is kept and Loaded applies it again.
    if (ComponentState() & plat::csLoading)
        FStreamedDown = Value;
    if (FGroupIndex == 0 && FStyle == tasButton)
        Value = false;
    if (FStyle == tasCheck) {
        FDown = Value;
        FDrawState = Value ? dsDown : dsNormal;
        Repaint();
        return;
    }
    if (Value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = Value;
    if (Value) {
        // Coming from a mouse press the state is dsDown, and no redraw is asked for here because
        // MouseUp repaints after calling this.
        if (FDrawState == dsNormal)
            Invalidate();
        FDrawState = dsChecked;
        ReleaseGroupSiblings();
    } else {
        FDrawState = dsNormal;
        Repaint();
    }
}

void TKvxCustomToolBarButton::SetGroupIndex(int Value) {
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    // The message goes out even when this button is up. A down button releases the other members
    // of its new group, and in either case they take over its FAllowAllUp.
    ReleaseGroupSiblings();
}

void TKvxCustomToolBarButton::SetAllowAllUp(bool Value) {
    if (Value == FAllowAllUp)
        return;
    FAllowAllUp = Value;
    ReleaseGroupSiblings();
}

// WParam carries the group and LParam the sender; Dispatch of each sibling decides what to do with
// them. Group 0 means ungrouped and sends nothing.
void TKvxCustomToolBarButton::ReleaseGroupSiblings() {
    if (FGroupIndex == 0 || !Parent())
        return;
    plat::TMessage m;
    m.Msg = plat::CM_BUTTONPRESSED;
    m.WParam = static_cast<plat::WPARAM>(FGroupIndex);
    m.LParam = reinterpret_cast<plat::LPARAM>(this);
    Parent()->Broadcast(m);
    // Members moved into the toolbar's option panel are told there as well; until that panel exists
    // only a button outside its toolbar tells the toolbar.
    if (FToolBar && Parent() != FToolBar)
        FToolBar->Broadcast(m);
}

void TKvxCustomToolBarButton::Dispatch(plat::TMessage& Message) {
    switch (Message.Msg) {
    case plat::CM_BUTTONPRESSED: {
        // The cast does not check the class, so whoever sends this message with a matching group
        // must pass a TKvxCustomToolBarButton in LParam. The sender gets its own broadcast back
        // and has to skip it, or it would release itself.
        auto* sender = reinterpret_cast<TKvxCustomToolBarButton*>(Message.LParam);
        if (static_cast<int>(Message.WParam) != FGroupIndex || !sender || sender == this)
            return;
        // A sibling that is merely up must not release anyone, hence the test of the sender's
        // FDown. The field is cleared directly because SetDown(false) would refuse while
        // FAllowAllUp is false.
        if (sender->FDown && FDown) {
            FDown = false;
            FDrawState = dsNormal;
            Invalidate();
        }
        // Copying the flag keeps the group in agreement: changing it on one member reaches the
        // others through SetAllowAllUp and this message.
        FAllowAllUp = sender->FAllowAllUp;
        return;
    }
    case plat::CM_MOUSEENTER:
        TKvxCustomToolBarControl::Dispatch(Message);
        MouseEntered();
        return;
    case plat::CM_MOUSELEAVE:
        TKvxCustomToolBarControl::Dispatch(Message);
        MouseLeft();
        return;
    case plat::CM_TEXTCHANGED:
        TKvxCustomToolBarControl::Dispatch(Message);
        // The caption's width is part of the measured size, so new text needs new bounds as well
        // as a redraw.
        CalcButtonSize();
        Invalidate();
        return;
    default:
        TKvxCustomToolBarControl::Dispatch(Message);
    }
}

void TKvxCustomToolBarButton::SetDropDownButton(bool Value) {
    if (Value == FDropDownButton)
        return;
    FDropDownButton = Value;
    CalcButtonSize();
    Invalidate();
}

// The menu is not owned. Free notification lets Notification clear the pointer when the menu is
// destroyed first, and the old menu is released from that duty before the switch.
void TKvxCustomToolBarButton::SetDropDownMenu(plat::TPopupMenu* Value) {
    if (Value == FDropDownMenu)
        return;
    if (FDropDownMenu)
        FDropDownMenu->RemoveFreeNotification(this);
    FDropDownMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TKvxCustomToolBarButton::SetGlyphPosition(TGlyphPosition Value) {
    if (Value == FGlyphPosition)
        return;
    FGlyphPosition = Value;
    CalcButtonSize();
    Invalidate();
}

void TKvxCustomToolBarButton::SetShowCaption(bool Value) {
    FShowCaption = Value;
    CalcButtonSize();
    Invalidate();
}

void TKvxCustomToolBarButton::SetAutoSize(bool Value) {
    // FAutoSizeButton is the button's own flag, the one CalcButtonSize tests. Turning it off
    // leaves the present bounds alone.
    FAutoSizeButton = Value;
    if (Value)
        CalcButtonSize();
}

void TKvxCustomToolBarButton::SetImageIndex(int Value) {
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    // The shadow is a silhouette of the current image and would show the old one if it were not
    // rebuilt. A negative index means that no list image is used.
    if (FShaded)
        BuildShadowGlyph();
    CalcButtonSize();
    Invalidate();
}

void TKvxCustomToolBarButton::SetShaded(bool Value) {
    FShaded = Value;
    // While loading, the image may not be there yet; Loaded builds the shadow once everything has
    // been read.
    if (Value && !(ComponentState() & plat::csLoading))
        BuildShadowGlyph();
}

// Makes a flat grey silhouette of the button's image, which DrawButtonContent draws under a
// hovered button. The toolbar's image list wins over the glyph, and FShadowFromList records which
// one was used so that painting can notice a change of source. With neither at hand the former
// shadow stays.
void TKvxCustomToolBarButton::BuildShadowGlyph() {
    plat::TBitmap source;
    plat::TCustomImageList* list = FToolBar ? FToolBar->Images() : nullptr;
    if (list && FImageIndex >= 0) {
        source.SetSize(list->Width(), list->Height());
        list->Draw(source.Canvas(), 0, 0, FImageIndex, true);
        FShadowFromList = true;
    } else if (!FGlyph->Empty()) {
        source.Assign(FGlyph.get());
        FShadowFromList = false;
    } else {
        return;
    }
    const int w = source.Width(), h = source.Height();
    plat::TCanvas* in = source.Canvas();
    // The bottom-left pixel is taken as the background colour, for a 16 by 16 image the one at (0,
    // 15). Pixels of that colour are copied unchanged and all others become mid grey, so an image
    // that fills this corner with its own colour loses that colour from the silhouette.
    const TColor key = in->Pixels(0, h - 1);
    FShadowGlyph->SetSize(w, h);
    plat::TCanvas* out = FShadowGlyph->Canvas();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out->SetPixels(x, y, in->Pixels(x, y) != key ? plat::RGB(128, 128, 128) : key);
    FShadowGlyph->SetTransparent(true);
}

void TKvxToolBarButtonDrawPosition::Assign(plat::TPersistent* Source) {
    // A source of any other class is ignored without an error and leaves the positions as they
    // are.
    auto* other = dynamic_cast<TKvxToolBarButtonDrawPosition*>(Source);
    if (!other)
        return;
    FEnabled = other->FEnabled;
    FTextX = other->FTextX;
    FTextY = other->FTextY;
    FImageX = other->FImageX;
    FImageY = other->FImageY;
}

void TKvxCustomToolBarButton::SetPicture(plat::TPicture* Value) {
    FPicture->Assign(Value);
    Invalidate();
}

void TKvxCustomToolBarButton::SetPictureDisabled(plat::TPicture* Value) {
    FPictureDisabled->Assign(Value);
    Invalidate();
}

void TKvxCustomToolBarButton::SetParentStyler(bool Value) {
    if (Value == FParentStyler)
        return;
    FParentStyler = Value;
    Invalidate();
}

void TKvxCustomToolBarButton::SetGlyph(plat::TBitmap* Value) {
    FGlyph->Assign(Value);
    // The grey copy is made only while there is no disabled glyph, so one set earlier through
    // SetGlyphDisabled is kept.
    if (FGlyphDisabled->Empty() && !FGlyph->Empty()) {
        // A grey copy: every pixel, the background included, maps to 96..223.
        FGlyphDisabled->Assign(FGlyph.get());
        plat::TCanvas* c = FGlyphDisabled->Canvas();
        for (int y = 0; y < FGlyphDisabled->Height(); ++y)
            for (int x = 0; x < FGlyphDisabled->Width(); ++x) {
                const plat::TColor p = c->Pixels(x, y);
                // The channel average is halved and lifted by 96, which flattens the contrast:
                // RGB(200, 100, 0) averages 100 and becomes 50 + 96 = 146 in all three channels.
                const int v = ((plat::GetRValue(p) + plat::GetGValue(p) + plat::GetBValue(p)) / 3) / 2 + 96;
                c->SetPixels(x, y, plat::RGB(v, v, v));
            }
    }
    if (FShaded)
        BuildShadowGlyph();
    CalcButtonSize();
    Invalidate();
}

void TKvxCustomToolBarButton::SetGlyphDisabled(plat::TBitmap* Value) {
    FGlyphDisabled->Assign(Value);
}

void TKvxCustomToolBarButton::SetMenuItem(plat::TMenuItem* Value) {
    // Passing the item already held registers no second notification but still copies its values
    // again, which refreshes the button after the item has changed.
    if (Value && Value != FMenuItem) {
        if (FMenuItem)
            FMenuItem->RemoveFreeNotification(this);
        Value->FreeNotification(this);
    }
    // A null item only unlinks: caption, image and the other copied values stay on the button.
    FMenuItem = Value;
    if (!Value)
        return;
    SetCaption(Value->Caption());
    // The rules of SetDown still apply, so a checked item leaves a tasButton without a group up.
    SetDown(Value->Checked());
    SetEnabled(Value->Enabled());
    SetHint(Value->Hint());
    SetImageIndex(Value->ImageIndex());
    SetVisible(Value->Visible());
}

void TKvxCustomToolBarButton::Loaded() {
    TKvxCustomToolBarControl::Loaded();
    // By now style, group and FAllowAllUp have their final values, so a down state that was
    // refused during loading can take hold.
    if (FStreamedDown != FDown)
        SetDown(FStreamedDown);
    if (FShaded)
        BuildShadowGlyph();
    CalcButtonSize();
}

void TKvxCustomToolBarButton::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TKvxCustomToolBarControl::Notification(AComponent, Operation);
    // Neither pointer is owned, so both are dropped when their target goes. During the button's
    // own destruction there is nothing left to keep in order.
    if (Operation != plat::opRemove || (ComponentState() & plat::csDestroying))
        return;
    if (AComponent == FDropDownMenu)
        FDropDownMenu = nullptr;
    if (AComponent == FMenuItem)
        FMenuItem = nullptr;
}

// ---- Click, press, move, release ----

void TKvxCustomToolBarButton::Click() {
    // The window that may be holding this button is hidden before the handler runs, so it does not
    // stay up behind whatever the handler opens. The toolbar comes first; the quick access toolbar
    // is asked only when there is none.
    if (FToolBar)
        FToolBar->HideOptionWindow();
    else if (FQuickAccessToolBar)
        FQuickAccessToolBar->HideQATOverflowWindow();
    // The click's handler may open a modal dialog, while which the button can go with its window.
    const plat::TPersistentRef<TKvxCustomToolBarButton> self(this);
    TKvxCustomToolBarControl::Click();
    if (self && FToolBar)
        FToolBar->PromoteOverflowButton(this);
}

void TKvxCustomToolBarButton::SetQuickAccessToolBar(TKvxCustomQuickAccessToolBar* Value) {
    FQuickAccessToolBar = Value;
    // The margin counts twice in CalcButtonSize: a button with only a 16 pixel wide image measures
    // 18 on the quick access toolbar and 24 elsewhere. The new value takes effect the next time
    // the button is measured.
    FMargin = Value ? 1 : 4;
}

void TKvxCustomToolBarButton::DoDropDown() {
    Invalidate();
    if (OnDropDown)
        OnDropDown(this);
}

void TKvxCustomToolBarButton::OpenButtonMenu() {
    if (!IsMenuButton())
        return;
    // The dropped state is set and painted at once, before the toolbar takes over with the menu.
    FDrawState = dsDropped;
    Repaint();
    TrackButtonMenu();
}

bool TKvxCustomToolBarButton::TrackButtonMenu() {
    if (ComponentState() & plat::csDesigning)
        return false;
    // An attached popup menu counts only with AutoPopup on, while a menu item counts by itself.
    // Dropping is the toolbar's work, so a button without one answers false.
    if (((FDropDownMenu && FDropDownMenu->AutoPopup()) || FMenuItem) && FToolBar)
        return FToolBar->DropMenuButton(this);
    return false;
}

// A press takes one of three ways. A menu button without a drop-down part opens its menu right
// here; a press on the body starts tracking, which MouseMove and MouseUp carry on; a press on the
// drop-down part runs the popup menu and leaves FTracking off, so that its release makes no click.
void TKvxCustomToolBarButton::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    TKvxCustomToolBarControl::MouseDown(Button, Shift, X, Y);
    if (Button != plat::mbLeft || !Enabled() || (ComponentState() & plat::csDesigning))
        return;
    FPressed = true;
    if (IsMenuButton() && !FDropDownButton && (FDropDownMenu || FMenuItem)) {
        Invalidate();
        const bool toolbarDropped = FToolBar && FToolBar->MenuDropped();
        // The menu opens only if no menu of the toolbar is down and neither flag blocks it;
        // ReDropRequested overrides all of that and is used up. A press that ClosingPress holds
        // back clears the flag, so the next press can open the menu again.
        if ((!toolbarDropped && !ClosingPress && !MenuDropped) || ReDropRequested) {
            ReDropRequested = false;
            OpenButtonMenu();
        } else if (ClosingPress) {
            ClosingPress = false;
        }
        return;
    }
    // The drop-down part is the end strip of the button: at a width of 36, X from 24 to 35 hits
    // it. Without FDropDownSplit the position does not matter and a press anywhere on the button
    // drops the menu.
    const bool partHit = Horizontal() ? X > Width() - 13 : Y > Height() - 13;
    if (!FDropDownButton || (!partHit && FDropDownSplit)) {
        // A grouped button that is already down keeps its checked state during the press.
        if (!FDown) {
            FDrawState = dsDown;
            Invalidate();
        }
        if (FStyle == tasCheck) {
            FDrawState = dsDown;
            Repaint();
        }
        FTracking = true;
        return;
    }
    FDrawState = dsNormal;
    // With the inside mark cleared, the next MouseMove looks up the pointer afresh and can restore
    // the hover once the menu has gone.
    FMouseInside = false;
    FPressed = false;
    // The handler runs before FDropDownMenu is tested, so it can still assign the menu or fill it.
    DoDropDown();
    if (FDropDownMenu) {
        if (FStyle == tasButton)
            FDown = false;
        // DrawButtonFrame draws the open outline around a split button while this flag is set,
        // which is for the length of the Popup call.
        FMenuShowing = true;
        // A menu button whose menu shows is not hovered, wherever the pointer rests.
        if (IsMenuButton())
            EndHover();
        Repaint();
        // The menu hangs from the button's bottom-left corner. A button at Left 50, Top 2 with
        // height 22 gives (50, 24) in its parent, which is then turned into screen coordinates.
        const plat::TPoint corner = Parent()
                                        ? Parent()->ClientToScreen(plat::TPoint(Left(), Top() + Height()))
                                        : ClientToScreen(plat::TPoint(0, Height()));
        FDropDownMenu->Popup(corner.X, corner.Y);
        FMenuShowing = false;
        Repaint();
    }
    Invalidate();
}

void TKvxCustomToolBarButton::MouseMove(plat::TShiftState Shift, int X, int Y) {
    TKvxCustomToolBarControl::MouseMove(Shift, X, Y);
    if (ComponentState() & plat::csDesigning)
        return;
    if (FTracking) {
        // While the press lasts the button follows the pointer: pressed inside, back to its
        // resting state outside, so the user sees that letting go there makes no click. A checked
        // button keeps its checked look throughout.
        TButtonDrawState want = FDown ? dsChecked : dsNormal;
        if (X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight())
            want = FDown ? dsChecked : dsDown;
        if (FStyle == tasCheck && FDown)
            want = dsDown;
        if (want != FDrawState) {
            FDrawState = want;
            Invalidate();
        }
    } else if (!FMouseInside) {
        // An entry may have gone unnoticed, or a press or menu may have cleared the mark, so a
        // move over an unmarked button checks the pointer itself.
        SyncHotWithCursor();
    }
}

void TKvxCustomToolBarButton::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    // Both flags last no longer than one press and release; any mouse button's release clears
    // them, before the design-time exit.
    ClosingPress = false;
    MenuDropped = false;
    TKvxCustomToolBarControl::MouseUp(Button, Shift, X, Y);
    if (ComponentState() & plat::csDesigning)
        return;
    FPressed = false;
    Invalidate();
    // A menu button did its work on the press, and a release without tracking belongs to a press
    // that began elsewhere or on the drop-down part. Neither may click.
    const bool menuCase = IsMenuButton() && !FDropDownButton && (FDropDownMenu || FMenuItem);
    if (menuCase || !FTracking)
        return;
    FTracking = false;
    const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
    if (FGroupIndex != 0) {
        if (inside) {
            // SetDown has the last word: a down button in a group without FAllowAllUp stays down,
            // though the click below still happens.
            SetDown(!FDown);
            if (FDown)
                Repaint();
        } else if (FDown) {
            FDrawState = dsChecked;
        }
        Repaint();
    } else {
        // Order matters: the state goes back to normal first, because SetDown then puts a check
        // button that turned on into dsDown. Resetting it afterwards would wipe that out.
        FDrawState = dsNormal;
        // SetHot refuses a hover while the button is pressed. Clearing the mark lets
        // SyncHotWithCursor report a new entry below, which lights the button again if the pointer
        // is still on it.
        FMouseInside = false;
        if (FStyle == tasCheck)
            SetDown(!FDown);
        if (inside && FDrawState != dsDown && FDrawState != dsChecked)
            Invalidate();
    }
    if (inside) {
        // A click may open a modal dialog, while which the button can go with its window.
        const plat::TPersistentRef<TKvxCustomToolBarButton> self(this);
        Click();
        if (!self)
            return;
    }
    SyncHotWithCursor();
}

// ---- Hot tracking ----

void TKvxCustomToolBarButton::SetHot(bool Value) {
    const bool old = FHot;
    // Hover needs a toolbar and a button at rest, so a pressed, checked, dropped or disabled one
    // is refused. FHot changes before the toolbar is told, so that HotButtonChanged reads the new
    // value, and the toolbar hears of real changes only.
    FHot = Value && FDrawState == dsNormal && FToolBar;
    if (FToolBar && FHot != old)
        FToolBar->HotButtonChanged(this);
    if (FHot != old)
        Invalidate();
}

// The platform tells the button when the pointer comes and goes, however fast it leaves and wherever it
// goes, so nothing polls the pointer while it rests on the button.
void TKvxCustomToolBarButton::MouseEntered() {
    // The platform's entry message and the button's own pointer check may both report one entry.
    if ((ComponentState() & plat::csDesigning) || FMouseInside)
        return;
    FMouseInside = true;
    // A disabled button gets no hover look, yet OnMouseEnter still fires for it.
    if (Enabled() && FToolBar)
        SetHot(true);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TKvxCustomToolBarButton::MouseLeft() {
    if (ComponentState() & plat::csDesigning)
        return;
    // A press, a click or a menu may have cleared the inside mark already; the hover still ends here.
    const bool wasInside = std::exchange(FMouseInside, false);
    EndHover();
    // Leaving is reported only when the entry mark was still set, whereas the hover ends either
    // way.
    if (wasInside && OnMouseLeave)
        OnMouseLeave(this);
}

void TKvxCustomToolBarButton::EndHover() {
    // While the toolbar is in menu mode and holds the mouse capture, the highlight stays although
    // the pointer has left. Without a toolbar there is nothing to end, as SetHot cannot light such
    // a button.
    if (FToolBar && !(FToolBar->InMenuMode() && FToolBar->MouseCapture()))
        SetHot(false);
}

void TKvxCustomToolBarButton::SyncHotWithCursor() {
    if (!FHotTrack || !Enabled())
        return;
    plat::TPoint p;
    if (!plat::GetCursorPos(p))
        return;
    // The platform's account of the control under the pointer comes first: entered only here, the
    // button would never hear of the leave.
    if (plat::Application)
        plat::Application->DoMouseIdle();
    // FMouseInside is read after DoMouseIdle, which may have delivered the entry already. Perform
    // sends the message through Dispatch, so the base class sees it as it would a real one.
    if (!plat::CursorOnOtherProgram() && plat::FindDragTarget(p, true) == this) {
        if (!FMouseInside)
            Perform(plat::CM_MOUSEENTER, 0, 0);
    } else if (FMouseInside || FHot) {
        // FHot alone is enough to send the leave, since a press may have cleared the inside mark
        // while the highlight stayed on.
        Perform(plat::CM_MOUSELEAVE, 0, 0);
    }
}

void TKvxCustomToolBarButton::ResetButtonState() {
    FPressed = false;
    FMouseInside = false;
    // FHot is cleared directly, not through SetHot, so the toolbar gets no HotButtonChanged call
    // from here.
    FHot = false;
    FDrawState = dsNormal;
    Invalidate();
}

// ---- Size and paint ----

plat::TSize TKvxCustomToolBarButton::ImageSize() const {
    // An image list with a valid index decides alone. Otherwise the largest width and height over
    // all state glyphs count, so the button keeps its size from state to state: glyphs of 16 by 16
    // and 18 by 14 give 18 by 16. The picture is used only when every glyph is empty.
    if (FToolBar && FToolBar->Images() && FImageIndex >= 0)
        return plat::TSize(FToolBar->Images()->Width(), FToolBar->Images()->Height());
    int w = 0, h = 0;
    for (const auto* g :
         {FGlyph.get(), FGlyphHot.get(), FGlyphDown.get(), FGlyphChecked.get(), FGlyphDisabled.get()})
        if (!g->Empty()) {
            w = std::max(w, g->Width());
            h = std::max(h, g->Height());
        }
    if (w == 0 && h == 0 && FPicture->Graphic() && !FPicture->Graphic()->Empty())
        return plat::TSize(FPicture->Width(), FPicture->Height());
    return plat::TSize(w, h);
}

// Measures in two directions, along the toolbar and across it, and swaps them for a vertical one
// at the end. With a 16 by 16 image at the left, a caption 40 wide, a line height of 13, spacing 4
// and margin 4, along is 16 + 4 + 40 + 8 = 68 and across is 16 + 8 = 24. Measuring text needs a
// parent, so an unparented button is left alone.
void TKvxCustomToolBarButton::CalcButtonSize() {
    if (!Parent() || !FAutoSizeButton)
        return;
    const plat::TSize image = ImageSize();
    plat::TMeasuringCanvas c(*Canvas(), Parent());
    c->Font()->Assign(Font());
    const std::string caption = Caption();
    const int tw = FShowCaption && !caption.empty() ? c->TextWidth(caption) : 0;
    // A fixed sample with a tall and a descending letter gives one line height whatever the
    // caption says, so buttons in the same font agree.
    const int lh = c->TextHeight("gh");
    const int gw = image.cx, gh = image.cy;
    const int m = FMargin;
    int along, across;
    if (FGlyphPosition == gpLeft || FGlyphPosition == gpRight) {
        // Spacing counts only when there is both an image and a caption to keep apart.
        const int content = gw > 0 && tw > 0 ? gw + FSpacing + tw : std::max(gw, tw);
        along = content + 2 * m;
        across = std::max(gh, lh) + 2 * m;
    } else {
        along = std::max(gw, tw) + 2 * m;
        across = lh + gh + FSpacing + 2 * m;
    }
    // The floor of 15 applies to the body alone; the drop-down part is added on top of it.
    along = std::max(along, 15) + (FDropDownButton ? FDropDownWidth : 0);
    bool setAcross = false;
    if (FToolBar) {
        const bool floating = FToolBar->State() == tbsFloating;
        const int thickness = Horizontal() ? FToolBar->Height() : FToolBar->Width();
        // A button fills the toolbar's thickness less 4 pixels, the same allowance the separator
        // uses: 22 on a docked toolbar 26 high without a caption. A floating toolbar can have
        // several rows, so one row's size counts instead, and a docked one with a caption first
        // gives up the caption's height.
        int least = thickness - 4;
        if (floating)
            least = FToolBar->RowSize() - 4;
        else if (FToolBar->ShowCaption())
            least = thickness - FToolBar->CaptionHeight() - 4;
        across = std::max(across, least);
        // A docked toolbar that does not position its controls leaves their cross size as set;
        // only the length along it is then written.
        setAcross = FToolBar->AutoPositionControls() || floating;
    } else if (!Horizontal()) {
        setAcross = true;
    }
    if (Horizontal())
        SetBounds(Left(), Top(), along, setAcross ? across : Height());
    else
        SetBounds(Left(), Top(), setAcross ? across : Width(), along);
}

// Brings the state into line with Enabled just before painting. A disabled button also stops
// tracking, so a release that follows makes no click.
void TKvxCustomToolBarButton::ReconcileDrawState() {
    if (!Enabled()) {
        FDrawState = dsDisabled;
        FTracking = false;
    } else if (FDrawState == dsDisabled) {
        // On being enabled again a grouped button that is down returns to checked and any other to
        // normal.
        FDrawState = FDown && FGroupIndex != 0 ? dsChecked : dsNormal;
    }
    // This comes last, so a check button that is down rests in dsDown even when disabled;
    // ChooseLook therefore tests Enabled as well as the state.
    if (FStyle == tasCheck && FDown)
        FDrawState = dsDown;
}

const toolbar::TButtonAppearance* TKvxCustomToolBarButton::ColorSource() const {
    // The toolbar's styler is used only with FParentStyler on and a styler in force; otherwise the
    // button's own appearance supplies the colours.
    if (FParentStyler && FToolBar && FToolBar->CurrentStyler())
        return FToolBar->CurrentStyler()->ButtonAppearance();
    return FAppearance.get();
}

void TKvxCustomToolBarButton::Paint() {
    ReconcileDrawState();
    DrawButtonFrame(Canvas());
}

// Values of one look: the values of a button appearance for that look.
TKvxCustomToolBarButton::TButtonLook TKvxCustomToolBarButton::LookOf(const toolbar::TButtonAppearance* A,
                                                                     TButtonDrawState State) const {
    // State names the look wanted, which need not be the button's FDrawState: ChooseLook passes
    // dsDropped to get the hover look. For normal and disabled only caption colour, direction and
    // glyph are set here, and fill and border keep the defaults of TButtonLook.
    TButtonLook l;
    l.Caption = A->CaptionTextColor();
    l.Direction = FAppearance->GradientDirection();
    l.Glyph = FGlyph.get();
    switch (State) {
    case dsDown:
        // Part and PartTo colour the drop-down section. With the body pressed that section takes
        // the hot colours, so the two stay distinct.
        l = {A->ColorDown(),  A->ColorDownTo(),          A->BorderDownColor(),       A->ColorHot(),
             A->ColorHotTo(), A->CaptionTextColorDown(), A->GradientDirectionDown(), FGlyphDown.get()};
        break;
    case dsChecked:
        l = {A->ColorChecked(),
             A->ColorCheckedTo(),
             A->BorderCheckedColor(),
             A->ColorChecked(),
             A->ColorCheckedTo(),
             A->CaptionTextColorChecked(),
             A->GradientDirectionChecked(),
             FGlyphChecked.get()};
        break;
    case dsDropped: // the hot look
        l = {A->ColorHot(),   A->ColorHotTo(),          A->BorderHotColor(),       A->ColorHot(),
             A->ColorHotTo(), A->CaptionTextColorHot(), A->GradientDirectionHot(), FGlyphHot.get()};
        break;
    case dsDisabled:
        l.Caption = FAppearance->CaptionTextColor();
        l.Glyph = FGlyphDisabled.get();
        break;
    case dsNormal:
        break;
    }
    return l;
}

TKvxCustomToolBarButton::TButtonLook TKvxCustomToolBarButton::ChooseLook() const {
    const toolbar::TButtonAppearance* src = ColorSource();
    // A check button rests in dsDown while it is on, so that state must read as checked and not as
    // pressed. The exception also covers FPressed, which keeps the checked look during a press on
    // a button that is on.
    const bool checkDown = FStyle == tasCheck && FDrawState == dsDown;
    // The order of the tests is the priority of the looks: disabled, pressed, checked, hover,
    // normal.
    if (FDrawState == dsDisabled || !Enabled())
        return LookOf(src, dsDisabled);
    if ((FDrawState == dsDown || (FHot && FDrawState == dsChecked) || FPressed) && !checkDown)
        return LookOf(src, dsDown);
    if (FDrawState == dsChecked || checkDown)
        return LookOf(src, dsChecked);
    if (FHot)
        return LookOf(src, dsDropped);
    return LookOf(src, dsNormal);
}

// A menu button: dropped counts as down, the checked look is always its own, and the normal caption
// colour is its own too.
TKvxCustomToolBarButton::TButtonLook TKvxToolBarMenuButton::ChooseLook() const {
    const toolbar::TButtonAppearance* src = ColorSource();
    if (FDrawState == dsDisabled || !Enabled())
        return LookOf(Appearance(), dsDisabled);
    // There is no exception for tasCheck here; dsDown gives the down look whatever the style.
    if (FDrawState == dsDown || FDrawState == dsDropped || (FHot && FDrawState == dsChecked) || FPressed)
        return LookOf(src, dsDown);
    if (FDrawState == dsChecked)
        return LookOf(Appearance(), dsChecked);
    if (FHot)
        return LookOf(src, dsDropped);
    return LookOf(Appearance(), dsNormal);
}

void TKvxCustomToolBarButton::DrawButtonFrame(plat::TCanvas* C) {
    const TRect R = ClientRect();
    const bool horizontal = Horizontal();
    // D is the drop-down part and Cr the body left over. A horizontal button 36 wide with a
    // drop-down width of 12 has D from 24 to 36 and Cr from 0 to 24.
    const TRect D = horizontal ? TRect(R.Right - FDropDownWidth, R.Top, R.Right, R.Bottom)
                               : TRect(R.Left, R.Bottom - FDropDownWidth, R.Right, R.Bottom);
    TRect Cr = R;
    if (FDropDownButton) {
        if (horizontal)
            Cr.Right = D.Left;
        else
            Cr.Bottom = D.Top;
    }
    const TButtonLook look = ChooseLook();
    const TColor fill = look.Fill, fillTo = look.FillTo, border = look.Border, part = look.Part,
                 partTo = look.PartTo, caption = look.Caption;
    const toolbar::TGradientDirection dir = look.Direction;
    plat::TBitmap* glyph = look.Glyph;
    if (fill != plat::clNone) {
        if (fillTo != plat::clNone) {
            // The drop-down colours go over the whole button first and the body is painted on top,
            // so the order cannot be swapped.
            if (FDropDownButton)
                DrawBandGradient(*C, part, partTo, 40, R, dir == toolbar::gdHorizontal);
            DrawBandGradient(*C, fill, fillTo, 40, Cr, dir == toolbar::gdHorizontal);
        } else {
            if (FDropDownButton) {
                C->Brush()->SetColor(part);
                C->Pen()->SetColor(part);
                C->Rectangle(R);
            }
            C->Brush()->SetColor(fill);
            C->Pen()->SetColor(fill);
            C->Rectangle(Cr);
        }
    }
    if (border != plat::clNone) {
        C->Brush()->SetStyle(plat::bsClear);
        C->Pen()->SetColor(border);
        // A split button gets two outlines, which share the body's edge as the dividing line; an
        // unsplit one gets a single outline around body and arrow.
        if (FDropDownButton && FDropDownSplit) {
            C->Rectangle(R);
            C->Rectangle(Cr);
        } else if (FDropDownButton) {
            C->Rectangle(TRect(Cr.Left, Cr.Top, R.Right, horizontal ? Cr.Bottom : R.Bottom));
        } else {
            C->Rectangle(Cr);
        }
        C->Brush()->SetStyle(plat::bsSolid);
    }
    if (FMenuShowing && FDropDownSplit) {
        // The outline has a left, top and right side and stays open at the bottom, where the menu
        // hangs from the button.
        const int top = horizontal ? D.Top : Cr.Top;
        C->Pen()->SetColor(0x800000);
        C->MoveTo(Cr.Left, D.Bottom);
        C->LineTo(Cr.Left, top);
        C->LineTo(D.Right - 1, top);
        C->LineTo(D.Right - 1, D.Bottom);
    }
    if (FDropDownButton) {
        C->Pen()->SetColor(plat::clBlack);
        if (horizontal) {
            // The arrow is built from rows of 5, 3 and 1 pixels. With D from 24 to 36 and 22 high,
            // x is 24 + 7 / 2 = 27 and y is 19 / 2 + 1 = 10, so the tip falls on (29, 12).
            const int x = D.Left + (D.Width() - 5) / 2, y = D.Top + (D.Height() - 3) / 2 + 1;
            C->MoveTo(x, y);
            C->LineTo(x + 5, y);
            C->MoveTo(x + 1, y + 1);
            C->LineTo(x + 4, y + 1);
            C->SetPixels(x + 2, y + 2, plat::clBlack);
        } else {
            const int x = D.Left + (D.Width() - 3) / 2 + 1, y = D.Top + (D.Height() - 5) / 2;
            C->MoveTo(x, y);
            C->LineTo(x, y + 5);
            C->MoveTo(x - 1, y + 1);
            C->LineTo(x - 1, y + 4);
            C->SetPixels(x - 2, y + 2, plat::clBlack);
        }
    }
    // A state without a glyph of its own falls back on the normal one, so the image does not
    // vanish on hover or press.
    if (glyph->Empty() && !FGlyph->Empty())
        glyph = FGlyph.get();
    DrawButtonContent(C, Cr, glyph, caption);
}

void TKvxCustomToolBarButton::DrawButtonContent(plat::TCanvas* C, const TRect& Content, plat::TBitmap* Glyph,
                                                TColor CaptionColor) {
    const int W = Content.Width(), H = Height();
    if (FShowCaption)
        C->Font()->Assign(FParentStyler && FToolBar && FToolBar->CurrentStyler()
                              ? FToolBar->CurrentStyler()->ButtonAppearance()->CaptionFont()
                              : Font());
    const std::string caption = Caption();
    const int tw = FShowCaption ? C->TextWidth(caption) : 0;
    const int th = FShowCaption ? C->TextHeight(caption) : 0;
    // The gap is dropped when no caption is drawn, which lets a lone image sit in the centre.
    const int s = tw >= 1 && th >= 1 ? FSpacing : 0;
    plat::TCustomImageList* list = FToolBar ? FToolBar->Images() : nullptr;
    if (list && !Enabled() && FToolBar->DisabledImages())
        list = FToolBar->DisabledImages();
    int gw = 0, gh = 0;
    // The image comes from the first source that has one: the toolbar's list, the glyph of the
    // current look, the picture.
    const bool useList = list && FImageIndex >= 0;
    if (useList) {
        gw = list->Width();
        gh = list->Height();
    } else if (Glyph && !Glyph->Empty()) {
        gw = Glyph->Width();
        gh = Glyph->Height();
    }
    plat::TGraphic* picture = nullptr;
    if (!useList && (!Glyph || Glyph->Empty()) && FPicture->Graphic() && !FPicture->Graphic()->Empty()) {
        picture = FPicture->Graphic();
        // The size is read from the normal picture before the disabled one replaces it, so both
        // are placed by the same measure.
        gw = picture->Width();
        gh = picture->Height();
        if (!Enabled() && FPictureDisabled->Graphic() && !FPictureDisabled->Graphic()->Empty())
            picture = FPictureDisabled->Graphic();
    }
    int x = 0, y = 0;
    TRect text = Content;
    uint32_t align = plat::DT_SINGLELINE;
    // On a vertical toolbar the caption turns a quarter clockwise: its width runs down the button, its
    // height across it, and it starts at the top-right corner of its band.
    const bool horizontal = Horizontal();
    plat::TPoint textAt;
    if (horizontal) {
        switch (FGlyphPosition) {
        case gpLeft:
            // Image and caption are centred as one block. With W = 68, an image 16 wide, a caption
            // of 40 and spacing 4, x is (68 - 60) / 2 = 4 and the text starts at 24.
            x = (W - (tw + gw + s)) / 2;
            y = (H - gh) / 2;
            text = TRect(x + gw + s, Content.Top, Content.Right, Content.Bottom);
            align |= plat::DT_LEFT | plat::DT_VCENTER;
            break;
        case gpTop:
            x = (W - gw) / 2;
            y = (H - (th + gh + s)) / 2;
            text = TRect(Content.Left, y + gh + s, Content.Right, Content.Bottom);
            align |= plat::DT_CENTER | plat::DT_TOP;
            break;
        case gpRight:
            // The same block mirrored: with those numbers the image stands at 68 - 4 - 16 = 48 and
            // the text runs from 4 to 44.
            x = W - (W - (gw + s + tw)) / 2 - gw;
            y = (H - gh) / 2;
            text = TRect((W - (tw + gw + s)) / 2, Content.Top, x - s, Content.Bottom);
            align |= plat::DT_RIGHT | plat::DT_VCENTER;
            break;
        case gpBottom:
            x = (W - gw) / 2;
            y = H - (H - (gh + s + th)) / 2 - gh;
            text = TRect(Content.Left, y - s - th, Content.Right, y);
            align |= plat::DT_CENTER | plat::DT_VCENTER;
            break;
        }
        // A button of fixed size can be too narrow for the block. At W = 40 the example gives x =
        // -10 and text.Left = 10; the image is pinned to 1 and the text moves by 11 to 21, keeping
        // its distance, and is cut with an ellipsis.
        if (!FAutoSizeButton && x < 0) {
            text.Left += 1 - x;
            x = 1;
            align |= plat::DT_END_ELLIPSIS;
        }
    } else {
        const int across = Width(), along = Content.Height();
        // In this branch tw is used as a length down the button and th as a width across it,
        // because the caption is turned.
        int band = (across - th) / 2; // left edge of the caption's band
        int start = (along - tw) / 2; // where the caption starts down the button
        switch (FGlyphPosition) {
        case gpLeft: // image above the caption
            y = (along - (tw + gh + s)) / 2;
            x = (across - gw) / 2;
            start = y + gh + s;
            break;
        case gpRight: // image below the caption
            start = (along - (tw + gh + s)) / 2;
            y = along - (along - (gh + s + tw)) / 2 - gh;
            x = (across - gw) / 2;
            break;
        case gpTop: // image right of the caption, on the side its top faces
            band = (across - (th + s + gw)) / 2;
            x = across - (across - (th + s + gw)) / 2 - gw;
            y = (along - gh) / 2;
            break;
        case gpBottom: // image left of the caption
            x = (across - (gw + s + th)) / 2;
            band = x + gw + s;
            y = (along - gh) / 2;
            break;
        }
        // As in the horizontal case, an image pushed above the top edge is pinned to 1 and the
        // caption start moves by the same amount. A caption that would still begin above the edge
        // starts at 1.
        if (!FAutoSizeButton && y < 0) {
            start += 1 - y;
            y = 1;
        }
        if (!FAutoSizeButton && start < 0)
            start = 1;
        textAt = plat::TPoint(band + th, start);
    }
    if (FDrawPosition->Enabled()) {
        // Fixed positions replace everything worked out above. For a turned caption th is added
        // because drawing starts at the right edge of its band, so TextX still means the left
        // edge.
        x = FDrawPosition->ImageX();
        y = FDrawPosition->ImageY();
        text = TRect(FDrawPosition->TextX(), FDrawPosition->TextY(), Width(), Height());
        textAt = plat::TPoint(FDrawPosition->TextX() + th, FDrawPosition->TextY());
        align = plat::DT_SINGLELINE | plat::DT_LEFT | plat::DT_TOP | plat::DT_END_ELLIPSIS;
    }
    if (FMouseInside && FHot && FShaded && Enabled() && FDrawState == dsNormal && !FPressed &&
        !FShadowGlyph->Empty()) {
        // The shadow may date from a time when the other image source was in use, for instance
        // before the toolbar got its images; it is then rebuilt to match what is about to be
        // drawn.
        if (FShadowFromList != useList)
            BuildShadowGlyph();
        // Drawn before the image, so that only the two pixels to the right and below show past it.
        C->Draw(x + 2, y + 2, FShadowGlyph.get());
    }
    if (useList) {
        // Images from the disabled list are drawn as enabled, since they already stand for the
        // disabled state.
        list->Draw(C, x, y, FImageIndex, Enabled() || list == FToolBar->DisabledImages());
    } else if (picture) {
        picture->SetTransparent(true);
        C->Draw(x, y, picture);
    } else if (Glyph && !Glyph->Empty()) {
        Glyph->SetTransparent(true);
        C->Draw(x, y, Glyph);
    }
    if (FShowCaption && !caption.empty()) {
        C->Brush()->SetStyle(plat::bsClear);
        if (horizontal) {
            // A disabled caption is drawn twice, a highlight copy one pixel right and down and the
            // shadow colour over it, which makes it look engraved.
            if (FDrawState == dsDisabled) {
                TRect shifted = text;
                plat::OffsetRect(shifted, 1, 1);
                C->Font()->SetColor(plat::clBtnHighlight);
                C->TextRect(shifted, caption, align);
                C->Font()->SetColor(plat::clBtnShadow);
            } else {
                C->Font()->SetColor(CaptionColor);
            }
            C->TextRect(text, caption, align);
        } else {
            // Font orientation counts tenths of a degree anticlockwise, so 2700 is a quarter turn
            // clockwise. It is set back to 0 below, or later text on this canvas would come out
            // turned.
            C->Font()->SetOrientation(2700);
            if (FDrawState == dsDisabled) {
                C->Font()->SetColor(plat::clBtnHighlight);
                DrawHotkeyText(*C, caption, textAt);
                C->Font()->SetColor(plat::clBtnShadow);
                // Here the highlight goes to the computed place and the dark copy one pixel up and
                // left, which gives the same offset between the two as on a horizontal button.
                textAt = plat::TPoint(textAt.X - 1, textAt.Y - 1);
            } else {
                C->Font()->SetColor(CaptionColor);
            }
            DrawHotkeyText(*C, caption, textAt);
            C->Font()->SetOrientation(0);
        }
        C->Brush()->SetStyle(plat::bsSolid);
    }
}

// ---- TKvxToolBarMenuButton ----

TKvxToolBarMenuButton::TKvxToolBarMenuButton(plat::TComponent* AOwner) : TKvxCustomToolBarButton(AOwner) {
    // With the parent styler on, the pressed and hover looks follow the toolbar, while ChooseLook
    // of this class takes the normal, checked and disabled ones from the button's own appearance.
    SetParentStyler(true);
}

} // namespace ui
