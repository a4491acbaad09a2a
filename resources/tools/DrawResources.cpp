// Draws the program's small pictures into resources/ from the pixel drawings below. Run it by hand after
// changing a drawing and keep its output in the tree; the build only embeds the files.
//
// In the drawings '#' is ink, '.' paper and ' ' (cursors only) see-through. Most glyphs are monochrome:
// ink is palette entry 0 (black), which drawing code paints in the canvas's text colour, paper entry 1
// (white), which it treats as transparent. Colour glyphs (SaveColourGlyph) have magenta paper, the
// colour image lists take as transparent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/CursorImage.h"

using namespace plat;

namespace {

using TDrawing = std::vector<std::string>;

// clang-format off

// The chart's panning cursor: a pointing hand whose index finger tip is the hot spot.
const TDrawing HandCursor = {
    "     ##",
    "    #..#",
    "    #..#",
    "    #..#",
    "    #..#",
    "    #..##",
    "    #..#.###",
    "    #..#..#.###",
    "    #..#..#..#.#",
    " ## #..#..#..#..#",
    "#..##..#..#..#..#",
    "#...#...........#",
    " #..#...........#",
    "  #.............#",
    "  #.............#",
    "   #............#",
    "   #...........#",
    "    #..........#",
    "    #..........#",
    "     #........#",
    "     #........#",
    "     ##########",
};
constexpr TPoint HandHotSpot(5, 0);

// Menu glyphs: a tick and a round dot in a 16 x 16 cell, and the 4 x 7 sub-menu arrow.
const TDrawing CheckGlyph = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "..........#.....",
    ".........##.....",
    "....#...###.....",
    "....##.###......",
    "....#####.......",
    ".....###........",
    "......#.........",
    "................",
    "................",
    "................",
    "................",
};
const TDrawing RadioGlyph = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "......####......",
    ".....######.....",
    ".....######.....",
    ".....######.....",
    ".....######.....",
    "......####......",
    "................",
    "................",
    "................",
    "................",
    "................",
};
const TDrawing SubMenuGlyph = {
    "#...",
    "##..",
    "###.",
    "####",
    "###.",
    "##..",
    "#...",
};

// The tab set's button pictures, 9 x 9: scroll forward and back, the tab list and close.
const TDrawing TabSetNextGlyph = {
    ".........",
    "...#.....",
    "...##....",
    "...###...",
    "...####..",
    "...###...",
    "...##....",
    "...#.....",
    ".........",
};
const TDrawing TabSetPrevGlyph = {
    ".........",
    ".....#...",
    "....##...",
    "...###...",
    "..####...",
    "...###...",
    "....##...",
    ".....#...",
    ".........",
};
const TDrawing TabSetListGlyph = {
    ".........",
    ".#######.",
    ".........",
    ".#######.",
    "..#####..",
    "...###...",
    "....#....",
    ".........",
    ".........",
};
const TDrawing TabSetCloseGlyph = {
    ".........",
    ".##...##.",
    "..##.##..",
    "...###...",
    "....#....",
    "...###...",
    "..##.##..",
    ".##...##.",
    ".........",
};

// The pager's button pictures, 9 x 9: a white symbol ('o') in a dark outline ('#') on paper ('.') that
// the pictures draw see-through (so the bottom-left pixel must be paper). Forward, back, down, up, the page
// list and close.
const TDrawing PagerNextGlyph = {
    ".........",
    ".##......",
    ".#o#.....",
    "..#o#....",
    "...#o#...",
    "..#o#....",
    ".#o#.....",
    ".##......",
    ".........",
};
const TDrawing PagerPrevGlyph = {
    ".........",
    "......##.",
    ".....#o#.",
    "....#o#..",
    "...#o#...",
    "....#o#..",
    ".....#o#.",
    "......##.",
    ".........",
};
const TDrawing PagerDownGlyph = {
    ".........",
    ".........",
    "#.......#",
    "#o#...#o#",
    ".#o#.#o#.",
    "..#o#o#..",
    "...#o#...",
    "....#....",
    ".........",
};
const TDrawing PagerUpGlyph = {
    ".........",
    "....#....",
    "...#o#...",
    "..#o#o#..",
    ".#o#.#o#.",
    "#o#...#o#",
    "#.......#",
    ".........",
    ".........",
};
const TDrawing PagerListGlyph = {
    ".........",
    ".........",
    ".........",
    ".........",
    ".#######.",
    ".#ooooo#.",
    "..#ooo#..",
    "...#o#...",
    "....#....",
};
const TDrawing PagerCloseGlyph = {
    ".........",
    ".##...##.",
    ".#o#.#o#.",
    "..#o#o#..",
    "...#o#...",
    "..#o#o#..",
    ".#o#.#o#.",
    ".##...##.",
    ".........",
};

