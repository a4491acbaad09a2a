// The MDI tab set of the tab set unit: one tab per registered MDI child.
#include <algorithm>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "ui/office/KvxOfficeTabSet.h"

namespace ui::tabset {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TKvxOfficeMDITabSet, TKvxCustomOfficeTabSet)

PLAT_PROPERTIES(TKvxOfficeMDITabSet) {}

namespace {

// Constructing the one static object registers the class as a side effect, so no caller has to ask
// for it.
struct TKvxOfficeMDITabSetRegistrar {
    TKvxOfficeMDITabSetRegistrar() { RegisterClasses({&TKvxOfficeMDITabSet::StaticClass()}); }
} kvxOfficeMDITabSetRegistrar;

// Gives null for a sender that is no form and also for a form whose style is not fsMDIChild, so
// both event handlers ignore such senders.
TCustomForm* AsMDIChild(TObject* Sender) {
    auto* form = dynamic_cast<TCustomForm*>(Sender);
    return form && form->FormStyle() == fsMDIChild ? form : nullptr;
}

} // namespace

// Runs inside the base class initialiser, so a wrong owner throws before the base constructor has
// started and the refused strip is never attached to the form. The owner must be a form, its style
// must be fsMDIForm, and it may not own another strip of this class yet.
TComponent* TKvxOfficeMDITabSet::CheckedOwner(TComponent* AOwner) {
    auto* form = dynamic_cast<TCustomForm*>(AOwner);
    if (!form)
        throw Exception("KvxOfficeMDITabSet can only be placed on a Form.");
    if (form->FormStyle() != fsMDIForm)
        throw Exception("KvxOfficeMDITabSet can only be placed on a MDIForm.");
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (dynamic_cast<TKvxOfficeMDITabSet*>(form->Components(i)))
            throw Exception("Only one instance of KvxOfficeMDITabSet can be placed on a MDIForm.");
    return AOwner;
}

TKvxOfficeMDITabSet::TKvxOfficeMDITabSet(TComponent* AOwner) : TKvxCustomOfficeTabSet(CheckedOwner(AOwner)) {
    SetMDIMode(true);
}

TKvxOfficeMDITabSet::~TKvxOfficeMDITabSet() {
    BeforeDestruction();
}

// May run more than once, since the destructor calls it as well: a second pass finds each
// ChildForm already null and touches no child. FDestroying is set first so that events arriving
// meanwhile return early.
void TKvxOfficeMDITabSet::BeforeDestruction() {
    FDestroying = true;
    // The children may outlive the strip: they get their own handlers back so none of them calls into it.
    for (int i = 0; i < Tabs()->Count(); ++i) {
        TOfficeTabCollectionItem* tab = Tabs()->Items(i);
        if (TCustomForm* child = std::exchange(tab->ChildForm, nullptr)) {
            child->OnActivate = tab->SavedOnActivate;
            child->OnDestroy = tab->SavedOnDestroy;
        }
    }
    TKvxCustomOfficeTabSet::BeforeDestruction();
}

// Puts a form under the strip's watch and gives the new tab, or null when Form is null or already
// has a tab. The duplicate test matters beyond the double tab: a second pass would save the
// strip's own handlers as the program's, and ChildActivate would then end up calling itself.
TOfficeTabCollectionItem* TKvxOfficeMDITabSet::AddChildTab(TCustomForm* Form) {
    if (!Form)
        return nullptr;
    for (int i = 0; i < Tabs()->Count(); ++i)
        if (Tabs()->Items(i)->ChildForm == Form)
            return nullptr;
    TOfficeTabCollectionItem* tab = Tabs()->Add();
    // A window's caption is plain text: an "&" in a file name is no accelerator of the tab.
    tab->SetCaption(EscapeHotkeys(Form->Caption()));
    tab->ChildForm = Form;
    // The saving has to come before the two assignments below. The lambdas hold a bare pointer to
    // this strip, which is why BeforeDestruction must put the saved handlers back.
    tab->SavedOnActivate = Form->OnActivate;
    tab->SavedOnDestroy = Form->OnDestroy;
    Form->OnActivate = [this](TObject* s) { ChildActivate(s); };
    Form->OnDestroy = [this](TObject* s) { ChildDestroy(s); };
    // The program may set the child's OnDestroy after this: the tab goes with the child all the same.
    Form->FreeNotification(this);
    SetActiveTabIndex(tab->Index());
    if (!(ComponentState() & csLoading))
        UpdateTabButtons();
    return tab;
}

int TKvxOfficeMDITabSet::GetTabCount() const {
    return Tabs()->Count();
}

// An index out of range gives null, so callers can pass ActiveTabIndex() unchecked, even when no
// tab is active.
TOfficeTabCollectionItem* TKvxOfficeMDITabSet::GetTab(int Index) const {
    if (Index < 0 || Index >= GetTabCount())
        return nullptr;
    return Tabs()->Items(Index);
}

// Stands in for the child's OnActivate: it brings the strip in line with the child the user
// activated, then passes the event on to the handler saved by AddChildTab.
void TKvxOfficeMDITabSet::ChildActivate(TObject* Sender) {
    TCustomForm* child = AsMDIChild(Sender);
    if (!child || FDestroying)
        return;
    for (int i = 0; i < Tabs()->Count(); ++i) {
        TOfficeTabCollectionItem* tab = Tabs()->Items(i);
        if (tab->ChildForm != child)
            continue;
        // A tab hidden earlier is shown again before it becomes the active one.
        if (!tab->Visible())
            tab->SetVisible(true);
        SetActiveTabIndex(i);
        break;
    }
    if (TOfficeTabCollectionItem* active = GetTab(ActiveTabIndex()))
        if (active->SavedOnActivate && active->ChildForm)
            active->SavedOnActivate(active->ChildForm);
}

