// A cursor file differs from an icon file in two header words only: its type is 2, and each directory
// entry keeps the hot spot where an icon keeps colour planes and bit depth. So the icon reader does the
// decoding on a copy marked as an icon, and the hot spots are read beside it.
#include "platform/gfx/CursorImage.h"

#include "platform/gfx/Graphic.h"
#include "platform/gfx/Icon.h"

namespace plat {

namespace {

constexpr size_t HeaderSize = 6;
constexpr size_t DirEntrySize = 16;

[[noreturn]] void InvalidCursor(const std::string& why) {
    throw EInvalidGraphic("Cursor image is not valid: " + why);
}

// Reads a little-endian word byte by byte, so p needs no alignment: bytes 20 01 (hex) give 0x0120.
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void Set16(uint8_t* p, int v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

struct TCursorEntry {
    TIconEntry Icon;
    TPoint HotSpot;
};

// Checks the signature and the directory's length before any entry is touched, then pairs each
// decoded picture with the hot spot at the same directory index.
std::vector<TCursorEntry> ReadEntries(const uint8_t* data, size_t size) {
    if (!IsCurSignature(data, size))
        InvalidCursor("not a cursor file");
    const size_t count = U16(data + 4);
    // The count is a 16-bit word, so the sum stays at or below 6 + 16 * 65535 = 1048566 and cannot
    // wrap.
    if (HeaderSize + DirEntrySize * count > size)
        InvalidCursor("the file is truncated");
    std::vector<uint8_t> asIcon(data, data + size);
    Set16(asIcon.data() + 2, 1);
    std::vector<TIconEntry> icons;
    try {
        icons = ReadIco(asIcon.data(), asIcon.size());
    } catch (const EInvalidGraphic& e) {
        // The icon reader names icons; the user loaded a cursor.
        const std::string& message = e.Message();
        // Cuts the reader's own prefix up to the first colon and space, so that InvalidCursor can
        // put the cursor wording in front. A message without one is passed on whole.
        size_t colon = message.find(": ");
        InvalidCursor(colon == std::string::npos ? message : message.substr(colon + 2));
    }
    // Pictures and directory entries are matched by index below; with unequal counts a picture
    // could get another one's hot spot.
    if (icons.size() != count)
        InvalidCursor("the picture count does not match the directory");
    std::vector<TCursorEntry> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* dir = data + HeaderSize + DirEntrySize * i;
        TPoint hot(U16(dir + 4), U16(dir + 6));
        const TPixelImage& image = icons[i].Image;
        // Unsigned words cannot be negative, so the upper bounds are enough: a picture 32 wide
        // takes X from 0 to 31.
        if (hot.X >= image.Width || hot.Y >= image.Height)
            InvalidCursor("the hot spot lies outside the picture");
        entries.push_back({std::move(icons[i]), hot});
    }
    return entries;
}

} // namespace

bool IsCurSignature(const uint8_t* data, size_t size) {
    return data && size >= HeaderSize && U16(data) == 0 && U16(data + 2) == 2 && U16(data + 4) > 0;
}

std::vector<TCursorPicture> ReadCur(const uint8_t* data, size_t size) {
    std::vector<TCursorPicture> pictures;
    // The returned vector lives until the loop ends, so its images can be moved out rather than
    // copied.
    for (TCursorEntry& e : ReadEntries(data, size))
        pictures.push_back({std::move(e.Icon.Image), e.HotSpot});
    return pictures;
}

TCursorPicture DecodeCursor(const uint8_t* data, size_t size, int preferredSize) {
    std::vector<TCursorEntry> entries = ReadEntries(data, size);
    // With sizes 16, 48 and 64 and a preferred size of 32, 48 beats 16 because it fits and 64
    // because it is smaller. With a preferred size of 128 none fits, and 64 wins as the largest.
    auto better = [&](const TCursorEntry& a, const TCursorEntry& b) {
        const TPixelImage &ia = a.Icon.Image, &ib = b.Icon.Image;
        bool aFits = ia.Width >= preferredSize && ia.Height >= preferredSize;
        bool bFits = ib.Width >= preferredSize && ib.Height >= preferredSize;
        if (aFits != bFits)
            return aFits;
        int64_t areaA = int64_t(ia.Width) * ia.Height, areaB = int64_t(ib.Width) * ib.Height;
        if (areaA != areaB)
            return aFits ? areaA < areaB : areaA > areaB;
        return a.Icon.BitCount > b.Icon.BitCount;
    };
    // Index 0 exists, since the signature check refuses a count of zero. A full tie keeps the
    // earlier picture.
    size_t best = 0;
    for (size_t i = 1; i < entries.size(); ++i)
        if (better(entries[i], entries[best]))
            best = i;
    return {std::move(entries[best].Icon.Image), entries[best].HotSpot};
}

std::vector<uint8_t> WriteCur(const std::vector<TCursorPicture>& pictures) {
    if (pictures.empty())
        throw EInvalidGraphicOperation("Cannot save an empty cursor");
    TIcon icon;
    std::vector<TIconEntry> entries;
    for (const TCursorPicture& p : pictures) {
        if (p.Image.Empty())
            throw EInvalidGraphicOperation("Cannot add an empty picture to a cursor");
        if (p.HotSpot.X < 0 || p.HotSpot.Y < 0 || p.HotSpot.X >= p.Image.Width ||
            p.HotSpot.Y >= p.Image.Height)
            throw EInvalidGraphicOperation("The hot spot of a cursor must lie inside its picture");
        icon.AddImage(p.Image, false);
        entries.push_back(icon.Entry(icon.EntryCount() - 1));
    }
    // The list is written as an icon file and then patched: the type word becomes 2, and the two
    // words at offsets 4 and 6 of each directory entry take the hot spot, where ReadEntries looks
    // for it. This relies on the entries standing in the order of pictures.
    std::vector<uint8_t> out = WriteIco(entries);
    Set16(out.data() + 2, 2);
    for (size_t i = 0; i < pictures.size(); ++i) {
        uint8_t* dir = out.data() + HeaderSize + DirEntrySize * i;
        Set16(dir + 4, pictures[i].HotSpot.X);
        Set16(dir + 6, pictures[i].HotSpot.Y);
    }
    return out;
}

} // namespace plat
