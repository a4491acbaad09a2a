// What the office tab set and the office pager share besides their colours: the list of references
// they keep, the tab metrics record, the scroll range of the tab band, the close-on-tab side and the
// shapes of their events. Each keeps its own names for them (TTabSetTabSettings, TPagerTabSettings, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "platform/rtl/PropertyInfo.h"
#include "ui/drawing/GDIPicture.h"
#include "ui/office/KvxTabAppearance.h"
#include "ui/office/KvxTabPaint.h"

namespace ui::tabpaint {

class TKvxTabBand;

// A list of references that names a read or a write past its end.
class TDbgList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    void* Items(int Index) const;
    void SetItems(int Index, void* Item);
    void Add(void* Item) { FItems.push_back(Item); }
    void Insert(int Index, void* Item);
    void Delete(int Index);
    void Remove(void* Item);
    void Move(int FromIndex, int ToIndex);
    int IndexOf(void* Item) const;

private:
    std::vector<void*> FItems;
};

enum TCloseOnTabPos : uint8_t { cpRight, cpLeft };
inline constexpr const char* kCloseOnTabPosNames[] = {"cpRight", "cpLeft"};
static_assert(std::size(kCloseOnTabPosNames) == cpLeft + 1);

// The tab metrics of a tab band.
class TTabStripSettings : public TTabRecord {
public:
    KVX_RECORD_NOTIFYING(int, LeftMargin, 4)
    KVX_RECORD_NOTIFYING(int, RightMargin, 4)
    KVX_RECORD_NOTIFYING(int, StartMargin, 4)
    KVX_RECORD_NOTIFYING(int, EndMargin, 0)
    KVX_RECORD_NOTIFYING(int, Height, 26)
    KVX_RECORD_NOTIFYING(int, Spacing, 4)
    KVX_RECORD_NOTIFYING(int, Width, 0)
    KVX_RECORD_NOTIFYING(bool, WordWrap, false)
    KVX_RECORD_NOTIFYING(TImagePosition, ImagePosition, ipLeft)
    KVX_RECORD_NOTIFYING(TKvxTabShape, Shape, tsRectangle)

public:
    TTabRounding Rounding() const { return FRounding; }
    // With RefuseLargeRounding, values outside 0 to 8 are refused; else any value is kept.
    void SetRounding(TTabRounding Value);

protected:
    explicit TTabStripSettings(bool RefuseLargeRounding) : FRefuseLargeRounding(RefuseLargeRounding) {}
    // Copies every metric through the setters.
    void AssignSettings(const TTabStripSettings& Source);

private:
    TTabRounding FRounding = 1;
    bool FRefuseLargeRounding;
};

// The metrics' published properties; StartMarginDefault is the default the stream leaves out.
template <class S>
void DeclareTabStripSettingsProperties(plat::TPropertyBuilder<S>& props, int StartMarginDefault) {
    props.Integer("LeftMargin", &S::LeftMargin, &S::SetLeftMargin, 4);
    props.Integer("RightMargin", &S::RightMargin, &S::SetRightMargin, 4);
    props.Integer("StartMargin", &S::StartMargin, &S::SetStartMargin, StartMarginDefault);
    props.Integer("Height", &S::Height, &S::SetHeight, 26);
    props.Integer("Spacing", &S::Spacing, &S::SetSpacing, 4);
    props.Integer("Width", &S::Width, &S::SetWidth, 0);
    props.Boolean("WordWrap", &S::WordWrap, &S::SetWordWrap, false);
    props.Enum("ImagePosition", &S::ImagePosition, &S::SetImagePosition, kImagePositionNames, ipLeft);
    props.Enum("Shape", &S::Shape, &S::SetShape, kKvxTabShapeNames, tsRectangle);
    props.Integer("Rounding", &S::Rounding, &S::SetRounding, 1);
}

// The switches and pictures of a tab band's glow buttons: close, list, scroll back and forward. The
// pictures start as the built-in ones named at construction; any change of a picture is a change.
class TTabButtonSettings : public TTabRecord {
public:
    ~TTabButtonSettings() override;

    bool CloseButton() const { return FCloseButton; }
    void SetCloseButton(bool Value) { Store(FCloseButton, Value); }
    bool ScrollButtonsAlways() const { return FScrollButtonsAlways; }
    void SetScrollButtonsAlways(bool Value) { Store(FScrollButtonsAlways, Value); }
    TGDIPPicture* CloseButtonPicture() const { return FClosePicture.get(); }
    void SetCloseButtonPicture(TGDIPPicture* Value) { FClosePicture->Assign(Value); }
    TGDIPPicture* ScrollButtonPrevPicture() const { return FPrevPicture.get(); }
    void SetScrollButtonPrevPicture(TGDIPPicture* Value) { FPrevPicture->Assign(Value); }
    TGDIPPicture* ScrollButtonNextPicture() const { return FNextPicture.get(); }
    void SetScrollButtonNextPicture(TGDIPPicture* Value) { FNextPicture->Assign(Value); }
    std::string CloseButtonHint = "Close";
    std::string ScrollButtonPrevHint = "Previous";
    std::string ScrollButtonNextHint = "Next";

