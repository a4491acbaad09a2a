// The office status bar, tab set, pager and stylers let go of what they point at when it is freed
// elsewhere.
#include "tests/HeldComponents.h"

#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "ui/markup/PictureContainer.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/KvxOfficePager.h"
#include "ui/office/KvxOfficePagerStylers.h"
#include "ui/office/KvxOfficeStatusBar.h"
#include "ui/office/KvxOfficeStatusBarStylers.h"
#include "ui/office/KvxOfficeTabSet.h"
#include "ui/office/KvxOfficeTabSetStylers.h"

using namespace plat;
using namespace ui;
using namespace ui::pager;
using namespace ui::statusbar;
using namespace ui::tabset;
using heldtest::THeld;
using heldtest::THeldCase;

namespace {

TKvxOfficeStatusBar* StatusBar(TForm* Form) {
    auto* bar = new TKvxOfficeStatusBar(Form);
    bar->SetParent(Form);
    for (TKvxOfficeStatusPanelStyle style : {psText, psImage, psHTML}) {
        TKvxOfficeStatusPanel* panel = bar->Panels()->Add();
        panel->SetStyle(style);
        panel->SetText("Ready");
        panel->SetImageIndex(0);
        panel->SetWidth(120);
    }
    return bar;
}

TKvxCustomOfficeTabSet* TabSet(TForm* Form) {
    auto* tabs = new TKvxCustomOfficeTabSet(Form);
    tabs->SetParent(Form);
    tabs->SetBounds(0, 0, 400, 30);
    for (const char* caption : {"One", "Two"}) {
        TOfficeTabCollectionItem* tab = tabs->Tabs()->Add();
        tab->SetCaption(caption);
        tab->SetImageIndex(0);
    }
    return tabs;
}

TKvxOfficePager* Pager(TForm* Form) {
    auto* pager = new TKvxOfficePager(Form);
    pager->SetParent(Form);
    pager->SetBounds(0, 0, 400, 200);
    for (const char* caption : {"One", "Two"}) {
        auto* page = new TKvxOfficePage(Form);
        page->SetCaption(caption);
        page->SetImageIndex(0);
        page->SetPager(pager);
    }
    pager->SetActivePageIndex(0);
    return pager;
}

const THeldCase kCases[] = {
    {"StatusBarStyler",
     [](TForm* Form) {
         TKvxOfficeStatusBar* bar = StatusBar(Form);
         auto* styler = new TKvxOfficeStatusBarOfficeStyler(nullptr);
         bar->SetStyler(styler);
         return THeld{bar, styler,
                      [bar] { return !bar->Styler() && bar->CurrentStyler() == bar->InternalStyler(); }};
     }},
    {"StatusBarImages",
     [](TForm* Form) {
         TKvxOfficeStatusBar* bar = StatusBar(Form);
         TImageList* images = heldtest::LoneImageList();
         bar->SetImages(images);
         return THeld{bar, images, [bar] { return !bar->Images(); }};
     }},
    {"StatusBarDisabledImages",
     [](TForm* Form) {
         TKvxOfficeStatusBar* bar = StatusBar(Form);
         bar->SetEnabled(false);
         TImageList* images = heldtest::LoneImageList();
         bar->SetDisabledImages(images);
         return THeld{bar, images, [bar] { return !bar->DisabledImages(); }};
     }},
    {"StatusBarPictureContainer",
     [](TForm* Form) {
         TKvxOfficeStatusBar* bar = StatusBar(Form);
         auto* pictures = new TPictureContainer(nullptr);
         bar->SetPictureContainer(pictures);
         return THeld{bar, pictures, [bar] { return !bar->PictureContainer(); }};
     }},
    {"StatusPanelAnimationImages",
     [](TForm* Form) {
         TKvxOfficeStatusBar* bar = StatusBar(Form);
         TKvxOfficeStatusPanel* panel = bar->Panels()->GetItem(1);
         panel->SetStyle(psImageList);
         TImageList* images = heldtest::LoneImageList();
         panel->SetAnimationImages(images);
         return THeld{bar, images, [panel] { return !panel->AnimationImages(); }};
     }},
    {"TabSetStyler",
     [](TForm* Form) {
         TKvxCustomOfficeTabSet* tabs = TabSet(Form);
         auto* styler = new TKvxOfficeTabSetOfficeStyler(nullptr);
         tabs->SetKvxOfficeTabSetStyler(styler);
         return THeld{tabs, styler, [tabs] {
                          return !tabs->KvxOfficeTabSetStyler() &&
                                 tabs->CurrentStyler() == tabs->InternalStyler();
                      }};
     }},
    {"TabSetImages",
     [](TForm* Form) {
         TKvxCustomOfficeTabSet* tabs = TabSet(Form);
         TImageList* images = heldtest::LoneImageList();
         tabs->SetImages(images);
         return THeld{tabs, images, [tabs] { return !tabs->Images(); }};
     }},
    {"TabSetDisabledImages",
     [](TForm* Form) {
         TKvxCustomOfficeTabSet* tabs = TabSet(Form);
         tabs->SetEnabled(false);
         TImageList* images = heldtest::LoneImageList();
         tabs->SetDisabledImages(images);
         return THeld{tabs, images, [tabs] { return !tabs->DisabledImages(); }};
     }},
    {"TabSetListMenu",
     [](TForm* Form) {
         TKvxCustomOfficeTabSet* tabs = TabSet(Form);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         tabs->SetTabListMenu(menu);
         return THeld{tabs, menu, [tabs] { return !tabs->TabListMenu(); }};
     }},
    // A styler serves several bars; one of them is deleted.
    {"StatusBarStylerClient",
     [](TForm* Form) {
         auto* styler = new TKvxOfficeStatusBarOfficeStyler(Form);
         TKvxOfficeStatusBar* bar = StatusBar(Form);
         bar->SetStyler(styler);
         auto* other = new TKvxOfficeStatusBar(nullptr);
         other->SetParent(Form);
         other->SetStyler(styler);
         THeld held{bar, other, [styler] { return styler->Clients().Count() == 1; },
                    [styler] { styler->ApplyStyle(tsOffice2007Obsidian); }};
         held.Delete = true;
         return held;
     }},
    {"TabSetStylerClient",
     [](TForm* Form) {
         auto* styler = new TKvxOfficeTabSetOfficeStyler(Form);
         TKvxCustomOfficeTabSet* tabs = TabSet(Form);
         tabs->SetKvxOfficeTabSetStyler(styler);
         auto* other = new TKvxCustomOfficeTabSet(nullptr);
         other->SetParent(Form);
         other->SetKvxOfficeTabSetStyler(styler);
         THeld held{tabs, other, [styler] { return styler->ClientCount() == 1; },
                    [styler] { styler->ApplyStyle(tsOffice2007Obsidian); }};
         held.Delete = true;
         return held;
     }},
    {"PagerStyler",
     [](TForm* Form) {
         TKvxOfficePager* pager = Pager(Form);
         auto* styler = new TKvxOfficePagerOfficeStyler(nullptr);
         pager->SetKvxOfficePagerStyler(styler);
         return THeld{pager, styler, [pager] {
                          return !pager->KvxOfficePagerStyler() &&
                                 pager->CurrentStyler() == pager->InternalStyler();
                      }};
     }},
    {"PagerImages",
     [](TForm* Form) {
         TKvxOfficePager* pager = Pager(Form);
         TImageList* images = heldtest::LoneImageList();
         pager->SetImages(images);
         pager->SetDisabledImages(images);
         return THeld{pager, images, [pager] { return !pager->Images() && !pager->DisabledImages(); }};
     }},
    {"PagerListMenu",
     [](TForm* Form) {
         TKvxOfficePager* pager = Pager(Form);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         pager->SetPageListMenu(menu);
         return THeld{pager, menu, [pager] { return !pager->PageListMenu(); }};
     }},
    {"PagerPopupMenu",
     [](TForm* Form) {
         TKvxOfficePager* pager = Pager(Form);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         pager->SetPopupMenu(menu);
         return THeld{pager, menu, [pager] { return !pager->PopupMenu(); }};
     }},
    {"PagerActivePage",
     [](TForm* Form) {
         TKvxOfficePager* pager = Pager(Form);
         auto* page = new TKvxOfficePage(nullptr);
         page->SetCaption("Three");
         page->SetPager(pager);
         pager->SetActivePage(page);
         return THeld{pager, page, [pager] { return pager->PageCount() == 2 && pager->ActivePage(); },
                      [pager] { pager->SetActivePageIndex(1); }};
     }},
    // The program wires the child's own handlers after the tab was made for it.
    {"MDITabSetChild",
     [](TForm* Form) {
         Form->SetFormStyle(fsMDIForm);
         auto* tabs = new TKvxOfficeMDITabSet(Form);
         tabs->SetParent(Form);
         tabs->SetAlign(alTop);
         tabs->SetHeight(27);
         TForm* children[2];
         for (TForm*& child : children) {
             child = NewForm<TForm>(nullptr);
             child->SetFormStyle(fsMDIChild);
             child->SetCaption("Document");
             tabs->AddChildTab(child);
             child->OnDestroy = [](TObject*) {};
         }
         return THeld{tabs, children[1], [tabs] { return tabs->GetTabCount() == 1; },
                      [tabs] {
                          tabs->SetActiveTabIndex(tabs->GetTabCount() - 1);
                          tabs->ActivateTabForm();
                      }};
     }},
    {"FormStylerAppStyler",
     [](TForm* Form) {
         TKvxCustomOfficeTabSet* tabs = TabSet(Form);
         auto* app = new TKvxAppStyler(nullptr);
         auto* styler = new TKvxFormStyler(Form);
         styler->SetAppStyle(app);
         return THeld{tabs, app, [styler] { return !styler->AppStyle(); },
                      [styler] { styler->SetStyle(tsOffice2007Obsidian); }};
     }},
    {"AppStylerFormStyler",
     [](TForm* Form) {
         TKvxCustomOfficeTabSet* tabs = TabSet(Form);
         auto* app = new TKvxAppStyler(Form);
         auto* styler = new TKvxFormStyler(nullptr);
         styler->SetAppStyle(app);
         return THeld{tabs, styler, [app] { return app->FormStylerCount() == 0; },
                      [app] { app->SetStyle(tsOffice2007Silver); }};
     }},
};

class HeldByOffice : public ::testing::TestWithParam<THeldCase> {};

TEST_P(HeldByOffice, HolderLetsGoOfFreedTargetAndGoesOnWorking) {
    heldtest::RunHeldCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldByOffice, ::testing::ValuesIn(kCases), heldtest::CaseName);

} // namespace
