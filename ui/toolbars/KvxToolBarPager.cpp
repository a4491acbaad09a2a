/*
 * Runs a tabbed pager: it keeps an ordered list of pages, shows one of them at a time and passes
 * styler, image and margin changes on to what it draws. FPages and FActiveIndex are the shared
 * state; code that inserts, removes or moves pages must keep the index naming the same page, or -1
 * for none. User selection goes through SelectTab to SetActiveIndex, where OnChanging may refuse
 * it. WndProc turns platform messages into layout, hint and keyboard work. TearDown undoes the
 * links to form, stylers and pages once, before the control itself goes.
 */
#include "ui/toolbars/KvxToolBarPager.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/GDIPicture.h"
#include "ui/drawing/KvxHintInfo.h"
#include "ui/drawing/KvxMenus.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarDraw.h"

namespace ui {

PLAT_CLASS_INFO_CREATABLE(TKvxToolBarPager, plat::TCustomControl)

using namespace toolbar;

TKvxToolBarPager::TKvxToolBarPager(plat::TComponent* AOwner)
    : TCustomControl(AOwner), TTabRow(static_cast<plat::TControl&>(*this)) {
    // The pager takes child controls, its pages among them, and gives up the opaque style, so the
    // platform does not count on it to cover its whole area.
    SetControlStyle((ControlStyle() | plat::csAcceptsControls) & ~plat::csOpaque);
    SetAlign(plat::alTop);
    FInternalStyler = new TCustomKvxToolBarStyler(this);
    FInternalStyler->SetName("InternalStyler");
    FInternalStyler->RegisterStylerClient(this);
    FTabScroller = std::make_unique<TKTBTabScroller>();
    FOptionPicture = std::make_unique<TGDIPPicture>();
    FOptionPicture->OnChange = [this](plat::TObject* Sender) { OptionPictureChanged(Sender); };
    FOptionDisabledPicture = std::make_unique<TGDIPPicture>();
    FOptionDisabledPicture->OnChange = [this](plat::TObject* Sender) { OptionPictureChanged(Sender); };
    FTabSettings = std::make_unique<TKTBTabSettings>();
    FTabSettings->OnChange = [this](plat::TObject* Sender) { TabSettingsChanged(Sender); };
    // The working spacing and margins start as copies of the tab settings, so FTabSettings must
    // exist by now. The plain and grouped margins begin equal.
    FCurrentSpacing = FTabSettings->Spacing();
    FPlainLeftMargin = FGroupedLeftMargin = FTabSettings->LeftMargin();
    FPlainRightMargin = FGroupedRightMargin = FTabSettings->RightMargin();
    FCaption = std::make_unique<TKvxPageCaption>();
    FCaption->OnChange = [this](plat::TObject* Sender) { CaptionChanged(Sender); };
    SetShowHint(false);
    FExpandedHeight = Height();
    FTabGroups = std::make_unique<TTabGroups>(this);
    FTabGroups->OnChange = [this](plat::TObject*) { Invalidate(); };
    FPersistence = std::make_unique<TPersistence>(this);
    SetDoubleBuffered(true);
    SetHeight(149);
    FOfficeHint = std::make_unique<TKvxHintInfo>();
    SetTabStop(false);
    FAltTimer = new plat::TTimer(this);
    FAltTimer->SetEnabled(false);
    FAltTimer->SetInterval(50);
    FAltTimer->OnTimer = [this](plat::TObject* Sender) { AltTimerTick(Sender); };
    FInternalOfficeStyler = new TKvxToolBarOfficeStyler(this);
    FInternalOfficeStyler->SetStyle(bsOffice2007Luna);
    // The Office styler is current from the start, while the pager is registered as a client of
    // FInternalStyler. The latter is the one handed to ReassignStyler beside a null styler.
    FCurrentStyler = FInternalOfficeStyler;
    FClickTimer = new plat::TTimer(this);
    FClickTimer->SetEnabled(false);
    FClickTimer->SetInterval(600);
    FClickTimer->OnTimer = [this](plat::TObject* Sender) { ClickTimerTick(Sender); };
}

TKvxToolBarPager::~TKvxToolBarPager() {
    // BeforeDestruction has normally done this work already, and FDestroying then makes this call
    // return at once.
    TearDown();
}

void TKvxToolBarPager::BeforeDestruction() {
    TearDown();
    TCustomControl::BeforeDestruction();
}

void TKvxToolBarPager::TearDown() {
    if (FDestroying)
        return;
    FDestroying = true;
    // The form's links and the Ctrl+F1 hook go with a pager that is being destroyed.
    if (!(ComponentState() & plat::csDestroying))
        Destroying();
    UnhookParentForm();
    // Settings are saved while the page list is still full; the list is emptied further down.
    if (FPersistence->Enabled())
        SavePersistence();
    UnhookMDIForm();
    // The assigned styler is let go first and the internal one last, because ReassignStyler is
    // given the internal styler to use beside the null value.
    ReassignStyler(this, FToolBarStyler, nullptr, FInternalStyler);
    FToolBarStyler = nullptr;
    FInternalStyler->UnregisterStylerClient(this);
    // The pages are children freed with the control after this: they must not call back into a pager
    // that is going.
    for (int i = 0; i < FPages.Count(); ++i)
        FPages[i]->SetPagerReference(nullptr);
    FPages.Clear();
    // The pager owns the key tip windows in this list and deletes them itself, unlike the pages,
    // which are only dropped from theirs.
    for (int i = 0; i < FKeyTipWindows.Count(); ++i)
        delete FKeyTipWindows[i];
    FKeyTipWindows.Clear();
}

bool TKvxToolBarPager::Designing() const {
    return (ComponentState() & plat::csDesigning) != 0;
}

bool TKvxToolBarPager::Loading() const {
    return (ComponentState() & plat::csLoading) != 0;
}

plat::TCustomForm* TKvxToolBarPager::ParentForm() const {
    return plat::GetParentForm(const_cast<TKvxToolBarPager*>(this));
}

std::string TKvxToolBarPager::Version() const {
    return VersionText(PackVersion(3, 1, 1, 0));
}

// ---- Properties -------------------------------------------------------------------------------------------

TKvxPage* TKvxToolBarPager::ActivePage() const {
    // An index of -1 or one past the list gives null, so callers test the result instead of the
    // index.
    return FActiveIndex >= 0 && FActiveIndex < FPages.Count() ? FPages[FActiveIndex] : nullptr;
}

void TKvxToolBarPager::SetActivePage(TKvxPage* Value) {
    // A page that is not in the list, null included, is ignored, so the selection cannot be
    // cleared this way. A listed page goes through SelectTab, and OnChanging can still refuse it.
    const int i = FPages.IndexOf(Value);
    if (i >= 0)
        SelectTab(i);
}

void TKvxToolBarPager::SetAntiAlias(TAntiAlias Value) {
    FAntiAlias = Value;
    Invalidate();
}

void TKvxToolBarPager::SetCaption(TKvxPageCaption* Value) {
    // FCaption stays the pager's own object, with the OnChange handler from the constructor; Value
    // is handed to Assign and its pointer is not stored.
    FCaption->Assign(Value);
}

void TKvxToolBarPager::SetCaptionButtons(TCaptionButtons Value) {
    if (Value == FCaptionButtons)
        return;
    FCaptionButtons = Value;
    UpdateCaptionButtons(true);
    Invalidate();
}

namespace {

// Points Field at Value, moving along the free notification that clears it when its target goes.
template <class T> void Relink(plat::TComponent* Holder, T*& Field, T* Value) {
    // Setting the same target again removes its registration and then adds it, so it ends up
    // registered as before. Null is allowed on either side.
    if (Field)
        Field->RemoveFreeNotification(Holder);
    Field = Value;
    if (Field)
        Field->FreeNotification(Holder);
}

} // namespace

void TKvxToolBarPager::SetImages(plat::TCustomImageList* Value) {
    Relink(this, FImages, Value);
    Invalidate();
}

void TKvxToolBarPager::SetDisabledImages(plat::TCustomImageList* Value) {
    Relink(this, FDisabledImages, Value);
    Invalidate();
}

void TKvxToolBarPager::SetOfficeHint(TKvxHintInfo* Value) {
    FOfficeHint->Assign(Value);
}

void TKvxToolBarPager::SetOptionPicture(TGDIPPicture* Value) {
    FOptionPicture->Assign(Value);
}

void TKvxToolBarPager::SetOptionDisabledPicture(TGDIPPicture* Value) {
    FOptionDisabledPicture->Assign(Value);
}

void TKvxToolBarPager::OptionPictureChanged(plat::TObject*) {
    Invalidate();
    // The option pictures also concern the active page and its toolbars, so these are repainted
    // with the pager.
    if (TKvxPage* page = ActivePage()) {
        page->Invalidate();
        page->InvalidatePageToolBars();
    }
}

void TKvxToolBarPager::SetPopupMenu(plat::TComponent* Value) {
    // Relink works on a local copy here: it only moves the free notification from the old menu to
    // the new one. The base class stores the menu itself, so both calls are needed.
    plat::TComponent* old = PopupMenu();
    Relink(this, old, Value);
    TCustomControl::SetPopupMenu(Value);
    if (auto* menu = dynamic_cast<TKvxPopupMenu*>(Value); menu && FCurrentStyler)
        menu->SetMenuStyler(FCurrentStyler->CurrentMenuStyler());
}

void TKvxToolBarPager::SetShowNonSelectedTabs(bool Value) {
    FShowNonSelectedTabs = Value;
    InvalidateTab(-1);
}

void TKvxToolBarPager::SetPageLeftMargin(int Value) {
    // Negative margins are ignored, not clamped to zero. An accepted value moves all pages, hidden
    // ones too, so that a page is already in place when its tab is selected.
    if (Value < 0 || Value == FPageLeftMargin)
        return;
    FPageLeftMargin = Value;
    PlaceAllPages();
    RepaintActivePage();
}

void TKvxToolBarPager::SetPageRightMargin(int Value) {
    if (Value < 0 || Value == FPageRightMargin)
        return;
    FPageRightMargin = Value;
    PlaceAllPages();
    RepaintActivePage();
}

void TKvxToolBarPager::RepaintActivePage() {
    if (TKvxPage* page = ActivePage())
        page->Invalidate();
}

// ---- Stylers ----------------------------------------------------------------------------------------------

void TKvxToolBarPager::SetToolBarStyler(TCustomKvxToolBarStyler* Value) {
    // Null is let through even when no styler is set, so that assigning null runs the whole
    // reassignment.
    if (Value == FToolBarStyler && Value)
        return;
    FCurrentStyler = ReassignStyler(this, FToolBarStyler, Value, FInternalStyler);
    FToolBarStyler = Value;
    // While loading or being destroyed, the pages and their toolbars are left alone; only the
    // pager's own styler state changes.
    if (!(ComponentState() & (plat::csDestroying | plat::csLoading))) {
        for (int i = 0; i < FPages.Count(); ++i) {
            TKvxPage* page = FPages[i];
            // Each toolbar on the page has its ParentStyler value assigned back to itself, so that
            // the setter runs again now that the pager has another current styler.
            for (int c = 0; c < page->ControlCount(); ++c)
                if (auto* bar = dynamic_cast<TKvxToolBar*>(page->Controls(c)))
                    bar->SetParentStyler(bar->ParentStyler());
            page->Invalidate();
        }
    }
    StylerChanged(0);
    // Setting the same popup menu again hands it the menu styler of the new current styler.
    SetPopupMenu(PopupMenu());
    Invalidate();
}

void TKvxToolBarPager::StylerDestroyed(TCustomKvxToolBarStyler* Styler) {
    // The news of a styler's end can come here or through Notification. Whichever is first clears
    // FToolBarStyler, so the other finds no match.
    if (Styler == FToolBarStyler && !FDestroying)
        SetToolBarStyler(nullptr);
}

void TKvxToolBarPager::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != plat::opRemove || (ComponentState() & plat::csDestroying) || FDestroying)
        return;
    // These tests are separate and not an else chain because one component can fill several roles:
    // a single image list may serve as both Images and DisabledImages, and both fields must then
    // be cleared.
    if (AComponent == FToolBarStyler)
        SetToolBarStyler(nullptr);
    if (AComponent == PopupMenu())
        SetPopupMenu(nullptr);
    if (AComponent == FImages)
        SetImages(nullptr);
    if (AComponent == FDisabledImages)
        SetDisabledImages(nullptr);
}

