// LUMETRA_UNITY_ALONE: the toolbar records' gradient names meet the menus' in one unit and are ambiguous.
#include "ui/toolbars/KvxOptionWindow.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarCustomizer.h"
#include "ui/toolbars/KvxToolBarDraw.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace ui {

using plat::TCanvas;
using plat::TColor;
using plat::TPoint;
using plat::TRect;

PLAT_CLASS_INFO(TKvxPopupForm, plat::TForm)
PLAT_CLASS_INFO(TOptionSelectorPanel, plat::TCustomPanel)
PLAT_CLASS_INFO(TOptionSelectorWindow, TKvxPopupForm)
PLAT_CLASS_INFO(TKTBPopupPanel, TOptionSelectorPanel)
PLAT_CLASS_INFO(TKTBPopupWindow, TKvxPopupForm)
PLAT_CLASS_INFO(TControlSelectorPanel, TOptionSelectorPanel)
PLAT_CLASS_INFO(TCustomizeOption, TOptionSelectorPanel)

namespace {

constexpr TColor kGray = 0x808080;

// The 10 x 10 size is a placeholder; SizeToPanel gives the window its real size before it is
// shown.
void SetUpPopup(plat::TCustomForm* F) {
    F->SetBorderIcons(0);
    F->SetBorderStyle(plat::bsNone);
    F->SetFormStyle(plat::fsStayOnTop);
    F->SetBounds(0, 0, 10, 10);
}

// Fill from Color to ColorTo in 40 bands, or flat in Color alone, framed in black.
void FillEntry(TCanvas* C, const TRect& R, TColor Color, TColor ColorTo, bool Vertical) {
    // With clNone as Color the frame is left out too, so an entry without a colour keeps the
    // panel's background untouched.
    if (Color == plat::clNone)
        return;
    if (ColorTo != plat::clNone)
        toolbar::DrawBandGradient(*C, Color, ColorTo, 40, R, !Vertical);
    else {
        C->Brush()->SetStyle(plat::bsSolid);
        C->Brush()->SetColor(Color);
        C->FillRect(R);
    }
    // A clear brush makes Rectangle draw the frame alone and keep the fill. The solid style is put
    // back at the end because callers go on to fill with the same canvas.
    C->Brush()->SetStyle(plat::bsClear);
    C->Pen()->SetColor(plat::clBlack);
    C->Rectangle(R);
    C->Brush()->SetStyle(plat::bsSolid);
}

// Puts a sub-window of size Size beside the screen rectangle Beside: at its right, or at its left when
// it would pass the work area's right edge; never below the work area.
TPoint PlaceBeside(const TRect& Beside, plat::TSize Size, int Gap) {
    // For a work area ending at 1920, a 150 wide window beside a rectangle from 1700 to 1800 with
    // a gap of 2 would end at 1952, so it goes to 1650 instead. The gap is not applied on the left
    // side. The height is handled first and alone: a 100 high window at 1000 with the work area
    // ending at 1040 moves up to 938.
    const TRect work = plat::Screen->WorkAreaRect();
    TPoint p(Beside.Right + Gap, Beside.Top);
    if (p.Y + Size.cy > work.Bottom - 2)
        p.Y = work.Bottom - 2 - Size.cy;
    if (p.X + Size.cx > work.Right)
        p.X = Beside.Left - Size.cx;
    return p;
}

// Only the top left corner is converted; the size is carried over, as it is the same in both
// coordinate systems.
TRect ScreenRect(plat::TControl* C, const TRect& R) {
    const TPoint tl = C->ClientToScreen(TPoint(R.Left, R.Top));
    return TRect(tl.X, tl.Y, tl.X + R.Width(), tl.Y + R.Height());
}

} // namespace

// ---- TKvxPopupForm ----

TKvxPopupForm::TKvxPopupForm(plat::TComponent* AOwner) : plat::TForm(AOwner) {
    SetUpPopup(this);
    // Hiding is put off by a one-shot timer, so that it happens after the deactivation has been
    // handled and not in the middle of it. The tick switches the timer off before it hides,
    // because the handlers called from there may do more work and must not meet a second tick.
    FHideTimer = std::make_unique<plat::TPartTimer>(this);
    FHideTimer->SetEnabled(false);
    FHideTimer->SetInterval(1);
    FHideTimer->OnTimer = [this](plat::TObject*) {
        FHideTimer->SetEnabled(false);
        DeactivateHide();
    };
}

TKvxPopupForm::~TKvxPopupForm() = default;

// A window that opens a further popup clears FHideOnDeactivate beforehand, since showing the popup
// takes the activation away from it. The flag is read here and not at the tick, so changing it
// after the timer has started does not stop the hiding.
void TKvxPopupForm::Deactivate() {
    plat::TForm::Deactivate();
    if (Visible() && FHideOnDeactivate)
        FHideTimer->SetEnabled(true);
}

// OnDeActivateHide is raised only on this path, not by a plain Hide(). That is how the handlers
// tell a click elsewhere, which closes the whole chain, from a single window being closed by code.
void TKvxPopupForm::DeactivateHide() {
    Hide();
    if (OnDeActivateHide)
        OnDeActivateHide(this);
}

// ---- TOptionSelectorPanel ----

TOptionSelectorPanel::TOptionSelectorPanel(plat::TComponent* AOwner)
    : plat::TCustomPanel(AOwner), FColorTo(plat::clNone), FWindowBorderColor(kGray) {
    SetBevelOuter(plat::bvNone);
    SetBevelWidth(1);
    SetColor(0xF7F8F9);
}

