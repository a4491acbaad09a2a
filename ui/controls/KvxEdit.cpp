/*
 * Extends the platform edit with typed values such as numbers, money, hex, ranges and forced
 * letter case, and filters keys and pastes to fit the type. The window holds prefix, value and
 * suffix in one string; Text takes the affixes off and SetTextProp formats a value and puts them
 * back. WndProc sends characters, keys, clipboard, focus and mouse messages to handlers that
 * swallow, change or pass them on to the base edit. Caret positions count characters of the whole
 * window text, so code that looks into the value first subtracts Lp. Setting the text through
 * SetTextProp clears the modified mark, so user edits set it again afterwards.
 */
#include "ui/controls/KvxEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/ParentBackground.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/SystemServices.h"
#include "ui/controls/KvxEddd.h"

using namespace plat;

namespace ui {

namespace {

// Text is stored as UTF-8, but positions count characters; code that indexes or cuts by caret
// position decodes first and encodes the result with S.
std::u32string U(std::string_view s) {
    return Utf8Decode(s);
}

std::string S(std::u32string_view s) {
    return Utf8Encode(s);
}

// Counts characters, not bytes: "é" has length 1 here and size 2 as a string. Compare caret
// positions with this length.
int Len(std::string_view s) {
    return static_cast<int>(U(s).size());
}

// Read from the settings at each call, so a changed locale applies from the next key on. It
// returns a plain char; callers cast it through unsigned char before comparing, as a negative char
// would turn into a huge code point.
char DecSep() {
    return FormatSettings().DecimalSeparator;
}

char ThouSep() {
    return FormatSettings().ThousandSeparator;
}

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool Contains(std::string_view s, char c) {
    return s.find(c) != std::string_view::npos;
}

std::string Without(std::string_view s, char c) {
    std::string out;
    for (char ch : s)
        if (ch != c)
            out += ch;
    return out;
}

// The 1-based position of c in s (code points), 0 when absent.
int PosOf(const std::u32string& s, char32_t c) {
    size_t p = s.find(c);
    return p == std::u32string::npos ? 0 : static_cast<int>(p) + 1;
}

// The integer reader of the value: leading blanks, a sign, decimal digits or hexadecimal ones after
// '$', 'x' or "0x". Text that does not fit throughout gives the digits read before it, without the sign.
int ReadIntegerPrefix(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Unsigned, so a value too large wraps instead of overflowing: "4294967295" reads as -1.
    uint32_t v = 0;
    for (; i < s.size(); ++i) {
        int d = HexDigitValue(s[i]);
        // The digit reader also knows the letters A to F; with base 10 they end the number.
        if (d >= base)
            d = -1;
        if (d < 0)
            return static_cast<int>(v);
        v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    }
    // Negating in unsigned arithmetic reaches the lowest int too, whose positive counterpart does
    // not fit.
    return negative ? static_cast<int>(0u - v) : static_cast<int>(v);
}

bool IsRangeSeparator(char32_t c) {
    return c == ',' || c == '-' || c == ';';
}

// The list window of the lookup: a bordered pop-up with a list box that never takes the focus itself.
class TListHintWindow : public THintWindow {
    PLAT_CLASS(TListHintWindow)
public:
    explicit TListHintWindow(TComponent* AOwner) : THintWindow(AOwner) {
        List = new TListBox(this);
        List->SetParent(this);
        List->SetAlign(alClient);
        List->SetBorderStyle(bsNone);
        // UpdateLookupList computes the window height with the same 12 pixels per row; change both
        // together.
        List->SetItemHeight(12);
        List->SetTabStop(true);
    }
    TListBox* List = nullptr;

    // A hint shows without updating its children; the list box must show with it.
    void ActivateHint(TRect Rect, const std::string& AHint) override {
        THintWindow::ActivateHint(Rect, AHint);
        UpdateShowing();
    }

protected:
    // The list box fills the client area, so the hint's own drawing of its text is left out.
    void Paint() override {}
    // Unlike a hint, the list takes the mouse; its bottom-right corner sizes it.
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == WM_NCHITTEST) {
            TPoint p = ScreenToClient(PointFromLParam(Message.LParam));
            // In a window of 200 by 52 the sizing corner starts at 190, 42. The width the user
            // drags is kept by UpdateLookupList while the list stays open.
            Message.Result = p.X >= Width() - 10 && p.Y >= Height() - 10 ? HTBOTTOMRIGHT : HTCLIENT;
            return;
        }
        THintWindow::Dispatch(Message);
    }
};

PLAT_CLASS_INFO(TListHintWindow, THintWindow)

} // namespace

// ---- Lookup settings and persistence ------------------------------------------------------------------

PLAT_CLASS_INFO(TLookupSettings, TPersistent)
PLAT_CLASS_INFO(TPersistence, TPersistent)

PLAT_PROPERTIES(TLookupSettings) {
    props.Object("DisplayList", &TLookupSettings::DisplayList, &TLookupSettings::SetDisplayList);
    props.Object("ValueList", &TLookupSettings::ValueList, &TLookupSettings::SetValueList);
    props.Integer("DisplayCount", &TLookupSettings::DisplayCount, &TLookupSettings::SetDisplayCount, 4);
    props.Color("Color", &TLookupSettings::Color, &TLookupSettings::SetColor, clWindow);
    props.Boolean("Enabled", &TLookupSettings::Enabled, &TLookupSettings::SetEnabled, false);
    props.Integer("NumChars", &TLookupSettings::NumChars, &TLookupSettings::SetNumChars, 2);
    props.Boolean("CaseSensitive", &TLookupSettings::CaseSensitive, &TLookupSettings::SetCaseSensitive,
                  false);
    props.Boolean("History", &TLookupSettings::History, &TLookupSettings::SetHistory, false);
    props.Boolean("Multi", &TLookupSettings::Multi, &TLookupSettings::SetMulti, false);
    props.Char("Separator", &TLookupSettings::Separator, &TLookupSettings::SetSeparator, ';');
}

PLAT_PROPERTIES(TPersistence) {
    props.Boolean("Enable", &TPersistence::Enable, &TPersistence::SetEnable, false);
    props.String("Key", &TPersistence::Key, &TPersistence::SetKey);
    props.String("Section", &TPersistence::Section, &TPersistence::SetSection);
    props.Enum("Location", &TPersistence::Location, &TPersistence::SetLocation, kPersistenceLocationNames,
               plInifile);
}

TLookupSettings::TLookupSettings()
    : FDisplayList(std::make_unique<TStringList>()), FValueList(std::make_unique<TStringList>()) {}

TLookupSettings::~TLookupSettings() = default;

void TLookupSettings::Assign(TPersistent* Source) {
    // A source of another class, or null, is ignored. The lists are copied by content, so both
    // settings keep their own list objects.
    auto* s = dynamic_cast<TLookupSettings*>(Source);
    if (!s)
        return;
    FDisplayList->Assign(*s->FDisplayList);
    FValueList->Assign(*s->FValueList);
    FDisplayCount = s->FDisplayCount;
    FColor = s->FColor;
    FEnabled = s->FEnabled;
    FNumChars = s->FNumChars;
    FCaseSensitive = s->FCaseSensitive;
    FHistory = s->FHistory;
    FMulti = s->FMulti;
    FSeparator = s->FSeparator;
}

void TPersistence::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TPersistence*>(Source);
    if (!s) {
        // A foreign source goes to the base class, unlike in the lookup settings, which ignore it.
        TPersistent::Assign(Source);
        return;
    }
    FEnable = s->FEnable;
    FKey = s->FKey;
    FSection = s->FSection;
    FLocation = s->FLocation;
}

// ---- The edit -------------------------------------------------------------------------------------------

PLAT_CLASS_INFO_CREATABLE(TKvxEdit, TCustomEdit)

namespace {
// Layouts create the edits by name.
struct TKvxEditRegistrar {
    // The constructor of the one static object below registers the class during static
    // initialisation, before a layout can ask for it.
    TKvxEditRegistrar() { RegisterClass(TKvxEdit::StaticClass()); }
} kvxEditRegistrar;
} // namespace

PLAT_PROPERTIES(TKvxEdit) {
    props.Enum("EditType", &TKvxEdit::EditType, &TKvxEdit::SetEditType, kKvxEditTypeNames, etString);
    props.Integer("Precision", &TKvxEdit::Precision, &TKvxEdit::SetPrecision, 0)
        .Stored(&TKvxEdit::IsPrecisionStored);
    props.Enum("PrecisionDisplay", &TKvxEdit::PrecisionDisplay, &TKvxEdit::SetPrecisionDisplay,
               kPrecisionDisplayNames, pdNormal);
    props.Boolean("Signed", &TKvxEdit::Signed, &TKvxEdit::SetSigned, false);
    props.Boolean("AllowNumericNullValue", &TKvxEdit::AllowNumericNullValue,
                  &TKvxEdit::SetAllowNumericNullValue, false);
    props.Boolean("AutoThousandSeparator", &TKvxEdit::AutoThousandSeparator,
                  &TKvxEdit::SetAutoThousandSeparator, true);
    props.Boolean("ExcelStyleDecimalSeparator", &TKvxEdit::ExcelStyleDecimalSeparator,
                  &TKvxEdit::SetExcelStyleDecimalSeparator, false);
    props.String("ValidChars", &TKvxEdit::ValidChars, &TKvxEdit::SetValidChars);
    props.String("Prefix", &TKvxEdit::Prefix, &TKvxEdit::SetPrefix);
    props.String("Suffix", &TKvxEdit::Suffix, &TKvxEdit::SetSuffix);
    props.Integer("LengthLimit", &TKvxEdit::LengthLimit, &TKvxEdit::SetLengthLimit, 0);
    props.Boolean("TabOnFullLength", &TKvxEdit::TabOnFullLength, &TKvxEdit::SetTabOnFullLength, false);
    props.Boolean("ReturnIsTab", &TKvxEdit::ReturnIsTab, &TKvxEdit::SetReturnIsTab, false);
    props.Boolean("CanUndo", &TKvxEdit::CanUndo, &TKvxEdit::SetCanUndo, true);
    props.Boolean("AutoFocus", &TKvxEdit::AutoFocus, &TKvxEdit::SetAutoFocus, false);
    props.Enum("EditAlign", &TKvxEdit::EditAlign, &TKvxEdit::SetEditAlign, kEditAlignNames, eaLeft);
    props.Enum("FocusAlign", &TKvxEdit::FocusAlign, &TKvxEdit::SetFocusAlign, kEditAlignNames, eaDefault);
    props.Color("FocusColor", &TKvxEdit::FocusColor, &TKvxEdit::SetFocusColor, clNone);
    props.Color("FocusFontColor", &TKvxEdit::FocusFontColor, &TKvxEdit::SetFocusFontColor, clWindowText);
    props.Integer("FocusWidthInc", &TKvxEdit::FocusWidthInc, &TKvxEdit::SetFocusWidthInc, 0);
    props.Boolean("FocusLabel", &TKvxEdit::FocusLabel, &TKvxEdit::SetFocusLabel, false);
    props.Boolean("ShowModified", &TKvxEdit::ShowModified, &TKvxEdit::SetShowModified, false);
    props.Color("ModifiedColor", &TKvxEdit::ModifiedColor, &TKvxEdit::SetModifiedColor, clHighlight);
    props.Boolean("ShowError", &TKvxEdit::ShowError, &TKvxEdit::SetShowError, false);
    props.Color("ErrorColor", &TKvxEdit::ErrorColor, &TKvxEdit::SetErrorColor, clRed);
    props.Color("ErrorFontColor", &TKvxEdit::ErrorFontColor, &TKvxEdit::SetErrorFontColor, clWhite);
    props.Boolean("ShowURL", &TKvxEdit::ShowURL, &TKvxEdit::SetShowURL, false);
    props.Color("URLColor", &TKvxEdit::URLColor, &TKvxEdit::SetURLColor, clBlue);
    props.String("EmptyText", &TKvxEdit::EmptyText, &TKvxEdit::SetEmptyText);
    props.Integer("ErrorMarkerPos", &TKvxEdit::ErrorMarkerPos, &TKvxEdit::SetErrorMarkerPos, 0);
    props.Integer("ErrorMarkerLen", &TKvxEdit::ErrorMarkerLen, &TKvxEdit::SetErrorMarkerLen, 0);
    props.Boolean("Flat", &TKvxEdit::Flat, &TKvxEdit::SetFlat, false);
    props.Color("FlatLineColor", &TKvxEdit::FlatLineColor, &TKvxEdit::SetFlatLineColor, clBlack);
    props.Boolean("FlatParentColor", &TKvxEdit::FlatParentColor, &TKvxEdit::SetFlatParentColor, true);
    props.Boolean("SoftBorder", &TKvxEdit::SoftBorder, &TKvxEdit::SetSoftBorder, false);
    props.Boolean("FocusBorder", &TKvxEdit::FocusBorder, &TKvxEdit::SetFocusBorder, false);
    props.Color("FocusBorderColor", &TKvxEdit::FocusBorderColor, &TKvxEdit::SetFocusBorderColor, clNone);
    props.Color("DisabledColor", &TKvxEdit::DisabledColor, &TKvxEdit::SetDisabledColor, clSilver);
    props.Boolean("DisabledBorder", &TKvxEdit::DisabledBorder, &TKvxEdit::SetDisabledBorder, true);
    props.Boolean("Transparent", &TKvxEdit::Transparent, &TKvxEdit::SetTransparent, false);
    props.Boolean("HintShowLargeText", &TKvxEdit::HintShowLargeText, &TKvxEdit::SetHintShowLargeText, false);
    props.String("LabelCaption", &TKvxEdit::LabelCaption, &TKvxEdit::SetLabelCaption);
    props.Enum("LabelPosition", &TKvxEdit::LabelPosition, &TKvxEdit::SetLabelPosition, kLabelPositionNames,
               lpLeftTop);
    props.Integer("LabelMargin", &TKvxEdit::LabelMargin, &TKvxEdit::SetLabelMargin, 4);
    props.Boolean("LabelTransparent", &TKvxEdit::LabelTransparent, &TKvxEdit::SetLabelTransparent, false);
    props.Boolean("LabelAlwaysEnabled", &TKvxEdit::LabelAlwaysEnabled, &TKvxEdit::SetLabelAlwaysEnabled,
                  false);
    props.Object("LabelFont", &TKvxEdit::LabelFont, &TKvxEdit::SetLabelFont);
    props.Object("Lookup", &TKvxEdit::Lookup, &TKvxEdit::SetLookup);
    props.Object("Persistence", &TKvxEdit::Persistence, &TKvxEdit::SetPersistence);
    props.Boolean("OleDropSource", &TKvxEdit::OleDropSource, &TKvxEdit::SetOleDropSource, false);
    props.Boolean("OleDropTarget", &TKvxEdit::OleDropTarget, &TKvxEdit::SetOleDropTarget, false);
    props.Color("Color", &TKvxEdit::Color, &TKvxEdit::SetColor, clWindow);
    props.String("Text", &TKvxEdit::Text, &TKvxEdit::SetTextProp);
    props.String("Version", &TKvxEdit::Version, nullptr);
    props.Event("OnValueValidate", &TKvxEdit::OnValueValidate);
    props.Event("OnClipboardCopy", &TKvxEdit::OnClipboardCopy);
    props.Event("OnClipboardCut", &TKvxEdit::OnClipboardCut);
    props.Event("OnClipboardPaste", &TKvxEdit::OnClipboardPaste);
    props.Event("OnMouseEnter", &TKvxEdit::OnMouseEnter);
    props.Event("OnMouseLeave", &TKvxEdit::OnMouseLeave);
    props.Event("OnLookupSelect", &TKvxEdit::OnLookupSelect);
    props.Event("OnLookupIndexSelect", &TKvxEdit::OnLookupIndexSelect);
    props.Event("OnLabelClick", &TKvxEdit::OnLabelClick);
    props.Event("OnLabelDblClick", &TKvxEdit::OnLabelDblClick);
    props.Event("OnURLClick", &TKvxEdit::OnURLClick);
}