// ---- Pages ------------------------------------------------------------------------------------------------

int TKvxToolBarPager::InsertPage(TKvxPage* Page) {
    // A page already in the list keeps its place and is only parented, linked and laid out again,
    // so a repeated call adds no duplicate. A new page goes to the end and is not selected: unless
    // it is the active page, it is hidden.
    int index = FPages.IndexOf(Page);
    if (index < 0) {
        // The page is listed before it gets its parent, so that AlignControls already recognises
        // it if the change of parent triggers an alignment.
        FPages.Add(Page);
        index = FPages.Count() - 1;
    }
    if (Page->Parent() != this)
        Page->SetParent(this);
    Page->SetPagerReference(this);
    PlacePage(Page);
    if (Page != ActivePage())
        Page->Hide();
    InvalidateTab(-1);
    if (TKvxPage* active = ActivePage())
        active->BringToFront();
    RemeasureTabs();
    ChainTabPositions();
    ResetTabScroll();
    return index;
}

void TKvxToolBarPager::RemovePage(TKvxPage* Page) {
    const int index = FPages.IndexOf(Page);
    if (index < 0)
        return;
    // Indices that name tabs from the removed one on would now name their neighbours.
    FHotTabIndex = FDownTabIndex = FLastHotTab = FHintTabIndex = -1;
    Page->Glow().Stop();
    if (index != FActiveIndex) {
        FPages.Delete(index);
        Page->SetPagerReference(nullptr);
        // An earlier page going moves the active page one place forward; the selection does not change.
        if (index < FActiveIndex)
            --FActiveIndex;
    } else {
        // The active page goes: the next selectable page takes its place without asking anyone, since the
        // old page can no longer stay. The index is set only once the list is final.
        if (!FExpanded)
            CloseMinimizedPopup();
        TKvxPage* next = nullptr;
        const int count = FPages.Count();
        // The search starts after the page that goes and wraps round. With four pages and index 2
        // it tries 3, 0 and 1; stopping before count keeps the leaving page out. Hidden and
        // disabled tabs are passed over.
        for (int step = 1; step < count && !next; ++step) {
            TKvxPage* p = FPages[(index + step) % count];
            if (p->TabVisible() && p->TabEnabled())
                next = p;
        }
        FPages.Delete(index);
        Page->SetPagerReference(nullptr);
        FActiveIndex = -1;
        if (next && !FDestroying && !(ComponentState() & plat::csDestroying)) {
            // The position is looked up again because the deletion may have shifted it: a
            // successor found at 3 stands at 2 once page 2 is gone. If there was no successor, the
            // index stays -1 and OnChange is not called.
            FActiveIndex = FPages.IndexOf(next);
            next->Show();
            next->BringToFront();
            if (OnChange)
                OnChange(this);
        }
    }
    if (FDestroying || (ComponentState() & plat::csDestroying))
        return;
    FitTabs();
    ResetTabScroll();
    Invalidate();
}