void TOptionSelectorPanel::Paint() {
    TCanvas* C = Canvas();
    C->Brush()->SetStyle(plat::bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(ClientRect());
    if (FColorTo != plat::clNone)
        toolbar::DrawBandGradient(*C, Color(), FColorTo, 40, ClientRect(),
                                  FGradientDirection == toolbar::gdHorizontal);
    // The top and bottom lines stop before column W - 1, which the last line draws over the full
    // height, corners included.
    const int W = Width(), H = Height();
    C->Pen()->SetColor(FWindowBorderColor);
    C->MoveTo(0, 0);
    C->LineTo(0, H);
    C->MoveTo(0, 0);
    C->LineTo(W - 1, 0);
    C->MoveTo(0, H - 1);
    C->LineTo(W - 1, H - 1);
    C->MoveTo(W - 1, H);
    C->LineTo(W - 1, -1);
}

// ---- TOptionSelectorWindow ----

TOptionSelectorWindow::TOptionSelectorWindow(plat::TComponent* AOwner) : TKvxPopupForm(AOwner) {}

// Keeps the position and takes the height from VisibleHeight, so the panel must be arranged before
// this call.
void TOptionSelectorWindow::SizeToPanel() {
    if (FPanel)
        SetBounds(Left(), Top(), FPanel->Width(), FPanel->VisibleHeight());
}

// The panel is told on each hide, whoever caused it, because it gives up what it holds only while
// shown: the control selector deletes its separator copies there.
void TOptionSelectorWindow::DoHide() {
    TKvxPopupForm::DoHide();
    if (FPanel)
        FPanel->Hidden();
}

// ---- TKTBMenuItem ----

TKTBMenuItem* TKTBMenuItem::Add() {
    // The children are held by pointer, so an item handed out here keeps its address while its
    // siblings are added. It lives until the parent is cleared or destroyed.
    FChildren.push_back(std::make_unique<TKTBMenuItem>());
    FChildren.back()->FParent = this;
    return FChildren.back().get();
}

// ---- TKTBPopupWindow ----

TKTBPopupWindow::TKTBPopupWindow(plat::TComponent* AOwner) : TKvxPopupForm(AOwner) {
    // The window is passed as the panel's owner because the panel finds its window again through
    // Owner().
    FPanel = new TKTBPopupPanel(this);
    FPanel->SetParent(this);
}

// The root is made once and reused. The panel is arranged here with the items present at this
// moment, so a caller that fills the root afterwards must call SetRootItem again to give the new
// items their bounds. Sub-menu windows do not use this root: they show an item of the parent's
// tree.
TKTBMenuItem* TKTBPopupWindow::CreateRoot() {
    if (!FRoot)
        FRoot = std::make_unique<TKTBMenuItem>();
    FPanel->SetRootItem(FRoot.get());
    return FRoot.get();
}

void TKTBPopupWindow::SizeToPanel() {
    SetBounds(Left(), Top(), FPanel->Width(), FPanel->VisibleHeight());
}

// Reset comes first because it closes the sub-menu, whose own CloseWindow does the same one level
// down. The deepest window therefore hides first and this one last.
void TKTBPopupWindow::CloseWindow() {
    FPanel->Reset();
    Hide();
}

// ---- TKTBPopupPanel ----

TKTBPopupPanel::TKTBPopupPanel(plat::TComponent* AOwner) : TOptionSelectorPanel(AOwner) {
    FMargin = 2;
}

// An empty rectangle is skipped, which lets callers pass EntryRect(-1) without a check. Without a
// window handle there is nothing to repaint yet.
void TKTBPopupPanel::InvalidatePart(const TRect& R) {
    if (HandleAllocated() && !R.IsEmpty())
        plat::InvalidateRect(WindowHandle(), &R, false);
}

// The panel borrows the item tree and does not own it, so the tree must stay alive as long as the
// panel shows it.
void TKTBPopupPanel::SetRootItem(TKTBMenuItem* Value) {
    FRoot = Value;
    Arrange();
}

namespace {

// The image a control shows on the toolbar: an image list entry or a glyph.
bool ControlImage(const plat::TControl* C, const TKvxCustomToolBar* Bar, plat::TCustomImageList*& List,
                  int& Index, plat::TBitmap*& Glyph) {
    // On success exactly one of List and Glyph is set, and the callers rely on that: without a
    // list they use the glyph unchecked. The toolbar's image list wins over the button's own
    // glyph, and an index outside the list falls back to the glyph.
    List = nullptr, Index = -1, Glyph = nullptr;
    const auto* b = dynamic_cast<const TKvxCustomToolBarButton*>(C);
    if (!b)
        return false;
    if (Bar && Bar->Images() && b->ImageIndex() >= 0 && b->ImageIndex() < Bar->Images()->Count()) {
        List = Bar->Images(), Index = b->ImageIndex();
        return true;
    }
    if (b->Glyph() && !b->Glyph()->Empty()) {
        Glyph = b->Glyph();
        return true;
    }
    return false;
}

} // namespace

// The strip left of the captions is the check mark cell plus the image column. A cell of 24 and a
// column of 22 give 46. The result depends on FImageColumn, so Arrange settles that first.
int TKTBPopupPanel::IconBarWidth() const {
    const int bar = FMenuStyler && FIconBar && FMenuStyler->IconBar() ? FMenuStyler->IconBar()->Size() : 0;
    return bar + (FImageColumn ? FImageColumnWidth : 0);
}

void TKTBPopupPanel::Arrange() {
    if (!FRoot)
        return;
    // The canvas must have the panel's font before the captions are measured, as Paint draws them
    // in that font.
    Canvas()->Font()->Assign(Font());
    FImageColumn = false;
    int w = 0;
    for (int i = 0; i < FRoot->Count(); ++i) {
        const TKTBMenuItem* item = FRoot->Items(i);
        w = std::max(w, Canvas()->TextWidth(item->Caption) + 7);
        if (item->HasChildren())
            w += 30;
        plat::TCustomImageList* list;
        int index;
        plat::TBitmap* glyph;
        // One item with an image is enough to give each row the image column, so the captions stay
        // aligned. Once it is found, the other items are not asked.
        if (!FImageColumn && item->Object && ControlImage(item->Object, FToolBar, list, index, glyph))
            FImageColumn = true;
    }
    w += IconBarWidth();
    w = std::max(w, 70);
    // Rows are FItemHeight high with 2 pixels between them. With a height of 22 and a margin of 2,
    // three rows start at 2, 26 and 50, and y ends at 74, which leaves 2 pixels below the last
    // row. Hit tests and painting both use the bounds stored here.
    int y = FMargin;
    for (int i = 0; i < FRoot->Count(); ++i) {
        FRoot->Items(i)->Bounds = TRect(FMargin, y, FMargin + w, y + FItemHeight);
        y += FItemHeight + 2;
    }
    SetBounds(0, 0, w + 2 * FMargin, y);
}

void TKTBPopupPanel::DrawEntryImage(TCanvas* C, const TKTBMenuItem* Item, const TRect& Cell) {
    plat::TCustomImageList* list;
    int index;
    plat::TBitmap* glyph;
    if (!Item->Object || !ControlImage(Item->Object, FToolBar, list, index, glyph))
        return;
    const int w = list ? list->Width() : glyph->Width();
    const int h = list ? list->Height() : glyph->Height();
    if (w <= Cell.Width() && h <= Cell.Height()) {
        // A 16 x 16 image in a 22 x 18 cell is drawn 3 pixels in and 1 pixel down.
        const int x = Cell.Left + (Cell.Width() - w) / 2, y = Cell.Top + (Cell.Height() - h) / 2;
        if (list)
            list->Draw(C, x, y, index, Item->Enabled);
        else
            C->Draw(x, y, glyph);
        return;
    }
    // Larger than the cell: shrunk into it.
    if (list) {
        // An image list entry cannot be stretched directly, so it is drawn on a fuchsia bitmap
        // first and that colour is then made transparent. Without the fill the stretched picture
        // would bring its own background along. The image takes the cell's proportions.
        plat::TBitmap image(w, h);
        image.Canvas()->Brush()->SetColor(plat::clFuchsia);
        image.Canvas()->FillRect(TRect(0, 0, w, h));
        list->Draw(image.Canvas(), 0, 0, index, Item->Enabled);
        image.SetTransparentColor(plat::clFuchsia);
        image.SetTransparent(true);
        C->StretchDraw(Cell, &image);
    } else
        C->StretchDraw(Cell, glyph);
}

TRect TKTBPopupPanel::EntryRect(int Index) const {
    return FRoot && Index >= 0 && Index < FRoot->Count() ? FRoot->Items(Index)->Bounds : TRect();
}

// The two pixels between rows belong to no item, so a pointer there gives -1.
int TKTBPopupPanel::ItemAt(int X, int Y) const {
    for (int i = 0; FRoot && i < FRoot->Count(); ++i)
        if (FRoot->Items(i)->Bounds.Contains(TPoint(X, Y)))
            return i;
    return -1;
}

// Moving to another row closes the sub-menu of the old one. Setting the same row again returns
// early and so leaves its sub-menu open. Only the two rows concerned are repainted, not the whole
// panel.
void TKTBPopupPanel::SetHotIndex(int Index) {
    if (Index == FHotIndex)
        return;
    if (FHotIndex >= 0) {
        CloseSubMenu();
        const TRect old = EntryRect(FHotIndex);
        FHotIndex = -1;
        InvalidatePart(old);
    }
    FHotIndex = Index;
    InvalidatePart(EntryRect(Index));
}

void TKTBPopupPanel::Toggle(int Index) {
    if (!FRoot || Index < 0 || Index >= FRoot->Count())
        return;
    TKTBMenuItem* item = FRoot->Items(Index);
    if (!item->AutoCheck || !item->Object)
        return;
    // The check mark is read back from the control after the change, so it shows the state the
    // control really has. The list stays open, so several controls can be switched in a row.
    item->Object->SetVisible(!item->Object->Visible());
    item->Checked = item->Object->Visible();
    InvalidatePart(item->Bounds);
}

// Nothing is repainted here, as CloseWindow hides the window right after. Clearing the hot row
// makes the list open without a highlight next time.
void TKTBPopupPanel::Reset() {
    CloseSubMenu();
    FHotIndex = -1;
    FOpenIndex = -1;
}

void TKTBPopupPanel::CloseSubMenu() {
    if (FSubWindow && FSubWindow->Visible())
        FSubWindow->CloseWindow();
    FOpenIndex = -1;
}

// Opens the children of the hot row in a window that is created once and reused. Because the guard
// compares with FOpenIndex, repeated calls for the row already open do nothing.
void TKTBPopupPanel::OpenSubMenu() {
    if (FHotIndex < 0 || FHotIndex == FOpenIndex || !FRoot)
        return;
    // The old sub-menu is closed before the check for children, so moving to a row without
    // children closes it as well.
    CloseSubMenu();
    TKTBMenuItem* item = FRoot->Items(FHotIndex);
    if (!item->HasChildren())
        return;
    auto* window = dynamic_cast<TKvxPopupForm*>(Owner());
    if (!FSubWindow) {
        FSubWindow = new TKTBPopupWindow(this);
        FSubWindow->SetKvxToolBar(FToolBar);
        // While the sub-menu shows, the parent must not hide on losing the activation. As soon as
        // it hides, for whatever reason, the parent gets its normal behaviour back.
        FSubWindow->OnHide = [this, window](plat::TObject*) {
            if (window)
                window->SetHideOnDeactivate(true);
            FOpenIndex = -1;
        };
        // A click elsewhere closes the whole chain, level by level.
        FSubWindow->OnDeActivateHide = [window](plat::TObject*) {
            // The parent closes itself and then raises its own event. If the parent is a sub-menu
            // too, that is this same handler one level up; at the top of the chain it is the
            // handler of whoever opened the list.
            if (auto* w = dynamic_cast<TKTBPopupWindow*>(window)) {
                w->CloseWindow();
                if (w->OnDeActivateHide)
                    w->OnDeActivateHide(w);
            }
        };
    }
    TKTBPopupPanel* sub = FSubWindow->PopupPanel();
    // The window is reused, so the styler and the toolbar are passed again each time. They must be
    // set before SetRootItem, which arranges the panel and needs them for the width of the icon
    // strip.
    sub->SetMenuStyler(FMenuStyler);
    sub->SetIconBar(true);
    sub->SetKvxToolBar(FToolBar);
    sub->SetRootItem(item);
    // From here on the row counts as open, which keeps it highlighted when the pointer leaves this
    // panel for the sub-menu.
    FOpenIndex = FHotIndex;
    FSubWindow->SizeToPanel();
    // Must come before Show(), which takes the activation from this window; with the flag still
    // set the parent would hide itself and its sub-menu's anchor with it.
    if (window)
        window->SetHideOnDeactivate(false);
    const TPoint p = PlaceBeside(ScreenRect(this, item->Bounds),
                                 plat::TSize(FSubWindow->Width(), FSubWindow->Height()), 2);
    FSubWindow->SetBounds(p.X, p.Y, FSubWindow->Width(), FSubWindow->Height());
    FSubWindow->Show();
}

void TKTBPopupPanel::Paint() {
    TOptionSelectorPanel::Paint();
    if (!FRoot)
        return;
    TCanvas* C = Canvas();
    C->Font()->Assign(Font());
    const TIconBar* iconBar = FMenuStyler && FIconBar ? FMenuStyler->IconBar() : nullptr;
    const TSelectedItem* selected = FMenuStyler ? FMenuStyler->SelectedItem() : nullptr;
    TMenuGlyphs* glyphs = FMenuStyler ? FMenuStyler->Glyphs() : nullptr; // check mark, sub-menu arrow
    // The icon cell is only the check mark part; the strip also includes the image column. Without
    // an icon bar the cell is 0 and the check mark gets a fixed place of its own.
    const int iconCell = iconBar ? iconBar->Size() : 0;
    const int strip = IconBarWidth();
    // Without a styler the list keeps a plain look of its own.
    const TColor barFrom = iconBar ? iconBar->Color() : 0xFEFEFE,
                 barTo = iconBar ? iconBar->ColorTo() : 0xE0E0E0;
    if (strip > 0) {
        const TRect bar(FMargin, FMargin, FMargin + strip, Height() - FMargin);
        if (barFrom != plat::clNone && barTo != plat::clNone)
            toolbar::DrawBandGradient(*C, barFrom, barTo, 40, bar, true);
        else if (barFrom != plat::clNone) {
            C->Brush()->SetColor(barFrom);
            C->FillRect(bar);
        }
    }
    for (int i = 0; i < FRoot->Count(); ++i) {
        const TKTBMenuItem* item = FRoot->Items(i);
        const TRect& R = item->Bounds;
        const bool hot = i == FHotIndex;
        if (hot) {
            // A styler without a selection colour leaves the hot row unmarked. The plain highlight
            // is only for a list that has no styler at all.
            if (selected && selected->Color() != plat::clNone) {
                if (selected->ColorTo() != plat::clNone)
                    toolbar::DrawBandGradient(*C, selected->Color(), selected->ColorTo(), 40, R,
                                              selected->GradientDirection() == gdHorizontal);
                else {
                    C->Brush()->SetColor(selected->Color());
                    C->FillRect(R);
                }
                if (selected->BorderColor() != plat::clNone) {
                    C->Brush()->SetStyle(plat::bsClear);
                    C->Pen()->SetColor(selected->BorderColor());
                    C->Rectangle(R);
                    C->Brush()->SetStyle(plat::bsSolid);
                }
            } else if (!selected)
                FillEntry(C, R, 0xC2EEFF, plat::clNone, false);
        }
        const TRect icon(R.Left, R.Top, R.Left + iconCell, R.Bottom);
        if (item->AutoCheck && item->Checked && item->Enabled) {
            const TRect box = iconCell > 0
                                  ? TRect(icon.Left + 1, icon.Top + 1, icon.Right - 2, icon.Bottom - 1)
                                  : TRect(R.Left + 3, R.Top + 3, R.Left + 21, R.Bottom - 3);
            // Colours are chosen in the same order for fill and frame: the selected item's on the
            // hot row, then the icon bar's, then fixed ones when there is no styler.
            const TColor from = hot && selected ? selected->CheckColor()
                                : iconBar       ? iconBar->CheckColor()
                                                : 0x6FC0FF;
            const TColor to = hot && selected ? selected->CheckColorTo()
                              : iconBar       ? iconBar->CheckColorTo()
                                              : plat::clNone;
            const TColor frame = hot && selected ? selected->BorderColor()
                                 : iconBar       ? iconBar->CheckBorder()
                                                 : plat::clBlack;
            if (from != plat::clNone && to != plat::clNone)
                toolbar::DrawBandGradient(*C, from, to, 16, box, true);
            else if (from != plat::clNone) {
                C->Brush()->SetColor(from);
                C->FillRect(box);
            }
            C->Brush()->SetStyle(plat::bsClear);
            C->Pen()->SetColor(frame);
            C->Rectangle(box);
            C->Brush()->SetStyle(plat::bsSolid);
            plat::TBitmap* check = glyphs ? glyphs->Check() : nullptr;
            if (check && !check->Empty()) {
                check->SetTransparent(true);
                C->Draw(box.Left + (box.Width() - check->Width()) / 2,
                        box.Top + (box.Height() - check->Height()) / 2, check);
            } else {
                C->Pen()->SetColor(plat::clBlack);
                // The check mark is drawn twice, the second time one pixel lower, which makes it
                // two pixels thick. For a box centred at (14, 12) the first pass runs from (10,
                // 11) over (13, 14) to (18, 9).
                const int x = (box.Left + box.Right) / 2 - 4, y = (box.Top + box.Bottom) / 2;
                for (int d = 0; d < 2; ++d) {
                    C->MoveTo(x, y - 1 + d);
                    C->LineTo(x + 3, y + 2 + d);
                    C->LineTo(x + 8, y - 3 + d);
                }
            }
        } else if (!item->AutoCheck && !FImageColumn && iconCell > 0)
            DrawEntryImage(C, item, icon);
        if (FImageColumn)
            DrawEntryImage(
                C, item,
                TRect(R.Left + iconCell, R.Top + 2, R.Left + iconCell + FImageColumnWidth, R.Bottom - 2));
        // The caption starts 4 pixels after the strip, whether or not the row has an image, so
        // captions line up.
        TRect text(R.Left + strip + 4, R.Top, R.Right - 4, R.Bottom);
        C->Brush()->SetStyle(plat::bsClear);
        C->Font()->SetColor(item->Enabled ? plat::clBlack : kGray);
        C->TextRect(text, item->Caption, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_LEFT);
        C->Brush()->SetStyle(plat::bsSolid);
        if (item->HasChildren()) {
            const int y = (R.Top + R.Bottom - 5) / 2;
            TRect cell(R.Right - 8, y, R.Right - 5, y + 6);
            plat::TBitmap* arrow = glyphs ? glyphs->SubMenu() : nullptr;
            if (arrow && !arrow->Empty()) {
                // The small cell only gives the place; CenterRect fits it to the glyph's size
                // around the same centre.
                toolbar::CenterRect(cell, arrow->Width(), arrow->Height());
                arrow->SetTransparent(true);
                C->Draw(cell.Left, cell.Top, arrow);
            } else {
                // Without a menu styler there is no glyph: a small black arrow in the same place.
                C->Pen()->SetColor(plat::clBlack);
                const int mid = (R.Top + R.Bottom) / 2;
                // Four columns of 7, 5, 3 and 1 pixels make a triangle that points right.
                for (int k = 0; k < 4; ++k) {
                    C->MoveTo(R.Right - 9 + k, mid - 3 + k);
                    C->LineTo(R.Right - 9 + k, mid + 4 - k);
                }
            }
        }
    }
}

void TKTBPopupPanel::MouseMove(plat::TShiftState Shift, int X, int Y) {
    TOptionSelectorPanel::MouseMove(Shift, X, Y);
    const int i = ItemAt(X, Y);
    // In a gap between rows the last hot row stays, so crossing a gap does not close its sub-menu.
    // Moves with the left button down are ignored.
    if (i >= 0 && i != FHotIndex && !(Shift & plat::ssLeft)) {
        SetHotIndex(i);
        OpenSubMenu();
    }
}

void TKTBPopupPanel::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    TOptionSelectorPanel::MouseUp(Button, Shift, X, Y);
    // Toggle checks the index itself, so a release outside the rows, which gives -1, does nothing.
    Toggle(ItemAt(X, Y));
}

