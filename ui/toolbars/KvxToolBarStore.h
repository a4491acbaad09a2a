// Where the toolbar family keeps what it remembers between runs: the dock layout, the floating state and
// the customizer's lists all go through one settings object chosen by a TPersistence record.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/IniFile.h"
#include "ui/toolbars/KvxToolBarRecords.h"

namespace ui::toolbar {

// An INI file name as layouts store it: Windows separators are accepted, and a relative name such as
// ".\untitled.ini" lives in the per-user config folder rather than in whatever the working folder is.
std::string ResolveStoreFileName(const std::string& Key);

// True when the record names a place to store into: enabled, with a key and a section.
bool StoreUsable(const TPersistence& Settings);

// The INI file or the registry adaptor the record names; the caller frees it after one read or write.
std::unique_ptr<plat::TCustomIniFile> OpenStore(const TPersistence& Settings);

// The number of numbered entries the section says it holds under CountKey (Default when it says
// nothing). An entry is every key of the form "Name<number>", alone or before a dot ("Name3",
// "Name3.ClassName"); a count beyond the entries the section holds would only make a reader loop over
// nothing for hours, so it raises EIniFileException naming the section and both numbers.
int StoredEntryCount(plat::TCustomIniFile& Store, const std::string& Section, const std::string& CountKey,
                     int Default);

} // namespace ui::toolbar
