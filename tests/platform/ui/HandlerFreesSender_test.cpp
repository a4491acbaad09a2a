// The events the platform's components raise from the user's input, each with a handler that frees its
// sender or the sender's form (tests/FreedSender.h); then a handler that frees its sender and runs a
// modal loop before it returns, and one that frees the sender twice over.
#include <gtest/gtest.h>

#include "platform/rtl/Persistent.h"
#include "platform/testing/Desktop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TrackBar.h"
#include "tests/FreedSender.h"

using namespace plat;
using namespace freedsender;

namespace {

template <class T> T* Put(TForm* Form, int Top, int Height = 24) {
    auto* control = new T(Form);
    control->SetParent(Form);
    control->SetBounds(20, Top, 160, Height);
    return control;
}

TListBox* PickList(TForm* Form, TListBoxStyle Style = lbStandard) {
    auto* list = Put<TListBox>(Form, 20, 120);
    list->SetStyle(Style);
    for (const char* s : {"one", "two", "three"})
        list->Items()->Add(s);
    return list;
}

TComboBox* Combo(TForm* Form) {
    auto* combo = Put<TComboBox>(Form, 20);
    combo->SetStyle(csDropDownList);
    for (const char* s : {"one", "two", "three"})
        combo->Items()->Add(s);
    return combo;
}

// The first row of a list box, where a click picks it.
TPoint FirstRow(TListBox* List) {
    const TRect r = List->ItemRect(0);
    return TPoint(r.Left + 10, (r.Top + r.Bottom) / 2);
}

void TypeInto(TTestDriver& Driver, TWinControl* Control, uint16_t Key) {
    Control->SetFocus();
    Driver.Pump();
    Driver.PressKey(Key);
}

TMenuItem* MenuItem(TForm* Form, TMenuItem* Parent, const char* Caption) {
    auto* item = new TMenuItem(Form);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

// A bar of File > Open (Ctrl+O) on the form.
TMenuItem* OpenOnTheBar(TForm* Form) {
    auto* menu = new TMainMenu(Form);
    TMenuItem* open = MenuItem(Form, MenuItem(Form, menu->Items(), "&File"), "&Open");
    open->SetShortCut(TShortCut(scCtrl | 'O'));
    Form->SetMenu(menu);
    return open;
}

// Runs the menu loop that Open starts, pressing Key inside it.
void InTheMenuLoop(uint16_t Key, TTestDriver& Driver, const std::function<void()>& Open) {
    SetMenuLoopHook([&Driver, Key](TMenu*) { Driver.PressKey(Key); });
    const ScopeGuard unhook([] { SetMenuLoopHook(nullptr); });
    Open();
}

const auto kControlRows = Rows({
    {"PaintBoxOnPaint",
     [](TTestDriver& d, TForm* f) {
         auto* box = Put<TPaintBox>(f, 20, 80);
         return TSender{box, HandlerOf(box->OnPaint), Repaint(d, box)};
     }},
    {"ListBoxOnClick",
     [](TTestDriver& d, TForm* f) {
         TListBox* list = PickList(f);
         return TSender{list, HandlerOf(list->OnClick), [&d, list] { d.Click(list, FirstRow(list)); }};
     }},
    {"ListBoxOnClickByKey",
     [](TTestDriver& d, TForm* f) {
         TListBox* list = PickList(f);
         return TSender{list, HandlerOf(list->OnClick), [&d, list] { TypeInto(d, list, VK_DOWN); }};
     }},
    {"ListBoxOnDblClick",
     [](TTestDriver& d, TForm* f) {
         TListBox* list = PickList(f);
         return TSender{list, HandlerOf(list->OnDblClick),
                        [&d, list] { d.DoubleClick(list, FirstRow(list)); }};
     }},
    {"ListBoxOnDrawItem",
     [](TTestDriver& d, TForm* f) {
         TListBox* list = PickList(f, lbOwnerDrawFixed);
         return TSender{list, HandlerOf(list->OnDrawItem), Repaint(d, list)};
     }},
    {"ListBoxOnKeyDown",
     [](TTestDriver& d, TForm* f) {
         TListBox* list = PickList(f);
         return TSender{list, HandlerOf(list->OnKeyDown), [&d, list] { TypeInto(d, list, VK_DOWN); }};
     }},
    {"ButtonOnClick",
     [](TTestDriver& d, TForm* f) {
         auto* button = Put<TButton>(f, 20);
         return TSender{button, HandlerOf(button->OnClick), [&d, button] { d.Click(button); }};
     }},
    {"ButtonOnClickByEnter",
     [](TTestDriver& d, TForm* f) {
         auto* button = Put<TButton>(f, 20);
         button->SetDefault(true);
         auto* edit = Put<TEdit>(f, 60);
         return TSender{button, HandlerOf(button->OnClick), [&d, edit] { TypeInto(d, edit, VK_RETURN); }};
     }},
    {"ButtonOnMouseDown",
     [](TTestDriver& d, TForm* f) {
         auto* button = Put<TButton>(f, 20);
         return TSender{button, HandlerOf(button->OnMouseDown), [&d, button] { d.Click(button); }};
     }},
    {"CheckBoxOnClick",
     [](TTestDriver& d, TForm* f) {
         auto* box = Put<TCheckBox>(f, 20);
         return TSender{box, HandlerOf(box->OnClick), [&d, box] { d.Click(box); }};
     }},
    {"SpeedButtonOnClick",
     [](TTestDriver& d, TForm* f) {
         auto* button = Put<TSpeedButton>(f, 20);
         return TSender{button, HandlerOf(button->OnClick), [&d, button] { d.Click(button); }};
     }},
    {"EditOnChange",
     [](TTestDriver& d, TForm* f) {
         auto* edit = Put<TEdit>(f, 20);
         return TSender{edit, HandlerOf(edit->OnChange), [&d, edit] { TypeInto(d, edit, 'A'); }};
     }},
    {"EditOnKeyPress",
     [](TTestDriver& d, TForm* f) {
         auto* edit = Put<TEdit>(f, 20);
         return TSender{edit, HandlerOf(edit->OnKeyPress), [&d, edit] { TypeInto(d, edit, 'A'); }};
     }},
    {"EditOnExit",
     [](TTestDriver& d, TForm* f) {
         auto* edit = Put<TEdit>(f, 20);
         auto* other = Put<TEdit>(f, 60);
         return TSender{edit, HandlerOf(edit->OnExit), [&d, edit, other] {
                            edit->SetFocus();
                            d.Pump();
                            d.Click(other);
                        }};
     }},
    {"ComboBoxOnChange",
     [](TTestDriver& d, TForm* f) {
         TComboBox* combo = Combo(f);
         return TSender{combo, HandlerOf(combo->OnChange), [&d, combo] { TypeInto(d, combo, VK_DOWN); }};
     }},
    {"ComboBoxOnSelectFromItsList",
     [](TTestDriver& d, TForm* f) {
         TComboBox* combo = Combo(f);
         return TSender{combo, HandlerOf(combo->OnSelect), [&d, combo] {
                            d.Click(combo);
                            TCustomListBox* list = combo->ListPart();
                            const TRect r = list->ItemRect(1);
                            d.Click(list, TPoint(r.Left + 10, (r.Top + r.Bottom) / 2));
                        }};
     }},
    {"TrackBarOnChange",
     [](TTestDriver& d, TForm* f) {
         auto* bar = Put<TTrackBar>(f, 20, 45);
         return TSender{bar, HandlerOf(bar->OnChange), [&d, bar] { TypeInto(d, bar, VK_RIGHT); }};
     }},
    {"PageControlOnChange",
     [](TTestDriver& d, TForm* f) {
         auto* pages = Put<TPageControl>(f, 20, 120);
         for (const char* caption : {"One", "Two"}) {
             auto* sheet = new TTabSheet(f);
             sheet->SetCaption(caption);
             sheet->SetPageControl(pages);
         }
         return TSender{pages, HandlerOf(pages->OnChange), [&d, pages] {
                            const TRect r = pages->TabRect(1);
                            d.Click(pages, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
                        }};
     }},
    {"TimerOnTimer",
     [](TTestDriver& d, TForm* f) {
         auto* timer = new TTimer(f);
         timer->SetInterval(10);
         return TSender{timer, HandlerOf(timer->OnTimer), [&d] { d.Advance(10); }};
     }},
    {"MenuItemOnClickFromTheBar",
     [](TTestDriver& d, TForm* f) {
         TMenuItem* open = OpenOnTheBar(f);
         return TSender{open, HandlerOf(open->OnClick),
                        [&d] { InTheMenuLoop('O', d, [&d] { d.PressKey('F', modAlt); }); }};
     }},
    {"MenuItemOnClickByShortCut",
     [](TTestDriver& d, TForm* f) {
         TMenuItem* open = OpenOnTheBar(f);
         return TSender{open, HandlerOf(open->OnClick), [&d] { d.PressKey('O', modControl); }};
     }},
    {"PopupMenuItemOnClick",
     [](TTestDriver& d, TForm* f) {
         auto* menu = new TPopupMenu(f);
         TMenuItem* item = MenuItem(f, menu->Items(), "&Remove");
         auto* panel = Put<TPanel>(f, 20, 80);
         panel->SetPopupMenu(menu);
         return TSender{item, HandlerOf(item->OnClick), [&d, panel] {
                            InTheMenuLoop('R', d, [&d, panel] { d.Click(panel, TPoint(20, 20), tbRight); });
                        }};
     }},
});

const auto kFormRows = Rows(
    {
        {"FormOnClose",
         [](TTestDriver& d, TForm* f) {
             return TSender{f, HandlerOf(f->OnClose), [&d, f] { d.ClickCloseButton(f); }};
         },
         true},
        {"FormOnCloseQuery",
         [](TTestDriver& d, TForm* f) {
             return TSender{f, HandlerOf(f->OnCloseQuery), [&d, f] { d.ClickCloseButton(f); }};
         },
         true},
        {"FormOnResize",
         [](TTestDriver& d, TForm* f) {
             return TSender{f, HandlerOf(f->OnResize),
                            [&d, f] { TDesktop(d).ResizeWindow(f->Handle(), TSize(500, 400)); }};
         }},
        {"FormOnKeyDown",
         [](TTestDriver& d, TForm* f) {
             f->SetKeyPreview(true);
             auto* edit = Put<TEdit>(f, 20);
             return TSender{f, HandlerOf(f->OnKeyDown), [&d, edit] { TypeInto(d, edit, 'A'); }};
         }},
        {"FormOnClick",
         [](TTestDriver& d, TForm* f) {
             return TSender{f, HandlerOf(f->OnClick), [&d, f] { d.Click(f, TPoint(300, 200)); }};
         }},
    },
    true);

class FreedSender : public ::testing::TestWithParam<TFreedRow> {};

} // namespace

TEST_P(FreedSender, GoesOnceItsMessageIsDone) {
    RunFreedRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Controls, FreedSender, ::testing::ValuesIn(kControlRows), RowName);
INSTANTIATE_TEST_SUITE_P(Forms, FreedSender, ::testing::ValuesIn(kFormRows), RowName);

namespace {

class HandlerFreesSender : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        FormRef = Form;
        Form->SetBounds(100, 100, 300, 200);
        Button = new TButton(Form);
        ButtonRef = Button;
        Button->SetParent(Form);
        Button->SetBounds(10, 10, 80, 25);
        Button->SetCaption("Go");
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { delete FormRef.Get(); }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TButton* Button = nullptr;
    TPersistentRef<TForm> FormRef;
    TPersistentRef<TButton> ButtonRef;
};

} // namespace

// The handler frees its sender and the form and then asks the user: the message box's loop runs
// messages of its own, yet the two stay whole until the click is done, and then go. (References to
// them are empty from the delete on; the sanitizers see a read of either once it went.)
TEST_F(HandlerFreesSender, AndRunsAModalLoopBeforeItReturns) {
    bool wholeInTheLoop = false;
    Driver.AnswerNextModal([&](TCustomForm& box) {
        wholeInTheLoop = Button->Caption() == "Go" && Form->ComponentCount() == 1;
        Driver.ClickButton(&box, "OK");
    });
    Button->OnClick = [this](TObject* Sender) {
        delete Sender;
        delete Form;
        MessageDlg("Gone", mtInformation, mbOKCancel, 0);
    };
    Driver.Click(Button);
    Driver.Pump();
    EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "the message box showed";
    EXPECT_TRUE(wholeInTheLoop) << "the button or its form went while the box showed";
    EXPECT_TRUE(ButtonRef.Lost());
    EXPECT_TRUE(FormRef.Lost());
}

// The handler frees the form, which owns the sender, then the sender, and the sender once more: each
// goes once.
TEST_F(HandlerFreesSender, TwiceOverAndWithItsFormGoesOnce) {
    Button->OnClick = [this](TObject* Sender) {
        delete Form;
        delete Sender;
        delete Sender;
    };
    Driver.Click(Button);
    Driver.Pump();
    EXPECT_TRUE(ButtonRef.Lost());
    EXPECT_TRUE(FormRef.Lost());
}

// Another form's timer closes the form, whose OnClose frees it: a close that code asks for, outside
// the form's messages, goes on with a whole form too.
TEST_F(HandlerFreesSender, ClosedByCodeOutsideItsMessages) {
    TForm* other = NewForm<TForm>(Application);
    auto* timer = new TTimer(other);
    timer->SetInterval(10);
    timer->OnTimer = [this](TObject* Sender) {
        static_cast<TTimer*>(Sender)->SetEnabled(false);
        if (TForm* form = FormRef)
            form->Close();
    };
    Form->OnClose = [](TObject* Sender, TCloseAction&) { delete Sender; };
    Driver.Advance(10);
    EXPECT_TRUE(FormRef.Lost());
    delete other;
}