void TKTBPopupPanel::Dispatch(plat::TMessage& Message) {
    TOptionSelectorPanel::Dispatch(Message);
    // A row with an open sub-menu stays hot when the pointer leaves, because the pointer is
    // probably on its way into that sub-menu. Dropping the row would close the window under it.
    if (Message.Msg == plat::CM_MOUSELEAVE && FOpenIndex < 0)
        SetHotIndex(-1);
}

// ---- TCustomizeOption ----

TCustomizeOption::TCustomizeOption(plat::TComponent* AOwner) : TOptionSelectorPanel(AOwner) {}

// The same rectangle serves for hit tests and painting, so the entry reacts exactly where it is
// drawn.
TRect TCustomizeOption::InnerRect() const {
    return TRect(3, 3, Width() - 3, Height() - 3);
}

void TCustomizeOption::SizeToText() {
    Canvas()->Font()->Assign(Font());
    // A text of 80 pixels gives a width of 98. Paint takes off 3 pixels on each side for the inner
    // rectangle and 4 more for the text, which leaves 84.
    SetBounds(Left(), Top(), Canvas()->TextWidth(FText) + 2 * 3 + 12, 25);
}

// Hot and down change together, so the entry looks pressed as soon as the pointer is over it. The
// early return keeps mouse moves inside the entry from repainting it each time.
void TCustomizeOption::SetState(bool Value) {
    if (FHot == Value && FDown == Value)
        return;
    FHot = FDown = Value;
    Invalidate();
}