TKvxEdit::TKvxEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FLabelFont(std::make_unique<TFont>()),
      FLookup(std::make_unique<TLookupSettings>()), FPersistence(std::make_unique<TPersistence>()) {
    // A first guess at the colour to return to; Loaded takes it again once the stored font is
    // known.
    FNormalFontColor = Font()->Color();
    TSystemVersion v = GetSystemVersion();
    // True from version 5.1 on: 5.0 fails the test of the minor number.
    FXPOrLater = v.Major > 5 || (v.Major == 5 && v.Minor != 0);
    FComCtl6 = CommonControlsMajorVersion() >= 6;
    // While the label follows the edit's font, a change of the label font is not copied here;
    // PlaceLabel then assigns the edit's font.
    FLabelFont->OnChange = [this](TObject*) {
        if (Lbl() && !FLabelUsesEditFont)
            Lbl()->Font()->Assign(FLabelFont.get());
        PlaceLabel();
    };
    // No list window exists at design time, so code that uses FListWindow or FListBox has to test
    // for null.
    if (!(ComponentState() & csDesigning)) {
        auto* window = new TListHintWindow(this);
        FListWindow = window;
        FListBox = window->List;
        // Return inside the list or a click on an item picks it, the same way as Return typed in
        // the edit while the list shows.
        FListBox->OnKeyPress = [this](TObject*, char32_t& Key) {
            if (Key == '\r')
                SelectLookupItem();
        };
        FListBox->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { SelectLookupItem(); };
    }
}

TKvxEdit::~TKvxEdit() {
    // The qualified call runs this class's version. Its test of csDestroying keeps the text from
    // being stored twice when destruction has already begun.
    TKvxEdit::BeforeDestruction();
}

// The window goes with the edit without passing DestroyWnd: the text is stored before that.
void TKvxEdit::BeforeDestruction() {
    if (!(ComponentState() & csDestroying)) {
        // The text is stored only while a window exists to read it from, and not at design time.
        if (HandleAllocated() && !(ComponentState() & csDesigning))
            SavePersistence();
        RevokeDropTarget();
    }
    TCustomEdit::BeforeDestruction();
}

uint32_t TKvxEdit::PackedVersion() const {
    return (2u << 24) | (8u << 16) | (1u << 8) | 8u;
}

std::string TKvxEdit::Version() const {
    uint32_t v = PackedVersion();
    return IntToStr(v >> 24) + "." + IntToStr((v >> 16) & 0xFF) + "." + IntToStr((v >> 8) & 0xFF) + "." +
           IntToStr(v & 0xFF);
}

// ---- The value ------------------------------------------------------------------------------------------

int TKvxEdit::Lp() const {
    // The number of prefix characters: a window position minus this is an index into the value,
    // and 0 in the value is this position in the window.
    return Len(FPrefix);
}

std::string TKvxEdit::Text() const {
    std::u32string w = U(WindowText());
    std::u32string p = U(FPrefix), s = U(FSuffix);
    // The prefix is removed only if the window text really starts with it. With prefix "$" and
    // suffix " kg", "$12 kg" gives "12".
    if (!p.empty() && w.compare(0, p.size(), p) == 0)
        w.erase(0, p.size());
    // The suffix is cut by its length without comparing it; the minimum keeps a text shorter than
    // the suffix from being cut below zero.
    if (!s.empty())
        w.erase(w.size() - std::min(w.size(), s.size()));
    return S(w);
}

int TKvxEdit::ValueLength() const {
    return Len(Text());
}

// Writes the string as it stands: no affixes, no number format and no reset of the modified state.
// Callers pass the complete window text.
void TKvxEdit::SetWindowTextRaw(const std::string& Value) {
    TCustomEdit::SetText(Value);
}

namespace {

// A value with a fixed number of decimals. The runtime's fixed form turns to an exponent from 1E18 on,
// with more decimals than a field of that precision lets a user type; such a value is written in plain
// digits, which the field takes back typed.
std::string FixedText(double Value, int Decimals) {
    std::string text = Format("%.*f", {Decimals, Value});
    // With 2 decimals the second format is "0.00". Infinite values and not-a-number stay as the
    // first format wrote them.
    if (text.find('E') != std::string::npos && std::isfinite(Value))
        text =
            FormatFloat(Decimals > 0 ? "0." + std::string(static_cast<size_t>(Decimals), '0') : "0", Value);
    return text;
}

} // namespace

// The way a value normally enters the field: it is formatted for the type, wrapped in the affixes
// and left unmodified. Callers acting for the user call SetModifiedState(true) afterwards. With a
// positive precision, text that is no number becomes 0 in the float and money types.
void TKvxEdit::SetTextProp(const std::string& Value) {
    std::string v = Value;
    bool number =
        FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney || FEditType == etHex;
    // Done before the formatting below, so an empty money or float value with precision 2 gets its
    // decimals as well.
    if (v.empty() && number)
        v = "0";
    // The shortest form writes its exponent without padding ("1E-6"), as a user would type it.
    if (FPrecisionDisplay == pdShortest && (FEditType == etFloat || FEditType == etMoney))
        v = FloatToStr(ValueToFloat(v));
    else if (FPrecision > 0 && !v.empty() && FEditType == etMoney)
        v = Format("%.*n", {FPrecision, ValueToFloat(v)});
    else if (FPrecision > 0 && !v.empty() && FEditType == etFloat)
        v = FixedText(ValueToFloat(v), FPrecision);
    if (FEditType == etHex)
        v = AnsiUpperCase(v);
    SetWindowTextRaw(FPrefix + v + FSuffix);
    // Cleared after the text is set, since setting it may run change handlers that mark the field.
    SetModifiedState(false);
    if (FShowURL)
        SetURLLook(IsURL());
}

