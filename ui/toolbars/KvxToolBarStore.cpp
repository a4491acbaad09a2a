/*
 * Finds and opens the place where toolbar settings are kept, and checks a stored section before
 * anything loops over it. StoreUsable is the test to make first, because OpenStore does no
 * checking of its own. OpenStore picks an INI file or the registry, and only the INI branch passes
 * its key through ResolveStoreFileName. StoredEntryCount works on a store that is already open and
 * either returns a loop limit or throws.
 */
#include "ui/toolbars/KvxToolBarStore.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/StringUtils.h"

namespace ui::toolbar {

std::string ResolveStoreFileName(const std::string& Key) {
    std::string name = Key;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/')
        return name;
    while (name.starts_with("./"))
        name.erase(0, 2);
    // No separator is added here, so ConfigFolder has to end with one.
    return plat::ConfigFolder() + name;
}

bool StoreUsable(const TPersistence& Settings) {
    return Settings.Enabled() && !Settings.Key().empty() && !Settings.Section().empty();
}

std::unique_ptr<plat::TCustomIniFile> OpenStore(const TPersistence& Settings) {
    if (Settings.Location() == plIniFile)
        return std::make_unique<plat::TIniFile>(ResolveStoreFileName(Settings.Key()));
    return std::make_unique<plat::TRegistryIniFile>(Settings.Key());
}

int StoredEntryCount(plat::TCustomIniFile& Store, const std::string& Section, const std::string& CountKey,
                     int Default) {
    const int count = Store.ReadInteger(Section, CountKey, Default);
    if (count <= 0)
        return count;
    plat::TStringList keys;
    Store.ReadSection(Section, keys);
    // The numbers as the readers spell them: no leading zeros.
    std::set<std::string> entries;
    // "Name3" and "Name3.ClassName" both yield "3", which the set keeps once. "Name03" and "Names"
    // are passed over.
    for (int i = 0; i < keys.Count(); ++i) {
        const std::string key = keys[i];
        if (key.size() < 5 || !plat::SameText(key.substr(0, 4), "Name"))
            continue;
        const std::string number = key.substr(4, key.find('.', 4) - 4);
        if (!number.empty() && (number == "0" || number[0] != '0') &&
            std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
            entries.insert(number);
    }
    if (static_cast<size_t>(count) > entries.size())
        throw plat::EIniFileException(
            "The toolbar settings in section [" + Section + "] are damaged: " + CountKey + " is " +
            std::to_string(count) + ", but the section holds " + std::to_string(entries.size()) + " entries");
    return count;
}

} // namespace ui::toolbar
