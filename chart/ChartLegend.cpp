/*
 * Lays out and draws the chart's legend, then takes its room out of the chart rectangle. Draw
 * settles the style, counts the items, fetches and measures their texts, sizes the box and hands
 * over to DrawRows, with ResizeChartRect as the last step. The bounds, row and column counts,
 * first index and title height it leaves behind are shared state: RowAtPoint and RowAt read them
 * later to turn a click into an item index, which CheckBoxClick uses to switch series. These
 * results therefore describe the last drawing, not settings changed since. The symbol and title
 * are helper objects with their own properties, and changes to them lead to a repaint.
 */
#include "chart/ChartLegend.h"

#include <algorithm>
#include <cstdlib>

#include "chart/Chart.h"
#include "chart/PlotConst.h"
#include "chart/PlotHtml.h"
#include "platform/gfx/FrameControls.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TChartLegendGradient, TPlotGradient)
PLAT_CLASS_INFO(TLegendSymbol, TPersistent)
PLAT_CLASS_INFO(TLegendTitle, TPlotShape)
PLAT_CLASS_INFO(TCustomChartLegend, TPlotCustomShapePosition)
PLAT_CLASS_INFO(TChartLegend, TCustomChartLegend)

namespace {
// The name tables are indexed by enum value. The asserts catch a wrong length but not a wrong
// order, so a new enum value needs its name at the same position.
const char* const kLegendAlignmentNames[] = {"laLeft", "laRight", "laTop", "laBottom"};
static_assert(std::size(kLegendAlignmentNames) == laBottom + 1);
const char* const kLegendStyleNames[] = {"lsAuto", "lsSeries", "lsValues", "lsLastValues"};
static_assert(std::size(kLegendStyleNames) == lsLastValues + 1);
const char* const kSymbolPositionNames[] = {"spLeft", "spRight"};
static_assert(std::size(kSymbolPositionNames) == spRight + 1);
const char* const kSymbolSizeNames[] = {"lcsPercent", "lcsPixels"};
static_assert(std::size(kSymbolSizeNames) == lcsPixels + 1);
const char* const kTextStyleNames[] = {"ltsPlain",        "ltsLeftValue",  "ltsRightValue", "ltsLeftPercent",
                                       "ltsRightPercent", "ltsXValue",     "ltsValue",      "ltsPercent",
                                       "ltsXAndValue",    "ltsXAndPercent"};
static_assert(std::size(kTextStyleNames) == ltsXAndPercent + 1);

// Splits an item text into its two columns; FillTexts cuts at this character.
constexpr char kColumnSeparator = '\x06';

// Which text styles put the value (right-aligned) in column 0 and in column 1.
bool RightAlignedColumn(TLegendTextStyle Style, int Column) {
    if (Column == 0)
        switch (Style) {
        case ltsLeftValue:
        case ltsLeftPercent:
        case ltsXValue:
        case ltsValue:
        case ltsPercent:
        case ltsXAndValue:
        case ltsXAndPercent:
            return true;
        default:
            return false;
        }
    // Column 1 is handled here. ltsLeftValue aligns only column 0 to the right and ltsRightValue
    // only column 1, ltsXAndValue does so for both, and ltsPlain for neither.
    switch (Style) {
    case ltsRightValue:
    case ltsRightPercent:
    case ltsXAndValue:
    case ltsXAndPercent:
        return true;
    default:
        return false;
    }
}

std::vector<std::string> LinesOf(const TStrings& Text) {
    std::vector<std::string> lines;
    for (int i = 0; i < Text.Count(); ++i)
        lines.push_back(Text.Strings(i));
    return lines;
}

// A list that holds only empty lines counts as no text, which keeps Draw from reserving room for a
// blank title.
bool HasText(const TStrings& Text) {
    for (int i = 0; i < Text.Count(); ++i)
        if (!Text.Strings(i).empty())
            return true;
    return false;
}
} // namespace

// --- Gradient ---------------------------------------------------------------------------------------

TChartLegendGradient::TChartLegendGradient(TNotifyEvent ChangeHandler)
    : TPlotGradient(std::move(ChangeHandler)) {
    // The fields are written directly, so the change handler is not called during construction.
    FDirection = gdRightLeft;
    FEndColor = clWhite;
    FStartColor = clSilver;
}

// These defaults replace the inherited ones and must match the constructor, so that an untouched
// gradient is recognised as such when streamed.
PLAT_PROPERTIES(TChartLegendGradient) {
    props.Default("Direction", gdRightLeft);
    props.Default("EndColor", clWhite);
    props.Default("StartColor", clSilver);
}

// --- Symbol -----------------------------------------------------------------------------------------

TLegendSymbol::TLegendSymbol(TCustomChartLegend* Legend) : FLegend(Legend) {
    // Pen and shadow share one handler that captures this symbol, so a change in either reaches
    // the legend through Changed.
    TNotifyEvent changed = [this](TObject*) { Changed(); };
    FPen = std::make_unique<TChartPen>(changed);
    FShadow = std::make_unique<TPlotShadow>(changed);
}

TLegendSymbol::~TLegendSymbol() = default;

void TLegendSymbol::Changed() {
    if (FLegend != nullptr)
        FLegend->Changed();
}

void TLegendSymbol::SetContinuous(bool Value) {
    Store(FContinuous, Value);
}
void TLegendSymbol::SetDefaultPen(bool Value) {
    Store(FDefaultPen, Value);
}
void TLegendSymbol::SetPosition(TLegendSymbolPosition Value) {
    Store(FPosition, Value);
}
void TLegendSymbol::SetSquared(bool Value) {
    Store(FSquared, Value);
}
void TLegendSymbol::SetVisible(bool Value) {
    Store(FVisible, Value);
}
void TLegendSymbol::SetWidth(int Value) {
    Store(FWidth, Value);
}
void TLegendSymbol::SetWidthUnits(TLegendSymbolSize Value) {
    Store(FWidthUnits, Value);
}

TPlotGradient* TLegendSymbol::Gradient() {
    // Made on first use, so merely calling the getter creates a gradient. Code that only wants to
    // know whether one exists tests FGradient instead.
    if (!FGradient)
        FGradient = std::make_unique<TPlotGradient>([this](TObject*) { Changed(); });
    return FGradient.get();
}

void TLegendSymbol::SetGradient(TPlotGradient* Value) {
    // Null removes the gradient. Releasing it fires no handler, hence the explicit Changed.
    if (Value == nullptr) {
        FGradient.reset();
        Changed();
    } else {
        Gradient()->Assign(Value);
    }
}

bool TLegendSymbol::DrawsItself() const {
    // Decides in the chart's DrawLegendSymbolRect whether Draw below replaces the plain rectangle.
    // A negative shadow size counts as well, since it only moves the shadow to the other side.
    return (FGradient && FGradient->Visible()) || FShadow->HorizSize() != 0 || FShadow->VertSize() != 0;
}