// The data-aware glow button's action glyphs, 16 by 16: ink on magenta, which is see-through.
const TDrawing DbGlyphFirst = {
    "................",
    "................",
    "................",
    "...##......##...",
    "...##.....###...",
    "...##....####...",
    "...##...#####...",
    "...##..######...",
    "...##..######...",
    "...##...#####...",
    "...##....####...",
    "...##.....###...",
    "...##......##...",
    "................",
    "................",
    "................",
};
const TDrawing DbGlyphPrior = {
    "................",
    "................",
    "................",
    "..........##....",
    ".........###....",
    "........####....",
    ".......#####....",
    "......######....",
    "......######....",
    ".......#####....",
    "........####....",
    ".........###....",
    "..........##....",
    "................",
    "................",
    "................",
};
const TDrawing DbGlyphNext = {
    "................",
    "................",
    "................",
    "....##..........",
    "....###.........",
    "....####........",
    "....#####.......",
    "....######......",
    "....######......",
    "....#####.......",
    "....####........",
    "....###.........",
    "....##..........",
    "................",
    "................",
    "................",
};
const TDrawing DbGlyphLast = {
    "................",
    "................",
    "................",
    "...##......##...",
    "...###.....##...",
    "...####....##...",
    "...#####...##...",
    "...######..##...",
    "...######..##...",
    "...#####...##...",
    "...####....##...",
    "...###.....##...",
    "...##......##...",
    "................",
    "................",
    "................",
};
const TDrawing DbGlyphInsert = {
    "................",
    "................",
    "................",
    "......###.......",
    "......###.......",
    "......###.......",
    "...#########....",
    "...#########....",
    "...#########....",
    "......###.......",
    "......###.......",
    "......###.......",
    "................",
    "................",
    "................",
    "................",
};
const TDrawing DbGlyphDelete = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "...#########....",
    "...#########....",
    "...#########....",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
};
const TDrawing DbGlyphEdit = {
    "................",
    "................",
    "...........##...",
    "..........####..",
    ".........#.####.",
    "........#...##..",
    ".......#...#....",
    "......#...#.....",
    ".....#...#......",
    "....#...#.......",
    "...##..#........",
    "...###.#........",
    "...#####........",
    "................",
    "................",
    "................",
};
const TDrawing DbGlyphPost = {
    "................",
    "................",
    "................",
    "............##..",
    "...........###..",
    "..........###...",
    ".........###....",
    "..##....###.....",
    "..###..###......",
    "...######.......",
    "....####........",
    ".....##.........",
    "................",
    "................",
    "................",
    "................",
};
const TDrawing DbGlyphCancel = {
    "................",
    "................",
    "................",
    "...##......##...",
    "...###....###...",
    "....###..###....",
    ".....######.....",
    "......####......",
    "......####......",
    ".....######.....",
    "....###..###....",
    "...###....###...",
    "...##......##...",
    "................",
    "................",
    "................",
};
const TDrawing DbGlyphRefresh = {
    "................",
    "................",
    ".....#####......",
    "....##...##.#...",
    "...##.....###...",
    "...#.....####...",
    "..##............",
    "..##............",
    "..##.......##...",
    "..##.......##...",
    "...#.......#....",
    "...##.....##....",
    "....##...##.....",
    ".....#####......",
    "................",
    "................",
};

