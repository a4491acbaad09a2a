/*
 * Ties the platform's control events to the row layout: adding, removing, hiding, loading and
 * resizing end in calls on FRows, which answers through SetPanelBounds. FToolBars lists the docked
 * toolbars, hidden ones included, while the rows hold those that have a place. During loading the
 * toolbars are just collected; Loaded distributes them, reads the stored layout over that and sets
 * FLoaded last, and from then on a locked height counts outside the designer. Painting goes
 * through a cached bitmap that styler changes mark as stale.
 */
#include "ui/toolbars/KvxDockPanel.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "ui/drawing/KvxMenus.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarDraw.h"

namespace ui {

using namespace toolbar;
using plat::TRect;

PLAT_CLASS_INFO_CREATABLE(TKvxDockPanel, plat::TCustomControl)

namespace {

plat::TAlign PlatformAlign(TDockAlign Value) {
    switch (Value) {
    case daLeft:
        return plat::alLeft;
    case daTop:
        return plat::alTop;
    case daRight:
        return plat::alRight;
    case daBottom:
        return plat::alBottom;
    }
    return plat::alTop;
}

} // namespace

TKvxDockPanel::TKvxDockPanel(plat::TComponent* AOwner)
    : TCustomControl(AOwner), FRows(std::make_unique<TRowCollection>(this)),
      FBackgroundBitmap(std::make_unique<plat::TBitmap>()),
      FPersistence(std::make_unique<TPersistence>(this)) {
    FInternalStyler = new TCustomKvxToolBarStyler(this);
    FInternalStyler->SetName("InternalStyler");
    FInternalStyler->RegisterStylerClient(this);
    FCurrentStyler = FInternalStyler;
    FPersistence->OnChange = [this](plat::TObject*) { PropagatePersistence(); };
    SetControlStyle((ControlStyle() | plat::csAcceptsControls) & ~plat::csOpaque);
    TControl::SetAlign(plat::alTop);
    SetDoubleBuffered(true);
    TControl::SetBounds(0, 0, 185, FMinimumSize);
}

TKvxDockPanel::~TKvxDockPanel() {
    TKvxDockPanel::BeforeDestruction();
}

void TKvxDockPanel::BeforeDestruction() {
    SaveLayoutOnce();
    // Once, at the delete: a panel deleted while at work is destroyed later, when its styler and its
    // toolbars may be gone.
    if (!DestructionStarted()) {
        // The field is emptied before the styler is told, so a StylerDestroyed arriving during the
        // call finds no match and starts no reassignment.
        if (FToolBarStyler)
            std::exchange(FToolBarStyler, nullptr)->UnregisterStylerClient(this);
        // Toolbars that outlive the panel must not call back into it.
        for (TKvxCustomToolBar* bar : FToolBars)
            if (bar->DockPanel() == this)
                bar->SetDockPanel(nullptr);
    }
    TCustomControl::BeforeDestruction();
}

void TKvxDockPanel::SaveLayoutOnce() {
    if (FLayoutSaved)
        return;
    // Set before the attempt, so a save that failed is not tried again by the destructor.
    FLayoutSaved = true;
    // A store that cannot be written must not take the program down while its windows are going.
    try {
        SaveDockLayout();
    } catch (const plat::Exception&) {
    }
}

std::string TKvxDockPanel::Version() const {
    return VersionText(PackVersion(3, 1, 1, 0));
}

bool TKvxDockPanel::Loading() const {
    return ComponentState() & plat::csLoading;
}

bool TKvxDockPanel::Designing() const {
    return ComponentState() & plat::csDesigning;
}

// The exact opposite of TRowCollection::RowChangesAllowed; the two must be changed together. The
// lock counts once loading is over, and not in the designer.
bool TKvxDockPanel::RowChangesLocked() const {
    return FLockHeight && !Designing() && FLoaded;
}

void TKvxDockPanel::SetPanelBounds(int Left, int Top, int Width, int Height) {
    SetBounds(Left, Top, Width, Height);
}

void TKvxDockPanel::SetAlign(TDockAlign Value) {
    if (Value == FAlign)
        return;
    FAlign = Value;
    // The toolbars turn first, so that the rows, when the panel's new side resizes it, meet toolbars
    // that already lie their way.
    for (TKvxCustomToolBar* bar : FToolBars)
        bar->SetPosition(Value);
    TControl::SetAlign(PlatformAlign(Value));
    if (!Loading())
        FRows->UpdateRows();
}

// The minimum is the panel's size across when it has no rows; with rows, their thickness decides.
// Zero and negative values are ignored.
void TKvxDockPanel::SetMinimumSize(int Value) {
    if (Value == FMinimumSize || Value <= 0)
        return;
    FMinimumSize = Value;
    if (!Designing())
        FRows->UpdatePanelSize();
}

// Matters in the designer alone, where the panel is otherwise kept larger than its rows need;
// UpdateRows ends by working the size out again.
void TKvxDockPanel::SetUseRunTimeHeight(bool Value) {
    if (Value == FUseRunTimeHeight)
        return;
    FUseRunTimeHeight = Value;
    FRows->UpdateRows();
}

void TKvxDockPanel::SetParent(plat::TWinControl* AParent) {
    if (dynamic_cast<TKvxDockPanel*>(AParent) || dynamic_cast<TKvxCustomToolBar*>(AParent))
        throw plat::Exception("Invalid Parent");
    TCustomControl::SetParent(AParent);
}

// Tries the rows from the inner edge of the strip outwards: the last row of a top or left panel,
// the first of a bottom or right one. Room means CanAcceptToolBar, which looks at full-size
// toolbars and not at free length. Returns -1 when no row takes the toolbar.
int TKvxDockPanel::FindRowWithRoom(TKvxCustomToolBar* ToolBar) const {
    const int n = FRows->Count();
    const bool fromLast = FAlign == daLeft || FAlign == daTop;
    for (int k = 0; k < n; ++k) {
        const int i = fromLast ? n - 1 - k : k;
        if (FRows->Rows(i)->CanAcceptToolBar(ToolBar))
            return i;
    }
    return -1;
}

// Returns the toolbar's index in its row, 0 while loading, or -1 when a locked panel has no row
// for it. That refusal comes before the toolbar is touched, so it keeps its old panel and side. An
// unlocked panel opens a new row even if an existing one has room.
int TKvxDockPanel::AddToolBar(TKvxCustomToolBar* ToolBar) {
    int row = -1;
    if (RowChangesLocked()) {
        row = FindRowWithRoom(ToolBar);
        if (row < 0)
            return -1;
    }
    ToolBar->SetDockPanel(nullptr);
    ToolBar->SetPosition(FAlign);
    ToolBar->SetDockPanel(this);
    if (std::find(FToolBars.begin(), FToolBars.end(), ToolBar) == FToolBars.end())
        FToolBars.push_back(ToolBar);
    if (Loading()) {
        ToolBar->CopyDockPersistence(FPersistence.get());
        return 0; // Loaded distributes the toolbars
    }
    ToolBar->CopyDockPersistence(FPersistence.get());
    TRowCollectionItem* target = row >= 0 ? FRows->Rows(row) : FRows->AddRow();
    return target->AddToolBar(ToolBar);
}

void TKvxDockPanel::RemoveToolBar(TKvxCustomToolBar* ToolBar) {
    // The row index is -1 for a toolbar taken out of its row, such as a hidden one; it still has
    // to leave both lists.
    const int r = ToolBar->RowIndex();
    if (!Loading() && r >= 0 && r < FRows->Count())
        FRows->Rows(r)->RemoveToolBar(ToolBar, true);
    std::erase(FToolBars, ToolBar);
    std::erase(FHiddenToolBars, ToolBar);
}

// Answers a toolbar's request for bounds by changing the four values in place; while the panel
// loads or the toolbar is hidden, the request stands as it came.
void TKvxDockPanel::AdjustToolBarBounds(TKvxCustomToolBar* ToolBar, int& Left, int& Top, int& Width,
                                        int& Height) {
    if (Loading() || !ToolBar->Visible())
        return;
    FRows->AdjustToolBarBounds(ToolBar, Left, Top, Width, Height);
}

void TKvxDockPanel::ToolBarVisibilityChanged(TKvxCustomToolBar* ToolBar) {
    const bool listed =
        std::find(FHiddenToolBars.begin(), FHiddenToolBars.end(), ToolBar) != FHiddenToolBars.end();
    if (ToolBar->Visible())
        std::erase(FHiddenToolBars, ToolBar);
    else if (!listed)
        FHiddenToolBars.push_back(ToolBar);
    if (!Loading())
        FRows->ToolBarVisibilityChanged(ToolBar);
}

void TKvxDockPanel::ToolBarFullSizeChanged(TKvxCustomToolBar* ToolBar) {
    FRows->IsolateToolBar(ToolBar);
}

void TKvxDockPanel::Loaded() {
    TCustomControl::Loaded();
    std::vector<IDockRowClient*> bars(FToolBars.begin(), FToolBars.end());
    FRows->LoadRows(bars);
    // A damaged store leaves the arrangement as designed; the form still opens and says why.
    try {
        LoadDockLayout();
    } catch (const plat::EIniFileException&) {
        plat::Application->HandleException(this);
    }
    // Last, because a locked height allows new rows just as long as this is false, and LoadRows
    // opens one for each toolbar.
    FLoaded = true;
}

void TKvxDockPanel::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != plat::opRemove || (ComponentState() & plat::csDestroying))
        return;
    if (AComponent == FToolBarStyler)
        SetToolBarStyler(nullptr);
    if (auto* bar = dynamic_cast<TKvxCustomToolBar*>(AComponent)) {
        const int r = bar->RowIndex();
        if (r >= 0 && r < FRows->Count())
            RemoveToolBar(bar);
        else {
            std::erase(FToolBars, bar);
            std::erase(FHiddenToolBars, bar);
        }
    }
}