void TKvxToolBarPager::MovePage(int FromIndex, int ToIndex) {
    const int count = FPages.Count();
    if (FromIndex < 0 || FromIndex >= count || ToIndex < 0 || ToIndex >= count)
        return;
    // The active page is remembered as a pointer, since its index may change below.
    TKvxPage* active = ActivePage();
    TKvxPage* moved = FPages[FromIndex];
    FPages.Delete(FromIndex);
    // ToIndex counts in the list without the moved page. Moving 0 to 2 in A, B, C, D first leaves
    // B, C, D and then gives B, C, A, D. If B was active, its index goes from 1 to 0, and no
    // selection event is raised.
    FPages.Insert(ToIndex, moved);
    // The active page keeps being active; only its index follows it.
    FActiveIndex = active ? FPages.IndexOf(active) : FActiveIndex;
    UpdateTabScroll();
    ChainTabPositions();
    Invalidate();
}

int TKvxToolBarPager::GroupOfTab(int TabIndex) const {
    if (TabIndex < 0 || TabIndex >= FPages.Count())
        return -1;
    return FTabGroups->GroupOfTab(TabIndex, FPages.Count());
}

void TKvxToolBarPager::GetChildren(const plat::TGetChildProc& Proc, plat::TComponent* Root) {
    // Pages are reported first and in tab order, which can differ from the order of the child
    // controls. The second loop adds the other children owned by Root; a control that is not a
    // page casts to null, is not found in FPages and so is reported.
    for (int i = 0; i < FPages.Count(); ++i)
        Proc(FPages[i]);
    for (int i = 0; i < ControlCount(); ++i) {
        plat::TControl* c = Controls(i);
        if (c->Owner() == Root && FPages.IndexOf(dynamic_cast<TKvxPage*>(c)) < 0)
            Proc(c);
    }
}