// The glyphs of the chart editors' buttons that move list items: an arrow in a 12 x 14 cell, drawn
// twice side by side (enabled, then disabled) as two-glyph buttons take them.
const TDrawing ArrowUpGlyph = {
    "............",
    "............",
    ".....##.....",
    "....####....",
    "...######...",
    "..########..",
    ".##########.",
    "....####....",
    "....####....",
    "....####....",
    "....####....",
    "....####....",
    "............",
    "............",
};

// clang-format on

// The chart brush editor's fine patterns, 16 x 16: four rows of 16 pixels, repeated four times from the
// top; the leftmost pixel is the highest bit and 1 is ink.
constexpr uint16_t kBrushPatternRows[][4] = {
    {0x5555, 0xFFFF, 0x5555, 0xFFFF}, // Fill 80%
    {0xAAAA, 0x5555, 0xAAAA, 0x5555}, // Fill 60%
    {0x0000, 0x5555, 0x0000, 0x5555}, // Fill 40%
    {0x0000, 0x4444, 0x0000, 0x1111}, // Fill 20%
    {0x8888, 0x0000, 0x0000, 0x0000}, // Fill 10%
    {0x1041, 0x28A2, 0x4514, 0x8208}, // Zig zag
    {0x4444, 0x4444, 0x4444, 0x4444}, // Vertical small
    {0x0000, 0xFFFF, 0x0000, 0x0000}, // Horiz. small
    {0x2222, 0x1111, 0x8888, 0x4444}, // Diag. small
    {0x4444, 0x8888, 0x1111, 0x2222}, // Back Diag. small
    {0x4444, 0xFFFF, 0x4444, 0x4444}, // Cross small
    {0x4444, 0xAAAA, 0x1111, 0xAAAA}, // Diag. Cross small
};

// The office check box and radio button glyphs: one picture per checked state and look (normal, hot,
// pressed). The controls draw them transparent with their bottom-left pixel's colour, so that colour is
// kept out of everything that must show: the outer ring of the check box and the corners of the radio.
enum TGlyphLook { glNormal, glHot, glDown };

struct TGlyphColours {
    uint32_t Frame, InnerRing, FaceTop, FaceBottom, Mark;
};

constexpr TGlyphColours kGlyphColours[] = {
    {0x808080, 0xFCFCFC, 0xDCDCDC, 0xFAFAFA, 0x2A2A2A}, // gray and white
    {0x7F9DB9, 0xF4FCFF, 0xC6F0FA, 0xF2FCFF, 0x1C4A7A}, // blue-gray ring, light cyan face
    {0x1C3A6B, 0xDCE8FA, 0xA8C8F0, 0xD6E6FC, 0x10284C}, // dark blue ring, light blue face
};
static_assert(std::size(kGlyphColours) == glDown + 1);

constexpr uint32_t kCheckSeeThrough = 0xFF00FF;
constexpr uint32_t kRadioSeeThrough = 0xFFFFFF;

uint32_t Mix(uint32_t from, uint32_t to, int step, int steps) {
    uint32_t r = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = static_cast<int>((from >> shift) & 0xFF), b = static_cast<int>((to >> shift) & 0xFF);
        r |= static_cast<uint32_t>(a + (b - a) * step / steps) << shift;
    }
    return r;
}

TDib OfficeCheckGlyph(bool checked, TGlyphLook look) {
    const TGlyphColours& c = kGlyphColours[look];
    constexpr int n = 13;
    TDib dib(n, n, pf24bit);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int ring = std::min(std::min(x, y), std::min(n - 1 - x, n - 1 - y));
            uint32_t rgb = ring == 0   ? kCheckSeeThrough
                           : ring == 1 ? c.Frame
                           : ring == 2 ? c.InnerRing
                                       : Mix(c.FaceTop, c.FaceBottom, y - 3, n - 7);
            dib.SetPixel(x, y, rgb);
        }
    if (checked) {
        // A tick three pixels thick over seven columns.
        constexpr int rise[] = {2, 3, 4, 3, 2, 1, 0};
        for (int i = 0; i < 7; ++i)
            for (int k = 0; k < 3; ++k)
                dib.SetPixel(3 + i, 3 + rise[i] + k, c.Mark);
    }
    return dib;
}

