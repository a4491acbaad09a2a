/*
 * Opens a library with dlopen and keeps the first failure as a state to query instead of throwing.
 */
#include "platform/rtl/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace plat {

TSharedLibrary::TSharedLibrary(std::string FileName) : FFileName(std::move(FileName)) {
    // Clears an older error, so the text read below belongs to this dlopen.
    dlerror();
    FHandle = dlopen(FFileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
        const char* why = dlerror();
        FOpenError = why ? why : FFileName + ": not found";
    }
}

void* TSharedLibrary::Symbol(const char* Name) {
    void* found = FHandle ? dlsym(FHandle, Name) : nullptr;
    // One missing function keeps this false, whatever later lookups find.
    FComplete = FComplete && found;
    return found;
}

std::string TSharedLibrary::Problem() const {
    if (!FHandle)
        return FOpenError;
    return FComplete ? std::string() : FFileName + " lacks functions the program needs";
}

} // namespace plat
