// A toolbar on a ribbon pager page behaves as a group of the page: its glow buttons step between large,
// label and glyph sizes, the whole group can fold into one compact drop-down button whose popup shows a
// clone of the toolbar, the pager's key tips reach its buttons, and its background fades under the
// pointer.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxToolBarContainer.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace ui {

using plat::TControl;
using plat::TRect;

namespace {

bool SameKeyTip(const std::string& A, const std::string& B, bool PrefixOnly) {
    if (PrefixOnly ? A.size() < B.size() : A.size() != B.size())
        return false;
    for (size_t i = 0; i < B.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(A[i])) != std::toupper(static_cast<unsigned char>(B[i])))
            return false;
    return true;
}

bool IsLetterOrDigit(uint16_t Key) {
    return (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z');
}

void CollectGlowButtons(const plat::TWinControl* Parent, std::vector<TKvxGlowButton*>& Out) {
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* c = Parent->Controls(i);
        if (auto* glow = dynamic_cast<TKvxGlowButton*>(c))
            Out.push_back(glow);
        else if (auto* w = dynamic_cast<plat::TWinControl*>(c))
            CollectGlowButtons(w, Out);
    }
}

} // namespace

// ---- Where the toolbar is ----

bool TKvxCustomToolBar::OnPagerPage() const {
    return dynamic_cast<TKvxPage*>(Parent()) != nullptr;
}

bool TKvxCustomToolBar::OnPageOrCompactWindow() const {
    return OnPagerPage() || dynamic_cast<TCompactWindow*>(Parent()) != nullptr;
}

std::vector<TKvxGlowButton*> TKvxCustomToolBar::GlowButtons() const {
    std::vector<TKvxGlowButton*> list;
    CollectGlowButtons(this, list);
    return list;
}

TCustomKvxToolBarStyler* TKvxCustomToolBar::PageParentStyler() const {
    if (FCloneOf)
        return FCloneOf->FCurrentStyler;
    if (auto* page = dynamic_cast<TKvxPage*>(Parent()))
        if (TKvxToolBarPager* pager = page->Pager())
            return pager->CurrentToolBarStyler();
    return nullptr;
}

TKvxCustomToolBar::TOptionPictures TKvxCustomToolBar::OptionPicturesInForce() const {
    if (FParentOptionPicture)
        if (auto* page = dynamic_cast<TKvxPage*>(Parent()))
            if (TKvxToolBarPager* pager = page->Pager())
                return {pager->OptionPicture(), pager->OptionDisabledPicture()};
    return {FOptionPicture.get(), FOptionDisabledPicture.get()};
}

bool TKvxCustomToolBar::PageDispatch(plat::TMessage& Message) {
    if (CompactWinHideMessage != 0 && Message.Msg == CompactWinHideMessage) {
        CompactWinHidden();
        return true;
    }
    // Any key typed at a toolbar that sits right on a page ends the page's key tips.
    if (Message.Msg == plat::WM_KEYDOWN && !FCloneOf)
        if (auto* page = dynamic_cast<TKvxPage*>(Parent()); page && page->PageKeyTipMode())
            page->ExitPageKeyTips();
    return false;
}

void TKvxCustomToolBar::PageControlAdded(TControl* Control) {
    auto* glow = dynamic_cast<TKvxGlowButton*>(Control);
    if (!glow || Designing())
        return;
    if (FCloneOf || OnPagerPage())
        glow->OnInternalAutoSize = [this](plat::TObject* Sender, int&, int& Height) {
            StackedButtonHeight(Sender, Height);
        };
    if (FCloneOf) {
        glow->OnInternalKeyDown = [this](plat::TObject*, uint16_t& Key, plat::TShiftState) {
            CloneKeyDown(Key);
        };
    } else if (OnPagerPage()) {
        glow->OnInternalKeyDown = [this](plat::TObject* Sender, uint16_t& Key, plat::TShiftState Shift) {
            PageControlKeyDown(Sender, Key, Shift);
        };
        glow->OnLargeButtonHeight = [this](plat::TObject* Sender, int& Height) {
            LargeButtonHeight(Sender, Height);
        };
        glow->OnCornerStyle = [this](plat::TObject* Sender, int& Style) { ButtonCornerStyle(Sender, Style); };
    } else if (Docked()) {
        glow->OnToolBarDropDown = [this](plat::TObject*) { HideOptionWindow(); };
    }
}

void TKvxCustomToolBar::PageVisibilityChanged() {
    auto* page = dynamic_cast<TKvxPage*>(Parent());
    if (!page || (ComponentState() & plat::csDestroying))
        return;
    page->ArrangePageToolBars();
    if (Visible())
        page->ShrinkPageToolBars();
    else
        page->GrowPageToolBars();
}

// ---- Compact mode ----

// A group's width is its columns' or its compact button's, never a docked toolbar's least length.
void TKvxCustomToolBar::ReleaseWidthConstraints() {
    Constraints()->SetMinWidth(0);
    Constraints()->SetMaxWidth(0);
}