void TCustomizeOption::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    TOptionSelectorPanel::MouseDown(Button, Shift, X, Y);
    if (InnerRect().Contains(TPoint(X, Y)) && !FDown)
        SetState(true);
}

void TCustomizeOption::MouseMove(plat::TShiftState Shift, int X, int Y) {
    TOptionSelectorPanel::MouseMove(Shift, X, Y);
    const bool inside = InnerRect().Contains(TPoint(X, Y));
    // Dragging out with the button down drops the pressed look, and dragging back in does not
    // restore it. A release after that does nothing, which lets the user cancel the click.
    if (inside && !(Shift & plat::ssLeft))
        SetState(true);
    else if (!inside && FHot)
        SetState(false);
}

void TCustomizeOption::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    TOptionSelectorPanel::MouseUp(Button, Shift, X, Y);
    // FDown is required as well as the position, so a press that was dragged out and back does not
    // count as a click.
    if (!FDown || !InnerRect().Contains(TPoint(X, Y)))
        return;
    SetState(false);
    // The window is hidden before the request. Its hide handler closes the option window too, so
    // no popup is left on the screen when the customizing starts.
    if (auto* window = dynamic_cast<TOptionSelectorWindow*>(Owner()))
        window->Hide();
    if (FToolBar)
        FToolBar->CustomizeRequest();
}