// Sorts a text by its characters: 0 is an integer ("-12"), 1 a decimal number ("1.5"), 5
// hexadecimal with at least one letter ("1F"), 2 anything else, empty text included. SetEditType,
// SetPrecision and HandlePaste compare with these codes.
int TKvxEdit::ClassifyNumberText(const std::string& Text) {
    std::u32string t = U(Text);
    bool integerLike = !t.empty(), decimalLike = !t.empty(), hexLike = !t.empty();
    int decimals = 0, minus = 0, lastThousand = -1;
    char32_t dec = static_cast<unsigned char>(DecSep()), thou = static_cast<unsigned char>(ThouSep());
    for (size_t k = 0; k < t.size(); ++k) {
        char32_t c = t[k];
        int i = static_cast<int>(k) + 1;
        integerLike = integerLike && (c == '-' || IsDigit(c));
        decimalLike = decimalLike && (c == ',' || c == '-' || c == '.' || IsDigit(c));
        hexLike = hexLike && (c == '-' || IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
        if (c == thou) {
            // Thousand separators must be at least three places apart. The start value of -1 lets
            // the first stand at place 2 but not at 1: "1,234" passes, while ",5" and "1,2,3" do
            // not.
            if (i - lastThousand < 3)
                decimalLike = false;
            lastThousand = i;
        }
        if (c == dec)
            ++decimals;
        if (c == '-')
            ++minus;
    }
    int cls = 2;
    // Text of digits alone fits both sets and is to count as an integer, so hexadecimal needs a
    // letter.
    if (hexLike && !integerLike)
        cls = 5;
    if (integerLike)
        cls = 0;
    else if (decimalLike)
        cls = 1;
    // Tested last because it overrules the classes above: a second minus or decimal separator
    // makes any text no number.
    if (minus > 1 || decimals > 1)
        cls = 2;
    return cls;
}

double TKvxEdit::ValueToFloat(const std::string& Text) {
    // Dropping every thousand separator would read "1000,5", typed with the other locale's decimal
    // separator, as 10005.
    double v = 0;
    // Unreadable text gives 0, the same as a real zero; HoldsNumber tells the two apart for the
    // numeric and float types.
    if (!TypedTextToFloat(Text, v))
        return 0;
    return v;
}

int TKvxEdit::HexTextToInt(const std::string& Text) {
    uint32_t sum = 0, weight = 1;
    for (auto it = Text.rbegin(); it != Text.rend(); ++it) {
        // Added up from the right: "1F" is 15 + 1 * 16 = 31. A character that is no hex digit
        // counts as a 0 digit.
        uint32_t d = static_cast<uint32_t>(std::max(0, HexDigitValue(*it)));
        sum += d * weight;
        // The weight wraps to 0 after eight digits, so only the last eight count; "FFFFFFFF" gives
        // -1.
        weight *= 16;
    }
    return static_cast<int>(sum);
}

// Parses the text for the numeric and float types. The other types, money among them, answer true
// whatever they hold.
bool TKvxEdit::HoldsNumber() const {
    const std::string v = Text();
    double unusedFloat = 0;
    int unusedInteger = 0;
    switch (FEditType) {
    case etNumeric:
        return TypedTextToInt(v, unusedInteger);
    case etFloat:
        return TypedTextToFloat(v, unusedFloat);
    default:
        return true;
    }
}

std::string TKvxEdit::NoNumberReason() const {
    if (HoldsNumber())
        return {};
    // The type chooses the wording; an empty result from this method means that the value can be
    // used.
    const bool whole = FEditType == etNumeric;
    return plat::NoNumberReason(Text(), whole, whole ? "a whole number" : "a number");
}

double TKvxEdit::FloatValue() const {
    std::string v = Text();
    switch (FEditType) {
    case etString: {
        double d = 0;
        int code = 0;
        Val(v, d, code);
        // Val reports the 1-based place of the first character it cannot use: for "12kg" that is
        // 3, and the second try reads "12". A fault at place 1 leaves nothing to read and gives 0.
        if (code > 1)
            Val(v.substr(0, static_cast<size_t>(code - 1)), d, code);
        return code == 0 ? d : 0;
    }
    case etNumeric:
    case etFloat:
        // A lone minus is a number still being typed and counts as 0.
        return v.empty() || v == "-" ? 0 : ValueToFloat(v);
    case etMoney: {
        // Grouping goes first, then a decimal separator at the very end, so that "1,234." in the
        // middle of typing reads as 1234.
        v = Without(v, ThouSep());
        if (!v.empty() && v.back() == DecSep())
            v.pop_back();
        return v.empty() || v == "-" ? 0 : ValueToFloat(v);
    }
    case etHex:
        return v.empty() ? 0 : HexTextToInt(v);
    default:
        return 0;
    }
}

int TKvxEdit::IntegerValue() const {
    std::string v = Text();
    switch (FEditType) {
    case etNumeric: {
        // Written numbers carry thousand separators: read past them where they group digits. One
        // anywhere else makes no number, not a number ten times too large.
        std::string plain;
        return WithoutDigitGrouping(v, plain, FormatSettings()) ? ReadIntegerPrefix(plain) : 0;
    }
    case etMoney:
        // Reading stops at the decimal separator: "1,234.50" becomes "1234.50" and gives 1234.
        return ReadIntegerPrefix(Without(v, ThouSep()));
    case etFloat:
        // The decimals are cut off, not rounded: "12.7" gives 12.
        return ReadIntegerPrefix(v);
    case etHex:
        return v.empty() ? 0 : HexTextToInt(v);
    default:
        return 0;
    }
}

void TKvxEdit::SetFloatValue(double Value) {
    switch (FEditType) {
    case etString:
    case etFloat:
    case etMoney:
        // A negative precision means as many digits as the number needs. SetTextProp then applies
        // the field's own format once more.
        SetTextProp(FPrecision < 0 ? Format("%g", {Value}) : FixedText(Value, FPrecision));
        if (FEditType == etMoney)
            FormatMoney();
        break;
    case etNumeric:
        // This form groups digits, so with precision 0 the value 1234567 is shown as "1,234,567";
        // IntegerValue reads such grouping back.
        SetTextProp(FPrecision < 0 ? Format("%g", {Value}) : Format("%.*n", {FPrecision, Value}));
        break;
    case etHex: {
        double t = std::trunc(Value);
        // Converting a double outside the 64-bit range is undefined in C++, so such values and
        // infinities become 0.
        int64_t i = std::isfinite(t) && std::fabs(t) < 9.2e18 ? static_cast<int64_t>(t) : 0;
        SetTextProp(IntToHex(i, 0));
        break;
    }
    default:
        break;
    }
    // After the switch, because SetTextProp has just cleared the mark.
    SetModifiedState(true);
}

void TKvxEdit::SetIntegerValue(int Value) {
    switch (FEditType) {
    case etNumeric:
    case etFloat:
    case etMoney:
        // The precision still applies through SetTextProp: 5 in a float field with precision 2
        // becomes "5.00".
        SetTextProp(IntToStr(Value));
        if (FEditType == etMoney)
            FormatMoney();
        break;
    case etHex:
        SetTextProp(IntToHex(Value, 0));
        break;
    default:
        break;
    }
    SetModifiedState(true);
}

// Rebuilds the whole part with grouping and keeps sign and decimals as typed, so "1234.5" turns
// into "1,234.5". HandleChar and HandleKeyDown call it after the base edit has changed the text.
void TKvxEdit::FormatMoney() {
    std::string v = Text();
    if (v.empty())
        return;
    int n = Len(v);
    int c = SelStart();
    std::string sign;
    std::string rest = v;
    if (rest[0] == '-') {
        sign = "-";
        rest.erase(0, 1);
    }
    std::string fraction;
    // Kept as text together with its separator: a trailing "." or ".50" would not survive a trip
    // through a number.
    if (size_t p = rest.find(DecSep()); p != std::string::npos)
        fraction = S(U(rest.substr(p)).substr(0, 255));
    double whole = std::trunc(std::fabs(FloatValue()));
    std::string integer = Format(FAutoThousandSeparator ? "%.0n" : "%.0f", {whole});
    std::string value = sign + integer + fraction;
    std::string text = FPrefix + value + FSuffix;
    if (text != WindowText()) {
        // The key that led here has already been told as a change; regrouping must not tell it a
        // second time. The guard clears the flag in case no change arrives to use it up.
        FSuppressNextChange = true;
        ScopeGuard clear([this] { FSuppressNextChange = false; });
        SetWindowTextRaw(text);
    }
    // Moves the caret by the growth of the value: in "1234" it stands at 4, and in "1,234" at 5,
    // still behind the last digit.
    SetSelStart(std::max(0, c + (Len(value) - n)));
    SetSelLength(0);
}

// Gives each word a capital and small letters after it, for plain ASCII letters; other characters
// pass unchanged. It works on the complete text, so HandleChar runs it again after each printable
// key.
std::string TKvxEdit::ToMixedCase(const std::string& Text) {
    static const std::u32string kDelimiters = U" \"$()*,-./:[\\]";
    std::u32string in = U(Text), out = in;
    size_t n = in.size();
    bool capitalise = true;
    for (size_t k = 0; k < n; ++k) {
        size_t i = k + 1;
        char32_t c = in[k];
        if (kDelimiters.find(c) != std::u32string::npos) {
            capitalise = true;
        } else if (capitalise) {
            if (c >= 'a' && c <= 'z')
                out[k] = c - 32;
            capitalise = false;
        } else if (c >= 'A' && c <= 'Z') {
            out[k] = c + 32;
        }
        std::u32string head = out.substr(0, i);
        size_t mc = out.find(U" Mc");
        // A name prefix just written makes the next letter a capital too: "mcdonald" becomes
        // "McDonald" and "old mcdonald" becomes "Old McDonald".
        if (head == U"Mc" || head == U"Mac" || (i > 2 && mc != std::u32string::npos && mc + 1 == i - 2))
            capitalise = true;
        if (n >= 3 && i > n - 3) {
            if ((i >= 2 && out.compare(i - 2, 2, U" I") == 0) ||
                (i >= 3 && out.compare(i - 3, 3, U" II") == 0))
                capitalise = true;
        }
    }
    return S(out);
}

bool TKvxEdit::IsURL() const {
    std::string v = Text();
    // An "@" in first place does not count, since an address needs something before it.
    size_t at = v.find('@');
    return v.find("://") != std::string::npos || (at != std::string::npos && at > 0) ||
           LowerCase(v).rfind("www.", 0) == 0;
}

bool TKvxEdit::ValidateValue(const std::string& Value) {
    // A handler that sets the text comes back here through Change. Answering true at once stops
    // the recursion, and the outer call still delivers the real result.
    if (FInValidation)
        return true;
    FInValidation = true;
    ScopeGuard reset([this] { FInValidation = false; });
    // Without a handler the value is valid.
    bool valid = true;
    DoValueValidate(Value, valid);
    return valid;
}

void TKvxEdit::DoValueValidate(const std::string& Value, bool& IsValid) {
    if (OnValueValidate)
        OnValueValidate(this, Value, IsValid);
}

void TKvxEdit::SetModifiedState(bool Value) {
    // Filling the field from a layout is no user edit, and a read-only field does not become
    // modified.
    if ((ComponentState() & csLoading) || ReadOnly())
        return;
    if (FShowModified)
        Font()->SetColor(Value ? FModifiedColor : FNormalFontColor);
    // The base edit's flag is kept in step with FModifiedState. Typing sets the base flag alone,
    // and RunTail brings the two together.
    SetModified(Value);
    FModifiedState = Value;
}

void TKvxEdit::SetErrorState(bool Value) {
    if ((ComponentState() & (csDesigning | csLoading)) || FErrorState == Value)
        return;
    // Recorded even when errors are not shown; ShowError governs only the colours below.
    FErrorState = Value;
    if (!FShowError)
        return;
    if (Value) {
        // The base setter is used because this class's SetColor would store the error colour as
        // the normal one to return to.
        TCustomEdit::SetColor(FErrorColor);
        Font()->SetColor(FErrorFontColor);
    } else if (Focused()) {
        SetColor(FFocusColor == clNone ? FNormalColor : FFocusColor);
        if (FFocusFontColor != clNone)
            Font()->SetColor(FFocusFontColor);
    } else {
        TCustomEdit::SetColor(FNormalColor);
        Font()->SetColor(FNormalFontColor);
    }
}

void TKvxEdit::SelectValue() {
    int lp = Lp(), len = ValueLength();
    std::string v = Text();
    int start = 0;
    if (!FPrefix.empty() && SelStart() < lp)
        start = lp;
    if (!FSuffix.empty())
        start = lp;
    if (FShowURL) {
        std::u32string u = U(v);
        if (size_t p = u.find(U"://"); p != std::u32string::npos)
            start = static_cast<int>(p) + 3;
        if (size_t p = u.find(U"mailto:"); p != std::u32string::npos)
            start = static_cast<int>(p) + 7;
    }
    int total = CharCount();
    // Start and length are cut to the text that exists, so a position computed above cannot reach
    // past the end.
    start = std::min(start, total);
    SetSelStart(start);
    SetSelLength(std::min(len, total - start));
}

void TKvxEdit::MoveCaretAfterDecimal() {
    int p = PosOf(U(Text()), static_cast<unsigned char>(DecSep()));
    // PosOf counts from 1, so the sum lands just behind the separator: in "12.5" it is 3. Without
    // a separator it is 0 and the caret goes to the front of the value.
    SetSelStart(Lp() + p);
    SetSelLength(0);
}

void TKvxEdit::MoveCaretToEnd() {
    SetSelStart(Lp() + ValueLength());
    SetSelLength(0);
}

// ---- Setters ----------------------------------------------------------------------------------------------

void TKvxEdit::SetEditType(TKvxEditType Value) {
    if (FEditType == Value)
        return;
    FEditType = Value;
    if (Value == etPassword) {
        SetPasswordChar('*');
        // Without undo, Escape does not bring back the password that stood in the field when it
        // got the focus.
        FCanUndo = false;
        RecreateWnd();
    } else {
        SetPasswordChar(0);
    }
    std::string v = Text();
    // A value that does not fit the new type becomes 0: "12.5" does on the change to whole
    // numbers, while "1F" survives the change to hexadecimal. An empty value stays if null values
    // are allowed.
    if (!(v.empty() && FAllowNumericNullValue)) {
        int cls = ClassifyNumberText(v);
        if (Value == etNumeric && cls != 0)
            SetIntegerValue(0);
        else if ((Value == etFloat || Value == etMoney) && cls > 1)
            SetFloatValue(0);
        else if (Value == etHex && cls != 0 && cls != 5)
            SetIntegerValue(0);
    }
    // At design time a new float field starts with two decimals, because precision 0 refuses a
    // decimal separator.
    if ((ComponentState() & csDesigning) && Value == etFloat && FPrecision == 0)
        SetPrecision(2);
}

void TKvxEdit::SetPrecision(int Value) {
    // The other types ignore the call and keep their old precision.
    if (FPrecision == Value || !(FEditType == etString || FEditType == etFloat || FEditType == etMoney))
        return;
    FPrecision = Value;
    // While a layout loads, only the number is stored; the text is not rewritten.
    if (ComponentState() & csLoading)
        return;
    std::string v = Text();
    if (v.empty() && FAllowNumericNullValue)
        return;
    // Text that is no number becomes 0. Otherwise the value is written again with the new number
    // of decimals, which also marks the field modified.
    SetFloatValue(ClassifyNumberText(v) > 1 ? 0 : FloatValue());
}

void TKvxEdit::SetPrecisionDisplay(TPrecisionDisplay Value) {
    if (FPrecisionDisplay == Value)
        return;
    FPrecisionDisplay = Value;
    // Writes the present value again in the new form.
    if (!(ComponentState() & csLoading))
        SetFloatValue(FloatValue());
}

void TKvxEdit::SetAutoThousandSeparator(bool Value) {
    FAutoThousandSeparator = Value;
    if (FEditType == etFloat || FEditType == etMoney)
        FormatMoney();
}

void TKvxEdit::SetPrefix(const std::string& Value) {
    if (FPrefix == Value)
        return;
    // Read before the prefix changes. Afterwards Text would look for the new prefix and leave the
    // old one inside the value. SetSuffix keeps the same order.
    std::string v = Text();
    FPrefix = Value;
    SetTextProp(v);
}

void TKvxEdit::SetSuffix(const std::string& Value) {
    if (FSuffix == Value)
        return;
    std::string v = Text();
    FSuffix = Value;
    SetTextProp(v);
}

void TKvxEdit::SetCanUndo(bool Value) {
    // A password field has no undo, whatever is asked for.
    if (FEditType == etPassword)
        Value = false;
    if (FCanUndo == Value)
        return;
    FCanUndo = Value;
    RecreateWithNudge();
}

void TKvxEdit::SetEditAlign(TEditAlign Value) {
    if (FEditAlign == Value)
        return;
    FEditAlign = Value;
    RecreateWithNudge();
}

void TKvxEdit::RecreateWithNudge() {
    // CreateParams turns the alignment into a window style, so an existing window is made anew.
    // Without one, the setting waits for the next CreateWnd.
    if (HandleAllocated())
        RecreateWnd();
}

void TKvxEdit::SetShowURL(bool Value) {
    FShowURL = Value;
    SetURLLook(Value && IsURL());
}

void TKvxEdit::SetEmptyText(const std::string& Value) {
    FEmptyText = Value;
    Invalidate();
}

void TKvxEdit::SetErrorMarkerPos(int Value) {
    FErrorMarkerPos = Value;
    Invalidate();
}

void TKvxEdit::SetErrorMarkerLen(int Value) {
    FErrorMarkerLen = Value;
    Invalidate();
}

void TKvxEdit::SetFlatLineColor(TColor Value) {
    FFlatLineColor = Value;
    Invalidate();
}

void TKvxEdit::SetSoftBorder(bool Value) {
    FSoftBorder = Value;
    Invalidate();
}

void TKvxEdit::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

// A colour set here is also the one to return to after focus, error or disabled display. Code that
// shows a passing colour calls the base setter or restores FNormalColor afterwards.
void TKvxEdit::SetColor(TColor Value) {
    TCustomEdit::SetColor(Value);
    FNormalColor = Value;
}

void TKvxEdit::SetEnabled(bool Value) {
    bool changed = Enabled() != Value;
    TCustomEdit::SetEnabled(Value);
    if (!changed || (ComponentState() & (csLoading | csDesigning)))
        return;
    if (Value) {
        TCustomEdit::SetColor(FNormalColor);
    } else {
        // SetColor would make the disabled colour the normal one, so the old value is put back
        // after it.
        TColor keep = FNormalColor;
        SetColor(FDisabledColor);
        FNormalColor = keep;
    }
    if (Lbl() && !FLabelAlwaysEnabled)
        Lbl()->SetEnabled(Value);
}

void TKvxEdit::SetFlat(bool Value) {
    // Kept as a plain flag while loading; Loaded applies it once the colours and border it must
    // save are known.
    if (ComponentState() & csLoading) {
        FFlat = Value;
        return;
    }
    if (FFlat == Value)
        return;
    ApplyFlat(Value);
}

void TKvxEdit::ApplyFlat(bool Value) {
    FFlat = Value;
    if (Value) {
        // The colour from before is stored as the normal one below, after SetColor has overwritten
        // it, so that switching the flat look off finds it again.
        TColor c = Color();
        if (FFlatParentColor && Parent()) {
            SetColor(Parent()->Brush()->Color());
            // The focus colour follows the parent as well, so that gaining the focus does not
            // break the flat look.
            FFocusColor = Parent()->Brush()->Color();
        } else {
            SetColor(FNormalColor);
        }
        FNormalColor = c;
        SetBorderStyle(bsNone);
        UpdateEditRect(true);
    } else {
        SetColor(FNormalColor);
        // Loaded noted this style before the flat look could replace it.
        SetBorderStyle(FSavedBorderStyle);
        UpdateEditRect(false);
    }
    Invalidate();
}

void TKvxEdit::SetOleDropTarget(bool Value) {
    FOleDropTarget = Value;
    if (ComponentState() & csDesigning)
        return;
    if (Value) {
        // Without a window there is nothing to register yet; CreateWnd does it from the flag.
        if (HandleAllocated())
            RegisterDropTarget();
    } else {
        RevokeDropTarget();
    }
}

void TKvxEdit::RegisterDropTarget() {
    if (FDropTargetRegistered)
        return;
    // The target object is made once and serves each later window of this edit.
    if (!FDropTarget)
        FDropTarget = std::make_unique<TEditDropTarget>(this);
    // Fails when the window already has a target. The flag then stays false and nothing will be
    // revoked.
    FDropTargetRegistered = RegisterDragDrop(WindowHandle(), FDropTarget.get());
    if (FDropTargetRegistered)
        FDropWindow = WindowHandle();
}

// The registration goes with the window it was made for, however that window ends.
void TKvxEdit::RevokeDropTarget() {
    // Uses the window noted at registration, since the current handle may be gone or new by now.
    // The flag makes repeated calls from DestroyWnd, WM_DESTROY and BeforeDestruction harmless.
    if (FDropTargetRegistered)
        RevokeDragDrop(FDropWindow);
    FDropTargetRegistered = false;
    FDropWindow = nullptr;
}

// ---- Attached label ----------------------------------------------------------------------------------

std::string TKvxEdit::LabelCaption() const {
    return FLabel.Caption();
}

void TKvxEdit::SetLabelCaption(const std::string& Value) {
    // The label comes into being with the first caption, so its handlers are attached just once.
    bool first = !Lbl();
    FLabel.SetCaption(Value, FLabelFont.get());
    if (first) {
        Lbl()->SetParentFont(ParentFont());
        // The event is looked up at the click, so it may be assigned after the caption, and its
        // sender is the edit and not the label.
        Lbl()->OnClick = [this](TObject*) {
            if (OnLabelClick)
                OnLabelClick(this);
        };
        Lbl()->OnDblClick = [this](TObject*) {
            if (OnLabelDblClick)
                OnLabelDblClick(this);
        };
    }
    PlaceLabel();
}

void TKvxEdit::SetLabelPosition(TLabelPosition Value) {
    FLabelPosition = Value;
    PlaceLabel();
}

void TKvxEdit::SetLabelMargin(int Value) {
    FLabelMargin = Value;
    PlaceLabel();
}

void TKvxEdit::SetLabelTransparent(bool Value) {
    FLabelTransparent = Value;
    PlaceLabel();
}

void TKvxEdit::SetLabelAlwaysEnabled(bool Value) {
    FLabelAlwaysEnabled = Value;
    if (Lbl() && Value)
        Lbl()->SetEnabled(true);
}

void TKvxEdit::SetLabelFont(TFont* Value) {
    FLabelFont->Assign(Value);
}

void TKvxEdit::PlaceLabel() {
    if (!Lbl() || !Lbl()->Parent())
        return;
    // The font is set before placing. Bold comes after it, because Assign replaces the style.
    Lbl()->Font()->Assign(FLabelUsesEditFont ? Font() : FLabelFont.get());
    // Re-placing while focused (a focus width increase does) keeps the focus label bold.
    if (FFocusLabel && Focused())
        Lbl()->Font()->SetStyle(Lbl()->Font()->Style() | fsBold);
    FLabel.Place(FLabelPosition, FLabelMargin, FLabelTransparent);
    // A label that was placed again must not appear beside a hidden edit.
    Lbl()->SetVisible(Visible());
}

void TKvxEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Loaded sets this height again after applying font and border.
    if (ComponentState() & csLoading)
        FLoadedHeight = AHeight;
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (Lbl() && Lbl()->Parent())
        PlaceLabel();
    // The text rectangle depends on the client size, so it is computed anew after each change of
    // bounds.
    if (HandleAllocated())
        UpdateEditRect(FFlat);
}

