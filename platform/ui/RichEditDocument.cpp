/*
 * Keeps a text as parallel arrays, one code point and one format id per position, beside a list of
 * paragraph formats and their start positions. Formats live in a table that counts the characters
 * using them, so edits deal in small ids and adjust the counts as they go. Inserting and erasing
 * clamp the position, splice the arrays, then recompute paragraph starts from the first paragraph
 * touched. Changed comes last, so a listener reads a document that is already consistent. Three
 * things must hold by then: ids and characters are equal in number, the counts match the ids, and
 * there is one paragraph more than there are breaks.
 */
#include "platform/ui/RichEditDocument.h"

#include <algorithm>
#include <unordered_map>

#include "platform/rtl/StringUtils.h"

namespace plat {

namespace {
int CountBreaks(std::u32string_view s) {
    return static_cast<int>(std::count(s.begin(), s.end(), RichParagraphBreak));
}
} // namespace

size_t TCharFormatHash::operator()(const TCharFormat& Format) const {
    size_t hash = std::hash<std::string>()(Format.Name);
    // Folds a value into the running hash. The shifts of the old hash make the order of the calls
    // matter.
    auto mix = [&hash](uint64_t Value) {
        hash ^= std::hash<uint64_t>()(Value) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    };
    mix(static_cast<uint32_t>(Format.Color));
    // The charset sits in the low bits, the style from bit 8 and the size from bit 16. A clash of
    // hashes costs only an extra comparison, since FindFormat compares whole formats.
    mix(static_cast<uint64_t>(static_cast<uint32_t>(Format.HalfPoints)) << 16 |
        static_cast<uint64_t>(Format.Style) << 8 | Format.Charset);
    return hash;
}

// Even an empty document has one paragraph, starting at 0. The paragraph lookups and clamps rely
// on there being at least one.
TRichDocument::TRichDocument() {
    ResetFormats();
    FParas.emplace_back();
    FParaStart.push_back(0);
}

std::u32string TRichDocument::Normalize(std::u32string_view Text) {
    std::u32string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        char32_t c = Text[i];
        // A "\r\n" pair must count as one break, so "a\r\nb" gives three characters. Surrogates
        // and values above 0x10FFFF are dropped as well, as they are no characters of their own.
        if (c == '\r') {
            out.push_back(RichParagraphBreak);
            if (i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out.push_back(RichParagraphBreak);
        } else if (c == '\t' || (c >= 0x20 && c != 0x7F && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF)) {
            out.push_back(c);
        }
    }
    return out;
}

std::u32string TRichDocument::Text(int Pos, int Len) const {
    // Pos is clamped first, so that Length() - Pos cannot be negative as the limit for Len. With 5
    // characters, Pos 3 and Len 10 give the last 2.
    Pos = std::clamp(Pos, 0, Length());
    Len = std::clamp(Len, 0, Length() - Pos);
    return FChars.substr(Pos, Len);
}

std::string TRichDocument::PlainText(int Pos, int Len, std::string_view LineBreak) const {
    std::string out;
    for (char32_t c : Text(Pos, Len)) {
        if (c == RichParagraphBreak)
            out.append(LineBreak);
        else
            AppendUtf8(out, c);
    }
    return out;
}

uint32_t TRichDocument::FindFormat(const TCharFormat& Format, size_t Hash) {
    auto [first, last] = FFormatIds.equal_range(Hash);
    // Different formats can share a hash, so the hash only narrows the search and equality
    // decides.
    for (auto it = first; it != last; ++it) {
        ++FWork.Compared;
        if (FFormats[it->second] == Format)
            return it->second;
    }
    return UINT32_MAX;
}

// Answers the id of a format, adding it to the table if needed. A new id starts with a count of 0,
// so the caller has to add its characters to FUses before anything releases them.
uint32_t TRichDocument::FormatId(const TCharFormat& Format) {
    size_t hash = TCharFormatHash()(Format);
    uint32_t id = FindFormat(Format, hash);
    if (id != UINT32_MAX)
        return id;
    if (FFreeIds.empty()) {
        id = static_cast<uint32_t>(FFormats.size());
        FFormats.push_back(Format);
        FUses.push_back(0);
    } else {
        id = FFreeIds.back();
        FFreeIds.pop_back();
        // The count of a reused slot needs no reset: Release brought it down to 0 before freeing
        // the id.
        FFormats[id] = Format;
    }
    FFormatIds.emplace(hash, id);
    return id;
}

void TRichDocument::Release(uint32_t Id, int Count) {
    FUses[Id] -= Count;
    if (FUses[Id] > 0)
        return;
    // The freed format is still in its slot, so its hash can be computed again to find the entry.
    // Only the entry with this id may go, as another format can have the same hash.
    auto [first, last] = FFormatIds.equal_range(TCharFormatHash()(FFormats[Id]));
    for (auto it = first; it != last; ++it) {
        if (it->second == Id) {
            FFormatIds.erase(it);
            break;
        }
    }
    FFreeIds.push_back(Id);
}

// Gives the default format id 0 with no characters using it. All earlier ids lose their meaning,
// so the ids in FFmt have to be gone or rebuilt by the caller.
void TRichDocument::ResetFormats() {
    FFormats.assign(1, FDefault);
    FUses.assign(1, 0);
    FFreeIds.clear();
    FFormatIds.clear();
    FFormatIds.emplace(TCharFormatHash()(FDefault), 0);
}

TCharFormat TRichDocument::FormatForInsertAt(int Pos) const {
    Pos = std::clamp(Pos, 0, Length());
    if (Pos > 0)
        return FormatAt(Pos - 1);
    if (Pos < Length())
        return FormatAt(Pos);
    return FDefault;
}

void TRichDocument::SetDefaultFormat(const TCharFormat& Value) {
    if (Value == FDefault)
        return;
    // The old default is looked up before FDefault changes. It may be missing, when no character
    // uses it any more, and then there is no text to convert.
    uint32_t oldId = FindFormat(FDefault, TCharFormatHash()(FDefault));
    FDefault = Value;
    if (oldId != UINT32_MAX) {
        // The new id is taken while the old one is still held, so the two cannot be the same slot.
        // Value may already be in use, which is why counts are added: 30 characters of the old
        // format and 5 of the new make 35.
        uint32_t newId = FormatId(Value);
        std::replace(FFmt.begin(), FFmt.end(), oldId, newId);
        FWork.Walked += Length();
        FUses[newId] += FUses[oldId];
        Release(oldId, FUses[oldId]);
    }
    Changed(0, ParagraphCount(), ParagraphCount());
}

int TRichDocument::ParagraphOf(int Pos) const {
    Pos = std::clamp(Pos, 0, Length());
    // Finds the first start beyond Pos and steps back one. With starts 0 and 4, position 3 (the
    // break) is in paragraph 0 and position 4 in paragraph 1. The first start is 0, so the result
    // is never negative.
    auto it = std::upper_bound(FParaStart.begin(), FParaStart.end(), Pos);
    return static_cast<int>(it - FParaStart.begin()) - 1;
}

int TRichDocument::ParagraphEnd(int Index) const {
    return Index + 1 < ParagraphCount() ? FParaStart[Index + 1] - 1 : Length();
}

// Finds the starts after FromPara by scanning for breaks. FChars and FParas must already have
// their new content and FromPara's own start must still be right. The scan has no end check: it
// relies on a break standing before each later paragraph. For "ab\ncd" it gives 0 and 3.
void TRichDocument::RebuildParaStarts(int FromPara) {
    FParaStart.resize(FParas.size());
    int pos = FParaStart[FromPara];
    for (size_t i = FromPara + 1; i < FParas.size(); ++i) {
        while (FChars[pos] != RichParagraphBreak)
            ++pos;
        FParaStart[i] = ++pos;
    }
}

void TRichDocument::Changed(int First, int OldCount, int NewCount) {
    if (OnParagraphsChanged)
        OnParagraphsChanged(First, OldCount, NewCount);
}

int TRichDocument::Insert(int Pos, std::u32string_view Text, const TCharFormat& Format) {
    std::u32string text = Normalize(Text);
    if (text.empty())
        return 0;
    Pos = std::clamp(Pos, 0, Length());
    int para = ParagraphOf(Pos);
    int breaks = CountBreaks(text);
    uint32_t id = FormatId(Format);
    FUses[id] += static_cast<int>(text.size());
    FChars.insert(static_cast<size_t>(Pos), text);
    FFmt.insert(FFmt.begin() + Pos, text.size(), id);
    // Splitting adds one paragraph per break, with the format of the one split. Inserting "x\ny"
    // at 2 in "abcd" gives "abx" and "ycd", reported as one paragraph replaced by two.
    FParas.insert(FParas.begin() + para + 1, breaks, FParas[para]);
    RebuildParaStarts(para);
    Changed(para, 1, breaks + 1);
    return static_cast<int>(text.size());
}

int TRichDocument::Insert(int Pos, const TRichDocument& Other) {
    if (Other.Empty())
        return 0;
    Pos = std::clamp(Pos, 0, Length());
    int para = ParagraphOf(Pos);
    int breaks = Other.ParagraphCount() - 1;
    // Maps the other document's ids to ids in this table, so each of its formats is looked up once
    // however many characters carry it.
    std::vector<uint32_t> ids(Other.FFormats.size(), UINT32_MAX);
    std::vector<uint32_t> fmts(Other.FFmt.size());
    for (size_t i = 0; i < fmts.size(); ++i) {
        uint32_t& id = ids[Other.FFmt[i]];
        if (id == UINT32_MAX)
            id = FormatId(Other.FFormats[Other.FFmt[i]]);
        fmts[i] = id;
        ++FUses[id];
    }
    FChars.insert(static_cast<size_t>(Pos), Other.FChars);
    FFmt.insert(FFmt.begin() + Pos, fmts.begin(), fmts.end());
    // The new entries are placeholders that the loop overwrites, together with the paragraph at
    // Pos. Text after Pos ends up in the last paragraph brought in and takes that format.
    FParas.insert(FParas.begin() + para + 1, breaks, TParaFormat());
    for (int i = 0; i <= breaks; ++i)
        FParas[para + i] = Other.FParas[i];
    RebuildParaStarts(para);
    Changed(para, 1, breaks + 1);
    return Other.Length();
}

void TRichDocument::Erase(int Pos, int Len) {
    Pos = std::clamp(Pos, 0, Length());
    Len = std::clamp(Len, 0, Length() - Pos);
    if (Len == 0)
        return;
    int para = ParagraphOf(Pos);
    // Breaks are counted and formats released while the characters and ids are still there to
    // read. Each erased break joins one following paragraph to the first.
    int breaks = CountBreaks(std::u32string_view(FChars).substr(Pos, Len));
    for (int i = Pos; i < Pos + Len; ++i)
        Release(FFmt[i], 1);
    FWork.Walked += Len;
    FChars.erase(static_cast<size_t>(Pos), static_cast<size_t>(Len));
    FFmt.erase(FFmt.begin() + Pos, FFmt.begin() + Pos + Len);
    // The merged paragraph keeps the format of the first one.
    FParas.erase(FParas.begin() + para + 1, FParas.begin() + para + 1 + breaks);
    RebuildParaStarts(para);
    Changed(para, breaks + 1, 1);
}

void TRichDocument::Clear() {
    int old = ParagraphCount();
    FChars.clear();
    FFmt.clear();
    ResetFormats();
    FParas.assign(1, TParaFormat());
    FParaStart.assign(1, 0);
    Changed(0, old, 1);
}

// Change runs once for each different format in the range, not once per character: 300 characters
// in two formats mean two calls. Its result should therefore depend only on the format it is
// given.
void TRichDocument::ModifyFormat(int Pos, int Len, const std::function<void(TCharFormat&)>& Change) {
    Pos = std::clamp(Pos, 0, Length());
    Len = std::clamp(Len, 0, Length() - Pos);
    if (Len == 0)
        return;
    std::unordered_map<uint32_t, uint32_t> mapped;
    for (int i = Pos; i < Pos + Len; ++i) {
        auto it = mapped.find(FFmt[i]);
        if (it == mapped.end()) {
            // Works on a copy, because the table entry may be shared with characters outside the
            // range and is filed under its current hash.
            TCharFormat f = FFormats[FFmt[i]];
            Change(f);
            it = mapped.emplace(FFmt[i], FormatId(f)).first;
        }
        // The new format is counted first, so a change that keeps a format does not drop it. An old
        // format is dropped with its last character: none further on carries its id.
        ++FUses[it->second];
        Release(FFmt[i], 1);
        FFmt[i] = it->second;
    }
    FWork.Walked += Len;
    // The last paragraph is taken from the last character changed. Pos + Len would name the next
    // paragraph when the range ends with a break.
    int first = ParagraphOf(Pos), last = ParagraphOf(Pos + Len - 1);
    Changed(first, last - first + 1, last - first + 1);
}

void TRichDocument::ModifyParaFormat(int FirstPara, int LastPara,
                                     const std::function<void(TParaFormat&)>& Change) {
    FirstPara = std::clamp(FirstPara, 0, ParagraphCount() - 1);
    // A LastPara before FirstPara is raised to it, so at least one paragraph is changed.
    LastPara = std::clamp(LastPara, FirstPara, ParagraphCount() - 1);
    for (int i = FirstPara; i <= LastPara; ++i)
        Change(FParas[i]);
    Changed(FirstPara, LastPara - FirstPara + 1, LastPara - FirstPara + 1);
}

void TRichDocument::SetParaFormat(int Index, const TParaFormat& Value) {
    ModifyParaFormat(Index, Index, [&](TParaFormat& f) { f = Value; });
}

std::vector<TRichRun> TRichDocument::Runs(int Para) const {
    std::vector<TRichRun> runs;
    int s = ParagraphStart(Para), e = ParagraphEnd(Para);
    for (int i = s; i < e;) {
        int j = i + 1;
        // Comparing ids is enough to find the end of a run, since the table holds each format
        // once.
        while (j < e && FFmt[j] == FFmt[i])
            ++j;
        runs.push_back({FChars.substr(i, j - i), FFormats[FFmt[i]]});
        i = j;
    }
    return runs;
}

TRichDocument TRichDocument::Slice(int Pos, int Len) const {
    Pos = std::clamp(Pos, 0, Length());
    Len = std::clamp(Len, 0, Length() - Pos);
    TRichDocument out;
    out.FDefault = FDefault;
    // The copy starts with an empty table, so it gets ids only for the formats its characters use,
    // numbered in order of appearance.
    out.FFormats.clear();
    out.FUses.clear();
    out.FFormatIds.clear();
    out.FChars = FChars.substr(Pos, Len);
    std::vector<uint32_t> ids(FFormats.size(), UINT32_MAX);
    out.FFmt.resize(Len);
    for (int i = 0; i < Len; ++i) {
        uint32_t& id = ids[FFmt[Pos + i]];
        if (id == UINT32_MAX)
            id = out.FormatId(FFormats[FFmt[Pos + i]]);
        out.FFmt[i] = id;
        ++out.FUses[id];
    }
    // An empty slice met no formats, so the table is given the default one as in a new document.
    if (out.FFormats.empty())
        out.ResetFormats();
    // The position just past the slice decides the last paragraph, so a slice ending in a break
    // keeps the empty paragraph after it. Slice(0, 3) of "ab\ncd" holds "ab\n" and two paragraphs.
    int first = ParagraphOf(Pos), last = ParagraphOf(Pos + Len);
    out.FParas.assign(FParas.begin() + first, FParas.begin() + last + 1);
    out.FParaStart.assign(1, 0);
    out.RebuildParaStarts(0);
    return out;
}

} // namespace plat