void TCustomizeOption::Dispatch(plat::TMessage& Message) {
    TOptionSelectorPanel::Dispatch(Message);
    if (Message.Msg == plat::CM_MOUSELEAVE)
        SetState(false);
}

void TCustomizeOption::Paint() {
    TOptionSelectorPanel::Paint();
    if (!FToolBar || !FToolBar->CurrentStyler())
        return;
    TCanvas* C = Canvas();
    // A menu bar's entry looks like its menus' selected items, other toolbars' like their pressed buttons.
    const TRootItem* root = nullptr;
    // The menu colours are used only if the toolbar shows a menu and its styler has a menu styler;
    // otherwise root stays null and the button colours apply.
    if (FToolBar->Menu())
        if (TCustomKvxMenuStyler* ms = FToolBar->CurrentStyler()->CurrentMenuStyler())
            root = ms->RootItem();
    const toolbar::TButtonAppearance* a = FToolBar->CurrentStyler()->ButtonAppearance();
    const TRect inner = InnerRect();
    TColor text;
    if (FDown) {
        if (root)
            FillEntry(C, inner, root->SelectedColor(), root->SelectedColorTo(), true);
        else
            FillEntry(C, inner, a->ColorDown(), a->ColorDownTo(), true);
        text = root ? root->SelectedTextColor() : a->CaptionTextColorDown();
    } else
        text = root ? root->SelectedTextColor() : a->CaptionTextColor();
    C->Font()->Assign(Font());
    C->Font()->SetColor(text);
    C->Brush()->SetStyle(plat::bsClear);
    TRect t(inner.Left + 4, inner.Top, inner.Right - 4, inner.Bottom);
    C->TextRect(t, FText, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_CENTER);
    C->Brush()->SetStyle(plat::bsSolid);
}

// ---- TControlSelectorPanel ----

TControlSelectorPanel::TControlSelectorPanel(plat::TComponent* AOwner)
    : TOptionSelectorPanel(AOwner), FDownColor(kGray), FDownColorTo(plat::clNone), FHotColor(0xD2BDB6),
      FHotColorTo(plat::clNone), FTextColor(0), FHotTextColor(plat::clWhite), FDownTextColor(0) {
    // Runs only while the options are open, and then looks at the pointer at very short intervals;
    // AutoClickTick does the work.
    FAutoClickTimer = std::make_unique<plat::TPartTimer>(this);
    FAutoClickTimer->SetEnabled(false);
    FAutoClickTimer->SetInterval(1);
    FAutoClickTimer->OnTimer = [this](plat::TObject*) { AutoClickTick(); };
}

