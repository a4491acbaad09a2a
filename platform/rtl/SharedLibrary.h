// A system library opened when a feature first needs it instead of at the program's start: every
// library the program names as needed is mapped and relocated before its first line runs, used or not.
#pragma once

#include <string>

namespace plat {

class TSharedLibrary {
public:
    // Opens the library by its file name (as the loader looks for it). It stays open for the rest of
    // the run: the functions taken from it may be called at any time.
    explicit TSharedLibrary(std::string FileName);

    // Binds a function by name; a function the library lacks makes the whole library unusable.
    template <class TFunction> void Bind(TFunction*& Function, const char* Name) {
        Function = reinterpret_cast<TFunction*>(Symbol(Name));
    }

    bool Usable() const { return FHandle && FComplete; }
    // Why the library cannot be used, naming it; empty when it can.
    std::string Problem() const;

private:
    void* Symbol(const char* Name);

    std::string FFileName;
    void* FHandle = nullptr;
    bool FComplete = true;
    std::string FOpenError;
};

// The functions of a library, bound once on first use: TApi binds them from its member `Library`. Raises
// TError with Need and the reason whenever the library cannot be used.
template <class TApi, class TError> const TApi& LibraryApi(const char* Need) {
    static const TApi api;
    if (!api.Library.Usable())
        throw TError(std::string(Need) + ": " + api.Library.Problem());
    return api;
}

} // namespace plat

// For a list of a library's functions X(name) X(name)...: PLAT_LIBRARY_POINTER declares a pointer of
// each function's own type and name; PLAT_LIBRARY_BIND, in a constructor, binds each from a member
// `Library`.
#define PLAT_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define PLAT_LIBRARY_BIND(name) Library.Bind(name, #name);