void TLegendSymbol::Draw(TColor Colour, const TRect& Rect) {
    TCustomAxisPanel* chart = FLegend != nullptr ? FLegend->Chart() : nullptr;
    if (chart == nullptr)
        return;
    TPlotCanvas3D& canvas = *chart->DrawCanvas();
    // The shadow goes first so that the symbol covers its inner part.
    if (FShadow->HorizSize() != 0 || FShadow->VertSize() != 0)
        FShadow->DrawForRect(canvas, Rect);
    canvas.UseChartPen(FPen.get());
    if (FGradient && FGradient->Visible()) {
        // The gradient ends in the colour of the item being drawn, so one gradient object serves
        // all rows.
        FGradient->SetEndColor(Colour);
        FGradient->FillRectangle(canvas, Rect);
        // With a clear brush the rectangle below adds only the outline and does not paint over the
        // gradient.
        canvas.Brush()->SetStyle(bsClear);
    } else {
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(Colour);
    }
    if (FPen->Visible())
        canvas.DrawRectangle(Rect);
}

void TLegendSymbol::Assign(TPersistent* Source) {
    auto* symbol = dynamic_cast<TLegendSymbol*>(Source);
    if (symbol == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Plain fields are copied without their setters; the Changed at the end covers them together.
    FContinuous = symbol->FContinuous;
    // Passes the source's pointer as it is: a source without a gradient removes this one, and the
    // source is not made to create one.
    SetGradient(symbol->FGradient.get());
    FPen->Assign(symbol->FPen.get());
    FPosition = symbol->FPosition;
    FShadow->Assign(symbol->FShadow.get());
    FSquared = symbol->FSquared;
    FWidth = symbol->FWidth;
    FWidthUnits = symbol->FWidthUnits;
    FVisible = symbol->FVisible;
    Changed();
}

PLAT_PROPERTIES(TLegendSymbol) {
    props.Boolean("Continuous", &TLegendSymbol::Continuous, &TLegendSymbol::SetContinuous, false);
    props.Boolean("DefaultPen", &TLegendSymbol::DefaultPen, &TLegendSymbol::SetDefaultPen, true);
    props.Object("Gradient", &TLegendSymbol::Gradient, &TLegendSymbol::SetGradient)
        .Stored(&TLegendSymbol::HasGradient);
    props.Object("Pen", &TLegendSymbol::Pen, &TLegendSymbol::SetPen);
    props.Enum("Position", &TLegendSymbol::Position, &TLegendSymbol::SetPosition, kSymbolPositionNames,
               spLeft);
    props.Object("Shadow", &TLegendSymbol::Shadow, &TLegendSymbol::SetShadow);
    props.Boolean("Squared", &TLegendSymbol::Squared, &TLegendSymbol::SetSquared, false);
    props.Boolean("Visible", &TLegendSymbol::Visible, &TLegendSymbol::SetVisible, true);
    props.Integer("Width", &TLegendSymbol::Width, &TLegendSymbol::SetWidth, 20);
    props.Enum("WidthUnits", &TLegendSymbol::WidthUnits, &TLegendSymbol::SetWidthUnits, kSymbolSizeNames,
               lcsPercent);
}

// --- Title ------------------------------------------------------------------------------------------

TLegendTitle::TLegendTitle(TCustomPlotPanel* Parent)
    : TPlotShape(Parent), FText(std::make_unique<TStringList>()) {
    FText->OnChange = [this](TObject*) { Repaint(); };
    // The base constructor set the shape's own shadow defaults.
    InitShadow(Shadow());
    // The value and its default are set together, here and for the bold font, so an untouched
    // title does not count as changed.
    SetTransparent(true);
    SetDefaultTransparent(true);
    Font()->SetStyle(fsBold);
    Font()->SetDefaultStyle(fsBold);
}

TLegendTitle::~TLegendTitle() {
    // Detached first, so that the list cannot call Repaint on a title whose destruction has begun.
    FText->OnChange = nullptr;
}

// Sets each value along with its matching default, so the shadow counts as unchanged until someone
// edits it.
void TLegendTitle::InitShadow(TPlotShadow* Shadow) {
    Shadow->SetColor(clSilver);
    Shadow->SetBothSizes(2);
    Shadow->SetDefaultColor(clSilver);
    Shadow->SetDefaultSize(2);
}

void TLegendTitle::SetText(TStrings* Value) {
    // Null empties the text. No Repaint is needed here because the list's OnChange asks for it.
    if (Value == nullptr)
        FText->Clear();
    else
        FText->Assign(*Value);
}

void TLegendTitle::SetTextAlignment(TAlignment Value) {
    if (FTextAlignment != Value) {
        FTextAlignment = Value;
        Repaint();
    }
}

void TLegendTitle::SetCaption(const std::string& Value) {
    std::string text = Value;
    // A carriage return is turned into a line break, so "A\rB" becomes a title of two lines.
    std::replace(text.begin(), text.end(), '\r', '\n');
    FText->SetText(text);
}

void TLegendTitle::Assign(TPersistent* Source) {
    if (auto* title = dynamic_cast<TLegendTitle*>(Source)) {
        FText->Assign(*title->FText);
        FTextAlignment = title->FTextAlignment;
    }
    // Comes after the title's own fields and runs for any source, including one that is not a
    // legend title.
    TPlotShape::Assign(Source);
}

PLAT_PROPERTIES(TLegendTitle) {
    props.Object("Text", &TLegendTitle::Text, &TLegendTitle::SetText);
    props.Enum("TextAlignment", &TLegendTitle::TextAlignment, &TLegendTitle::SetTextAlignment,
               kAlignmentNames, taLeftJustify);
}

// --- Items ------------------------------------------------------------------------------------------

TLegendItems::~TLegendItems() = default;

TLegendItem* TLegendItems::Item(int Index) {
    // A negative index is the only one that yields null; any other creates the item on demand.
    if (Index < 0)
        return nullptr;
    // Asking for item 4 of an empty list makes five slots, of which only the last gets an item;
    // the others stay null until they are asked for. Items are held by pointer, so one handed out
    // earlier survives the growth.
    if (Index >= Count())
        FItems.resize(Index + 1);
    if (!FItems[Index]) {
        FItems[Index] = std::make_unique<TLegendItem>();
        FItems[Index]->Legend = FLegend;
    }
    return FItems[Index].get();
}

void TLegendItems::Clear() {
    FItems.clear();
    // A list without a legend is just emptied; with one, the legend is asked to repaint.
    if (FLegend != nullptr)
        FLegend->Changed();
}

// --- Legend -----------------------------------------------------------------------------------------

TCustomChartLegend::TCustomChartLegend(TCustomPlotPanel* Parent)
    : TPlotCustomShapePosition(Parent), FItems(this) {
    TNotifyEvent changed = [this](TObject*) { Changed(); };
    FDividingLines = std::make_unique<TChartHiddenPen>(changed);
    FSymbol = std::make_unique<TLegendSymbol>(this);
    // The title is a shape of the panel itself, not of the legend, so its repaints go straight to
    // the panel.
    FTitle = std::make_unique<TLegendTitle>(Parent);
}

TCustomChartLegend::~TCustomChartLegend() = default;

// Gives the legend its own gradient class, with the white and silver defaults set above.
std::unique_ptr<TPlotGradient> TCustomChartLegend::CreateGradient() {
    return std::make_unique<TChartLegendGradient>();
}

void TCustomChartLegend::Changed() {
    Repaint();
}

TCustomAxisPanel* TCustomChartLegend::Chart() const {
    // Null when the parent is missing or is a panel without axes; public paths have to test the
    // result before they use it.
    return dynamic_cast<TCustomAxisPanel*>(FParent);
}

void TCustomChartLegend::SetAlignment(TLegendAlignment Value) {
    Store(FAlignment, Value);
}
void TCustomChartLegend::SetCheckBoxes(bool Value) {
    Store(FCheckBoxes, Value);
}
void TCustomChartLegend::SetCurrentPage(bool Value) {
    Store(FCurrentPage, Value);
}
void TCustomChartLegend::SetFontSeriesColor(bool Value) {
    Store(FFontSeriesColor, Value);
}
void TCustomChartLegend::SetHorizMargin(int Value) {
    Store(FHorizMargin, Value);
}
void TCustomChartLegend::SetInverted(bool Value) {
    Store(FInverted, Value);
}
void TCustomChartLegend::SetLeftPercent(int Value) {
    Store(FLeftPercent, Value);
}
void TCustomChartLegend::SetMaxNumRows(int Value) {
    Store(FMaxNumRows, Value);
}
void TCustomChartLegend::SetPositionUnits(TPlotUnits Value) {
    Store(FPositionUnits, Value);
}
void TCustomChartLegend::SetResizeChart(bool Value) {
    Store(FResizeChart, Value);
}
void TCustomChartLegend::SetTextStyle(TLegendTextStyle Value) {
    Store(FTextStyle, Value);
}
void TCustomChartLegend::SetTopPos(int Value) {
    Store(FTopPos, Value);
}
void TCustomChartLegend::SetTopPercent(int Value) {
    Store(FTopPercent, Value);
}
void TCustomChartLegend::SetVertMargin(int Value) {
    Store(FVertMargin, Value);
}
void TCustomChartLegend::SetVertSpacing(int Value) {
    Store(FVertSpacing, Value);
}

void TCustomChartLegend::SetSeries(TChartSeries* Value) {
    // Null just drops the link. ValueSeries then falls back to the first active series.
    FSeries = Value;
    // The chart hears of the series' free and drops it from here.
    if (TCustomAxisPanel* chart = Chart(); Value != nullptr && chart != nullptr)
        Value->FreeNotification(chart);
    Changed();
}

void TCustomChartLegend::SetLegendStyle(TLegendStyle Value) {
    FLegendStyle = Value;
    // Settled at once rather than in the next Draw, so that item counts and texts asked for in
    // between already follow the new style.
    FStyleInEffect = ResolveStyle();
    Changed();
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle Value) {
    FCheckBoxesStyle = Value;
    TCustomAxisPanel* chart = Chart();
    // Radio buttons allow one choice, so only the first active series in the legend stays on: with
    // A, B and D active, B and D are switched off. Series kept out of the legend are not touched.
    if (Value == cbsRadio && chart != nullptr) {
        bool first = true;
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* s = chart->SeriesAt(i);
            if (!s->ShowInLegend() || !s->Active())
                continue;
            if (first)
                first = false;
            else
                s->SetActive(false);
        }
    }
    Changed();
}

