/*
 * Lets the user pick a colour in a modal dialog and converts between RGB and hue, luminance and
 * saturation in whole numbers. TColorDialog::Execute decodes the stored custom colours, builds a
 * TColorForm, runs it, and writes the results back only after OK. Inside the form the swatch
 * grids, the spectrum, the luminance bar and the number fields report through events, and their
 * handlers lead to SetColorFrom, which stores the colour and refreshes the displays. Setting a
 * colour or selection on these painted controls from code does not raise their pick events, so the
 * refresh does not loop.
 */
#include "platform/ui/ColorDialog.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageDialog.h"

namespace plat {

PLAT_CLASS_INFO_CREATABLE(TColorDialog, TCommonDialog)

namespace {

const char* const kColorOptionNames[] = {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor",
                                         "cdAnyColor"};

// Bit n of the options takes name n, so the last of the five names must belong to 1 << 4. Adding
// an option without its name, or the reverse, stops the build here.
static_assert(TColorDialogOptions(1) << (std::size(kColorOptionNames) - 1) == cdAnyColor);

struct TColorDialogRegistrar {
    TColorDialogRegistrar() { RegisterClass(TColorDialog::StaticClass()); }
} colorDialogRegistrar;

constexpr int kHLSMax = 240;
constexpr int kRGBMax = 255;
// A grey has no hue of its own; it is given 160, the place of blue on the 0 to 240 circle.
constexpr int kUndefinedHue = kHLSMax * 2 / 3;
constexpr int kCustomCount = 16;

// The basic colours, row by row (red, green, blue).
const uint8_t kBasicColors[48][3] = {
    {255, 128, 128}, {255, 255, 128}, {128, 255, 128}, {0, 255, 128},   {128, 255, 255}, {0, 128, 255},
    {255, 128, 192}, {255, 128, 255}, {255, 0, 0},     {255, 255, 0},   {128, 255, 0},   {0, 255, 64},
    {0, 255, 255},   {0, 128, 192},   {128, 128, 192}, {255, 0, 255},   {128, 64, 64},   {255, 128, 64},
    {0, 255, 0},     {0, 128, 128},   {0, 64, 128},    {128, 128, 255}, {128, 0, 64},    {255, 0, 128},
    {128, 0, 0},     {255, 128, 0},   {0, 128, 0},     {0, 128, 64},    {0, 0, 255},     {0, 0, 160},
    {128, 0, 128},   {128, 0, 255},   {64, 0, 0},      {128, 64, 0},    {0, 64, 0},      {0, 64, 64},
    {0, 0, 128},     {0, 0, 64},      {64, 0, 64},     {64, 0, 128},    {0, 0, 0},       {128, 128, 0},
    {128, 128, 64},  {128, 128, 128}, {64, 128, 128},  {192, 192, 192}, {64, 0, 64},     {255, 255, 255}};

// One channel of the hue circle, between the low value n1 and the high value n2: it rises over
// hues 0 to 39, stays at n2 up to 119, falls until 159 and is n1 from there on. The 20 added
// before dividing by 40 rounds the slope: n1 0, n2 240 and hue 20 give 4820 / 40 = 120. Only one
// turn is added or removed, which is enough for callers that shift a hue of 0 to 240 by 80.
int HueToRGB(int n1, int n2, int hue) {
    if (hue < 0)
        hue += kHLSMax;
    if (hue >= kHLSMax)
        hue -= kHLSMax;
    if (hue < kHLSMax / 6)
        return n1 + (((n2 - n1) * hue + kHLSMax / 12) / (kHLSMax / 6));
    if (hue < kHLSMax / 2)
        return n2;
    if (hue < kHLSMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHLSMax * 2 / 3 - hue) + kHLSMax / 12) / (kHLSMax / 6));
    return n1;
}

// Key of a custom colour in the dialog's string list: 0 gives "ColorA" and 15 gives "ColorP".
std::string CustomName(int i) {
    return std::string("Color") + static_cast<char>('A' + i);
}

// A grid of colour cells to pick from with the mouse or the arrow keys.
class TColorSwatches : public TCustomControl {
public:
    explicit TColorSwatches(TComponent* AOwner) : TCustomControl(AOwner) {
        SetTabStop(true);
        FControlStyle |= csOpaque;
    }
    // Must run before colours are set, as it sizes FColors to the grid. Both counts have to be at
    // least 1, since the key handling takes remainders by them. The selection is left as it is.
    void SetGrid(int Cols, int Rows) {
        FCols = Cols;
        FRows = Rows;
        FColors.assign(Cols * Rows, clWhite);
        Invalidate();
    }
    static constexpr int kCellWidth = 24, kCellHeight = 21;

