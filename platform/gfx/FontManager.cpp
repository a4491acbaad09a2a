/*
 * Turns a requested logical font into an instance with pixel metrics, shaped glyph runs and glyph
 * masks. A request passes through family mapping, then a match by weight and slant, answered by
 * the match cache or else by fontconfig, and ends at a shared opened face whose font-unit metrics
 * are scaled to the wanted size. The manager's lookups hold one lock over the shared maps, and the
 * helpers they call expect it to be held already. Instances borrow the face's HarfBuzz and Cairo
 * objects, and guard their own shape and mask caches with separate locks.
 */
#include "platform/gfx/FontManager.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <deque>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>
#include <map>
#include <optional>
#include <strings.h>
#include <tuple>

#include "platform/gfx/FontMatchCache.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/rtl/StringUtils.h"

namespace plat {

namespace {

// Families the forms and charts name, with the installed families that share their metrics (or come
// closest), best first.
struct TFamilyMap {
    // Compared without regard to case, so "arial" and "ARIAL" both find the Arial row.
    const char* Requested;
    // Shorter lists are filled up with nullptr, which a reader has to skip.
    const char* Installed[3];
};
const TFamilyMap kFamilies[] = {
    {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"Helvetica", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"MS Sans Serif", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"Microsoft Sans Serif", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"Segoe UI", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"Tahoma", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Verdana", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Courier New", {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}},
    {"Courier", {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}},
    {"Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"Times", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"System", {"Liberation Sans", "DejaVu Sans", nullptr}},
};

// Replaces an empty face name before the table is searched, so it is itself mapped to an installed
// family where there is one.
const char* kDefaultFamily = "MS Sans Serif";

// An opened font file: FreeType for metrics and Cairo drawing, HarfBuzz for shaping.
struct TFace {
    // Both Cairo faces below are built on this one, so it has to stay open for as long as they are
    // in use.
    FT_Face Ft = nullptr;
    // Scaled to UnitsPerEm, so its advances are in font units and one object serves every size;
    // instances convert to pixels themselves.
    hb_font_t* Hb = nullptr;
    cairo_font_face_t* Cairo = nullptr;
    // Chosen by Realize when bold is asked for but the matched file is lighter than demibold.
    cairo_font_face_t* CairoBold = nullptr;
    std::string Family;
    // Realize divides by this, so a face that reports zero gets 2048 instead.
    int UnitsPerEm = 2048;
    // These and the line positions below are in font units. WinDescent counts downwards as a
    // positive number.
    int WinAscent = 0, WinDescent = 0, LineGapExtra = 0, AvgWidth = 0, MaxWidth = 0;
    // UnderlinePos is negative below the baseline, while StrikePos is positive above it; Realize
    // flips the sign of the first only.
    int UnderlinePos = 0, UnderlineThickness = 0, StrikePos = 0, StrikeSize = 0;
    bool Fixed = false;
    bool Scalable = false;
};

// Lists the fonts of the family instead of asking for the best match, because a match would offer
// a substitute for a family that is not there.
bool HasFamily(FcConfig* config, const char* family) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(config, pat, os);
    bool found = set && set->nfont > 0;
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return found;
}

} // namespace

// Nothing in here locks: the TFontManager methods hold FLock around every use.
struct TFontManager::TImpl {
    FT_Library Library = nullptr;
    // Stays null until EnsureConfig runs, so a process whose questions the cache can answer does
    // not load the fontconfig configuration for them.
    FcConfig* Config = nullptr;
    TFontMatchCache Cache{CacheFolder()};
    // Keyed by file and index within the file, so several families or weights that lead to one
    // file share a face. Entries are not removed: Matches holds raw pointers to them, and
    // instances hold their HarfBuzz and Cairo handles.
    std::map<std::pair<std::string, int>, std::unique_ptr<TFace>> Faces;
    // Keyed by the name as requested, the empty one included, not by the default that replaces it.
    std::map<std::string, std::string> FamilyCache;
    // What fontconfig matched for a family, weight and slant: the match does not depend on the size,
    // and forms ask for one family at several sizes.
    struct TMatch {
        // Null when no usable font file was found; Realize then builds a nominal cell.
        TFace* Face = nullptr;
        // Weight and slant of the file found, not those asked for: the difference decides whether
        // bold or italic is synthesised.
        int Weight = FC_WEIGHT_REGULAR;
        int Slant = FC_SLANT_ROMAN;
    };
    // The weight in the key is on fontconfig's scale, after the conversion in Match.
    std::map<std::tuple<std::string, int, bool>, TMatch> Matches;
    // Weak, so an entry alone keeps no font alive. An expired one is overwritten when the same key
    // is realised again.
    std::map<std::tuple<std::string, int, bool, int, int, int, int>, std::weak_ptr<const TFontInstance>>
        Instances;
    // The fonts realised last stay alive, so that text switching between a few fonts (bold words in a
    // caption) does not look each one up in fontconfig again whenever no context holds it.
    static constexpr size_t kRecentCount = 32;
    std::deque<std::shared_ptr<const TFontInstance>> Recent;