int TKvxCustomToolBar::CompactWidth() const {
    if (!OnPagerPage())
        return Width();
    return FCompacted && FCompactButton ? FCompactButton->Width() : FCompactWidth;
}

int TKvxCustomToolBar::CompactButtonWidth() {
    // The caption wraps between its words only: a word wider than the button would be cut into pieces, so
    // the button grows to the widest word, measured as the button measures its face. A button of the same
    // face measures each word, so the compact button itself never shows or announces a word of it.
    TKvxGlowButton probe(nullptr);
    DressCompactButton(&probe);
    // The compact button stands on this toolbar and takes its font as a parent's.
    probe.Font()->Assign(Font());
    probe.SetParentFont(true);
    // The face also breaks the caption where it holds the two characters backslash and n.
    const std::string text = plat::StringReplace(FCompactCaption.empty() ? FWideCaption : FCompactCaption,
                                                 "\\n", " ", plat::rfReplaceAll | plat::rfIgnoreCase);
    probe.SetWideCaption("");
    int width = FCompactWidth;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find_first_of(" \r\n", start), text.size());
        if (end > start) {
            probe.SetCaption(text.substr(start, end - start));
            width = std::max(width, probe.CalcSizeForState(bsLarge).X);
        }
        start = end + 1;
    }
    return width;
}

void TKvxCustomToolBar::DressCompactButton(TKvxGlowButton* Button) {
    Button->SetFocusType(ftNone);
    ApplyCompactPicture(Button);
    Button->SetCaption(FCompactCaption);
    Button->SetWideCaption(FWideCaption);
    Button->SetLayout(blGlyphTop);
    Button->SetAppearance(FCurrentStyler->CompactGlowButtonAppearance());
    Button->SetDropDownButton(true);
    Button->SetDropDownPosition(dpBottom);
    Button->SetDropDownSplit(false);
}

int TKvxCustomToolBar::UncompactedWidth() {
    if (!FCompacted || !OnPagerPage() || !FCloneToolBar)
        return Width();
    if (FSavedAutoPositionControls && FSavedAutoSize && !FCloneShrunk) {
        FCloneToolBar->ShrinkAll();
        FCloneShrunk = true;
    }
    return FCloneToolBar->Width();
}

void TKvxCustomToolBar::SetCompact(bool On) {
    if (On == FCompacted || !OnPagerPage() || !FLoadedFlag || FCompactLocked)
        return;
    if (On) {
        FSavedAutoPositionControls = FAutoPositionControls;
        FSavedAutoSize = FAutoSizeBar;
        FSavedAutoArrangeButtons = FAutoArrangeButtons;
        FAutoPositionControls = FAutoSizeBar = FAutoArrangeButtons = false;
        if (!FCompactWindow) {
            FCompactWindow = new TCompactWindow(this);
            if (!Name().empty())
                FCompactWindow->SetName(Name() + "_CompactWindow");
            FCompactWindow->SetParent(this);
            FCompactWindow->SetVisible(false);
            FCompactWindow->SetBounds(FCompactWindow->Left(), FCompactWindow->Top(), 30, 30);
            FCompactWindow->OnCloseQuery = [this](plat::TObject* Sender, bool& CanClose) {
                if (OnCompactCloseQuery)
                    OnCompactCloseQuery(Sender, CanClose);
            };
        }
        if (!FCloneToolBar) {
            FCloneToolBar = new TKvxCustomToolBar(FCompactWindow);
            if (!Name().empty())
                FCloneToolBar->SetName(Name() + "_SelfClone");
            FCloneToolBar->FCloneOf = this;
            FCloneToolBar->SetParent(FCompactWindow);
            if (OnDblClick)
                FCloneToolBar->OnDblClick = OnDblClick;
            if (OnKeyPress)
                FCloneToolBar->OnKeyPress = OnKeyPress;
            if (OnKeyDown)
                FCloneToolBar->OnKeyDown = OnKeyDown;
            if (OnKeyUp)
                FCloneToolBar->OnKeyUp = OnKeyUp;
        }
        FCompactWindow->SetKvxToolBar(FCloneToolBar);
        CopyToClone(true);
        FCompactWindow->UpdateCompactWindowSize();
        ReleaseWidthConstraints();
        FCompactButton = new TKvxGlowButton(this);
        FCompactButton->SetParent(this);
        DressCompactButton(FCompactButton);
        const int width = CompactButtonWidth();
        {
            plat::TemporaryChange<bool> resizing(FInternalResize, true);
            SetBounds(Left(), Top(), width, Height());
        }
        FCompactButton->SetBounds(0, 0, width, Height());
        FCompactButton->SetVisible(true);
        FCompactButton->SetOfficeHint(FOfficeHint.get());
        FCompactButton->SetStyle(bsCheck);
        FCompactButton->SetShortCutHint(FCompactShortCutHint);
        FCompactButton->OnClick = [this](plat::TObject* Sender) { ShowCompactWindow(Sender); };
        // A quick second click arrives as a double click, which the button does not click on: it closes the
        // window all the same. Whatever a press toggled, the button ends it showing its window's state.
        FCompactButton->OnDblClick = [this](plat::TObject* Sender) { ShowCompactWindow(Sender); };
        FCompactButton->OnMouseUp = [this](plat::TObject*, plat::TMouseButton, plat::TShiftState, int, int) {
            if (FCompactButton)
                FCompactButton->SetDown(FCompactWindow && FCompactWindow->Visible());
        };
        FCompacted = true;
        Invalidate();
        return;
    }

    std::vector<TControl*> order = FCloneToolBar ? FCloneToolBar->FOrderedControls : std::vector<TControl*>();
    {
        plat::TemporaryChange<bool> resizing(FInternalResize, true);
        SetBounds(Left(), Top(), UncompactedWidth(), Height());
    }
    if (FCloneToolBar)
        SetShowCaption(FCloneToolBar->ShowCaption());
    FAutoPositionControls = FAutoSizeBar = FAutoArrangeButtons = false;
    delete std::exchange(FCompactButton, nullptr);
    if (FCloneToolBar) {
        while (FCloneToolBar->ControlCount() > 0) {
            TControl* c = FCloneToolBar->Controls(0);
            const int left = c->Left(), top = c->Top();
            c->SetParent(this);
            c->SetBounds(left, top, c->Width(), c->Height());
        }
        if (order.size() == FOrderedControls.size()) {
            FOrderedControls = order;
            FArrangeOrder = order;
        }
    }
    if (FCompactWindow) {
        if (FCloneToolBar)
            FCloneToolBar->SetToolBarStyler(nullptr);
        delete std::exchange(FCloneToolBar, nullptr);
        delete std::exchange(FCompactWindow, nullptr);
    }
    FCompacted = false;
    FCloneShrunk = false;
    SetAutoArrangeButtons(FSavedAutoArrangeButtons);
    SetAutoSize(FSavedAutoSize);
    SetAutoPositionControls(FSavedAutoPositionControls);
    ArrangeControls(true);
    Invalidate();
}

