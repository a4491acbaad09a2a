/*
 * Runs a line camera's window: it opens a device through the camera library, carries the controls'
 * settings to it and shows frames in a chart with an x-scale, two cursors and a dark frame.
 * OpenDevice settles format and pixel count, then AfterOpening reads the camera's state into the
 * controls and starts acquisition. The slider and mode handlers send a value, keep it in the
 * control's Tag when accepted and otherwise go back to Tag. Values the window writes itself go
 * through SetQuietly, so they are not sent back. Series1 holds the live frame, Series2 the dark
 * one.
 */
#include "app/UnitLineSensor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "app/CameraDefs.h"
#include "chart/Chart.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "ui/controls/KvxCombo.h"
#include "ui/controls/KvxDirectoryEdit.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxPanel.h"
#include "ui/controls/KvxPanelStyler.h"
#include "ui/controls/KvxSpin.h"
#include "ui/controls/KvxTrackBar.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/drawing/KvxTaskDialog.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/KvxOfficePager.h"
#include "ui/office/KvxOfficePagerStylers.h"
#include "ui/office/KvxOfficeStatusBar.h"
#include "ui/office/KvxOfficeStatusBarStylers.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using chart::TChartAxis;

// The window made last. The constructor sets it; FormDestroy and the destructor clear it only
// while it still names the window that goes.
TfmLineSensor* fmLineSensor = nullptr;