void TKvxDockPanel::Resize() {
    TCustomControl::Resize();
    // Laying the rows out sets the panel's size again; that inner resize needs no second layout.
    if (FLayingOut)
        return;
    plat::TemporaryChange<bool> busy(FLayingOut, true);
    FRows->UpdateRows();
}

void TKvxDockPanel::Paint() {
    TCustomControl::Paint();
    // Resize does not clear the flag, so the sizes are compared as well.
    if (FBackgroundValid && FBackgroundBitmap->Width() == Width() &&
        FBackgroundBitmap->Height() == Height()) {
        Canvas()->Draw(0, 0, FBackgroundBitmap.get());
        return;
    }
    FBackgroundValid = true;
    FBackgroundBitmap->SetSize(Width(), Height());
    plat::TCanvas* c = FBackgroundBitmap->Canvas();
    const TRect R = ClientRect();
    const TGradientBackground* D = FCurrentStyler->DockColor();
    if (D->ColorTo() == plat::clNone) {
        c->Pen()->SetColor(D->Color());
        c->Brush()->SetColor(D->Color());
        c->Rectangle(R);
    } else {
        DrawBandGradient(*c, D->Color(), D->ColorTo(), D->Steps(), R,
                         D->Direction() == toolbar::gdHorizontal);
    }
    plat::TBitmap* picture = FCurrentStyler->BackGround();
    if (!picture->Empty()) {
        const int w = picture->Width(), h = picture->Height();
        switch (FCurrentStyler->BackGroundDisplay()) {
        case bdTile:
            // The loops step by the picture's size, which is why an empty picture must not get
            // here. With a height of 30 and a picture 16 high, tiles start at 1 and 17; the next,
            // 33, is past the limit of 28.
            for (int y = 1; y < Height() - 2; y += h)
                for (int x = 1; x < Width() - 2; x += w)
                    c->Draw(x, y, picture);
            break;
        case bdCenter:
            c->Draw((Width() - w) / 2, (Height() - h) / 2, picture);
            break;
        case bdStretch:
            c->StretchDraw(TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2), picture);
            break;
        }
    }
    Canvas()->Draw(0, 0, FBackgroundBitmap.get());
}