void TCustomChartLegend::SetFirstValue(int Value) {
    // Rejected before anything is stored, so the old value survives the exception.
    if (Value < 0)
        throw LegendException(ChartTextLegendFirstValue);
    Store(FFirstValue, Value);
}

TLegendStyle TCustomChartLegend::ResolveStyle() const {
    if (FLegendStyle != lsAuto)
        return FLegendStyle;
    TCustomAxisPanel* chart = Chart();
    const int active = chart != nullptr ? chart->ActiveSeriesCount() : 0;
    // With check boxes the automatic style stays on the series list. Otherwise unticking two of
    // three series would leave one active, switch the legend to values and take the boxes away.
    return FCheckBoxes || active > 1 ? lsSeries : lsValues;
}

bool TCustomChartLegend::WillDraw() const {
    if (!Visible())
        return false;
    // A check box legend is drawn even when no series is active, because its boxes are the way to
    // switch one on again.
    if (FCheckBoxes && ResolveStyle() != lsValues)
        return true;
    TCustomAxisPanel* chart = Chart();
    return chart != nullptr && chart->ActiveSeriesCount() > 0;
}

TChartSeries* TCustomChartLegend::LegendSeriesAt(int Index) const {
    TCustomAxisPanel* chart = Chart();
    // The flag follows the rule in CountItems: inactive series take up rows only when there are
    // check boxes.
    return chart != nullptr ? chart->LegendSeries(Index, !FCheckBoxes) : nullptr;
}

TChartSeries* TCustomChartLegend::ValueSeries() const {
    TCustomAxisPanel* chart = Chart();
    if (chart == nullptr)
        return nullptr;
    // A series freed or moved elsewhere since it was chosen is not used.
    if (FSeries != nullptr && chart->SeriesList()->IndexOf(FSeries) >= 0)
        return FSeries;
    // The fallback when no usable series was chosen: the active one with the lowest index.
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (chart->SeriesAt(i)->Active())
            return chart->SeriesAt(i);
    return nullptr;
}

int TCustomChartLegend::RowHeight() {
    TCustomAxisPanel* chart = Chart();
    if (chart == nullptr)
        return 0;
    TPlotCanvas3D& canvas = *chart->DrawCanvas();
    // Leaves the legend's font selected on the canvas, which callers measuring text afterwards can
    // rely on.
    canvas.UseFont(Font());
    int h = canvas.FontHeight();
    // At least 17 pixels, so that the 13 pixel box of DrawCheckBox fits. Font height 13, spacing 2
    // and a visible dividing line of width 1 then give 17 + 2 + 1 = 20.
    if (CheckBoxesInEffect())
        h = std::max(h, 17);
    h += FVertSpacing;
    // Side by side columns have their lines between them, so only stacked rows need extra height.
    if (IsVertical() && FDividingLines->Visible())
        h += FDividingLines->Width();
    return h;
}

int TCustomChartLegend::SymbolWidthFor(int TextWidth) {
    if (!FSymbol->Visible())
        return 0;
    // A squared symbol takes its width from the row height and ignores the Width setting.
    if (FSymbol->Squared())
        return RowHeight() - 5;
    if (FSymbol->WidthUnits() == lcsPixels)
        return FSymbol->Width();
    // In percent the width depends on the text: Width 20 beside 90 pixels of text gives 18. The
    // texts must therefore be measured first.
    return RoundToInt(FSymbol->Width() * TextWidth / 100.0);
}

int TCustomChartLegend::ItemTop() const {
    // Reads the bounds and the title state left by Draw, so within Draw it is valid only after Top
    // and the title height are set. Bounds at 10 with an opaque title of 20 and a shadow of 3 put
    // the items at 10 + 22 + 3 = 35.
    int top = ShapeBounds().Top;
    if (FDrawTitleFlag) {
        top += FTitleHeight + 2;
        if (!FTitle->Transparent())
            top += std::abs(FTitle->Shadow()->VertSize());
    }
    return top;
}