    // Called for newly built instances only, so the order is that of creation, not of last use.
    // The 33rd instance pushes out the first, which is destroyed unless someone else still holds
    // it.
    void Keep(const std::shared_ptr<const TFontInstance>& inst) {
        Recent.push_back(inst);
        if (Recent.size() > kRecentCount)
            Recent.pop_front();
    }

    // fontconfig with its configuration read; read on the first question the cache cannot answer.
    FcConfig* EnsureConfig() {
        if (!Config) {
            FcInit();
            Config = FcConfigGetCurrent();
            // Has to come after Config is set, because ConfigSources reads it.
            Cache.SetSources(ConfigSources());
        }
        return Config;
    }

    // Every file and folder fontconfig's answers came from, and the places a user's own configuration
    // and fonts would appear in later.
    std::vector<std::string> ConfigSources() {
        std::vector<std::string> paths;
        auto addList = [&](FcStrList* list) {
            for (const FcChar8* path; list && (path = FcStrListNext(list));)
                paths.emplace_back(reinterpret_cast<const char*>(path));
            if (list)
                FcStrListDone(list);
        };
        addList(FcConfigGetConfigFiles(Config));
        // Taken before the loop because the loop appends to the same vector: three files add three
        // folders and it stops, instead of going on to the parents of its own additions.
        const size_t configFiles = paths.size();
        // A file added to a folder of configuration files shows in the folder's time.
        for (size_t i = 0; i < configFiles; ++i)
            paths.push_back(ExcludeTrailingPathDelimiter(ExtractFilePath(paths[i])));
        addList(FcConfigGetConfigDirs(Config));
        addList(FcConfigGetFontDirs(Config));
        const char* homeVariable = std::getenv("HOME");
        const std::string home = homeVariable ? homeVariable : "";
        const char* configHome = std::getenv("XDG_CONFIG_HOME");
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        // A variable that is set but empty counts as unset. With HOME at /home/u and no
        // XDG_CONFIG_HOME this gives /home/u/.config.
        const std::string userConfig = configHome && *configHome ? configHome : home + "/.config";
        const std::string userData = dataHome && *dataHome ? dataHome : home + "/.local/share";
        for (const std::string& path : {userConfig + "/fontconfig", userConfig + "/fontconfig/conf.d",
                                        userConfig + "/fontconfig/fonts.conf", userData + "/fonts",
                                        home + "/.fonts", home + "/.fonts.conf", home + "/.fonts.conf.d"})
            paths.push_back(path);
        // Files in one folder add that folder several times; std::unique drops adjacent equals
        // only, so the sort must come first.
        std::sort(paths.begin(), paths.end());
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        return paths;
    }

    // Asks the cache first and remembers "not installed" as well as "installed", so a missing
    // family is not searched for again while the cache still knows it.
    bool FamilyInstalled(const std::string& family) {
        if (std::optional<bool> known = Cache.HasFamily(family))
            return *known;
        // The qualifier is needed: inside this class the plain name would find the member
        // TFontManager::HasFamily instead of the free function.
        const bool installed = plat::HasFamily(EnsureConfig(), family.c_str());
        Cache.RememberFamily(family, installed);
        Cache.SaveIfChanged();
        return installed;
    }