    // A picture is stored only when it is not the built-in one.
    bool IsCloseButtonPictureStored() const { return !IsBuiltIn(*FClosePicture, FCloseRes); }
    bool IsListButtonPictureStored() const { return !IsBuiltIn(*FListPicture, FListRes); }
    bool IsScrollButtonPrevPictureStored() const { return !IsBuiltIn(*FPrevPicture, FPrevRes); }
    bool IsScrollButtonNextPictureStored() const { return !IsBuiltIn(*FNextPicture, FNextRes); }

protected:
    // The resource names of the built-in close, list, previous and next pictures.
    TTabButtonSettings(const char* CloseRes, const char* ListRes, const char* PrevRes, const char* NextRes);
    // The list button, which each family publishes under its own name.
    bool ListButton() const { return FListButton; }
    void SetListButton(bool Value) { Store(FListButton, Value); }
    TGDIPPicture* ListPicture() const { return FListPicture.get(); }
    // Copies the switches and the four pictures; the hint texts stay.
    void AssignButtons(const TTabButtonSettings& Source);

private:
    friend class TKvxTabBand;
    static bool IsBuiltIn(const TGDIPPicture& Picture, const char* ResName);
    bool FCloseButton = false, FListButton = false, FScrollButtonsAlways = false;
    const char *FCloseRes, *FListRes, *FPrevRes, *FNextRes;

protected:
    std::unique_ptr<TGDIPPicture> FClosePicture, FListPicture, FPrevPicture, FNextPicture;
};

// The pictures' and the hints' properties of the glow buttons in the order Order names them ('C'lose,
// 'L'ist, 'P'rev, 'N'ext); each family publishes the list button's under its own names. A picture is
// stored only when it is not the built-in one.
template <class B, class G, class S>
void DeclareButtonPictureProperties(plat::TPropertyBuilder<B>& props, const char* Order, const char* ListName,
                                    G ListGet, S ListSet) {
    for (const char* c = Order; *c; ++c)
        switch (*c) {
        case 'C':
            props.Object("CloseButtonPicture", &B::CloseButtonPicture, &B::SetCloseButtonPicture)
                .Stored(&B::IsCloseButtonPictureStored);
            break;
        case 'L':
            props.Object(ListName, ListGet, ListSet).Stored(&B::IsListButtonPictureStored);
            break;
        case 'P':
            props
                .Object("ScrollButtonPrevPicture", &B::ScrollButtonPrevPicture,
                        &B::SetScrollButtonPrevPicture)
                .Stored(&B::IsScrollButtonPrevPictureStored);
            break;
        case 'N':
            props
                .Object("ScrollButtonNextPicture", &B::ScrollButtonNextPicture,
                        &B::SetScrollButtonNextPicture)
                .Stored(&B::IsScrollButtonNextPictureStored);
            break;
        }
}

template <class B, class H>
void DeclareButtonHintProperties(plat::TPropertyBuilder<B>& props, const char* Order, const char* ListName,
                                 H ListHint, const char* ListDefault) {
    for (const char* c = Order; *c; ++c)
        switch (*c) {
        case 'C':
            props.String("CloseButtonHint", &B::CloseButtonHint, &B::CloseButtonHint, "Close");
            break;
        case 'L':
            props.String(ListName, ListHint, ListHint, ListDefault);
            break;
        case 'P':
            props.String("ScrollButtonPrevHint", &B::ScrollButtonPrevHint, &B::ScrollButtonPrevHint,
                         "Previous");
            break;
        case 'N':
            props.String("ScrollButtonNextHint", &B::ScrollButtonNextHint, &B::ScrollButtonNextHint, "Next");
            break;
        }
}

// Position counts the visible tabs scrolled out at the start of the band.
class TTabScroller {
public:
    int Min() const { return FMin; }
    void SetMin(int Value) {
        if (FMax >= Value)
            FMin = Value;
    }
    int Max() const { return FMax; }
    void SetMax(int Value) {
        if (Value >= FMin)
            FMax = Value;
    }
    int Position() const { return FPosition; }
    void SetPosition(int Value) { FPosition = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool CanGoBack() const { return FMin < FPosition; }
    bool CanGoForward() const { return FPosition < FMax; }

private:
    int FMin = 0, FMax = 0, FPosition = 0;
    bool FVisible = false;
};

using TTabChangingEvent =
    plat::TEvent<void(plat::TObject* Sender, int FromTab, int ToTab, bool& AllowChange)>;
using TTabClickEvent = plat::TEvent<void(plat::TObject* Sender, int PageIndex)>;
using TTabCloseEvent = plat::TEvent<void(plat::TObject* Sender, int TabIndex, bool& Allow)>;
using TTabListClickEvent = plat::TEvent<void(plat::TObject* Sender, int X, int Y)>;
using TTabMovedEvent = plat::TEvent<void(plat::TObject* Sender, int FromIndex, int ToIndex)>;

} // namespace ui::tabpaint
