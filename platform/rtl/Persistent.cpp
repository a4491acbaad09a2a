#include "platform/rtl/Persistent.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"

namespace plat {

PLAT_CLASS_INFO(TPersistent, TObject)

TPersistent::~TPersistent() {
    ReleaseWatches();
}

void TPersistent::ReleaseWatches() {
    FWatchesReleased = true;
    while (TFreeWatch* watch = FWatches) {
        watch->Unlink();
        watch->FLost = true;
        if (watch->OnFreed)
            watch->OnFreed();
    }
}

void TFreeWatch::Watch(TPersistent* Target) {
    if (Target == FTarget && Target)
        return;
    Unlink();
    FLost = Target && Target->FWatchesReleased;
    if (!Target || FLost)
        return;
    FTarget = Target;
    FNext = Target->FWatches;
    if (FNext)
        FNext->FPrev = this;
    Target->FWatches = this;
}

void TFreeWatch::Unlink() {
    if (!FTarget)
        return;
    if (FPrev)
        FPrev->FNext = FNext;
    else
        FTarget->FWatches = FNext;
    if (FNext)
        FNext->FPrev = FPrev;
    FTarget = nullptr;
    FPrev = FNext = nullptr;
}

void TPersistent::Assign(TPersistent* Source) {
    if (!Source)
        AssignError(nullptr);
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) {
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