    // The reference stays valid while further matches are added, since std::map does not move its
    // entries.
    const TMatch& Match(const std::string& family, int weight, bool italic) {
        // Weight 0 means "unspecified" and becomes 400, so both share one entry. Others are held
        // to OpenType's range: 1200 is treated as 1000.
        const int fcWeight = FcWeightFromOpenType(std::clamp(weight ? weight : 400, 1, 1000));
        auto key = std::make_tuple(family, fcWeight, italic);
        auto it = Matches.find(key);
        if (it != Matches.end())
            return it->second;
        TMatch found;
        std::optional<TFontFileMatch> known = Cache.Match(family, fcWeight, italic);
        // The cache has three answers: nothing known, known with a file, and known with an empty
        // file, meaning that no font serves. Only the first, or a file that no longer opens, leads
        // on to fontconfig; the last leaves Face null without a search.
        if (known && !known->File.empty()) {
            found = Open(*known);
            if (!found.Face) // gone since, or no longer readable: fontconfig decides again
                known.reset();
        }
        if (!known) {
            const TFontFileMatch chosen = FontConfigMatch(family, fcWeight, italic);
            found = Open(chosen);
            // A search that gave no usable face is stored as an empty match, which is what the
            // test above reads as a known "none".
            Cache.RememberMatch(family, fcWeight, italic, found.Face ? chosen : TFontFileMatch{});
            Cache.SaveIfChanged();
        }
        return Matches.emplace(key, found).first->second;
    }