std::string TCustomChartLegend::ItemText(int Index) {
    TCustomAxisPanel* chart = Chart();
    if (chart == nullptr)
        return std::string();
    // Works from the style in effect, not the one the user set, so lsAuto has already been
    // settled.
    switch (FStyleInEffect) {
    case lsValues: {
        TChartSeries* s = ValueSeries();
        // The row number is translated to a point index by the series, since the two need not
        // agree.
        return s != nullptr ? chart->LegendTextOf(s, s->LegendSourceIndex(this, Index)) : std::string();
    }
    case lsLastValues: {
        TChartSeries* s = LegendSeriesAt(Index);
        // For an empty series this asks for index -1, which the chart's LegendTextOf answers with
        // an empty text.
        return s != nullptr ? chart->LegendTextOf(s, s->Count() - 1) : std::string();
    }
    default:
        return chart->LegendSeriesTitle(Index, !FCheckBoxes);
    }
}

int TCustomChartLegend::CountItems() {
    TCustomAxisPanel* chart = Chart();
    if (chart == nullptr)
        return 0;
    int n = 0;
    if (FStyleInEffect == lsValues) {
        TChartSeries* s = ValueSeries();
        // Only what follows the first shown value is counted: ten items with FFirstValue 4 leave
        // 6.
        n = s != nullptr && s->ShowInLegend() ? s->LegendItemCount(this) - FFirstValue : 0;
    } else {
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* s = chart->SeriesAt(i);
            if (s->ShowInLegend() && (FCheckBoxes || s->Active()))
                ++n;
        }
        n -= FFirstValue;
    }
    // A first value beyond the end would make the count negative; it becomes an empty legend
    // instead.
    return std::max(0, n);
}

int TCustomChartLegend::CalcSize(int Size) {
    // The handler changes the local copy. RowAtPoint calls the same handler with 0 to learn how
    // much it adds.
    if (OnCalcSize)
        OnCalcSize(this, Size);
    return Size;
}

int TCustomChartLegend::TitleHeight() {
    // Uses the chart without a test; Draw has checked it by then. The title's font stays selected,
    // so Draw has to select the legend's font again afterwards.
    TPlotCanvas3D& canvas = *Chart()->DrawCanvas();
    canvas.UseFont(FTitle->Font());
    int h = FTitle->Text()->Count() * canvas.FontHeight();
    if (!FTitle->Transparent())
        h += 2;
    if (FTitle->Frame()->Visible())
        h += 2 * FTitle->Frame()->Width();
    return h;
}

int TCustomChartLegend::TitleWidth() {
    TPlotCanvas3D& canvas = *Chart()->DrawCanvas();
    canvas.UseFont(FTitle->Font());
    int widest = 0;
    for (const std::string& line : LinesOf(*FTitle->Text()))
        widest = std::max(widest, canvas.TextWidth(line));
    // One extra "W" gives half a letter of margin on either side, which DrawTitleBox uses as its
    // text inset.
    int w = widest + canvas.TextWidth("W");
    if (!FTitle->Transparent()) {
        if (FTitle->Frame()->Visible())
            w += 2 * FTitle->Frame()->Width();
        w += FTitle->Shadow()->HorizSize();
    }
    // Draw continues with legend text after this call, so its font has to be back on the canvas.
    canvas.UseFont(Font());
    return w;
}

void TCustomChartLegend::FillTexts(int& TextWidth) {
    auto* chart = dynamic_cast<TCustomChart*>(Chart());
    TPlotCanvas3D& canvas = *Chart()->DrawCanvas();
    // Needs FFirstValue and FLastIndex to be set. The texts are stored from 0, so item FFirstValue
    // + k lies at position k.
    const int n = std::max(0, FLastIndex - FFirstValue + 1);
    FTexts.assign(n, TLegendItemText());
    for (int k = 0; k < n; ++k) {
        const int i = FFirstValue + k;
        std::string text = ItemText(i);
        // The event sees the whole text before it is split, so a handler can change either column
        // or add the separator itself.
        if (chart != nullptr)
            text = chart->DoGetLegendText(FStyleInEffect, i, text);
        const size_t sep = text.find(kColumnSeparator);
        if (sep == std::string::npos) {
            FTexts[k].Text[0] = text;
        } else {
            FTexts[k].Text[0] = text.substr(0, sep);
            const size_t next = text.find(kColumnSeparator, sep + 1);
            // Only two columns exist: text behind a second separator is dropped, so three parts a,
            // b and c keep a and b.
            FTexts[k].Text[1] =
                text.substr(sep + 1, next == std::string::npos ? std::string::npos : next - sep - 1);
        }
    }
    const bool html = TextFormat() == ttfHtml;
    auto widthOf = [&](const std::string& Text) {
        if (Text.empty())
            return 0;
        if (html) {
            const int w = MeasureChartMarkup(canvas, Text).cx;
            // Measuring markup can leave another font selected, which would falsify the widths
            // that follow.
            canvas.UseFont(Font());
            return w;
        }
        return canvas.TextWidth(Text);
    };
    // With automatic widths off, the widths already stored stay in force and only the total is
    // computed.
    if (FAutoColumnWidths) {
        FColumnWidths[0] = FColumnWidths[1] = 0;
        for (int k = 0; k < n; ++k) {
            // Custom items bring their own text for column 0, so that text is the one measured.
            const std::string& first = FItems.Custom() ? FItems.Item(k)->Text : FTexts[k].Text[0];
            FColumnWidths[0] = std::max(FColumnWidths[0], widthOf(first));
            FColumnWidths[1] = std::max(FColumnWidths[1], widthOf(FTexts[k].Text[1]));
        }
    }
    // Columns of 40 and 25 with a blank of 4 pixels give 40 + 25 + 8 - 1 = 72.
    TextWidth = FColumnWidths[0] + FColumnWidths[1] + 2 * canvas.TextWidth(" ") - 1;
}

