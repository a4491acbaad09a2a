/*
 * Builds a bar of nine buttons and runs its mouse, keyboard, focus and layout. A press, a timer
 * repeat or the space key ends in TPlotNavButton::Click, whose OnClick leads to BtnClick, which
 * refreshes the button states and fires OnButtonClicked. FFocusedButton is shared by the mouse
 * path, the arrow keys and the button's own Paint. Each size request goes through Layout once the
 * buttons exist and loading is over.
 */
#include "chart_dialogs/PlotNavigator.h"

#include <algorithm>

#include "chart/PlotConst.h"
#include "platform/backend/InputCodes.h"
#include "platform/gfx/GfxResources.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Timer.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TPlotNavButton, TSpeedButton)
PLAT_PROPERTIES(TPlotNavButton) {}

PLAT_CLASS_INFO(TCustomPlotNavigator, TCustomPanelNoCaption)
PLAT_PROPERTIES(TCustomPlotNavigator) {
    props.Event("OnButtonClicked", &TCustomPlotNavigator::OnButtonClicked);
}

namespace {

constexpr const char* kButtonNames[] = {"First",  "Prior", "Next", "Last",  "Insert",
                                        "Delete", "Edit",  "Post", "Cancel"};
// The names are indexed by the same number as the buttons, so a new enum value without a name must
// stop the build.
static_assert(std::size(kButtonNames) == kPlotNavigateButtons);

// Gives null when the button sits on some other parent; Paint then leaves the focus frame out.
TCustomPlotNavigator* BarOf(const TControl* Button) {
    return dynamic_cast<TCustomPlotNavigator*>(Button->Parent());
}

} // namespace

// ---- TPlotNavButton ----

TPlotNavButton::TPlotNavButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TPlotNavButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    if (!FRepeatTimer) {
        FRepeatTimer = new TTimer(this);
        FRepeatTimer->SetEnabled(false);
        FRepeatTimer->OnTimer = [this](TObject* sender) { TimerExpired(sender); };
    }
    // The interval is set on each press because an earlier hold leaves it at the shorter repeat
    // pause.
    FRepeatTimer->SetInterval(kInitialRepeatPause);
    FRepeatTimer->SetEnabled(true);
    Click();
}

void TPlotNavButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The timer stops before the inherited release runs, so no repeat can follow it.
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    TemporaryChange releasing(FReleasing, true);
    TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TPlotNavButton::Click() {
    if (!FReleasing)
        TSpeedButton::Click();
}

// The first expiry shortens the interval, so a button held down clicks at about 0, 400, 500 and
// 600 ms.
void TPlotNavButton::TimerExpired(TObject*) {
    FRepeatTimer->SetInterval(kRepeatPause);
    // With the pointer dragged off the button the click is skipped but the timer runs on, so
    // repeating resumes when the pointer comes back.
    if (State() != bsDown || !MouseCapture())
        return;
    // If Click throws, the guard stops the timer; otherwise the same failure would come back every
    // 100 ms. A normal return dismisses the guard and the repeat goes on.
    ScopeGuard stop([this] { FRepeatTimer->SetEnabled(false); });
    Click();
    stop.Dismiss();
}

void TPlotNavButton::Paint() {
    TSpeedButton::Paint();
    TCustomPlotNavigator* bar = BarOf(this);
    if (!bar || !bar->Focused() || bar->FocusedButton() != FIndex)
        return;
    TRect r = ClientRect();
    InflateRect(r, -3, -3);
    // The frame moves one pixel with the pressed look of the button.
    if (State() == bsDown)
        OffsetRect(r, 1, 1);
    Canvas()->DrawFocusRect(r);
}

// ---- TCustomPlotNavigator ----