void TKvxEdit::SetParent(TWinControl* AParent) {
    TCustomEdit::SetParent(AParent);
    if (Lbl()) {
        // The label is a sibling of the edit, not its child, and has to move to the new parent
        // with it.
        Lbl()->SetParent(AParent);
        PlaceLabel();
    }
}

void TKvxEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomEdit::Notification(AComponent, Operation);
    FLabel.Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FListWindow) {
        // The list box lives inside that window and goes with it, so both pointers are dropped
        // together.
        FListWindow = nullptr;
        FListBox = nullptr;
    }
}

// ---- Window ----------------------------------------------------------------------------------------------

void TKvxEdit::CreateParams(TCreateParams& Params) {
    TCustomEdit::CreateParams(Params);
    // The other alignment bit is cleared first, because right and centre exclude each other as
    // edit styles. Other settings leave the base style alone.
    if (FEditAlign == eaRight)
        Params.Style = (Params.Style & ~ES_CENTER) | ES_RIGHT;
    else if (FEditAlign == eaCenter)
        Params.Style = (Params.Style & ~ES_RIGHT) | ES_CENTER;
}

void TKvxEdit::CreateWnd() {
    TCustomEdit::CreateWnd();
    // The text rectangle and the drop registration belong to one window handle, so both are set up
    // for each new window.
    UpdateEditRect(FFlat);
    if (FOleDropTarget && !(ComponentState() & csDesigning))
        RegisterDropTarget();
}

void TKvxEdit::DestroyWnd() {
    // Stored while the window still holds the text. The registration goes before the handle it was
    // made for.
    if (!(ComponentState() & csDesigning))
        SavePersistence();
    RevokeDropTarget();
    TCustomEdit::DestroyWnd();
}

void TKvxEdit::UpdateEditRect(bool AFlat) {
    if (!HandleAllocated())
        return;
    int a = 0; // the platform's edits are always drawn 3D
    int W = ClientWidth(), H = ClientHeight();
    // A flat client area of 100 by 20 without reserves gives the text the rectangle 4, 3, 96, 16,
    // which leaves room for the line PaintExtras draws.
    TRect r = AFlat ? TRect(a + 4 + FLeftReserve, 3, W - 4 - FRightReserve, H - 4)
                    : TRect(a + FLeftReserve, 0, W - FRightReserve, H);
    // This message sets the rectangle without repainting, so a caller that needs the change seen
    // at once invalidates the edit.
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TKvxEdit::Loaded() {
    TCustomEdit::Loaded();
    bool designing = ComponentState() & csDesigning;
    if (!designing) {
        // Noted before ApplyFlat and the disabled colour change what is shown, for they are the
        // values to return to.
        FNormalColor = Color();
        FNormalFontColor = Font()->Color();
        FSavedBorderStyle = BorderStyle();
        if (FFlat)
            ApplyFlat(true);
        PlaceLabel();
        // SetEnabled leaves the colours alone while loading, so the disabled look is applied here.
        if (!Enabled()) {
            TColor keep = FNormalColor;
            TCustomEdit::SetColor(FDisabledColor);
            FNormalColor = keep;
        }
    }
    if (FLoadedHeight > 0)
        SetBounds(Left(), Top(), Width(), FLoadedHeight);
    // After the fields are streamed, so a stored text replaces the one from the layout.
    if (!designing)
        LoadPersistence();
    if (Lbl()) {
        if (!FLabelAlwaysEnabled)
            Lbl()->SetEnabled(Enabled());
        if (ParentFont())
            Lbl()->Font()->Assign(Font());
    }
    // From now on PlaceLabel takes the edit's font or the label's own by this flag, so the label
    // is placed once more.
    FLabelUsesEditFont = ParentFont();
    PlaceLabel();
}

void TKvxEdit::Change() {
    // Uses up the flag FormatMoney sets: one change caused by regrouping passes without events or
    // validation.
    if (FSuppressNextChange) {
        FSuppressNextChange = false;
        return;
    }
    // A transparent edit shows its parent behind the text, and old glyphs go only when that
    // background is drawn again.
    if (FTransparent)
        Invalidate();
    if (FShowURL) {
        bool url = IsURL();
        // Font and cursor are touched only when the text turns into a link or stops being one, not
        // at each key.
        if (url != FURLLook)
            SetURLLook(url);
    }
    TCustomEdit::Change();
    // Validation follows the inherited change, so OnChange handlers run first and the text they
    // leave is the one checked.
    if (!(ComponentState() & csLoading) && FShowError)
        SetErrorState(!ValidateValue(Text()));
}

void TKvxEdit::SetURLLook(bool On) {
    if (On) {
        Font()->SetStyle(Font()->Style() | fsUnderline);
        Font()->SetColor(FURLColor);
        FURLLook = true;
        SetCursor(crHandPoint);
    } else {
        Font()->SetStyle(Font()->Style() & ~fsUnderline);
        // The colour is restored only if the link look was on; otherwise a focus, error or
        // modified colour would be lost.
        if (FURLLook)
            Font()->SetColor(FNormalFontColor);
        FURLLook = false;
        SetCursor(crIBeam);
    }
    Invalidate();
}

// ---- Messages --------------------------------------------------------------------------------------------

void TKvxEdit::WndProc(TMessage& Message) {
    // At design time messages go straight to the base edit, without filters or events.
    if (ComponentState() & csDesigning) {
        TCustomEdit::WndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_CHAR:
        HandleChar(Message);
        return;
    case WM_KEYDOWN:
        HandleKeyDown(Message);
        return;
    case CM_WANTSPECIALKEY:
        if (HandleWantSpecialKey(Message))
            return;
        break;
    case WM_COPY:
        // The base edit may copy as part of a cut. The flag keeps the copy event from being raised
        // for it, since the cut has its own event.
        if (OnClipboardCopy && !FCutInProgress) {
            bool allow = true;
            std::u32string v = U(Text());
            // The selection counts from the start of the window text, so the prefix is taken off;
            // the clamp covers a selection that begins inside the prefix.
            int from = std::clamp(SelStart() - Lp(), 0, static_cast<int>(v.size()));
            OnClipboardCopy(this, S(v.substr(from, SelLength())), allow);
            FCutInProgress = false;
            if (!allow)
                return;
        }
        FCutInProgress = false;
        break;
    case WM_CUT: {
        // Set before the event and cleared by the guard on each way out, so a refused cut does not
        // silence the next copy.
        FCutInProgress = true;
        ScopeGuard done([this] { FCutInProgress = false; });
        bool allow = true;
        if (OnClipboardCut) {
            std::u32string v = U(Text());
            int from = std::clamp(SelStart() - Lp(), 0, static_cast<int>(v.size()));
            OnClipboardCut(this, S(v.substr(from, SelLength())), allow);
        }
        if (allow)
            TCustomEdit::WndProc(Message);
        return;
    }
    case WM_PASTE:
        // The base edit does not see the paste; HandlePaste builds and checks the new value
        // itself.
        HandlePaste();
        return;
    case WM_SETFOCUS:
        if (ComponentState() & csLoading)
            break;
        HandleFocusEntry(Message);
        return;
    case WM_KILLFOCUS:
        if (ComponentState() & csLoading)
            break;
        HandleFocusExit(Message);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        bool skip = false;
        HandleMouseDown(Message, skip);
        // A press on the selection may start a drag. The base edit must not see it, as it would
        // clear the selection.
        if (skip)
            return;
        break;
    }
    case WM_MOUSEMOVE:
        TCustomEdit::WndProc(Message);
        HandleMouseMove(Message);
        return;
    case WM_LBUTTONUP:
        HandleMouseUp(Message);
        return;
    case CM_MOUSEENTER:
        // The inherited handling runs before this edit takes the focus or draws its border.
        TCustomEdit::WndProc(Message);
        if (FAutoFocus && CanFocus())
            SetFocus();
        if (Enabled()) {
            FMouseInside = true;
            if (FFocusBorder)
                PaintBorder();
        }
        if (OnMouseEnter)
            OnMouseEnter(this);
        return;
    case CM_MOUSELEAVE:
        TCustomEdit::WndProc(Message);
        if (FMouseInside && Enabled()) {
            FMouseInside = false;
            // The hot border was drawn over the frame, so leaving asks for a repaint to remove it.
            if (FFocusBorder)
                Invalidate();
        }
        if (OnMouseLeave)
            OnMouseLeave(this);
        return;
    case CM_HINTSHOW:
        if (FHintShowLargeText) {
            TCanvas* c = Canvas();
            c->Font()->Assign(Font());
            // A text wider than the edit is shown in full as its hint, at the edit's own top left
            // corner.
            if (c->TextWidth(Text()) > Width()) {
                if (auto* info = reinterpret_cast<THintInfo*>(Message.LParam)) {
                    info->HintStr = Text();
                    info->HintPos = ClientToScreen(TPoint(0, 0));
                }
            }
        }
        break;
    case CM_CANCELMODE:
        TCustomEdit::WndProc(Message);
        // Something else takes over the input, so an open list is closed.
        if (LookupShown())
            static_cast<THintWindow*>(FListWindow)->ReleaseHandle();
        return;
    case CM_SHOWINGCHANGED:
    case CM_VISIBLECHANGED: // the label shows and hides with the edit
        TCustomEdit::WndProc(Message);
        if (Lbl())
            Lbl()->SetVisible(Visible());
        return;
    case CM_ENABLEDCHANGED:
        TCustomEdit::WndProc(Message);
        return;
    case CM_FONTCHANGED:
        TCustomEdit::WndProc(Message);
        if (Lbl() && ParentFont() && (ComponentState() & (csLoading | csDesigning)))
            Lbl()->Font()->Assign(Font());
        // A new font can alter the layout of the text, so the rectangle is set again.
        UpdateEditRect(FFlat);
        return;
    case CM_PARENTFONTCHANGED:
        TCustomEdit::WndProc(Message);
        if (Lbl() && ParentFont())
            Lbl()->Font()->Assign(Font());
        return;
    case WM_DESTROY:
        // Also reached when the window is destroyed from outside, without a call of DestroyWnd.
        RevokeDropTarget();
        break;
    case WM_NCPAINT:
        TCustomEdit::WndProc(Message);
        // The base edit paints its frame first; the coloured or disabled border goes on top.
        if (FFocusBorderColor != clNone || (!Enabled() && FDisabledBorder))
            PaintBorder();
        return;
    }
    TCustomEdit::WndProc(Message);
}

