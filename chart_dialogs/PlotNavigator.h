// The base of the bars that page or step through what a chart shows (a chart's pages, a data grid's
// rows): nine small flat buttons in the manner of a record navigator, bound to a chart. Subclasses decide
// what the buttons do. The print preview creates one of a class its opener names and asks it only for
// its pages and its printing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/PlotProcsPanel.h"
#include "platform/ui/SpeedButton.h"

namespace plat {
class TStringList;
class TStrings;
class TTimer;
} // namespace plat

namespace chart {

enum TPlotNavigateBtn : uint8_t {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel
};
inline constexpr int kPlotNavigateButtons = nbCancel + 1;

using TNotifyButtonClickedEvent = plat::TEvent<void(TPlotNavigateBtn Index)>;

class TCustomPlotNavigator;

// A navigator button: clicks on press and, held down, again after 400 ms and then every 100 ms; it shows
// the keyboard focus of its bar.
class TPlotNavButton : public plat::TSpeedButton {
    PLAT_CLASS(TPlotNavButton)
public:
    explicit TPlotNavButton(plat::TComponent* AOwner);

    TPlotNavigateBtn Index() const { return FIndex; }
    void SetIndex(TPlotNavigateBtn Value) { FIndex = Value; }
    void Click() override;

    static constexpr uint32_t kInitialRepeatPause = 400;
    static constexpr uint32_t kRepeatPause = 100;

protected:
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void Paint() override;

private:
    void TimerExpired(plat::TObject* Sender);
    TPlotNavigateBtn FIndex = nbFirst;
    plat::TTimer* FRepeatTimer = nullptr; // owned, made on the first press
    // The release of a press that clicked already must not click once more.
    bool FReleasing = false;
};

class TCustomPlotNavigator : public TCustomPanelNoCaption, public IChartEventListener {
    PLAT_CLASS(TCustomPlotNavigator)
public:
    explicit TCustomPlotNavigator(plat::TComponent* AOwner);
    ~TCustomPlotNavigator() override;

    TCustomPlotPanel* Panel() const { return FPanel; }
    // Binds the bar to a chart (or to none).
    virtual void SetPanel(TCustomPlotPanel* Value);
    // The number of pages the bar goes through; a bar without pages has one.
    virtual int PageCount() { return 1; }
    // Prints what the bar goes through; a bar without pages leaves printing to its owner.
    virtual void Print() {}
    // Brings the buttons' enabled states up to date.
    virtual void EnableButtons() {}
    void HandleChartEvent(TPlotEvent& Event) override;

    // Replacement hints: a non-empty entry i replaces button i's hint.
    plat::TStringList* Hints() const { return FHints.get(); }
    void SetHints(plat::TStrings* Value);
    TPlotNavButton* Buttons(TPlotNavigateBtn Index) const { return FButtons[Index]; }
    int FocusedButton() const { return FFocusedButton; }
    int ButtonWidth() const { return FButtonWidth; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // Fired after a button of the bar did its work.
    TNotifyButtonClickedEvent OnButtonClicked;

protected:
    virtual void CreateButtons();
    // A button was clicked: the buttons' states are brought up to date and OnButtonClicked fires.
    virtual void BtnClick(TPlotNavigateBtn Index);
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void Loaded() override;
    void KeyDown(uint16_t& Key, plat::TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;
    void Dispatch(plat::TMessage& Message) override;

private:
    friend class TPlotNavButton;
    void ApplyHints();
    // Lays the visible buttons out over the requested size; answers the size the bar takes.
    plat::TSize Layout(int Width, int Height);
    void ButtonMouseDown(TPlotNavButton* Button);
    void RepaintFocusedButton();

    std::unique_ptr<plat::TStringList> FHints;
    std::unique_ptr<plat::TStringList> FDefaultHints;
    int FButtonWidth = 0;
    plat::TSize FMinButtonSize{20, 18};
    int FFocusedButton = 0;
    TCustomPlotPanel* FPanel = nullptr;
    std::array<TPlotNavButton*, kPlotNavigateButtons> FButtons{};
};

// A navigator class the print preview creates (owner) by.
using TCustomPlotNavigatorClass = const plat::TClassInfo*;

} // namespace chart