void TCustomChartLegend::Draw() {
    TCustomAxisPanel* chart = Chart();
    if (chart == nullptr)
        return;
    auto* control = dynamic_cast<TCustomChart*>(chart);
    TPlotCanvas3D& canvas = *chart->DrawCanvas();
    // Comes first because the paging, the count and the texts below all depend on the style in
    // effect.
    FStyleInEffect = ResolveStyle();
    FFrameWidth = Frame()->Visible() ? Frame()->Width() : 0;
    // A bevel replaces the frame width rather than adding to it.
    if (Bevel() != bvNone)
        FFrameWidth = BevelWidth();
    const int fw = FFrameWidth;
    // A reference, so the assignments below change the legend's real bounds, which hit testing
    // reads later.
    TRect& r = ShapeBounds();
    const TRect panel = chart->PanelRect();
    const TRect cr = chart->ChartRect();

    // Percentages move the box but keep the size of the last layout; on a panel 400 wide, 25
    // percent puts Left at 100.
    if (CustomPosition() && FPositionUnits == muPercent) {
        const int w = r.Right - r.Left;
        const int h = r.Bottom - r.Top;
        r.Left = RoundToInt(FLeftPercent * (panel.Right - panel.Left) / 100.0);
        r.Top = RoundToInt(FTopPercent * (panel.Bottom - panel.Top) / 100.0);
        r.Right = r.Left + w;
        r.Bottom = r.Top + h;
    }

    TChartPage* pages = chart->Pages();
    const int perPage = pages->MaxPointsPerPage();
    const bool valuePaging = FStyleInEffect == lsValues && FCurrentPage && perPage > 0;
    // The rows follow the current page: page 3 with 20 points per page starts at 40. This
    // overwrites any first value set by hand.
    if (valuePaging)
        FFirstValue = (pages->Current() - 1) * perPage;
    // A list of series is not paged, so a start left over from value paging must not hide its
    // first rows.
    if (perPage > 0 && FStyleInEffect != lsValues)
        FFirstValue = 0;
    // The count already leaves out what lies before FFirstValue, so only the page size remains to
    // be applied.
    FItemCount = CountItems();
    if (valuePaging)
        FItemCount = std::min(FItemCount, perPage);

    chart->SetLegendColor(Color());
    FDrawTitleFlag = FTitle->Visible() && HasText(*FTitle->Text());
    FTitleHeight = FDrawTitleFlag ? TitleHeight() : 0;
    // TitleHeight may have left the title's font selected; the blank and the rows are measured in
    // the legend's own.
    canvas.UseFont(Font());
    const int space = canvas.TextWidth(" ");
    const int rh = RowHeight();
    // The box's margin above the first row and below the last.
    const int v = RoundToInt(rh / 10.0);
    const bool checkBoxes = CheckBoxesInEffect();

    int tw = 0;
    if (IsVertical()) {
        // Top has to be final before ItemTop reads it. For a docked vertical legend FTopPos is a
        // percentage of the panel height.
        if (!CustomPosition())
            r.Top = panel.Top + RoundToInt(FTopPos * (panel.Bottom - panel.Top) / 100.0);
        FColumnCount = 1;
        const int s = ItemTop();
        // Where axis labels still lie inside the chart rectangle, the list must end above them,
        // with its margins and shadow; otherwise it may run down to the rectangle's foot.
        const int room = StandsOverAxes()
                             ? FootAboveAxes() - s - (2 + 2 * v) - std::max(0, Shadow()->VertSize())
                             : cr.Bottom - 2 * fw - s;
        // As many whole rows as fit: 95 pixels at 18 per row hold 5, or 3 if there are only 3
        // items. The test of rh keeps the division from meeting zero.
        FRowCount = s >= cr.Bottom || rh <= 0 ? 0 : std::max(0, std::min(room / rh, FItemCount));
        FLastIndex = FFirstValue + std::min(FItemCount, FRowCount) - 1;
        // Only the rows that fit are fetched, so a long text further down does not widen the box.
        FillTexts(tw);
    } else {
        // Here the order is reversed: all items are measured first, because the widest decides how
        // many columns fit.
        FLastIndex = FFirstValue + FItemCount - 1;
        FillTexts(tw);
        FSymbolPixels = SymbolWidthFor(tw);
        if (!CustomPosition()) {
            // A bottom legend fixes its lower edge and grows upwards once the height is known; a
            // top legend fixes its upper edge.
            if (FAlignment == laBottom)
                r.Bottom = cr.Bottom - CalcSize(chart->Shadow()->VertSize() + fw + 1);
            else
                r.Top = cr.Top + fw + 1;
        }
        const int cw = FSymbolPixels + tw + 8 + (checkBoxes ? 27 : 0);
        // With a chart 400 wide, a frame of 1 and columns of 95, (400 - 2 - 8) / 95 gives 4
        // columns. The guard on cw prevents a division by zero.
        FColumnCount = cr.Right <= 8 || cw <= 0
                           ? 0
                           : std::max(0, std::min((chart->ChartWidth() - 2 * fw - 8) / cw, FItemCount));
        FRowCount = 0;
        if (FColumnCount >= 1) {
            // Rounds up, so 7 items in 4 columns take 2 rows. FMaxNumRows then limits the rows,
            // and items beyond them are not shown.
            FRowCount = FItemCount / FColumnCount + (FItemCount % FColumnCount != 0 ? 1 : 0);
            FRowCount = std::max(0, std::min(FRowCount, FMaxNumRows));
        }
        // Replaces the provisional last index used for measuring with the last item that has a
        // cell.
        FLastIndex = FFirstValue + std::min(FItemCount, FColumnCount * FRowCount) - 1;
    }

    // With nothing to show, neither the box nor the title is drawn and the chart rectangle keeps
    // its size.
    if (FLastIndex >= FFirstValue) {
        // Five rows of 18 with a margin of 2 above and below give 90 + 2 + 4 = 96.
        int height = rh * FRowCount + 2 + 2 * v;
        if (FDrawTitleFlag) {
            height += FTitleHeight + 2;
            if (!FTitle->Transparent())
                height += std::abs(FTitle->Shadow()->VertSize());
        }
        // The edge fixed earlier stays put and the opposite one follows from the height.
        if (FAlignment == laBottom && !CustomPosition())
            r.Top = r.Bottom - height;
        else
            r.Bottom = r.Top + height;

        int checkX = 0;
        int x = 0;
        if (IsVertical()) {
            int w = tw + 10;
            // The symbol's percentage is taken from the text with its 10 pixels of padding, and
            // CalcSize then lets a handler adjust the whole width.
            FSymbolPixels = SymbolWidthFor(w);
            w = CalcSize(w + FSymbolPixels);
            if (FDrawTitleFlag)
                w = std::max(w, TitleWidth());
            if (FAlignment == laLeft || CustomPosition()) {
                if (!CustomPosition())
                    r.Left = cr.Left + fw + 1;
            } else {
                r.Right = cr.Right - Shadow()->HorizSize() - fw - 1;
                // The 15 pixels for the check boxes return in x below. With Right 400 and w 100,
                // Left is 285, the boxes start at 289, x is 300 and Right comes out at 400 again.
                r.Left = r.Right - w - (checkBoxes ? 15 : 0);
            }
            if (checkBoxes) {
                checkX = r.Left + 4;
                x = checkX + 11;
            } else {
                x = r.Left;
            }
            r.Right = x + w;
        } else {
            // Four columns of 60 pixel text and 20 pixel symbols need 320 + 18 + 16 = 354.
            int total = FColumnCount * (tw + FSymbolPixels) + 6 * (FColumnCount - 1) + 16;
            if (checkBoxes)
                total += FColumnCount * 13 + 8;
            if (FDrawTitleFlag)
                total = std::max(total, TitleWidth());
            // Halved and doubled again so that the box has an even width, with equal halves around
            // its middle; it cannot exceed the chart's width.
            const int half = std::min(chart->ChartWidth(), total) / 2;
            if (!CustomPosition())
                r.Left = RoundToInt(FTopPos * ((panel.Right - panel.Left) - 2 * half) / 100.0) +
                         chart->ChartXCenter() - half;
            r.Right = r.Left + 2 * half;
            if (checkBoxes) {
                checkX = r.Left + 4;
                x = r.Left + 15;
            } else {
                x = r.Left;
            }
        }
        // Asked after the layout is complete and before anything is painted, so the handler has
        // the last word on the box.
        if (control != nullptr && control->OnGetLegendRect) {
            const int oldLeft = r.Left;
            TRect moved = r;
            control->OnGetLegendRect(control, moved);
            r = moved;
            // The rows go where the box went.
            checkX += r.Left - oldLeft;
            x += r.Left - oldLeft;
        }
        // The box is painted first, since the title and rows are drawn on top of it.
        TPlotCustomShape::Draw();
        if (FDrawTitleFlag)
            DrawTitleBox();
        canvas.UseFont(Font());
        DrawRows(tw, checkX, x, v, rh, space);
        // Runs last, when the bounds are final, because the chart rectangle is cut back to the
        // edges of the box.
        ResizeChartRect();
    }
    // The texts serve one drawing only; the next Draw fetches them again.
    FTexts.clear();
}