TCustomPlotNavigator::TCustomPlotNavigator(TComponent* AOwner)
    : TCustomPanelNoCaption(AOwner), FHints(std::make_unique<TStringList>()),
      FDefaultHints(std::make_unique<TStringList>()) {
    SetControlStyle((ControlStyle() & ~(csAcceptsControls | csSetCaption)) | csOpaque);
    FHints->OnChange = [this](TObject*) { ApplyHints(); };
    // The order must match TPlotNavigateBtn, and all nine entries must be there before ApplyHints,
    // which reads one per button.
    for (const std::string* hint :
         {&ChartTextNavigatorFirst, &ChartTextNavigatorPrior, &ChartTextNavigatorNext,
          &ChartTextNavigatorLast, &ChartTextNavigatorInsert, &ChartTextNavigatorDelete,
          &ChartTextNavigatorEdit, &ChartTextNavigatorPost, &ChartTextNavigatorCancel})
        FDefaultHints->Add(*hint);
    // The buttons must exist before SetBounds below, which skips the layout while FButtons[0] is
    // null. A virtual call in a constructor runs this class's version, so a subclass's override of
    // CreateButtons is not reached from here.
    CreateButtons();
    ApplyHints();
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetBounds(Left(), Top(), 241, 25);
    FFocusedButton = 0;
}

TCustomPlotNavigator::~TCustomPlotNavigator() {
    // Unregisters the bar from its panel, which would otherwise keep a pointer to a destroyed
    // listener.
    SetPanel(nullptr);
}

void TCustomPlotNavigator::CreateButtons() {
    for (int i = 0; i < kPlotNavigateButtons; ++i) {
        auto* button = new TPlotNavButton(this);
        button->SetFlat(true);
        button->SetIndex(static_cast<TPlotNavigateBtn>(i));
        button->SetVisible(true);
        // Buttons start disabled; the base EnableButtons is empty, so enabling them is up to a
        // subclass.
        button->SetEnabled(false);
        button->SetBounds(20 * i, 0, 20, 18);
        LoadBitmapResource(*button->Glyph(), std::string("PlotNav_") + kButtonNames[i]);
        button->SetNumGlyphs(2);
        button->OnClick = [this, button](TObject*) { BtnClick(button->Index()); };
        button->OnMouseDown = [this, button](TObject*, TMouseButton, TShiftState, int, int) {
            ButtonMouseDown(button);
        };
        button->SetParent(this);
        FButtons[i] = button;
    }
    // The record-editing buttons are made but hidden. Layout gives them no room until a subclass
    // shows them.
    for (TPlotNavigateBtn hidden : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel})
        FButtons[hidden]->SetVisible(false);
}

void TCustomPlotNavigator::SetHints(TStrings* Value) {
    FHints->Assign(Value);
}

void TCustomPlotNavigator::ApplyHints() {
    for (int i = 0; i < kPlotNavigateButtons; ++i) {
        if (!FButtons[i])
            continue;
        // The default goes in first, so emptying or removing a replacement brings the default hint
        // back.
        FButtons[i]->SetHint(FDefaultHints->Strings(i));
        if (i < FHints->Count() && !FHints->Strings(i).empty())
            FButtons[i]->SetHint(FHints->Strings(i));
    }
}

TSize TCustomPlotNavigator::Layout(int Width, int Height) {
    int visible = 0;
    for (TPlotNavButton* b : FButtons)
        visible += b->Visible();
    // Counting at least one button keeps the division below from dividing by zero when all are
    // hidden.
    const int n = std::max(visible, 1);
    Width = std::max(Width, n * FMinButtonSize.cx);
    Height = std::max(Height, FMinButtonSize.cy);
    FButtonWidth = Width / n;
    // An unaligned bar shrinks to a whole number of button widths: 241 pixels for four buttons
    // become 240, and no pixels are left over.
    if (Align() == alNone)
        Width = n * FButtonWidth;
    const int extra = Width - n * FButtonWidth;
    // The pixels left over are spread over the buttons, not all given to the last one.
    int spread = n / 2, x = 0;
    const int buttonHeight = BorderStyle() == bsSingle ? Height - 4 : Height;
    for (TPlotNavButton* b : FButtons) {
        if (!b->Visible()) {
            // Hidden buttons are parked just past the right edge and keep their size.
            b->SetBounds(Width + 1, 0, b->Width(), b->Height());
            continue;
        }
        int w = FButtonWidth;
        // Each button charges the leftover to a running balance and gets one more pixel when that
        // goes below zero. For an aligned bar of 203 pixels and four buttons, extra is 3 and
        // spread starts at 2, which gives widths of 51, 50, 51 and 51.
        spread -= extra;
        if (spread < 0) {
            ++w;
            spread += n;
        }
        b->SetBounds(x, 0, w, buttonHeight);
        x += w;
    }
    return TSize(Width, Height);
}

