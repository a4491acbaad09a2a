// The pager's caption bar: title, caption buttons, tab group labels, the quick access toolbar's area,
// the window's system menu and dragging, folding, and the pager's reactions to styler and caption changes.
#include "ui/toolbars/KvxToolBarPager.h"

#include <algorithm>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/office/KvxTabPaint.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarDraw.h"

namespace ui {

using namespace toolbar;

namespace {

// The answer for "no such area". It is empty, so hit tests miss it, and drawing code recognises it
// by its negative Left and Right.
constexpr plat::TRect kNoRect(-1, -1, -1, -1);
constexpr const char* kShapeButtonClass = "TKvxShapeButton";
// The window-manager move that follows the mouse (SC_MOVE with the caption's hit code).
constexpr uint32_t kDragMove = 0xF011;

bool HasButton(TCaptionButtons Set, TCaptionButton Button) {
    return (Set & CaptionButtonBit(Button)) != 0;
}

plat::TControl* FirstShapeButton(const plat::TWinControl* Parent) {
    // Matches the exact class name, so a control of a derived class with another name is not
    // found.
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (Parent->Controls(i)->ClassName() == kShapeButtonClass)
            return Parent->Controls(i);
    return nullptr;
}

} // namespace

// ---- Rectangles -------------------------------------------------------------------------------------------

int TKvxToolBarPager::QATBelowHeight() const {
    return FCaption->Height() - 2;
}

bool TKvxToolBarPager::ShowQATBelow() const {
    // Derived from the toolbar on every call and not stored: hiding the toolbar, as folding does,
    // also ends the below state.
    return FQuickAccessToolBar && FQuickAccessToolBar->QATFullSize() && FQuickAccessToolBar->Visible();
}

plat::TRect TKvxToolBarPager::CaptionButtonsRect() const {
    // Testing the close button is enough, because UpdateCaptionButtons makes and deletes the three
    // together. In a pager 600 wide they start at 542, 560 and 578, and the rectangle runs from
    // 542 to 594.
    if (!FCaption->Visible() || FCaptionButtons == 0 || !FCloseButton)
        return kNoRect;
    return plat::TRect(FMinButton->Left(), FMaxButton->Top(), FCloseButton->Left() + FCloseButton->Width(),
                       FMaxButton->Top() + FMaxButton->Height());
}

plat::TRect TKvxToolBarPager::QATArea() const {
    if (!FQuickAccessToolBar)
        return kNoRect;
    const plat::TRect c = ClientRect();
    if (ShowQATBelow())
        return plat::TRect(c.Left + 2, c.Bottom - QATBelowHeight(), c.Right - 2, c.Bottom);
    if (!FCaption->Visible())
        return kNoRect;
    // Space kept for the title and the buttons. With a width of 600, buttons from 542 and a
    // MinWidth of 100, reserved is 100 + 58 + 2 = 160 and the area ends at 440.
    int reserved = FCaption->MinWidth();
    if (FCaptionButtons != 0)
        reserved += Width() - CaptionButtonsRect().Left + 2;
    // Keeps the right edge from going below 0 in a narrow pager, or while the buttons do not exist
    // yet and their rectangle starts at -1.
    reserved = std::min(reserved, Width());
    const int bottom = CaptionRect().Bottom;
    return plat::TRect(FTabSettings->StartMargin() - 6, bottom - QATBelowHeight(), Width() - reserved,
                       bottom);
}

plat::TRect TKvxToolBarPager::GroupRect(int GroupIndex, bool& LeftEdge, bool& RightEdge) const {
    // A group's area spans its first to its last showing tab and reaches up to the top of the
    // caption. The edge flags are written only once such a tab is found, so callers set them to
    // false first.
    if (GroupIndex < 0 || GroupIndex >= FTabGroups->Count())
        return kNoRect;
    const TTabGroupItem* group = FTabGroups->Items(GroupIndex);
    const int start = group->TabIndexStart();
    const int end = group->TabIndexEnd();
    if (start < 0 || end < 0 || end < start || end >= FPages.Count())
        return kNoRect;
    plat::TRect r = kNoRect;
    bool any = false;
    for (int i = start; i <= end; ++i) {
        const plat::TRect tab = TabRect(i);
        // Hidden tabs and tabs without a place are passed over, so a group shrinks to the tabs
        // that show and vanishes when none do.
        if (!FPages[i]->TabVisible() || tab.Left < 0 || tab.Right < 0)
            continue;
        if (!any) {
            r = tab;
            LeftEdge = RightEdge = true;
            any = true;
        }
        r.Right = tab.Right;
    }
    if (!any)
        return r;
    r.Top = CaptionRect().Top;
    // Widens the group into half of the gap on either side, rounded down: a spacing of 7 adds 3
    // pixels left and right.
    if (FTabSettings->Spacing() > 2) {
        r.Left -= FTabSettings->Spacing() / 2;
        r.Right += FTabSettings->Spacing() / 2;
    }
    if (FCaption->Visible() && FCaptionButtons != 0) {
        const int buttons = CaptionButtonsRect().Left;
        // A group that starts beyond the caption buttons' left edge is dropped whole. One that
        // only reaches under them is cut: with buttons at 542, a group from 500 to 560 ends at
        // 541, and RightEdge turns false so that DrawTabGroups leaves out the lower right edge
        // line.
        if (buttons < r.Left && buttons < r.Right) {
            LeftEdge = RightEdge = false;
            return kNoRect;
        }
        if (buttons < r.Right) {
            r.Right = buttons - 1;
            RightEdge = false;
        }
    }
    // A quick access toolbar on the caption has priority: a group that would start underneath it
    // is not shown at all, rather than being cut.
    if (FQuickAccessToolBar && FQuickAccessToolBar->Visible() && !FQuickAccessToolBar->QATFullSize() &&
        r.Left < QATArea().Left + FQuickAccessToolBar->Width()) {
        LeftEdge = RightEdge = false;
        return kNoRect;
    }
    return r;
}

int TKvxToolBarPager::GroupAt(plat::TPoint P) const {
    for (int i = 0; i < FTabGroups->Count(); ++i) {
        bool left = false, right = false;
        // Uses the same rectangle as the painting, so a group that is dropped for lack of room
        // cannot be hit either. The area includes the group's tabs, not only its label.
        if (GroupRect(i, left, right).Contains(P))
            return i;
    }
    return -1;
}

// ---- Caption buttons --------------------------------------------------------------------------------------

// A 16 x 16 caption-style button on the pager with the styler's glow look, made when missing.
void TKvxToolBarPager::MakeSmallGlowButton(TKvxGlowButton*& Button,
                                           void (TKvxToolBarPager::*Click)(plat::TObject*)) {
    if (!Button) {
        Button = new TKvxGlowButton(this);
        Button->SetParent(this);
        Button->SetCaption("");
        Button->SetTransparent(true);
        Button->SetBounds(0, 0, 16, 16);
        Button->OnClick = [this, Click](plat::TObject* Sender) { (this->*Click)(Sender); };
    }
    // Runs on every call and not only for a new button, so an existing button takes over the
    // current styler's look.
    Button->Appearance()->Assign(FCurrentStyler->GlowButtonAppearance());
}

// The 14 x 14 glyphs in the pager caption's text colour (clFuchsia is the transparent colour), given to
// the close, maximize or restore, and minimize buttons as images 0, 1 and 2.
void TKvxToolBarPager::MakeGlyphList(std::unique_ptr<plat::TImageList>& List, bool Restore,
                                     TKvxGlowButton* Close, TKvxGlowButton* Max, TKvxGlowButton* Min) {
    if (!List) {
        List = std::make_unique<plat::TImageList>(nullptr);
        List->SetWidth(14);
        List->SetHeight(14);
    }
    // The text colour is baked into the images, so a changed colour means drawing the whole list
    // again.
    List->Clear();
    const plat::TColor color = FCurrentStyler->PagerCaption()->TextColor();
    const plat::TRect r(0, 0, 16, 16);
    auto add = [&](auto Draw) {
        plat::TBitmap bitmap;
        bitmap.SetSize(14, 14);
        bitmap.Canvas()->Brush()->SetColor(plat::clFuchsia);
        bitmap.Canvas()->FillRect(plat::TRect(0, 0, 14, 14));
        Draw(*bitmap.Canvas());
        List->AddMasked(&bitmap, plat::clFuchsia);
    };
    add([&](plat::TCanvas& C) { DrawCrossGlyph(C, r, color, 7); });
    if (ParentForm())
        add([&](plat::TCanvas& C) {
            if (Restore)
                DrawRestoreGlyph(C, r, color, true);
            else
                DrawMaximizeGlyph(C, r, color, true);
        });
    // The shared minimize glyph starts 6 pixels left of where the other glyphs start; in a rectangle
    // moved that far right its bar lands on the 14-pixel image instead of mostly off it.
    add([&](plat::TCanvas& C) { DrawMinimizeGlyph(C, plat::TRect(6, 0, 22, 16), color, true); });
    int index = 0;
    for (TKvxGlowButton* button : {Close, Max, Min}) {
        // The buttons get a raw pointer, so the list has to live as long as they use it;
        // UpdateCaptionButtons keeps it in FCaptionGlyphs.
        button->SetImages(List.get());
        button->SetImageIndex(index++);
    }
}

void TKvxToolBarPager::UpdateCaptionButtons(bool RebuildGlyphs) {
    if (!FCaption->Visible() || FCaptionButtons == 0) {
        // The saved indent is valid only while buttons exist, so it is put back only then;
        // otherwise an indent set in the meantime would be overwritten.
        if (FCloseButton || FMinButton || FMaxButton)
            FCaption->SetRightIndent(FSavedRightIndent);
        for (TKvxGlowButton** button : {&FCloseButton, &FMinButton, &FMaxButton}) {
            delete *button;
            *button = nullptr;
        }
        return;
    }
    // Must come before the buttons are made and the indent is widened below. On later calls the
    // indent already includes the buttons, and saving it then would lose the original value.
    if (!FCloseButton)
        FSavedRightIndent = FCaption->RightIndent();
    MakeSmallGlowButton(FCloseButton, &TKvxToolBarPager::CloseButtonClick);
    MakeSmallGlowButton(FMinButton, &TKvxToolBarPager::MinButtonClick);
    MakeSmallGlowButton(FMaxButton, &TKvxToolBarPager::MaxButtonClick);
    const int top = CaptionRect().Top + 4;
    // Placed from right to left, each button from the one before it, so this order matters. At a
    // width of 600 the lefts are 578, 560 and 542.
    FCloseButton->SetBounds(Width() - FCloseButton->Width() - 6, top, 16, 16);
    FMaxButton->SetBounds(FCloseButton->Left() - FMaxButton->Width() - 2, top, 16, 16);
    FMinButton->SetBounds(FMaxButton->Left() - FMinButton->Width() - 2, top, 16, 16);
    // Keeps the title clear of the buttons, 58 pixels in the 600 wide example. A larger indent is
    // left as it is.
    FCaption->SetRightIndent(std::max(FCaption->RightIndent(), Width() - FMinButton->Left()));
    // Without a rebuild the images stay untouched, so a call that makes the buttons has to ask for
    // one. Any window state but normal, minimized included, selects the restore glyph.
    if (RebuildGlyphs) {
        const plat::TCustomForm* form = ParentForm();
        MakeGlyphList(FCaptionGlyphs, form && form->WindowState() != plat::wsNormal, FCloseButton, FMaxButton,
                      FMinButton);
    }
    // A non-empty set shows all three buttons; those not in the set are only disabled, so the
    // layout does not depend on which ones are chosen.
    FCloseButton->SetEnabled(HasButton(FCaptionButtons, cbClose));
    FMinButton->SetEnabled(HasButton(FCaptionButtons, cbMinimize));
    FMaxButton->SetEnabled(HasButton(FCaptionButtons, cbMaximize));
    for (TKvxGlowButton* button : {FCloseButton, FMinButton, FMaxButton}) {
        button->Show();
        button->BringToFront();
    }
}

void TKvxToolBarPager::CloseButtonClick(plat::TObject*) {
    // A handler replaces the default action and does not add to it: once one is assigned, closing
    // the form is up to the handler. The maximize and minimize buttons follow the same pattern.
    if (OnCloseButtonClick)
        OnCloseButtonClick(FCloseButton);
    else if (plat::TCustomForm* form = ParentForm())
        form->Close();
}

void TKvxToolBarPager::ToggleFormMaximized() {
    if (plat::TCustomForm* form = ParentForm())
        form->SetWindowState(form->WindowState() == plat::wsNormal ? plat::wsMaximized : plat::wsNormal);
    // The window state decides between the maximize and restore glyphs, so they are redrawn after
    // the switch.
    UpdateCaptionButtons(true);
}

void TKvxToolBarPager::MaxButtonClick(plat::TObject*) {
    if (OnMaxButtonClick)
        OnMaxButtonClick(FMaxButton);
    else
        ToggleFormMaximized();
}

void TKvxToolBarPager::MinButtonClick(plat::TObject*) {
    if (OnMinButtonClick)
        OnMinButtonClick(FMinButton);
    else if (plat::TCustomForm* form = plat::Application && plat::Application->MainForm()
                                           ? plat::Application->MainForm()
                                           : ParentForm())
        form->SetWindowState(plat::wsMinimized);
}

// ---- Mouse on the caption bar -----------------------------------------------------------------------------

bool TKvxToolBarPager::CaptionMouseDown(plat::TMouseButton Button, int X, int Y) {
    const plat::TPoint p(X, Y);
    // The answer tells the caller whether the press was used up here. Presses outside a visible
    // caption, and those on a tab group, are left to it.
    if (!FCaption->Visible() || !CaptionRect().Contains(p))
        return false;
    plat::TWinControl* parent = Parent();
    if (Button == plat::mbRight) {
        if (parent) {
            // The menu call returns the chosen command, or 0 when the menu is dismissed. The
            // command is then passed on to the parent window, which carries it out.
            const plat::UINT command = plat::TrackSystemMenu(
                parent->Handle(), plat::Mouse ? plat::Mouse->CursorPos() : ClientToScreen(p));
            if (command)
                plat::SendMessage(parent->Handle(), plat::WM_SYSCOMMAND, command, 0);
        }
        return true;
    }
    if (FCanMove && GroupAt(p) < 0) {
        // The press has captured the mouse for the pager; the capture must be given up first, or
        // the window manager's move loop would not get the mouse.
        SetMouseCapture(false);
        if (plat::TCustomForm* form = ParentForm())
            plat::SendMessage(form->Handle(), plat::WM_SYSCOMMAND, kDragMove, 0);
        return true;
    }
    return false;
}

void TKvxToolBarPager::DblClickAt(int X, int Y) {
    const plat::TPoint p(X, Y);
    if (TabRowRect().Contains(p)) {
        const int tab = TabAt(p);
        if (tab >= 0 && OnTabDblClick)
            OnTabDblClick(this, tab);
    }
    // Toggles the form directly, so OnMaxButtonClick is not raised here. The set must include the
    // maximize button, just as for that button to be enabled.
    if (HasButton(FCaptionButtons, cbMaximize) && CaptionRect().Contains(p))
        ToggleFormMaximized();
}

// ---- Quick access toolbar, folding ------------------------------------------------------------------------

void TKvxToolBarPager::SetShowQATBelow(bool Value) {
    if (Value == ShowQATBelow() || !FQuickAccessToolBar)
        return;
    // The extra row is added to or taken from the pager's own height, so the pages keep theirs: a
    // caption 28 high means 26 pixels. The pages are placed last, when both the height and the
    // toolbar's mode are final.
    SetHeight(Height() + (Value ? QATBelowHeight() : -QATBelowHeight()));
    FQuickAccessToolBar->SetQATFullSize(Value);
    PlaceAllPages();
}

void TKvxToolBarPager::SetFolded(bool Value) {
    // Also protects the saved values: folding twice would store the folded height and the hidden
    // states as the ones to restore.
    if (Value == FFolded)
        return;
    FFolded = Value;
    plat::TControl* shape = FirstShapeButton(this);
    if (Value) {
        // Despite its name this is the height before folding, to which unfolding returns. The
        // visible flags are saved likewise, so a toolbar or shape button that was hidden before
        // stays hidden afterwards.
        FFoldedHeight = Height();
        SetHeight(FCaption->Height());
        if (FQuickAccessToolBar) {
            FSavedQATVisible = FQuickAccessToolBar->Visible();
            FQuickAccessToolBar->Hide();
        }
        if (shape) {
            FSavedShapeButtonVisible = shape->Visible();
            shape->Hide();
        }
    } else {
        SetHeight(FFoldedHeight);
        if (FQuickAccessToolBar)
            FQuickAccessToolBar->SetVisible(FSavedQATVisible);
        if (shape)
            shape->SetVisible(FSavedShapeButtonVisible);
    }
    Invalidate();
}

void TKvxToolBarPager::CaptionChanged(plat::TObject*) {
    PlaceAllPages();
    UpdateCaptionButtons(true);
    if (FQuickAccessToolBar) {
        // Moves the toolbar one pixel and back. Its place stays the same, but it goes through two
        // position changes and can respond to the new caption.
        FQuickAccessToolBar->SetLeft(FQuickAccessToolBar->Left() + 1);
        FQuickAccessToolBar->SetLeft(FQuickAccessToolBar->Left() - 1);
    }
    Invalidate();
}

void TKvxToolBarPager::InvalidateShapeButtons() {
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i)->ClassName() == kShapeButtonClass)
            Controls(i)->Invalidate();
}