// ---- Typing ----------------------------------------------------------------------------------------------

int TKvxEdit::IntegerPartLength(const std::string& Value) const {
    std::u32string t = U(Without(Value, ThouSep()));
    int p = PosOf(t, static_cast<unsigned char>(DecSep()));
    // One more than the number of whole digits: "1234" gives 5 and "12.5" gives 3. Callers test
    // for greater than the limit, which is true as soon as the digits fill it.
    int r = p ? p : static_cast<int>(t.size()) + 1;
    // A minus takes no place in the length limit.
    if (FSigned && ValueIsNumberType() && Contains(Value, '-'))
        --r;
    return r;
}

int TKvxEdit::IntegerPartLimit() const {
    std::u32string v = U(Text());
    int p = PosOf(v, static_cast<unsigned char>(DecSep()));
    // The window position behind the decimal separator; a caret below it stands in the whole part.
    // Without a separator the result lies past the whole text, so each caret position counts as
    // whole part.
    return p ? Lp() + p : static_cast<int>(v.size()) + Lp() + Len(FSuffix) + 1;
}

bool TKvxEdit::IsSignKey(char32_t C) const {
    return FSigned && ValueIsNumberType() && C == '-';
}

int MantissaLength(const std::u32string& Value) {
    // An exponent is no part of the decimals: for "1.5E-6" the answer is 3.
    const size_t e = Value.find_first_of(U"Ee");
    return static_cast<int>(e == std::u32string::npos ? Value.size() : e);
}

// Caret counts inside the value, without the prefix. An E may follow "1" or "1.", and a sign is
// taken only directly behind that E.
bool ExponentKeyFits(char32_t C, const std::u32string& Value, int Caret, int SelLength) {
    // With the caret at the front there is no character before it to decide by.
    if (Caret < 1 || Caret > static_cast<int>(Value.size()))
        return false;
    const char32_t before = Value[static_cast<size_t>(Caret - 1)];
    if (C == '-' || C == '+')
        return SelLength == 0 && (before == 'E' || before == 'e');
    // The selection is about to be replaced, so an E inside it does not count as a second one.
    std::u32string rest = Value;
    rest.erase(static_cast<size_t>(Caret), static_cast<size_t>(SelLength));
    return (C == 'E' || C == 'e') && rest.find_first_of(U"Ee") == std::u32string::npos &&
           (IsDigit(before) || before == static_cast<unsigned char>(DecSep()));
}

namespace {

// True when the caret stands among decimals that already reach the precision. "1.25" with
// precision 2 and the caret behind the point is full; "1.2" is not, and a caret in the whole part
// does not count.
bool DecimalsFull(const std::u32string& Value, int Caret, int Lp, int Precision) {
    int d = Caret - Lp;
    int p = PosOf(Value, static_cast<unsigned char>(DecSep()));
    int n = MantissaLength(Value);
    if (Precision <= 0 || d > n || n - d > Precision || p == 0 || p > n || d < p || n - p < Precision)
        return false;
    return true;
}

// Checks whether a separator at the caret would fit the grouping. In "1,234" it may come at the
// end, three places behind the comma, but not one place earlier; in "1,2345" the end is four
// places away and is refused.
bool ThousandSeparatorMisplaced(std::u32string Value, int Caret, int Lp) {
    char32_t thou = static_cast<unsigned char>(ThouSep());
    int d = Caret - Lp;
    int best = static_cast<int>(Value.size());
    if (Value.find(thou) == std::u32string::npos)
        return false;
    while (true) {
        size_t at = Value.find(thou);
        if (at == std::u32string::npos)
            break;
        int p = static_cast<int>(at) + 1;
        int e = std::abs(p - d);
        if (e < best)
            best = e;
        if (e < 3)
            return true;
        // Both are counted from the part that remains, so the distance to the next separator is
        // right after the cut.
        if (d > p)
            d -= p;
        Value.erase(0, static_cast<size_t>(p));
    }
    return best > 3;
}

} // namespace

bool TKvxEdit::SignToggle(bool WholeValueRule) {
    std::string v = Text();
    int lp = Lp();
    // With the whole value selected the minus replaces it. An empty value with nothing selected
    // meets the test too and becomes a lone minus.
    if (WholeValueRule && SelLength() == Len(v)) {
        SetWindowTextRaw(FPrefix + "-" + FSuffix);
        SetSelStart(lp + 1);
        SetSelLength(0);
        return true;
    }
    int caret = SelStart();
    if (Contains(v, '-')) {
        std::u32string u = U(v);
        // The sign is taken to be the first character of the value, and the caret moves back with
        // the digits.
        u.erase(0, 1);
        SetWindowTextRaw(FPrefix + S(u) + FSuffix);
        SetSelStart(caret <= lp ? lp : caret - 1);
        SetSelLength(0);
        if (FEditType != etNumeric)
            SetModifiedState(true);
    } else {
        SetWindowTextRaw(FPrefix + "-" + v + FSuffix);
        // The caret stays beside the same digit: one sign more in front, one position further.
        SetSelStart(caret + 1);
        SetSelLength(0);
        SetModifiedState(true);
    }
    return false;
}

void TKvxEdit::RunTail() {
    // IntegerPartLength is one above the digit count, so this is true once the limit is filled and
    // the caret stands behind the last digit allowed.
    if (FTabOnFullLength && FLengthLimit > 0 && IntegerPartLength(Text()) > FLengthLimit &&
        SelLength() == 0 && SelStart() == FLengthLimit) {
        // Posted, not sent, so that this key is finished before the focus moves on.
        if (TControl* next = NextTabControl(); next && HandleAllocated())
            PostMessage(WindowHandle(), WM_KEYDOWN, VK_TAB, 0);
    }
    // The base edit marks itself as typing happens; passing the mark through SetModifiedState also
    // sets the colour and FModifiedState.
    if (Modified())
        SetModifiedState(true);
    UpdateLookupList();
}

TControl* TKvxEdit::NextTabControl() const {
    return Parent() ? Parent()->FindNextControl(const_cast<TKvxEdit*>(this), true, true, false) : nullptr;
}

// Runs each character through the general rules, such as keys left to the base edit, length limit
// and sign, and then through the rules of the type. Leaving the switch with break reaches RunTail;
// a return skips it.
void TKvxEdit::HandleChar(TMessage& Message) {
    char32_t c = static_cast<char32_t>(Message.WParam);
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    std::string value = Text();
    int valueLen = Len(value);
    int lp = Lp();
    // Every change a key makes is told through OnChange, the first key that replaces a selection too:
    // a caller copying the value on change (an axis title) must not stay one key behind.
    auto standard = [&] {
        // The character may have been changed on the way, to the locale's separator or another
        // letter case, so it is written back first.
        Message.WParam = c;
        TCustomEdit::WndProc(Message);
    };
    const char32_t dec = static_cast<unsigned char>(DecSep());
    const char32_t thou = static_cast<unsigned char>(ThouSep());

    if (c == '\r') {
        if (ctrl) {
            Message.Result = 1;
            return;
        }
        char32_t copy = '\r';
        // Return inserts nothing and does not reach the base edit; the handler gets a copy, so
        // what it does to the key has no effect here.
        if (OnKeyPress)
            OnKeyPress(this, copy);
        return;
    }
    if (c == 27) {
        // With CanUndo the key-down already put the value back; the character itself must not mark
        // the restored value modified again.
        if (!FCanUndo)
            standard();
        return;
    }
    // These are the characters of Ctrl+C, Ctrl+V and Ctrl+X. They bypass the type filter and reach
    // the clipboard handling through the base edit.
    if (ctrl && (c == 3 || c == 22 || c == 24)) {
        standard();
        return;
    }
    // Ctrl+A takes the whole value in every type, so that the next key replaces it; the affixes are
    // fixed and stay out of the selection.
    if (c == 1) {
        SetSelStart(lp);
        SetSelLength(valueLen);
        return;
    }
    // The separator key of the number pad writes the locale's decimal separator, whichever of the
    // two it sends. The same keys of the main keyboard are left alone.
    if (FExcelStyleDecimalSeparator && (c == '.' || c == ',') && (Message.LParam & KF_KEYPAD_BIT))
        c = dec;
    // Backspace at the start of the value would eat into the prefix.
    if (c == 8 && !FPrefix.empty() && SelStart() <= lp && SelLength() == 0)
        return;
    // With limit 3, "123" takes no further digit in the whole part, but still a decimal separator,
    // a sign or Backspace. A selection is let through, as the key replaces it.
    if (FLengthLimit > 0 && IntegerPartLength(value) > FLengthLimit && SelLength() == 0 &&
        SelStart() < IntegerPartLimit() && !(c == 8 || c == dec || IsSignKey(c)))
        return;
    if (c == 8) {
        standard();
        return;
    }
    // Ctrl+Return arrives as this character and inserts nothing.
    if (ctrl && c == 10)
        return;
    // A float's exponent may take its sign unsigned, as the field writes "1E-6" itself.
    const bool exponentKey =
        FEditType == etFloat && ExponentKeyFits(c, U(value), SelStart() - lp, SelLength());
    if (c == '-' && ValueIsNumberType() && !FSigned && !exponentKey)
        return;

    auto inSet = [&](std::u32string_view set) { return set.find(c) != std::u32string_view::npos; };
    bool basic = c == 8 || c == 9 || c == 13;
    // Read before the base edit handles the key, since the selection is gone afterwards.
    bool nothingSelected = SelLength() == 0;
    std::u32string selected = U(SelText());
    std::u32string v = U(value);

    // The decimals, an empty value and the sign of the float and money types; true when they ended the
    // handling of the character.
    auto decimalRules = [&] {
        if (DecimalsFull(v, SelStart(), lp, FPrecision) && (IsDigit(c) || c == dec) && nothingSelected) {
            int p = PosOf(v, dec);
            // In "1.25" with precision 2 and the caret behind the point, a 7 replaces the 2 and
            // gives "1.75". Behind the last decimal the digit is dropped, because nothing is left
            // to replace.
            if (SelStart() - lp < p || !IsDigit(c) || SelStart() - lp >= MantissaLength(v))
                return true;
            SetSelLength(1); // the typed digit replaces the next decimal
        }
        // A decimal separator typed into an empty field becomes "0" and the separator, with the
        // caret behind both.
        if (v.empty() && SelStart() <= lp && c == dec) {
            SetWindowTextRaw(FPrefix + "0" + S(std::u32string(1, dec)) + FSuffix);
            SetSelStart(lp + 2);
            SetSelLength(0);
            SetModifiedState(true);
            return true;
        }
        if (c == '-' && nothingSelected) {
            SignToggle(false);
            return true;
        }
        return false;
    };
    switch (FEditType) {
    case etString:
    case etPassword:
        // Marked before the key is passed on, so change handlers already see a modified field.
        SetModifiedState(true);
        standard();
        break;
    case etNumeric:
        if (c == '-') {
            if (SignToggle(true))
                return; // the whole value became the sign: nothing else
            break;
        }
        if (basic || IsDigit(c) || ctrl)
            standard();
        break;
    case etFloat: {
        if (exponentKey) {
            SetModifiedState(true);
            standard();
            break;
        }
        // A comma or point that is neither the decimal nor the thousand separator here has no
        // meaning in the number.
        if ((c == ',' || c == '.') && c != dec && c != thou)
            return;
        if (!(basic || c == ',' || c == '-' || c == '.' || IsDigit(c)))
            break;
        // A second decimal separator is not inserted: it moves the caret behind the existing one.
        // One inside the selection does not count, since it will be replaced.
        if (c == dec && selected.find(dec) == std::u32string::npos) {
            if (v.find(dec) != std::u32string::npos) {
                if (FPrecision > 0)
                    MoveCaretAfterDecimal();
                return;
            }
            if (FPrecision == 0)
                return;
        }
        if (c == ',' && v.find(',') != std::u32string::npos && selected.find(',') == std::u32string::npos &&
            thou != ',')
            return;
        if ((c == thou || c == dec) && ThousandSeparatorMisplaced(v, SelStart(), lp))
            return;
        if (decimalRules())
            return;
        standard();
        break;
    }
    case etMoney: {
        if (c == dec && (v.find(dec) != std::u32string::npos || FPrecision == 0)) {
            if (FPrecision <= 0)
                return;
            // The whole value was selected and is to be replaced, so a zero value is set before
            // the caret goes to the decimals.
            if (SelLength() == valueLen && valueLen > 0)
                SetTextProp("0,0");
            MoveCaretAfterDecimal();
            return;
        }
        if (!(basic || c == '-' || IsDigit(c) || c == dec))
            break;
        if (c == dec && ThousandSeparatorMisplaced(v, SelStart(), lp))
            return;
        if (decimalRules())
            return;
        standard();
        std::string now = Text();
        // Regrouping waits until there is a digit to group: an empty value, a lone minus and a
        // separator just typed stay as they are.
        if (!now.empty() && now != "-" && c != dec) {
            if (Modified())
                SetModifiedState(true);
            FormatMoney();
        }
        break;
    }
    case etUppercase:
        // The conversion returns a string, of which the first character is taken.
        c = U(AnsiUpperCase(S(std::u32string(1, c))))[0];
        standard();
        break;
    case etLowerCase:
        c = U(AnsiLowerCase(S(std::u32string(1, c))))[0];
        standard();
        break;
    case etMixedCase: {
        int caret = SelStart();
        standard();
        if (c >= 0x20) {
            SetWindowTextRaw(FPrefix + ToMixedCase(Text()) + FSuffix);
            // Setting the text moves the caret, so it is put behind the typed character, counted
            // from where it stood before.
            SetSelStart(caret + 1);
            SetSelLength(0);
        }
        break;
    }
    case etRange: {
        SetModifiedState(true);
        if (!(basic || c == ',' || c == '-' || IsDigit(c) || c == ';'))
            break;
        if (IsRangeSeparator(c)) {
            // The added blank makes the character at the end of the text a valid index; it is not
            // written to the field.
            std::u32string s = U(WindowText()) + U" ";
            int at = SelStart();
            // A range cannot begin with a separator. The two tests below refuse one next to
            // another, so "1-" takes no comma.
            if (at <= lp)
                return;
            if (at >= 1 && at - 1 < static_cast<int>(s.size()) &&
                IsRangeSeparator(s[static_cast<size_t>(at - 1)]))
                return;
            if (at < static_cast<int>(s.size()) && IsRangeSeparator(s[static_cast<size_t>(at)]))
                return;
        }
        standard();
        break;
    }
    case etHex:
        SetModifiedState(true);
        if (basic || c == '-' || IsDigit(c) || inSet(U"ABCDEFabcdef"))
            standard();
        break;
    case etAlphaNumeric:
        SetModifiedState(true);
        if (basic || IsDigit(c) || IsAsciiLetter(c))
            standard();
        break;
    case etValidChars:
        SetModifiedState(true);
        // The set is the whole rule here, so even control characters pass only if they are listed
        // in it.
        if (U(FValidChars).find(c) != std::u32string::npos)
            standard();
        break;
    }
    RunTail();
}