void TCustomPlotNavigator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!(ComponentState() & csLoading) && FButtons[0]) {
        const TSize size = Layout(AWidth, AHeight);
        AWidth = size.cx;
        AHeight = size.cy;
    }
    TCustomPanelNoCaption::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The inherited call comes first because it ends the loading state; SetBounds then does the layout
// it skipped while properties were being read.
void TCustomPlotNavigator::Loaded() {
    TCustomPanelNoCaption::Loaded();
    SetBounds(Left(), Top(), Width(), Height());
    ApplyHints();
    EnableButtons();
}

void TCustomPlotNavigator::BtnClick(TPlotNavigateBtn Index) {
    EnableButtons();
    if (OnButtonClicked)
        OnButtonClicked(Index);
}

void TCustomPlotNavigator::ButtonMouseDown(TPlotNavButton* Button) {
    const int old = FFocusedButton;
    // The index changes before SetFocus, so DoEnter repaints the newly pressed button. If the bar
    // already has the focus, the old button must be repainted too, to lose its frame.
    FFocusedButton = Button->Index();
    if (TabStop() && !Focused() && CanFocus()) {
        SetFocus();
    } else if (Focused() && old != FFocusedButton) {
        FButtons[old]->Invalidate();
        Button->Invalidate();
    }
}

void TCustomPlotNavigator::RepaintFocusedButton() {
    FButtons[FFocusedButton]->Invalidate();
}

void TCustomPlotNavigator::DoEnter() {
    RepaintFocusedButton();
    TCustomPanelNoCaption::DoEnter();
}

void TCustomPlotNavigator::DoExit() {
    RepaintFocusedButton();
    TCustomPanelNoCaption::DoExit();
}

void TCustomPlotNavigator::KeyDown(uint16_t& Key, TShiftState Shift) {
    const int old = FFocusedButton;
    switch (Key) {
    case VK_SPACE:
        if (FButtons[FFocusedButton]->Enabled())
            FButtons[FFocusedButton]->Click();
        break;
    case VK_LEFT:
        // The arrows pass over hidden buttons, and with no visible one further on the focus stays
        // where it is. Disabled buttons can still take the focus, but the space key does not click
        // them.
        for (int i = FFocusedButton - 1; i >= 0; --i)
            if (FButtons[i]->Visible()) {
                FFocusedButton = i;
                break;
            }
        break;
    case VK_RIGHT:
        for (int i = FFocusedButton + 1; i < kPlotNavigateButtons; ++i)
            if (FButtons[i]->Visible()) {
                FFocusedButton = i;
                break;
            }
        break;
    default:
        break;
    }
    if (old != FFocusedButton) {
        FButtons[old]->Invalidate();
        FButtons[FFocusedButton]->Invalidate();
    }
    TCustomPanelNoCaption::KeyDown(Key, Shift);
}

void TCustomPlotNavigator::Dispatch(TMessage& Message) {
    // Claiming the arrow keys keeps a dialog from using them to move between controls, so they
    // reach KeyDown.
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomPanelNoCaption::Dispatch(Message);
    if (Message.Msg == CM_ENABLEDCHANGED && !(ComponentState() & csLoading))
        EnableButtons();
}

void TCustomPlotNavigator::HandleChartEvent(TPlotEvent&) {}

void TCustomPlotNavigator::SetPanel(TCustomPlotPanel* Value) {
    if (Value == FPanel)
        return;
    // Free notification and listener registration are paired: both are undone on the old panel
    // before both are made on the new one. EnableButtons runs for null as well, so the buttons can
    // follow the loss of the chart.
    if (FPanel) {
        FPanel->RemoveFreeNotification(this);
        FPanel->DetachListener(this);
    }
    FPanel = Value;
    if (FPanel) {
        FPanel->FreeNotification(this);
        FPanel->AttachListener(this);
    }
    EnableButtons();
}

void TCustomPlotNavigator::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomPanelNoCaption::Notification(AComponent, Operation);
    // The panel is being destroyed, so the pointer is dropped before anything can use it again.
    if (Operation == opRemove && AComponent == FPanel)
        SetPanel(nullptr);
}

} // namespace chart