    int Count() const { return static_cast<int>(FColors.size()); }
    TColor Colors(int i) const { return FColors[i]; }
    void SetColors(int i, TColor c) {
        FColors[i] = c;
        Invalidate();
    }
    int Selected() const { return FSelected; }
    // -1 means that no cell is marked. OnPick is not raised, so the form can move or clear the
    // mark freely.
    void SetSelected(int i) {
        FSelected = i;
        Invalidate();
    }
    // The user picked a cell.
    TEvent<void(int Index)> OnPick;

    // Cells run row by row: with 8 columns, index 10 is column 2 of row 1, so its corner is at 48,
    // 21.
    TRect CellRect(int i) const {
        int col = i % FCols, row = i / FCols;
        return Bounds(col * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight);
    }

protected:
    void Paint() override {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(ClientRect());
        for (int i = 0; i < Count(); ++i) {
            TRect cell = CellRect(i);
            // The two pixels left free around the cell hold the double black frame of the selected
            // one.
            TRect r(cell.Left + 2, cell.Top + 2, cell.Right - 2, cell.Bottom - 2);
            if (i == FSelected) {
                c->Brush()->SetColor(clBlack);
                c->FrameRect(TRect(cell.Left, cell.Top, cell.Right, cell.Bottom));
                c->FrameRect(TRect(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1));
            }
            TRect e = r;
            // BF_ADJUST shrinks e to the inside of the drawn edge, so the colour fill below does
            // not cover it.
            DrawEdge(*c->Handle(), e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            c->Brush()->SetColor(FColors[i]);
            c->FillRect(e);
            if (i == FSelected && Focused())
                c->DrawFocusRect(cell);
        }
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        if (CanFocus())
            SetFocus();
        int col = X / kCellWidth, row = Y / kCellHeight;
        // Without the column check a click right of the grid would hit the next row: with 8
        // columns, X = 200 gives column 8, which in row 0 is index 8, the first cell of row 1.
        if (col >= 0 && col < FCols && row >= 0 && row < FRows)
            Pick(row * FCols + col);
    }
    void KeyDown(uint16_t& Key, TShiftState Shift) override {
        TCustomControl::KeyDown(Key, Shift);
        // With nothing selected the keys start from cell 0, so Space picks that cell and Right
        // picks cell 1.
        int i = std::max(0, FSelected);
        int col = i % FCols, row = i / FCols;
        switch (Key) {
        case VK_LEFT:
            // Adding FCols first keeps the remainder from going negative: from column 0 of 8, Left
            // goes to 7 in the same row. Up does the same with the rows.
            col = (col + FCols - 1) % FCols;
            break;
        case VK_RIGHT:
            col = (col + 1) % FCols;
            break;
        case VK_UP:
            row = (row + FRows - 1) % FRows;
            break;
        case VK_DOWN:
            row = (row + 1) % FRows;
            break;
        case VK_SPACE:
            break;
        default:
            return;
        }
        // Zero marks the key as used; keys not listed above leave through the default case
        // unchanged.
        Key = 0;
        Pick(row * FCols + col);
    }
    void DoEnter() override {
        TCustomControl::DoEnter();
        // The focus rectangle is drawn only while the control has the focus, so entering and
        // leaving both need a repaint.
        Invalidate();
    }
    void DoExit() override {
        TCustomControl::DoExit();
        Invalidate();
    }
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == WM_GETDLGCODE) {
            // Claims the arrow keys, which dialog navigation would otherwise use to move between
            // controls.
            Message.Result = DLGC_WANTARROWS;
            return;
        }
        TCustomControl::Dispatch(Message);
    }

private:
    void Pick(int i) {
        // The mark is set before the event, so a handler finds the new selection in place.
        SetSelected(i);
        if (OnPick)
            OnPick(i);
    }
    int FCols = 1, FRows = 1;
    std::vector<TColor> FColors{clWhite};
    int FSelected = -1;
};