void TKvxCustomToolBar::CopyToClone(bool MoveControls) {
    TKvxCustomToolBar* clone = FCloneToolBar;
    if (!clone)
        return;
    clone->SetToolBarStyler(FToolBarStyler);
    clone->FAutoPositionControls = false;
    clone->FAutoSizeBar = false;
    clone->SetAutoArrangeButtons(false);
    clone->SetAllowFloating(FAllowFloating);
    clone->SetAutoOptionMenu(FAutoOptionMenu);
    clone->SetCaption(Caption());
    clone->SetCaptionFont(FCaptionFont.get());
    clone->SetCaptionHeight(FCaptionHeight);
    clone->SetCaptionPosition(FCaptionPosition);
    clone->SetCaptionAlignment(FCaptionAlignment);
    clone->SetShowRightHandle(FShowRightHandle);
    clone->SetShowClose(FShowClose);
    clone->SetShowOptionIndicator(FShowOptionIndicator);
    clone->SetEnabled(Enabled());
    clone->SetImages(FImages);
    clone->SetDisabledImages(FDisabledImages);
    clone->SetMenu(FMenu);
    clone->SetShowHint(ShowHint());
    clone->Font()->Assign(Font());
    // The clone stands in a compact window, where no pager is its parent's: it keeps the pictures.
    const TOptionPictures pictures = OptionPicturesInForce();
    clone->SetOptionPicture(pictures.Picture);
    clone->SetOptionDisabledPicture(pictures.Disabled);
    clone->SetParentOptionPicture(false);
    clone->OnOptionClick = OnOptionClick;
    if (!MoveControls)
        return;
    {
        plat::TemporaryChange<bool> resizing(clone->FInternalResize, true);
        clone->SetBounds(clone->Left(), clone->Top(), Width(), Height());
    }
    clone->SetShowCaption(FShowCaption);
    SetShowCaption(false);
    const std::vector<TControl*> order = FOrderedControls;
    // In their child order, so that the clone lists and tabs through them as this toolbar did.
    std::vector<TControl*> children;
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i) != FCompactWindow)
            children.push_back(Controls(i));
    for (TControl* c : children) {
        const int left = c->Left(), top = c->Top();
        c->SetParent(clone);
        c->SetBounds(left, top, c->Width(), c->Height());
    }
    if (order.size() == clone->FOrderedControls.size()) {
        clone->FOrderedControls = order;
        clone->FArrangeOrder = order;
    }
}

void TKvxCustomToolBar::ApplyCompactPicture(TKvxGlowButton* Button) {
    Button->Picture()->Assign(FCompactPicture.get());
    if (!FCompactPicture->Empty() || !FImages || FCompactImageIndex < 0)
        return;
    if (&FImages->ClassType() == &plat::TImageList::StaticClass()) {
        Button->SetImages(FImages);
        Button->SetImageIndex(FCompactImageIndex);
        Button->Picture()->Assign(nullptr);
        return;
    }
    // Any other image list: its image becomes the button's picture.
    plat::TCustomImageList* list = Enabled() || !FDisabledImages ? FImages : FDisabledImages;
    plat::TBitmap bitmap;
    bitmap.SetPixelFormat(plat::pf24bit);
    bitmap.SetSize(list->Width(), list->Height());
    bitmap.Canvas()->Brush()->SetColor(plat::clWhite);
    bitmap.Canvas()->FillRect(TRect(0, 0, list->Width(), list->Height()));
    list->Draw(bitmap.Canvas(), 0, 0, FCompactImageIndex);
    Button->Picture()->Assign(&bitmap);
    Button->SetImageIndex(-1);
}