bool TCustomChartLegend::StandsOverAxes() const {
    TCustomAxisPanel* chart = Chart();
    // True for a docked legend that takes no room from an automatic chart rectangle, so that axes
    // and legend share the same area.
    return !FResizeChart && !CustomPosition() && !chart->CustomChartRect();
}

int TCustomChartLegend::FootAboveAxes() const {
    TCustomAxisPanel* chart = Chart();
    int foot = chart->ChartRect().Bottom;
    // Either horizontal axis may stand at the foot, so both are tested by their side. Hidden axes
    // and those on the other side take nothing away.
    for (TChartAxis* axis : {chart->BottomAxis(), chart->TopAxis()})
        if (axis->Horizontal() && !axis->OtherSide() && chart->IsAxisVisible(axis))
            foot -= axis->RoomInChartRect();
    // The axes measured with their own fonts.
    chart->DrawCanvas()->UseFont(Font());
    return foot;
}

void TCustomChartLegend::DrawTitleBox() {
    TPlotCanvas3D& canvas = *Chart()->DrawCanvas();
    const TRect& r = ShapeBounds();
    TRect box(r.Left + 2, r.Top + 2, r.Right - 2, r.Top + 2 + FTitleHeight);
    if (!FTitle->Transparent()) {
        // The title's shadow must stay inside the legend. A positive width shortens the right
        // side; a negative one, such as -3, moves the left side in by 3.
        const int h = FTitle->Shadow()->HorizSize();
        if (h > 0)
            box.Right -= h;
        else
            box.Left -= h;
        // Only an upward shadow moves the box here; ItemTop already leaves room for the size of
        // the shadow before the rows.
        const int vs = FTitle->Shadow()->VertSize();
        if (vs < 0)
            box.Top -= vs;
    }
    FTitle->SetShapeBounds(box);
    FTitle->Draw();
    canvas.UseFont(FTitle->Font());
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    canvas.SetBackMode(TRANSPARENT);
    const int lh = canvas.FontHeight();
    const int wW = canvas.TextWidth("W");
    const std::vector<std::string> lines = LinesOf(*FTitle->Text());
    // Markup is drawn as one piece, its lines joined by break tags, from the left inset;
    // TextAlignment is applied to plain text only.
    if (FTitle->TextFormat() == ttfHtml) {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i > 0 ? "<br>" : "") + lines[i];
        DrawChartMarkup(canvas, box.Left + wW / 2, box.Top + 1, text);
        return;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Half a "W" is the margin on the left, and likewise on the right for right-justified
        // lines, matching the extra letter in TitleWidth.
        int x = box.Left + wW / 2;
        if (FTitle->TextAlignment() == taRightJustify)
            x = box.Right - canvas.TextWidth(line) - wW / 2;
        else if (FTitle->TextAlignment() == taCenter)
            x = (box.Left + box.Right) / 2 - canvas.TextWidth(line) / 2;
        canvas.TextOut(x, box.Top + static_cast<int>(i) * lh + 1, line);
    }
}