TDib OfficeRadioGlyph(bool checked, TGlyphLook look) {
    const TGlyphColours& c = kGlyphColours[look];
    constexpr int n = 12;
    TDib dib(n, n, pf24bit);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = x - 5.5, dy = y - 5.5;
            double d = std::sqrt(dx * dx + dy * dy);
            uint32_t rgb = d > 6.0               ? kRadioSeeThrough
                           : d > 5.0             ? c.Frame
                           : d > 4.0             ? c.InnerRing
                           : checked && d <= 2.3 ? c.Mark
                                                 : Mix(c.FaceTop, c.FaceBottom, y - 2, n - 5);
            dib.SetPixel(x, y, rgb);
        }
    return dib;
}

void Save(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const std::string path = std::string(LUMETRA_RESOURCE_DIR) + "/" + relative;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        std::exit(1);
    }
    std::cout << path << " (" << bytes.size() << " bytes)\n";
}

void SaveGlyph(const std::string& relative, const TDrawing& drawing) {
    TDib dib(static_cast<int>(drawing[0].size()), static_cast<int>(drawing.size()), pf1bit);
    dib.Palette = {0x000000, 0xFFFFFF};
    for (int y = 0; y < dib.Height; ++y)
        for (int x = 0; x < dib.Width; ++x)
            dib.SetPixel(x, y, drawing[y][x] == '#' ? 0x000000 : 0xFFFFFF);
    Save(relative, WriteBmp(dib));
}

// An 8-bit picture whose paper, the colour of its bottom-left pixel, the component set's pictures draw
// see-through.
void SavePicture8(const std::string& relative, const TDrawing& drawing) {
    TDib dib(static_cast<int>(drawing[0].size()), static_cast<int>(drawing.size()), pf8bit);
    dib.Palette.assign(256, 0);
    dib.Palette[0] = 0xFF00FF; // paper
    dib.Palette[1] = 0x000000; // ink
    for (int y = 0; y < dib.Height; ++y)
        for (int x = 0; x < dib.Width; ++x)
            dib.Row(y)[x] = drawing[y][x] == '#' ? 1 : 0;
    Save(relative, WriteBmp(dib));
}

// A 256-colour picture of a white symbol with a teal outline on a pale paper, the colour of its
// bottom-left pixel, that the component set's pictures draw see-through.
void SaveOutlinedPicture8(const std::string& relative, const TDrawing& drawing) {
    TDib dib(static_cast<int>(drawing[0].size()), static_cast<int>(drawing.size()), pf8bit);
    dib.Palette.assign(256, 0);
    dib.Palette[0] = 0xEFEFDE; // paper
    dib.Palette[1] = 0x847B42; // outline
    dib.Palette[2] = 0xFFFFFF; // symbol
    for (int y = 0; y < dib.Height; ++y)
        for (int x = 0; x < dib.Width; ++x) {
            const char c = drawing[y][x];
            dib.Row(y)[x] = c == '#' ? 1 : c == 'o' ? 2 : 0;
        }
    Save(relative, WriteBmp(dib));
}

// A colour glyph on magenta: ink in the given colour; a disabled glyph is grey ink with a white relief
// below and to the right, as greyed glyphs are drawn.
// A pixel of a colour glyph on magenta paper: dark blue ink, or grey ink with a white relief below and to
// the right when disabled.
uint32_t ColourGlyphPixel(const TDrawing& drawing, int x, int y, bool enabled) {
    auto ink = [&](int x, int y) {
        return y >= 0 && x >= 0 && y < static_cast<int>(drawing.size()) &&
               x < static_cast<int>(drawing[0].size()) && drawing[y][x] == '#';
    };
    if (ink(x, y))
        return enabled ? 0x1F3F7F : 0x808080;
    if (!enabled && ink(x - 1, y - 1))
        return 0xFFFFFF;
    return 0xFF00FF;
}

