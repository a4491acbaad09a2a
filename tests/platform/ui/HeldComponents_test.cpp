// The platform's controls, forms, menus and actions let go of what they point at when it is freed
// elsewhere.
#include "tests/HeldComponents.h"

#include "platform/ui/ActionList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using heldtest::THeld;
using heldtest::THeldCase;

namespace {

// Both nodes carry an image index and the root is expanded, so the leaf shows too and a list set
// by the caller has two visible nodes to serve.
TTreeView* Tree(TForm* Form) {
    auto* tree = new TTreeView(Form);
    tree->SetParent(Form);
    tree->SetBounds(20, 20, 200, 150);
    TTreeNode* root = tree->Items()->AddChild(nullptr, "Root");
    root->SetImageIndex(0);
    tree->Items()->AddChild(root, "Leaf")->SetImageIndex(1);
    root->Expand(false);
    return tree;
}

// Each entry names a case and builds it on the given form. The THeld it returns carries the
// holder, the target to be freed, a check that the reference is gone and, in some cases, an action
// that takes the path where the reference would be used. These inner lambdas run after the builder
// has returned, so they capture its local pointers by value; a capture by reference would dangle.
const THeldCase kCases[] = {
    {"LabelFocusControl",
     [](TForm* Form) {
         auto* label = new TLabel(Form);
         label->SetParent(Form);
         // The ampersand makes N the accelerator, so the CM_DIALOGCHAR below leads the label to
         // its focus control.
         label->SetCaption("&Name");
         TEdit* edit = heldtest::LoneEdit(Form);
         label->SetFocusControl(edit);
         return THeld{label, edit, [label] { return !label->FocusControl(); },
                      [Form] { Form->Perform(CM_DIALOGCHAR, 'N', 0); }};
     }},
    {"UpDownAssociate",
     [](TForm* Form) {
         auto* updown = new TUpDown(Form);
         updown->SetParent(Form);
         TEdit* edit = heldtest::LoneEdit(Form);
         updown->SetAssociate(edit);
         // An up-down passes a changed position on to its associate, so a step by one goes through
         // the reference.
         return THeld{updown, edit, [updown] { return !updown->Associate(); },
                      [updown] { updown->SetPosition(updown->Position() + 1); }};
     }},
    {"ControlPopupMenu",
     [](TForm* Form) {
         TEdit* holder = heldtest::LoneEdit(Form);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         holder->SetPopupMenu(menu);
         // The point (-1, -1) is how Windows marks a context menu asked for by the keyboard rather
         // than the mouse.
         return THeld{holder, menu, [holder] { return !holder->PopupMenu(); },
                      [holder] { holder->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1)); }};
     }},
    {"FormActiveControl",
     [](TForm* Form) {
         TEdit* edit = heldtest::LoneEdit(Form);
         Form->SetActiveControl(edit);
         // The form may make another control active, so the check is not for null. The edit's
         // pointer is only compared here, which needs no living object.
         return THeld{Form, edit, [Form, edit] { return Form->ActiveControl() != edit; }, {}, false};
     }},
    {"FormMenu",
     [](TForm* Form) {
         TMainMenu* menu = heldtest::LoneMainMenu();
         Form->SetMenu(menu);
         return THeld{Form, menu, [Form] { return !Form->Menu(); }, {}, false};
     }},
    {"FormWindowMenu",
     [](TForm* Form) {
         TMainMenu* menu = heldtest::LoneMainMenu();
         // The form points at an item inside the menu, not at the menu itself. Freeing the menu
         // takes the item with it, so the form has to forget the item although the target is its
         // owner.
         Form->SetWindowMenu(menu->Items()->Items(0));
         return THeld{Form, menu, [Form] { return !Form->WindowMenu(); }, {}, false};
     }},
    {"MenuImages",
     [](TForm* Form) {
         TEdit* holder = heldtest::LoneEdit(Form);
         auto* menu = new TPopupMenu(Form);
         holder->SetPopupMenu(menu);
         TImageList* images = heldtest::LoneImageList();
         menu->SetImages(images);
         // The reference under test sits in the menu, one step away from the holder, so the check
         // asks the menu.
         return THeld{holder, images, [menu] { return !menu->Images(); }};
     }},
    {"MenuItemSubMenuImages",
     [](TForm* Form) {
         TEdit* holder = heldtest::LoneEdit(Form);
         TPopupMenu* menu = heldtest::LonePopupMenu();
         Form->InsertComponent(menu); // not the target: it goes with the form
         // The first item needs a child to have a submenu at all, which is what the images set
         // below are for.
         menu->Items()->Items(0)->Add(new TMenuItem(menu));
         TImageList* images = heldtest::LoneImageList();
         menu->Items()->Items(0)->SetSubMenuImages(images);
         return THeld{holder, images, [menu] { return !menu->Items()->Items(0)->SubMenuImages(); }};
     }},
    {"PopupMenuPopupComponent",
     [](TForm* Form) {
         TEdit* edit = heldtest::LoneEdit(Form);
         auto* menu = new TPopupMenu(Form);
         menu->SetPopupComponent(edit);
         return THeld{Form, edit, [menu] { return !menu->PopupComponent(); }, {}, false};
     }},
    {"MenuItemAction",
     [](TForm* Form) {
         auto* menu = new TPopupMenu(Form);
         auto* item = new TMenuItem(menu);
         menu->Items()->Add(item);
         // Without an owner, so that the action can be freed while the menu and its item live on
         // with the form.
         auto* action = new TAction(nullptr);
         action->SetCaption("Run");
         item->SetAction(action);
         return THeld{Form, action, [item] { return !item->Action(); }, [item] { item->Click(); }, false};
     }},
    {"TreeViewImages",
     [](TForm* Form) {
         TTreeView* tree = Tree(Form);
         TImageList* images = heldtest::LoneImageList();
         tree->SetImages(images);
         return THeld{tree, images, [tree] { return !tree->Images(); }};
     }},
    {"TreeViewStateImages",
     [](TForm* Form) {
         TTreeView* tree = Tree(Form);
         // Gives the root a state image to look up in the list; the ordinary image indices do not
         // use that list.
         tree->Items()->Item(0)->SetStateIndex(1);
         TImageList* images = heldtest::LoneImageList();
         tree->SetStateImages(images);
         return THeld{tree, images, [tree] { return !tree->StateImages(); }};
     }},
    {"PageControlActivePage",
     [](TForm* Form) {
         auto* pages = new TPageControl(Form);
         pages->SetParent(Form);
         pages->SetBounds(20, 20, 300, 200);
         auto* first = new TTabSheet(Form);
         first->SetCaption("First");
         first->SetPageControl(pages);
         // This page has no owner and is made the active one below, so freeing it takes away the
         // page on show. The control must then drop it from its count and fall back to the first
         // page, which the form owns.
         auto* second = new TTabSheet(nullptr);
         second->SetCaption("Second");
         second->SetPageControl(pages);
         pages->SetActivePage(second);
         return THeld{pages, second,
                      [pages, first] { return pages->PageCount() == 1 && pages->ActivePage() == first; }};
     }},
    {"ActionListImages",
     [](TForm* Form) {
         auto* list = new TActionList(Form);
         auto* action = new TAction(Form);
         action->SetActionList(list);
         action->SetImageIndex(0);
         TImageList* images = heldtest::LoneImageList();
         list->SetImages(images);
         // The action was given no images of its own and reaches them through its list, so both
         // must come up empty.
         return THeld{Form, images, [list, action] { return !list->Images() && !action->Images(); },
                      [list] { list->UpdateActions(); }, false};
     }},
    {"WindowActionForm",
     [](TForm* Form) {
         auto* action = new TWindowCascade(Form);
         auto* frame = NewForm<TForm>(nullptr);
         // Cascading arranges the children of an MDI frame, so the form the action points at is
         // made one.
         frame->SetFormStyle(fsMDIForm);
         action->SetForm(frame);
         return THeld{Form, frame, [action] { return !action->Form(); },
                      [action] {
                          // With the form gone, both the state update and the command itself have
                          // to cope with having no target.
                          action->Update();
                          action->Execute();
                      },
                      false};
     }},
    // The control the splitter sizes goes in the middle of the drag.
    {"SplitterControl",
     [](TForm* Form) {
         auto* side = new TPanel(nullptr);
         side->SetParent(Form);
         side->SetAlign(alLeft);
         side->SetWidth(120);
         auto* splitter = new TSplitter(Form);
         splitter->SetParent(Form);
         splitter->SetAlign(alLeft);
         // The panel is 120 wide and aligned left as well. A left edge of 130 orders the splitter
         // after it, so that the panel is the control it sizes.
         splitter->SetLeft(130);
         // With rsUpdate the control is resized during the drag and not just at its end, so the
         // mouse move after the panel is gone would touch it too.
         splitter->SetResizeStyle(rsUpdate);
         THeld held{splitter, side, [splitter] { return !splitter->FindControl(); },
                    [splitter] {
                        // The press was at x 1, so this move asks for a change of 39 pixels; the
                        // release then ends the drag.
                        splitter->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 10));
                        splitter->Perform(WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
                    },
                    false};
         // Starts the drag while the panel is still there; the move and release above belong to
         // the time after it.
         held.Ready = [splitter] { splitter->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10)); };
         return held;
     }},
};

class HeldByPlatform : public ::testing::TestWithParam<THeldCase> {};

TEST_P(HeldByPlatform, HolderLetsGoOfFreedTargetAndGoesOnWorking) {
    heldtest::RunHeldCase(GetParam());
}

// CaseName supplies the name of each instance. GoogleTest wants these unique and made of letters,
// digits and underscores, so name a new entry in the table accordingly.
INSTANTIATE_TEST_SUITE_P(Holders, HeldByPlatform, ::testing::ValuesIn(kCases), heldtest::CaseName);

} // namespace