void TKvxToolBarPager::AlignControls(plat::TControl* AControl, plat::TRect& Rect) {
    TCustomControl::AlignControls(AControl, Rect);
    // A null control means that the whole layout is due, so all pages are placed. Otherwise only
    // the page concerned is, provided it is in the list. The base call comes first so that the
    // pager's placement has the last word.
    if (!AControl)
        PlaceAllPages();
    else if (auto* page = dynamic_cast<TKvxPage*>(AControl); page && FPages.IndexOf(page) >= 0)
        PlacePage(page);
}

// ---- Selection --------------------------------------------------------------------------------------------

void TKvxToolBarPager::SetActiveIndex(int Index) {
    // Choosing the active tab again returns here, so neither OnChanging nor OnChange is raised for
    // it.
    if (Index < 0 || Index >= FPages.Count() || Index == FActiveIndex)
        return;
    // The handler receives allow by reference and can refuse the change by clearing it. Nothing
    // has been touched by then, so a refusal needs no undoing.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, FActiveIndex, Index, allow);
    if (!allow)
        return;
    if (TKvxPage* old = ActivePage()) {
        // While its page still shows, so that the windows close as a user sees them close.
        old->HideCompactWindows();
        old->Hide();
        if (!FExpanded)
            CloseMinimizedPopup();
    }
    // The index changes only after the old page is hidden, because ActivePage reads it. OnChange
    // comes last and sees the new page already shown.
    FActiveIndex = Index;
    TKvxPage* page = FPages[Index];
    page->Show();
    page->BringToFront();
    if (OnChange)
        OnChange(this);
}