void SaveColourGlyph(const std::string& relative, const TDrawing& drawing, bool enabled) {
    TDib dib(static_cast<int>(drawing[0].size()), static_cast<int>(drawing.size()), pf24bit);
    for (int y = 0; y < dib.Height; ++y)
        for (int x = 0; x < dib.Width; ++x)
            dib.SetPixel(x, y, ColourGlyphPixel(drawing, x, y, enabled));
    Save(relative, WriteBmp(dib));
}

// The enabled and the disabled colour glyph side by side, as a two-glyph speed button takes them.
void SavePairedColourGlyph(const std::string& relative, const TDrawing& drawing) {
    const int w = static_cast<int>(drawing[0].size());
    TDib dib(2 * w, static_cast<int>(drawing.size()), pf24bit);
    for (int y = 0; y < dib.Height; ++y)
        for (int x = 0; x < dib.Width; ++x)
            dib.SetPixel(x, y, ColourGlyphPixel(drawing, x % w, y, x < w));
    Save(relative, WriteBmp(dib));
}

// A pattern of the brush editor: one bit per pixel, palette entry 1 black ink, so the file's rows hold the
// pattern's bits as they stand.
void SaveBrushPattern(const std::string& relative, const uint16_t (&rows)[4]) {
    TDib dib(16, 16, pf1bit);
    dib.Palette = {0xFFFFFF, 0x000000};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            dib.SetPixel(x, y, (rows[y % 4] >> (15 - x)) & 1 ? 0x000000 : 0xFFFFFF);
    Save(relative, WriteBmp(dib));
}

