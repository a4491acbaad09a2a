// The glow buttons, menus and task dialogs let go of what they point at when it is freed elsewhere.
#include "tests/HeldComponents.h"

#include "platform/ui/ActionList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Panel.h"
#include "ui/drawing/DBKvxGlowButton.h"
#include "ui/drawing/KvxDataSet.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/drawing/KvxMenuStylers.h"
#include "ui/drawing/KvxMenus.h"
#include "ui/drawing/KvxTaskDialog.h"

using namespace plat;
using namespace ui;
using heldtest::THeld;
using heldtest::THeldCase;

namespace {

// The form owns the button, but Parent may lie on another form, which lets a case free that
// parent's form and keep the button.
TKvxGlowButton* GlowButton(TForm* Form, TWinControl* Parent) {
    auto* button = new TKvxGlowButton(Form);
    button->SetParent(Parent);
    button->SetBounds(20, 20, 120, 40);
    button->SetCaption("Open");
    // Index 0 gives the button an image to look up in whichever list a case attaches.
    button->SetImageIndex(0);
    return button;
}

// Each entry builds its objects on the given form and returns them with the target to be freed and
// a check that the holder's reference has gone. Some add a step that uses the holder again, which
// would touch the freed target if a stale pointer had survived. The lambdas capture pointers by
// value, because they run after the function that built the objects has returned.
const THeldCase kCases[] = {
    {"GlowButtonImages",
     [](TForm* Form) {
         TKvxGlowButton* button = GlowButton(Form, Form);
         TImageList* images = heldtest::LoneImageList();
         button->SetImages(images);
         return THeld{button, images, [button] { return !button->Images(); }};
     }},
    {"GlowButtonHotImages",
     [](TForm* Form) {
         TKvxGlowButton* button = GlowButton(Form, Form);
         TImageList* normal = heldtest::LoneImageList();
         Form->InsertComponent(normal); // not the target: it goes with the form
         // The normal list stays attached throughout, so the button still has images when the hot
         // ones go.
         button->SetImages(normal);
         TImageList* images = heldtest::LoneImageList();
         button->SetHotImages(images);
         return THeld{button, images, [button] { return !button->HotImages(); }};
     }},
    {"GlowButtonDisabledImages",
     [](TForm* Form) {
         TKvxGlowButton* button = GlowButton(Form, Form);
         // Disabled, so that the list for the disabled state is the one that matters to this
         // button.
         button->SetEnabled(false);
         TImageList* images = heldtest::LoneImageList();
         button->SetDisabledImages(images);
         return THeld{button, images, [button] { return !button->DisabledImages(); }};
     }},
    {"GlowButtonDropDownMenu",
     [](TForm* Form) {
         TKvxGlowButton* button = GlowButton(Form, Form);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         button->SetDropDownMenu(menu);
         return THeld{button, menu, [button] { return !button->DropDownMenu(); }};
     }},
    {"GlowButtonAction",
     [](TForm* Form) {
         TKvxGlowButton* button = GlowButton(Form, Form);
         // Created without an owner, so the form does not free it and the case alone decides when
         // it goes.
         auto* action = new TAction(nullptr);
         action->SetCaption("Run");
         button->SetAction(action);
         return THeld{button, action, [button] { return !button->Action(); }};
     }},
    // A button moved off the form it was clicked on answers to the form it is on now.
    {"GlowButtonFormItLeft",
     [](TForm* Form) {
         // A second form that holds the button only as a parent; the owner stays Form, so the
         // button can outlive this one.
         auto* before = NewForm<TForm>(nullptr);
         before->SetBounds(300, 300, 200, 100);
         TKvxGlowButton* button = GlowButton(Form, before);
         button->SetModalResult(mrOk);
         before->Show();
         // With a modal result set, the click makes the button deal with the form it is on, which
         // is the one to be freed later.
         button->Click();
         auto* shelf = new TPanel(Form);
         shelf->SetVisible(false);
         shelf->SetParent(Form);
         // The button has to leave the first form before that form is freed. The hidden panel
         // gives it a new parent on Form, so the check expects GetParentForm to find Form.
         button->SetParent(shelf);
         return THeld{Form, before, [button, Form] { return GetParentForm(button) == Form; },
                      [button] { button->Click(); }, false};
     }},
    {"DataButtonDataSource",
     [](TForm* Form) {
         auto* button = new TDBKvxGlowButton(Form);
         button->SetParent(Form);
         button->SetBounds(20, 20, 120, 40);
         // Neither owned nor connected to a dataset: only the link from the button to the source
         // is under test.
         auto* source = new TDataSource(nullptr);
         button->SetDataSource(source);
         return THeld{button, source, [button] { return !button->DataSource(); }};
     }},
    {"PopupMenuStyler",
     [](TForm* Form) {
         TKvxGlowButton* button = GlowButton(Form, Form);
         auto* menu = new TKvxPopupMenu(Form);
         auto* item = new TMenuItem(menu);
         item->SetCaption("Item");
         menu->Items()->Add(item);
         // The menu belongs to the form but the styler to nobody, so the styler can go first while
         // the menu stays in use.
         auto* styler = new TKvxMenuOfficeStyler(nullptr);
         menu->SetMenuStyler(styler);
         button->SetDropDownMenu(menu);
         // The check asks the menu, not the button, since the menu is what points at the styler.
         // Refreshing afterwards makes the menu work without one.
         return THeld{button, styler, [menu] { return !menu->MenuStyler(); },
                      [menu] { RefreshKvxMenu(menu, true, true); }};
     }},
    {"PopupMenuDisabledImages",
     [](TForm* Form) {
         TKvxGlowButton* button = GlowButton(Form, Form);
         auto* menu = new TKvxPopupMenu(Form);
         TImageList* images = heldtest::LoneImageList();
         menu->SetDisabledImages(images);
         // The button leads to the menu and the menu to the list, so the freed object is two steps
         // away from the button.
         button->SetDropDownMenu(menu);
         return THeld{button, images, [menu] { return !menu->DisabledImages(); }};
     }},
    {"MainMenuStyler",
     [](TForm* Form) {
         auto* menu = new TKvxMainMenu(Form);
         auto* item = new TMenuItem(menu);
         item->SetCaption("&File");
         menu->Items()->Add(item);
         // The menu is in use by the form when its styler goes, so the form's menu must survive
         // the loss as well.
         Form->SetMenu(menu);
         auto* styler = new TKvxMenuStyler(nullptr);
         menu->SetMenuStyler(styler);
         return THeld{Form, styler, [menu] { return !menu->MenuStyler(); },
                      [menu] { RefreshKvxMenu(menu, true, true); }, false};
     }},
    {"MenuStylerMenu",
     [](TForm* Form) {
         // The roles are reversed here: the styler stays and the menu is freed. SetMenuStyler on
         // the menu also makes the styler point back at it, and that back reference is what must
         // be cleared.
         auto* styler = new TKvxMenuStyler(Form);
         auto* menu = new TKvxPopupMenu(nullptr);
         menu->SetMenuStyler(styler);
         // Setting the side bar to its own value changes nothing in it but runs the setter once
         // the menu has gone.
         return THeld{Form, menu, [styler] { return !styler->Menu(); },
                      [styler] { styler->SetSideBar(styler->SideBar()); }, false};
     }},
    {"TaskDialogInputControl",
     [](TForm* Form) {
         auto* dialog = new TKvxTaskDialog(Form);
         dialog->SetTitle("Name");
         // The edit has neither owner nor parent, so the dialog's reference is its only tie. The
         // dialog is not shown, and the empty function means there is no further step to run.
         auto* edit = new TEdit(nullptr);
         dialog->SetInputControl(edit);
         return THeld{Form, edit, [dialog] { return !dialog->InputControl(); }, {}, false};
     }},
};

class HeldByDrawing : public ::testing::TestWithParam<THeldCase> {};

TEST_P(HeldByDrawing, HolderLetsGoOfFreedTargetAndGoesOnWorking) {
    heldtest::RunHeldCase(GetParam());
}

// Each entry becomes a test of its own. GoogleTest wants the generated names unique and made of
// letters, digits and underscores, so a new case needs a name that keeps to this.
INSTANTIATE_TEST_SUITE_P(Holders, HeldByDrawing, ::testing::ValuesIn(kCases), heldtest::CaseName);

} // namespace