    // The font file fontconfig chooses, or none.
    TFontFileMatch FontConfigMatch(const std::string& family, int fcWeight, bool italic) {
        FcConfig* config = EnsureConfig();
        FcPattern* pat = FcPatternCreate();
        // The pattern serves both the match and the sort below, with a return between them, so the
        // guard releases it on either path.
        ScopeGuard releasePattern([&] { FcPatternDestroy(pat); });
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, fcWeight);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // Both substitutions have to run before matching: the first applies the configuration's
        // rules, such as aliases, and the second fills in properties still unset.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        if (FcPattern* match = FcFontMatch(config, pat, &res)) {
            // The path is copied out here because the string fontconfig hands over belongs to the
            // pattern destroyed on the next line.
            const TFontFileMatch chosen = FileOf(match);
            FcPatternDestroy(match);
            if (!chosen.File.empty() && OpenFace(chosen.File, chosen.Index))
                return chosen;
        }
        // fontconfig's best may be a file we cannot shape with (a Type 1 font beside the same family's
        // OpenType one): the next in its order that opens serves instead.
        TFontFileMatch chosen;
        // FcFalse asks for the untrimmed list. Trimming would drop fonts that add no new
        // characters, and with them the second format of a family that is wanted here.
        if (FcFontSet* set = FcFontSort(config, pat, FcFalse, nullptr, &res)) {
            // A candidate that does not open is cleared again, so an empty File keeps the loop
            // going and the first usable one ends it.
            for (int i = 0; i < set->nfont && chosen.File.empty(); ++i) {
                // Sorted entries are bare font patterns; preparing merges one with the request
                // into a new pattern, which has to be destroyed here.
                FcPattern* candidate = FcFontRenderPrepare(config, pat, set->fonts[i]);
                chosen = FileOf(candidate);
                FcPatternDestroy(candidate);
                if (!chosen.File.empty() && !OpenFace(chosen.File, chosen.Index))
                    chosen = TFontFileMatch{};
            }
            FcFontSetDestroy(set);
        }
        return chosen;
    }

    // A property missing from the pattern leaves its default in place, and an empty File tells the
    // caller that there is no match.
    static TFontFileMatch FileOf(FcPattern* match) {
        TFontFileMatch found;
        found.Weight = FC_WEIGHT_REGULAR;
        found.Slant = FC_SLANT_ROMAN;
        FcChar8* file = nullptr;
        FcPatternGetString(match, FC_FILE, 0, &file);
        FcPatternGetInteger(match, FC_INDEX, 0, &found.Index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &found.Weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &found.Slant);
        if (file)
            found.File = reinterpret_cast<const char*>(file);
        return found;
    }

    // Weight and Slant are filled in even when the face does not open, so callers test Face, not
    // these.
    TMatch Open(const TFontFileMatch& file) {
        TMatch found;
        if (file.File.empty())
            return found;
        found.Face = OpenFace(file.File, file.Index);
        found.Weight = file.Weight;
        found.Slant = file.Slant;
        return found;
    }

    // Returns a pointer owned by Faces, or null. Failures are not stored and are tried again on
    // the next call. FontConfigMatch opens a face just to test it; the Open that follows in Match
    // then finds it in the map.
    TFace* OpenFace(const std::string& file, int index) {
        auto key = std::make_pair(file, index);
        auto it = Faces.find(key);
        if (it != Faces.end())
            return it->second.get();
        // Text is shaped with HarfBuzz, which reads OpenType and TrueType files only: a face it finds no
        // glyphs in (Type 1, bitmap formats) would draw every text as nothing.
        hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
        // The face takes its own reference to the blob, so ours can go at once. A file that cannot
        // be read gives an empty blob, hence a face without glyphs, which the count below turns
        // away.
        hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
        hb_blob_destroy(blob);
        // The HarfBuzz font made further down holds its own reference to this face, so releasing
        // ours is right on success as well as on the early returns.
        ScopeGuard releaseHbFace([&] { hb_face_destroy(hbFace); });
        if (hb_face_get_glyph_count(hbFace) == 0)
            return nullptr;
        auto face = std::make_unique<TFace>();
        if (FT_New_Face(Library, file.c_str(), index, &face->Ft) != 0)
            return nullptr;
        FT_Face ft = face->Ft;
        face->Family = ft->family_name ? ft->family_name : "";
        face->UnitsPerEm = ft->units_per_EM ? ft->units_per_EM : 2048;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
        int hAsc = hhea ? hhea->Ascender : ft->ascender;
        // Descenders are stored as negative numbers; the sign is turned so that ascent plus
        // descent gives the cell height, -434 becoming 434.
        int hDesc = hhea ? -hhea->Descender : -ft->descender;
        int hGap = hhea ? hhea->Line_Gap : 0;
        // FreeType reports version 0xFFFF where a font has no real OS/2 table. The sum is tested
        // because Realize divides by it.
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            face->WinAscent = os2->usWinAscent;
            face->WinDescent = os2->usWinDescent;
            face->AvgWidth = os2->xAvgCharWidth;
            face->StrikePos = os2->yStrikeoutPosition;
            face->StrikeSize = os2->yStrikeoutSize;
        } else {
            // Without usable OS/2 values the strike line is estimated: an ascender of 1800 in an
            // em of 2048 puts it at 600 with a thickness of 102.
            face->WinAscent = hAsc;
            face->WinDescent = hDesc;
            face->StrikePos = hAsc / 3;
            face->StrikeSize = face->UnitsPerEm / 20;
        }
        // The line gap counts only as far as the Windows cell has not already taken it up. A gap
        // of 67 stays 67 when both cells are 2288 units, but becomes 0 when the Windows cell is
        // 2388.
        face->LineGapExtra = std::max(0, hGap - ((face->WinAscent + face->WinDescent) - (hAsc + hDesc)));
        face->MaxWidth = hhea ? hhea->advance_Width_Max : static_cast<int>(ft->max_advance_width);
        face->UnderlinePos = ft->underline_position;
        face->UnderlineThickness = ft->underline_thickness;
        face->Fixed = FT_IS_FIXED_WIDTH(ft);
        face->Scalable = FT_IS_SCALABLE(ft);

        face->Hb = hb_font_create(hbFace);
        // Glyph lookups and advances come from the font's own tables, so no FreeType size has to
        // be set before shaping.
        hb_ot_font_set_funcs(face->Hb);
        hb_font_set_scale(face->Hb, face->UnitsPerEm, face->UnitsPerEm);
        // Falls back to the width of "x", which needs the HarfBuzz font made just above. If there
        // is no such glyph either, Realize still reports at least one pixel.
        if (face->AvgWidth <= 0) {
            hb_codepoint_t g = 0;
            if (hb_font_get_nominal_glyph(face->Hb, 'x', &g))
                face->AvgWidth = hb_font_get_glyph_h_advance(face->Hb, g);
        }

        face->Cairo = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_BITMAP);
        face->CairoBold = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_BITMAP);
        cairo_ft_font_face_set_synthesize(face->CairoBold, CAIRO_FT_SYNTHESIZE_BOLD);
        // Taken before the move; the face itself stays where it is when its owner moves into the
        // map.
        TFace* raw = face.get();
        Faces.emplace(key, std::move(face));
        return raw;
    }
};

TFontManager& TFontManager::Instance() {
    // Lives for the whole process: Cairo keeps font faces cached beyond any owner we could name.
    static TFontManager* instance = new TFontManager();
    return *instance;
}

