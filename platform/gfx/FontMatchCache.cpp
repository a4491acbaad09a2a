/*
 * Keeps font lookup answers in memory and in one text file per environment. The constructor
 * derives the file name from a hash of the environment lines and loads the file; a load that fails
 * at any point leaves the cache empty. Lookups then return a remembered answer or nothing, and the
 * Remember calls and Forget set FChanged only when the contents really differ. SaveIfChanged
 * writes only once SetSources or a successful load has supplied sources. The class takes no lock,
 * so callers on several threads have to serialise changes.
 */
#include "platform/gfx/FontMatchCache.h"

#include <cstdio>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringUtils.h"

namespace plat {

namespace {

// Read compares this text exactly, so changing it makes files written earlier count for nothing.
// Change it whenever the line layout changes.
const char* const kHeader = "lumetra font matches 1";
// A file larger than this was not written by us.
constexpr int64_t kLargestFile = int64_t(1) << 20;
// Programs asking for every installed family at every weight would otherwise grow the file without end.
constexpr size_t kMostAnswers = 4096;

// What fontconfig's answers depend on besides its files: where it looks for its configuration, the
// language it prefers fonts for, and the home folder its user paths start from.
const char* const kEnvironment[] = {"FONTCONFIG_FILE",
                                    "FONTCONFIG_PATH",
                                    "FONTCONFIG_SYSROOT",
                                    "FC_LANG",
                                    "LC_ALL",
                                    "LC_CTYPE",
                                    "LANG",
                                    "HOME",
                                    "XDG_CONFIG_HOME",
                                    "XDG_DATA_HOME"};

// Tab separates fields and newline ends a record, so text holding either would be split wrongly
// when read back.
bool Storable(const std::string& text) {
    return text.find_first_of("\t\n\r") == std::string::npos;
}

// Keeps empty fields, so "a\t\tb" gives three and a trailing tab gives an empty last one. The
// result has at least one element, which is why Read may look at f[0] unchecked.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// FNV-1a: stable between builds, unlike std::hash, so a rebuilt program finds the file again.
uint64_t StableHash(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    // The unsigned type matters: a signed char above 127 would be sign-extended and change the
    // high bits of the hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

// With an empty Folder, FFileName stays empty, which also turns SaveIfChanged into a no-op.
TFontMatchCache::TFontMatchCache(const std::string& Folder) : FEnvironment(EnvironmentLines()) {
    if (Folder.empty())
        return;
    char name[40];
    std::snprintf(name, sizeof name, "font-matches-%016llx",
                  static_cast<unsigned long long>(StableHash(FEnvironment)));
    FFileName = IncludeTrailingPathDelimiter(Folder) + name;
    // Read fills the maps as it goes and may give up halfway, so whatever it had accepted by then
    // is dropped.
    if (!Read()) {
        FSources.clear();
        FFamilies.clear();
        FMatches.clear();
    }
}

std::string TFontMatchCache::EnvironmentLines() {
    std::string lines = "fontconfig\t" + std::to_string(FcGetVersion()) + "\n";
    lines += "program\t" + ExtractFileName(ApplicationExeName()) + "\n";
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        // The 0 or 1 keeps an unset variable apart from one set to an empty value.
        lines += std::string("env\t") + name + (value ? "\t1\t" + std::string(value) : "\t0\t") + "\n";
    }
    return lines;
}

// A path that cannot be examined keeps -1 for both values. Two such stamps are equal, so a folder
// that was absent and still is leaves the file valid, while its appearance invalidates it.
TFontMatchCache::TSource TFontMatchCache::StampOf(const std::string& Path) {
    TSource source;
    source.Path = Path;
    struct stat st {};
    if (::stat(Path.c_str(), &st) == 0) {
        // Seconds and nanoseconds in one number: 5 s and 7 ns give 5000000007.
        source.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        // A folder's size says nothing the time does not; a file rewritten within the clock's
        // resolution may still differ in size.
        source.Size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
    }
    return source;
}

bool TFontMatchCache::Read() {
    const int64_t size = FileSize(FFileName);
    // Checked before loading, so an oversized file is never read into memory.
    if (size <= 0 || size > kLargestFile)
        return false;
    std::string text;
    try {
        text = ReadAllText(FFileName);
    } catch (const std::exception&) {
        return false;
    }
    const std::string expected = std::string(kHeader) + "\n" + FEnvironment;
    // Comparing the whole environment, not just the hash in the name, also rejects a file from
    // another environment with the same hash. A text shorter than the expected start fails here
    // too.
    if (text.compare(0, expected.size(), expected) != 0)
        return false;
    size_t at = expected.size();
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false; // cut short
        const std::vector<std::string> f = Fields(text.substr(at, end - at));
        at = end + 1;
        if (f[0] == "source" && f.size() == 4) {
            TSource recorded;
            recorded.Path = f[3];
            if (!TryStrToInt64(f[1], recorded.ModifiedNs) || !TryStrToInt64(f[2], recorded.Size))
                return false;
            // One changed source rejects the whole file, since nothing records which answer
            // depended on which source.
            if (!(StampOf(recorded.Path) == recorded))
                return false;
            FSources.push_back(recorded);
        } else if (f[0] == "family" && f.size() == 3 && (f[1] == "0" || f[1] == "1")) {
            FFamilies[f[2]] = f[1] == "1";
        } else if (f[0] == "match" && f.size() == 8) {
            int weight = 0, italic = 0;
            TFontFileMatch m;
            if (!TryStrToInt(f[1], weight) || !TryStrToInt(f[2], italic) || !TryStrToInt(f[3], m.Index) ||
                !TryStrToInt(f[4], m.Weight) || !TryStrToInt(f[5], m.Slant))
                return false;
            m.File = f[7];
            FMatches[{f[6], weight, italic != 0}] = m;
        } else {
            return false;
        }
    }
    // Answers without what they depend on cannot be trusted.
    return !FSources.empty();
}

// No value means the question has not been answered yet; false is a remembered answer that the
// family is not installed.
std::optional<bool> TFontMatchCache::HasFamily(const std::string& Family) const {
    auto it = FFamilies.find(Family);
    if (it == FFamilies.end())
        return std::nullopt;
    return it->second;
}

std::optional<TFontFileMatch> TFontMatchCache::Match(const std::string& Family, int Weight,
                                                     bool Italic) const {
    auto it = FMatches.find({Family, Weight, Italic});
    if (it == FMatches.end())
        return std::nullopt;
    return it->second;
}

void TFontMatchCache::RememberFamily(const std::string& Family, bool Installed) {
    if (!Storable(Family) || FFamilies.size() + FMatches.size() >= kMostAnswers)
        return;
    // try_emplace leaves an existing entry alone, so the old answer can be compared with the new
    // one.
    auto [it, added] = FFamilies.try_emplace(Family, Installed);
    if (added || it->second != Installed) {
        it->second = Installed;
        FChanged = true;
    }
}

void TFontMatchCache::RememberMatch(const std::string& Family, int Weight, bool Italic,
                                    const TFontFileMatch& Found) {
    if (!Storable(Family) || !Storable(Found.File) || FFamilies.size() + FMatches.size() >= kMostAnswers)
        return;
    auto [it, added] = FMatches.try_emplace({Family, Weight, Italic}, Found);
    if (added || !(it->second == Found)) {
        it->second = Found;
        FChanged = true;
    }
}

void TFontMatchCache::Forget(const std::string& Family, int Weight, bool Italic) {
    if (FMatches.erase({Family, Weight, Italic}) > 0)
        FChanged = true;
}

void TFontMatchCache::SetSources(const std::vector<std::string>& Paths) {
    std::vector<TSource> sources;
    sources.reserve(Paths.size());
    for (const std::string& path : Paths)
        if (Storable(path))
            sources.push_back(StampOf(path));
    // The comparison includes order: the same paths listed differently count as a change.
    if (sources != FSources) {
        FSources = std::move(sources);
        FChanged = true;
    }
}

void TFontMatchCache::SaveIfChanged() {
    // FChanged stays set when only the sources are missing, so a later call after SetSources still
    // writes the answers.
    if (!FChanged || FFileName.empty() || FSources.empty())
        return;
    // Cleared before writing, so a failed write is not tried again until something else changes.
    FChanged = false;
    std::string text = std::string(kHeader) + "\n" + FEnvironment;
    for (const TSource& s : FSources)
        text +=
            "source\t" + std::to_string(s.ModifiedNs) + "\t" + std::to_string(s.Size) + "\t" + s.Path + "\n";
    for (const auto& [family, installed] : FFamilies)
        text += std::string("family\t") + (installed ? "1" : "0") + "\t" + family + "\n";
    for (const auto& [key, m] : FMatches) {
        const auto& [family, weight, italic] = key;
        // The field order must match the indexes in Read: asked weight and italic, then the found
        // index, weight and slant, then family and file.
        text += "match\t" + std::to_string(weight) + "\t" + (italic ? "1" : "0") + "\t" +
                std::to_string(m.Index) + "\t" + std::to_string(m.Weight) + "\t" + std::to_string(m.Slant) +
                "\t" + family + "\t" + m.File + "\n";
    }
    try {
        ForceDirectories(ExtractFilePath(FFileName));
        WriteFileAtomically(FFileName, text);
    } catch (const std::exception&) {
        // Only the next start is slower.
    }
}

} // namespace plat