// The hue (across) and saturation (up) field at middle luminance, with a cross at the colour's place.
class TColorSpectrum : public TCustomControl {
public:
    explicit TColorSpectrum(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle |= csOpaque; }
    void SetHueSat(int Hue, int Sat) {
        FHue = Hue;
        FSat = Sat;
        Invalidate();
    }
    TEvent<void(int Hue, int Sat)> OnPick;

protected:
    void Paint() override {
        TCanvas* c = Canvas();
        TRect r = ClientRect();
        TRect inner = r;
        DrawEdge(*c->Handle(), inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        // The field depends only on its size, because the luminance is fixed at 120. It is
        // therefore computed once and kept until the size changes; a new hue or saturation only
        // moves the cross.
        if (!FField || FField->Width() != inner.Width() || FField->Height() != inner.Height()) {
            FField = std::make_unique<TBitmap>(inner.Width(), inner.Height(), pf24bit);
            for (int y = 0; y < inner.Height(); ++y) {
                uint8_t* row = FField->ScanLine(y);
                for (int x = 0; x < inner.Width(); ++x) {
                    TColor color = ColorHLSToRGB(HueAt(x, inner), kHLSMax / 2, SatAt(y, inner));
                    // A 24-bit row stores its bytes as blue, green, red.
                    row[3 * x] = static_cast<uint8_t>(GetBValue(color));
                    row[3 * x + 1] = static_cast<uint8_t>(GetGValue(color));
                    row[3 * x + 2] = static_cast<uint8_t>(GetRValue(color));
                }
            }
        }
        c->Draw(inner.Left, inner.Top, FField.get());
        // The cross: four short arms around the point, in black.
        int x = inner.Left + FHue * (inner.Width() - 1) / (kHLSMax - 1);
        // The reverse of SatAt: saturation 240 lands on the first row and 0 on the last.
        int y = inner.Top + (kHLSMax - FSat) * (inner.Height() - 1) / kHLSMax;
        c->Brush()->SetColor(clBlack);
        // The arms stop short of the point, leaving the colour under it in view.
        c->FillRect(TRect(x - 9, y - 1, x - 3, y + 2));
        c->FillRect(TRect(x + 4, y - 1, x + 10, y + 2));
        c->FillRect(TRect(x - 1, y - 9, x + 2, y - 3));
        c->FillRect(TRect(x - 1, y + 4, x + 2, y + 10));
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        if (Button == mbLeft)
            Pick(X, Y);
    }
    void MouseMove(TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseMove(Shift, X, Y);
        // Dragging with the left button held keeps picking; Pick limits the position, so outside
        // the field the nearest edge counts.
        if (Shift & ssLeft)
            Pick(X, Y);
    }

private:
    // The inset of 2 has to equal the edge that Paint draws, or the picked colours would shift
    // against the picture.
    TRect Inner() const {
        TRect r = ClientRect();
        return TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    }
    // Spreads hues 0 to 239 over the width: at 176 pixels, x = 175 gives 239. The last hue is 239
    // because 240 would be 0 again. The lower limit of 1 avoids dividing by zero in a field one
    // pixel wide.
    static int HueAt(int x, const TRect& inner) {
        return std::clamp(x * (kHLSMax - 1) / std::max(1, inner.Width() - 1), 0, kHLSMax - 1);
    }
    // Rows count downwards while saturation grows upwards: in 184 rows, row 0 gives 240, row 92
    // gives 120 and row 183 gives 0.
    static int SatAt(int y, const TRect& inner) {
        return std::clamp(kHLSMax - y * kHLSMax / std::max(1, inner.Height() - 1), 0, kHLSMax);
    }
    void Pick(int X, int Y) {
        TRect inner = Inner();
        int x = std::clamp(X - inner.Left, 0, inner.Width() - 1);
        int y = std::clamp(Y - inner.Top, 0, inner.Height() - 1);
        if (OnPick)
            OnPick(HueAt(x, inner), SatAt(y, inner));
    }
    int FHue = 0, FSat = 0;
    std::unique_ptr<TBitmap> FField;
};

// The luminance bar of the current hue and saturation (white at the top, black at the bottom) with an
// arrow right of it at the current luminance.
class TLumBar : public TCustomControl {
public:
    explicit TLumBar(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle |= csOpaque; }
    static constexpr int kBarWidth = 14;
    void SetHLS(int Hue, int Lum, int Sat) {
        FHue = Hue;
        FLum = Lum;
        FSat = Sat;
        Invalidate();
    }
    TEvent<void(int Lum)> OnPick;

protected:
    void Paint() override {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(ClientRect());
        TRect bar(0, 0, kBarWidth, Height() - 6);
        OffsetRect(bar, 0, 3);
        TRect inner = bar;
        DrawEdge(*c->Handle(), inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        // h is the index of the last row, so the gradient reaches luminance 0 exactly there. A bar
        // 194 high has 184 inner rows and h = 183.
        int h = std::max(1, inner.Height() - 1);
        for (int y = 0; y < inner.Height(); ++y) {
            c->Brush()->SetColor(ColorHLSToRGB(FHue, kHLSMax - y * kHLSMax / h, FSat));
            c->FillRect(TRect(inner.Left, inner.Top + y, inner.Right, inner.Top + y + 1));
        }
        // Uses the same scale as the gradient, so the arrow's tip points at the row of the current
        // luminance: 120 with h = 183 gives row 91.
        int y = inner.Top + (kHLSMax - FLum) * h / kHLSMax;
        const TPoint arrow[] = {{kBarWidth + 1, y}, {kBarWidth + 7, y - 6}, {kBarWidth + 7, y + 6}};
        c->Brush()->SetColor(clBlack);
        c->Pen()->SetColor(clBlack);
        c->Polygon(arrow);
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        if (Button == mbLeft)
            Pick(Y);
    }
    void MouseMove(TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseMove(Shift, X, Y);
        if (Shift & ssLeft)
            Pick(Y);
    }

private:
    void Pick(int Y) {
        // Must agree with Paint: 5 is the offset of 3 plus the edge of 2, and the height loses
        // that at both ends. At height 194, Y = 5 gives 240 and Y = 188 gives 0; positions beyond
        // are limited to these.
        int top = 5, h = std::max(1, Height() - 10 - 1);
        int lum = kHLSMax - (std::clamp(Y - top, 0, h) * kHLSMax / h);
        if (OnPick)
            OnPick(lum);
    }
    int FHue = 0, FLum = 0, FSat = 0;
};

// A box filled with the colour being defined.
class TColorPreview : public TGraphicControl {
public:
    explicit TColorPreview(TComponent* AOwner) : TGraphicControl(AOwner) {}
    void SetShown(TColor Value) {
        FShown = Value;
        Invalidate();
    }

protected:
    void Paint() override {
        TCanvas* c = Canvas();
        TRect r = ClientRect();
        DrawEdge(*c->Handle(), r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        c->Brush()->SetColor(FShown);
        c->FillRect(r);
    }

private:
    TColor FShown = clBlack;
};

// Keeps the current colour in two forms, FColor as RGB and FHue, FLum and FSat beside it. The
// second is not merely derived: a grey or black has no hue to recover, and rounding would shift
// the numbers, so what the user chose there is kept.
class TColorForm : public TDialogForm {
    PLAT_CLASS(TColorForm)
public:
    explicit TColorForm(TComponent* AOwner) : TDialogForm(AOwner) {}