TFontManager::TFontManager() : FImpl(std::make_unique<TImpl>()) {
    // Has to happen before the first OpenFace. Fontconfig is left alone until a question needs it.
    FT_Init_FreeType(&FImpl->Library);
}

std::string TFontManager::MapFamily(const std::string& requested) const {
    std::lock_guard<std::mutex> guard(FLock);
    return MapFamilyLocked(requested);
}

// Separate from MapFamily because Realize already holds FLock, and a std::mutex must not be locked
// twice by one thread. "Tahoma" gives DejaVu Sans if installed, else Liberation Sans, else
// "Tahoma" itself, leaving the substitute to the later match. Names outside the table also come
// back unchanged.
std::string TFontManager::MapFamilyLocked(const std::string& requested) const {
    auto it = FImpl->FamilyCache.find(requested);
    if (it != FImpl->FamilyCache.end())
        return it->second;
    std::string name = requested.empty() ? kDefaultFamily : requested;
    std::string result = name;
    for (auto& m : kFamilies) {
        if (strcasecmp(m.Requested, name.c_str()) != 0)
            continue;
        for (const char* candidate : m.Installed)
            if (candidate && FImpl->FamilyInstalled(candidate)) {
                result = candidate;
                break;
            }
        break;
    }
    FImpl->FamilyCache[requested] = result;
    return result;
}

bool TFontManager::HasFamily(const std::string& family) const {
    std::lock_guard<std::mutex> guard(FLock);
    return FImpl->FamilyInstalled(family);
}