TControlSelectorPanel::~TControlSelectorPanel() {
    // Ends the subscription, so that a customizer that lives longer than this panel does not
    // notify it any more.
    SetCustomizer(nullptr);
    // Its hide event would reach back into this panel and the option window while both are going.
    if (FCustomizeWindow) {
        FCustomizeWindow->OnHide = nullptr;
        delete FCustomizeWindow;
    }
}

// The customizer is referenced, not owned. The subscription moves with the pointer, and
// Notification clears it when the customizer goes first.
void TControlSelectorPanel::SetCustomizer(TKvxToolBarCustomizer* Value) {
    if (Value == FCustomizer)
        return;
    if (FCustomizer)
        FCustomizer->RemoveFreeNotification(this);
    FCustomizer = Value;
    if (FCustomizer)
        FCustomizer->FreeNotification(this);
}

void TControlSelectorPanel::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TOptionSelectorPanel::Notification(AComponent, Operation);
    if (Operation != plat::opRemove)
        return;
    if (AComponent == FCustomizer)
        FCustomizer = nullptr;
    // The entry is owned by its window and goes with it, so both pointers are cleared together.
    // OpenOptions checks only the window and then creates both again.
    if (AComponent == FCustomizeWindow) {
        FCustomizeWindow = nullptr;
        FCustomizeOption = nullptr;
    }
}

void TControlSelectorPanel::HideCustomizeWindow() {
    if (!FCustomizeWindow)
        return;
    // The window's hide handler normally closes the option window as well. The flag stops that
    // while the panel itself takes the entry away, and it falls back to its old value when this
    // method returns.
    plat::TemporaryChange<bool> suppress(FSuppressHide, true);
    FCustomizeWindow->Hide();
}

// While the option menu is open, its own loop gets the mouse and this panel sees no moves. The
// pointer's position is therefore polled, to notice when it reaches the add/remove entry.
void TControlSelectorPanel::AutoClickTick() {
    plat::TPoint cursor;
    if (!FShowAddRemove || !HandleAllocated() || !plat::GetCursorPos(cursor))
        return;
    if (!ScreenRect(this, FAddRemoveRect).Contains(cursor))
        return;
    FAutoClickTimer->SetEnabled(false);
    // Ends the option menu's loop; the pointer's next move over the entry opens the check list.
    plat::CloseMenus();
}

void TControlSelectorPanel::SetAddRemoveCaption(const std::string& Value) {
    FAddRemoveCaption = Value;
    UpdateEntryWidths();
}

void TControlSelectorPanel::SetOptionsCaption(const std::string& Value) {
    if (Value == FOptionsCaption)
        return;
    FOptionsCaption = Value;
    UpdateEntryWidths();
}

void TControlSelectorPanel::SetColors(TColor Down, TColor DownTo, TColor Hot, TColor HotTo, TColor Text,
                                      TColor HotText, TColor DownText) {
    // The colours are only stored; the caller has to see to a repaint if the panel is already
    // showing.
    FDownColor = Down, FDownColorTo = DownTo, FHotColor = Hot, FHotColorTo = HotTo;
    FTextColor = Text, FHotTextColor = HotText, FDownTextColor = DownText;
}

void TControlSelectorPanel::UpdateEntryWidths() {
    TCanvas* C = Canvas();
    // This must be the font PaintEntry uses, or the measured width would not suit the drawn
    // caption. The width is at least 130; a caption of 140 pixels makes it 155.
    C->Font()->SetName("Tahoma");
    C->Font()->SetSize(8);
    FEntryWidth = 130;
    if (FShowAddRemove)
        FEntryWidth = std::max(FEntryWidth, C->TextWidth(FAddRemoveCaption) + 15);
    if (HasOptions())
        FEntryWidth = std::max(FEntryWidth, C->TextWidth(FOptionsCaption) + 15);
}

void TControlSelectorPanel::ClearControls() {
    // Only the list is emptied. The controls keep this panel as their parent, and Arrange then
    // moves them out of sight.
    FControls.clear();
}

int TControlSelectorPanel::AddControl(plat::TControl* Control) {
    if (!Control)
        return -1;
    // The parent is set even if the control is already listed, as it may have gone back to the
    // toolbar in between. A control is never listed twice: a second call returns its present
    // index.
    Control->SetParent(this);
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it != FControls.end())
        return static_cast<int>(it - FControls.begin());
    FControls.push_back(Control);
    return static_cast<int>(FControls.size()) - 1;
}

void TControlSelectorPanel::AddSeparator(TKvxToolBarSeparator* Separator) {
    // A copy is shown so that the toolbar keeps its own separator in place. The copies are noted
    // apart from the controls because this panel must delete them in Hidden, unlike the controls
    // lent to it.
    auto* copy = new TKvxToolBarSeparator(this);
    copy->Assign(Separator);
    FSeparatorCopies.push_back(copy);
    AddControl(copy);
}

void TControlSelectorPanel::Hidden() {
    HideCustomizeWindow();
    FAutoClickTimer->SetEnabled(false);
    std::vector<TKvxToolBarSeparator*> copies;
    // The list is emptied before anything is deleted, so a call that comes back here finds no copy
    // to delete again. Each copy also leaves FControls before its deletion, or Arrange would later
    // use a dead pointer.
    copies.swap(FSeparatorCopies);
    for (TKvxToolBarSeparator* s : copies) {
        std::erase(FControls, static_cast<plat::TControl*>(s));
        delete s;
    }
}

