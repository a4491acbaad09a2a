// The edits, panels, group boxes, check lists and track bars let go of what they point at when it is
// freed elsewhere.
#include "tests/HeldComponents.h"

#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "ui/controls/HTMLChkList.h"
#include "ui/controls/KvxCombo.h"
#include "ui/controls/KvxEdBtn.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxGroupBox.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxPanel.h"
#include "ui/controls/KvxPanelStyler.h"
#include "ui/controls/KvxSpin.h"
#include "ui/controls/KvxTrackBar.h"
#include "ui/markup/PictureContainer.h"

using namespace plat;
using namespace ui;
using heldtest::THeld;
using heldtest::THeldCase;

namespace {

// The form is passed to the constructor as owner and also set as parent, so a case keeps only a
// plain pointer and deletes no control itself. The parent is set before the bounds, so Left and
// Top are given to a control that already sits on the form.
template <class T> T* Placed(TForm* Form, int Left, int Top, int Width, int Height) {
    auto* control = new T(Form);
    control->SetParent(Form);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

// The status bar is shown with image index 0 before a case attaches anything. An image list set
// afterwards therefore meets a panel whose status bar already asks for a picture, which is a
// stricter check than a bare panel would give.
TKvxPanel* Panel(TForm* Form) {
    auto* panel = Placed<TKvxPanel>(Form, 20, 20, 240, 160);
    panel->SetCaption("Settings");
    panel->StatusBar()->SetVisible(true);
    panel->StatusBar()->SetImageIndex(0);
    return panel;
}

// Two items are added so that the list has rows when a case attaches images or pictures to it.
THTMLCheckList* CheckList(TForm* Form) {
    auto* list = Placed<THTMLCheckList>(Form, 20, 20, 200, 120);
    list->Items()->Add("First");
    list->Items()->Add("Second");
    return list;
}

// Each entry pairs a name with a function that builds one situation on the given form and returns
// it as a THeld: the holder, the target it points at, and a check that is true once the holder's
// pointer reads null. The order matters, since the second member is the object to be freed. The
// checks capture the holder as a raw pointer, so the holder has to outlive them. They ask only the
// holder and don't touch the target. A new entry should attach the target before it returns, or
// its check would be true from the start.
const THeldCase kCases[] = {
    {"EditButtonFocusControl",
     [](TForm* Form) {
         auto* button = Placed<TEditButton>(Form, 150, 200, 20, 24);
         TEdit* edit = heldtest::LoneEdit(Form);
         // The link is made before THeld is returned, so FocusControl() starts out as the edit and
         // the check can turn true only when the button drops it.
         button->SetFocusControl(edit);
         return THeld{button, edit, [button] { return !button->FocusControl(); }};
     }},
    {"SpinButtonFocusControl",
     [](TForm* Form) {
         auto* spin = Placed<TKvxSpinButton>(Form, 150, 200, 20, 24);
         TEdit* edit = heldtest::LoneEdit(Form);
         spin->SetFocusControl(edit);
         return THeld{spin, edit, [spin] { return !spin->FocusControl(); }};
     }},
    {"EditLabel",
     [](TForm* Form) {
         auto* edit = Placed<TKvxEdit>(Form, 120, 40, 120, 24);
         edit->SetLabelCaption("Name");
         // The target here is the edit's own label, not something the test made, so EditLabel() is
         // read after the caption has been set. The fourth member is a further call on the holder
         // that concerns the label: setting a caption must work for an edit whose old label is
         // gone.
         return THeld{edit, edit->EditLabel(), [edit] { return !edit->EditLabel(); },
                      [edit] { edit->SetLabelCaption("Title"); }};
     }},
    {"ComboLabel",
     [](TForm* Form) {
         auto* combo = Placed<TKvxComboBox>(Form, 120, 40, 120, 24);
         combo->SetLabelCaption("Kind");
         return THeld{combo, combo->ComboLabel(), [combo] { return !combo->ComboLabel(); },
                      [combo] { combo->SetLabelCaption("Sort"); }};
     }},
    {"SpinEditLabel",
     [](TForm* Form) {
         auto* spin = Placed<TKvxSpinEdit>(Form, 120, 40, 120, 24);
         spin->SetLabelCaption("Count");
         return THeld{spin, spin->EditLabel(), [spin] { return !spin->EditLabel(); },
                      [spin] { spin->SetLabelCaption("Size"); }};
     }},
    {"PanelStyler",
     [](TForm* Form) {
         TKvxPanel* panel = Panel(Form);
         // A null owner means that no other component frees the styler, so its lifetime is in the
         // hands of whoever receives the THeld. The same holds for the picture containers further
         // down.
         auto* styler = new TKvxPanelStyler(nullptr);
         panel->SetStyler(styler);
         return THeld{panel, styler, [panel] { return !panel->Styler(); }};
     }},
    {"PanelImages",
     [](TForm* Form) {
         TKvxPanel* panel = Panel(Form);
         TImageList* images = heldtest::LoneImageList();
         panel->SetImages(images);
         return THeld{panel, images, [panel] { return !panel->Images(); }};
     }},
    {"PanelPictureContainer",
     [](TForm* Form) {
         TKvxPanel* panel = Panel(Form);
         auto* pictures = new TPictureContainer(nullptr);
         panel->SetPictureContainer(pictures);
         return THeld{panel, pictures, [panel] { return !panel->PictureContainer(); }};
     }},
    {"GroupBoxImages",
     [](TForm* Form) {
         auto* box = Placed<TKvxGroupBox>(Form, 20, 20, 200, 100);
         box->SetCaption("Options");
         // The index is set before the list is attached, so the group box already wants picture 0
         // when SetImages gives it a source.
         box->SetImageIndex(0);
         TImageList* images = heldtest::LoneImageList();
         box->SetImages(images);
         return THeld{box, images, [box] { return !box->Images(); }};
     }},
    {"TrackBarTickImages",
     [](TForm* Form) {
         auto* bar = Placed<TKvxTrackBar>(Form, 20, 20, 240, 50);
         TImageList* images = heldtest::LoneImageList();
         bar->SetTickImages(images);
         return THeld{bar, images, [bar] { return !bar->TickImages(); }};
     }},
    {"CheckListImages",
     [](TForm* Form) {
         THTMLCheckList* list = CheckList(Form);
         TImageList* images = heldtest::LoneImageList();
         list->SetImages(images);
         return THeld{list, images, [list] { return !list->Images(); }};
     }},
    {"CheckListPictureContainer",
     [](TForm* Form) {
         THTMLCheckList* list = CheckList(Form);
         auto* pictures = new TPictureContainer(nullptr);
         list->SetPictureContainer(pictures);
         return THeld{list, pictures, [list] { return !list->PictureContainer(); }};
     }},
    {"OfficeCheckBoxImages",
     [](TForm* Form) {
         auto* box = Placed<TKvxOfficeCheckBox>(Form, 20, 20, 160, 24);
         box->SetCaption("Keep");
         TImageList* images = heldtest::LoneImageList();
         box->SetImages(images);
         return THeld{box, images, [box] { return !box->Images(); }};
     }},
    {"OfficeRadioButtonPictureContainer",
     [](TForm* Form) {
         auto* button = Placed<TKvxOfficeRadioButton>(Form, 20, 20, 160, 24);
         button->SetCaption("One");
         auto* pictures = new TPictureContainer(nullptr);
         button->SetPictureContainer(pictures);
         return THeld{button, pictures, [button] { return !button->PictureContainer(); }};
     }},
    {"RadioGroupPictureContainer",
     [](TForm* Form) {
         auto* group = Placed<TKvxOfficeRadioGroup>(Form, 20, 20, 200, 100);
         // The items go in first, so the container is handed to a group that already has entries
         // and not to an empty one.
         group->Items()->Add("One");
         group->Items()->Add("Two");
         auto* pictures = new TPictureContainer(nullptr);
         group->SetPictureContainer(pictures);
         return THeld{group, pictures, [group] { return !group->PictureContainer(); }};
     }},
};

// The fixture adds nothing of its own; it exists to carry a THeldCase as the test parameter, and
// each case builds what it needs on the form it is given.
class HeldByControls : public ::testing::TestWithParam<THeldCase> {};

TEST_P(HeldByControls, HolderLetsGoOfFreedTargetAndGoesOnWorking) {
    heldtest::RunHeldCase(GetParam());
}

// GoogleTest wants parameter names that are unique within the suite and made of letters, digits
// and underscores. Keep to that when naming a new entry in kCases, since CaseName supplies the
// suffix for each test.
INSTANTIATE_TEST_SUITE_P(Holders, HeldByControls, ::testing::ValuesIn(kCases), heldtest::CaseName);

} // namespace