void TKvxEdit::HandleKeyDown(TMessage& Message) {
    uint16_t key = static_cast<uint16_t>(Message.WParam);
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    int lp = Lp(), len = ValueLength();
    // The end of the value as a window position.
    int valueEnd = lp + len;
    int selEnd = SelStart() + SelLength();
    bool listShown = LookupShown();
    auto consume = [&] { Message.Result = 0; };
    auto move = [&](int delta) {
        if (!FListBox || FListBox->Count() == 0)
            return;
        // The selection stays at the first or last item instead of wrapping round.
        FListBox->SetItemIndex(std::clamp(FListBox->ItemIndex() + delta, 0, FListBox->Count() - 1));
    };

    // Tested before the other uses of Return, so while the list shows it picks an item and does
    // not leave the field.
    if (key == VK_RETURN && listShown) {
        SelectLookupItem();
        return consume();
    }
    if ((key == VK_TAB || key == VK_RETURN) && ctrl) {
        TCustomEdit::WndProc(Message);
        return;
    }
    if (listShown && (key == VK_HOME || key == VK_END || key == VK_NEXT || key == VK_PRIOR)) {
        int count = FListBox->Count(), i = FListBox->ItemIndex(), page = FLookup->DisplayCount();
        if (key == VK_HOME)
            FListBox->SetItemIndex(0);
        else if (key == VK_END)
            FListBox->SetItemIndex(count - 1);
        else if (key == VK_NEXT)
            FListBox->SetItemIndex(i + page < count ? i + page : count - 1);
        else
            FListBox->SetItemIndex(i > page ? i - page : 0);
        Message.Result = 1;
        return;
    }
    if (key == VK_RETURN && FReturnIsTab) {
        // From here on the key counts as Tab for the tests below and for the base edit.
        key = VK_TAB;
        Message.WParam = VK_TAB;
        if (IsWindowVisible(WindowHandle()))
            PostMessage(WindowHandle(), WM_KEYDOWN, VK_TAB, 0);
    }
    // The caret must not enter the suffix; the same holds for Left at the prefix further down.
    if (key == VK_RIGHT && !FSuffix.empty() && selEnd >= valueEnd)
        return consume();
    if (key == VK_DELETE && !FSuffix.empty()) {
        if (selEnd >= valueEnd && SelLength() == 0)
            return consume();
        SetModifiedState(true);
    }
    if (key == VK_LEFT && !FPrefix.empty() && selEnd <= lp && !shift)
        return consume();
    if (key == VK_END && !FSuffix.empty()) {
        if (shift) {
            // Shift extends the selection to the end of the value, not to the end of the window
            // text.
            SetSelLength(valueEnd - SelStart());
        } else {
            SetSelStart(valueEnd);
            SetSelLength(0);
        }
        return consume();
    }
    if (key == VK_HOME && !FPrefix.empty()) {
        if (shift)
            Perform(EM_SETSEL, static_cast<WPARAM>(valueEnd), lp);
        else {
            SetSelStart(lp);
            SetSelLength(0);
        }
        return consume();
    }
    if (key == VK_BACK && !FPrefix.empty()) {
        if (SelStart() <= lp + 1)
            return consume();
        SetModifiedState(true);
    }
    if (key == VK_DELETE && SelStart() >= lp) {
        // Works out what would be left: deleting the point in "12.34" joins the parts to "1234".
        // With limit 3 that is too long, and the key is refused.
        std::u32string expected = U(Text());
        int at = SelStart() - lp;
        int count = SelLength() > 0 ? SelLength() : 1;
        if (at < static_cast<int>(expected.size()))
            expected.erase(static_cast<size_t>(at), static_cast<size_t>(count));
        if (FLengthLimit > 0 && IntegerPartLength(S(expected)) - 1 > FLengthLimit)
            return consume();
        SetModifiedState(true);
    }
    if (listShown && (key == VK_UP || key == VK_DOWN)) {
        move(key == VK_UP ? -1 : 1);
        return consume();
    }
    TCustomEdit::WndProc(Message);
    // A deleted digit shifts the groups, so they are written anew once the base edit has removed
    // it.
    if (key == VK_DELETE && FEditType == etMoney)
        FormatMoney();
    // Cursor keys handled by the base edit may have put the caret into the prefix.
    ClampCaretToAffixes();
}

void TKvxEdit::ClampCaretToAffixes() {
    // Moves a bare caret only; a selection that reaches into the prefix is left alone.
    if (!FPrefix.empty() && SelStart() < Lp() && SelLength() == 0) {
        SetSelStart(Lp());
        SetSelLength(0);
    }
}

