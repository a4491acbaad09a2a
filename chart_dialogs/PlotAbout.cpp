/*
 * Runs the about box and builds the product text it shows. ShowPlotAbout creates the form and runs
 * it modally. FormCreate sets the two starting colours and fills in texts and pictures. From then
 * on each timer tick shifts the colours and invalidates the window, and FormPaint draws the
 * gradient from whatever the colours are at that moment. The timer is switched by DoShow and
 * DoHide, so a hidden box does no repainting.
 */
#include "chart_dialogs/PlotAbout.h"

#include <algorithm>
#include <memory>

#include "chart/PlotCanvas.h"
#include "chart/PlotConst.h"
#include "platform/gfx/GfxResources.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Bevel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Timer.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPlotAboutForm, TForm)

PLAT_PROPERTIES(TPlotAboutForm) {
    using F = TPlotAboutForm;
    props.Field("Bevel1", &F::Bevel1);
    props.Field("Image1", &F::Image1);
    props.Field("Image2", &F::Image2);
    props.Field("LabelVersion", &F::LabelVersion);
    props.Field("LabelCopy", &F::LabelCopy);
    props.Field("Label1", &F::Label1);
    props.Field("Labelwww", &F::Labelwww);
    props.Field("BClose", &F::BClose);
    props.Field("Timer1", &F::Timer1);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormPaint", &F::FormPaint);
    props.Method("Timer1Timer", &F::Timer1Timer);
    props.Method("LabelwwwClick", &F::LabelwwwClick);
}

std::string PlotProductVersion() {
    return std::string("Plotwise ") + LUMETRA_VERSION;
}

bool OpenWithShell(HWND, const std::string& Text) {
    // The desktop's handler needs no parent window; only web and mail links are handed to it, because a
    // caption must not be able to start programs or open local files.
    return OpenLink(Text) == olOpened;
}

TPlotAboutForm::TPlotAboutForm(TComponent* AOwner) : TForm(AOwner) {}

void TPlotAboutForm::FormCreate(TObject*) {
    SetDoubleBuffered(true);
    FColorA = 0xE0E0E0;
    FColorB = 0x808080;
    FStep = 4;
    // Appends to the caption it finds, so a second run on the same form would add the version
    // twice.
    SetCaption(Caption() + " " + PlotProductVersion());
    LabelVersion->SetCaption(PlotProductVersion());
    LabelCopy->SetCaption(ChartTextAboutLine);
    SetBorderStyle(bsDialog);
    LoadBitmapResource(*Image1->Picture()->Bitmap(), "PlotAboutArt");
    LoadBitmapResource(*Image2->Picture()->Bitmap(), "PlotAboutEmblem");
    Image2->SetTransparent(true);
}

void TPlotAboutForm::FormPaint(TObject*) {
    // The chart canvas lives for this one paint and draws through the form's own canvas, which it
    // is given before the fill.
    auto canvas = std::make_unique<TPlotCanvas3D>();
    canvas->SetTargetCanvas(Canvas());
    canvas->GradientFill(ClientRect(), FColorA, FColorB, gdDiagonalUp, 50);
}

namespace {

// Every channel moved by delta, kept within 0..255.
TColor ShiftChannels(TColor Colour, int Delta) {
    // Clamping makes a channel land exactly on 0 or 255: 3 moved by -4 gives 0, not -1, which
    // would spill into the other channels.
    auto channel = [&](int value) { return std::clamp(value + Delta, 0, 255); };
    return static_cast<TColor>(
        RGB(channel(GetRValue(Colour)), channel(GetGValue(Colour)), channel(GetBValue(Colour))));
}

} // namespace

// The colours move in opposite directions and turn when either is black. From the start, A falls
// from 224 by 4 a tick and is black after 56 ticks, while B has climbed from 128 and stopped at
// 255. The step then becomes -4, so the next tick gives A 4 and B 251. The equality test cannot
// miss the turn because ShiftChannels stops at exactly 0.
void TPlotAboutForm::Timer1Timer(TObject*) {
    FColorA = ShiftChannels(FColorA, -FStep);
    FColorB = ShiftChannels(FColorB, FStep);
    if (FColorA == clBlack || FColorB == clBlack)
        FStep = -FStep;
    Invalidate();
}

void TPlotAboutForm::LabelwwwClick(TObject*) {
    OpenWithShell(Handle(), Labelwww->Caption());
}

void TPlotAboutForm::DoShow() {
    TForm::DoShow();
    Timer1->SetEnabled(true);
}

void TPlotAboutForm::DoHide() {
    Timer1->SetEnabled(false);
    TForm::DoHide();
}

void ShowPlotAbout(TComponent* Owner) {
    // Owned by Owner, which may be freed while the box shows and take the box with it.
    TPersistentRef<TPlotAboutForm> form(NewForm<TPlotAboutForm>(Owner));
    // Set up before the modal run, so the form is also released when the run ends by an exception.
    const auto freeForm = FreeOnExit(form);
    ModalRun(form);
}

} // namespace chart