std::vector<std::string> TFontManager::Families() {
    std::lock_guard<std::mutex> guard(FLock);
    std::vector<std::string> out;
    // An empty pattern matches every font. This list comes straight from fontconfig, so it loads
    // the configuration even when the cache is filled.
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(FImpl->EnsureConfig(), pat, os);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* fam = nullptr;
        // Only the first family name of each font is taken; a font may carry several.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch)
            out.emplace_back(reinterpret_cast<const char*>(fam));
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::shared_ptr<const TFontInstance> TFontManager::Realize(const TLogFont& lf) {
    std::lock_guard<std::mutex> guard(FLock);
    // The last part packs two flags: 1 for underline, 2 for strikeout, 3 for both.
    auto key = std::make_tuple(lf.FaceName, lf.Weight, lf.Italic, lf.Height, lf.Width, lf.Escapement,
                               int(lf.Underline) | int(lf.StrikeOut) << 1);
    auto cached = FImpl->Instances.find(key);
    if (cached != FImpl->Instances.end())
        if (auto alive = cached->second.lock())
            return alive;

    const TImpl::TMatch& matched = FImpl->Match(MapFamilyLocked(lf.FaceName), lf.Weight, lf.Italic);
    TFace* face = matched.Face;
    const int matchedWeight = matched.Weight, matchedSlant = matched.Slant;
    auto inst = std::make_shared<TFontInstance>();
    // A cell taller than any screen shows no readable text, and the widths of a line of such glyphs would
    // overflow every sum made of them; a height or width from a document or markup is bounded here.
    constexpr double kMaxCellPixels = 4096;
    // Converted to double before abs, since the most negative int has no positive counterpart.
    // Only the size is bounded here; the sign of lf.Height still chooses its meaning below.
    const double height = std::min(std::abs(double(lf.Height)), kMaxCellPixels);
    const double width = std::min(double(lf.Width), kMaxCellPixels);
    if (!face) {
        // No font at all on this machine: measuring still works with a nominal cell.
        int em = lf.Height < 0 ? int(height) : (lf.Height > 0 ? int(height * 4 / 5) : 13);
        // A cell height of 20 gives an em and ascent of 16 and a descent of 4, which add up to the
        // 20 asked for. FHbFont and CairoFace are not assigned on this path, which is why the
        // instance's methods test them.
        inst->EmPixels = em;
        inst->Metrics.tmAscent = em;
        inst->Metrics.tmDescent = em / 4;
        inst->Metrics.tmHeight = em + em / 4;
        inst->Metrics.tmAveCharWidth = std::max(1, em / 2);
        inst->Metrics.tmMaxCharWidth = em;
        FImpl->Instances[key] = inst;
        FImpl->Keep(inst);
        return inst;
    }
    bool wantBold = lf.Weight >= 600;
    // Weight 700 matched to a regular file is emboldened by Cairo; matched to a demibold or bolder
    // file it is drawn as it is.
    bool synthBold = wantBold && matchedWeight < FC_WEIGHT_DEMIBOLD;
    inst->SyntheticItalic = lf.Italic && matchedSlant == FC_SLANT_ROMAN;
    inst->CairoFace = synthBold ? face->CairoBold : face->Cairo;
    // Borrowed, like the Cairo face: no reference is taken, and Faces keeps the object alive.
    inst->FHbFont = face->Hb;
    inst->FamilyName = face->Family;

    double cellUnits = face->WinAscent + face->WinDescent;
    double em;
    // A negative height is the em size, a positive one the whole cell of ascent plus descent. With
    // 2048 units per em and a cell of 2288, -16 gives an em of 16, while 16 gives about 14.3.
    if (lf.Height < 0)
        em = height;
    else if (lf.Height > 0)
        em = height * face->UnitsPerEm / cellUnits;
    else
        em = 16.0 * face->UnitsPerEm / cellUnits; // the default cell is 16 pixels high
    inst->EmPixels = em;
    double scale = em / face->UnitsPerEm;
    inst->FUnitsToPixels = scale;
    TTextMetric& tm = inst->Metrics;
    tm.tmAscent = static_cast<int>(std::lround(face->WinAscent * scale));
    tm.tmDescent = static_cast<int>(std::lround(face->WinDescent * scale));
    // Summed from the rounded parts, so that ascent and descent always fill the cell exactly. For
    // an em of 14.3 with 1854 and 434 units these are 13 and 3, making 16, and the internal
    // leading is 16 - 14 = 2.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int>(std::lround(em)));
    tm.tmExternalLeading = static_cast<int>(std::lround(face->LineGapExtra * scale));
    int naturalAvg = std::max(1, static_cast<int>(std::lround(face->AvgWidth * scale)));
    // Width asks for an average character width, so glyphs are stretched by its ratio to the
    // natural one: 14 over a natural 7 gives 2. The floor of 1 on naturalAvg rules out a division
    // by zero.
    if (lf.Width > 0)
        inst->WidthScale = width / naturalAvg;
    tm.tmAveCharWidth = std::max(1, static_cast<int>(std::lround(face->AvgWidth * scale * inst->WidthScale)));
    tm.tmMaxCharWidth = std::max(1, static_cast<int>(std::lround(face->MaxWidth * scale * inst->WidthScale)));
    tm.tmWeight = lf.Weight ? lf.Weight : FW_NORMAL;
    tm.tmItalic = lf.Italic;
    tm.tmUnderlined = lf.Underline;
    tm.tmStruckOut = lf.StrikeOut;
    tm.tmCharSet = lf.CharSet;
    // Like the classic flags: the low bit is set for a variable-pitch font; outline faces count as vector
    // and TrueType fonts (painters decide on that whether anti-aliased text output suits the font).
    tm.tmPitchAndFamily = static_cast<uint8_t>((face->Fixed ? 0 : TMPF_FIXED_PITCH) |
                                               (face->Scalable ? TMPF_VECTOR | TMPF_TRUETYPE : 0));
    // Negated to give a distance down from the baseline. At least one pixel keeps the line off the
    // baseline, and the thicknesses below have the same floor so that small fonts still show their
    // lines.
    inst->UnderlineOffset = std::max(1, static_cast<int>(std::lround(-face->UnderlinePos * scale)));
    inst->UnderlineThickness = std::max(1, static_cast<int>(std::lround(face->UnderlineThickness * scale)));
    inst->StrikeOffset = std::max(1, static_cast<int>(std::lround(face->StrikePos * scale)));
    inst->StrikeThickness = std::max(1, static_cast<int>(std::lround(face->StrikeSize * scale)));
    // Escapement is in tenths of a degree: 900 is 90 degrees.
    inst->EscapementDeg = lf.Escapement / 10.0;
    // The map holds the instance weakly and Keep holds it strongly, so it can be found again even
    // after the caller lets go.
    FImpl->Instances[key] = inst;
    FImpl->Keep(inst);
    return inst;
}

namespace {

// Texts longer than this are rarely repeated; the cache forgets everything when it holds this many.
constexpr size_t kShapeCacheTextLimit = 128;
constexpr size_t kShapeCacheEntries = 2048;

} // namespace

// Replaces the contents of out and returns the total advance in pixels. Cached runs hold no
// charExtra; it is added to the caller's copy, so one entry serves every spacing.
int TFontInstance::Shape(std::string_view text, std::vector<TShapedGlyph>& out, int charExtra) const {
    out.clear();
    if (text.empty() || !FHbFont)
        return 0;
    if (text.size() <= kShapeCacheTextLimit) {
        std::lock_guard<std::mutex> lock(FShapeLock);
        auto it = FShapeCache.find(std::string(text));
        if (it == FShapeCache.end()) {
            // Emptied before the insertion, so the cache does not grow past the limit; the
            // iterator is set anew by the emplace that follows.
            if (FShapeCache.size() >= kShapeCacheEntries)
                FShapeCache.clear();
            std::vector<TShapedGlyph> shaped;
            ShapeUncached(text, shaped);
            it = FShapeCache.emplace(std::string(text), std::move(shaped)).first;
        }
        out = it->second;
    } else {
        ShapeUncached(text, out);
    }
    // The last glyph of a character carries the spacing after it.
    int x = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        TShapedGlyph& g = out[i];
        g.X = x;
        // Glyphs with equal Cluster belong to one character. Advances 5, 0, 6 in clusters 0, 0, 1
        // with charExtra 2 become 5, 2, 8, placed at 0, 5 and 7, with a total of 15.
        if (charExtra && (i + 1 == out.size() || out[i + 1].Cluster != g.Cluster))
            g.Advance += charExtra;
        x += g.Advance;
    }
    return x;
}