    void Build(TColor Color, const std::vector<TColor>& Custom, TColorDialogOptions Options);
    TColor Current() const { return FColor; }
    // OK takes no colour while a number field shows a text it refuses: it tells why and takes the user
    // back to the field. Cancel, Escape and the window's close button read nothing.
    bool CloseQuery() override;
    std::vector<TColor> Custom() const {
        std::vector<TColor> out;
        for (int i = 0; i < kCustomCount; ++i)
            out.push_back(FCustom->Colors(i));
        return out;
    }

private:
    static constexpr int kCollapsedWidth = 222, kFullWidth = 452, kHeight = 300;
    void OpenFully();
    // The colour changed; `from` is the part that changed it (its own display is kept as it is).
    enum TSource { srcSwatch, srcRGB, srcHLS, srcField };
    void SetColorFrom(TColor Color, TSource From);
    void ShowHLS(TSource From);
    TEdit* NumberEdit(const std::string& Name, const std::string& Caption, int X, int Y);
    void EditChanged(TSource From);
    // Why the number field Edit refuses its text, empty when it holds a number the field takes; Value is
    // then that number.
    std::string Refusal(const TEdit* Edit, int& Value) const;
    // On leaving a number field the user typed in: a text it refuses is told at once (the text stays, to
    // be corrected), unless the field is left for the dialog's answer, which has its own check.
    void EditExit(TEdit* Edit);