void TCustomChartLegend::DrawRows(int TextWidth, int CheckX, int X, int V, int RowH, int Space) {
    TCustomAxisPanel* chart = Chart();
    auto* control = dynamic_cast<TCustomChart*>(chart);
    TPlotCanvas3D& canvas = *chart->DrawCanvas();
    const TRect& box = ShapeBounds();
    const bool checkBoxes = CheckBoxesInEffect();
    const bool html = TextFormat() == ttfHtml;
    const bool vertical = IsVertical();

    // With X 100 and a 20 pixel symbol on the left, the symbol starts at 106 and the text at 130,
    // further right by the width of a positive symbol shadow. With the symbol on the right, the
    // text starts at 106.
    int symbolX0 = X + 6;
    int textX0 = symbolX0;
    if (FSymbol->Position() == spLeft) {
        textX0 = symbolX0 + FSymbolPixels + 4;
        if (FSymbol->Shadow()->HorizSize() > 0)
            textX0 += FSymbol->Shadow()->HorizSize();
    } else {
        symbolX0 = textX0 + TextWidth;
    }

    // Custom items belong to whoever placed them and are kept; otherwise the list is rebuilt from
    // this layout.
    if (!FItems.Custom())
        FItems.ClearItems();
    TChartSeries* valueSeries = ValueSeries();
    const int shown = FLastIndex - FFirstValue + 1;
    for (int i = FFirstValue; i <= FLastIndex; ++i) {
        // Three counters run side by side: i is the item's index, k its place among the fetched
        // texts, and row its position on screen. Inverted, items 10 to 14 put item 11 at k 1 and
        // row 3.
        const int k = i - FFirstValue;
        const int row = FInverted ? FLastIndex - i : k;
        if (row >= FItemCount)
            continue;
        // Set again for each row, because drawing the previous symbol can change the brush.
        canvas.Brush()->SetColor(Color());
        canvas.Brush()->SetStyle(bsClear);
        // Null stands for the default pen; the symbol's own pen is lent only when DefaultPen is
        // off.
        chart->SetLegendPen(FSymbol->DefaultPen() ? nullptr : FSymbol->Pen());

        int y = ItemTop() + V + 1;
        int textX = textX0;
        int symbolX = symbolX0;
        int checkX = CheckX;
        int offset = 0;
        int p = row;
        if (!vertical) {
            p = row / FColumnCount;
            offset = (TextWidth + FSymbolPixels + 6 + (checkBoxes ? 15 : 0)) * (row % FColumnCount);
            textX += offset;
            symbolX += offset;
            checkX += offset;
        }
        y += p * RowH + FVertSpacing / 2;
        // The event's X carries the symbol's position and XColor that of the text. The check box
        // keeps its place across but follows a changed y.
        if (control != nullptr && control->OnGetLegendPos) {
            int px = symbolX, py = y, pc = textX;
            control->OnGetLegendPos(control, i, px, py, pc);
            symbolX = px;
            y = py;
            textX = pc;
        }
        // For values each point brings its own colour, while the other styles use the series'
        // colour. The font is restored at the end of the row.
        if (FFontSeriesColor) {
            TChartSeries* s = FStyleInEffect == lsValues ? nullptr : LegendSeriesAt(i);
            if (FStyleInEffect == lsValues && valueSeries != nullptr)
                canvas.Font()->SetColor(valueSeries->LegendItemColor(i));
            else if (s != nullptr)
                canvas.Font()->SetColor(s->SeriesColor());
        }

        // The two text columns.
        TLegendItem* item = FItems.Item(k);
        int columnX = textX;
        for (int c = 0; c < 2; ++c) {
            // Series names stay left-aligned whatever the text style; only values use the
            // right-aligned columns.
            const bool right = FStyleInEffect != lsSeries && RightAlignedColumn(FTextStyle, c);
            std::string text = k < static_cast<int>(FTexts.size()) ? FTexts[k].Text[c] : std::string();
            // A right-aligned text is anchored at the far edge of its column, so numbers of
            // different lengths line up.
            int drawX = right ? columnX + FColumnWidths[c] : columnX;
            int drawY = y + (checkBoxes ? 1 : 0);
            uint32_t align = right ? TA_RIGHT : TA_LEFT;
            // Only the first column can be customised. A custom item dictates place, text and
            // alignment, while an automatic one records what was used, so the item list describes
            // the drawn legend.
            if (c == 0) {
                if (FItems.Custom()) {
                    drawX = item->Left;
                    drawY = item->Top;
                    text = item->Text;
                    align = item->Align;
                } else {
                    item->Left = drawX;
                    item->Top = drawY;
                    item->Text = text;
                    item->Align = align;
                }
            }
            if (!text.empty()) {
                canvas.SetTextAlign(align | TA_TOP);
                canvas.TextOutFormatted(drawX, drawY, text, html);
                if (html)
                    canvas.UseFont(Font());
            }
            // Advances by the common column width, not by this text, so the second column starts
            // at the same offset in all rows.
            columnX += FColumnWidths[c] + Space;
        }
        canvas.SetTextAlign(TA_LEFT | TA_TOP);

        // The symbol rectangle.
        TRect symbol;
        if (FItems.Custom()) {
            symbol = item->SymbolRect;
        } else {
            symbol = TRect(symbolX, y, symbolX + FSymbolPixels, y + RowH + 1);
            // Continuous symbols are trimmed only at the top of the first row and the bottom of
            // the last, so those in between touch; otherwise all of them are trimmed at both ends.
            if (!FSymbol->Continuous() || row == 0)
                symbol.Top += 2;
            if (!FSymbol->Continuous() || row == shown - 1)
                symbol.Bottom -= FVertSpacing + 3;
            item->SymbolRect = symbol;
        }

        if (FStyleInEffect == lsValues) {
            // The same translation from row to point as in ItemText, so symbol and text belong to
            // the same value.
            if (valueSeries != nullptr)
                DrawSymbol(valueSeries, valueSeries->LegendSourceIndex(this, i), symbol);
            else
                DrawSymbol(nullptr, -1, symbol);
        } else if (checkBoxes) {
            // False includes inactive series, which have a row here with an empty box.
            TChartSeries* s = chart->LegendSeries(i, false);
            // Centres the box in the row without its spacing: y 50, RowH 20 and spacing 2 give 50
            // + 7 / 2 - 1 = 52 in whole numbers.
            DrawCheckBox(checkX, y + (RowH - FVertSpacing - 11) / 2 - 1, canvas, s != nullptr && s->Active(),
                         Color(), FCheckBoxesStyle);
            DrawSymbol(s, -1, symbol);
        } else {
            DrawSymbol(chart->LegendSeries(i, true), -1, symbol);
        }

        // The line stands before an item, so the one at position 0 has none. Stacked rows get it
        // across the box, side by side columns from top to bottom.
        if (row > 0 && FDividingLines->Visible()) {
            canvas.UseChartPen(FDividingLines.get());
            canvas.SetBackMode(TRANSPARENT);
            if (vertical) {
                const int ly = y - FVertSpacing / 2;
                canvas.Line(box.Left, ly, box.Right, ly);
            } else {
                const int lx = box.Left + offset + 2;
                canvas.Line(lx, box.Top, lx, box.Bottom);
            }
        }
        // Symbols and check boxes may change the font colour.
        canvas.UseFont(Font());
    }
    // The pen belongs to the legend and was only lent, so the chart must not keep it for later
    // drawing.
    chart->SetLegendPen(nullptr);
}

void TCustomChartLegend::DrawSymbol(TChartSeries* ASeries, int ValueIndex, const TRect& R) {
    // A handler replaces the built-in drawing entirely and is called even when the symbol has no
    // width.
    if (FSymbol->OnDraw) {
        FSymbol->OnDraw(FSymbol.get(), ASeries, ValueIndex, R);
        return;
    }
    if (FSymbolPixels <= 0)
        return;
    // A ValueIndex of -1 asks for the symbol of the series as a whole. Without a series the
    // rectangle is drawn in white.
    if (ASeries != nullptr)
        ASeries->DrawLegendItem(ValueIndex, R);
    else
        FSymbol->Draw(clWhite, R);
}

void TCustomChartLegend::DrawCheckBox(int X, int Y, TPlotCanvas& Canvas, bool Marked, TColor /*Background*/,
                                      TCheckBoxesStyle Style) {
    TRect r(X, Y, X + 13, Y + 13);
    uint32_t state = Style == cbsCheck ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
    if (Marked)
        state |= DFCS_CHECKED;
    // Without a device context no box is painted and the rest of the row goes on.
    if (TDeviceContext* dc = Canvas.GetHandle())
        DrawFrameControl(*dc, r, DFC_BUTTON, state);
}

void TCustomChartLegend::ResizeChartRect() {
    TCustomAxisPanel* chart = Chart();
    // Only a docked legend with ResizeChart on may shrink the rectangle, and one fixed by the user
    // is left alone.
    if (FResizeChart && !CustomPosition() && !chart->CustomChartRect()) {
        TRect& cr = chart->ChartRectRef();
        const TRect& r = ShapeBounds();
        switch (FAlignment) {
        case laLeft:
            cr.Left = r.Right;
            break;
        case laRight:
            cr.Right = r.Left;
            break;
        case laTop:
            cr.Top = r.Bottom + chart->Shadow()->VertSize();
            break;
        case laBottom:
            cr.Bottom = r.Top;
            break;
        }
        if (IsVertical()) {
            // A margin of 0 means automatic: 3 percent of the width, so 18 on a chart 600 wide.
            // Below, the same holds for 4 percent of the height.
            const int m = FHorizMargin != 0 ? FHorizMargin : 3 * chart->ChartWidth() / 100;
            if (FAlignment == laLeft)
                cr.Left += m;
            else
                cr.Right -= m;
        } else {
            const int m = FVertMargin != 0 ? FVertMargin : 4 * chart->ChartHeight() / 100;
            if (FAlignment == laTop)
                cr.Top += m;
            else
                cr.Bottom -= m;
        }
    }
    // Called even when the rectangle was not cut back.
    chart->UpdateChartDimensions();
}

int TCustomChartLegend::RowAt(int Y) {
    // Rebuilds the row positions from the last layout instead of storing them, so it must use the
    // same height and top as the drawing did.
    const int rh = RowHeight();
    const int top0 = ItemTop();
    for (int r = 0; r < FRowCount; ++r) {
        const int top = top0 + r * rh + 1;
        // Both ends count, so neighbouring rows share a pixel and the upper one wins.
        if (Y >= top && Y <= top + rh)
            return FInverted ? FRowCount - r - 1 : r;
    }
    return -1;
}