void TKvxToolBarPager::SelectTab(int Index) {
    // The tabs are repainted even when the change was refused or the index was already active.
    SetActiveIndex(Index);
    InvalidateTab(-1);
}

void TKvxToolBarPager::SelectNextTab(bool Forward) {
    if (FActiveIndex < 0)
        return;
    const int count = FPages.Count();
    int i = FActiveIndex;
    // The walk goes round the ends: with three tabs and index 2 active, forward tries 0 and then
    // 1. It makes count - 1 steps at most, so it ends without a change when no other tab can be
    // selected.
    for (int step = 1; step < count; ++step) {
        i = Forward ? (i + 1 >= count ? 0 : i + 1) : (i - 1 < 0 ? count - 1 : i - 1);
        TKvxPage* page = FPages[i];
        if (i != FActiveIndex && page->TabVisible() && page->TabEnabled()) {
            SelectTab(i);
            return;
        }
    }
}

void TKvxToolBarPager::SelectPreviousEnabledTab() {
    // Unlike SelectNextTab this stops at the first tab. The minimum keeps the start inside the
    // list if the active index lies beyond it.
    for (int i = std::min(FActiveIndex, FPages.Count()) - 1; i >= 0; --i)
        if (FPages[i]->TabVisible() && FPages[i]->TabEnabled()) {
            SelectTab(i);
            return;
        }
}

void TKvxToolBarPager::SelectNextEnabledTab() {
    // There is no wrapping at the last tab. With no active page the index is -1, so the search
    // starts at 0 and takes the first tab that is visible and enabled.
    for (int i = FActiveIndex + 1; i < FPages.Count(); ++i)
        if (FPages[i]->TabVisible() && FPages[i]->TabEnabled()) {
            SelectTab(i);
            return;
        }
}

// ---- Life cycle -------------------------------------------------------------------------------------------

void TKvxToolBarPager::Loaded() {
    TCustomControl::Loaded();
    UpdateCaptionButtons(true);
    if (FAutoMDIButtons) {
        // The flag is cleared first so that the setter sees a change, not the value it already
        // holds, and does its work now that loading is over.
        FAutoMDIButtons = false;
        SetAutoMDIButtons(true);
    }
    FLoaded = true;
    RemeasureTabs();
    FitTabs();
    ResetTabScroll();
    // Saved settings are read after the tabs have been measured and fitted. The designer skips
    // this and the key hook, so that a form being edited is not changed by a user's stored state.
    if (FPersistence->Enabled() && !Designing())
        LoadPersistence();
    if (!Designing())
        InstallKeyHook();
}

void TKvxToolBarPager::SetParent(plat::TWinControl* AParent) {
    // A pager may not sit in a dock panel, a toolbar, another pager or a page. Null passes these
    // casts, so taking the pager off its parent still works. The exception comes before the base
    // call and leaves the old parent in place.
    if (dynamic_cast<TKvxDockPanel*>(AParent) || dynamic_cast<TKvxCustomToolBar*>(AParent) ||
        dynamic_cast<TKvxToolBarPager*>(AParent) || dynamic_cast<TKvxPage*>(AParent))
        throw plat::Exception("Invalid Parent");
    TCustomControl::SetParent(AParent);
}