void TKvxCustomToolBar::CompactPictureChanged() {
    if (FCompacted && FCompactButton)
        ApplyCompactPicture(FCompactButton);
    Invalidate();
}

void TKvxCustomToolBar::ShowCompactWindow(plat::TObject* Sender) {
    if (!FCompacted || !FCompactWindow || !FCloneToolBar)
        return;
    // The button drops its window and takes it back: a click while the window shows closes it (and
    // releases the button), rather than leaving it open under a button that has come up.
    if (FCompactWindow->Visible()) {
        FCompactWindow->Hide();
        return;
    }
    TKvxCustomToolBar* clone = FCloneToolBar;
    if (FCloneShrunk && FSavedAutoPositionControls && FSavedAutoSize) {
        clone->RebuildControlLists();
        clone->FAutoPositionControls = FSavedAutoPositionControls;
        clone->FAutoSizeBar = FSavedAutoSize;
        clone->GrowAll();
        clone->ArrangeControls(true);
        FCloneShrunk = false;
    }
    FCompactWindow->SetDropDownButton(dynamic_cast<TKvxGlowButton*>(Sender));
    FCompactWindow->UpdateCompactWindowSize();
    // Below the compact button, its right edge kept inside the work area.
    plat::TPoint at = ClientToScreen(plat::TPoint(0, Height()));
    const TRect work = plat::Screen->MonitorFromPoint(at)->WorkareaRect();
    if (at.X + FCompactWindow->Width() > work.Right)
        at.X = work.Right - FCompactWindow->Width();
    FCompactWindow->SetBounds(at.X, at.Y, FCompactWindow->Width(), FCompactWindow->Height());
    const plat::ScopeGuard keepOpen = KeepMinimizedWindowOpen();
    FCompactWindow->Show();
    FCompactWindow->UpdateCompactWindowRegion();
    // Pressed exactly while the window shows, however it was opened (a click, a key tip); hiding the
    // window releases it.
    if (TKvxGlowButton* button = FCompactWindow->DropDownButton())
        button->SetDown(true);
}

TMinimizedRibbonWindow* TKvxCustomToolBar::MinimizedWindowHolding() const {
    return dynamic_cast<TMinimizedRibbonWindow*>(Parent() ? Parent()->Parent() : nullptr);
}

plat::ScopeGuard<std::function<void()>> TKvxCustomToolBar::KeepMinimizedWindowOpen() {
    TMinimizedRibbonWindow* minimized = MinimizedWindowHolding();
    if (!minimized)
        return plat::ScopeGuard<std::function<void()>>([] {});
    const bool hideOnDeactivate = minimized->HideOnDeactivate();
    minimized->SetHideOnDeactivate(false);
    return plat::ScopeGuard<std::function<void()>>(
        [minimized, hideOnDeactivate] { minimized->SetHideOnDeactivate(hideOnDeactivate); });
}

void TKvxCustomToolBar::CompactPartRemoved(plat::TComponent* AComponent) {
    // The compact window takes the clone with it.
    if (AComponent == FCompactWindow) {
        FCompactWindow = nullptr;
        FCloneToolBar = nullptr;
    }
    if (AComponent == FCompactButton)
        FCompactButton = nullptr;
}

void TKvxCustomToolBar::HideCompactWindow() {
    if (FCompacted && FCompactWindow && FCompactWindow->Visible())
        FCompactWindow->Hide();
}

void TKvxCustomToolBar::RefreshCompactButton() {
    if (FCompacted && FCompactButton)
        FCompactButton->SetAppearance(FCurrentStyler->CompactGlowButtonAppearance());
}

void TKvxCustomToolBar::PostCompactWinHide() {
    if (HandleAllocated())
        plat::PostMessage(Handle(), CompactWinHideMessage, 0, 0);
}

void TKvxCustomToolBar::CompactWinHidden() {
    // A form with a main menu lays its frame out again only when its size changes. The clone's message
    // is about the form of the toolbar it stands for.
    plat::TCustomForm* form = (FCloneOf ? FCloneOf : this)->GetToolBarForm();
    if (!form || !form->Menu())
        return;
    form->SetHeight(form->Height() + 1);
    form->SetHeight(form->Height() - 1);
}

// ---- Button sizes ----

namespace {

bool StacksInColumn(const TControl* Control) {
    auto* glow = dynamic_cast<const TKvxGlowButton*>(Control);
    return glow && glow->AutoSize() && glow->ButtonSizeState() != bsLarge;
}

} // namespace