void TControlSelectorPanel::Arrange() {
    UpdateEntryWidths();
    for (int i = ControlCount() - 1; i >= 0; --i) {
        plat::TControl* c = plat::TWinControl::Controls(i);
        // Child controls that are not in the list are pushed above the panel's top edge: one 22
        // pixels high goes to -24 and ends at -2. They stay children and keep their visibility,
        // which the check list reads.
        if (std::find(FControls.begin(), FControls.end(), c) == FControls.end())
            c->SetTop(-c->Height() - 2);
    }
    // The content is as wide as the widest control or entry, and the controls then wrap into rows
    // of that width.
    int content = FShowAddRemove || HasOptions() ? FEntryWidth : 0;
    for (plat::TControl* c : FControls)
        content = std::max(content, c->Width());
    int x = FMargin, y = FMargin, rowHeight = 0;
    for (plat::TControl* c : FControls) {
        // With a content width of 130, a margin of 2 and controls 50 wide, two fit at 2 and 52.
        // The third would start at 102 with only 28 left, so it opens a new row. The test on x
        // keeps a control that starts a row from wrapping again and leaving an empty one.
        if (content - x < c->Width() && x > FMargin) {
            y += rowHeight;
            x = FMargin;
            rowHeight = 0;
        }
        c->SetBounds(x, y, c->Width(), c->Height());
        x += c->Width();
        rowHeight = std::max(rowHeight, c->Height());
    }
    // From top to bottom the panel holds the controls, the spacing, the options entry, the
    // add/remove entry and the margin. The spacing is added only if there are both controls and
    // entries to keep apart.
    int h = y + rowHeight;
    const bool entries = FShowAddRemove || HasOptions();
    if (FShowAddRemove)
        h += FEntryHeight;
    if (HasOptions())
        h += FEntryHeight;
    if (!FControls.empty() && entries)
        h += FSpacing;
    h += FMargin;
    const int w = content + 2 * FMargin;
    SetBounds(0, 0, w, h);
    // The entries are placed from the bottom up. With h = 100, a margin of 2 and entries 20 high,
    // add/remove takes 78 to 98 and the options 58 to 78. An absent entry gets an empty rectangle,
    // so it is not hit by the pointer and draws no dividing line.
    FAddRemoveRect =
        FShowAddRemove ? TRect(FMargin, h - FMargin - FEntryHeight, w - FMargin, h - FMargin) : TRect();
    const int optionsBottom = FShowAddRemove ? FAddRemoveRect.Top : h - FMargin;
    FOptionsRect =
        HasOptions() ? TRect(FMargin, optionsBottom - FEntryHeight, w - FMargin, optionsBottom) : TRect();
}

void TControlSelectorPanel::PaintEntry(TCanvas* C, const TRect& R, const std::string& Caption, bool Hot,
                                       bool Down) {
    TColor text = FTextColor;
    // Down wins over hot. With neither, nothing is filled and the panel's background shows
    // through.
    if (Down) {
        FillEntry(C, R, FDownColor, FDownColorTo, true);
        text = FDownTextColor;
    } else if (Hot) {
        FillEntry(C, R, FHotColor, FHotColorTo, true);
        text = FHotTextColor;
    }
    C->Font()->SetName("Tahoma");
    C->Font()->SetSize(8);
    C->Font()->SetColor(text);
    C->Brush()->SetStyle(plat::bsClear);
    // The 8 pixels at the right are kept free for the small arrow that Paint adds.
    TRect t(R.Left, R.Top, R.Right - 8, R.Bottom);
    C->TextRect(t, Caption, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_CENTER);
    C->Brush()->SetStyle(plat::bsSolid);
}

void TControlSelectorPanel::Paint() {
    TOptionSelectorPanel::Paint();
    TCanvas* C = Canvas();
    // The dividing line belongs above the upper of the two entries, which is the options entry
    // when there is one.
    const TRect upper = HasOptions() ? FOptionsRect : FAddRemoveRect;
    if (!upper.IsEmpty()) {
        C->Pen()->SetColor(kGray);
        C->MoveTo(0, upper.Top - 4);
        C->LineTo(Width(), upper.Top - 4);
    }
    if (HasOptions()) {
        PaintEntry(C, FOptionsRect, FOptionsCaption, FOptionsHot, FOptionsDown);
        C->Pen()->SetColor(FOptionsDown ? FDownTextColor : FOptionsHot ? FHotTextColor : FTextColor);
        // Columns of 5, 3 and 1 pixels point right, to where the options open. The arrow takes the
        // colour of the caption beside it.
        for (int k = 0; k < 3; ++k) {
            const int x = FOptionsRect.Right - 8 + k;
            C->MoveTo(x, FOptionsRect.Top + 7 + k);
            C->LineTo(x, FOptionsRect.Top + 12 - k);
        }
    }
    if (FShowAddRemove) {
        PaintEntry(C, FAddRemoveRect, FAddRemoveCaption, FAddRemoveHot, FAddRemoveDown);
        C->Pen()->SetColor(FAddRemoveDown ? FDownTextColor : FAddRemoveHot ? FHotTextColor : FTextColor);
        // Rows of 5, 3 and 1 pixels make an arrow that points down.
        for (int k = 0; k < 3; ++k) {
            const int y = FAddRemoveRect.Bottom - 10 + k;
            C->MoveTo(FAddRemoveRect.Right - 9 + k, y);
            C->LineTo(FAddRemoveRect.Right - 4 - k, y);
        }
    }
}

void TControlSelectorPanel::MouseMove(plat::TShiftState Shift, int X, int Y) {
    TOptionSelectorPanel::MouseMove(Shift, X, Y);
    const TPoint p(X, Y);
    const bool left = Shift & plat::ssLeft;
    // The hot flag makes the list open once on entering the entry and not again with each move
    // over it.
    if (FShowAddRemove && FAddRemoveRect.Contains(p) && !left && !FAddRemoveHot) {
        FAddRemoveHot = FAddRemoveDown = true;
        Invalidate();
        // Must come before OpenCheckList: the hide handler lets the option window hide on
        // deactivation again, and opening the list then switches that off for its own time.
        HideCustomizeWindow();
        OpenCheckList();
    } else if (!FAddRemoveRect.Contains(p) && FAddRemoveHot) {
        FAddRemoveHot = FAddRemoveDown = false;
        Invalidate();
    }
    if (HasOptions() && FOptionsRect.Contains(p) && !left && !FOptionsHot) {
        FOptionsHot = FOptionsDown = true;
        Invalidate();
        OpenOptions();
    } else if (!FOptionsRect.Contains(p) && FOptionsHot) {
        FOptionsHot = FOptionsDown = false;
        Invalidate();
        // Moving up past the dividing line means the user went back to the controls, so the
        // customize window closes. Leaving the entry sideways towards that window does not close
        // it.
        if (Y < FOptionsRect.Top - 4)
            HideCustomizeWindow();
    }
}

void TControlSelectorPanel::Dispatch(plat::TMessage& Message) {
    TOptionSelectorPanel::Dispatch(Message);
    if (Message.Msg != plat::CM_MOUSELEAVE)
        return;
    FAddRemoveHot = false;
    // The entry keeps its pressed look while the check list is open, although the pointer has left
    // for that list.
    FAddRemoveDown = FCheckList && FCheckList->Visible();
    FOptionsHot = FOptionsDown = false;
    Invalidate();
}

