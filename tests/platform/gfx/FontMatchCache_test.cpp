/*
 * Exercises an on-disk store of fontconfig's answers: whether a family exists, and which font file
 * serves a family in a given style. Most tests follow one path: name the sources the answers
 * depend on, remember some answers, save them, then ask a second cache object over the same
 * folder. Only that second object shows what reached the disk, since the first still answers from
 * memory. The last test goes through the font manager itself, with a cache file seeded beforehand.
 */
#include "platform/gfx/FontMatchCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/gfx/FontManager.h"
#include "platform/rtl/ScopedEnv.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/rtl/TempFolder.h"

using namespace plat;

namespace {

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is on disk before the caller's next step.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Back-dates a file or folder, so that a change made right after shows in its time even where the
// file system's clock is coarse.
void BackDate(const std::string& path) {
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    // A failed ASSERT leaves only this helper; the caller runs on, with the test already marked as
    // failed.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class FontMatchCacheTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(std::filesystem::create_directory(Path("fonts")));
        Write(Path("fonts.conf"), "<fontconfig/>");
        // Back-dating comes after the writes, because a later write would give the file or folder
        // the present time again.
        BackDate(Path("fonts"));
        BackDate(Path("fonts.conf"));
    }
    // The missing path is listed on purpose: its absence is part of the recorded state, so
    // creating it later has to count as a change.
    std::vector<std::string> Sources() const {
        return {Path("fonts.conf"), Path("fonts"), Path("conf.d")}; // the last one is missing
    }
    // The file the answers of this environment are kept in.
    std::string CacheFile() const { return TFontMatchCache(Path("cache")).FileName(); }
    void SaveAnswers() {
        TFontMatchCache cache(Path("cache"));
        cache.SetSources(Sources());
        cache.RememberFamily("Liberation Sans", true);
        cache.RememberFamily("Arimo", false);
        cache.RememberMatch("DejaVu Sans", 200, true, {"/fonts/DejaVu Sans Bold.ttf", 1, 200, 100});
        // An empty match records that the question was asked and nothing was found, which differs
        // from nullopt, the reply to a question never asked.
        cache.RememberMatch("Nothing", 80, false, {});
        cache.SaveIfChanged();
    }
};

TEST_F(FontMatchCacheTest, AnswersOutliveTheProgramWhileTheirSourcesStayAsTheyWere) {
    SaveAnswers();
    TFontMatchCache cache(Path("cache"));
    EXPECT_EQ(cache.HasFamily("Liberation Sans"), std::optional<bool>(true));
    EXPECT_EQ(cache.HasFamily("Arimo"), std::optional<bool>(false));
    // This name was remembered only as a match, and a match says nothing about the family
    // question.
    EXPECT_EQ(cache.HasFamily("DejaVu Sans"), std::nullopt);
    EXPECT_EQ(cache.Match("DejaVu Sans", 200, true),
              std::optional<TFontFileMatch>(TFontFileMatch{"/fonts/DejaVu Sans Bold.ttf", 1, 200, 100}));
    // The flag is part of the key: the answer stored for 200 with true must not serve 200 with
    // false.
    EXPECT_EQ(cache.Match("DejaVu Sans", 200, false), std::nullopt);
    EXPECT_EQ(cache.Match("Nothing", 80, false), std::optional<TFontFileMatch>(TFontFileMatch{}));
}

