/*
 * Works out where settings, logs and caches go from the environment, the password database and
 * whether the program's folder is writable. Paths are built by plain concatenation, so the folders
 * passed between these functions must end in '/'. The one piece of shared state is the override of
 * the program folder, read and written under a mutex.
 */
#include "platform/rtl/SettingsPaths.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringUtils.h"

namespace plat {

namespace {

// Built on first call, so it is ready even for a caller that runs during static initialization.
std::mutex& OverrideLock() {
    static std::mutex lock;
    return lock;
}

std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // The call can return 0 with found null when the user has no entry. The pw_dir text lies in
    // buffer, so it is copied into the returned string before buffer goes.
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    // No home at all (a bare service account): the files still need a place.
    return ExcludeTrailingPathDelimiter(GetTempFolder());
}

// The program's folder under the user's folder of one kind: $<variable> when it is absolute, else
// ~/<fallback>.
std::string UserFolder(const char* variable, const char* fallback) {
    // With XDG_CONFIG_HOME=/cfg the result is /cfg/lumetra/; with a relative value and
    // HOME=/home/u it is /home/u/.config/lumetra/.
    std::string base;
    if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/')
        base = xdg;
    else
        base = HomeFolder() + fallback;
    return IncludeTrailingPathDelimiter(base) + "lumetra/";
}

} // namespace

std::string ConfigFolder() {
    const std::string folder = UserFolder("XDG_CONFIG_HOME", "/.config");
    if (!DirectoryExists(folder))
        ForceDirectories(folder);
    return folder;
}

std::string CacheFolder() {
    return UserFolder("XDG_CACHE_HOME", "/.cache");
}

std::string ProgramFolder() {
    {
        // The text is copied out while the lock is held, so a later change of the override cannot
        // touch the caller's copy.
        std::lock_guard<std::mutex> guard(OverrideLock());
        if (!ProgramFolderOverride().empty())
            return ProgramFolderOverride();
    }
    return ApplicationFolder();
}

void SetProgramFolderOverride(const std::string& folder) {
    std::lock_guard<std::mutex> guard(OverrideLock());
    ProgramFolderOverride() = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
}

std::string SettingsFilePath(const std::string& name) {
    const std::string program = ProgramFolder();
    // Tested on each call, so the answer can change during a run if the folder's permissions do.
    if (IsFolderWritable(program))
        return program + name;
    return ConfigFolder() + name;
}

std::string ErrorLogFilePath() {
    return SettingsFilePath(ChangeFileExt(ExtractFileName(ApplicationExeName()), ".error.log"));
}

std::string RegistryFilePath() {
    return ConfigFolder() + "registry.ini";
}

} // namespace plat
