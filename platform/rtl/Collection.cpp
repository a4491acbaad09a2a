/*
 * Links items and their collection from both sides: an item points to its collection, which holds
 * the items in order and deletes them when it goes. Joining and leaving pass through InsertItem
 * and RemoveItem, whether an item or the collection starts it. Changes reach the virtual Update
 * only while FUpdateCount is 0, so a batch raises the count and ends in one call.
 */
#include "platform/rtl/Collection.h"

#include <algorithm>
#include <iterator>

#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"

namespace plat {

PLAT_CLASS_INFO(TCollectionItem, TPersistent)
PLAT_CLASS_INFO(TCollection, TPersistent)
PLAT_CLASS_INFO(TOwnedCollection, TCollection)

// --- TCollectionItem ---

TCollectionItem::TCollectionItem(TCollection* Collection) {
    // The class cannot be checked here: the derived part does not exist yet.
    if (Collection)
        Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
    ReleaseWatches();
    // In a destructor this virtual call runs the version of this class, not an override. After
    // Delete the item has already left, and the call returns at once.
    SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection* Value) {
    if (FCollection == Value)
        return;
    // Checked before leaving the old collection, so a refused item stays where it was. A null Info
    // accepts items of any class.
    if (Value && Value->FItemClass.Info && !InheritsFrom(*Value->FItemClass.Info))
        throw EListError("Cannot add a " + ClassName() + " to a collection of " +
                         Value->FItemClass.Info->Name);
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (!FCollection)
        return -1;
    const auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
    const int current = Index();
    if (current < 0 || Value == current)
        return;
    auto& items = FCollection->FItems;
    // With 5 items, a Value of 9 becomes 4; the second comparison then catches an item that is
    // already last.
    Value = std::clamp(Value, 0, static_cast<int>(items.size()) - 1);
    if (Value == current)
        return;
    // Value is the final position, counted after the removal: moving A to 2 in A B C D leaves B C
    // D, then B C A D.
    items.erase(items.begin() + current);
    items.insert(items.begin() + Value, this);
    Changed(true);
}

std::string TCollectionItem::DisplayName() const {
    return ClassName();
}

void TCollectionItem::SetDisplayName(const std::string&) {
    Changed(false);
}

std::string TCollectionItem::GetNamePath() const {
    if (!FCollection)
        return ClassName();
    return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

TPersistent* TCollectionItem::GetOwner() const {
    return FCollection;
}

void TCollectionItem::Changed(bool AllItems) {
    // A change made during a batch is not remembered per item; EndUpdate reports the whole
    // collection instead.
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

// --- TCollection ---

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
    // No updates reach a collection that is going away.
    FUpdateCount = 1;
    // Each delete shrinks FItems through the item's destructor, which calls RemoveItem; the loop
    // ends because of that.
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::Add() {
    if (!FItemClass.Create)
        throw EListError("Collection has no item class");
    // The item joins in its base constructor; announce it once it is complete.
    TCollectionItem* item = nullptr;
    {
        ScopedCount updating(FUpdateCount);
        // While FCreating is raised, InsertItem leaves out cnAdded, which would otherwise show a
        // half-built item.
        ScopedCount creating(FCreating);
        item = FItemClass.Create(this);
    }
    Notify(item, cnAdded);
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(int Index) {
    // Count itself is allowed and means the end. Notify(cnAdded) comes from Add, so it sees the
    // item still last, before SetIndex moves it.
    if (Index < 0 || Index > Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    BeginUpdate();
    ScopeGuard endUpdate([this] { EndUpdate(); });
    TCollectionItem* item = Add();
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(int Index) {
    TCollectionItem* item = Items(Index);
    // A deleted item is announced twice: cnDeleting here, then cnExtracting from RemoveItem.
    Notify(item, cnDeleting);
    // Leave while still whole, so that Notify and Update never see a half-destroyed item; whoever holds
    // it by a reference finds it gone from here on.
    item->ReleaseWatches();
    RemoveItem(item);
    delete item;
}

void TCollection::Clear() {
    if (FItems.empty())
        return;
    BeginUpdate();
    while (!FItems.empty())
        Delete(Count() - 1);
    EndUpdate();
}

TCollectionItem* TCollection::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) {
    Items(Index)->Assign(Value);
}

TCollectionItem* TCollection::FindItemID(int ID) const {
    for (TCollectionItem* item : FItems) {
        if (item->FID == ID)
            return item;
    }
    return nullptr;
}

void TCollection::EndUpdate() {
    // In nested batches the count goes from 2 to 1 silently, and from 1 to 0 with one Update. An
    // unmatched call leaves it at 0 and still sends Update.
    if (FUpdateCount > 0)
        --FUpdateCount;
    Changed();
}

void TCollection::Changed() {
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this, Clear would delete the source items before they were copied.
    if (source == this)
        return;
    BeginUpdate();
    ScopeGuard endUpdate([this] { EndUpdate(); });
    Clear();
    for (TCollectionItem* item : source->FItems)
        Add()->Assign(item);
}

std::string TCollection::GetNamePath() const {
    TPersistent* owner = GetOwner();
    if (!owner)
        return ClassName();
    const std::string ownerPath = owner->GetNamePath();
    if (ownerPath.empty())
        return ClassName();
    // Finds the owner's property that holds this very object. For an owner path Chart1 and a
    // property Axes the result is Chart1.Axes, and its third item becomes Chart1.Axes[2].
    for (const TPropInfo* p : GetPropList(owner->ClassType())) {
        if (p->Kind == pkCollection && p->GetObject(owner) == this)
            return ownerPath + "." + std::string(p->Name);
    }
    return ClassName();
}

void TCollection::InsertItem(TCollectionItem* Item) {
    FItems.push_back(Item);
    Item->FCollection = this;
    // FNextID is never wound back: after items 0, 1 and 2 are cleared, the next one gets 3.
    Item->FID = FNextID++;
    if (FCreating == 0)
        Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
    // Sent before the item is taken out, so the handler can still read its Index and Collection.
    Notify(Item, cnExtracting);
    // Items leave from the end when a collection is cleared or freed: searched from there, that costs
    // nothing, and freeing a large collection stays linear.
    auto it = std::find(FItems.rbegin(), FItems.rend(), Item);
    // The base of a reverse iterator lies one past its element, so stepping on once first makes
    // base() point at the item itself.
    if (it != FItems.rend())
        FItems.erase(std::next(it).base());
    Item->FCollection = nullptr;
    Changed();
}

} // namespace plat