// Any change to what fontconfig's answers came from, and any damage to the file, leaves no answer.
TEST_F(FontMatchCacheTest, AChangedSourceOrADamagedFileLeavesNoAnswer) {
    struct TCase {
        const char* What;
        std::function<void()> Change;
    };
    // The first four cases change a source, the other four the cache file. The lambdas call Path
    // only when run, so they act on the folder of the current round.
    const TCase cases[] = {
        {"a configuration file rewritten",
         [this] { Write(Path("fonts.conf"), "<fontconfig> </fontconfig>"); }},
        {"a font added to a folder", [this] { Write(Path("fonts/new.ttf"), "x"); }},
        {"a missing folder made", [this] { std::filesystem::create_directory(Path("conf.d")); }},
        {"a configuration file removed", [this] { std::filesystem::remove(Path("fonts.conf")); }},
        {"the file cut short",
         [this] { std::filesystem::resize_file(CacheFile(), std::filesystem::file_size(CacheFile()) - 3); }},
        {"a line of unknown kind", [this] { std::ofstream(CacheFile(), std::ios::app) << "font\tx\n"; }},
        {"a number that is none",
         [this] {
             std::ofstream(CacheFile(), std::ios::app) << "match\t80\t0\tzero\t80\t0\tArial\t/a.ttf\n";
         }},
        {"another file altogether", [this] { Write(CacheFile(), "[Settings]\nA=1\n"); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from a new folder. The framework's own SetUp and TearDown enclose the
        // loop, so the calls stay paired: eight cases give nine of each.
        TearDown();
        SetUp();
        SaveAnswers();
        c.Change();
        TFontMatchCache cache(Path("cache"));
        // The reader is given no sources and must check those recorded in the file. One bad line
        // appended at the end also costs the good answers before it.
        EXPECT_EQ(cache.HasFamily("Liberation Sans"), std::nullopt);
        EXPECT_EQ(cache.Match("DejaVu Sans", 200, true), std::nullopt);
    }
}

TEST_F(FontMatchCacheTest, AnswersBelongToTheEnvironmentTheyWereGivenIn) {
    SaveAnswers();
    {
        TScopedEnv setting("FONTCONFIG_PATH", Path("fonts").c_str());
        EXPECT_EQ(TFontMatchCache(Path("cache")).HasFamily("Liberation Sans"), std::nullopt);
    }
    {
        TScopedEnv setting("LANG", "ja_JP.UTF-8");
        EXPECT_EQ(TFontMatchCache(Path("cache")).HasFamily("Liberation Sans"), std::nullopt);
    }
    // With both settings gone the first answers are back, so looking from another environment must
    // not remove or overwrite them.
    EXPECT_EQ(TFontMatchCache(Path("cache")).HasFamily("Liberation Sans"), std::optional<bool>(true));
}

TEST_F(FontMatchCacheTest, NamesThatWouldBreakALineAreNotKept) {
    TFontMatchCache cache(Path("cache"));
    cache.SetSources(Sources());
    // Entries are lines with tabs between their fields, so a newline or tab inside a name or path
    // would split one.
    cache.RememberFamily("Two\nLines", true);
    cache.RememberMatch("Tab\tFamily", 80, false, {"/a.ttf", 0, 80, 0});
    cache.RememberMatch("Sans", 80, false, {"/fonts/with\nnewline.ttf", 0, 80, 0});
    // A sound entry after the refused ones shows that each is refused alone and the rest is still
    // saved.
    cache.RememberFamily("Sans", true);
    cache.SaveIfChanged();
    TFontMatchCache again(Path("cache"));
    EXPECT_EQ(again.HasFamily("Sans"), std::optional<bool>(true));
    EXPECT_EQ(again.HasFamily("Two\nLines"), std::nullopt);
    EXPECT_EQ(again.Match("Tab\tFamily", 80, false), std::nullopt);
    EXPECT_EQ(again.Match("Sans", 80, false), std::nullopt);
}

TEST_F(FontMatchCacheTest, AFolderThatCannotBeWrittenCostsOnlyTheCache) {
    // A plain file in the folder's place makes creating the folder fail even for root, whom
    // permission bits would not stop.
    Write(Path("blocker"), "a file where the cache folder would be");
    TFontMatchCache cache(Path("blocker/lumetra"));
    cache.SetSources(Sources());
    cache.RememberFamily("Sans", true);
    cache.SaveIfChanged();
    EXPECT_EQ(cache.HasFamily("Sans"), std::optional<bool>(true));
    EXPECT_EQ(TFontMatchCache(Path("blocker/lumetra")).HasFamily("Sans"), std::nullopt);
}

// The font manager of this process trusts a valid answer it finds (a family it maps Arial to, served by
// another file than fontconfig would choose), and asks fontconfig again where the file it was told of
// is gone, putting the new answer in the file.
TEST_F(FontMatchCacheTest, TheFontManagerUsesTheAnswersAndMendsThoseThatNoLongerHold) {
    // Must precede the calls to CacheFolder, whose result follows this variable.
    TScopedEnv setting("XDG_CACHE_HOME", Path("home-cache").c_str());
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:weight=80"));
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // first and then the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    ASSERT_NE(match, nullptr);
    FcChar8* file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    // The string belongs to the match pattern, so it is copied before the pattern is destroyed.
    const std::string dejaVu = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
    ASSERT_NE(dejaVu.find("DejaVuSans"), std::string::npos) << dejaVu;

    const std::string fileName = TFontMatchCache(CacheFolder()).FileName();
    ASSERT_EQ(fileName.rfind(Path("home-cache/lumetra/font-matches-"), 0), 0u) << fileName;
    {
        TFontMatchCache seeded(CacheFolder());
        seeded.SetSources({Path("fonts.conf")});
        seeded.RememberFamily("Liberation Sans", true);
        seeded.RememberMatch("Liberation Sans", FC_WEIGHT_REGULAR, false, {dejaVu, 0, FC_WEIGHT_REGULAR, 0});
        // The missing file is not among the sources, so the cache still counts as valid and the
        // manager has to notice the loss itself.
        seeded.RememberMatch("Liberation Sans", FC_WEIGHT_BOLD, false,
                             {Path("gone.ttf"), 0, FC_WEIGHT_BOLD, 0});
        seeded.SaveIfChanged();
    }
    TLogFont font;
    font.FaceName = "Arial";
    font.Height = -12;
    // Arial maps to Liberation Sans, so the name DejaVu Sans can only come from the seeded file
    // path.
    EXPECT_EQ(TFontManager::Instance().Realize(font)->FamilyName, "DejaVu Sans");
    font.Weight = 700;
    EXPECT_EQ(TFontManager::Instance().Realize(font)->FamilyName, "Liberation Sans");

    // A new cache object reads the disk, which shows that the manager has already saved its new
    // answer.
    const std::optional<TFontFileMatch> mended =
        TFontMatchCache(CacheFolder()).Match("Liberation Sans", FC_WEIGHT_BOLD, false);
    ASSERT_TRUE(mended.has_value());
    EXPECT_NE(mended->File.find("LiberationSans-Bold"), std::string::npos) << mended->File;
}

} // namespace