bool TKvxEdit::HandleWantSpecialKey(TMessage& Message) {
    TCustomForm* form = GetParentForm(this);
    if (!form)
        return false;
    if (FSkipNextSpecialKey) {
        // The flag holds for one key and is cleared by it.
        FSkipNextSpecialKey = false;
        return false;
    }
    uint16_t key = static_cast<uint16_t>(Message.WParam);
    // Escape restores the text the field had when it got the focus. A form with KeyPreview keeps
    // the key for itself.
    if (key == VK_ESCAPE && FCanUndo && !form->KeyPreview()) {
        SetTextProp(FFocusEntryText);
        if (FFocusFontColor != clNone)
            Font()->SetColor(FFocusFontColor);
        SelectValue();
        // Last, because the restored value is the unedited one.
        SetModifiedState(false);
        Message.Result = 1;
        if (Parent() && Parent()->HandleAllocated()) {
            // The parent still learns of the Escape, by a posted key-down and key-up, though this
            // edit has used it.
            PostMessage(Parent()->WindowHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessage(Parent()->WindowHandle(), WM_KEYUP, VK_ESCAPE, KF_UP_BIT | KF_REPEAT_BIT);
        }
        return true;
    }
    if (key == VK_RETURN && !form->KeyPreview() && Parent() && Parent()->Focused()) {
        PostMessage(Parent()->WindowHandle(), WM_KEYDOWN, VK_RETURN, 0);
        PostMessage(Parent()->WindowHandle(), WM_KEYUP, VK_RETURN, KF_UP_BIT | KF_REPEAT_BIT);
    }
    return false;
}

// ---- Clipboard
// ---------------------------------------------------------------------------------------------

void TKvxEdit::HandlePaste() {
    if (ReadOnly())
        return;
    // The steps that follow an accepted paste; a refused one returns before them and leaves the
    // field as it was.
    auto finish = [this] {
        UpdateLookupList();
        if (FTabOnFullLength && FLengthLimit > 0 && ValueLength() == FLengthLimit)
            if (Parent())
                Parent()->SelectNext(this, true, true);
    };
    if (!Clipboard()->HasFormat(CF_TEXT)) {
        finish();
        return;
    }
    std::string clip = Clipboard()->AsText();
    std::u32string v = U(Text()), cu = U(clip);
    int lp = Lp();
    int at = std::clamp(SelStart() - lp, 0, static_cast<int>(v.size()));
    int sel = std::min(SelLength(), static_cast<int>(v.size()) - at);
    // The value as it would be after the paste: "1234" with two characters selected from 1 and "9"
    // on the clipboard gives "194". The checks look at this result as a whole, not at the pasted
    // piece.
    std::u32string nv = v.substr(0, static_cast<size_t>(at)) + cu + v.substr(static_cast<size_t>(at + sel));
    std::string newValue = S(nv);
    bool allow = true;
    if (OnClipboardPaste)
        OnClipboardPaste(this, newValue, allow);
    if (!allow)
        return;
    // Counted in characters and without the selection, which the paste replaces.
    if (MaxLength() > 0 &&
        static_cast<int>(cu.size()) + static_cast<int>(v.size()) - SelLength() > MaxLength())
        return;
    bool hasMinus = Contains(newValue, '-');
    switch (FEditType) {
    case etString:
    case etPassword:
        SetTextProp(newValue);
        break;
    case etNumeric:
        // Only plain digits with a permitted minus pass; grouped numbers do not, because their
        // separators make them class 1.
        if (ClassifyNumberText(newValue) != 0 || !(FSigned || !hasMinus))
            return;
        SetTextProp(newValue);
        SetModifiedState(true);
        break;
    case etFloat:
    case etMoney:
        // With precision 0 a pasted decimal separator is refused, as it is in typing.
        if (ClassifyNumberText(newValue) > 1 || (FPrecision == 0 && Contains(clip, DecSep())))
            return;
        if (!(FSigned || !hasMinus))
            return;
        SetTextProp(newValue);
        // Reads the value back and writes it again, so it takes the field's number of decimals
        // and, for money, its grouping.
        SetFloatValue(FloatValue());
        SetModifiedState(true);
        break;
    case etUppercase:
        SetTextProp(AnsiUpperCase(newValue));
        break;
    case etLowerCase:
        SetTextProp(AnsiLowerCase(newValue));
        break;
    case etMixedCase:
        SetTextProp(ToMixedCase(newValue));
        break;
    case etAlphaNumeric:
        if (!std::all_of(nv.begin(), nv.end(), [](char32_t ch) { return IsDigit(ch) || IsAsciiLetter(ch); }))
            return;
        SetTextProp(newValue);
        SetModifiedState(true);
        break;
    case etValidChars: {
        std::u32string valid = U(FValidChars);
        if (!std::all_of(nv.begin(), nv.end(),
                         [&](char32_t ch) { return valid.find(ch) != std::u32string::npos; }))
            return;
        SetTextProp(newValue);
        SetModifiedState(true);
        break;
    }
    case etRange:
    case etHex:
        // These two types take no paste.
        return;
    }
    // Regrouping may have inserted separators, so positions computed from the clipboard text no
    // longer fit; the whole value is selected instead.
    if (FEditType == etMoney && ValueLength() > 3) {
        SelectValue();
    } else if (sel > 0) {
        // A paste over a selection leaves the new text selected; otherwise the caret goes behind
        // it.
        SetSelStart(lp + at);
        SetSelLength(static_cast<int>(cu.size()));
    } else {
        SetSelStart(lp + at + static_cast<int>(cu.size()));
        SetSelLength(0);
    }
    // The remaining types are marked here, since SetTextProp cleared the mark.
    if (FEditType == etString || FEditType == etUppercase || FEditType == etMixedCase ||
        FEditType == etLowerCase || FEditType == etPassword)
        SetModifiedState(true);
    finish();
}

// ---- Focus ---------------------------------------------------------------------------------------------

void TKvxEdit::HandleFocusEntry(TMessage& Message) {
    TCustomEdit::WndProc(Message);
    // Kept for Escape, which puts this text back.
    FFocusEntryText = Text();
    if (FFocusColor != clNone)
        TCustomEdit::SetColor(FFocusColor);
    // The colours of an error or a modified value are more important than the focus colour and
    // stay.
    if (!((FErrorState && FShowError) || FShowModified)) {
        // A font colour set by the program since the last visit becomes the one to return to. The
        // link colour is no such choice and is not taken.
        if (Font()->Color() != FNormalFontColor && !FURLLook)
            FNormalFontColor = Font()->Color();
        if (!(IsURL() && FShowURL) && FFocusFontColor != clNone)
            Font()->SetColor(FFocusFontColor);
    }
    if (AutoSelect())
        SelectValue();
    if (FFocusLabel && Lbl())
        Lbl()->Font()->SetStyle(Lbl()->Font()->Style() | fsBold);
    // Not on the second entry, or the width would grow twice and shrink once.
    if (FFocusWidthInc > 0 && !FInFocusAlign)
        SetWidth(Width() + FFocusWidthInc);
    // Recreating the window for the focus alignment may hand the focus back to it: that second entry
    // must not take the focus alignment for the one to restore.
    if (FInFocusAlign)
        return;
    // Noted before the focus alignment replaces it, for HandleFocusExit to restore.
    FSavedEditAlign = FEditAlign;
    if (FFocusAlign != eaDefault && FFocusAlign != FEditAlign) {
        FInFocusAlign = true;
        ScopeGuard done([this] { FInFocusAlign = false; });
        SetEditAlign(FFocusAlign);
    }
    if ((!FEmptyText.empty() && Text().empty()) || FFocusBorder || FFocusBorderColor != clNone) {
        if (BorderStyle() == bsNone)
            UpdateEditRect(true);
        Invalidate();
    }
}

void TKvxEdit::HandleFocusExit(TMessage& Message) {
    // For this message the parameter is the window that gains the focus. When that is the list or
    // its window the list stays open, so an item can be picked there.
    HWND gaining = reinterpret_cast<HWND>(Message.WParam);
    if (LookupShown() && !(FListWindow->HandleAllocated() && gaining == FListWindow->WindowHandle()) &&
        !(FListBox && FListBox->HandleAllocated() && gaining == FListBox->WindowHandle()))
        static_cast<THintWindow*>(FListWindow)->ReleaseHandle();
    if (!FErrorState && Color() != FNormalColor)
        TCustomEdit::SetColor(FNormalColor);
    // Error, modified and link colours outlast the focus.
    if (!((FErrorState && FShowError) || FShowModified || (IsURL() && FShowURL)))
        Font()->SetColor(FNormalFontColor);
    if (FFocusLabel && Lbl())
        Lbl()->Font()->SetStyle(Lbl()->Font()->Style() & ~fsBold);
    std::string v = Text();
    // Text that is no number, an empty field among it, stays as typed, for the user to see and a dialog
    // to refuse: rewritten as its value it would become a 0 nobody typed, which the Submit that follows
    // would take. The tidy form keeps the number too: one it would round ("1.5E-13" to 11 decimals is 0)
    // stays as typed.
    if ((FEditType == etFloat || FEditType == etMoney) && FPrecision > 0 &&
        !(v.empty() && FAllowNumericNullValue) && HoldsNumber()) {
        // Tidying the display is no user edit: SetFloatValue marks the field, and the state from
        // before is put back.
        const bool modified = FModifiedState;
        const double value = FloatValue();
        const std::string typed = WindowText();
        SetFloatValue(value);
        if (FloatValue() != value)
            SetWindowTextRaw(typed);
        SetModifiedState(modified);
    }
    // An empty money field becomes 0 here unless null values are allowed.
    if (FEditType == etMoney && Text().empty() && !FAllowNumericNullValue)
        SetFloatValue(0);
    if (!ValidateValue(Text()))
        Message.Result = 0;
    TCustomEdit::WndProc(Message);
    if (FFocusBorder)
        Invalidate();
    // While the window is recreated for an alignment the loss of focus is not a real one, so width
    // and alignment stay.
    if (!FInFocusAlign) {
        if (FFocusWidthInc > 0)
            SetWidth(Width() - FFocusWidthInc);
        if (FFocusAlign != eaDefault && FEditAlign != FSavedEditAlign) {
            FInFocusAlign = true;
            ScopeGuard done([this] { FInFocusAlign = false; });
            // Done under the flag too, as restoring the alignment recreates the window once more.
            SetEditAlign(FSavedEditAlign);
        }
        if (!FEmptyText.empty() && Text().empty())
            Invalidate();
        AddHistory();
        // The coloured border lies in the frame, outside the client area, and needs the frame
        // itself redrawn to go.
        if (FFocusBorderColor != clNone && HandleAllocated())
            RedrawWindow(WindowHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        if (FErrorMarkerLen > 0)
            Invalidate();
    }
}

void TKvxEdit::AddHistory() {
    if (!FLookup->Enabled() || !FLookup->History())
        return;
    std::string t = Trim(Text());
    if (t.empty())
        return;
    TStringList* list = FLookup->DisplayList();
    // Compared exactly, so the same text in another letter case makes an entry of its own. Blanks
    // at the ends were trimmed before.
    for (int i = 0; i < list->Count(); ++i)
        if (list->Get(i) == t)
            return;
    list->Add(t);
}

// ---- Mouse ------------------------------------------------------------------------------------------------

void TKvxEdit::HandleMouseDown(TMessage& Message, bool& Skip) {
    TPoint p = PointFromLParam(Message.LParam);
    // A link opens only from a field that already has the focus; the first click just enters it.
    // The handler can keep the link from being opened.
    if (FURLLook && FShowURL && Focused()) {
        bool show = true;
        std::string v = Text();
        if (OnURLClick)
            OnURLClick(this, v, show);
        if (show)
            OpenLink(v);
    }
    int c = LOWORD(Perform(EM_CHARFROMPOS, 0, MAKELPARAM(p.X, p.Y)));
    // A press inside the selection may be the start of a drag, so the selection is kept until the
    // mouse moves or the button goes up.
    if (SelLength() > 0 && Focused() && c >= SelStart() && c <= SelStart() + SelLength() &&
        Message.Msg == WM_LBUTTONDOWN) {
        FDragArmed = true;
        Skip = true;
        // The standard handling that would capture the mouse is skipped; the moves that may start a
        // drag must still reach this edit.
        SetCapture(Handle());
    }
}

void TKvxEdit::HandleMouseMove(TMessage& Message) {
    if (SelLength() > 0 && FDragArmed && FOleDropSource && (Message.WParam & MK_LBUTTON)) {
        // Taken from the window text, because the selection positions count the prefix as well.
        std::string text =
            S(U(WindowText()).substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())));
        // Tells DropText that the text comes from this same edit, where a move has to remove it
        // first.
        FDragFromSelf = true;
        HRESULT result = 0;
        uint32_t effect = DROPEFFECT_NONE;
        // The drag runs a loop of its own, in which the drop (or a timer) may free this edit.
        TPersistentRef<TKvxEdit> self(this);
        {
            ScopeGuard done([this, &self] {
                // The edit may be gone when the guard runs, so the flag is written only through a
                // live reference.
                if (self)
                    FDragFromSelf = false;
            });
            result = StartTextDrag(Handle(), text, std::string(), effect);
        }
        if (!self)
            return;
        // After a completed move the selected text is taken out of this edit; a copy or a
        // cancelled drag leaves it.
        if (effect == DROPEFFECT_MOVE && result == DRAGDROP_S_DROP) {
            SetSelText("");
            HideDropCaret();
            Invalidate();
        }
        FDragArmed = false;
    }
}

void TKvxEdit::HandleMouseUp(TMessage& Message) {
    // The press did not become a drag, so it is treated as a plain click now: the caret goes to
    // the mouse and the selection ends.
    if (FDragArmed) {
        if (GetCapture() == WindowHandle())
            ReleaseCapture();
        TPoint p = PointFromLParam(Message.LParam);
        int c = LOWORD(Perform(EM_CHARFROMPOS, 0, MAKELPARAM(p.X, p.Y)));
        SetSelStart(c);
        SetSelLength(0);
    }
    FDragArmed = false;
    TCustomEdit::WndProc(Message);
    int lp = Lp(), end = lp + ValueLength();
    // A click into the prefix selects the value instead.
    if (!FPrefix.empty() && SelStart() < lp) {
        SetSelStart(lp);
        SetSelLength(ValueLength());
    }
    if (!FSuffix.empty()) {
        if (SelLength() == 0 && SelStart() > end) {
            SetSelStart(end);
            SetSelLength(0);
        } else if (SelStart() + SelLength() > end) {
            // With prefix "$", value "12" and suffix " kg" the value ends at 3: a selection from 1
            // of length 5 is cut to 2.
            SetSelLength(std::max(0, end - SelStart()));
        }
    }
}

// ---- Drag and drop target side ------------------------------------------------------------------------

void TKvxEdit::TrackDropCaret(TPoint ScreenPoint) {
    TPoint p = ScreenToClient(ScreenPoint);
    int c = LOWORD(Perform(EM_CHARFROMPOS, 0, MAKELPARAM(p.X, p.Y)));
    LRESULT r = Perform(EM_POSFROMCHAR, static_cast<WPARAM>(c), 0);
    // The coordinates are signed: in a scrolled edit a character can lie left of the client area.
    TPoint q(static_cast<int16_t>(LOWORD(r)), static_cast<int16_t>(HIWORD(r)));
    if (c >= CharCount() && CharCount() > 0) {
        // Behind the last character the edit reports no position: estimate it from the last one.
        LRESULT last = Perform(EM_POSFROMCHAR, static_cast<WPARAM>(CharCount() - 1), 0);
        TCanvas* cv = Canvas();
        cv->Font()->Assign(Font());
        q = TPoint(static_cast<int16_t>(LOWORD(last)) +
                       cv->TextWidth(S(U(WindowText()).substr(CharCount() - 1))),
                   static_cast<int16_t>(HIWORD(last)));
    }
    // Repaints only when the mark has really moved, as this runs at each mouse move of the drag.
    if (q != FDropCaretPos) {
        Invalidate();
        FDropCaretPos = q;
    }
}

void TKvxEdit::HideDropCaret() {
    if (FDropCaretPos != TPoint(-1, -1))
        Invalidate();
    // The point -1, -1 stands for "no mark"; PaintExtras tests for it.
    FDropCaretPos = TPoint(-1, -1);
}

bool TKvxEdit::DropText(TPoint ScreenPoint, const std::string& Text, bool Copy) {
    std::string t = Text;
    if (size_t p = t.find('\r'); p != std::string::npos)
        t.erase(p);
    if (size_t p = t.find('\n'); p != std::string::npos)
        t.erase(p);
    TPoint client = ScreenToClient(ScreenPoint);
    int c = LOWORD(Perform(EM_CHARFROMPOS, 0, MAKELPARAM(client.X, client.Y)));
    // Dropping the selection onto itself changes nothing. The false answer makes the drag report
    // no effect, so the source does not delete the text.
    if (FDragFromSelf && c >= SelStart() && c <= SelStart() + SelLength())
        return false;
    if (FDragFromSelf && !Copy) {
        int start = SelStart(), len = SelLength();
        SetSelText("");
        // Removing the selection shifts what follows. In "abcdef" with "ab" selected and a drop at
        // 4, the position becomes 2, which in "cdef" is still between d and e.
        if (c > start)
            c -= std::min(len, c - start);
    }
    HideDropCaret();
    SetSelStart(c);
    SetSelLength(0);
    SetSelText(t);
    Invalidate();
    return true;
}

// ---- Painting --------------------------------------------------------------------------------------------

void TKvxEdit::Paint() {
    TCustomEdit::Paint();
    // Drawn after the text, so lines, drop mark and error marker lie on top of it.
    PaintExtras(*Canvas());
}

// The edit's colour holds its disabled colour too; a transparent edit shows what its parent paints.
void TKvxEdit::PaintBackground(TCanvas& Canvas, const TRect& Rect) {
    // The canvas needs a handle, because the parent draws straight into it.
    if (FTransparent && Parent() && Canvas.Handle()) {
        DrawParentBackground(this, Canvas.Handle(), &Rect);
        return;
    }
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(Color());
    Canvas.FillRect(Rect);
}

void TKvxEdit::PaintExtras(TCanvas& Canvas) {
    if (FFlat) {
        if (FFocusBorder) {
            DrawBorder(Canvas);
        } else {
            TRect R;
            // The line is placed by the text rectangle, which UpdateEditRect has inset for the
            // flat look.
            Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&R));
            Canvas.Pen()->SetStyle(psSolid);
            Canvas.Pen()->SetWidth(1);
            Canvas.Pen()->SetColor(Enabled() ? FFlatLineColor : clGray);
            int W = ClientWidth(), H = ClientHeight();
            if (FSoftBorder) {
                TPoint pts[] = {{R.Left + FLeftReserve - 4, H - 1},
                                {W - 1, H - 1},
                                {W - 1, R.Top - 3},
                                {R.Left + FLeftReserve - 4, R.Top - 3},
                                {R.Left + FLeftReserve - 4, H - 1}};
                Canvas.Polyline(pts);
            } else {
                Canvas.MoveTo(R.Left + FLeftReserve - 2, H - 1);
                Canvas.LineTo(W - FRightReserve, H - 1);
            }
        }
    }
    if (FDropCaretPos != TPoint(-1, -1)) {
        // A font height can be negative when it gives the character height alone, so its size is
        // taken.
        int h = std::abs(Font()->Height());
        Canvas.Brush()->SetColor(clBlack);
        Canvas.FillRect(TRect(FDropCaretPos.X, FDropCaretPos.Y, FDropCaretPos.X + 1, FDropCaretPos.Y + h));
    }
    bool focused = Focused();
    // The hint text is only painted. The window text stays empty, so Text does not return it, and
    // it disappears while the edit has the focus.
    if (Text().empty() && !focused && !FEmptyText.empty()) {
        TFont plain;
        Canvas.Font()->Assign(&plain);
        Canvas.Font()->SetColor(clGray);
        Canvas.Brush()->SetStyle(bsClear);
        Canvas.TextOut(2, 2, FEmptyText);
        Canvas.Brush()->SetStyle(bsSolid);
    }
    // The marker is hidden while the user is in the field.
    if (!focused && FErrorMarkerLen > 0)
        DrawErrorMarker(Canvas, FErrorMarkerPos, FErrorMarkerLen);
    if (FFocusBorderColor != clNone || (!Enabled() && FDisabledBorder))
        PaintBorder();
}