// ---- Styler ----

void TKvxDockPanel::SetToolBarStyler(TCustomKvxToolBarStyler* Value) {
    // A null value passes even when no styler is assigned, because StylerDestroyed clears the
    // field first and then relies on this call to return to the internal styler.
    if (Value == FToolBarStyler && Value)
        return;
    FCurrentStyler = toolbar::ReassignStyler(this, FToolBarStyler, Value, FInternalStyler);
    FToolBarStyler = Value;
    FBackgroundValid = false;
    if (!(ComponentState() & (plat::csLoading | plat::csDestroying)))
        for (TKvxCustomToolBar* bar : FToolBars)
            bar->SetParentStyler(bar->ParentStyler());
    // Setting the same menu again hands it the new styler's menu styler.
    SetPopupMenu(PopupMenu());
    Invalidate();
}

void TKvxDockPanel::StylerDestroyed(TCustomKvxToolBarStyler* Styler) {
    if (Styler == FToolBarStyler) {
        // Cleared first, so that ReassignStyler is not given the styler that is being destroyed.
        FToolBarStyler = nullptr;
        SetToolBarStyler(nullptr);
    }
}

void TKvxDockPanel::StylerChanged(int Code) {
    FBackgroundValid = false;
    SetColor(FCurrentStyler->DockColor()->Color());
    if (Code == scMenuStyler)
        SetPopupMenu(PopupMenu());
    Invalidate();
}

void TKvxDockPanel::SetPopupMenu(plat::TComponent* Value) {
    TCustomControl::SetPopupMenu(Value);
    if (auto* menu = dynamic_cast<TKvxPopupMenu*>(Value); menu && FCurrentStyler)
        menu->SetMenuStyler(FCurrentStyler->CurrentMenuStyler());
}

// Copies the values into the panel's own object, so the caller keeps its own; an object of another
// class, or null, changes nothing.
void TKvxDockPanel::SetPersistence(plat::TPersistent* Value) {
    if (auto* p = dynamic_cast<TPersistence*>(Value)) {
        FPersistence->SetLocation(p->Location());
        FPersistence->SetKey(p->Key());
        FPersistence->SetSection(p->Section());
        FPersistence->SetEnabled(p->Enabled());
    }
}

void TKvxDockPanel::PropagatePersistence() {
    for (int r = 0; r < FRows->Count(); ++r)
        for (int i = 0; i < FRows->Rows(r)->Count(); ++i)
            if (auto* bar = dynamic_cast<TKvxCustomToolBar*>(FRows->Rows(r)->ToolBars(i)))
                bar->CopyDockPersistence(FPersistence.get());
}

} // namespace ui