bool TFontInstance::HasGlyphs(std::string_view text) const {
    if (!FHbFont)
        return false;
    std::vector<TShapedGlyph> glyphs;
    Shape(text, glyphs);
    // Glyph 0 is the one fonts use for a missing character. Empty text has no glyphs and so counts
    // as covered, provided there is a font.
    return std::none_of(glyphs.begin(), glyphs.end(), [](const TShapedGlyph& g) { return g.Index == 0; });
}

void TFontInstance::ApplyTo(cairo_t* cr, double escapement) const {
    cairo_set_font_face(cr, CairoFace);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, EmPixels * WidthScale, EmPixels);
    if (SyntheticItalic)
        m.xy = -0.2 * EmPixels;
    if (escapement != 0) {
        cairo_matrix_t rot;
        // The angle is in radians. Cairo turns clockwise for positive angles, so the negation
        // makes a positive escapement turn the text counter-clockwise.
        cairo_matrix_init_rotate(&rot, -escapement);
        // Stretch and slant come first and rotation last; the other order would slant along the
        // page instead of along the text.
        cairo_matrix_multiply(&m, &m, &rot);
    }
    cairo_set_font_matrix(cr, &m);
    // Made once and shared by all instances, so it is not destroyed. Metric hinting is off because
    // advances come from Shape, not from Cairo.
    static cairo_font_options_t* const options = [] {
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        return fo;
    }();
    cairo_set_font_options(cr, options);
}

