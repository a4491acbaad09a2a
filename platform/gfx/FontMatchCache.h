// fontconfig reads its whole configuration (dozens of files) before it answers a first question, which
// is the largest single step of starting the program. The few answers a start needs (whether a family is
// installed, which file serves a family at a weight and slant) are kept in a file of the user's cache
// folder together with what they depend on: the environment fontconfig reads, the program's name, and
// the time and size of every configuration file and font folder fontconfig used. When any of that
// differs, the file counts for nothing and is written anew.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace plat {

// The font file fontconfig chose; an empty File when it found none that opens.
struct TFontFileMatch {
    std::string File;
    int Index = 0;
    int Weight = 0;
    int Slant = 0;
    bool operator==(const TFontFileMatch&) const = default;
};

class TFontMatchCache {
public:
    // The answers kept in Folder for this process's environment, read when what they were made from
    // still holds; otherwise it starts empty. One file per environment, so that programs started with
    // different font settings do not overwrite each other's answers. An empty Folder keeps nothing
    // between runs.
    explicit TFontMatchCache(const std::string& Folder);
    const std::string& FileName() const { return FFileName; }

    std::optional<bool> HasFamily(const std::string& Family) const;
    std::optional<TFontFileMatch> Match(const std::string& Family, int Weight, bool Italic) const;
    void RememberFamily(const std::string& Family, bool Installed);
    void RememberMatch(const std::string& Family, int Weight, bool Italic, const TFontFileMatch& Found);
    void Forget(const std::string& Family, int Weight, bool Italic);

    // The files and folders the answers depend on, as they are now; set once fontconfig has read its
    // configuration. Answers read from the file stay, as the file was only read when these were unchanged.
    void SetSources(const std::vector<std::string>& Paths);
    bool HasSources() const { return !FSources.empty(); }
    // Writes the file when something was remembered since (a temporary file renamed over it). A cache
    // that cannot be written is only a slower start: failures are swallowed.
    void SaveIfChanged();

private:
    struct TSource {
        std::string Path;
        int64_t ModifiedNs = -1; // -1: the path did not exist
        int64_t Size = -1;
        bool operator==(const TSource&) const = default;
    };
    static TSource StampOf(const std::string& Path);
    static std::string EnvironmentLines();
    bool Read();

    // What fontconfig's answers depend on besides the sources, as the file's first lines hold it.
    std::string FEnvironment;
    std::string FFileName;
    std::vector<TSource> FSources;
    std::map<std::string, bool> FFamilies;
    std::map<std::tuple<std::string, int, bool>, TFontFileMatch> FMatches;
    bool FChanged = false;
};

} // namespace plat