// Value noise that tiles over a square of the given size: lattice values every `cell` pixels, smoothly
// interpolated, so a texture used as a brush pattern shows no seams.
double LatticeValue(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double TileNoise(double x, double y, int size, int cell, int seed) {
    const int n = size / cell;
    const double fx = x / cell, fy = y / cell;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(fx - x0), ty = smooth(fy - y0);
    auto at = [&](int i, int j) { return LatticeValue(((i % n) + n) % n, ((j % n) + n) % n, seed); };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Two octaves of the noise, 0 to 1.
double TileTurbulence(double x, double y, int size, int seed) {
    return (TileNoise(x, y, size, size / 2, seed) * 2 + TileNoise(x, y, size, size / 4, seed + 1)) / 3;
}

uint32_t Rgb(double r, double g, double b) {
    auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// The brush editor's textures, in colour; each tiles.
enum TTexture { txMetal, txWood, txStone, txClouds, txGrass, txFire, txSnow };

uint32_t TexturePixel(TTexture texture, int x, int y, int size) {
    switch (texture) {
    case txMetal: {
        // Brushed steel: fine horizontal streaks over a soft sheen.
        double streak = TileNoise(x * 0.25, y, size, 2, 11) * 40;
        double sheen = 30 * std::cos((y + 0.5) * 2 * 3.14159265 / size);
        double v = 165 + streak + sheen;
        return Rgb(v, v + 2, v + 8);
    }
    case txWood: {
        // Rings around a centre off the tile, bent by noise, in browns.
        double d = std::sin((x + 0.5) * 2 * 3.14159265 / size) * 2 + TileTurbulence(x, y, size, 21) * 3 +
                   (y + 0.5) * 2 * 3.14159265 / size;
        double ring = 0.5 + 0.5 * std::sin(d * 3);
        return Rgb(120 + 60 * ring, 70 + 35 * ring, 25 + 15 * ring);
    }
    case txStone: {
        double grain = TileTurbulence(x, y, size, 31);
        double speck = LatticeValue(x, y, 32) > 0.85 ? -35 : 0;
        double v = 110 + grain * 80 + speck;
        return Rgb(v, v - 4, v - 10);
    }
    case txClouds: {
        double cloud = std::clamp((TileTurbulence(x, y, size, 41) - 0.35) * 2.5, 0.0, 1.0);
        return Rgb(80 + 175 * cloud, 140 + 115 * cloud, 230 + 25 * cloud);
    }
    case txGrass: {
        // Short dark blades on a meadow green.
        double base = TileTurbulence(x, y, size, 51);
        double blade = std::fmod(x * 5 + (y / 3) * 7, 6) < 1.5 ? -40 : 0;
        return Rgb(40 + 30 * base, 120 + 60 * base + blade, 30 + 20 * base);
    }
    case txFire: {
        // Tongues of flame: noise stretched upwards, from deep red through orange to yellow.
        double heat = std::clamp(
            (TileNoise(x * 2, y, size, size / 4, 61) * 2 + TileTurbulence(x, y, size, 62)) / 3 * 1.6 - 0.3,
            0.0, 1.0);
        return Rgb(170 + 85 * std::min(1.0, heat * 2), 30 + 210 * heat * heat, 20 * heat);
    }
    case txSnow: {
        // White flakes on a pale blue-white ground.
        double ground = TileTurbulence(x, y, size, 71);
        bool flake = LatticeValue(x, y, 72) > 0.93;
        if (flake)
            return 0xFFFFFF;
        return Rgb(215 + 25 * ground, 228 + 20 * ground, 245 + 10 * ground);
    }
    }
    return 0;
}

void SaveTexture(const std::string& relative, TTexture texture, int size) {
    TDib dib(size, size, pf24bit);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            dib.SetPixel(x, y, TexturePixel(texture, x, y, size));
    Save(relative, WriteBmp(dib));
}

// A 16-colour picture of two glyphs side by side on magenta paper: black ink, then the same drawing
// disabled (grey ink with a white relief below and to the right). Flipped upside down when asked.
void SavePairedGlyph4(const std::string& relative, const TDrawing& drawing, bool flipped) {
    const int w = static_cast<int>(drawing[0].size());
    const int h = static_cast<int>(drawing.size());
    TDib dib(2 * w, h, pf4bit);
    dib.Palette = TDib::DefaultPalette(pf4bit);
    auto ink = [&](int x, int y) {
        return y >= 0 && x >= 0 && y < h && x < w && drawing[flipped ? h - 1 - y : y][x] == '#';
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            dib.SetPixel(x, y, ink(x, y) ? 0x000000 : 0xFF00FF);
            uint32_t disabled = 0xFF00FF;
            if (ink(x, y))
                disabled = 0x808080;
            else if (ink(x - 1, y - 1))
                disabled = 0xFFFFFF;
            dib.SetPixel(w + x, y, disabled);
        }
    Save(relative, WriteBmp(dib));
}

// The chart library's about artwork: a pale sky over a measured signal, a line camera's row of pixels
// as bars with the signal's smoothed line above them, standing on a plain floor where the about form
// puts its link. Drawn once; the about form stretches it.
void SaveAboutArt(const std::string& relative) {
    const int w = 342, h = 127, floor = 92;
    TDib dib(w, h, pf24bit);
    auto signal = [&](double x) {
        const double t = x / w;
        return 0.15 + 0.6 * std::exp(-std::pow((t - 0.62) / 0.11, 2)) +
               0.15 * std::exp(-std::pow((t - 0.25) / 0.06, 2));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = double(y) / floor;
            uint32_t c = Rgb(200 + 45 * v, 215 + 35 * v, 240 + 12 * v);
            const int bar = x / 9;
            const double top = floor - signal(bar * 9 + 4.5) * (floor - 12);
            if (x % 9 < 7 && y >= top && y < floor)
                c = Rgb(90 + 80 * (y - top) / (floor - top), 140 + 60 * (y - top) / (floor - top), 215);
            const double line = floor - signal(x) * (floor - 12) - 5;
            if (std::abs(y - line) < 1.6)
                c = Rgb(230, 120, 30);
            if (y >= floor)
                c = y == floor ? Rgb(120, 130, 150) : Rgb(248, 248, 250);
            dib.SetPixel(x, y, c);
        }
    Save(relative, WriteBmp(dib));
}

// The library's emblem over the artwork: a lens ring around a rising curve, on magenta paper, which the
// about form shows as transparent.
void SaveAboutEmblem(const std::string& relative) {
    const int size = 48;
    TDib dib(size, size, pf24bit);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double r = std::hypot(x - c, y - c);
            uint32_t colour = 0xFF00FF;
            if (r > 19 && r < 23)
                colour = Rgb(235, 235, 245);
            else if (r <= 19) {
                const double curve = c + 12 - 24 / (1 + std::exp(-(x - c) / 4.0));
                colour = std::abs(y - curve) < 2 ? Rgb(255, 210, 90) : Rgb(30, 50, 110);
            }
            dib.SetPixel(x, y, colour);
        }
    Save(relative, WriteBmp(dib));
}

void SaveCursor(const std::string& relative, const TDrawing& drawing, TPoint hotSpot, int size) {
    TCursorPicture cursor;
    cursor.Image = TPixelImage(size, size);
    cursor.HotSpot = hotSpot;
    for (int y = 0; y < static_cast<int>(drawing.size()); ++y)
        for (int x = 0; x < static_cast<int>(drawing[y].size()); ++x) {
            char c = drawing[y][x];
            if (c != ' ')
                cursor.Image.Row(y)[x] = c == '#' ? 0xFF000000u : 0xFFFFFFFFu;
        }
    Save(relative, WriteCur({cursor}));
}

} // namespace

int main() {
    SaveCursor("cursors/PlotCursorHand.cur", HandCursor, HandHotSpot, 32);
    SaveGlyph("bitmaps/KvxCheckItem.bmp", CheckGlyph);
    SaveGlyph("bitmaps/KvxRadioItem.bmp", RadioGlyph);
    SaveGlyph("bitmaps/KvxSubMenuItem.bmp", SubMenuGlyph);
    SavePicture8("bitmaps/KvxTsNext.bmp", TabSetNextGlyph);
    SavePicture8("bitmaps/KvxTsPrev.bmp", TabSetPrevGlyph);
    SavePicture8("bitmaps/KvxTsList.bmp", TabSetListGlyph);
    SavePicture8("bitmaps/KvxTsClose.bmp", TabSetCloseGlyph);
    SaveOutlinedPicture8("bitmaps/KvxAoNext.bmp", PagerNextGlyph);
    SaveOutlinedPicture8("bitmaps/KvxAoPrev.bmp", PagerPrevGlyph);
    SaveOutlinedPicture8("bitmaps/KvxAoDown.bmp", PagerDownGlyph);
    SaveOutlinedPicture8("bitmaps/KvxAoUp.bmp", PagerUpGlyph);
    SaveOutlinedPicture8("bitmaps/KvxAoList.bmp", PagerListGlyph);
    SaveOutlinedPicture8("bitmaps/KvxAoClose.bmp", PagerCloseGlyph);
    SavePairedGlyph4("bitmaps/PlotArrowUp.bmp", ArrowUpGlyph, false);
    SavePairedGlyph4("bitmaps/PlotArrowDown.bmp", ArrowUpGlyph, true);
    SaveColourGlyph("bitmaps/DbImgFirst.bmp", DbGlyphFirst, true);
    SaveColourGlyph("bitmaps/DbImgFirstD.bmp", DbGlyphFirst, false);
    SaveColourGlyph("bitmaps/DbImgPrior.bmp", DbGlyphPrior, true);
    SaveColourGlyph("bitmaps/DbImgPriorD.bmp", DbGlyphPrior, false);
    SaveColourGlyph("bitmaps/DbImgNext.bmp", DbGlyphNext, true);
    SaveColourGlyph("bitmaps/DbImgNextD.bmp", DbGlyphNext, false);
    SaveColourGlyph("bitmaps/DbImgLast.bmp", DbGlyphLast, true);
    SaveColourGlyph("bitmaps/DbImgLastD.bmp", DbGlyphLast, false);
    SaveColourGlyph("bitmaps/DbImgInsert.bmp", DbGlyphInsert, true);
    SaveColourGlyph("bitmaps/DbImgInsertD.bmp", DbGlyphInsert, false);
    SaveColourGlyph("bitmaps/DbImgDelete.bmp", DbGlyphDelete, true);
    SaveColourGlyph("bitmaps/DbImgDeleteD.bmp", DbGlyphDelete, false);
    SaveColourGlyph("bitmaps/DbImgEdit.bmp", DbGlyphEdit, true);
    SaveColourGlyph("bitmaps/DbImgEditD.bmp", DbGlyphEdit, false);
    SaveColourGlyph("bitmaps/DbImgPost.bmp", DbGlyphPost, true);
    SaveColourGlyph("bitmaps/DbImgPostD.bmp", DbGlyphPost, false);
    SaveColourGlyph("bitmaps/DbImgCancel.bmp", DbGlyphCancel, true);
    SaveColourGlyph("bitmaps/DbImgCancelD.bmp", DbGlyphCancel, false);
    SaveColourGlyph("bitmaps/DbImgRefresh.bmp", DbGlyphRefresh, true);
    SaveColourGlyph("bitmaps/DbImgRefreshD.bmp", DbGlyphRefresh, false);
    // Named by checked (C) or not (U), then hot (H) or pressed (D).
    const char* const lookSuffix[] = {"", "H", "D"};
    for (bool checked : {true, false})
        for (TGlyphLook look : {glNormal, glHot, glDown}) {
            std::string state = std::string(checked ? "C" : "U") + lookSuffix[look];
            Save("bitmaps/KVXOFC" + state + ".bmp", WriteBmp(OfficeCheckGlyph(checked, look)));
            Save("bitmaps/KVXOFR" + state + ".bmp", WriteBmp(OfficeRadioGlyph(checked, look)));
        }
    for (size_t i = 0; i < std::size(kBrushPatternRows); ++i)
        SaveBrushPattern("bitmaps/PlotBrush" + std::to_string(i + 1) + ".bmp", kBrushPatternRows[i]);
    SaveTexture("bitmaps/PlotTextureMetal.bmp", txMetal, 16);
    SaveTexture("bitmaps/PlotTextureWood.bmp", txWood, 16);
    SaveTexture("bitmaps/PlotTextureStone.bmp", txStone, 16);
    SaveTexture("bitmaps/PlotTextureClouds.bmp", txClouds, 32);
    SaveTexture("bitmaps/PlotTextureGrass.bmp", txGrass, 32);
    SaveTexture("bitmaps/PlotTextureFire.bmp", txFire, 32);
    SaveTexture("bitmaps/PlotTextureSnow.bmp", txSnow, 32);
    SaveAboutArt("bitmaps/PlotAboutArt.bmp");
    const std::pair<const char*, const TDrawing*> navigator[] = {
        {"First", &DbGlyphFirst}, {"Prior", &DbGlyphPrior},   {"Next", &DbGlyphNext},
        {"Last", &DbGlyphLast},   {"Insert", &DbGlyphInsert}, {"Delete", &DbGlyphDelete},
        {"Edit", &DbGlyphEdit},   {"Post", &DbGlyphPost},     {"Cancel", &DbGlyphCancel},
    };
    for (const auto& [name, drawing] : navigator)
        SavePairedColourGlyph(std::string("bitmaps/PlotNav_") + name + ".bmp", *drawing);
    SaveAboutEmblem("bitmaps/PlotAboutEmblem.bmp");
    return 0;
}