int TCustomChartLegend::RowAtPoint(int X, int Y) {
    if (Chart() == nullptr)
        return -1;
    TRect r = ShapeBounds();
    // Calling the handler with 0 yields the amount it adds to the width, which is then left out of
    // the clickable area.
    if (OnCalcSize) {
        int size = 0;
        OnCalcSize(this, size);
        r.Right -= size;
    }
    if (X < r.Left || X > r.Right || Y < r.Top || Y > r.Bottom)
        return -1;
    if (IsVertical()) {
        const int row = RowAt(Y);
        // The row is relative to the first one shown; the result is an item index, as
        // CheckBoxClick expects.
        return row == -1 ? -1 : row + FFirstValue;
    }
    if (FColumnCount <= 0)
        return -1;
    const int colW = (r.Right - r.Left) / FColumnCount;
    int result = -1;
    for (int c = 0; c < FColumnCount; ++c) {
        // The loop goes on after a hit, so on a pixel shared by two columns the later column's
        // answer stands.
        const int left = r.Left + c * colW + 1;
        if (X < left || X > left + colW)
            continue;
        const int row = RowAt(Y);
        if (row == -1)
            continue;
        const int index = FInverted ? (row + 1) * FColumnCount - c - 1 : row * FColumnCount + c;
        // The last line may be only partly filled: with 6 items in 4 columns, cell 7 is empty and
        // answers -1.
        result = index > FItemCount - 1 ? -1 : index + FFirstValue;
    }
    return result;
}

bool TCustomChartLegend::CheckBoxClick(int Index) {
    TCustomAxisPanel* chart = Chart();
    // Answers false without check boxes or a row, which leaves the click to other handlers.
    if (chart == nullptr || !CheckBoxesInEffect() || Index == -1)
        return false;
    if (FCheckBoxesStyle == cbsRadio) {
        // Goes through the series until LegendSeries answers null. The clicked one is switched on
        // and the others off, so clicking the chosen button again changes nothing.
        for (int k = 0;; ++k) {
            TChartSeries* s = chart->LegendSeries(k, false);
            if (s == nullptr)
                break;
            s->SetActive(k == Index);
        }
    } else if (TChartSeries* s = chart->LegendSeries(Index, false)) {
        s->SetActive(!s->Active());
    }
    // True even if no series stands at Index: a click on a check box legend counts as taken.
    return true;
}

void TCustomChartLegend::Assign(TPersistent* Source) {
    if (auto* legend = dynamic_cast<TCustomChartLegend*>(Source)) {
        // Fields are copied past their setters, so the range check and the switching of series do
        // not run. FSeries is not copied; the legend keeps its own choice.
        FAlignment = legend->FAlignment;
        FCheckBoxes = legend->FCheckBoxes;
        FCheckBoxesStyle = legend->FCheckBoxesStyle;
        FCurrentPage = legend->FCurrentPage;
        FDividingLines->Assign(legend->FDividingLines.get());
        FFirstValue = legend->FFirstValue;
        FFontSeriesColor = legend->FFontSeriesColor;
        FHorizMargin = legend->FHorizMargin;
        FInverted = legend->FInverted;
        FLeftPercent = legend->FLeftPercent;
        FLegendStyle = legend->FLegendStyle;
        FMaxNumRows = legend->FMaxNumRows;
        FPositionUnits = legend->FPositionUnits;
        FResizeChart = legend->FResizeChart;
        FSymbol->Assign(legend->FSymbol.get());
        FTextStyle = legend->FTextStyle;
        FTitle->Assign(legend->FTitle.get());
        FTopPos = legend->FTopPos;
        FTopPercent = legend->FTopPercent;
        FVertMargin = legend->FVertMargin;
        FVertSpacing = legend->FVertSpacing;
    }
    // Last and for any source, so the position and shape settings are handled by the base class.
    TPlotCustomShapePosition::Assign(Source);
}

// The default at the end of an entry must match the value a new legend starts with, or streaming
// would lose a changed setting.
PLAT_PROPERTIES(TCustomChartLegend) {
    props.Enum("Alignment", &TCustomChartLegend::Alignment, &TCustomChartLegend::SetAlignment,
               kLegendAlignmentNames, laRight);
    props.Boolean("CheckBoxes", &TCustomChartLegend::CheckBoxes, &TCustomChartLegend::SetCheckBoxes, false);
    props.Enum("CheckBoxesStyle", &TCustomChartLegend::CheckBoxesStyle,
               &TCustomChartLegend::SetCheckBoxesStyle, kCheckBoxesStyleNames, cbsCheck);
    props.Integer("ColorWidth", &TCustomChartLegend::ColorWidth, &TCustomChartLegend::SetColorWidth, 20);
    props.Boolean("CurrentPage", &TCustomChartLegend::CurrentPage, &TCustomChartLegend::SetCurrentPage, true);
    props.Object("DividingLines", &TCustomChartLegend::DividingLines, &TCustomChartLegend::SetDividingLines);
    props.Integer("FirstValue", &TCustomChartLegend::FirstValue, &TCustomChartLegend::SetFirstValue, 0);
    props.Boolean("FontSeriesColor", &TCustomChartLegend::FontSeriesColor,
                  &TCustomChartLegend::SetFontSeriesColor, false);
    props.Integer("HorizMargin", &TCustomChartLegend::HorizMargin, &TCustomChartLegend::SetHorizMargin, 0);
    props.Boolean("Inverted", &TCustomChartLegend::Inverted, &TCustomChartLegend::SetInverted, false);
    props.Integer("LeftPercent", &TCustomChartLegend::LeftPercent, &TCustomChartLegend::SetLeftPercent, 0);
    props.Enum("LegendStyle", &TCustomChartLegend::LegendStyle, &TCustomChartLegend::SetLegendStyle,
               kLegendStyleNames, lsAuto);
    props.Integer("MaxNumRows", &TCustomChartLegend::MaxNumRows, &TCustomChartLegend::SetMaxNumRows, 10);
    props.Enum("PositionUnits", &TCustomChartLegend::PositionUnits, &TCustomChartLegend::SetPositionUnits,
               kPlotUnitsNames, muPixels);
    props.Boolean("ResizeChart", &TCustomChartLegend::ResizeChart, &TCustomChartLegend::SetResizeChart, true);
    props.Object("Symbol", &TCustomChartLegend::Symbol, &TCustomChartLegend::SetSymbol);
    props.Enum("TextStyle", &TCustomChartLegend::TextStyle, &TCustomChartLegend::SetTextStyle,
               kTextStyleNames, ltsLeftValue);
    props.Object("Title", &TCustomChartLegend::Title, &TCustomChartLegend::SetTitle);
    props.Integer("TopPos", &TCustomChartLegend::TopPos, &TCustomChartLegend::SetTopPos, 10);
    props.Integer("TopPercent", &TCustomChartLegend::TopPercent, &TCustomChartLegend::SetTopPercent, 0);
    props.Integer("VertMargin", &TCustomChartLegend::VertMargin, &TCustomChartLegend::SetVertMargin, 0);
    props.Integer("VertSpacing", &TCustomChartLegend::VertSpacing, &TCustomChartLegend::SetVertSpacing, 0);
}

// Adds nothing of its own; the published properties are those of the base class.
PLAT_PROPERTIES(TChartLegend) {}

} // namespace chart
