// libFuzzer target for the readers of numbers, dates and times typed by users: the chart data grid's
// (numbers and date-times), the edit's (its number classes, values and hexadecimal) and the spin edit's
// (whole numbers, decimals, dates, times). The first byte picks the locale's separators and the
// controls' types; the rest is the text. Nothing may raise, and what a reader accepts must be a finite
// value that its writer gives back in a form the reader accepts again.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/StringUtils.h"
#include "platform/testing/TestDriver.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxSpin.h"

using namespace plat;
using namespace ui;

namespace {

[[noreturn]] void Die(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", what, text.c_str());
    std::abort();
}

void Settings(uint8_t mode, TFormatSettings& fs) {
    fs = TFormatSettings();
    if (mode & 1) { // a German desktop
        fs.DecimalSeparator = ',';
        fs.ThousandSeparator = '.';
        fs.DateSeparator = '.';
        fs.ShortDateFormat = "dd.mm.yyyy";
    }
    if (mode & 2)
        fs.ShortDateFormat = mode & 1 ? "d.m.yy" : "yyyy/mm/dd";
}

void Grid(const std::string& text, const TFormatSettings& fs) {
    double v = 0;
    if (TryStrToFloat(text, v, fs)) {
        if (!std::isfinite(v))
            Die("a number read is not finite", text);
        double back = 0;
        if (!TryStrToFloat(FloatToStr(v, fs), back, fs))
            Die("a number written does not read again", text);
    }
    TDateTime d = 0;
    if (TryStrToDateTime(text, d, fs)) {
        if (!std::isfinite(d))
            Die("a date read is not finite", text);
        TDateTime back = 0;
        if (!TryStrToDateTime(DateTimeToStr(d, fs), back, fs))
            Die("a date written does not read again", text + "\n" + DateTimeToStr(d, fs));
    }
    if (TryStrToDate(text, d, fs) && !std::isfinite(d))
        Die("a date read is not finite", text);
    if (TryStrToTime(text, d, fs) && !std::isfinite(d))
        Die("a time read is not finite", text);
    int i = 0;
    int64_t l = 0;
    (void)TryStrToInt(text, i);
    (void)TryStrToInt64(text, l);
}

void Edits(uint8_t mode, const std::string& text) {
    // Without a parent the controls keep their text without windows, so nothing is painted.
    static TKvxEdit* edit = new TKvxEdit(nullptr);
    static TKvxSpinEdit* spin = new TKvxSpinEdit(nullptr);
    (void)TKvxEdit::ClassifyNumberText(text);
    if (!std::isnan(TKvxEdit::ValueToFloat(text)) && !std::isfinite(TKvxEdit::ValueToFloat(text)))
        Die("the edit reads an infinite number", text);
    (void)TKvxEdit::HexTextToInt(text);
    static const TKvxEditType types[] = {etNumeric, etFloat, etMoney, etHex, etRange};
    edit->SetEditType(types[(mode >> 2) % std::size(types)]);
    edit->SetWindowTextRaw(text);
    (void)edit->FloatValue();
    (void)edit->IntegerValue();

    spin->SetSpinType(static_cast<TKvxSpinType>((mode >> 5) % (sptHex + 1)));
    static_cast<TControl*>(spin)->SetTextProp(text);
    (void)spin->Value();
    (void)spin->FloatValue();
    (void)spin->DateValue();
    (void)spin->TimeValue();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TTestDriver* driver = new TTestDriver;
    (void)driver;
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    TScopedFormatSettings scoped;
    Settings(mode, FormatSettings());
    try {
        Grid(text, FormatSettings());
        Edits(mode, text);
    } catch (const Exception& e) {
        Die("a reader raised", std::string(e.what()) + "\n" + text);
    }
    return 0;
}