namespace {

// The library for windows made from now on; null stands for the program's own binding. The
// constructor reads it once, so setting it does not reach windows that exist already.
TCameraLibrary* DefaultLibrary = nullptr;

constexpr const char* kCaption = "Zevi Zezaru";
// The two escaped bytes are the micro sign in UTF-8. The escape ends before the s because s is no
// hexadecimal digit; a letter from a to f there would be swallowed by it.
constexpr const char* kMicro = " \xC2\xB5s";

// Slider maxima in microseconds, indexed by the range combo's item index. They must stay
// ascending: the searches below take the first entry that is large enough.
constexpr int32_t kIntegrationRanges[] = {2000,    5000,    10000,   50000,    100000,  500000,
                                          1000000, 2000000, 5000000, 10000000, 30000000};
constexpr int32_t kSoftTriggerRanges[] = {500, 1000, 5000, 10000, 50000, 100000, 500000, 1000000};

// Index of the smallest range that holds the time: 7000 in the integration table passes 2000 and
// 5000 and gives 2, for 10000. A time beyond the last range gives 0, the same as the first range,
// so a caller that must tell the two apart asks RangeMaxFor too.
template <size_t N> int RangeIndexFor(const int32_t (&Table)[N], int64_t Microseconds) {
    for (size_t i = 0; i < N; ++i)
        if (Table[i] >= Microseconds)
            return static_cast<int>(i);
    return 0;
}

// The same search, answering the range itself. 0 means that no range is large enough, which cannot
// be mistaken for an entry since the tables hold none that is 0.
template <size_t N> int32_t RangeMaxFor(const int32_t (&Table)[N], int64_t Microseconds) {
    for (int32_t max : Table)
        if (max >= Microseconds)
            return max;
    return 0;
}

// Rounds halves to even, as the texts of the window do; values beyond the integers are cut to them.
int64_t RoundToInt(double Value) {
    // NaN and the infinities have no integer value and converting them is undefined, so they give
    // 0.
    if (!std::isfinite(Value))
        return 0;
    // Follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(Value);
    // Tested before the cast, which is undefined for a double outside the range of int64_t. 9.2e18
    // lies just below that limit of about 9.223e18.
    if (r >= 9.2e18)
        return INT64_MAX;
    if (r <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(r);
}

std::string MicroText(int64_t Microseconds) {
    return IntToStr(Microseconds) + kMicro;
}

std::string GainText(float Gain) {
    return Format("%.4f V/V", {static_cast<double>(Gain)});
}

std::string OffsetText(float Millivolts) {
    return Format("%.1f mV", {static_cast<double>(Millivolts)});
}

// A status text with a note that belongs to the same step, when there is one.
std::string WithNote(const std::string& Text, const std::string& Note) {
    return Note.empty() ? Text : Text + "; " + Note;
}

} // namespace

PLAT_CLASS_INFO_CREATABLE(TfmLineSensor, TForm)

PLAT_PROPERTIES(TfmLineSensor) {
    using T = TfmLineSensor;
    // The string is the name a component or handler is bound by, the second argument the member
    // that receives it. A member can be renamed freely as long as its string stays.
    props.Field("KvxFormStyler1", &T::KvxFormStyler1);
    props.Field("KvxToolBarOfficeStyler1", &T::KvxToolBarOfficeStyler1);
    props.Field("KvxOfficePagerOfficeStyler1", &T::KvxOfficePagerOfficeStyler1);
    props.Field("KvxOfficeStatusBarOfficeStyler1", &T::KvxOfficeStatusBarOfficeStyler1);
    props.Field("ActionList1", &T::ActionList1);
    props.Field("Acn_start", &T::Acn_start);
    props.Field("Acn_darkframe", &T::Acn_darkframe);
    props.Field("Acn_saveas", &T::Acn_saveas);
    props.Field("KvxTaskDialog1", &T::KvxTaskDialog1);
    props.Field("KvxDockPanel1", &T::KvxDockPanel1);
    props.Field("KvxToolBar1", &T::KvxToolBar1);
    props.Field("btn_enum", &T::btn_enum);
    props.Field("btn_closedevice", &T::btn_closedevice);
    props.Field("btn_start", &T::btn_start);
    props.Field("cb_devices", &T::cb_devices);
    props.Field("KvxOfficeStatusBar1", &T::KvxOfficeStatusBar1);
    props.Field("KvxOfficePager1", &T::KvxOfficePager1);
    props.Field("pg_camera", &T::pg_camera);
    props.Field("pg_signal", &T::pg_signal);
    props.Field("pg_display", &T::pg_display);
    props.Field("pg_saveas", &T::pg_saveas);
    props.Field("gr_camera", &T::gr_camera);
    props.Field("pn_mode", &T::pn_mode);
    props.Field("cb_mode", &T::cb_mode);
    props.Field("pn_inttime", &T::pn_inttime);
    props.Field("tb_tint", &T::tb_tint);
    props.Field("cb_trange", &T::cb_trange);
    props.Field("pn_adc", &T::pn_adc);
    props.Field("tb_offset", &T::tb_offset);
    props.Field("tb_gain", &T::tb_gain);
    props.Field("tb_fullscale", &T::tb_fullscale);
    props.Field("pn_memory", &T::pn_memory);
    props.Field("btn_savecamerasettings", &T::btn_savecamerasettings);
    props.Field("pn_cfg1", &T::pn_cfg1);
    props.Field("cb_imagenum", &T::cb_imagenum);
    props.Field("cb_168BitMode", &T::cb_168BitMode);
    props.Field("ed_numframes", &T::ed_numframes);
    props.Field("btn_setcfg", &T::btn_setcfg);
    props.Field("lb_poweroffon", &T::lb_poweroffon);
    props.Field("pn_usb", &T::pn_usb);
    props.Field("ed_packetmultiplier", &T::ed_packetmultiplier);
    props.Field("ed_eptimeout", &T::ed_eptimeout);
    props.Field("btn_setep", &T::btn_setep);
    props.Field("pn_sfttrig", &T::pn_sfttrig);
    props.Field("tb_sfttrigtime", &T::tb_sfttrigtime);
    props.Field("cb_sfttrigtime_range", &T::cb_sfttrigtime_range);
    props.Field("pn_darkframe", &T::pn_darkframe);
    props.Field("lb_df_timecaption", &T::lb_df_timecaption);
    props.Field("lb_df_time", &T::lb_df_time);
    props.Field("lb_df_countcaption", &T::lb_df_countcaption);
    props.Field("lb_df_count", &T::lb_df_count);
    props.Field("btn_df_capture", &T::btn_df_capture);
    props.Field("cb_subtract_df", &T::cb_subtract_df);
    props.Field("cb_show_df", &T::cb_show_df);
    props.Field("pn_average", &T::pn_average);
    props.Field("ed_average", &T::ed_average);
    props.Field("cb_average", &T::cb_average);
    props.Field("cb_averageactive", &T::cb_averageactive);
    props.Field("pn_refresh", &T::pn_refresh);
    props.Field("tb_refreshinterval", &T::tb_refreshinterval);
    props.Field("pn_xscale", &T::pn_xscale);
    props.Field("lb_1point", &T::lb_1point);
    props.Field("ed_1value", &T::ed_1value);
    props.Field("ed_1pixel", &T::ed_1pixel);
    props.Field("lb_2point", &T::lb_2point);
    props.Field("ed_2value", &T::ed_2value);
    props.Field("ed_2pixel", &T::ed_2pixel);
    props.Field("ed_multiplier", &T::ed_multiplier);
    props.Field("btn_submitscale", &T::btn_submitscale);
    props.Field("cb_vcursor", &T::cb_vcursor);
    props.Field("pn_axes", &T::pn_axes);
    props.Field("ed_xtitle", &T::ed_xtitle);
    props.Field("ed_ytitle", &T::ed_ytitle);
    props.Field("cb_xformat", &T::cb_xformat);
    props.Field("cb_yformat", &T::cb_yformat);
    props.Field("cb_YAxisAutoMax", &T::cb_YAxisAutoMax);
    props.Field("cb_XAxisInverted", &T::cb_XAxisInverted);
    props.Field("pn_misc", &T::pn_misc);
    props.Field("cb_camerasettings", &T::cb_camerasettings);
    props.Field("KvxOfficeCheckBox1", &T::KvxOfficeCheckBox1);
    props.Field("KvxOfficeCheckBox2", &T::KvxOfficeCheckBox2);
    props.Field("pn_saveas", &T::pn_saveas);
    props.Field("ed_bmpdirectory", &T::ed_bmpdirectory);
    props.Field("lb_bmpdirectory", &T::lb_bmpdirectory);
    props.Field("rg_saveasformat", &T::rg_saveasformat);
    props.Field("btn_saveas", &T::btn_saveas);
    props.Field("Chart1", &T::Chart1);
    props.Field("Series2", &T::Series2);
    props.Field("Series1", &T::Series1);
    props.Field("ChartTool1", &T::ChartTool1);
    props.Field("ChartTool3", &T::ChartTool3);
    props.Field("ChartTool4", &T::ChartTool4);
    props.Field("ChartTool5", &T::ChartTool5);
    props.Field("ChartTool2", &T::ChartTool2);
    props.Field("ChartTool13", &T::ChartTool13);
    props.Field("ChartTool14", &T::ChartTool14);
    props.Field("ChartTool11", &T::ChartTool11);
    props.Field("ChartTool12", &T::ChartTool12);

    // A handler may serve more than one control: cb_xformatChange and ed_xtitleChange find their
    // axis by the Tag of the sender.
    props.Method("FormCreate", &T::FormCreate);
    props.Method("FormDestroy", &T::FormDestroy);
    props.Method("FormCloseQuery", &T::FormCloseQuery);
    props.Method("btn_enumClick", &T::btn_enumClick);
    props.Method("cb_devicesChange", &T::cb_devicesChange);
    props.Method("btn_closedeviceClick", &T::btn_closedeviceClick);
    props.Method("btn_startClick", &T::btn_startClick);
    props.Method("Acn_startExecute", &T::Acn_startExecute);
    props.Method("cb_modeChange", &T::cb_modeChange);
    props.Method("tb_tintChange", &T::tb_tintChange);
    props.Method("cb_trangeChange", &T::cb_trangeChange);
    props.Method("tb_gainChange", &T::tb_gainChange);
    props.Method("tb_offsetChange", &T::tb_offsetChange);
    props.Method("tb_fullscaleChange", &T::tb_fullscaleChange);
    props.Method("tb_fullscaleDrawTick", &T::tb_fullscaleDrawTick);
    props.Method("btn_savecamerasettingsClick", &T::btn_savecamerasettingsClick);
    props.Method("btn_setcfgClick", &T::btn_setcfgClick);
    props.Method("btn_setepClick", &T::btn_setepClick);
    props.Method("tb_sfttrigtimeChange", &T::tb_sfttrigtimeChange);
    props.Method("cb_sfttrigtime_rangeChange", &T::cb_sfttrigtime_rangeChange);
    props.Method("KvxFormStyler1Change", &T::KvxFormStyler1Change);
    props.Method("ed_1pixelChange", &T::ed_1pixelChange);
    props.Method("ed_2pixelChange", &T::ed_2pixelChange);
    props.Method("btn_submitscaleClick", &T::btn_submitscaleClick);
    props.Method("cb_vcursorClick", &T::cb_vcursorClick);
    props.Method("cb_xformatChange", &T::cb_xformatChange);
    props.Method("ed_xtitleChange", &T::ed_xtitleChange);
    props.Method("cb_YAxisAutoMaxClick", &T::cb_YAxisAutoMaxClick);
    props.Method("cb_XAxisInvertedClick", &T::cb_XAxisInvertedClick);
    props.Method("cb_camerasettingsClick", &T::cb_camerasettingsClick);
    props.Method("KvxOfficeCheckBox1Click", &T::KvxOfficeCheckBox1Click);
    props.Method("KvxOfficeCheckBox2Click", &T::KvxOfficeCheckBox2Click);
    props.Method("cb_show_dfClick", &T::cb_show_dfClick);
    props.Method("btn_df_captureClick", &T::btn_df_captureClick);
    props.Method("Chart1BeforeDrawSeries", &T::Chart1BeforeDrawSeries);
    props.Method("Chart1UndoZoom", &T::Chart1UndoZoom);
}

// The newest window takes over both globals, the current window and the source of live frames,
// even if an earlier window still exists.
TfmLineSensor::TfmLineSensor(TComponent* AOwner)
    : TForm(AOwner), FLibrary(DefaultLibrary != nullptr ? DefaultLibrary : &::CameraLibrary()) {
    fmLineSensor = this;
    SetLiveFrameSource(this);
}

// Both globals are tested first: a window made later has taken them over and must not lose them
// when this one goes.
TfmLineSensor::~TfmLineSensor() {
    if (LiveFrameSource() == this)
        SetLiveFrameSource(nullptr);
    if (fmLineSensor == this)
        fmLineSensor = nullptr;
}

void TfmLineSensor::SetDefaultCameraLibrary(TCameraLibrary* Library) {
    DefaultLibrary = Library;
}

chart::TChartSeries* TfmLineSensor::LiveSeries() {
    return Series1;
}

chart::TChart* TfmLineSensor::LiveChart() {
    return Chart1;
}

// The power of ten the value fields are written in. The axis itself holds x in full, so a reader
// of the series must not multiply by it again.
int TfmLineSensor::LiveXMultiplier() const {
    return FXMultiplier;
}

// ---- Texts ------------------------------------------------------------------------------------------

std::string TfmLineSensor::FrequencyText(uint32_t Microseconds) {
    // A time of 0 has no frequency; the empty text also avoids the division by zero below.
    if (Microseconds == 0)
        return {};
    // Microseconds to seconds, then the reciprocal: 500 gives 1 / 0.0005, about 2000 Hz, which
    // passes the second test and is shown in kHz as 2.00.
    const float f = 1.0f / (static_cast<float>(Microseconds) / 1000000.0f);
    if (f >= 1000000.0f)
        return Format("%.2f MHz", {static_cast<double>(f / 1000000.0f)});
    if (f >= 1000.0f)
        return Format("%.2f kHz", {static_cast<double>(f / 1000.0f)});
    return Format("%.2f Hz", {static_cast<double>(f)});
}

float TfmLineSensor::GainOfRegister(int Register) {
    // The gain is not linear in the register: 0 gives 6 / (5 + 1) = 1, 42 gives 6 / (21 / 63 * 5 +
    // 1) = 2.25 and 63 gives 6 / 1 = 6, so a step near the top changes far more than one near the
    // bottom. The clamp keeps the answer within 1 to 6 for a word outside 0..63.
    const float g = 6.0f / (static_cast<float>(63 - Register) / 63.0f * 5.0f + 1.0f);
    return std::clamp(g, 1.0f, 6.0f);
}

// The word is sign and magnitude, not two's complement: bit 8 is the sign, the low byte the size,
// and one step is 1.2 mV. 266 is 256 + 10, so it means -10 steps or -12 mV. The largest size, 255,
// would be 306 mV and is cut to 300.
float TfmLineSensor::OffsetOfRegister(int Word) {
    const int magnitude = Word & 255;
    const int value = (Word & 256) != 0 ? -magnitude : magnitude;
    return std::clamp(static_cast<float>(value) * 1.2f, -300.0f, 300.0f);
}

// The way back from a slider position to the word OffsetOfRegister reads: -10 gives 10 + 256 =
// 266, while 10 stays 10. Only eight bits of the size are kept, so 256 would turn into 0;
// tb_offsetChange turns back positions beyond 250 before it calls this.
int TfmLineSensor::OffsetRegisterOfPosition(int Position) {
    return Position < 0 ? (-Position & 255) + 256 : (Position & 255);
}

// An index outside the table, such as -1 for no selection, gives 10000, the range at index 2 that
// FormCreate selects.
int32_t TfmLineSensor::IntegrationRangeMax(int Index) {
    return Index >= 0 && Index < static_cast<int>(std::size(kIntegrationRanges)) ? kIntegrationRanges[Index]
                                                                                 : 10000;
}

// The fallback of 1000 is the range at index 1, again the one FormCreate selects.
int32_t TfmLineSensor::SoftTriggerRangeMax(int Index) {
    return Index >= 0 && Index < static_cast<int>(std::size(kSoftTriggerRanges)) ? kSoftTriggerRanges[Index]
                                                                                 : 1000;
}

int TfmLineSensor::IntegrationRangeIndexFor(int64_t Microseconds) {
    return RangeIndexFor(kIntegrationRanges, Microseconds);
}

int TfmLineSensor::SoftTriggerRangeIndexFor(int64_t Microseconds) {
    return RangeIndexFor(kSoftTriggerRanges, Microseconds);
}

int32_t TfmLineSensor::IntegrationRangeMaxFor(int64_t Microseconds) {
    return RangeMaxFor(kIntegrationRanges, Microseconds);
}

int32_t TfmLineSensor::SoftTriggerRangeMaxFor(int64_t Microseconds) {
    return RangeMaxFor(kSoftTriggerRanges, Microseconds);
}

double TfmLineSensor::PowerOfTen(int M) {
    // Read from its text, so that 10^-9 is the same double the user's "1E-9" is.
    const int m = std::clamp(M, kMinExponent, kMaxExponent);
    // The text has no decimal point, so the C locale's decimal sign cannot change how it is read.
    return std::strtod(("1E" + std::to_string(m)).c_str(), nullptr);
}

// Lines are parted by a carriage return alone. The setting handlers change these texts after the
// camera has accepted a value, so the box tells what the camera holds and not where a refused
// slider was dragged.
std::string TfmLineSensor::SettingsBoxText() const {
    return "Mode:         " + FModeText + "\rInt. Time:    " + FIntTimeText +
           "\rTrig. Time:   " + FTrigTimeText + "\rGain:          " + FGainText +
           "\rOffset:        " + FOffsetText + "\rFull Scale:   " + FFullScaleText +
           "\rResolution:  " + FResolutionText + "\rAcc Active: " + FActiveText +
           "\rAccu:          " + FScansText + " Scans\rAverage:     " + FAverageText;
}

void TfmLineSensor::UpdateSettingsBox() {
    if (ChartTool14 != nullptr)
        ChartTool14->SetText(SettingsBoxText());
}

// ---- Status -----------------------------------------------------------------------------------------

std::string TfmLineSensor::StatusText(int Panel) const {
    return KvxOfficeStatusBar1->Panels()->GetItem(Panel)->Text();
}

void TfmLineSensor::SetStatusText(int Panel, const std::string& Text) {
    KvxOfficeStatusBar1->Panels()->GetItem(Panel)->SetText(Text);
}

// Shows the step's name and the library's text for the code, success included. A note follows
// after a semicolon, so a side effect such as a forgotten dark frame is told in the same line and
// does not overwrite the result.
void TfmLineSensor::ShowResult(const std::string& Prefix, int Code, const std::string& Note) {
    ShowStatus(WithNote(Prefix + Library().ErrorText(Code), Note));
}

void TfmLineSensor::ShowError(int Code) {
    ShowResult(std::string(), Code);
}

void TfmLineSensor::ShowStatus(const std::string& Text) {
    SetStatusText(0, Text);
}

namespace {

// Answers end() when the source has no refusal. The list is taken by non-const reference because
// the callers erase through the iterator.
auto RefusalOf(std::vector<std::pair<const TObject*, std::string>>& Refusals, const TObject* Source) {
    return std::find_if(Refusals.begin(), Refusals.end(),
                        [Source](const auto& Refusal) { return Refusal.first == Source; });
}

} // namespace

// Keeps at most one refusal for a source. One that is refused again moves to the back, so the back
// of the list is the text shown last, which WithdrawRefusal relies on.
void TfmLineSensor::ShowRefusal(const TObject* Source, const std::string& Text) {
    const auto refusal = RefusalOf(FRefusals, Source);
    if (refusal != FRefusals.end())
        FRefusals.erase(refusal);
    FRefusals.emplace_back(Source, Text);
    ShowStatus(Text);
}

// Takes back what a source was refused for, once its input is good. A source without a refusal
// changes nothing, so callers need not ask first.
void TfmLineSensor::WithdrawRefusal(const TObject* Source) {
    const auto refusal = RefusalOf(FRefusals, Source);
    if (refusal == FRefusals.end())
        return;
    // Compared before the erase, which destroys the text the iterator points at. If the status
    // line has gone on to show something else, such as the result of another step, that text
    // stays.
    const bool shown = StatusText(0) == refusal->second;
    FRefusals.erase(refusal);
    // Another field may still hold what its step refused: the status line keeps telling of it.
    if (shown)
        ShowStatus(FRefusals.empty() ? std::string() : FRefusals.back().second);
}

void TfmLineSensor::StatusHint(std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
    // The bar hands a hint over a panel to its carrier.
    if (HintInfo.HintControl != KvxOfficeStatusBar1 &&
        HintInfo.HintControl != KvxOfficeStatusBar1->HintCarrier())
        return;
    // Only the status line has more to say than its panel shows; the rate panels show all they hold.
    const std::string text = StatusText(0);
    // Over another panel, or with an empty status line, the hint is suppressed instead of showing
    // the bar's fixed hint from FormCreate.
    if (KvxOfficeStatusBar1->PanelAt(HintInfo.CursorPos.X) != 0 || text.empty()) {
        CanShow = false;
        return;
    }
    HintStr = text;
}

// ---- Quiet setters ----------------------------------------------------------------------------------

void TfmLineSensor::SetQuietly(ui::TKvxTrackBar* Bar, int Position) {
    // The handler is off until the end of the scope and comes back when the guard is destroyed,
    // also when the setter throws. With it in place, a position read from the camera would be sent
    // straight back to it.
    TemporaryChange<TNotifyEvent> detached(Bar->OnChange, nullptr);
    Bar->SetPosition(Position);
}

// A lower maximum can pull the position down with it and so raise the same event, which is why
// this needs the guard too.
void TfmLineSensor::SetQuietlyMax(ui::TKvxTrackBar* Bar, int Max) {
    TemporaryChange<TNotifyEvent> detached(Bar->OnChange, nullptr);
    Bar->SetMax(Max);
}

void TfmLineSensor::SetQuietly(ui::TKvxComboBox* Combo, int Index) {
    TemporaryChange<TNotifyEvent> detached(Combo->OnChange, nullptr);
    Combo->SetItemIndex(Index);
}

void TfmLineSensor::SetQuietly(ui::TKvxEdit* Edit, const std::string& Text) {
    TemporaryChange<TNotifyEvent> detached(Edit->OnChange, nullptr);
    Edit->SetTextProp(Text);
    CaretAfterValue(Edit);
}

void TfmLineSensor::SetQuietly(ui::TKvxEdit* Edit, double Value) {
    TemporaryChange<TNotifyEvent> detached(Edit->OnChange, nullptr);
    Edit->SetFloatValue(Value);
    CaretAfterValue(Edit);
}

void TfmLineSensor::CaretAfterValue(ui::TKvxEdit* Edit) {
    // A rewritten text leaves the caret at its start: what the user types next in the edit would go in
    // front of the value put there ("5" then made "1126" into "51126").
    if (Edit->Focused())
        Edit->MoveCaretToEnd();
}

// ---- Creation ---------------------------------------------------------------------------------------

void TfmLineSensor::FormCreate(TObject*) {
    // The dock's styler is not part of a layout.
    KvxDockPanel1->SetToolBarStyler(KvxToolBarOfficeStyler1);
    // No camera has answered yet. 0 lies below the versions tested for in OpenDevice and
    // ReadCameraState, so the soft trigger counts as absent.
    FFirmwareVersion = 0;
    FProgramFolder = ProgramFolder();
    StyleTrackBars();
    ClearDarkFrame();
    // The dark frame starts hidden. A capture fills the series without showing it; cb_show_dfClick
    // does that.
    Series2->SetActive(false);
    // Choices that stand until a camera is read: mode 2 is FREE_RUNNING, range 2 is 10000 and
    // trigger range 1 is 1000. They are set quietly because the handlers would send them to the
    // library.
    SetQuietly(cb_mode, 2);
    SetQuietly(cb_trange, 2);
    SetQuietly(cb_sfttrigtime_range, 1);
    SetQuietly(cb_imagenum, 0);
    SetQuietly(cb_168BitMode, 0);
    for (ui::TKvxComboBox* format : {cb_xformat, cb_yformat}) {
        TemporaryChange<TNotifyEvent> detached(format->OnChange, nullptr);
        format->SetTextProp("0");
    }
    // The layout's numbers are shown in the user's locale.
    SetQuietly(ed_1value, 50.0);
    SetQuietly(ed_2value, 100.0);
    tb_offset->TrackLabel()->SetFormat("Offset: " + OffsetText(0));
    // The gain of register 0 is 1 V/V, not 0.
    tb_gain->TrackLabel()->SetFormat("Gain: " + GainText(GainOfRegister(tb_gain->Position())));

    // The status line cuts a long text at its panel's width; resting the pointer on it shows it whole.
    KvxOfficeStatusBar1->SetHint("Status");
    KvxOfficeStatusBar1->SetShowHint(true);
    // Owned by the form, so that it goes with the form and does not call a handler whose captured
    // window is gone.
    auto* hints = new TApplicationEvents(this);
    hints->OnShowHint = [this](std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
        StatusHint(HintStr, CanShow, HintInfo);
    };

    FModeText = "Free Running";
    FIntTimeText = MicroText(1053);
    FTrigTimeText = MicroText(500);
    FGainText = GainText(1);
    FOffsetText = OffsetText(0);
    FFullScaleText = "4V";
    FResolutionText = "16Bit";
    FScansText = "1";
    FAverageText = "NO";
    FActiveText = "NO";
    UpdateSettingsBox();

    // With its automatic repaint off, code that changes the live series asks for the repaint
    // itself, as ApplyAxisScale does with Invalidate. The dark frame's series repaints on its own.
    Series1->SetStockDCPen(true);
    Series1->SetAutoRepaint(false);
    Series2->SetAutoRepaint(true);
    // Both cursors share their handlers, which learn from Sender which line is dragged.
    for (chart::TColorLineTool* cursor : {ChartTool4, ChartTool5}) {
        cursor->OnBeginDragLine = [this](chart::TColorLineTool* Sender) { ChartTool5BeginDragLine(Sender); };
        cursor->OnDragLine = [this](chart::TColorLineTool* Sender) { ChartTool5OnDragLine(Sender); };
        cursor->OnEndDragLine = [this](chart::TColorLineTool* Sender) { ChartTool5EndDragLine(Sender); };
    }

    BindAcquisitionHandlers();
    // Loaded after the defaults above and before the controls below are written, so that a stored
    // value replaces a default and then reaches its control.
    LoadSettings();

    // Held within 1..8 whatever was loaded: OpenDevice divides TransferSize by it, so 0 must not
    // get through.
    PacketMultiplier = std::clamp<uint8_t>(PacketMultiplier, 1, 8);
    ed_eptimeout->SetValue(EPTimeOut);
    ed_packetmultiplier->SetValue(PacketMultiplier);
    SetQuietly(cb_168BitMode, Mode16Bit ? 1 : 0);
    // The frame format the settings file gave is what the controls and the box show until a camera opens.
    SetQuietly(cb_imagenum, IMGNUM ? 1 : 0);
    FResolutionText = Mode16Bit ? "16Bit" : "8Bit";
    UpdateSettingsBox();
    // The bytes of one transfer, with two bytes a pixel in 16 bits: 1000 pixels, a multiplier of 4
    // and 16 bits make 1000 * 4 * 2 = 8000.
    TransferSize = static_cast<uint32_t>(FPixelCount) * PacketMultiplier * (Mode16Bit ? 2 : 1);
    // -1 says that there is no maximum to mark; Chart1BeforeDrawSeries then empties the label
    // instead of reading a point.
    FMaxIndex = -1;
    FMaxValue = 0;
    FMaxX = 0;

    TCameraLibrary& lib = Library();
    // Also without the library: the settings file takes the time-out back from it when the window closes.
    lib.ls_seteptimeout(EPTimeOut);
    if (!lib.Loaded()) {
        // The stand-ins would answer every call with an error code; say once why instead.
        LibraryReady = 0;
        ShowStatus(lib.ErrorMessage().empty() ? std::string("CAMERA LIBRARY NOT LOADED")
                                              : lib.ErrorMessage());
        return;
    }
    // Needs the TransferSize worked out above. Here a result other than 0 means success, the
    // opposite of the calls that return an error code.
    LibraryReady = lib.ls_initialize(0x4000000, TransferSize, 32, 1, "VX_LUMETRA_DEVICE_");
    if (LibraryReady != 0)
        ShowStatus("APPLICATION INITIALIZED");
}

void TfmLineSensor::FormDestroy(TObject*) {
    if (fmLineSensor == this)
        fmLineSensor = nullptr;
}

// The device is closed before the settings are saved, and closing the window is not refused. An
// acquisition thread left without an open device also leads to CloseDevice.
void TfmLineSensor::FormCloseQuery(TObject*, bool& CanClose) {
    SetCaption(kCaption);
    if (DeviceOpen() || AcquisitionThread)
        CloseDevice();
    SaveSettings();
    CanClose = true;
}

// Runs at creation and again when the form styler changes, so that these choices are laid over
// whatever the new style has brought.
void TfmLineSensor::StyleTrackBars() {
    for (ui::TKvxTrackBar* bar : {tb_tint, tb_gain, tb_offset, tb_refreshinterval, tb_sfttrigtime}) {
        bar->Slider()->SetOffset(2);
        bar->Thumb()->SetShape(ui::trackbar::tsRoundRect);
    }
    tb_fullscale->Slider()->SetOffset(0);
    tb_fullscale->TickMark()->SetPosition(tmTopLeft);
}

void TfmLineSensor::KvxFormStyler1Change(TObject*) {
    StyleTrackBars();
}

// ---- Device -----------------------------------------------------------------------------------------

bool TfmLineSensor::DeviceOpen() const {
    // Index 0 is a real device; a negative index means that none is open.
    return Library().ls_currentdeviceindex() >= 0;
}

void TfmLineSensor::UpdateCaption() {
    const char* name = Library().ls_getsensorname(FSensorType);
    if (name != nullptr && *name != '\0')
        SetCaption(std::string(kCaption) + " (" + name + ")");
    else
        SetCaption(kCaption);
}

// Opens a device and brings the frame into line with it; answers 0 or a code for what failed, and
// Message holds the text for the status line either way. The format is read before the pixel
// count, because a rebuild for a new count uses Mode16Bit. The packet length comes after both,
// since a difference there closes the device and opens it again.
int TfmLineSensor::OpenDevice(int Index, std::string& Message) {
    TCameraLibrary& lib = Library();
    if (DeviceOpen())
        CloseDevice();
    Message = "USB DEVICE READY";
    int code = lib.ls_opendevicebyindex(Index);
    if (code != 0) {
        Message = lib.ErrorText(code);
        return code;
    }
    // 0 is what btn_startClick sends for Stop: the camera is told to stop before its format is
    // read and the frame is rebuilt.
    lib.ls_setstate(0);
    FFirmwareVersion = lib.ls_getfwversion(Index);
    std::string forgotten;

    // Bit 0 is the image number switch and bit 1 stands for 16 bits; btn_setcfgClick packs the
    // same byte. If the call fails, the window keeps the format it has.
    uint8_t cfg = 0;
    if (lib.ls_getcfg1(&cfg) == 0) {
        IMGNUM = (cfg & 1) != 0;
        const bool mode16 = (cfg & 2) != 0;
        // The frame is rebuilt in pixels: a dark frame taken on another scale, or in the other
        // resolution, would be shown and subtracted where it does not belong.
        if (mode16 != Mode16Bit)
            forgotten = ForgetDarkFrame("THE RESOLUTION CHANGED");
        else if (!InPixelUnits())
            forgotten = ForgetDarkFrame("THE X-SCALE CHANGED");
        Mode16Bit = mode16;
        ResetFrame(FPixelCount, true, Mode16Bit);
        // The cursors' fields show points of the scale the frame has now; Submit would otherwise take a
        // point of the old scale as one of the new.
        UpdateCursorEdits();
    }
    uint16_t type = 0, pixels = 0;
    if (lib.ls_getsensortype(&type, &pixels) == 0) {
        if (pixels < 1 || pixels > kMaxPixels) {
            // More than a frame buffer holds, or nothing at all: the camera is not used.
            lib.ls_closedevice();
            Message =
                "CAMERA REFUSED: " + IntToStr(pixels) + " PIXELS (1.." + IntToStr(kMaxPixels) + " SUPPORTED)";
            Message = WithNote(Message, forgotten);
            return kPixelCountRefused;
        }
        FSensorType = type;
        if (pixels != FPixelCount) {
            // The first reason is kept. Once the dark frame is gone, another call would answer an
            // empty text and wipe the note made above.
            if (forgotten.empty())
                forgotten = ForgetDarkFrame("THE PIXEL COUNT CHANGED");
            FPixelCount = pixels;
            ResetToPixels(pixels, Mode16Bit);
        }
    }
    uint32_t length = 0;
    // TransferSize / PacketMultiplier is the length of one packet as the window knows it. If the
    // camera tells another, the device is closed, the new size is set and the device is opened
    // again: a length of 4000 with a multiplier of 4 makes 16000. A failure in either step stays
    // in code and is answered at the end.
    if (lib.ls_getpacketlength(&length) == 0 && TransferSize / PacketMultiplier != length) {
        CloseDevice();
        TransferSize = PacketMultiplier * length;
        code = lib.ls_setpacketlength(TransferSize);
        if (code == 0)
            code = lib.ls_opendevicebyindex(Index);
    }
    // Starts as the sensor's own type, so that the time limits below are asked for that one if the
    // call fails. Different types give a warning but do not stop the opening.
    uint16_t mcuType = FSensorType;
    if (lib.ls_getmcusensortype(&mcuType) == 0 && mcuType != FSensorType)
        Message = "WARNING: DIFFERENT SENSOR BOARDS";
    uint32_t min = 0, max = 0;
    if (lib.ls_getminmaxtime(mcuType, &min, &max) == 0)
        tb_tint->SetMin(static_cast<int>(min));
    // From firmware 0x0116, V1.22 in the About box's writing, the camera is asked for its shortest
    // trigger time; for an older one the slider starts at 0. The trigger time itself can be set
    // from 0x0114 on, as ReadCameraState tests.
    if (FFirmwareVersion >= 0x0116) {
        if (lib.ls_getminmaxtrigtime(&min, &max) == 0)
            tb_sfttrigtime->SetMin(static_cast<int>(min));
    } else {
        tb_sfttrigtime->SetMin(0);
    }
    // The error text replaces the ready text or the warning set earlier.
    if (code != 0)
        Message = lib.ErrorText(code);
    Message = WithNote(Message, forgotten);
    return code;
}

// Copies the open camera's settings into the controls and the settings box without sending
// anything back. The sliders' values and the mode go into Tag as well, because their handlers
// return to Tag when the camera refuses a change. A setting whose call fails leaves its control as
// it was.
void TfmLineSensor::ReadCameraState() {
    TCameraLibrary& lib = Library();
    const bool softTrigger = FFirmwareVersion >= 0x0114;
    tb_sfttrigtime->SetEnabled(softTrigger);
    cb_sfttrigtime_range->SetEnabled(softTrigger);
    if (softTrigger) {
        uint32_t t = 0;
        if (lib.ls_getsofttrigtime(&t) == 0) {
            // The range is widened before the position is set, or the slider would hold the time
            // at its old maximum. A time of 30000 with a maximum of 1000 finds index 4, so the
            // slider then reaches to 50000.
            if (tb_sfttrigtime->Max() < static_cast<int64_t>(t)) {
                int index = SoftTriggerRangeIndexFor(t);
                // Beyond the last range the slider offers the last one.
                if (SoftTriggerRangeMaxFor(t) == 0)
                    index = static_cast<int>(std::size(kSoftTriggerRanges)) - 1;
                SetQuietlyMax(tb_sfttrigtime, SoftTriggerRangeMax(index));
                SetQuietly(cb_sfttrigtime_range, index);
                cb_sfttrigtime_range->SetTag(index);
            }
            // Limited before the cast, since a uint32_t above INT32_MAX would not fit the slider's
            // int.
            SetQuietly(tb_sfttrigtime, static_cast<int>(std::min<uint32_t>(t, INT32_MAX)));
            tb_sfttrigtime->SetTag(tb_sfttrigtime->Position());
            tb_sfttrigtime->TrackLabel()->SetFormat(IntToStr(tb_sfttrigtime->Position()) + kMicro + " - " +
                                                    FrequencyText(t));
            // Taken from the camera's time and not from the slider, which may have cut a time
            // beyond its last range.
            FTrigTimeText = MicroText(t);
        }
    } else {
        FTrigTimeText.clear();
    }

    uint16_t adc = 0;
    if (lib.ls_getadcconfig(&adc) == 0) {
        // Bit 7 is the full scale: 0x80 gives 1, shown as 4V. tb_fullscaleChange sets the same
        // bit.
        const int fullScale = (adc >> 7) & 1;
        SetQuietly(tb_fullscale, fullScale);
        tb_fullscale->SetTag(fullScale);
        FFullScaleText = fullScale != 0 ? "4V" : "2V";
    }
    uint16_t gain = 0;
    if (lib.ls_getadcpga1(&gain) == 0) {
        SetQuietly(tb_gain, gain);
        tb_gain->SetTag(tb_gain->Position());
        const float g = GainOfRegister(gain);
        tb_gain->TrackLabel()->SetFormat("Gain: " + GainText(g));
        FGainText = GainText(g);
    }
    uint16_t offset = 0;
    if (lib.ls_getadcoffset1(&offset) == 0) {
        const int magnitude = offset & 255;
        // The slider needs a signed number, the word is sign and magnitude: 266 puts it at -10.
        SetQuietly(tb_offset, (offset & 256) != 0 ? -magnitude : magnitude);
        tb_offset->SetTag(tb_offset->Position());
        const float mV = OffsetOfRegister(offset);
        tb_offset->TrackLabel()->SetFormat("Offset: " + OffsetText(mV));
        FOffsetText = OffsetText(mV);
    }
    uint32_t t = 0;
    if (lib.ls_getinttime(&t) == 0) {
        // Widened first, as for the trigger time: 60000 with a maximum of 10000 finds index 4,
        // which is 100000. Beyond the last range the last one is offered.
        if (tb_tint->Max() < static_cast<int64_t>(t)) {
            int index = IntegrationRangeIndexFor(t);
            if (IntegrationRangeMaxFor(t) == 0)
                index = static_cast<int>(std::size(kIntegrationRanges)) - 1;
            SetQuietlyMax(tb_tint, IntegrationRangeMax(index));
            SetQuietly(cb_trange, index);
            cb_trange->SetTag(index);
        }
        SetQuietly(tb_tint, static_cast<int>(std::min<uint32_t>(t, INT32_MAX)));
        tb_tint->SetTag(tb_tint->Position());
        FIntTimeText = MicroText(t);
    }
    uint8_t state = 0;
    if (lib.ls_getstate(&state) == 0) {
        btn_start->SetDown(state != 0);
        btn_start->SetCaption(state != 0 ? "Stop" : "Start");
    }
    uint8_t mode = 0;
    if (lib.ls_getmode(&mode) == 0) {
        // Built anew because SOFT_TRIGGER depends on the firmware. The order is that of the
        // camera's mode numbers: cb_modeChange sends the item's index as the mode.
        TStrings* items = cb_mode->Items();
        items->Clear();
        for (const char* name : {"ONE_SHOT", "EXT_TRIGGER", "FREE_RUNNING", "EXT_EXP_CTRL"})
            items->Add(name);
        if (softTrigger)
            items->Add("SOFT_TRIGGER");
        cb_mode->SetDropDownCount(items->Count());
        // A mode the list does not hold, such as 4 with older firmware, is shown as FREE_RUNNING
        // at index 2, so the index stays valid for Strings below.
        const int index = mode < items->Count() ? mode : 2;
        SetQuietly(cb_mode, index);
        cb_mode->SetTag(index);
        FModeText = items->Strings(index);
    }
    uint8_t cfg = 0;
    if (lib.ls_getcfg1(&cfg) == 0) {
        SetQuietly(cb_imagenum, cfg & 1);
        SetQuietly(cb_168BitMode, (cfg >> 1) & 1);
        FResolutionText = (cfg & 2) != 0 ? "16Bit" : "8Bit";
        // Bits 2 to 6 hold the number of frames less one, so 0..31 stands for 1..32.
        ed_numframes->SetValue(((cfg >> 2) & 31) + 1);
    }
    UpdateSettingsBox();
}

// The common end of btn_enumClick and cb_devicesChange. The controls are filled from the camera
// before acquisition starts, and the message comes last, over anything the steps before it have
// shown. After an enumeration the first device is selected in the new list, and the button that
// btn_enumClick disabled is enabled again.
void TfmLineSensor::AfterOpening(int Code, const std::string& Message, bool FromEnumeration) {
    if (Code != 0) {
        // No device is open now, whatever was open before.
        btn_closedevice->SetCaption("Open Device");
        btn_closedevice->SetDown(false);
        ShowStatus(Message);
        return;
    }
    ReadCameraState();
    UpdateCaption();
    StartAcquisition();
    if (FromEnumeration)
        SetQuietly(cb_devices, 0);
    btn_closedevice->SetCaption("Close Device");
    btn_closedevice->SetDown(true);
    if (FromEnumeration)
        btn_closedevice->SetEnabled(true);
    ShowStatus(Message);
}

void TfmLineSensor::btn_enumClick(TObject*) {
    TCameraLibrary& lib = Library();
    btn_closedevice->SetEnabled(false);
    // An open device is closed below; until another opens, the button offers to open one.
    btn_closedevice->SetCaption("Open Device");
    btn_closedevice->SetDown(false);
    cb_devices->Items()->Clear();
    if (!lib.Loaded()) {
        ShowStatus(lib.ErrorMessage());
        return;
    }
    if (DeviceOpen())
        CloseDevice();
    // The count is the low byte read as a signed number: 3 stays 3, while 0xFF becomes -1 and is
    // treated like no device by the test below.
    const int n = static_cast<int8_t>(lib.ls_enumdevices() & 0xFF);
    ShowStatus(IntToStr(n) + " device(s) found");
    if (n <= 0) {
        ShowStatus("NO USB DEVICES ATTACHED!");
        return;
    }
    for (int i = 0; i < n; ++i) {
        // Either name may be null, and a std::string made from a null pointer is undefined, so an
        // empty text stands in. The items are added in index order, which lets cb_devicesChange
        // use the item's index as the device's.
        const char* product = lib.ls_getproductname(i);
        const char* serial = lib.ls_getserialnumber(i);
        cb_devices->Items()->Add(std::string(product != nullptr ? product : "") + " " +
                                 (serial != nullptr ? serial : ""));
    }
    std::string message;
    const int code = OpenDevice(0, message);
    AfterOpening(code, message, true);
}

void TfmLineSensor::cb_devicesChange(TObject*) {
    if (DeviceOpen())
        CloseDevice();
    std::string message;
    const int code = OpenDevice(cb_devices->ItemIndex(), message);
    AfterOpening(code, message, false);
}

// One button opens and closes. With no device open it opens the one selected in the list, through
// cb_devicesChange; with an empty list there is nothing to do.
void TfmLineSensor::btn_closedeviceClick(TObject* Sender) {
    if (cb_devices->Items()->Count() == 0)
        return;
    if (!DeviceOpen()) {
        cb_devicesChange(Sender);
        return;
    }
    CloseDevice();
    btn_closedevice->SetCaption("Open Device");
    btn_closedevice->SetDown(false);
    ShowStatus("USB DEVICE CLOSED");
}

// ---- Camera settings --------------------------------------------------------------------------------

void TfmLineSensor::btn_startClick(TObject*) {
    // Down is the state wanted, not the camera's present one: Acn_startExecute turns the button
    // over before it calls this. If the camera refuses, the button is turned back.
    const bool down = btn_start->Down();
    const int code = Library().ls_setstate(down ? 1 : 0);
    if (code == 0) {
        btn_start->SetCaption(down ? "Stop" : "Start");
        // Watched only after a start the camera accepted; after a stop there are no frames to wait
        // for.
        if (down && AcquisitionThread)
            AcquisitionThread->WatchForStall();
    } else
        btn_start->SetDown(!down);
    ShowResult("SET STATE: ", code);
}

void TfmLineSensor::Acn_startExecute(TObject* Sender) {
    btn_start->SetDown(!btn_start->Down());
    btn_startClick(Sender);
}

void TfmLineSensor::cb_modeChange(TObject*) {
    const int index = cb_mode->ItemIndex();
    const int code = Library().ls_setmode(index);
    if (code == 0) {
        cb_mode->SetTag(index);
        // With nothing selected the index is -1, which must not reach Strings.
        FModeText = index >= 0 && index < cb_mode->Items()->Count() ? cb_mode->Items()->Strings(index) : "";
        UpdateSettingsBox();
        // Mode 0 is ONE_SHOT: the button goes back to Start here without a call to ls_setstate.
        if (index == 0) {
            btn_start->SetDown(false);
            btn_start->SetCaption("Start");
        }
    } else {
        SetQuietly(cb_mode, cb_mode->Tag());
    }
    ShowResult("SET MODE: ", code);
}

void TfmLineSensor::tb_tintChange(TObject*) {
    {
        // Going back to Tag below changes the position again; with the handler attached, that
        // would call this method once more and send the old time.
        TemporaryChange<TNotifyEvent> detached(tb_tint->OnChange, nullptr);
        const int code = Library().ls_setinttime(tb_tint->Position());
        if (code == 0) {
            tb_tint->SetTag(tb_tint->Position());
            FIntTimeText = MicroText(tb_tint->Position());
        } else {
            tb_tint->SetPosition(tb_tint->Tag());
        }
        ShowResult("SET INT TIME: ", code);
    }
    UpdateSettingsBox();
}

void TfmLineSensor::tb_gainChange(TObject*) {
    TemporaryChange<TNotifyEvent> detached(tb_gain->OnChange, nullptr);
    const int code = Library().ls_setadcpga1(static_cast<uint16_t>(tb_gain->Position()));
    if (code == 0) {
        tb_gain->SetTag(tb_gain->Position());
        const float g = GainOfRegister(tb_gain->Position());
        tb_gain->TrackLabel()->SetFormat("Gain: " + GainText(g));
        FGainText = GainText(g);
        UpdateSettingsBox();
    } else {
        tb_gain->SetPosition(tb_gain->Tag());
    }
    ShowResult("SET GAIN: ", code);
}

void TfmLineSensor::tb_offsetChange(TObject*) {
    TemporaryChange<TNotifyEvent> detached(tb_offset->OnChange, nullptr);
    const int position = tb_offset->Position();
    // One step is 1.2 mV, so 250 steps are the limit of 300 mV. 251 would be 301.2 mV: the slider
    // goes back to the last accepted place, and neither the camera nor the status line hears of
    // it.
    if (std::abs(static_cast<float>(position) * 1.2f) > 300.0f) {
        tb_offset->SetPosition(tb_offset->Tag());
        return;
    }
    const int word = OffsetRegisterOfPosition(position);
    const int code = Library().ls_setadcoffset1(static_cast<uint16_t>(word));
    if (code == 0) {
        tb_offset->SetTag(position);
        const float mV = OffsetOfRegister(word);
        tb_offset->TrackLabel()->SetFormat("Offset: " + OffsetText(mV));
        FOffsetText = OffsetText(mV);
        UpdateSettingsBox();
    } else {
        tb_offset->SetPosition(tb_offset->Tag());
    }
    ShowResult("SET OFFSET: ", code);
}

void TfmLineSensor::tb_fullscaleChange(TObject*) {
    TemporaryChange<TNotifyEvent> detached(tb_fullscale->OnChange, nullptr);
    const int position = tb_fullscale->Position();
    // Position 1 becomes 128, which is bit 7, where ReadCameraState looks for it. The word's other
    // bits are sent as 0.
    const int code = Library().ls_setadcconfig(static_cast<uint16_t>(position * 128));
    if (code == 0) {
        tb_fullscale->SetTag(position);
        FFullScaleText = position != 0 ? "4V" : "2V";
        UpdateSettingsBox();
    } else {
        tb_fullscale->SetPosition(tb_fullscale->Tag());
    }
    ShowResult("SET FULL SCALE: ", code);
}

void TfmLineSensor::tb_fullscaleDrawTick(TObject*, TCanvas*, TPoint, int Position, TTickMark, int&, TColor&,
                                         TColor&, std::string& Text, bool&) {
    Text = Position == 0 ? "2V" : "4V";
}

void TfmLineSensor::btn_savecamerasettingsClick(TObject*) {
    ShowResult("SAVE SETTINGS: ", Library().ls_savesettings());
}

// Gives a field's number if what it shows can be taken as it stands; on nullopt the caller must
// leave its step undone. The refusal is kept under the field, so that once the field is good its
// own text is withdrawn and those of other fields remain.
std::optional<int> TfmLineSensor::NumberToApply(const std::string& Prefix, const ui::TKvxSpinEdit* Field,
                                                const std::string& Suffix) {
    const std::string fault = Field->RefusalReason();
    if (fault.empty()) {
        WithdrawRefusal(Field);
        return Field->Value();
    }
    ShowRefusal(Field, Prefix + Field->LabelCaption() + ": " + fault + Suffix);
    return std::nullopt;
}

void TfmLineSensor::btn_setcfgClick(TObject*) {
    const std::optional<int> typed = NumberToApply("SET CFG1: ", ed_numframes);
    if (!typed)
        return;
    const int frames = *typed;
    const int resolution = cb_168BitMode->ItemIndex() > 0 ? 1 : 0;
    const int imageNumber = cb_imagenum->ItemIndex() > 0 ? 1 : 0;
    // Four frames in 16 bits without the image number make 3 * 4 + 1 * 2 + 0 = 14. The mask holds
    // the frames less one within five bits, 0..31, so that they cannot spill into bit 7.
    const int cfg = ((frames - 1) & 31) * 4 + resolution * 2 + imageNumber;
    // Announced before the camera is told, since frames in the new format may arrive as soon as
    // the call is made. A refusal announces the old format again below.
    AnnounceFrameFormat(resolution != 0, imageNumber != 0);
    const int code = Library().ls_setcfg1(static_cast<uint8_t>(cfg));
    std::string forgotten;
    if (code == 0) {
        // The camera sends the new format from now on; frames are read and shown in it at once. What is
        // shown of the old format goes: points a shorter frame does not reach would keep old values, and
        // a dark frame in the other resolution would be subtracted from the new frames.
        if (Mode16Bit != (resolution != 0))
            forgotten = ForgetDarkFrame("THE RESOLUTION CHANGED");
        // Compared with the old format, so this has to come before the members are set below. The
        // values are zeroed in place: the number of points and the x-scale stay.
        if (Mode16Bit != (resolution != 0) || IMGNUM != (imageNumber != 0)) {
            std::vector<double>& ys = Series1->YValues()->Value();
            std::fill(ys.begin(), ys.begin() + Series1->Count(), 0.0);
            // The values were written through a reference, so the list has to be told that they
            // changed.
            Series1->YValues()->SetModified(true);
            FMaxIndex = -1;
            Chart1->Invalidate();
        }
        Mode16Bit = resolution != 0;
        IMGNUM = imageNumber != 0;
        FResolutionText = Mode16Bit ? "16Bit" : "8Bit";
        // No rebuild, which would put pixel numbers in place of the user's x-scale. This only fits
        // a fixed y range to the new resolution.
        ResetFrame(FPixelCount, false, Mode16Bit);
        UpdateSettingsBox();
    } else {
        // The camera keeps its format: so does the reading.
        AnnounceFrameFormat(Mode16Bit, IMGNUM);
    }
    ShowResult("SET CFG1: ", code, forgotten);
}

void TfmLineSensor::btn_setepClick(TObject*) {
    // Both or neither: a time-out taken without its multiplier would leave the step half done.
    const std::optional<int> timeOut = NumberToApply("", ed_eptimeout);
    if (!timeOut)
        return;
    const std::optional<int> multiplier = NumberToApply("", ed_packetmultiplier);
    if (!multiplier)
        return;
    const int code = Library().ls_seteptimeout(*timeOut);
    // The acquisition thread is told separately, and only of a time-out the library has accepted.
    if (code == 0 && AcquisitionThread)
        AcquisitionThread->SetEndPointTimeOut(static_cast<uint32_t>(*timeOut));
    // Stored for the next opening: OpenDevice then finds that TransferSize / PacketMultiplier
    // differs from the camera's packet length and works out a new transfer size.
    PacketMultiplier = static_cast<uint8_t>(*multiplier);
    ShowError(code);
}

void TfmLineSensor::tb_sfttrigtimeChange(TObject*) {
    {
        TemporaryChange<TNotifyEvent> detached(tb_sfttrigtime->OnChange, nullptr);
        const int position = tb_sfttrigtime->Position();
        const int code = Library().ls_setsofttrigtime(position);
        if (code == 0) {
            tb_sfttrigtime->SetTag(position);
            // FrequencyText takes an unsigned number, in which a negative position would turn
            // huge; held at 0 it gives an empty text.
            tb_sfttrigtime->TrackLabel()->SetFormat(
                IntToStr(position) + kMicro + " - " +
                FrequencyText(static_cast<uint32_t>(std::max(position, 0))));
            FTrigTimeText = MicroText(position);
        } else {
            tb_sfttrigtime->SetPosition(tb_sfttrigtime->Tag());
        }
        ShowResult("SET SOFT TRIG TIME: ", code);
    }
    UpdateSettingsBox();
}

// Gives a slider the maximum of the range chosen. If the position still fits, only the maximum
// changes and nothing need be sent. If not, the position is cut, from 8000 to 5000 when 5000 is
// chosen, and the camera has to learn the new time.
void TfmLineSensor::RangeChange(ui::TKvxComboBox* Combo, ui::TKvxTrackBar* Bar, bool SoftTrigger) {
    const int index = Combo->ItemIndex();
    const int32_t v = SoftTrigger ? SoftTriggerRangeMax(index) : IntegrationRangeMax(index);
    if (v >= Bar->Position()) {
        Bar->SetMax(v);
        Combo->SetTag(index);
        return;
    }
    const int oldMax = Bar->Max();
    // Lowering the maximum lowers the position through the slider's own handler, which sends it.
    Bar->SetMax(v);
    // From here on the slider's handler is off, so that putting the old values back below sends
    // nothing.
    TemporaryChange<TNotifyEvent> detached(Bar->OnChange, nullptr);
    TCameraLibrary& lib = Library();
    const int position = Bar->Position();
    const int code = SoftTrigger ? lib.ls_setsofttrigtime(position) : lib.ls_setinttime(position);
    if (code == 0) {
        Bar->SetTag(position);
        Combo->SetTag(index);
        if (SoftTrigger)
            Bar->TrackLabel()->SetFormat(IntToStr(position) + kMicro + " - " +
                                         FrequencyText(static_cast<uint32_t>(std::max(position, 0))));
    } else {
        // The maximum goes back before the position: with it still at 5000, an old position of
        // 8000 would be cut again. The combo returns to the range in its Tag, quietly, or this
        // method would run once more.
        Bar->SetMax(oldMax);
        Bar->SetPosition(Bar->Tag());
        SetQuietly(Combo, Combo->Tag());
    }
    ShowResult(SoftTrigger ? "SET SOFT TRIG TIME: " : "SET INT TIME: ", code);
}

void TfmLineSensor::cb_trangeChange(TObject*) {
    RangeChange(cb_trange, tb_tint, false);
}

void TfmLineSensor::cb_sfttrigtime_rangeChange(TObject*) {
    RangeChange(cb_sfttrigtime_range, tb_sfttrigtime, true);
}

// ---- Live chart -------------------------------------------------------------------------------------

namespace {

// The series emptied and filled with Count points at zero, X the pixel index, in one step.
void ZeroFrame(chart::TChartSeries* Series, int Count) {
    Series->Clear();
    std::vector<double> x(static_cast<size_t>(Count)), y(static_cast<size_t>(Count));
    std::iota(x.begin(), x.end(), 0.0);
    Series->AppendXY(std::move(x), std::move(y));
}

constexpr const char* kScaleNotChanged = "X-SCALE NOT CHANGED: ";

} // namespace

// Leaves a little room above the largest count of either resolution, 65535 in 16 bits and 255 in
// 8.
void TfmLineSensor::SetFixedYRange(bool Mode16) {
    Chart1->LeftAxis()->SetAxisRange(0.0, Mode16 ? 66000.0 : 270.0);
}

// A rebuild refills the series with zeros and puts pixel numbers on the x-axis, so a scale the
// user made is lost. Without it the points stay, and the y range is set only while the automatic
// maximum is off.
void TfmLineSensor::ResetFrame(uint16_t Count, bool Rebuild, bool Mode16) {
    if (Rebuild)
        ZeroFrame(Series1, Count);
    if (!Chart1->LeftAxis()->AutomaticMaximum())
        SetFixedYRange(Mode16);
}

// Goes back to a plain frame: pixel numbers as x, the standard titles and formats, exponent 0 and
// the cursors near the middle. The dark frame goes without a note; a caller that wants to tell of
// it calls ForgetDarkFrame first, as OpenDevice does.
void TfmLineSensor::ResetToPixels(uint16_t Count, bool Mode16) {
    ClearDarkFrame();
    Series1->Clear();
    Chart1->BottomAxis()->Title()->SetCaption("Pixel");
    Chart1->LeftAxis()->Title()->SetCaption("Counts");
    SetQuietly(ed_xtitle, std::string("Pixel"));
    SetQuietly(ed_ytitle, std::string("Counts"));
    Chart1->BottomAxis()->SetAxisValuesFormat("0");
    Chart1->LeftAxis()->SetAxisValuesFormat("0");
    for (ui::TKvxComboBox* format : {cb_xformat, cb_yformat}) {
        TemporaryChange<TNotifyEvent> detached(format->OnChange, nullptr);
        format->SetTextProp("0");
    }
    FXMultiplier = 0;
    SetQuietly(ed_multiplier, std::string("0"));
    ResetFrame(Count, true, Mode16);
    std::vector<double>& xs = Series1->XValues()->Value();
    for (int i = 0; i < Series1->Count(); ++i)
        xs[i] = i;
    Series1->XValues()->SetModified(true);
    Series1->YValues()->SetModified(true);
    Series1->XValues()->RecomputeStatistics();
    PlaceCursorsInTheMiddle();
}

// Puts the cursors a twentieth of the width to either side of the middle: for x from 0 to 1000 at
// 450 and 550. On a falling scale the width is negative and they change sides, still within the
// frame.
void TfmLineSensor::PlaceCursorsInTheMiddle() {
    const double first = XFirst();
    const double width = XLast() - first;
    ChartTool4->SetValue(first + width / 2 - width / 20);
    ChartTool5->SetValue(first + width / 2 + width / 20);
    UpdateCursorEdits();
}

// V1 and V2 are in units of ten to the power M, as the value fields show them; ApplyAxisScale
// takes full axis values.
bool TfmLineSensor::ApplyXScale(uint16_t Count, int P1, int P2, double V1, double V2, int M, bool Mode16,
                                bool Rebuild) {
    const double factor = PowerOfTen(M);
    return ApplyAxisScale(Count, P1, P2, V1 * factor, V2 * factor, M, Mode16, Rebuild);
}

// Lays a straight line through two points, pixel P1 at A and pixel P2 at B. Pixel 100 at 400 and
// pixel 300 at 500 give a slope of 0.5 and an offset of 350, so pixel 200 stands at 450. If the
// points give no usable line it answers false and leaves the scale alone, except that a rebuild
// then falls back to pixel units.
bool TfmLineSensor::ApplyAxisScale(uint16_t Count, int P1, int P2, double A, double B, int M, bool Mode16,
                                   bool Rebuild) {
    const int m = std::clamp(M, kMinExponent, kMaxExponent);
    // Equal pixels would divide by zero; they get a slope of 0 and are refused below. P2 is made a
    // double first, so that the difference cannot overflow an int.
    const double slope = P1 != P2 ? (B - A) / (static_cast<double>(P2) - P1) : 0.0;
    const double offset = A - P1 * slope;
    std::string fault;
    if (P1 == P2)
        fault = "THE TWO POINTS NEED DIFFERENT PIXELS";
    else if (!std::isfinite(slope) || !std::isfinite(offset) || !std::isfinite(A) || !std::isfinite(B) ||
             slope == 0.0)
        fault = "THE VALUES GIVE NO USABLE SCALE";
    if (!fault.empty()) {
        // Kept under the Submit button, which is where btn_submitscaleClick withdraws it after a
        // good scale.
        ShowRefusal(btn_submitscale, kScaleNotChanged + fault);
        // A window still needs its frame: it gets pixel units.
        if (Rebuild)
            ResetToPixels(Count, Mode16);
        return false;
    }

    // Done only now that the scale is accepted: a refused one must not cost the user the dark
    // frame.
    const std::string forgotten = ForgetDarkFrame("THE X-SCALE CHANGED");
    if (!forgotten.empty())
        ShowStatus(forgotten);
    FXMultiplier = m;
    SetQuietly(ed_multiplier, IntToStr(m));
    if (!Chart1->LeftAxis()->AutomaticMaximum())
        SetFixedYRange(Mode16);
    if (Rebuild)
        ZeroFrame(Series1, Count);
    std::vector<double>& xs = Series1->XValues()->Value();
    // Count and the number of points in the series can differ when nothing was rebuilt; the
    // smaller one keeps the writes inside the list.
    const int n = std::min<int>(Count, Series1->Count());
    for (int i = 0; i < n; ++i)
        xs[i] = i * slope + offset;
    // The list was written through a reference and must be told so. Its statistics are worked out
    // anew because LimitCursor holds the cursors between MinX and MaxX, which would still be those
    // of the old scale.
    Series1->XValues()->SetModified(true);
    Series1->XValues()->RecomputeStatistics();
    // A rebuilt frame gets its cursors here. Without a rebuild they are left to the caller;
    // btn_submitscaleClick sets them on the two points.
    if (Rebuild)
        PlaceCursorsInTheMiddle();
    Chart1->Invalidate();
    return true;
}

// Judged by the two ends alone, which is enough for a straight scale: 0 at the first point and n -
// 1 at the last mean a step of one. An empty series counts as pixels.
bool TfmLineSensor::InPixelUnits() const {
    const int n = Series1->Count();
    return n == 0 || (XFirst() == 0.0 && XLast() == n - 1);
}

double TfmLineSensor::XFirst() const {
    return Series1->Count() > 0 ? Series1->XValues()->Items(0) : 0.0;
}

double TfmLineSensor::XLast() const {
    const int n = Series1->Count();
    return n > 0 ? Series1->XValues()->Items(n - 1) : 0.0;
}

// The mean distance between points, negative on a falling scale. Fewer than two points give 0,
// which PixelOfValue must catch before it divides.
double TfmLineSensor::XStep() const {
    const int n = Series1->Count();
    return n > 1 ? (XLast() - XFirst()) / (n - 1) : 0.0;
}

// Turns the scale round: with a first x of 350 and a step of 0.5, the value 450.2 lies 200.4 steps
// on and gives pixel 200. The answer may lie outside the frame, even below 0; the clamp here only
// makes it fit an int.
int TfmLineSensor::PixelOfValue(double Value) const {
    const double step = XStep();
    if (step == 0.0 || !std::isfinite(step))
        return 0;
    return static_cast<int>(std::clamp<int64_t>(RoundToInt((Value - XFirst()) / step), INT32_MIN, INT32_MAX));
}

// Limits the pixel to the frame. The inner max keeps the upper bound at 0 for an empty series,
// since std::clamp is undefined when the upper bound is below the lower.
int TfmLineSensor::PixelOfCursor(const chart::TColorLineTool* Cursor) const {
    return std::clamp(PixelOfValue(Cursor->Value()), 0, std::max(Series1->Count() - 1, 0));
}

void TfmLineSensor::UpdateCursorEdits(const ui::TKvxEdit* Typing) {
    // The value fields show x divided by this factor: an x of 4.5E-7 with exponent -9 reads 450.
    const double factor = PowerOfTen(FXMultiplier);
    const struct {
        const chart::TColorLineTool* Cursor;
        ui::TKvxEdit* Value;
        ui::TKvxEdit* Pixel;
    } points[] = {{ChartTool4, ed_1value, ed_1pixel}, {ChartTool5, ed_2value, ed_2pixel}};
    for (const auto& point : points) {
        // A pixel typed moves its own cursor only: the other point's fields may hold what the user typed.
        if (Typing != nullptr && point.Pixel != Typing)
            continue;
        // Each pair shows one point of the scale: a pixel and its x, so that Submit on what the window
        // wrote keeps the scale as it is. The cursor may stand between pixels; its x would not be the x
        // of the pixel shown.
        const int pixel = PixelOfCursor(point.Cursor);
        // An empty series has no point to take x from, so the cursor's own value is shown.
        const double x = Series1->Count() > 0 ? Series1->XValues()->Items(pixel) : point.Cursor->Value();
        SetQuietly(point.Value, x / factor);
        // The text may hold fewer digits than x. The exact x is kept beside the text and the
        // exponent it was written with, so that XOfValueEdit can tell an untouched field from one
        // the user has changed.
        FWrittenX[point.Value] = {point.Value->Text(), x, FXMultiplier};
        if (point.Pixel != Typing)
            SetQuietly(point.Pixel, IntToStr(pixel));
    }
}

// A field that still shows what the window wrote gives back the exact x behind it. A field the
// user edited, or one read with another exponent, is worked out from its number. Reading the
// rounded text in both cases would shift the scale a little on a Submit that changed nothing.
double TfmLineSensor::XOfValueEdit(const ui::TKvxEdit* Edit, int M) const {
    const auto written = FWrittenX.find(Edit);
    if (written != FWrittenX.end() && written->second.Text == Edit->Text() && written->second.Exponent == M)
        return written->second.X;
    return Edit->FloatValue() * PowerOfTen(M);
}

// Uses the smallest and largest x, not the first and last: on a falling scale the first x is the
// largest. Without points there are no limits and the cursor stays where it is.
void TfmLineSensor::LimitCursor(chart::TColorLineTool* Cursor) {
    if (Series1->Count() == 0)
        return;
    const double min = Series1->MinX();
    const double max = Series1->MaxX();
    if (Cursor->Value() < min)
        Cursor->SetValue(min);
    else if (Cursor->Value() > max)
        Cursor->SetValue(max);
}

std::string TfmLineSensor::FormatBottom(double Value) const {
    return FormatFloat(Chart1->BottomAxis()->AxisValuesFormat(), Value);
}

// Centres the label on CentreX and stands its lower edge on BottomY: 80 wide and 20 high, at 300
// and 100, it gets 260 as left and 80 as top. The text has to be set before the call, since it
// decides the size.
void TfmLineSensor::PlaceLabel(chart::TAnnotationTool* Label, int CentreX, int BottomY) {
    // Measured with its present text: the box's size from the last paint may belong to another text.
    const chart::TAnnotationGeometry g = Label->Geometry();
    Label->SetLeft(CentreX - (g.Rect.Right - g.Rect.Left) / 2);
    Label->SetTop(BottomY - (g.Rect.Bottom - g.Rect.Top));
}

void TfmLineSensor::PlaceLabelAtMouse(chart::TAnnotationTool* Label, int Gap) {
    const TPoint mouse = Chart1->CursorClientPos();
    PlaceLabel(Label, mouse.X, mouse.Y - Gap);
}

void TfmLineSensor::ChartTool5BeginDragLine(chart::TColorLineTool* Sender) {
    ChartTool3->SetText(FormatBottom(Sender->Value()));
    PlaceLabelAtMouse(ChartTool3, 5);
    UpdateCursorEdits();
    // Made visible last, when its text and place are right, so that it does not appear with those
    // of the drag before.
    ChartTool3->SetActive(true);
}

// The line is held inside the frame before anything is written, so the label and the fields tell
// the limited place and not where the mouse went.
void TfmLineSensor::ChartTool5OnDragLine(chart::TColorLineTool* Sender) {
    LimitCursor(Sender);
    ChartTool3->SetText(FormatBottom(Sender->Value()));
    PlaceLabelAtMouse(ChartTool3, 5);
    UpdateCursorEdits();
}

void TfmLineSensor::ChartTool5EndDragLine(chart::TColorLineTool*) {
    ChartTool3->SetActive(false);
}

// Moves a cursor while its pixel is being typed. Input it cannot use is passed over in silence,
// because a half-typed number is no mistake yet.
void TfmLineSensor::CursorFromPixelEdit(ui::TKvxEdit* Edit, chart::TColorLineTool* Cursor) {
    // The smaller of the two counts keeps the index below inside the series, even if the series
    // holds fewer points than the camera has pixels.
    const int count = std::min<int>(FPixelCount, Series1->Count());
    if (count <= 0)
        return;
    // A number beyond the frame takes the cursor to the frame's end on that side; Submit says what is
    // wrong with text that is no whole number, and with a pixel beyond the frame.
    if (!Edit->NoNumberReason().empty() || std::isnan(Edit->FloatValue()))
        return;
    // Limited as a double, before the cast, so that a huge number cannot overflow the int. With
    // 1000 pixels, 5000 gives 999 and -3 gives 0; a fraction is cut off by the cast.
    const double pixel = std::clamp(Edit->FloatValue(), 0.0, static_cast<double>(count - 1));
    Cursor->SetValue(Series1->XValues()->Items(static_cast<int>(pixel)));
    ChartTool3->SetText(FormatBottom(Cursor->Value()));
    // The edit being typed in keeps what is typed: rewritten in the pixel's written form, "0250" would
    // lose its "0" under the user's keys.
    UpdateCursorEdits(Edit);
}

void TfmLineSensor::ed_1pixelChange(TObject*) {
    CursorFromPixelEdit(ed_1pixel, ChartTool4);
}

void TfmLineSensor::ed_2pixelChange(TObject*) {
    CursorFromPixelEdit(ed_2pixel, ChartTool5);
}

// Works in three steps: check all five fields, apply the scale if it differs, then put the cursors
// on the two points. A refusal in the first two returns before the cursors move.
void TfmLineSensor::btn_submitscaleClick(TObject*) {
    // Each field gives the number it shows, or the scale stays and the status names the field and why:
    // text that is no number would read as 0, a pixel beyond the frame as its end.
    const int last = std::max(FPixelCount - 1, 0);
    const struct {
        ui::TKvxEdit* Edit;
        const char* Name;
        bool Whole;
        int Min, Max;
    } fields[] = {
        {ed_1value, "1. Point Value", false, 0, 0},
        {ed_1pixel, "1. Point Pixel", true, 0, last},
        {ed_2value, "2. Point Value", false, 0, 0},
        {ed_2pixel, "2. Point Pixel", true, 0, last},
        {ed_multiplier, "x1E", true, kMinExponent, kMaxExponent},
    };
    // The first faulty field in the table's order is the one named, so one Submit tells of one
    // fault at a time.
    for (const auto& field : fields) {
        const std::string fault = field.Whole ? chart::WholeNumberRefusal(field.Edit, field.Min, field.Max)
                                              : field.Edit->NoNumberReason();
        if (!fault.empty()) {
            ShowRefusal(btn_submitscale, std::string(kScaleNotChanged) + field.Name + ": " + fault);
            // The user corrects the field named, wherever the focus went since it was left.
            ReturnToField(field.Edit);
            return;
        }
    }
    // The checks above have made sure that these three are whole and within their limits, so the
    // casts lose nothing.
    const int m = static_cast<int>(ed_multiplier->FloatValue());
    const int p1 = static_cast<int>(ed_1pixel->FloatValue());
    const int p2 = static_cast<int>(ed_2pixel->FloatValue());
    // Read with the exponent typed now, not with the one in force: after a change from 0 to -9, a
    // field showing 450 means 4.5E-7.
    const double a = XOfValueEdit(ed_1value, m);
    const double b = XOfValueEdit(ed_2value, m);
    // Points the scale passes through already change nothing, the dark frame included.
    const chart::TChartValueList* xs = Series1->XValues();
    // The exact comparison of doubles can succeed because XOfValueEdit gives back the stored x of
    // an untouched field. The test against Count comes before Items is read. Equal pixels do not
    // count as unchanged, so they go on to ApplyAxisScale and are refused there.
    const bool unchanged = m == FXMultiplier && p1 != p2 && std::max(p1, p2) < Series1->Count() &&
                           xs->Items(p1) == a && xs->Items(p2) == b;
    if (!unchanged && !ApplyAxisScale(FPixelCount, p1, p2, a, b, m, Mode16Bit, false))
        return;
    // Withdrawn also when nothing had to change: the fields are good now, so an earlier refusal no
    // longer holds.
    WithdrawRefusal(btn_submitscale);
    ChartTool4->SetValue(a);
    ChartTool5->SetValue(b);
    // The x worked out for an end pixel can differ from the value typed by a rounding error, which
    // could leave a cursor just outside the frame.
    LimitCursor(ChartTool4);
    LimitCursor(ChartTool5);
    UpdateCursorEdits();
}

// Submit can be used only while the cursors are shown. They are brought inside the frame as well,
// and the fields follow them.
void TfmLineSensor::cb_vcursorClick(TObject*) {
    const bool on = cb_vcursor->Checked();
    ChartTool4->SetActive(on);
    ChartTool5->SetActive(on);
    btn_submitscale->SetEnabled(on);
    LimitCursor(ChartTool4);
    LimitCursor(ChartTool5);
    UpdateCursorEdits();
}

// Serves both axes: a Tag of 2 means the left axis, any other the bottom one. Sender is cast
// without a test, so this may be bound to combos of this type only.
void TfmLineSensor::cb_xformatChange(TObject* Sender) {
    auto* combo = static_cast<ui::TKvxComboBox*>(Sender);
    TChartAxis* axis = combo->Tag() == 2 ? Chart1->LeftAxis() : Chart1->BottomAxis();
    axis->SetAxisValuesFormat(combo->Text());
}

// Chooses the axis by Tag in the same way, and needs an edit as its sender.
void TfmLineSensor::ed_xtitleChange(TObject* Sender) {
    auto* edit = static_cast<ui::TKvxEdit*>(Sender);
    TChartAxis* axis = edit->Tag() == 2 ? Chart1->LeftAxis() : Chart1->BottomAxis();
    axis->Title()->SetCaption(edit->Text());
}

// Switching the automatic maximum off has to set a range at once, or the axis would keep the one
// the last frame happened to give it.
void TfmLineSensor::cb_YAxisAutoMaxClick(TObject*) {
    Chart1->LeftAxis()->SetAutomaticMaximum(cb_YAxisAutoMax->Checked());
    if (!cb_YAxisAutoMax->Checked())
        SetFixedYRange(Mode16Bit);
}

// Undoing a zoom changes the axes' ranges, so a fixed y range is set again afterwards. An
// automatic one needs no help.
void TfmLineSensor::Chart1UndoZoom(TObject*) {
    if (!Chart1->LeftAxis()->AutomaticMaximum())
        SetFixedYRange(Mode16Bit);
}

void TfmLineSensor::cb_XAxisInvertedClick(TObject*) {
    Chart1->BottomAxis()->SetInverted(cb_XAxisInverted->Checked());
}

void TfmLineSensor::cb_camerasettingsClick(TObject*) {
    ChartTool14->SetActive(cb_camerasettings->Checked());
}

void TfmLineSensor::KvxOfficeCheckBox1Click(TObject*) {
    ChartTool1->SetActive(KvxOfficeCheckBox1->Checked());
}

// The tool and its label are switched together: Chart1BeforeDrawSeries writes the label only while
// ChartTool2 is active, so left on alone it would keep an old text.
void TfmLineSensor::KvxOfficeCheckBox2Click(TObject*) {
    ChartTool2->SetActive(KvxOfficeCheckBox2->Checked());
    ChartTool13->SetActive(KvxOfficeCheckBox2->Checked());
}

// Changes only whether the dark frame is seen; the one held, and its validity, stay as they are.
void TfmLineSensor::cb_show_dfClick(TObject*) {
    Series2->SetActive(cb_show_df->Checked());
}

void TfmLineSensor::btn_df_captureClick(TObject*) {
    CaptureDarkFrame();
}

void TfmLineSensor::ClearDarkFrame() {
    FDarkFrameValid = false;
    FDarkFrameCount = 0;
    Series2->Clear();
    // The labels tell of the dark frame held: one that is gone must not seem to be subtracted.
    lb_df_time->SetCaption("not available");
    lb_df_count->SetCaption("0");
}

// Answers a note only if there was a dark frame to lose. Callers can pass the answer on without a
// test, because WithNote adds nothing for an empty text.
std::string TfmLineSensor::ForgetDarkFrame(const std::string& Why) {
    const bool held = FDarkFrameValid;
    ClearDarkFrame();
    return held ? "DARK FRAME FORGOTTEN: " + Why : std::string();
}

// Copies the live frame as it stands, x values included. The copy therefore fits just the scale,
// resolution and pixel count of this moment, and changing one of them forgets it.
void TfmLineSensor::CaptureDarkFrame() {
    // Needed first because AppendXY adds to what the series holds: a second capture would
    // otherwise follow the first.
    ClearDarkFrame();
    const int n = Series1->Count();
    // The spans stop at the series' count, not at the end of the vectors, since only those points
    // belong to the frame.
    const std::span<const double> x(Series1->XValues()->Value().data(), n),
        y(Series1->YValues()->Value().data(), n);
    Series2->AppendXY(x, y);
    FDarkFrameCount = static_cast<uint16_t>(n);
    FDarkFrameTime = Now();
    // Set once the points, count and time are in place, so that the flag does not stand for a
    // frame still being filled.
    FDarkFrameValid = true;
    lb_df_time->SetCaption(FormatDateTime("dd/mm/yy hh:mm:ss", FDarkFrameTime));
    lb_df_count->SetCaption(IntToStr(n));
}

// Sets the labels just before the series are drawn, so that texts and places belong to the frame
// about to be painted.
void TfmLineSensor::Chart1BeforeDrawSeries(TObject*) {
    if (ChartTool2->Active()) {
        const int index = ChartTool2->Point();
        // The tool may have no point, or one kept from a longer frame; either would read outside
        // the series.
        if (index < 0 || index >= Series1->Count()) {
            ChartTool13->SetText("");
        } else {
            ChartTool13->SetText(IntToStr(RoundToInt(Series1->YValues()->Items(index))) + " @ " +
                                 FormatBottom(Series1->XValues()->Items(index)));
            const TPoint mouse = ChartTool2->MousePoint();
            PlaceLabel(ChartTool13, mouse.X, mouse.Y);
        }
    }
    // The cursor's label is dealt with above this test, because without a maximum the method ends
    // here.
    if (FMaxIndex < 0 || FMaxIndex >= Series1->Count()) {
        ChartTool1->SetText("");
        return;
    }
    // Read from the index at each paint, so that after a change of scale the label names the new x
    // even if no new frame has come.
    FMaxX = Series1->XValues()->Items(FMaxIndex);
    ChartTool1->SetText("Max " + IntToStr(RoundToInt(FMaxValue)) + " @ " + FormatBottom(FMaxX));
    // From axis values to chart pixels: the callout points at the peak itself, and the label
    // stands 5 pixels above it, since y grows downwards.
    const int x = Series1->CalcXPosValue(FMaxX);
    const int y = Series1->CalcYPosValue(FMaxValue);
    ChartTool1->Callout()->SetXPosition(x);
    ChartTool1->Callout()->SetYPosition(y);
    PlaceLabel(ChartTool1, x, y - 5);
}