int TKvxCustomToolBar::PageGroupTop() const {
    return FShowCaption && FCaptionPosition == toolbar::cpTop ? FCaptionHeight + 2 : 2;
}

int TKvxCustomToolBar::PageRowHeight() const {
    const bool captionBelow = FShowCaption && FCaptionPosition != toolbar::cpTop;
    const int bottom = Height() - (captionBelow ? FCaptionHeight : 0) - 2;
    return std::max(1, (bottom - PageGroupTop()) / 3);
}

void TKvxCustomToolBar::ArrangePageGroup() {
    if (Loading() || FCompacted)
        return;
    const plat::TemporaryChange<bool> arranging(FArranging, true);
    ReleaseWidthConstraints();
    const int top = PageGroupTop();
    const int rowHeight = PageRowHeight();
    std::vector<TControl*> list;
    for (TControl* c : FOrderedControls) {
        if (c->Visible() || Designing())
            list.push_back(c);
        else
            ParkControl(c);
    }
    // Auto-sized buttons take the size they will measure when they paint, so that no paint has to resize
    // its button (and the group) again.
    for (TControl* c : list)
        if (auto* glow = dynamic_cast<TKvxGlowButton*>(c); glow && glow->AutoSize()) {
            const plat::TPoint size = glow->CalcSizeForState(glow->ButtonSizeState());
            int h = size.Y;
            if (glow->ButtonSizeState() == bsLarge && glow->OnLargeButtonHeight)
                glow->OnLargeButtonHeight(glow, h);
            StackedButtonHeight(glow, h);
            glow->SetBounds(glow->Left(), glow->Top(), size.X, h);
        }
    int x = 2;
    const size_t n = list.size();
    for (size_t i = 0; i < n;) {
        if (!StacksInColumn(list[i])) {
            TControl* c = list[i++];
            c->SetBounds(x, top, c->Width(), c->Height());
            x += c->Width();
            continue;
        }
        // A run of smaller buttons stands in columns of three from its start; the last column takes what
        // is left over.
        size_t end = i;
        while (end < n && StacksInColumn(list[end]))
            ++end;
        while (i < end) {
            const size_t column = std::min<size_t>(3, end - i);
            int width = 0;
            for (size_t k = 0; k < column; ++k) {
                TControl* c = list[i + k];
                c->SetBounds(x, top + static_cast<int>(k) * rowHeight, c->Width(), c->Height());
                width = std::max(width, c->Width());
            }
            x += width;
            i += column;
        }
    }
    FPageContentWidth = x + FRightHandleSize;
    if (FAutoSizeBar && x + FRightHandleSize != Width()) {
        const plat::TemporaryChange<bool> resizing(FInternalResize, true);
        SetBounds(Left(), Top(), std::max({x + FRightHandleSize, FCaptionHeight + 4, PageCaptionWidth()}),
                  Height());
    }
    DetectRowTops();
    OptionOverflowChanged();
}

bool TKvxCustomToolBar::CanResizeButtons() const {
    return FAutoPositionControls && FAutoSizeBar && OnPageOrCompactWindow() && !FCompacted;
}

bool TKvxCustomToolBar::CanShrinkButton(TControl* Control, TButtonSizeState State) const {
    auto* glow = dynamic_cast<TKvxGlowButton*>(Control);
    return glow && glow->AutoSize() && glow->ButtonSizeState() == State && glow->MinButtonSizeState() < State;
}

bool TKvxCustomToolBar::CanGrowButton(TControl* Control, TButtonSizeState State) const {
    auto* glow = dynamic_cast<TKvxGlowButton*>(Control);
    return glow && glow->AutoSize() && glow->ButtonSizeState() == State && glow->MaxButtonSizeState() > State;
}

std::vector<TControl*> TKvxCustomToolBar::VisibleControlsInOrder() const {
    std::vector<TControl*> list;
    for (TControl* c : FOrderedControls)
        if (c->Visible() || Designing())
            list.push_back(c);
    return list;
}

int TKvxCustomToolBar::ResizeButtons(const std::vector<TControl*>& Group, TButtonSizeState State, bool Apply,
                                     bool Stacked) {
    const int content = FPageContentWidth;
    int oldSum = 0, oldMax = 0, newSum = 0, newMax = 0;
    for (TControl* c : Group) {
        auto* glow = static_cast<TKvxGlowButton*>(c);
        const int oldWidth = glow->Width();
        const plat::TPoint size = glow->CalcSizeForState(State);
        oldSum += oldWidth;
        oldMax = std::max(oldMax, oldWidth);
        newSum += size.X;
        newMax = std::max(newMax, size.X);
        if (Apply) {
            glow->SetButtonSizeState(State);
            int h = size.Y;
            if (State == bsLarge)
                LargeButtonHeight(glow, h);
            glow->SetBounds(glow->Left(), glow->Top(), size.X, h);
        }
    }
    if (Apply)
        ArrangeControls(true);
    // Buttons that stack share one column; large ones stand side by side.
    const int before = Stacked ? oldMax : oldSum;
    const int after = State == bsLarge ? newSum : newMax;
    if (content < 0)
        return std::abs(before - after);
    // A group held as wide as its caption gains or needs only what its width changes.
    const int least = std::max(FCaptionHeight + 4, PageCaptionWidth());
    return std::abs(std::max(content + after - before, least) - std::max(content, least));
}

