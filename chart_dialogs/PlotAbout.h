// The chart library's information window: artwork, version, notice and a link, over a gradient whose two
// colours drift while the window is shown. OpenWithShell is also the chart editor's way to open a link.
#pragma once

#include <string>

#include "platform/ui/Form.h"

namespace plat {
class TBevel;
class TButton;
class TImage;
class TLabel;
class TTimer;
} // namespace plat

namespace chart {

class TPlotAboutForm : public plat::TForm {
    PLAT_CLASS(TPlotAboutForm)
public:
    explicit TPlotAboutForm(plat::TComponent* AOwner);

    plat::TBevel* Bevel1 = nullptr;
    plat::TImage* Image1 = nullptr;
    plat::TImage* Image2 = nullptr;
    plat::TLabel* LabelVersion = nullptr;
    plat::TLabel* LabelCopy = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TLabel* Labelwww = nullptr;
    plat::TButton* BClose = nullptr;
    plat::TTimer* Timer1 = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormPaint(plat::TObject* Sender);
    void Timer1Timer(plat::TObject* Sender);
    void LabelwwwClick(plat::TObject* Sender);

    plat::TColor ColorA() const { return FColorA; }
    plat::TColor ColorB() const { return FColorB; }

protected:
    // The colours drift only while someone can see them.
    void DoShow() override;
    void DoHide() override;

private:
    plat::TColor FColorA = 0xE0E0E0;
    plat::TColor FColorB = 0x808080;
    int FStep = 4;
};

// The library's product name and version, as its about window shows them.
std::string PlotProductVersion();

// Opens a web or mail link with the desktop's handler; anything else is refused (see plat::OpenLink).
// Answers whether a handler was started.
bool OpenWithShell(plat::HWND Parent, const std::string& Text);

// Shows the about window modally.
void ShowPlotAbout(plat::TComponent* Owner);

} // namespace chart