// Stands in for the child's OnDestroy and removes its tab. If the program has replaced this
// handler, Notification does the removal instead; whichever comes second finds no tab for the
// child.
void TKvxOfficeMDITabSet::ChildDestroy(TObject* Sender) {
    if (FDestroying || (ComponentState() & csDestroying))
        return;
    TCustomForm* child = AsMDIChild(Sender);
    if (!child)
        return;
    int index = -1;
    for (int i = 0; i < Tabs()->Count() && index < 0; ++i)
        if (Tabs()->Items(i)->ChildForm == child)
            index = i;
    if (index < 0)
        return;
    TOfficeTabCollectionItem* tab = Tabs()->Items(index);
    // The saved handler lives in the tab item, so it has to be called before the item is deleted.
    if (tab->SavedOnDestroy && tab->ChildForm)
        tab->SavedOnDestroy(tab->ChildForm);
    Tabs()->Delete(index);
}

void TKvxOfficeMDITabSet::Notification(TComponent* AComponent, TOperation Operation) {
    TKvxCustomOfficeTabSet::Notification(AComponent, Operation);
    if (Operation != opRemove || FDestroying || (ComponentState() & csDestroying))
        return;
    for (int i = 0; i < Tabs()->Count(); ++i)
        if (Tabs()->Items(i)->ChildForm == AComponent) {
            Tabs()->Delete(i);
            return;
        }
}

// The old index is read before the base call changes it. Selecting the tab that is already active,
// say 2 while 2 is active, therefore does not activate the form again.
void TKvxOfficeMDITabSet::SelectTabIndex(int Index) {
    const int before = ActiveTabIndex();
    TKvxCustomOfficeTabSet::SelectTabIndex(Index);
    if (Index >= 0 && Index < GetTabCount() && Index != before)
        ActivateTabForm();
}

// Brings the active tab's form to the front, restoring it if minimized and showing it if hidden.
void TKvxOfficeMDITabSet::ActivateTabForm() {
    TOfficeTabCollectionItem* tab = GetTab(ActiveTabIndex());
    if (!tab || !tab->ChildForm)
        return;
    TCustomForm* form = tab->ChildForm;
    if (TCustomForm* frame = GetParentForm(this)) {
        for (int i = 0; i < frame->MDIChildCount(); ++i) {
            TCustomForm* c = frame->MDIChildren(i);
            if (c == form || !c->HandleAllocated() || !form->HandleAllocated())
                continue;
            // Looks for the child directly above the wanted form in the Z order. WM_MDINEXT with a
            // zero last parameter activates the child after the one it is given, which is then the
            // wanted form. Windows without a handle are skipped, as there is nothing to compare.
            if (GetWindow(c->Handle(), GW_HWNDNEXT) == form->Handle()) {
                SendMessage(frame->ClientHandle(), WM_MDINEXT, reinterpret_cast<WPARAM>(c->Handle()), 0);
                break;
            }
        }
    }
    if (form->WindowState() == wsMinimized)
        form->SetWindowState(wsNormal);
    // A hidden child cannot take the focus until it shows again.
    const bool focusable = form->CanFocus();
    if (focusable)
        form->SetFocus();
    form->SetVisible(true);
    form->BringToFront();
    if (!focusable && form->CanFocus())
        form->SetFocus();
}

// Asks in order: the base class, the child's OnCloseQuery, then its OnClose. A refusal by the base
// skips the child's events, and a refusal by OnCloseQuery leaves through Abort before OnClose
// runs. Action is a reference, so OnClose can change what the close will do.
bool TKvxOfficeMDITabSet::AskTabClose(int TabIndex, TCloseAction& Action) {
    bool allow = TKvxCustomOfficeTabSet::AskTabClose(TabIndex, Action);
    TOfficeTabCollectionItem* tab = GetTab(TabIndex);
    if (allow && tab && tab->ChildForm) {
        TCustomForm* child = tab->ChildForm;
        if (child->OnCloseQuery) {
            child->OnCloseQuery(child, allow);
            if (!allow)
                Abort();
        }
        if (MDIMode() && child->OnClose)
            child->OnClose(child, Action);
    }
    return allow;
}

// Carries the chosen action out on the child before the base class handles the tab. Action is
// changed in place for caFree, so the base class and the caller both see caMinimize. Outside MDI
// mode the child is just hidden, whatever the action.
void TKvxOfficeMDITabSet::ApplyCloseAction(TOfficeTabCollectionItem* Tab, TCloseAction& Action) {
    if (!Tab || !Tab->ChildForm)
        return;
    TCustomForm* child = Tab->ChildForm;
    if (MDIMode()) {
        switch (Action) {
        case caHide:
            child->SetVisible(false);
            break;
        case caFree:
            child->Release();
            // The tab goes when the child is really destroyed (ChildDestroy).
            Action = caMinimize;
            break;
        case caMinimize:
            child->SetWindowState(wsMinimized);
            break;
        default:
            break;
        }
    } else {
        child->SetVisible(false);
    }
    TKvxCustomOfficeTabSet::ApplyCloseAction(Tab, Action);
}

} // namespace ui::tabset