namespace {

// From the end of the list: the first button that can step (with Paired, only one whose predecessor
// can too) and up to two of its predecessors that can, stopping at the first that cannot; with
// SameColumn only those standing in its column. Empty when there is none.
std::vector<TControl*> FindStepGroup(const std::vector<TControl*>& List, bool Paired, bool SameColumn,
                                     const std::function<bool(TControl*)>& Can) {
    for (int i = static_cast<int>(List.size()) - 1; i >= (Paired ? 1 : 0); --i) {
        if (!Can(List[i]) || (Paired && !Can(List[i - 1])))
            continue;
        std::vector<TControl*> group{List[i]};
        for (int j = i - 1; j >= 0 && group.size() < 3; --j) {
            if ((SameColumn && List[j]->Left() != List[i]->Left()) || !Can(List[j]))
                break;
            group.push_back(List[j]);
        }
        return group;
    }
    return {};
}

} // namespace

int TKvxCustomToolBar::SizeStep(bool Grow, bool Apply, TButtonSizeState& NewState) {
    if (!CanResizeButtons())
        return 0;
    struct TPhase {
        TButtonSizeState From, To;
        bool Paired, SameColumn, Stacked;
    };
    // Shrinking: large buttons take labels and stack three to a column before labelled ones lose their
    // labels. Growing runs the other way round.
    static constexpr TPhase kShrink[] = {{bsLarge, bsLabel, true, false, false},
                                         {bsLabel, bsGlyph, true, true, true}};
    static constexpr TPhase kGrow[] = {{bsGlyph, bsLabel, false, true, true},
                                       {bsLabel, bsLarge, true, false, true}};
    const plat::TemporaryChange<bool> arranging(FInternalResize, true);
    const std::vector<TControl*> list = VisibleControlsInOrder();
    for (const TPhase& phase : Grow ? kGrow : kShrink) {
        auto can = [&](TControl* c) {
            return Grow ? CanGrowButton(c, phase.From) : CanShrinkButton(c, phase.From);
        };
        if (auto group = FindStepGroup(list, phase.Paired, phase.SameColumn, can); !group.empty()) {
            NewState = phase.To;
            return ResizeButtons(group, phase.To, Apply, phase.Stacked);
        }
    }
    return 0;
}

int TKvxCustomToolBar::ShrinkStep(bool Apply, TButtonSizeState& NewState) {
    return SizeStep(false, Apply, NewState);
}

int TKvxCustomToolBar::GrowStep(bool Apply, TButtonSizeState& NewState) {
    return SizeStep(true, Apply, NewState);
}

void TKvxCustomToolBar::ShrinkAll() {
    TButtonSizeState state;
    while (ShrinkStep(true, state) > 0) {
    }
}

void TKvxCustomToolBar::GrowAll() {
    TButtonSizeState state;
    while (GrowStep(true, state) > 0) {
    }
}

void TKvxCustomToolBar::LargeButtonHeight(plat::TObject* Control, int& Height) {
    auto* glow = dynamic_cast<TKvxGlowButton*>(Control);
    if (!glow || glow->ButtonSizeState() != bsLarge)
        return;
    if (FAutoPositionControls || (FCompacted && FSavedAutoPositionControls))
        Height = this->Height() - FCaptionHeight - 5;
}

void TKvxCustomToolBar::StackedButtonHeight(plat::TObject* Control, int& Height) const {
    // Three measured rows can be taller than the group: overlapping buttons would hide each other's edges
    // and the group's caption.
    const auto* glow = dynamic_cast<const TKvxGlowButton*>(Control);
    if (glow && StacksInColumn(glow) && FAutoPositionControls && OnPageOrCompactWindow())
        Height = std::min(Height, PageRowHeight());
}

// ---- Rows and corners ----

void TKvxCustomToolBar::DetectRowTops() {
    std::fill(std::begin(FRowTops), std::end(FRowTops), -100);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible() || c->Top() < 0)
            continue;
        bool known = false;
        for (int top : FRowTops)
            known = known || (top != -100 && std::abs(c->Top() - top) <= 4);
        if (known)
            continue;
        for (int& top : FRowTops)
            if (top == -100) {
                top = c->Top();
                break;
            }
    }
    if (FRowTops[1] > 0 && FRowTops[1] < FRowTops[0])
        std::swap(FRowTops[0], FRowTops[1]);
    if (FRowTops[2] > 0 && FRowTops[1] > 0 && FRowTops[2] < FRowTops[1])
        std::swap(FRowTops[1], FRowTops[2]);
}

