// The events the platform's components raise from the user's input, each with a handler that frees its
// sender or the sender's form (tests/FreedSender.h); then a handler that frees its sender and runs a
// modal loop before it returns, and one that frees the sender twice over.
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/Persistent.h"
#include "platform/testing/Desktop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/UpDown.h"
#include "tests/FreedSender.h"

using namespace plat;
using namespace freedsender;

namespace {

// A control owned and held by Parent.
template <class T> T* Put(TWinControl* Parent, int Top, int Height = 24) {
    auto* control = new T(Parent);
    control->SetParent(Parent);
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
    {"ScrollBarOnScrollFromItsArrow",
     [](TTestDriver& d, TForm* f) {
         auto* bar = Put<TScrollBar>(f, 20, 17);
         return TSender{bar, HandlerOf(bar->OnScroll), [&d, bar] { d.Click(bar, TPoint(4, 8)); }};
     }},
    {"UpDownOnClick",
     [](TTestDriver& d, TForm* f) {
         auto* upDown = Put<TUpDown>(f, 20, 40);
         return TSender{upDown, HandlerOf(upDown->OnClick), [&d, upDown] { d.Click(upDown, TPoint(8, 8)); }};
     }},
    // Its arrow held, the up-down steps on from a timer of its own: the step after the press frees it.
    {"UpDownOnChangingFromItsRepeat",
     [](TTestDriver& d, TForm* f) {
         auto* upDown = Put<TUpDown>(f, 20, 40);
         upDown->SetMax(100);
         THandOut afterThePress = [upDown](std::function<void()> Body) {
             upDown->OnChanging = [Body, steps = 0](TObject*, bool&) mutable {
                 if (++steps > 1)
                     Body();
             };
         };
         return TSender{upDown, afterThePress, [&d, upDown] {
                            const TPoint arrow = upDown->ClientToScreen(TPoint(8, 8));
                            d.Press(arrow);
                            d.Advance(600, 10);
                            d.Release(arrow);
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
// messages of its own. The two have left the screen and every list at the delete, yet stay readable
// until the click is done, and then go. (References to them are empty from the delete on; the
// sanitizers see a read of either once it went.)
TEST_F(HandlerFreesSender, AndRunsAModalLoopBeforeItReturns) {
    const HWND formWindow = Form->Handle();
    bool leftButReadableInTheLoop = false;
    Driver.AnswerNextModal([&](TCustomForm& box) {
        leftButReadableInTheLoop = Button->Caption() == "Go" && Form->ComponentCount() == 0 &&
                                   Button->Parent() == nullptr && !IsWindow(formWindow);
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
    EXPECT_TRUE(leftButReadableInTheLoop) << "the button or its form was still in place while the box showed";
    EXPECT_TRUE(ButtonRef.Lost());
    EXPECT_TRUE(FormRef.Lost());
}

// A handler that empties its own panel, or its form's components, one at a time from the front: each
// delete takes one out of the list, the handler's own sender too (and the panel its controls), so the
// loop ends.
TEST_F(HandlerFreesSender, ThatEmptiesItsOwnContainerSeesEachGo) {
    struct TWay {
        const char* Name;
        std::function<int(TForm*, TWinControl*)> Count;
        std::function<TComponent*(TForm*, TWinControl*)> Front;
    };
    const TWay ways[] = {
        {"a panel's controls", [](TForm*, TWinControl* p) { return p->ControlCount(); },
         [](TForm*, TWinControl* p) -> TComponent* { return p->Controls(0); }},
        {"a form's components", [](TForm* f, TWinControl*) { return f->ComponentCount(); },
         [](TForm* f, TWinControl*) { return f->Components(0); }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        auto* form = NewForm<TForm>(Application);
        TPersistentRef<TForm> formRef(form);
        form->SetBounds(100, 100, 300, 200);
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(0, 0, 300, 150);
        TButton* first = nullptr;
        for (int i = 0; i < 3; ++i) {
            auto* button = new TButton(form);
            button->SetParent(panel);
            button->SetBounds(10, 10 + 30 * i, 80, 25);
            if (!first)
                first = button;
        }
        form->Show();
        Driver.Pump();
        const int before = way.Count(form, panel);
        int deletes = 0;
        first->OnClick = [&](TObject*) {
            // A loop that never ends here would be stopped well past the count.
            while (way.Count(form, panel) > 0 && deletes < 100) {
                delete way.Front(form, panel);
                ++deletes;
            }
        };
        Driver.Click(first);
        Driver.Pump();
        EXPECT_EQ(way.Count(form, panel), 0);
        EXPECT_LE(deletes, before) << "a delete left what it deleted in the list";
        delete formRef.Get();
    }
}

// A button frees its form and then works on for a while, letting the loop run: the form is off the
// screen and out of every list at once, and its timer ticks no more.
TEST_F(HandlerFreesSender, AFreedFormLeavesTheScreenAndItsTimersAtOnce) {
    auto* timer = new TTimer(Form);
    timer->SetInterval(20);
    int ticks = 0;
    timer->OnTimer = [&ticks](TObject*) { ++ticks; };
    const HWND window = Form->Handle();
    int ticksAfter = -1;
    bool gone = false;
    Button->OnClick = [&](TObject*) {
        const TComponent* form = Form;
        delete Form;
        gone = !IsWindow(window);
        for (int i = 0; i < Screen->FormCount(); ++i)
            gone = gone && Screen->Forms(i) != form;
        for (int i = 0; i < Application->ComponentCount(); ++i)
            gone = gone && Application->Components(i) != form;
        const int atTheDelete = ticks;
        for (int i = 0; i < 25; ++i) {
            Driver.Clock().Advance(20);
            Application->ProcessMessages();
        }
        ticksAfter = ticks - atTheDelete;
    };
    Driver.Advance(40);
    EXPECT_GT(ticks, 0) << "the timer ran before";
    Driver.Click(Button);
    Driver.Pump();
    EXPECT_TRUE(gone) << "the form is still on the screen or in a list after its delete";
    EXPECT_EQ(ticksAfter, 0) << "the freed form's timer went on";
    EXPECT_TRUE(FormRef.Lost());
}

// A control made of controls it owns and holds (a field with its button) is freed by that button: the
// handler, and the control's own code after it, still reach the other parts, which left the screen with
// it.
TEST_F(HandlerFreesSender, TheOtherPartsOfAFreedCompoundControlWaitWithIt) {
    class TCompound : public TPanel {
    public:
        explicit TCompound(TComponent* Owner)
            : TPanel(Owner), Field(Put<TEdit>(this, 10)), Go(Put<TButton>(this, 40)) {
            Field->SetCaption("kept");
        }
        TEdit* Field;
        TButton* Go;
    };
    auto* compound = new TCompound(Form);
    compound->SetParent(Form);
    compound->SetBounds(100, 10, 190, 80);
    Driver.Pump();
    const HWND fieldWindow = compound->Field->Handle();
    std::string read;
    bool fieldLeft = false;
    compound->Go->OnClick = [&](TObject*) {
        delete compound;
        fieldLeft = !IsWindow(fieldWindow) && compound->Field->Parent() == nullptr;
        read = compound->Field->Text();
    };
    Driver.Click(compound->Go);
    Driver.Pump();
    EXPECT_TRUE(fieldLeft) << "the field is still on the screen or in its parent";
    EXPECT_EQ(read, "kept");
}

// A control that keeps its timer as a member, not among what it owns, is freed by a button on it while
// its timer runs; the code after the event starts the timer again, as a control does after the event it
// raised. The timer stopped at the delete and stays stopped while the handler goes on.
TEST_F(HandlerFreesSender, AMemberTimerStopsForGoodWithItsControl) {
    class TTicking : public TPanel {
    public:
        explicit TTicking(TComponent* Owner) : TPanel(Owner), Timer(std::make_unique<TPartTimer>(this)) {
            Timer->SetInterval(20);
            Timer->OnTimer = [this](TObject*) { ++Ticks; };
        }
        std::unique_ptr<TTimer> Timer;
        int Ticks = 0;
    };
    auto* panel = new TTicking(Form);
    panel->SetParent(Form);
    panel->SetBounds(100, 10, 150, 100);
    Button->SetParent(panel);
    Driver.Advance(40);
    ASSERT_GT(panel->Ticks, 0) << "the timer ran before";
    int ticksAfter = -1;
    Button->OnClick = [&](TObject*) {
        delete panel;
        panel->Timer->SetEnabled(false);
        panel->Timer->SetEnabled(true);
        const int atTheDelete = panel->Ticks;
        for (int i = 0; i < 10; ++i) {
            Driver.Clock().Advance(20);
            Application->ProcessMessages();
        }
        ticksAfter = panel->Ticks - atTheDelete;
    };
    Driver.Click(Button);
    Driver.Pump();
    EXPECT_EQ(ticksAfter, 0) << "the freed control's timer went on";
    EXPECT_TRUE(ButtonRef.Lost());
}

// The main form freed by a handler of its own, at once or by Release, from its button or its timer:
// Run ends, as it does when the main form is closed.
TEST(MainFormFreedByItsHandler, EndsRun) {
    struct TWay {
        const char* Name;
        bool ByTimer;
        bool Release;
    };
    for (const TWay way :
         {TWay{"deleted by its button", false, false}, TWay{"released by its button", false, true},
          TWay{"deleted by its timer", true, false}, TWay{"released by its timer", true, true}}) {
        SCOPED_TRACE(way.Name);
        TTestDriver driver;
        auto* form = NewForm<TForm>(Application);
        TPersistentRef<TForm> formRef(form);
        form->SetBounds(100, 100, 300, 200);
        auto* button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(10, 10, 80, 25);
        auto* timer = new TTimer(form);
        timer->SetInterval(10);
        Application->SetMainForm(form);
        const auto freeIt = [&](TObject*) {
            if (way.Release)
                form->Release();
            else
                delete form;
        };
        if (way.ByTimer)
            timer->OnTimer = freeIt;
        else
            button->OnClick = freeIt;
        int idles = 0;
        bool stopped = false;
        Application->OnIdle = [&](TObject*, bool& done) {
            done = false;
            if (++idles == 1) {
                // The click comes as the button's own messages, which the loop of Run takes.
                if (way.ByTimer)
                    driver.Clock().Advance(10);
                else
                    for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
                        PostMessage(button->Handle(), message, 0, MAKELPARAM(5, 5));
            } else if (idles == 200) {
                // Run would go on for ever.
                stopped = true;
                Application->Terminate();
            }
        };
        Application->Run();
        Application->OnIdle = nullptr;
        EXPECT_TRUE(formRef.Lost());
        EXPECT_FALSE(stopped) << "Run went on after its main form went";
        delete formRef.Get();
    }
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

// A modal form freed by one of its closing events, closed by its OK button, by its close button or
// through ModalRun: the run reads nothing of it once it went, and ShowModal answers what the form was
// closed with (ModalRun, which holds the form, answers that it went).
TEST(ModalFormFreedByItsClosingEvent, AnswersWhatItWasClosedWith) {
    enum TCloser { ByOk, ByCloseButton, ThroughModalRun };
    struct TEventWay {
        const char* Name;
        std::function<void(TForm*, std::function<void()>)> Hook;
    };
    const TEventWay events[] = {
        {"OnCloseQuery",
         [](TForm* f, std::function<void()> body) { f->OnCloseQuery = [body](TObject*, bool&) { body(); }; }},
        {"OnClose",
         [](TForm* f, std::function<void()> body) {
             f->OnClose = [body](TObject*, TCloseAction&) { body(); };
         }},
        {"OnHide", [](TForm* f, std::function<void()> body) { f->OnHide = [body](TObject*) { body(); }; }},
    };
    for (const TEventWay& event : events)
        for (const TCloser closer : {ByOk, ByCloseButton, ThroughModalRun}) {
            SCOPED_TRACE(std::string(event.Name) + (closer == ByOk            ? ", closed by OK"
                                                    : closer == ByCloseButton ? ", closed by its close button"
                                                                              : ", through ModalRun"));
            TTestDriver driver;
            if (closer == ByCloseButton && !driver.IsHeadless())
                continue; // the test cannot press a window manager's close button on X
            auto* form = NewForm<TForm>(Application);
            TPersistentRef<TForm> formRef(form);
            form->SetBounds(100, 100, 300, 200);
            auto* ok = new TButton(form);
            ok->SetParent(form);
            ok->SetBounds(10, 10, 80, 25);
            ok->SetCaption("OK");
            ok->SetModalResult(mrOk);
            int freed = 0;
            event.Hook(form, [&] {
                ++freed;
                delete formRef.Get();
                // What a handler does next: the freed block is taken by something else.
                std::vector<char> reuse(sizeof(TForm), 'A');
                (void)reuse;
            });
            driver.AnswerNextModal([&](TCustomForm& shown) {
                if (closer == ByCloseButton)
                    driver.ClickCloseButton(&shown);
                else
                    driver.Click(ok);
            });
            const int answer = closer == ThroughModalRun ? ModalRun(formRef) : form->ShowModal();
            driver.Pump();
            EXPECT_EQ(freed, 1);
            EXPECT_TRUE(formRef.Lost());
            EXPECT_EQ(answer, closer == ByOk ? mrOk : mrCancel);
            delete formRef.Get();
        }
}