// Draws a wavy line under Len characters from Pos, counted from 0 within the value. Places behind
// the value are allowed: the line then starts or ends 4 pixels past the last character.
void TKvxEdit::DrawErrorMarker(TCanvas& Canvas, int Pos, int Len) {
    int n = ValueLength();
    auto pos = [this](int ch) {
        LRESULT r = Perform(EM_POSFROMCHAR, static_cast<WPARAM>(std::max(0, ch)), 0);
        return TPoint(static_cast<int16_t>(LOWORD(r)), static_cast<int16_t>(HIWORD(r)));
    };
    int lp = Lp();
    // The edit gives no position behind its last character, so the end is that character's
    // position plus its width.
    TPoint endOfValue = n > 0 ? pos(lp + n - 1) : pos(lp);
    if (n > 0) {
        Canvas.Font()->Assign(Font());
        endOfValue.X += Canvas.TextWidth(S(U(Text()).substr(static_cast<size_t>(n - 1), 1)));
    }
    TPoint a = Pos < n ? pos(lp + Pos) : TPoint(endOfValue.X + 4, endOfValue.Y);
    // With five characters, Pos 1 and Len 3 the line runs from the position of character 1 to that
    // of character 3.
    TPoint b = Pos + Len < n ? pos(lp + Pos + Len - 1) : TPoint(endOfValue.X + 4, a.Y);
    Canvas.Font()->Assign(Font());
    int h = Canvas.TextHeight("gh") - 1;
    Canvas.Pen()->SetStyle(psSolid);
    Canvas.Pen()->SetColor(clRed);
    Canvas.Pen()->SetWidth(2);
    Canvas.MoveTo(a.X, a.Y + h + 3);
    int d = 0;
    int x = a.X;
    for (; x <= b.X; x += 3) {
        // Each step goes 3 pixels right and switches between two heights 3 pixels apart, which
        // makes the wave.
        Canvas.LineTo(x + 3, b.Y + h + d);
        d = d == 0 ? 3 : 0;
    }
    Canvas.LineTo(x + 3, b.Y + h + d);
    Canvas.Pen()->SetWidth(1);
}

bool TKvxEdit::IsHot() const {
    if (ComponentState() & csDesigning)
        return Enabled();
    // The edit counts as hot with the mouse over it or as the active control, but only with the
    // focus border on. Screen may be null.
    return FFocusBorder && (FMouseInside || (Screen && Screen->ActiveControl() == this));
}

void TKvxEdit::PaintBorder() {
    if (!HandleAllocated() || (ComponentState() & csDesigning))
        return;
    // Goes on only for a disabled, flat or hot edit or one with a border colour; otherwise the
    // frame the system drew stays.
    if (!(!Enabled() || FFlat || IsHot() || FFocusBorderColor != clNone))
        return;
    // The frame lies outside the client area, which the ordinary canvas does not reach, so the
    // window's own device context is used.
    HDC dc = GetWindowDC(WindowHandle());
    if (!dc)
        return;
    ScopeGuard release([this, dc] { ReleaseDC(WindowHandle(), dc); });
    TCanvas c;
    c.SetHandle(dc);
    DrawBorder(c);
    // Detached before the guard releases the context, so the canvas does not end with a handle
    // that is already gone.
    c.SetHandle(nullptr);
}

void TKvxEdit::DrawBorder(TCanvas& Canvas) {
    if (ComponentState() & csDesigning)
        return;
    TRect r(0, 0, Width(), Height());
    Canvas.Brush()->SetStyle(bsSolid);
    // The disabled frame comes before the other cases and overrides a border colour.
    if (!Enabled() && FComCtl6 && FDisabledBorder) {
        Canvas.Brush()->SetColor(clSilver);
        Canvas.FrameRect(r);
        return;
    }
    if (FFocusBorderColor == clNone) {
        if (!Enabled())
            return;
        if (IsHot()) {
            if (Canvas.Handle())
                DrawEdge(*Canvas.Handle(), r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
            Canvas.Brush()->SetColor(clBtnFace);
            Canvas.FrameRect(r);
        } else {
            TColor parent = Parent() ? Parent()->Brush()->Color() : clBtnFace;
            Canvas.Brush()->SetColor(parent);
            Canvas.FrameRect(r);
            // Two frames, one inside the other in the parent's colour, cover a border two pixels
            // wide.
            InflateRect(r, -1, -1);
            Canvas.FrameRect(r);
        }
    } else if (Focused()) {
        // Without the focus nothing is drawn, and the system's frame is seen.
        Canvas.Brush()->SetColor(FFocusBorderColor);
        Canvas.FrameRect(r);
    }
}

// ---- Lookup list -------------------------------------------------------------------------------------

TWinControl* TKvxEdit::LookupWindow() const {
    return FListWindow;
}

bool TKvxEdit::LookupShown() const {
    // The window object lives as long as the edit, but it counts as shown only with a visible
    // handle; closing it frees the handle.
    return FListWindow && FListWindow->HandleAllocated() && IsWindowVisible(FListWindow->WindowHandle());
}

void TKvxEdit::UpdateLookupList() {
    if (!FLookup->Enabled() || !FListWindow)
        return;
    auto* window = static_cast<THintWindow*>(FListWindow);
    std::string t = Text();
    int o = 0;
    if (FLookup->Multi()) {
        size_t p = t.rfind(FLookup->Separator());
        if (p != std::string::npos) {
            // Only the part behind the last separator is looked up: "ann;bo" searches for "bo",
            // and the offset 4 places the list under that part.
            o = Len(t.substr(0, p + 1));
            t = t.substr(p + 1);
        }
    }
    // With too little typed the list closes, also when Backspace has shortened a text that had
    // matches.
    if (Len(t) < FLookup->NumChars()) {
        window->ReleaseHandle();
        return;
    }
    TPoint origin = ClientOrigin();
    window->SetColor(FLookup->Color());
    FListBox->SetColor(FLookup->Color());
    FListBox->Font()->SetName("Arial");
    FListBox->Font()->SetSize(8);
    int height = FLookup->DisplayCount() * 12 + 4;
    int top = origin.Y + Height() - 6;
    LRESULT pos = Perform(EM_POSFROMCHAR, static_cast<WPARAM>(Lp() + o), 0);
    int left = origin.X + static_cast<int16_t>(LOWORD(pos)) + 8;
    TStrings* items = FListBox->Items();
    items->BeginUpdate();
    items->Clear();
    TStringList* display = FLookup->DisplayList();
    // Both sides are put in upper case unless case counts; the entries keep their own spelling for
    // display.
    std::string key = FLookup->CaseSensitive() ? t : AnsiUpperCase(t);
    std::vector<std::pair<std::string, int>> matches;
    for (int i = 0; i < display->Count(); ++i) {
        std::string entry = display->Get(i);
        std::string cmp = FLookup->CaseSensitive() ? entry : AnsiUpperCase(entry);
        // An entry matches if it begins with the typed text. Its index is kept, since sorting
        // changes the order and the value list is addressed by it.
        if (cmp.rfind(key, 0) == 0)
            matches.emplace_back(entry, i);
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
    // The object slot carries the index as a plain number; SelectLookupItem reads it back, and it
    // must not be used as a pointer.
    for (const auto& [entry, index] : matches)
        items->AddObject(entry, reinterpret_cast<TObject*>(static_cast<intptr_t>(index)));
    items->EndUpdate();
    int m = static_cast<int>(matches.size());
    if (display->Count() > 0 && m > 0)
        FListBox->SetItemIndex(0);
    // With fewer matches than rows the window shrinks to fit: 2 matches give 2 * 12 + 4 = 28
    // pixels.
    if (m < FLookup->DisplayCount())
        height = m * 12 + 4;
    int w = 50;
    TCanvas* c = Canvas();
    c->Font()->Assign(FListBox->Font());
    for (const auto& match : matches)
        w = std::max(w, c->TextWidth(match.first));
    if (m > FLookup->DisplayCount())
        w += GetSystemMetrics(SM_CXHSCROLL);
    // An open list keeps its width, which the user may have changed at the corner; a new one fits
    // its widest entry.
    int width = LookupShown() ? FListWindow->Width() : w + 10;
    if (m > 0)
        window->ActivateHint(TRect(left, top, left + width, top + height), "  ");
    else
        window->ReleaseHandle();
}

void TKvxEdit::SelectLookupItem() {
    if (!FListBox || FListBox->ItemIndex() < 0)
        return;
    // Returns the focus to the edit before the list closes, as a click may have given it to the
    // list.
    if (HandleAllocated() && CanFocus() && !Focused())
        SetFocus();
    static_cast<THintWindow*>(FListWindow)->ReleaseHandle();
    int row = FListBox->ItemIndex();
    int i = static_cast<int>(reinterpret_cast<intptr_t>(FListBox->Items()->GetObject(row)));
    // An entry without a counterpart in the value list stands for itself, so the value list may be
    // shorter or empty.
    std::string value = i >= 0 && i < FLookup->ValueList()->Count() ? FLookup->ValueList()->Get(i)
                                                                    : FListBox->Items()->Get(row);
    if (OnLookupSelect)
        OnLookupSelect(this, value);
    if (OnLookupIndexSelect)
        OnLookupIndexSelect(this, i, value);
    if (FLookup->Multi()) {
        std::string t = Text();
        size_t p = t.rfind(FLookup->Separator());
        // Picking "bob" after "ann;bo" keeps "ann;", replaces the unfinished part and adds a
        // separator: "ann;bob;", ready for the next entry.
        std::string front = p == std::string::npos ? std::string() : t.substr(0, p + 1);
        value += FLookup->Separator();
        SetTextProp(front + value);
        SetSelStart(Len(front + value));
        SetSelLength(0);
    } else {
        SetTextProp(value);
        SelectValue();
    }
    SetModifiedState(true);
}

// ---- Persistence ---------------------------------------------------------------------------------------

namespace {

// The store of a persistent edit: an INI file (by default the program's, in the config folder), or the
// settings registry with keys as sections.
std::unique_ptr<TCustomIniFile> OpenStore(TPersistence& P) {
    if (P.Location() == plRegistry)
        return std::make_unique<TRegistryIniFile>(P.Key());
    if (P.Key().empty())
        P.SetKey(ConfigFolder() + ChangeFileExt(ExtractFileName(ApplicationExeName()), ".INI"));
    return std::make_unique<TIniFile>(P.Key());
}

} // namespace

void TKvxEdit::LoadPersistence() {
    if (!FPersistence->Enable() || FPersistence->Section().empty())
        return;
    std::unique_ptr<TCustomIniFile> store = OpenStore(*FPersistence);
    const std::string& section = FPersistence->Section();
    if (FLookup->Enabled() && FLookup->History()) {
        // Entries are numbered from 1. The values and the display texts go into their lists
        // separately, and empty ones are skipped.
        int n = store->ReadInteger(section, "LOOKUPCOUNT", 0);
        for (int i = 1; i <= n; ++i) {
            std::string v = store->ReadString(section, "LOOKUPVAL" + IntToStr(i), "");
            if (!v.empty())
                FLookup->ValueList()->Add(v);
            std::string d = store->ReadString(section, "LOOKUPDISPL" + IntToStr(i), "");
            if (!d.empty())
                FLookup->DisplayList()->Add(d);
        }
    }
    // "@" stands for "nothing stored", so an empty text that was saved is restored as empty and
    // differs from a missing entry.
    std::string text = store->ReadString(section, Name(), "@");
    if (text != "@")
        SetWindowTextRaw(text);
}

void TKvxEdit::SavePersistence() {
    if (!FPersistence->Enable())
        return;
    // In an INI file an edit without a section gets one under its own name.
    if (FPersistence->Location() == plInifile && FPersistence->Section().empty())
        FPersistence->SetSection(Name());
    std::unique_ptr<TCustomIniFile> store = OpenStore(*FPersistence);
    const std::string& section = FPersistence->Section();
    store->WriteString(section, Name(), WindowText());
    if (FLookup->Enabled() && FLookup->History()) {
        TStringList* display = FLookup->DisplayList();
        TStringList* values = FLookup->ValueList();
        store->WriteInteger(section, "LOOKUPCOUNT", display->Count());
        for (int i = 1; i <= display->Count(); ++i) {
            store->WriteString(section, "LOOKUPDISPL" + IntToStr(i), display->Get(i - 1));
            // The display list may be longer, since AddHistory adds to it alone; only the values
            // that exist are written.
            if (i - 1 < values->Count())
                store->WriteString(section, "LOOKUPVAL" + IntToStr(i), values->Get(i - 1));
        }
    }
    // Writes the collected entries out before the store object is released.
    store->UpdateFile();
}

} // namespace ui