void TKvxToolBarPager::CreateWnd() {
    TCustomControl::CreateWnd();
    if (!Designing())
        HookParentForm();
}

void TKvxToolBarPager::WndProc(plat::TMessage& Message) {
    switch (Message.Msg) {
    case plat::WM_SIZE:
        // The base class takes in the new size first; the pages, tabs and buttons are then laid
        // out from it, and the quick access toolbar follows last.
        TCustomControl::WndProc(Message);
        PlaceAllPages();
        FitTabs();
        ResetTabScroll();
        UpdateCaptionButtons(false);
        UpdateMDIButtons(false);
        if (FQuickAccessToolBar) {
            FQuickAccessToolBar->UpdateQATBounds();
            FQuickAccessToolBar->UpdateQATOverflow();
            FQuickAccessToolBar->ArrangeQATItems(false);
        }
        return;
    case plat::CM_CONTROLCHANGE:
        TCustomControl::WndProc(Message);
        if (auto* bar =
                dynamic_cast<TKvxQuickAccessToolBar*>(reinterpret_cast<plat::TControl*>(Message.WParam))) {
            // A nonzero LParam means that the control is being added, zero that it is leaving.
            // Only the departure of the toolbar on record clears the field, so another one leaving
            // does no harm.
            if (Message.LParam)
                FQuickAccessToolBar = bar;
            else if (bar == FQuickAccessToolBar)
                FQuickAccessToolBar = nullptr;
        }
        return;
    case plat::CM_MOUSELEAVE:
        TCustomControl::WndProc(Message);
        MouseLeave();
        return;
    case plat::CM_HINTSHOW:
        TCustomControl::WndProc(Message);
        HintShow(Message);
        return;
    case plat::WM_NCHITTEST: {
        TCustomControl::WndProc(Message);
        if (Designing())
            return;
        // The form's sizing border lies under the pager's outer pixels; let the form answer there.
        const plat::TPoint p = ScreenToClient(plat::PointFromLParam(Message.LParam));
        // With a width of 800, the columns 0 to 2 and 795 to 799 and the top three rows are passed
        // through. The message carries screen coordinates, hence the conversion before the test.
        if (p.Y < 3 || p.X < 3 || p.X > Width() - 6)
            Message.Result = plat::HTTRANSPARENT;
        return;
    }
    case plat::WM_LBUTTONDBLCLK:
        TCustomControl::WndProc(Message);
        DblClickAt(plat::PointFromLParam(Message.LParam).X, plat::PointFromLParam(Message.LParam).Y);
        return;
    // The keyboard handlers run the platform's handling themselves where it belongs.
    case plat::CM_DIALOGKEY:
        CMDialogKey(Message);
        return;
    case plat::CM_DIALOGCHAR:
        CMDialogChar(Message);
        return;
    case plat::WM_KEYDOWN:
        WMKeyDown(Message);
        return;
    case plat::CM_FOCUSCHANGED:
        CMFocusChanged(Message);
        return;
    case plat::WM_GETDLGCODE:
        WMGetDlgCode(Message);
        return;
    default:
        TCustomControl::WndProc(Message);
    }
}

void TKvxToolBarPager::KeyUp(uint16_t& Key, plat::TShiftState Shift) {
    TCustomControl::KeyUp(Key, Shift);
    // A negative key state means that Alt is held down at the moment the key is released.
    FAltAtKeyUp = plat::GetKeyState(plat::VK_MENU) < 0;
}

