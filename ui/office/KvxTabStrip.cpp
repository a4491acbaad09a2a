/*
 * Implements a bounds-checked pointer list, the copying of tab metrics, and the pictures and
 * switches of the band's buttons. The two settings records change their values through setters,
 * and the button record also reports changes made directly to its pictures. The list does not own
 * what its pointers refer to: removing an entry frees nothing.
 */
#include "ui/office/KvxTabStrip.h"

#include <algorithm>
#include <string>

#include "platform/rtl/Exception.h"

namespace ui::tabpaint {

using namespace plat;

void* TDbgList::Items(int Index) const {
    if (Index >= Count())
        throw EListError("Index out of bounds in list read access");
    if (Index < 0)
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[Index];
}

void TDbgList::SetItems(int Index, void* Item) {
    if (Index >= Count())
        throw EListError("Index out of bounds in list write access");
    if (Index < 0)
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    FItems[Index] = Item;
}

void TDbgList::Insert(int Index, void* Item) {
    // An Index equal to Count is allowed and appends.
    if (Index < 0 || Index > Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    FItems.insert(FItems.begin() + Index, Item);
}

void TDbgList::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    FItems.erase(FItems.begin() + Index);
}

void TDbgList::Remove(void* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    // Only the first match is removed, and an absent item is ignored.
    if (it != FItems.end())
        FItems.erase(it);
}

void TDbgList::Move(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex)
        return;
    // Reading through Items checks FromIndex before anything is erased. ToIndex counts positions
    // after the removal: moving 0 to 2 in A, B, C gives B, C, A.
    void* item = Items(FromIndex);
    FItems.erase(FItems.begin() + FromIndex);
    Insert(ToIndex, item);
}

int TDbgList::IndexOf(void* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TTabStripSettings::SetRounding(TTabRounding Value) {
    // A refused value is dropped without an error and the old rounding stays.
    if (FRefuseLargeRounding && (Value < 0 || Value > kMaxTabRounding))
        return;
    Store(FRounding, Value);
}

void TTabStripSettings::AssignSettings(const TTabStripSettings& Source) {
    SetLeftMargin(Source.FLeftMargin);
    SetRightMargin(Source.FRightMargin);
    SetStartMargin(Source.FStartMargin);
    SetEndMargin(Source.FEndMargin);
    SetHeight(Source.FHeight);
    SetSpacing(Source.FSpacing);
    SetWidth(Source.FWidth);
    SetWordWrap(Source.FWordWrap);
    SetImagePosition(Source.FImagePosition);
    SetShape(Source.FShape);
    // The target's own rule applies, so a refusing target keeps its rounding when the source holds
    // one above the limit.
    SetRounding(Source.FRounding);
}

TTabButtonSettings::TTabButtonSettings(const char* CloseRes, const char* ListRes, const char* PrevRes,
                                       const char* NextRes)
    : FCloseRes(CloseRes), FListRes(ListRes), FPrevRes(PrevRes), FNextRes(NextRes),
      FClosePicture(std::make_unique<TGDIPPicture>()), FListPicture(std::make_unique<TGDIPPicture>()),
      FPrevPicture(std::make_unique<TGDIPPicture>()), FNextPicture(std::make_unique<TGDIPPicture>()) {
    FClosePicture->LoadFromRCData(CloseRes);
    FListPicture->LoadFromRCData(ListRes);
    FPrevPicture->LoadFromRCData(PrevRes);
    FNextPicture->LoadFromRCData(NextRes);
    // The handlers are attached after loading, so the built-in pictures do not report a change
    // during construction.
    for (TGDIPPicture* p : {FClosePicture.get(), FListPicture.get(), FPrevPicture.get(), FNextPicture.get()})
        p->OnChange = [this](TObject*) { Changed(); };
}

TTabButtonSettings::~TTabButtonSettings() {
    // The handlers capture this, and the pictures are destroyed only after this body, so they are
    // detached first.
    for (TGDIPPicture* p : {FClosePicture.get(), FListPicture.get(), FPrevPicture.get(), FNextPicture.get()})
        p->OnChange = nullptr;
}

bool TTabButtonSettings::IsBuiltIn(const TGDIPPicture& Picture, const char* ResName) {
    // Loads the resource anew on each call and compares the data, so a picture assigned with
    // identical content also counts as built in.
    TGDIPPicture builtIn;
    builtIn.LoadFromRCData(ResName);
    return Picture.Data() == builtIn.Data();
}

void TTabButtonSettings::AssignButtons(const TTabButtonSettings& Source) {
    SetListButton(Source.FListButton);
    SetCloseButton(Source.FCloseButton);
    // The contents go into this record's own picture objects; the two records never share one.
    FClosePicture->Assign(Source.FClosePicture.get());
    FListPicture->Assign(Source.FListPicture.get());
    FPrevPicture->Assign(Source.FPrevPicture.get());
    FNextPicture->Assign(Source.FNextPicture.get());
    SetScrollButtonsAlways(Source.FScrollButtonsAlways);
}

} // namespace ui::tabpaint
