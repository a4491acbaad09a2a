// libFuzzer target for the font-match cache file, which lives in the user's cache folder where anything
// may change it. The input is the file's body: the target puts in front of it the header, the environment
// and a source line that hold, so the body's lines are what gets read. The file is read or counts for
// nothing; either way an answer remembered next must be written and read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/gfx/FontMatchCache.h"

using namespace plat;

namespace {

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TPlace {
    std::string Folder, Source, File, Prefix;
    TPlace() {
        const auto root =
            std::filesystem::temp_directory_path() / ("font-match-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        Folder = root.string();
        Source = (root / "fonts.conf").string();
        std::ofstream(Source) << "<fontconfig/>\n";
        // Our own writer gives the lines that must lead the file.
        TFontMatchCache cache(Folder);
        File = cache.FileName();
        cache.SetSources({Source});
        cache.SaveIfChanged();
        Prefix = ReadFile(File);
        if (Prefix.empty())
            Die("the cache file was not written");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TPlace place;
    {
        std::ofstream out(place.File, std::ios::binary | std::ios::trunc);
        out << place.Prefix;
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string family(reinterpret_cast<const char*>(data), std::min<size_t>(size, 12));
    {
        TFontMatchCache cache(place.Folder);
        (void)cache.HasFamily(family);
        (void)cache.Match(family, 400, false);
        cache.SetSources({place.Source});
        cache.RememberFamily("Fuzz Sans", true);
        cache.RememberMatch("Fuzz Sans", 700, true, {"/fonts/fuzz-bold.ttf", 1, 700, 100});
        cache.SaveIfChanged();
    }
    TFontMatchCache again(place.Folder);
    // The answers may have been full already; a file that was read and written keeps what it held.
    const auto installed = again.HasFamily("Fuzz Sans");
    if (installed && !*installed)
        Die("an answer was read back otherwise");
    const auto match = again.Match("Fuzz Sans", 700, true);
    if (match && !(*match == TFontFileMatch{"/fonts/fuzz-bold.ttf", 1, 700, 100}))
        Die("a match was read back otherwise");
    if (!installed && !match && !again.HasSources())
        Die("the file written was not read back");
    return 0;
}
