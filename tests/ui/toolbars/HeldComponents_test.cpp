// The toolbars and the ribbon let go of what they point at when it is freed elsewhere.
#include "tests/HeldComponents.h"

#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "ui/toolbars/CustomizerU.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarContainer.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarCustomizer.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;
using heldtest::THeld;
using heldtest::THeldCase;

namespace {

// A dock panel on the form with a toolbar of two buttons, the first showing image 0.
struct TDockedBar {
    // Plain pointers that own nothing: the controls are freed by the owner given to DockedBar or
    // along with their parent.
    TKvxDockPanel* Dock;
    TKvxToolBar* Bar;
    TKvxToolBarButton* Button;
};

// Owner and Parent are separate so that a case can pass a null owner. The group then hangs on its
// parent alone, and freeing the dock panel frees the toolbar and its buttons; with the form as
// owner they stay until something frees them or the form goes.
TDockedBar DockedBar(TComponent* Owner, TWinControl* Parent) {
    auto* dock = new TKvxDockPanel(Owner);
    dock->SetParent(Parent);
    auto* bar = new TKvxToolBar(Owner);
    bar->SetParent(dock);
    auto* button = new TKvxToolBarButton(Owner);
    button->SetCaption("Open");
    // Gives the button a picture to take from whatever image list its toolbar has, which is what
    // the image list cases need.
    button->SetImageIndex(0);
    button->SetKvxToolBar(bar);
    auto* second = new TKvxToolBarButton(Owner);
    second->SetCaption("Save");
    second->SetKvxToolBar(bar);
    return {dock, bar, button};
}

// The page joins the pager before Loaded, and tab 0 is selected last, when there is a page behind
// it. Cases that add to the ribbon can therefore count on Pages(0) being there and active.
TKvxToolBarPager* Ribbon(TForm* Form) {
    auto* pager = new TKvxToolBarPager(Form);
    pager->SetParent(Form);
    auto* page = new TKvxPage(Form);
    page->SetCaption("Home");
    page->AssignPager(pager);
    pager->Loaded();
    pager->SelectTab(0);
    return pager;
}

// Each builder links a holder to a target and returns both, with a check that is true once the
// holder has let go and, in some cases, work for the holder to do without the target. A target
// must not belong to the form, so it is made with a null owner or by a Lone helper, and freeing it
// is left to the case. The lambdas capture pointers by value, because the builder's locals are
// gone by the time they run.
const THeldCase kCases[] = {
    {"ToolBarStyler",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         auto* styler = new TKvxToolBarOfficeStyler(nullptr);
         d.Bar->SetParentStyler(false);
         d.Bar->SetToolBarStyler(styler);
         // A null pointer alone is not enough: the toolbar still needs a styler to paint with, so
         // it has to fall back on its internal one.
         return THeld{d.Bar, styler, [b = d.Bar] {
                          return !b->ToolBarStyler() && b->CurrentStyler() == b->InternalStyler();
                      }};
     }},
    // A styler serves several toolbars; one of them is deleted.
    {"ToolBarStylerClient",
     [](TForm* Form) {
         // The roles are turned round here: the styler stays, owned by the form, and it is the
         // styler's list of clients that must drop the toolbar that goes.
         auto* styler = new TKvxToolBarOfficeStyler(Form);
         TDockedBar d = DockedBar(Form, Form);
         d.Bar->SetParentStyler(false);
         d.Bar->SetToolBarStyler(styler);
         auto* other = new TKvxToolBar(nullptr);
         other->SetParent(d.Dock);
         other->SetParentStyler(false);
         other->SetToolBarStyler(styler);
         // Two toolbars took the styler, so one client is left, d.Bar. ApplyStyle then changes the
         // style with the other gone, when a stale entry in the list would be a pointer to a
         // deleted toolbar.
         THeld held{d.Bar, other, [styler] { return styler->Clients().Count() == 1; },
                    [styler] { styler->ApplyStyle(tsOffice2007Obsidian); }};
         held.Delete = true;
         return held;
     }},
    {"ToolBarImages",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         TImageList* images = heldtest::LoneImageList();
         d.Bar->SetImages(images);
         return THeld{d.Bar, images, [b = d.Bar] { return !b->Images(); }};
     }},
    {"ToolBarDisabledImages",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         // Disabled, so that the button has a use for the disabled images rather than the normal
         // ones.
         d.Button->SetEnabled(false);
         TImageList* images = heldtest::LoneImageList();
         d.Bar->SetDisabledImages(images);
         return THeld{d.Bar, images, [b = d.Bar] { return !b->DisabledImages(); }};
     }},
    {"ToolBarCustomizer",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         auto* customizer = new TKvxToolBarCustomizer(nullptr);
         // The link is made from the customizer's side, but the toolbar keeps a pointer back, and
         // that one is checked here. The CustomizerToolBar case frees the other end.
         customizer->SetKvxToolBar(d.Bar);
         return THeld{d.Bar, customizer, [b = d.Bar] { return !b->Customizer(); },
                      [b = d.Bar] {
                          // Both calls have to cope with a toolbar whose customizer is gone.
                          b->CustomizeRequest();
                          b->BuildOptionWindow();
                      }};
     }},
    {"ToolBarOptionMenu",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         d.Bar->SetOptionMenu(menu);
         return THeld{d.Bar, menu, [b = d.Bar] { return !b->OptionMenu(); },
                      [b = d.Bar] { b->BuildOptionWindow(); }};
     }},
    {"MenuBarMenu",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         TMainMenu* menu = heldtest::LoneMainMenu();
         d.Bar->SetMenu(menu);
         return THeld{d.Bar, menu, [b = d.Bar] { return !b->Menu(); },
                      [b = d.Bar] {
                          // The menu buttons are rebuilt first, then one is selected, both with no
                          // menu set.
                          b->RelinkMenuButtons();
                          b->SelectMenuButton(0);
                      }};
     }},
    {"MenuBarMergedMenu",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         TMainMenu* own = heldtest::LoneMainMenu();
         Form->InsertComponent(own); // not the target: it goes with the form
         d.Bar->SetMenu(own);
         TMainMenu* child = heldtest::LoneMainMenu();
         d.Bar->MergeMenu(child);
         // Only the merged menu goes. The toolbar keeps its own menu, and relinking has to work
         // from that one alone.
         return THeld{d.Bar, child, [b = d.Bar] { return !b->MergedMenu(); },
                      [b = d.Bar] { b->RelinkMenuButtons(); }, false};
     }},
    {"ButtonDropDownMenu",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         d.Button->SetDropDownMenu(menu);
         return THeld{d.Button, menu, [b = d.Button] { return !b->DropDownMenu(); }};
     }},
    {"ButtonMenuItem",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         TMainMenu* menu = heldtest::LoneMainMenu();
         // The button points at an item, while the target is the menu that owns it. The item dies
         // with its menu, so the button has to let go although the menu was never set on it.
         d.Button->SetMenuItem(menu->Items()->Items(0));
         return THeld{d.Button, menu, [b = d.Button] { return !b->MenuItem(); }};
     }},
    {"DockPanelStyler",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         auto* styler = new TKvxToolBarOfficeStyler(nullptr);
         d.Dock->SetToolBarStyler(styler);
         return THeld{d.Dock, styler, [p = d.Dock] { return !p->ToolBarStyler(); }};
     }},
    {"DockPanelToolBar",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         auto* other = new TKvxToolBar(nullptr);
         other->SetParent(d.Dock);
         // The dock panel starts with two toolbars, d.Bar and this one, so its count falls from 2
         // to 1.
         return THeld{d.Dock, other, [p = d.Dock] { return p->ControlCount() == 1; }};
     }},
    // A floating toolbar goes back to the dock panel it came from when its window closes.
    {"FloatingToolBarLastDockPanel",
     [](TForm* Form) {
         auto* dock = new TKvxDockPanel(nullptr);
         dock->SetParent(Form);
         TDockedBar d = DockedBar(Form, Form);
         // Moves the toolbar off d.Dock, which stays alive, onto the panel that will be freed.
         // That panel is thus the one the toolbar remembers when it starts to float, and the check
         // wants no panel at all afterwards, not a switch to d.Dock.
         d.Bar->SetParent(dock);
         d.Bar->SetAutoDockOnClose(true);
         d.Bar->MakeFloating(TPoint(300, 400));
         return THeld{d.Bar, dock, [b = d.Bar] { return !b->LastDockPanel() && !b->DockPanel(); },
                      [b = d.Bar] {
                          // With auto-dock on, closing the floating window sends the toolbar back
                          // to its last panel, so this would reach the freed one if it were still
                          // remembered.
                          b->MakeFloating(TPoint(320, 420));
                          b->CloseFloatingToolBar();
                      }};
     }},
    {"ContainerToolBar",
     [](TForm* Form) {
         // The null owner matters: the form must not own the group, since the dock panel is freed
         // here and the toolbar dies as its child. The container has to notice that, though the
         // toolbar is never freed directly.
         TDockedBar d = DockedBar(nullptr, Form);
         auto* container = new TKvxToolBarContainer(Form);
         container->SetParent(Form);
         container->SetBounds(10, 100, 120, 30);
         container->SetKvxToolBar(d.Bar);
         // The dock panel takes its toolbar and buttons with it.
         return THeld{container, d.Dock, [c = container] { return !c->KvxToolBar(); }};
     }},
    {"CustomizerToolBar",
     [](TForm* Form) {
         TDockedBar d = DockedBar(nullptr, Form);
         auto* customizer = new TKvxToolBarCustomizer(Form);
         customizer->SetKvxToolBar(d.Bar);
         // The form stands as the holder, and the customizer is reached through the captured
         // pointer. ShowCustomizeDialog then runs with no toolbar to customize.
         return THeld{Form, d.Dock, [customizer] { return !customizer->KvxToolBar(); },
                      [customizer] { customizer->ShowCustomizeDialog(); }, false};
     }},
    {"CustomizerImages",
     [](TForm* Form) {
         TDockedBar d = DockedBar(Form, Form);
         auto* customizer = new TKvxToolBarCustomizer(Form);
         customizer->SetKvxToolBar(d.Bar);
         TImageList* images = heldtest::LoneImageList();
         // One list goes into two properties, so letting go must clear both; stopping at the first
         // match would leave the other pointing at a freed list.
         customizer->SetLargeImages(images);
         customizer->SetSmallImages(images);
         return THeld{d.Bar, images,
                      [customizer] { return !customizer->LargeImages() && !customizer->SmallImages(); }};
     }},
    {"RibbonStyler",
     [](TForm* Form) {
         TKvxToolBarPager* pager = Ribbon(Form);
         auto* styler = new TKvxToolBarOfficeStyler(nullptr);
         pager->SetToolBarStyler(styler);
         return THeld{pager, styler, [pager] { return !pager->ToolBarStyler(); }};
     }},
    {"RibbonImages",
     [](TForm* Form) {
         TKvxToolBarPager* pager = Ribbon(Form);
         TImageList* images = heldtest::LoneImageList();
         pager->SetImages(images);
         pager->SetDisabledImages(images);
         return THeld{pager, images, [pager] { return !pager->Images() && !pager->DisabledImages(); }};
     }},
    {"RibbonPopupMenu",
     [](TForm* Form) {
         TKvxToolBarPager* pager = Ribbon(Form);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         pager->SetPopupMenu(menu);
         return THeld{pager, menu, [pager] { return !pager->PopupMenu(); }};
     }},
    {"RibbonActivePage",
     [](TForm* Form) {
         TKvxToolBarPager* pager = Ribbon(Form);
         auto* page = new TKvxPage(nullptr);
         page->SetCaption("Insert");
         page->AssignPager(pager);
         pager->SetActivePage(page);
         return THeld{pager, page,
                      [pager] { return pager->PageCount() == 1 && pager->ActivePage() != nullptr; },
                      [pager] { pager->SelectTab(0); }};
     }},
    {"RibbonPageToolBar",
     [](TForm* Form) {
         TKvxToolBarPager* pager = Ribbon(Form);
         auto* bar = new TKvxToolBar(nullptr);
         bar->SetParent(pager->Pages(0));
         // The pager is the holder, but the list checked is the page's own. The capture takes
         // Pages(0) while the case is built, and that page outlives the toolbar.
         return THeld{pager, bar, [page = pager->Pages(0)] { return page->PageToolBars().empty(); },
                      [pager] {
                          pager->Pages(0)->Invalidate();
                          pager->SelectTab(0);
                      }};
     }},
    {"QuickAccessImages",
     [](TForm* Form) {
         TKvxToolBarPager* pager = Ribbon(Form);
         auto* qat = new TKvxQuickAccessToolBar(Form);
         qat->SetParent(pager);
         auto* button = new TKvxToolBarButton(Form);
         button->SetImageIndex(0);
         button->SetParent(qat);
         TImageList* images = heldtest::LoneImageList();
         qat->SetImages(images);
         // As with the customizer's images, the same list sits in both properties and both must be
         // cleared.
         qat->SetDisabledImages(images);
         return THeld{qat, images, [qat] { return !qat->Images() && !qat->DisabledImages(); }};
     }},
    {"QuickAccessDropDownMenu",
     [](TForm* Form) {
         TKvxToolBarPager* pager = Ribbon(Form);
         auto* qat = new TKvxQuickAccessToolBar(Form);
         qat->SetParent(pager);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         qat->SetDropDownPopupMenu(menu);
         return THeld{qat, menu, [qat] { return !qat->DropDownPopupMenu(); }};
     }},
    {"QuickAccessItem",
     [](TForm* Form) {
         TKvxToolBarPager* pager = Ribbon(Form);
         auto* qat = new TKvxQuickAccessToolBar(Form);
         qat->SetParent(pager);
         auto* button = new TKvxToolBarButton(nullptr);
         button->SetCaption("Undo");
         button->SetParent(qat);
         // A button on the quick access toolbar can be among the shown items or in the overflow,
         // depending on the room, so both lists have to be empty. The rebuild then runs without
         // the freed button.
         return THeld{qat, button, [qat] { return qat->QATItems().empty() && qat->QATOverflow().empty(); },
                      [qat] { qat->RebuildQATItems(); }};
     }},
};

// Adds nothing of its own: each test gets its form and objects from the case's builder, so no
// state passes between cases here.
class HeldByToolbars : public ::testing::TestWithParam<THeldCase> {};

TEST_P(HeldByToolbars, HolderLetsGoOfFreedTargetAndGoesOnWorking) {
    heldtest::RunHeldCase(GetParam());
}

// Makes one test of each entry in kCases, so a new case needs only a new entry. The names CaseName
// answers must be unique and hold only letters, digits and underscores, or gtest refuses them.
INSTANTIATE_TEST_SUITE_P(Holders, HeldByToolbars, ::testing::ValuesIn(kCases), heldtest::CaseName);

} // namespace