void TKvxCustomToolBar::ButtonCornerStyle(plat::TObject* Control, int& Style) {
    auto* c = dynamic_cast<TControl*>(Control);
    if (Style != 5 || !c)
        return;
    if (c->Height() >= Height() - FCaptionHeight - 15) {
        Style = 3;
        return;
    }
    auto inRow = [&](int Row) { return FRowTops[Row] > 0 && std::abs(c->Top() - FRowTops[Row]) <= 4; };
    const bool thirdRow = FRowTops[2] > 0;
    if (inRow(0))
        Style = thirdRow ? 6 : 9;
    else if (inRow(1))
        Style = thirdRow ? 0 : 14;
    else
        Style = 11;
}

bool TKvxCustomToolBar::HasOpenDropDown() const {
    for (TKvxGlowButton* glow : GlowButtons())
        if (glow->DroppedDown())
            return true;
    return false;
}

// ---- Key tips ----

void TKvxCustomToolBar::ShowKeyTips() {
    for (TKvxGlowButton* glow : GlowButtons())
        if (glow->Visible() && glow->Enabled() && glow->Showing()) {
            glow->ShowShortCutHint();
            PlaceStackedKeyTip(glow);
        }
}

void TKvxCustomToolBar::PlaceStackedKeyTip(TKvxGlowButton* Glow) const {
    // Over the top edge, as large buttons have it, the tip of a button in a column would cover its caption
    // and the caption above: it stands on the button's picture instead, ending where the caption begins
    // (the face gives small buttons a 16-pixel picture 2 pixels in, then the spacing).
    TShortCutHintWindow* tip = Glow->ShortCutHintWindow();
    if (!tip || !StacksInColumn(Glow) || !OnPageOrCompactWindow())
        return;
    const plat::TPoint p = Glow->ClientOrigin();
    const int w = tip->Width(), h = tip->Height();
    const bool labelled = Glow->ButtonSizeState() == bsLabel && Glow->ShowCaption();
    const int left = labelled ? p.X + 2 + 16 + Glow->Spacing() - w : p.X + (Glow->Width() - w) / 2;
    tip->SetBounds(left, p.Y + (Glow->Height() - h) / 2, w, h);
}

void TKvxCustomToolBar::HideKeyTips() {
    for (TKvxGlowButton* glow : GlowButtons())
        glow->HideShortCutHint();
    FKeyTipsShown = false;
}

bool TKvxCustomToolBar::MatchKeyTip(const std::string& Typed, int& Partial) {
    for (TKvxGlowButton* glow : GlowButtons()) {
        const std::string& tip = glow->ShortCutHint();
        if (SameKeyTip(tip, Typed, false) && glow->Visible() && glow->Enabled()) {
            glow->HideShortCutHint();
            const plat::ScopeGuard keepOpen = KeepMinimizedWindowOpen();
            auto* owner = dynamic_cast<TKvxCustomToolBar*>(glow->Parent());
            if (owner && glow == owner->FCompactButton && owner->FCompacted && owner->OnPagerPage()) {
                glow->Click();
                if (TKvxCustomToolBar* clone = owner->FCloneToolBar) {
                    clone->ShowKeyTips();
                    clone->FKeyTipsShown = true;
                    if (clone->CanFocus())
                        clone->SetFocus();
                }
                return true;
            }
            if (glow->CanFocus())
                glow->SetFocus();
            glow->ClickFromKeyboard();
            if (owner && owner->OnPagerPage())
                if (TKvxToolBarPager* pager = static_cast<TKvxPage*>(owner->Parent())->Pager();
                    pager && pager->KeyTipMode())
                    pager->ExitKeyTips(true);
            return true;
        }
        if (SameKeyTip(tip, Typed, true) && !Typed.empty())
            ++Partial;
        else
            glow->HideShortCutHint();
    }
    return false;
}

void TKvxCustomToolBar::PageControlKeyDown(plat::TObject* Control, uint16_t& Key, plat::TShiftState Shift) {
    auto* page = dynamic_cast<TKvxPage*>(Parent());
    if (!page)
        return;
    TKvxToolBarPager* pager = page->Pager();
    if (page->PageKeyTipMode()) {
        if (!IsLetterOrDigit(Key)) {
            page->ExitPageKeyTips();
            if (Key == plat::VK_ESCAPE && pager)
                pager->EnterKeyTips();
        } else {
            page->SetPageKeyTipInput(page->PageKeyTipInput() + static_cast<char>(Key));
            if (page->MatchPageKeyTip(page->PageKeyTipInput()))
                page->ExitPageKeyTips();
        }
        return;
    }
    if (Key == plat::VK_ESCAPE && pager && pager->KeyTipMode())
        pager->ExitKeyTips(true);
    if ((Key == plat::VK_ESCAPE || Key == plat::VK_UP) && pager) {
        // The minimized ribbon's page drops down below its tab: back at the tab, the page is left, and it
        // closes as a menu does (it would otherwise stay open without the activation it closes by).
        if (TMinimizedRibbonWindow* minimized = MinimizedWindowHolding())
            minimized->CloseToTab();
        else if (pager->CanFocus())
            pager->SetFocus();
        return;
    }
    if (Key != plat::VK_LEFT && Key != plat::VK_RIGHT)
        return;
    const bool forward = Key == plat::VK_RIGHT;
    auto* current = dynamic_cast<plat::TWinControl*>(Control);
    if (current && current != (forward ? LastFocusableControl(true) : FirstFocusableControl(true))) {
        SelectNext(current, forward, false);
        return;
    }
    // At the end of this toolbar: on to the neighbouring toolbar of the page, round at the ends.
    std::vector<TKvxToolBar*> bars;
    page->CollectToolBarsByLeft(bars);
    const auto at = std::find(bars.begin(), bars.end(), this);
    if (bars.empty() || at == bars.end())
        return;
    const int n = static_cast<int>(bars.size()), i = static_cast<int>(at - bars.begin());
    TKvxToolBar* next = bars[(i + (forward ? 1 : n - 1)) % n];
    if (plat::TWinControl* target =
            forward ? next->FirstFocusableControl(true) : next->LastFocusableControl(true))
        target->SetFocus();
}