// Shows a list with one row for the toolbar, whose sub-menu has a check row for each control
// except separators. Clicking such a row switches the control's visibility through Toggle.
void TControlSelectorPanel::OpenCheckList() {
    if ((FCheckList && FCheckList->Visible()) || !FShowAddRemove)
        return;
    auto* window = dynamic_cast<TKvxPopupForm*>(Owner());
    if (!FCheckList) {
        FCheckList = new TKTBPopupWindow(this);
        FCheckList->SetKvxToolBar(FToolBar);
        FCheckList->OnHide = [this, window](plat::TObject*) {
            if (window)
                window->SetHideOnDeactivate(true);
            FAddRemoveDown = false;
            Invalidate();
        };
        // A click elsewhere closes this option window along with the list. A plain hide only runs
        // the handler above, and the option window stays.
        FCheckList->OnDeActivateHide = [this, window](plat::TObject*) {
            if (window)
                window->Hide();
            FAddRemoveHot = FAddRemoveDown = false;
        };
    }
    TKTBMenuItem* root = FCheckList->CreateRoot();
    // The items are built anew at each opening, so captions and check marks match the toolbar's
    // present state.
    root->Clear();
    TKTBPopupPanel* panel = FCheckList->PopupPanel();
    panel->SetIconBar(true);
    if (FToolBar) {
        FCheckList->SetKvxToolBar(FToolBar);
        panel->SetKvxToolBar(FToolBar);
        if (FToolBar->CurrentStyler())
            panel->SetMenuStyler(FToolBar->CurrentStyler()->CurrentMenuStyler());
        TKTBMenuItem* top = root->Add();
        top->Caption = FToolBar->Caption();
        // Controls lent to this panel still belong to the toolbar: the list follows its order.
        for (plat::TControl* c : FToolBar->OrderedControls()) {
            if (dynamic_cast<TKvxToolBarSeparator*>(c))
                continue;
            TKTBMenuItem* e = top->Add();
            e->AutoCheck = true;
            e->Checked = c->Visible();
            e->Object = c;
            // Controls that are not toolbar buttons are listed under their component name.
            e->Caption = dynamic_cast<TKvxCustomToolBarButton*>(c) ? c->Caption() : c->Name();
        }
    }
    // This second call is needed because CreateRoot arranged the panel before the new items
    // existed. The window takes its size from the result, and the placing needs that size in turn.
    panel->SetRootItem(root);
    FCheckList->SizeToPanel();
    if (window)
        window->SetHideOnDeactivate(false);
    const TRect entry = ScreenRect(this, FAddRemoveRect);
    const TPoint p = PlaceBeside(TRect(entry.Left, entry.Top, entry.Right, entry.Bottom),
                                 plat::TSize(FCheckList->Width(), FCheckList->Height()), 0);
    FCheckList->SetBounds(p.X, p.Y, FCheckList->Width(), FCheckList->Height());
    FCheckList->Show();
}

// Opens either the option menu, which blocks until it is closed, or a small window with the
// customize entry, which stays open after this method returns. The two restore the option window's
// hiding in different ways.
void TControlSelectorPanel::OpenOptions() {
    if (!FToolBar || !HasOptions())
        return;
    if (FShowAddRemove) {
        // The check list's hide handler switches hiding on deactivation back on, so the list must
        // be closed before the flag is cleared further down.
        if (FCheckList)
            FCheckList->CloseWindow();
        FAutoClickTimer->SetEnabled(true);
    }
    auto* window = dynamic_cast<TKvxPopupForm*>(Owner());
    int width = FOptionMenu ? plat::DropDownSize(FOptionMenu->Items()).cx : 0;
    if (!FOptionMenu) {
        if (!FCustomizeWindow) {
            FCustomizeWindow = new TOptionSelectorWindow(this);
            FCustomizeWindow->SetKvxToolBar(FToolBar);
            FCustomizeWindow->SetBounds(0, 0, 100, 40);
            // The option window keeps itself open while the entry shows, and closes with it unless the
            // panel hid the entry itself.
            FCustomizeWindow->OnHide = [this, window](plat::TObject*) {
                if (!window)
                    return;
                window->SetHideOnDeactivate(true);
                if (!FSuppressHide)
                    window->Hide();
            };
            FCustomizeOption = new TCustomizeOption(FCustomizeWindow);
            FCustomizeOption->SetParent(FCustomizeWindow);
        }
        // The window is reused, but the toolbar and its caption may have changed since, so the
        // text is set and measured again each time. The entry must have its size before the window
        // is fitted to it.
        FCustomizeOption->SetKvxToolBar(FToolBar);
        FCustomizeOption->SetText(FCustomizer->DialogSettings.Customize + " " + FToolBar->Caption());
        FCustomizeOption->SizeToText();
        FCustomizeWindow->SetOptionsPanel(FCustomizeOption);
        FCustomizeWindow->SizeToPanel();
        width = FCustomizeWindow->Width();
    }
    const TRect entry = ScreenRect(this, FOptionsRect);
    TPoint at(entry.Right, entry.Top);
    // For an entry from 1600 to 1800, a width of 180 and a work area ending at 1920, the right
    // side would end at 1980, so the options open at 1420.
    if (width > 0 && at.X + width > plat::Screen->WorkAreaRect().Right)
        at.X = entry.Left - width;
    if (window)
        window->SetHideOnDeactivate(false);
    if (FOptionMenu) {
        // Returns only when the menu has closed, so the lines below are the clean-up after it: the
        // marks are cleared and the polling ends.
        FOptionMenu->Popup(at.X, at.Y);
        FOptionsHot = FOptionsDown = false;
        FAutoClickTimer->SetEnabled(false);
        plat::TPoint cursor;
        // If the pointer is on the add/remove entry, the menu was probably closed by
        // AutoClickTick, and the option window must stay so that the check list can open. In other
        // cases the menu is done and the window goes with it.
        const bool onAddRemove =
            FShowAddRemove && plat::GetCursorPos(cursor) && ScreenRect(this, FAddRemoveRect).Contains(cursor);
        if (window && !onAddRemove)
            window->Hide();
        if (window)
            window->SetHideOnDeactivate(true);
    } else {
        FCustomizeWindow->SetBounds(at.X, at.Y, FCustomizeWindow->Width(), FCustomizeWindow->Height());
        // The option window's hiding stays off after this, until the hide handler of the customize
        // window switches it on again.
        FCustomizeWindow->Show();
    }
    Invalidate();
}

} // namespace ui