// Measures the glyph, draws it into a roomy alpha surface, then trims that to the touched pixels.
// The result is a reference used after the lock is released, so stored masks must not be erased or
// moved.
const TGlyphMask& TFontInstance::GlyphMask(uint32_t index) const {
    std::lock_guard<std::mutex> lock(FMaskLock);
    auto it = FMasks.find(index);
    if (it != FMasks.end())
        return it->second;
    TGlyphMask mask;
    if (CairoFace) {
        // Cairo needs a context to measure with; nothing is drawn on this one-pixel surface.
        cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cr = cairo_create(probe);
        ApplyTo(cr, 0);
        cairo_glyph_t glyph{index, 0, 0};
        cairo_text_extents_t ink;
        cairo_glyph_extents(cr, &glyph, 1, &ink);
        cairo_destroy(cr);
        cairo_surface_destroy(probe);
        // Ink edges are kept in 1/256 pixel: 1.5 becomes 384.
        auto fixed = [](double v) { return static_cast<int32_t>(std::nearbyint(v * 256)); };
        mask.InkLeft = fixed(ink.x_bearing);
        mask.InkTop = fixed(ink.y_bearing);
        mask.InkRight = fixed(ink.x_bearing + ink.width);
        mask.InkBottom = fixed(ink.y_bearing + ink.height);
        // The ink box with room to spare: hinting and antialiasing may reach a pixel past it.
        constexpr int kSpare = 3;
        // A glyph without ink, such as a space, skips the drawing but is still stored, so it is
        // measured only once.
        if (ink.width > 0 && ink.height > 0) {
            mask.Left = static_cast<int>(std::floor(ink.x_bearing)) - kSpare;
            mask.Top = static_cast<int>(std::floor(ink.y_bearing)) - kSpare;
            // Ink from 0.6 to 7.7 gives a Left of 0 - 3 = -3 and a right edge of 8 + 3 = 11, so
            // the width is 14.
            mask.Width = static_cast<int>(std::ceil(ink.x_bearing + ink.width)) + kSpare - mask.Left;
            mask.Height = static_cast<int>(std::ceil(ink.y_bearing + ink.height)) + kSpare - mask.Top;
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.Width, mask.Height);
            cr = cairo_create(surface);
            ApplyTo(cr, 0);
            cairo_set_source_rgb(cr, 0, 0, 0);
            // Puts the corner of the box at pixel (0, 0): with Left at -3 the glyph origin lands
            // at x = 3.
            glyph.x = -mask.Left;
            glyph.y = -mask.Top;
            cairo_show_glyphs(cr, &glyph, 1);
            cairo_destroy(cr);
            // Cairo requires a flush before the pixel data is read directly.
            cairo_surface_flush(surface);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            // Only the pixels the glyph touches are kept: every text drawn walks them.
            int x0 = mask.Width, y0 = mask.Height, x1 = 0, y1 = 0;
            for (int y = 0; y < mask.Height; ++y)
                for (int x = 0; x < mask.Width; ++x)
                    if (data[static_cast<size_t>(y) * stride + x]) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
                    }
            // The bounds start inverted and x and y are updated together, so this one comparison
            // tells whether any pixel was touched. x1 and y1 lie one past the last such pixel.
            if (x0 < x1) {
                // Rows are packed without the surface's stride padding, so row y starts at y *
                // Width.
                mask.Coverage.resize(static_cast<size_t>(x1 - x0) * (y1 - y0));
                for (int y = y0; y < y1; ++y)
                    std::memcpy(mask.Coverage.data() + static_cast<size_t>(y - y0) * (x1 - x0),
                                data + static_cast<size_t>(y) * stride + x0, static_cast<size_t>(x1 - x0));
                // Left and Top follow the trimmed corner, so the mask still lies in the same place
                // relative to the glyph origin.
                mask.Left += x0, mask.Top += y0;
                mask.Width = x1 - x0, mask.Height = y1 - y0;
            } else {
                mask.Width = mask.Height = 0;
            }
            cairo_surface_destroy(surface);
        }
    }
    return FMasks.emplace(index, std::move(mask)).first->second;
}

// Appends to out without clearing it, so callers pass an empty vector.
int TFontInstance::ShapeUncached(std::string_view text, std::vector<TShapedGlyph>& out) const {
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buf);
    // Has to follow the guess, which sets direction along with script and language. Forcing left
    // to right lays out every run that way, whatever its script.
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    // Value 0 turns a feature off, and 0 to ~0u covers the whole text: no kerning and no standard
    // or contextual ligatures.
    static const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u},
        {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
        {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
    };
    hb_shape(FHbFont, buf, features, 3);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    out.reserve(n);
    int x = 0;
    double k = FUnitsToPixels * WidthScale;
    for (unsigned i = 0; i < n; ++i) {
        TShapedGlyph g;
        // After shaping, HarfBuzz keeps the glyph index in this field, no longer the character
        // code.
        g.Index = info[i].codepoint;
        // A byte offset into the UTF-8 text: a character after a two-byte one at the start has
        // cluster 2.
        g.Cluster = static_cast<int>(info[i].cluster);
        g.X = x;
        // Each advance is rounded by itself, so glyphs sit on whole pixels. 1139 units at 1/128
        // pixel per unit is 8.9, stored as 9, and ten such glyphs take 90 pixels, not 89.
        g.Advance = static_cast<int>(std::lround(pos[i].x_advance * k));
        x += g.Advance;
        out.push_back(g);
    }
    hb_buffer_destroy(buf);
    return x;
}

} // namespace plat