void TKvxCustomToolBar::CloneKeyDown(uint16_t& Key) {
    TKvxCustomToolBar* owner = FCloneOf;
    auto* page = owner ? dynamic_cast<TKvxPage*>(owner->Parent()) : nullptr;
    if (FKeyTipsShown) {
        if (!IsLetterOrDigit(Key)) {
            HideKeyTips();
            if (Key == plat::VK_ESCAPE) {
                if (owner->FCompactButton && owner->FCompactButton->CanFocus())
                    owner->FCompactButton->SetFocus();
                if (page)
                    page->EnterPageKeyTips();
            }
        } else if (page) {
            page->SetPageKeyTipInput(page->PageKeyTipInput() + static_cast<char>(Key));
            int partial = 0;
            if (MatchKeyTip(page->PageKeyTipInput(), partial))
                HideKeyTips();
        }
        return;
    }
    TKvxToolBarPager* pager = page ? page->Pager() : nullptr;
    // On the minimized ribbon's page the tabs lie outside the drop-down the user is in: one step up is the
    // group's button on that page, which leaves the page the drop-down that Escape or a click elsewhere
    // closes.
    if ((Key == plat::VK_ESCAPE || Key == plat::VK_UP) && owner && owner->MinimizedWindowHolding() &&
        owner->FCompactButton) {
        owner->HideCompactWindow();
        if (owner->FCompactButton && owner->FCompactButton->CanFocus())
            owner->FCompactButton->SetFocus();
        return;
    }
    if ((Key == plat::VK_ESCAPE || Key == plat::VK_UP) && pager && pager->CanFocus()) {
        pager->SetFocus();
        return;
    }
    if (Key == plat::VK_LEFT || Key == plat::VK_RIGHT || Key == plat::VK_DOWN)
        if (plat::TWinControl* first = FirstFocusableControl(true))
            first->SetFocus();
}

// ---- Fades ----

void TKvxCustomToolBar::StartHoverFade(int Step) {
    FHoverStep = Step;
    Invalidate();
    if (FHoverTimer)
        return;
    FHoverTimer = std::make_unique<plat::TPartTimer>(this);
    FHoverTimer->SetInterval(static_cast<uint32_t>(FadeTimerInterval));
    FHoverTimer->OnTimer = [this](plat::TObject*) { HotFadeStep(); };
    FHoverTimer->SetEnabled(true);
}

void TKvxCustomToolBar::MouseEnteredPage() {
    if (Designing() || !OnPageOrCompactWindow())
        return;
    FHover = true;
    StartHoverFade(20);
}

void TKvxCustomToolBar::MouseLeftPage() {
    if (Designing() || !OnPageOrCompactWindow())
        return;
    FHover = false;
    StartHoverFade(-20);
}

void TKvxCustomToolBar::HotFadeStep() {
    FHoverLevel += FHoverStep;
    if ((FHoverLevel > 100 && FHoverStep > 0) || (FHoverLevel < 0 && FHoverStep < 0) ||
        FCurrentStyler->ColorHot()->Color() == plat::clNone) {
        FHoverLevel = std::clamp(FHoverLevel, 0, 100);
        FHoverTimer.reset();
        BackgroundChanged();
        Invalidate();
        return;
    }
    BackgroundChanged();
    Invalidate();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        auto* container = dynamic_cast<TKvxToolBarContainer*>(c);
        if (container || dynamic_cast<TKvxGlowButton*>(c) ||
            std::string_view(c->ClassType().Name).find("KvxOffice") != std::string_view::npos ||
            plat::IsPublishedProp(c, "Transparent"))
            c->Invalidate();
        if (container)
            for (int j = 0; j < container->ControlCount(); ++j)
                if (dynamic_cast<TKvxGlowButton*>(container->Controls(j)))
                    container->Controls(j)->Invalidate();
    }
    if (FHoverLevel > 0)
        for (int i = 0; i < ControlCount(); ++i)
            if (auto* container = dynamic_cast<TKvxToolBarContainer*>(Controls(i)))
                for (int j = 0; j < container->ControlCount(); ++j)
                    container->Controls(j)->Repaint();
}

} // namespace ui