void TKvxToolBarPager::HintShow(plat::TMessage& Message) {
    auto* info = reinterpret_cast<plat::THintInfo*>(Message.LParam);
    if (!info)
        return;
    // The hint text is settled in order: none when tab hints are off, the page's own TabHint if it
    // has one, and otherwise the caption, but only when the tab is too narrow for it. With no tab
    // under the hint, the text is left as it came.
    if (!FShowTabHint) {
        info->HintStr.clear();
        return;
    }
    if (FHintTabIndex < 0 || FHintTabIndex >= FPages.Count())
        return;
    TKvxPage* page = FPages[FHintTabIndex];
    if (!page->TabHint().empty()) {
        info->HintStr = page->TabHint();
        return;
    }
    plat::TRect measured(0, 0, 0, 0);
    plat::TFont* font = TabAppearanceOf(FHintTabIndex)->Font();
    // This call is made for the caption's width, which comes back in measured; the rectangle of
    // 1000 by 100 leaves it room to be wider than the tab.
    DrawGdipWideCaption(*Canvas(), plat::taLeftJustify, plat::TRect(0, 0, 1000, 100), page->Caption(),
                        page->WideCaption(), *font, true, false, FAntiAlias, measured, true);
    // A tab 80 wide with margins of 8 on both sides has 64 left: a caption 70 wide brings up the
    // hint, one of exactly 64 does not.
    const plat::TRect tab = TabRect(FHintTabIndex);
    if (tab.Width() - FPlainLeftMargin - FPlainRightMargin < measured.Width())
        info->HintStr = page->Caption();
}

} // namespace ui

namespace ui {

// Publishes the pager's properties and events under the names in quotes, binding each to its
// accessors or handler field. The names are what outside users such as form files refer to, so a
// renamed C++ member should keep its string here.
PLAT_PROPERTIES(TKvxToolBarPager) {
    using P = TKvxToolBarPager;
    // This has to agree with the alignment set in the constructor.
    props.Default("Align", static_cast<int>(plat::alTop));
    props.Component("ActivePage", &P::ActivePage, &P::SetActivePage);
    props.Enum("AntiAlias", &P::AntiAlias, &P::SetAntiAlias, kAntiAliasNames, aaClearType);
    props.Boolean("AutoMDIButtons", &P::AutoMDIButtons, &P::SetAutoMDIButtons, false);
    props.Boolean("CanMove", &P::CanMove, &P::SetCanMove, false);
    props.Object("Caption", &P::Caption, &P::SetCaption);
    props.Set("CaptionButtons", &P::CaptionButtons, &P::SetCaptionButtons, toolbar::kCaptionButtonNames);
    props.Component("Images", &P::Images, &P::SetImages);
    props.Component("DisabledImages", &P::DisabledImages, &P::SetDisabledImages);
    props.Boolean("HidePagesOnDblClick", &P::HidePagesOnDblClick, &P::SetHidePagesOnDblClick, true);
    props.Boolean("EnableWheel", &P::EnableWheel, &P::SetEnableWheel, true);
    // The groups have no setter: the collection belongs to the pager and is edited in place.
    props.Collection("TabGroups", &P::TabGroups);
    props.Object("TabSettings", &P::TabSettings, &P::SetTabSettings);
    props.Object("Persistence", &P::Persistence, &P::SetPersistence);
    props.Component("ToolBarStyler", &P::ToolBarStyler, &P::SetToolBarStyler);
    props.Boolean("ShowNonSelectedTabs", &P::ShowNonSelectedTabs, &P::SetShowNonSelectedTabs, false);
    props.Boolean("ShowTabHint", &P::ShowTabHint, &P::SetShowTabHint, false);
    props.Object("OfficeHint", &P::OfficeHint, &P::SetOfficeHint);
    // The version is computed by the code, so it is not stored with the form, where it would go
    // stale.
    props.String("Version", &P::Version, &P::SetVersion).Stored(false);
    props.Integer("PageLeftMargin", &P::PageLeftMargin, &P::SetPageLeftMargin);
    props.Integer("PageRightMargin", &P::PageRightMargin, &P::SetPageRightMargin);
    props.Object("OptionPicture", &P::OptionPicture, &P::SetOptionPicture);
    props.Object("OptionDisabledPicture", &P::OptionDisabledPicture, &P::SetOptionDisabledPicture);
    props.Event("OnCloseButtonClick", &P::OnCloseButtonClick);
    props.Event("OnMinButtonClick", &P::OnMinButtonClick);
    props.Event("OnMaxButtonClick", &P::OnMaxButtonClick);
    props.Event("OnChange", &P::OnChange);
    props.Event("OnChanging", &P::OnChanging);
    props.Event("OnTabClick", &P::OnTabClick);
    props.Event("OnTabDblClick", &P::OnTabDblClick);
    props.Event("OnTabGroupClick", &P::OnTabGroupClick);
    props.Event("OnExpand", &P::OnExpand);
    props.Event("OnCollaps", &P::OnCollaps);
}

} // namespace ui
