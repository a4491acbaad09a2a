/*
 * Ties a watched object to its references through a doubly linked list and supplies the fallback
 * copy protocol. Watch adds a reference at the head, Unlink removes it and ReleaseWatches empties
 * the list. Assign passes the work to the source's AssignTo, which throws unless overridden.
 */
#include "platform/rtl/Persistent.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"

namespace plat {

PLAT_CLASS_INFO(TPersistent, TObject)

TPersistent::~TPersistent() {
    ReleaseWatches();
}

void TPersistent::ReleaseWatches() {
    FWatches |= kWatchesReleasedBit;
    // Reads the head afresh each round, because OnFreed may unlink or destroy other references;
    // the bit set above bars new ones.
    while (TFreeWatch* watch = FirstWatch()) {
        watch->Unlink();
        watch->SetLost(true);
        if (watch->OnFreed)
            watch->OnFreed();
    }
}

void TFreeWatch::Watch(TPersistent* Target) {
    // Null passes on, so that Watch(nullptr) clears an earlier Lost mark.
    if (Target == FTarget && Target)
        return;
    Unlink();
    SetLost(Target && Target->WatchesReleased());
    if (!Target || Lost())
        return;
    FTarget = Target;
    FNext = Target->FirstWatch();
    if (FNext)
        FNext->SetPrev(this);
    Target->SetFirstWatch(this);
}

void TFreeWatch::Unlink() {
    if (!FTarget)
        return;
    if (TFreeWatch* prev = Prev())
        prev->FNext = FNext;
    else
        FTarget->SetFirstWatch(FNext);
    if (FNext)
        FNext->SetPrev(Prev());
    FTarget = nullptr;
    SetPrev(nullptr);
    FNext = nullptr;
}

void TPersistent::Assign(TPersistent* Source) {
    if (!Source)
        AssignError(nullptr);
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) {
    // Called on Dest, so the message names this class as source and Dest's as target.
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
    const std::string sourceName = Source ? Source->ClassName() : std::string("nil");
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

std::string TPersistent::GetNamePath() const {
    std::string result = ClassName();
    if (TPersistent* owner = GetOwner()) {
        const std::string ownerPath = owner->GetNamePath();
        if (!ownerPath.empty())
            result = ownerPath + "." + result;
    }
    return result;
}

void TPersistent::DefineProperties(TFiler&) {}

} // namespace plat