void TKvxToolBarPager::StylerChanged(int Code) {
    Invalidate();
    RepaintActivePage();
    // These buttons hold their own copies of the appearance, so a styler change reaches them only
    // by assigning it again. Some may not exist, hence the test in the loop.
    if (FToolBarStyler)
        for (TKvxGlowButton* button :
             {FCloseButton, FMinButton, FMaxButton, FMDIMinButton, FMDIRestoreButton, FMDICloseButton})
            if (button) {
                button->Appearance()->Assign(FToolBarStyler->GlowButtonAppearance());
                button->Invalidate();
            }
    // The glyph images contain the caption's text colour, so new appearance colours alone would
    // leave them outdated.
    if (Code == scPagerCaption)
        UpdateCaptionButtons(true);
    InvalidateShapeButtons();
    if (FQuickAccessToolBar)
        FQuickAccessToolBar->QATStylerChanged(Code);
}

// ---- Painting ---------------------------------------------------------------------------------------------

void TKvxToolBarPager::DrawCaptionBar() {
    if (!FCaption->Visible())
        return;
    const plat::TRect caption = CaptionRect();
    const TVistaTextBackground* look = FCurrentStyler->PagerCaption();
    // The bar is composed off screen and copied in one go, which avoids flicker while face and
    // title are drawn over each other.
    plat::TBitmap bitmap;
    bitmap.SetSize(caption.Width(), caption.Height());
    // One pixel taller than the bitmap, so the bottom row of the face is clipped away.
    plat::TRect face(0, 0, caption.Width(), caption.Height() + 1);
    tabpaint::PaintTabFace(*bitmap.Canvas(), face, look->FaceColors(), "", nullptr, tabpaint::ipLeft,
                           Enabled(), false, FAntiAlias, false, plat::tpTop);
    plat::TRect text(0, 0, caption.Width(), caption.Height());
    text.Left += FFolded ? 5 : FCaption->Indent();
    // Starts the title to the right of a toolbar on the caption. When folded the toolbar is hidden
    // and the small fixed indent stays.
    if (FQuickAccessToolBar && !ShowQATBelow() && !FFolded)
        text.Left = QATArea().Left + FQuickAccessToolBar->Width();
    if (!FFolded) {
        text.Right -= FCaption->RightIndent();
        bool any = false;
        int right = 0;
        for (int i = 0; i < FTabGroups->Count(); ++i) {
            bool l = false, r = false;
            const plat::TRect g = GroupRect(i, l, r);
            if (g.Left < 0 && g.Right < 0)
                continue;
            // Finds the right-most end among the showing groups. With groups ending at 300 and 420
            // the title gets the space from 420 on, which replaces the start worked out above.
            right = any ? std::max(right, g.Right) : g.Right;
            any = true;
        }
        if (any)
            text.Left = right;
    }
    // A local copy takes the text colour, so the styler's own font is not changed.
    plat::TFont font;
    font.Assign(look->Font());
    font.SetColor(look->TextColor());
    plat::TRect measured(0, 0, 0, 0);
    DrawGdipWideCaption(*bitmap.Canvas(), FFolded ? plat::taLeftJustify : plat::taCenter, text,
                        FCaption->Caption(), FCaption->WideCaption(), font, Enabled(), true, FAntiAlias,
                        measured, false);
    Canvas()->Draw(caption.Left, caption.Top, &bitmap);
}