    TColor FColor = clBlack;
    int FHue = 0, FLum = 0, FSat = 0;
    // Set while the form itself writes the number fields, so that EditChanged ignores those
    // changes.
    bool FUpdating = false;
    // The cell that the Add button writes next: the custom cell last picked, or the one after the
    // last addition.
    int FCustomSlot = 0;
    TColorSwatches* FBasic = nullptr;
    TColorSwatches* FCustom = nullptr;
    TButton* FDefine = nullptr;
    TColorSpectrum* FSpectrum = nullptr;
    TLumBar* FLumBar = nullptr;
    TColorPreview* FPreview = nullptr;
    TEdit* FHueEdit = nullptr;
    TEdit* FSatEdit = nullptr;
    TEdit* FLumEdit = nullptr;
    TEdit* FRedEdit = nullptr;
    TEdit* FGreenEdit = nullptr;
    TEdit* FBlueEdit = nullptr;
    // Controls that stay hidden until OpenFully shows them.
    std::vector<TControl*> FRightPart;
};

PLAT_CLASS_INFO(TColorForm, TDialogForm)

TEdit* TColorForm::NumberEdit(const std::string& Name, const std::string& Caption, int X, int Y) {
    auto* edit = Add<TEdit>(Name, TRect(X + 40, Y, X + 40 + 32, Y + 20));
    edit->SetTabStop(true);
    auto* label = AddLabel(Name + "Label", Caption, X, Y + 3, edit);
    edit->OnExit = [this, edit](TObject*) { EditExit(edit); };
    FRightPart.push_back(label);
    FRightPart.push_back(edit);
    return edit;
}

// Runs once, before the form is shown. Custom must hold at least 16 colours, as the loop below
// reads that many.
void TColorForm::Build(TColor Color, const std::vector<TColor>& Custom, TColorDialogOptions Options) {
    SetCaption("Color");
    SetClientWidth(kCollapsedWidth);
    SetClientHeight(kHeight);
    const int gridWidth = 8 * TColorSwatches::kCellWidth;

    FBasic = Add<TColorSwatches>("BasicColors", Bounds(8, 20, gridWidth, 6 * TColorSwatches::kCellHeight));
    FBasic->SetGrid(8, 6);
    for (int i = 0; i < 48; ++i)
        FBasic->SetColors(i, RGB(kBasicColors[i][0], kBasicColors[i][1], kBasicColors[i][2]));
    AddLabel("BasicLabel", "&Basic colors:", 8, 4, FBasic);
    FBasic->OnPick = [this](int i) {
        // Picking in one grid clears the other, so that at most one cell is marked across both.
        FCustom->SetSelected(-1);
        SetColorFrom(FBasic->Colors(i), srcSwatch);
    };

    FCustom = Add<TColorSwatches>("CustomColors", Bounds(8, 168, gridWidth, 2 * TColorSwatches::kCellHeight));
    FCustom->SetGrid(8, 2);
    for (int i = 0; i < kCustomCount; ++i)
        FCustom->SetColors(i, Custom[i]);
    AddLabel("CustomLabel", "&Custom colors:", 8, 152, FCustom);
    FCustom->OnPick = [this](int i) {
        FBasic->SetSelected(-1);
        // A picked custom cell also becomes the target of the next addition.
        FCustomSlot = i;
        SetColorFrom(FCustom->Colors(i), srcSwatch);
    };

    FDefine =
        AddButton("DefineButton", "&Define Custom Colors >>", TRect(8, 220, 8 + gridWidth + 6, 243), mrNone);
    FDefine->OnClick = [this](TObject*) { OpenFully(); };
    FDefine->SetEnabled(!(Options & cdPreventFullOpen));
    auto* ok = AddButton("OKButton", "OK", TRect(8, 266, 74, 289), mrOk);
    ok->SetDefault(true);
    AddButton("CancelButton", "Cancel", TRect(80, 266, 146, 289), mrCancel)->SetCancel(true);

    // The part that defines colours.
    const int x0 = kCollapsedWidth + 6;
    FSpectrum = Add<TColorSpectrum>("Spectrum", Bounds(x0, 8, 180, 188));
    // The luminance stays as it was, so with FLum at 0 any pick here gives black. The hue and
    // saturation are kept all the same and show once the luminance is raised.
    FSpectrum->OnPick = [this](int Hue, int Sat) {
        FHue = Hue;
        FSat = Sat;
        SetColorFrom(ColorHLSToRGB(FHue, FLum, FSat), srcField);
    };
    FLumBar = Add<TLumBar>("LumBar", Bounds(x0 + 190, 5, 24, 194));
    FLumBar->OnPick = [this](int Lum) {
        FLum = Lum;
        SetColorFrom(ColorHLSToRGB(FHue, FLum, FSat), srcField);
    };
    FPreview = Add<TColorPreview>("Preview", Bounds(x0, 204, 62, 40));
    auto* previewLabel = AddLabel("PreviewLabel", "Color|Solid", x0 + 2, 247);
    FHueEdit = NumberEdit("HueEdit", "Hu&e:", x0 + 68, 202);
    FSatEdit = NumberEdit("SatEdit", "&Sat:", x0 + 68, 224);
    FLumEdit = NumberEdit("LumEdit", "&Lum:", x0 + 68, 246);
    FRedEdit = NumberEdit("RedEdit", "&Red:", x0 + 146, 202);
    FGreenEdit = NumberEdit("GreenEdit", "&Green:", x0 + 146, 224);
    FBlueEdit = NumberEdit("BlueEdit", "Bl&ue:", x0 + 146, 246);
    for (TEdit* e : {FHueEdit, FSatEdit, FLumEdit})
        e->OnChange = [this](TObject*) { EditChanged(srcHLS); };
    for (TEdit* e : {FRedEdit, FGreenEdit, FBlueEdit})
        e->OnChange = [this](TObject*) { EditChanged(srcRGB); };
    auto* add = AddButton("AddButton", "&Add to Custom Colors", TRect(x0, 266, x0 + 218, 289), mrNone);
    add->OnClick = [this](TObject*) {
        FCustom->SetColors(FCustomSlot, FColor);
        FCustom->SetSelected(FCustomSlot);
        FBasic->SetSelected(-1);
        // After cell 15 the next addition goes to cell 0 again and replaces what is there.
        FCustomSlot = (FCustomSlot + 1) % kCustomCount;
    };
    for (TControl* c : std::initializer_list<TControl*>{FSpectrum, FLumBar, FPreview, previewLabel, add})
        FRightPart.push_back(c);
    for (TControl* c : FRightPart)
        c->SetVisible(false);

    // Comes after the controls are created, because the refresh writes to the fields, the
    // spectrum, the bar and the preview. ColorToRGB resolves a system colour first; SetColorFrom
    // keeps only the low 24 bits and would lose the marker of such a colour.
    SetColorFrom(ColorToRGB(Color), srcSwatch);
    // The first match wins, which matters for 64, 0, 64: it stands in the table at 38 and at 46.
    for (int i = 0; i < 48; ++i)
        if (FBasic->Colors(i) == FColor) {
            FBasic->SetSelected(i);
            break;
        }
    // The custom cells are searched only when no basic colour matched, which keeps to one mark.
    if (FBasic->Selected() < 0)
        for (int i = 0; i < kCustomCount; ++i)
            if (FCustom->Colors(i) == FColor) {
                FCustom->SetSelected(i);
                break;
            }
    // The focus starts in the grid with the marked cell, or in the basic one when neither has a
    // mark.
    SetActiveControl(FBasic->Selected() >= 0 || FCustom->Selected() < 0 ? FBasic : FCustom);
    // cdPreventFullOpen wins when both options are set.
    if ((Options & cdFullOpen) && !(Options & cdPreventFullOpen))
        OpenFully();
}

void TColorForm::OpenFully() {
    SetClientWidth(kFullWidth);
    for (TControl* c : FRightPart)
        c->SetVisible(true);
    // The form does not fold up again, so the button has nothing more to do.
    FDefine->SetEnabled(false);
    // Build may call this before the form is visible; the active control chosen there then stays.
    if (Visible() && FHueEdit->CanFocus())
        FHueEdit->SetFocus();
}

// The common path for a colour change. With srcHLS or srcField the caller must have set FHue, FLum
// and FSat already, as they are not derived here.
void TColorForm::SetColorFrom(TColor Color, TSource From) {
    FColor = Color & 0xFFFFFF;
    // A colour from elsewhere than a swatch leaves no cell marked, even if it equals one.
    if (From != srcSwatch) {
        FBasic->SetSelected(-1);
        FCustom->SetSelected(-1);
    }
    // Deriving these values again after the user chose them would make them jump: hue 10 with
    // saturation 0 is a grey, and converting that back would give hue 160.
    if (From != srcHLS && From != srcField)
        ColorToHLS(FColor, FHue, FLum, FSat);
    ShowHLS(From);
}

// The group of fields being typed in is not rewritten, so the user's text and caret are left
// alone. The painted controls take the new values whatever the source.
void TColorForm::ShowHLS(TSource From) {
    // Without the flag, the first field written would start EditChanged while the others still
    // show the old colour, and that mixture would become the new one.
    FUpdating = true;
    if (From != srcHLS) {
        FHueEdit->SetTextProp(IntToStr(FHue));
        FSatEdit->SetTextProp(IntToStr(FSat));
        FLumEdit->SetTextProp(IntToStr(FLum));
    }
    if (From != srcRGB) {
        FRedEdit->SetTextProp(IntToStr(GetRValue(FColor)));
        FGreenEdit->SetTextProp(IntToStr(GetGValue(FColor)));
        FBlueEdit->SetTextProp(IntToStr(GetBValue(FColor)));
    }
    FUpdating = false;
    FSpectrum->SetHueSat(FHue, FSat);
    FLumBar->SetHLS(FHue, FLum, FSat);
    FPreview->SetShown(FColor);
}

std::string TColorForm::Refusal(const TEdit* Edit, int& Value) const {
    // Hue ends at 239, because 240 is the same point of the circle as 0; saturation and luminance
    // include 240, and red, green and blue go up to 255.
    const int most = Edit == FHueEdit                       ? kHLSMax - 1
                     : Edit == FSatEdit || Edit == FLumEdit ? kHLSMax
                                                            : kRGBMax;
    return WholeNumberReason(Edit->Text(), 0, most, WholeNumberFrom(0, most), Value);
}

void TColorForm::EditChanged(TSource From) {
    if (FUpdating)
        return;
    // A number being typed shows at once; a text the field refuses changes nothing ("300" passes
    // through "30", which shows until the field is left and refuses it).
    TEdit* const rgb[] = {FRedEdit, FGreenEdit, FBlueEdit};
    TEdit* const hls[] = {FHueEdit, FSatEdit, FLumEdit};
    int values[3] = {};
    // The three fields of a group make one colour, so a single refused text leaves the current
    // colour standing, even when the other two are good.
    for (int i = 0; i < 3; ++i)
        if (!Refusal(From == srcRGB ? rgb[i] : hls[i], values[i]).empty())
            return;
    if (From == srcRGB) {
        SetColorFrom(RGB(values[0], values[1], values[2]), srcRGB);
    } else {
        // These are stored before the call because SetColorFrom does not work them out for srcHLS.
        FHue = values[0];
        FSat = values[1];
        FLum = values[2];
        SetColorFrom(ColorHLSToRGB(FHue, FLum, FSat), srcHLS);
    }
}

void TColorForm::EditExit(TEdit* Edit) {
    if (!Edit->Modified())
        return;
    // The control about to receive the focus decides: on the way to OK, CloseQuery does the check,
    // and on the way to Cancel none is wanted. The field stays marked as modified in that case.
    const auto* button = dynamic_cast<const TButton*>(FocusTarget());
    if (button != nullptr && (button->Cancel() || button->Default()))
        return;
    // Left again unchanged, the field does not tell a second time; OK tells it again.
    Edit->SetModified(false);
    int value = 0;
    if (const std::string reason = Refusal(Edit, value); !reason.empty())
        RefuseFieldValue(Edit, reason);
}

bool TColorForm::CloseQuery() {
    // The fields are checked in the order listed, and the first one refused ends the check, so the
    // user gets one message at a time.
    if (ModalResult() == mrOk)
        for (TEdit* edit : {FHueEdit, FSatEdit, FLumEdit, FRedEdit, FGreenEdit, FBlueEdit}) {
            int value = 0;
            const std::string reason = Refusal(edit, value);
            if (reason.empty())
                continue;
            // The field the user is taken back to shows beside the message.
            if (!edit->Visible())
                OpenFully();
            return RefuseFieldValue(edit, reason);
        }
    return TDialogForm::CloseQuery();
}

} // namespace

// Hue results lie in 0 to 239, the other two in 0 to 240. Orange, 255, 128, 0, gives luminance
// 61455 / 510 = 120 and saturation 240; its green lies 20 below the maximum and its blue 40, so
// the hue is 40 - 20 = 20.
void ColorToHLS(TColor Color, int& Hue, int& Luminance, int& Saturation) {
    TColor c = ColorToRGB(Color);
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
    Luminance = ((cMax + cMin) * kHLSMax + kRGBMax) / (2 * kRGBMax);
    // Greys must leave here, since diff is 0 and divides below.
    if (cMax == cMin) {
        Saturation = 0;
        Hue = kUndefinedHue;
        return;
    }
    int sum = cMax + cMin, diff = cMax - cMin;
    // The divisor is the largest difference possible at this lightness, sum in the lower half and
    // 510 - sum in the upper. Neither can be 0 once the channels differ.
    if (Luminance <= kHLSMax / 2)
        Saturation = (diff * kHLSMax + sum / 2) / sum;
    else
        Saturation = (diff * kHLSMax + (2 * kRGBMax - sum) / 2) / (2 * kRGBMax - sum);
    // How far each channel lies below the largest, scaled so that the full difference is 40, a
    // sixth of the circle.
    int rd = ((cMax - r) * (kHLSMax / 6) + diff / 2) / diff;
    int gd = ((cMax - g) * (kHLSMax / 6) + diff / 2) / diff;
    int bd = ((cMax - b) * (kHLSMax / 6) + diff / 2) / diff;
    // The largest channel sets the base: red 0, green 80, blue 160. The other two move the hue by
    // up to 40 either way, so red can go negative: 255, 0, 128 gives 20 - 40 = -20, which becomes
    // 220.
    if (r == cMax)
        Hue = bd - gd;
    else if (g == cMax)
        Hue = kHLSMax / 3 + rd - bd;
    else
        Hue = 2 * kHLSMax / 3 + gd - rd;
    if (Hue < 0)
        Hue += kHLSMax;
    if (Hue >= kHLSMax)
        Hue -= kHLSMax;
}

// Takes values outside the scale by limiting them. Hue 240 passes and gives the same colour as 0,
// because HueToRGB wraps it.
TColor ColorHLSToRGB(int Hue, int Luminance, int Saturation) {
    Hue = std::clamp(Hue, 0, kHLSMax);
    Luminance = std::clamp(Luminance, 0, kHLSMax);
    Saturation = std::clamp(Saturation, 0, kHLSMax);
    // Without saturation the hue has no effect: luminance 120 gives 30720 / 240 = 128 for the
    // three channels.
    if (Saturation == 0) {
        int v = (Luminance * kRGBMax + kHLSMax / 2) / kHLSMax;
        return RGB(v, v, v);
    }
    // m2 is the largest channel and m1 the smallest, still on the 240 scale, with the luminance
    // halfway between them. The second formula keeps m2 within the scale for light colours:
    // luminance 180 at saturation 240 gives 420 - 180 = 240, and m1 is 120.
    int m2 = Luminance <= kHLSMax / 2
                 ? (Luminance * (kHLSMax + Saturation) + kHLSMax / 2) / kHLSMax
                 : Luminance + Saturation - (Luminance * Saturation + kHLSMax / 2) / kHLSMax;
    int m1 = 2 * Luminance - m2;
    auto channel = [&](int h) {
        return std::clamp((HueToRGB(m1, m2, h) * kRGBMax + kHLSMax / 2) / kHLSMax, 0, kRGBMax);
    };
    // Red reads the curve a third of a turn ahead of the hue and blue a third behind. Hue 20,
    // luminance 120 and saturation 240 read it at 100, 20 and -60, which gives 255, 128, 0 again.
    return RGB(channel(Hue + kHLSMax / 3), channel(Hue), channel(Hue - kHLSMax / 3));
}

PLAT_PROPERTIES(TColorDialog) {
    props.Color("Color", &TColorDialog::Color, &TColorDialog::SetColor, clBlack);
    props.Object("CustomColors", &TColorDialog::CustomColors, &TColorDialog::SetCustomColors);
    props.Set("Options", &TColorDialog::Options, &TColorDialog::SetOptions, kColorOptionNames,
              TColorDialogOptions(0));
}

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

// FColor and the custom colour list change only when the form ends with OK; otherwise both stay as
// they were.
bool TColorDialog::Execute() {
    // A missing or unreadable entry stays white.
    std::vector<TColor> custom(kCustomCount, clWhite);
    for (int i = 0; i < kCustomCount; ++i) {
        std::string value = Trim(FCustomColors->Values(CustomName(i)));
        int64_t v = 0;
        // The "$" makes the text read as hexadecimal. Red is the low byte, so "0000FF" is pure
        // red; bits above the 24 of the colour are dropped.
        if (!value.empty() && TryStrToInt64("$" + value, v))
            custom[i] = static_cast<TColor>(v & 0xFFFFFF);
    }
    auto form = MakeDialogForm<TColorForm>(nullptr);
    form->Build(FColor, custom, FOptions);
    if (RunModal(*form) != mrOk)
        return false;
    FColor = form->Current();
    custom = form->Custom();
    // The sixteen entries are written as six digits, untouched white ones included, in the form
    // the loop above reads.
    for (int i = 0; i < kCustomCount; ++i)
        FCustomColors->SetValues(CustomName(i), HexDigits(static_cast<uint32_t>(custom[i]) & 0xFFFFFF, 6));
    return true;
}

} // namespace plat
