// Real locales for tests that need a user's conventions as the C library gives them: compiled by localedef
// into a folder of the test's own, so the machine needs only the locale sources (package locales), not
// the locales generated. The C library finds them there while LOCPATH names the folder.
#pragma once

#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopedEnv.h"

namespace testlocale {

// Whether Name loads from Folder: localedef can fail half-way (without the character maps of the
// locales package it still leaves the locale's folder behind).
inline bool Loads(const std::filesystem::path& Folder, const char* Name) {
    TScopedEnv path("LOCPATH", Folder.c_str());
    locale_t loaded = ::newlocale(LC_ALL_MASK, Name, static_cast<locale_t>(nullptr));
    if (!loaded)
        return false;
    ::freelocale(loaded);
    return true;
}

// Compiles each locale ("de_DE.UTF-8") into Folder, side by side; answers whether all of them load.
inline bool Compile(const std::filesystem::path& Folder, std::initializer_list<const char*> Names) {
    std::string command = "(";
    for (const char* name : Names) {
        const std::string full = name;
        const size_t dot = full.find('.');
        command += "localedef -i " + full.substr(0, dot) + " -f " + full.substr(dot + 1) + " '" +
                   (Folder / full).string() + "' & ";
    }
    command += "wait) >/dev/null 2>&1";
    (void)std::system(command.c_str());
    for (const char* name : Names)
        if (!Loads(Folder, name))
            return false;
    return true;
}

// The format settings of one real locale, compiled for the call into a passing folder; none when
// localedef or the locale sources are missing.
inline std::optional<plat::TFormatSettings> Settings(const char* Name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumetra-locale-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return std::nullopt;
    std::optional<plat::TFormatSettings> settings;
    if (Compile(pattern, {Name})) {
        TScopedEnv path("LOCPATH", pattern.c_str());
        settings = plat::FormatSettingsFromLocale(Name);
    }
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return settings;
}

} // namespace testlocale