void TKvxToolBarPager::DrawTabGroups() {
    if (FFolded)
        return;
    plat::TCanvas& canvas = *Canvas();
    const int y0 = TabRowRect().Top;
    for (int i = 0; i < FTabGroups->Count(); ++i) {
        bool leftEdge = false, rightEdge = false;
        const plat::TRect r = GroupRect(i, leftEdge, rightEdge);
        if (r.Left < 0 && r.Right < 0)
            continue;
        const TTabGroupItem* item = FTabGroups->Items(i);
        const TGroupAppearance* g =
            item->DefaultAppearance() ? FCurrentStyler->GroupAppearance() : item->GroupAppearance();
        // The label fills the caption from 8 pixels below its top down to the tab row at y0. Below
        // y0 the group is marked only by its edge lines, which leaves the tabs visible.
        const plat::TRect label(r.Left, r.Top + 8, r.Right, y0);
        tabpaint::TFaceColors colors;
        colors.Color = g->Color();
        colors.ColorTo = g->ColorTo();
        colors.ColorMirror = g->ColorMirror();
        colors.ColorMirrorTo = g->ColorMirrorTo();
        // No border from the face painter: the edges are drawn below as one-pixel gradients,
        // fading in from the caption colour to the border colour at y0 and out again to the tab
        // row's colour beneath it.
        colors.BorderColor = plat::clNone;
        colors.Gradient = g->Gradient();
        colors.GradientMirror = g->GradientMirror();
        tabpaint::PaintTabFace(canvas, label, colors, "", nullptr, tabpaint::ipLeft, true, false, FAntiAlias,
                               false, plat::tpTop);
        canvas.Pen()->SetColor(BlendColor(g->ColorMirrorTo(), plat::clBlack, 80));
        canvas.MoveTo(r.Left, y0);
        canvas.LineTo(r.Right, y0);
        const plat::TColor captionColor = FCurrentStyler->PagerCaption()->Color();
        const plat::TColor rowColor = FCurrentStyler->TabAppearance()->BackGround()->Color();
        DrawBandGradient(canvas, captionColor, g->BorderColor(), 40,
                         plat::TRect(r.Left, r.Top + 6, r.Left + 1, y0 + 1), false);
        DrawBandGradient(canvas, captionColor, g->BorderColor(), 40,
                         plat::TRect(r.Right - 1, r.Top + 6, r.Right, y0 + 2), false);
        DrawBandGradient(canvas, g->BorderColor(), rowColor, 40,
                         plat::TRect(r.Left, y0, r.Left + 1, r.Bottom), false);
        if (rightEdge)
            DrawBandGradient(canvas, g->BorderColor(), rowColor, 40,
                             plat::TRect(r.Right - 1, y0, r.Right, r.Bottom), false);
        plat::TRect text(label.Left + 3, label.Top, label.Right, label.Bottom);
        plat::TAlignment alignment = item->CaptionAlignment();
        plat::TCustomImageList* images = nullptr;
        bool imageEnabled = true;
        // An enabled pager uses the normal images. A disabled one prefers the disabled images, and
        // without them draws the normal ones in a disabled state.
        if ((FImages || FDisabledImages) && item->ImageIndex() >= 0) {
            if (Enabled())
                images = FImages;
            else if (FDisabledImages)
                images = FDisabledImages;
            else {
                images = FImages;
                imageEnabled = false;
            }
        }
        plat::TFont font;
        font.Assign(g->Font());
        font.SetColor(g->TextColor());
        if (images) {
            canvas.SetFont(&font);
            // Adds one pixel per character to the measured width as an allowance: 10 characters
            // measuring 60 count as 70.
            const int w =
                canvas.TextWidth(item->Caption()) + static_cast<int>(plat::Utf8CharCount(item->Caption()));
            // Image and text are placed as one block. For a label from 100 to 300, an image 16
            // wide and w 70, right alignment gives x = 300 - 16 - 3 - 70 - 3 = 208, and centring
            // gives 100 + 111 / 2 = 155, with the text at 174.
            int x = text.Left;
            if (alignment == plat::taRightJustify)
                x = label.Right - images->Width() - 3 - w - 3;
            else if (alignment == plat::taCenter)
                x = label.Left + (label.Width() - images->Width() - 3 - w) / 2;
            // A caption wider than its label would start left of it; it is held at the left margin
            // instead and runs out on the right.
            x = std::max(x, text.Left);
            images->Draw(&canvas, x, label.Top + (label.Height() - images->Height()) / 2, item->ImageIndex(),
                         imageEnabled);
            text.Left = x + images->Width() + 3;
            // The alignment is already contained in x; applying it again would move the text away
            // from its image.
            alignment = plat::taLeftJustify;
        }
        canvas.Brush()->SetStyle(plat::bsClear);
        plat::TRect measured(0, 0, 0, 0);
        DrawGdipCaption(canvas, alignment, 0x4024, text, item->Caption(), font, true, true, FAntiAlias, true,
                        false, measured);
    }
}

void TKvxToolBarPager::DrawCornerMarks() {
    plat::TColor color = FCurrentStyler->CaptionAppearance()->CaptionTextColor();
    if (color == plat::clWhite)
        color = plat::clBlack;
    plat::TCanvas& c = *Canvas();
    c.Pen()->SetColor(color);
    const int w = Width();
    auto line = [&](int x1, int y1, int x2, int y2) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    // Each upper corner gets a 7-pixel line along the top and one down the side, with shorter
    // lines inside that thicken the mark near the corner. LineTo leaves out the end point, so the
    // right half mirrors the left: at a width of 100 the top lines cover 0 to 6 and 93 to 99.
    line(0, 0, 7, 0);
    line(0, 1, 4, 1);
    line(1, 1, 1, 4);
    line(0, 0, 0, 7);
    line(w - 7, 0, w, 0);
    line(w - 4, 1, w, 1);
    line(w - 2, 1, w - 2, 4);
    line(w - 1, 0, w - 1, 7);
}

} // namespace ui
