/*
 * Carries a text drag from one window of the program to another with its own in-process forms of
 * the OLE drag interfaces. StartTextDrag wraps the text in a data object and hands it to
 * DoDragDrop, whose nested message loop looks up the target under the mouse in a map of windows
 * and calls DragEnter, DragOver, DragLeave or Drop on it. The target reads the data through
 * TEnumFormats and passes text or file names to its virtual handlers. The map holds plain
 * pointers, so a target must be revoked before it is freed; the loop checks its current target
 * against that map and not in any other way.
 */
#include "ui/controls/KvxEddd.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/rtl/StringUtils.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ModalLoop.h"
#include "ui/controls/KvxEdit.h"

using namespace plat;

namespace ui {

namespace {

// Built at first use. The map owns none of the targets: whoever registers one keeps it alive until
// it is revoked.
std::map<HWND, IDropTarget*>& Targets() {
    static std::map<HWND, IDropTarget*> targets;
    return targets;
}

// Control alone decides, so without it a drop is a move. DoDragDrop still masks the answer with
// the effects the source allows.
uint32_t EffectOf(TDragKeys Keys) {
    return (Keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// The three formats the dragged text is offered in, in enumeration order.
TFormatEtc OfferedFormat(int Index) {
    // The third entry is a placeholder: the id of rich text is known only at run time, so index 2
    // asks RichTextFormat instead.
    static const UINT formats[] = {CF_TEXT, CF_UNICODETEXT, 0};
    TFormatEtc f;
    f.Format = Index == 2 ? RichTextFormat() : formats[Index];
    return f;
}

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    // A block too short for four bytes at that offset reads as 0, which GetFileNames takes as a
    // narrow list without further checks.
    uint32_t v = 0;
    if (at + 4 <= b.size())
        std::memcpy(&v, b.data() + at, 4);
    return v;
}

} // namespace

UINT RichTextFormat() {
    static UINT id = RegisterClipboardFormat("Rich Text Format");
    return id;
}

// ---- Reading a foreign data object ------------------------------------------------------------------

TEnumFormats::TEnumFormats(IDataObject* Data) : FData(Data) {
    // The enumerator is dropped on failure because HasFormat takes a null one as "offers nothing".
    if (FData && FData->EnumFormatEtc(DATADIR_GET, FEnum) != S_OK)
        FEnum.reset();
}

bool TEnumFormats::HasFormat(UINT Format) {
    // Data that cannot list its formats offers none: the drop is refused.
    if (!FEnum)
        return false;
    // Starting over for each search makes the order of HasFormat calls irrelevant: a format passed
    // by an earlier search is found again.
    FEnum->Reset();
    FSteps = 0;
    while (true) {
        uint32_t fetched = 0;
        // The program's own enumerator answers S_FALSE with a count of 0 behind its last format,
        // which ends the loop here.
        FValid = FEnum->Next(1, &FFormat, &fetched) == S_OK && fetched == 1;
        if (!FValid)
            return false;
        ++FSteps;
        if (FFormat.Format == Format)
            return true;
    }
}

std::string TEnumFormats::GetText() {
    if (!HasFormat(CF_TEXT))
        return {};
    TFormatEtc f;
    f.Format = CF_TEXT;
    TStgMedium m;
    if (FData->GetData(f, m) != S_OK)
        return {};
    // The text ends at the first zero byte, or at the end of the block when there is none.
    auto end = std::find(m.Global.begin(), m.Global.end(), uint8_t{0});
    return std::string(m.Global.begin(), end);
}

bool TEnumFormats::GetFileNames() {
    // Cleared before the first early return, so a failed call leaves no names from an earlier one.
    FFileNames.Clear();
    if (!HasFormat(CF_HDROP))
        return false;
    TFormatEtc f;
    f.Format = CF_HDROP;
    TStgMedium m;
    if (FData->GetData(f, m) != S_OK)
        return false;
    // The block: offset of the names, the drop point, a non-client flag, a wide flag; then names each
    // ended by a zero character, the list ended by an empty name.
    const std::vector<uint8_t>& b = m.Global;
    size_t at = ReadU32(b, 0);
    // The wide flag lies at byte 16: four bytes of offset, eight of drop point and four of
    // non-client flag come before it.
    bool wide = ReadU32(b, 16) != 0;
    while (at < b.size()) {
        if (wide) {
            std::u32string name;
            while (at + 2 <= b.size()) {
                char16_t ch = static_cast<char16_t>(b[at] | (b[at + 1] << 8));
                at += 2;
                if (ch == 0)
                    break;
                name += static_cast<char32_t>(ch);
            }
            // A single leftover byte also ends here. The inner loop cannot take it, and without
            // this break the outer loop would not advance.
            if (name.empty())
                break;
            FFileNames.Add(Utf8Encode(name));
        } else {
            std::string name;
            while (at < b.size() && b[at] != 0)
                name += static_cast<char>(b[at++]);
            // Steps over the closing zero. For a name cut off by the end of the block this goes
            // one past the size, which ends the outer loop.
            ++at;
            if (name.empty())
                break;
            FFileNames.Add(name);
        }
    }
    return FFileNames.Count() > 0;
}

// ---- Drop targets -----------------------------------------------------------------------------------------

HRESULT TAEDropTarget::DragEnter(IDataObject* Data, TDragKeys Keys, TPoint, uint32_t& Effect) {
    TEnumFormats formats(Data);
    // DragOver gets no data object, so the decision is made here and kept for the DragOver and
    // Drop calls that follow.
    FAccepted = formats.HasFormat(CF_TEXT) || formats.HasFormat(CF_HDROP);
    Effect = FAccepted ? EffectOf(Keys) : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT TAEDropTarget::DragOver(TDragKeys Keys, TPoint Point, uint32_t& Effect) {
    Effect = FAccepted ? EffectOf(Keys) : DROPEFFECT_NONE;
    // The check also runs when the formats were refused, but it can only take an effect away, not
    // give one.
    bool accept = true;
    DragOverCheck(Point, accept);
    if (!accept)
        Effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT TAEDropTarget::DragLeave() {
    return S_OK;
}

HRESULT TAEDropTarget::Drop(IDataObject* Data, TDragKeys Keys, TPoint Point, uint32_t& Effect) {
    if (!FAccepted) {
        Effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Stored before the handlers run, since DropText receives no keys and TEditDropTarget reads
    // Control from this field.
    FKeys = Keys;
    FDropRefused = false;
    TEnumFormats formats(Data);
    // Data that offers both text and files reaches both handlers; they share the one FDropRefused
    // flag.
    if (formats.HasFormat(CF_TEXT))
        DropText(Point, formats.GetText());
    if (formats.HasFormat(CF_HDROP) && formats.GetFileNames())
        DropFiles(Point, formats.FileNames());
    Effect = FDropRefused ? DROPEFFECT_NONE : EffectOf(Keys);
    return S_OK;
}

HRESULT TEditDropTarget::DragLeave() {
    FEdit->HideDropCaret();
    return S_OK;
}

void TEditDropTarget::DragOverCheck(TPoint Point, bool& Accept) {
    Accept = true;
    FEdit->TrackDropCaret(Point);
}

void TEditDropTarget::DropText(TPoint Point, const std::string& Text) {
    // The edit answers false when its own selection is dropped back onto itself. The drop then
    // reports no effect and the source keeps its text.
    FDropRefused = !FEdit->DropText(Point, Text, (FKeys & MK_CONTROL) != 0);
}

// ---- Drop source and data object -------------------------------------------------------------------------

HRESULT TAEDropSource::QueryContinueDrag(bool EscapePressed, TDragKeys Keys) {
    // Escape is tested before the button, so it cancels even if the button is up by then.
    if (EscapePressed)
        return DRAGDROP_S_CANCEL;
    if (!(Keys & MK_LBUTTON))
        return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT TAEDropSource::GiveFeedback(uint32_t Effect) {
    // Holds the latest feedback for StartTextDrag. It stays false when the drag ends before any
    // feedback was given.
    FNoneFeedback = Effect == DROPEFFECT_NONE;
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

HRESULT TSourceDataObject::QueryGetData(const TFormatEtc& Format) {
    if (Format.Aspect == DVASPECT_CONTENT && (Format.Format == CF_TEXT || Format.Format == CF_UNICODETEXT) &&
        Format.Tymed == TYMED_HGLOBAL)
        return S_OK;
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const TFormatEtc& Format, TStgMedium& Medium) {
    // Emptied first, so a refused request hands back a medium with no bytes and a Tymed of 0.
    Medium = TStgMedium();
    if (QueryGetData(Format) != S_OK)
        return DV_E_FORMATETC;
    if (Format.Format == CF_TEXT) {
        Medium.Global.assign(FText.begin(), FText.end());
        Medium.Global.push_back(0);
    } else {
        for (char32_t c : Utf8Decode(FText)) {
            // Characters beyond the basic plane go as surrogate pairs.
            auto put = [&](uint16_t u) {
                Medium.Global.push_back(static_cast<uint8_t>(u & 0xFF));
                Medium.Global.push_back(static_cast<uint8_t>(u >> 8));
            };
            // U+1F600 leaves 0xF600 after the subtraction: the high part 0x3D gives 0xD83D, the
            // low part 0x200 gives 0xDE00, each written low byte first.
            if (c >= 0x10000) {
                c -= 0x10000;
                put(static_cast<uint16_t>(0xD800 + (c >> 10)));
                put(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
            } else {
                put(static_cast<uint16_t>(c));
            }
        }
        // The closing zero of 16-bit text is two bytes wide.
        Medium.Global.push_back(0);
        Medium.Global.push_back(0);
    }
    Medium.Tymed = TYMED_HGLOBAL;
    return S_OK;
}

HRESULT TSourceDataObject::GetDataHere(const TFormatEtc&, TStgMedium&) {
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetCanonicalFormatEtc(const TFormatEtc&, TFormatEtc& Out) {
    // OLE asks for a null target here even when the call is not implemented.
    Out.Target = nullptr;
    return E_NOTIMPL;
}

HRESULT TSourceDataObject::SetData(const TFormatEtc&, const TStgMedium&) {
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::EnumFormatEtc(uint32_t Direction, std::shared_ptr<IEnumFormatEtc>& Enum) {
    if (Direction == DATADIR_GET) {
        Enum = std::make_shared<TSourceEnumFormatEtc>(0);
        return S_OK;
    }
    Enum.reset();
    return E_NOTIMPL;
}

HRESULT TSourceDataObject::DAdvise() {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TSourceDataObject::DUnadvise() {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TSourceDataObject::EnumDAdvise(void*& Enum) {
    Enum = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TSourceEnumFormatEtc::Next(uint32_t Count, TFormatEtc* Formats, uint32_t* Fetched) {
    uint32_t filled = 0;
    // Asking for 5 formats from the start fills 3 and answers S_FALSE; asking for 0 fills none and
    // answers S_OK.
    while (filled < Count && FIndex < 3)
        Formats[filled++] = OfferedFormat(FIndex++);
    if (Fetched)
        *Fetched = filled;
    return filled == Count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(uint32_t Count) {
    // Added in 64 bits, so a huge Count cannot overflow the index.
    int64_t next = static_cast<int64_t>(FIndex) + Count;
    // Position 3, behind the last format, is still a valid stop: from 1, skipping 2 succeeds,
    // while skipping 3 stops at 3 with S_FALSE.
    if (next < 4) {
        FIndex = static_cast<int>(next);
        return S_OK;
    }
    FIndex = 3;
    return S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Reset() {
    FIndex = 0;
    return S_OK;
}

HRESULT TSourceEnumFormatEtc::Clone(std::shared_ptr<IEnumFormatEtc>& Enum) {
    Enum = std::make_shared<TSourceEnumFormatEtc>(FIndex);
    return S_OK;
}

// ---- The drag ------------------------------------------------------------------------------------------

bool RegisterDragDrop(HWND Wnd, IDropTarget* Target) {
    // A window holds one target; a second registration is refused and the first stays in force.
    if (!Wnd || !Target || Targets().count(Wnd))
        return false;
    Targets()[Wnd] = Target;
    return true;
}

bool RevokeDragDrop(HWND Wnd) {
    return Targets().erase(Wnd) > 0;
}

IDropTarget* DropTargetOf(HWND Wnd) {
    // Climbs from a child window to its parents, and the nearest registered one wins. It stops at
    // the first window without WS_CHILD, whose GetParent may name an owner rather than a
    // container.
    for (HWND w = Wnd; w; w = GetParent(w)) {
        auto it = Targets().find(w);
        if (it != Targets().end())
            return it->second;
        if (!(static_cast<uint32_t>(GetWindowLongPtr(w, GWL_STYLE)) & WS_CHILD))
            break;
    }
    return nullptr;
}

namespace {

// Whether a target is still registered for some window: one whose window went during the drag (and was
// freed with its control) is not told of anything more.
bool StillRegistered(IDropTarget* Target) {
    for (const auto& [wnd, target] : Targets())
        if (target == Target)
            return true;
    return false;
}

} // namespace

HRESULT DoDragDrop(HWND From, IDataObject* Data, IDropSource* Source, uint32_t OkEffects, uint32_t& Effect) {
    Effect = DROPEFFECT_NONE;
    TModalLoop loop;
    loop.Capture(From);
    IDropTarget* target = nullptr;
    // The button counts as down from the start. Control is read directly because it may have been
    // pressed before this loop sees a message.
    TDragKeys keys = MK_LBUTTON | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
    TPoint pos;
    GetCursorPos(pos);
    auto leave = [&] {
        // Compares the address with the map before the call, so a target that is gone is not
        // touched.
        if (target && StillRegistered(target))
            target->DragLeave();
        target = nullptr;
    };
    // Losing the mouse capture in whatever way ends the drag as cancelled.
    while (loop.HasCapture()) {
        // A message dispatched in the previous turn may have destroyed the target's window.
        if (target && !StillRegistered(target))
            target = nullptr;
        TMsg msg;
        if (!GetMessage(msg, nullptr, 0, 0)) {
            // The quit message is posted again so that the outer loop ends as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            leave();
            return DRAGDROP_S_CANCEL;
        }
        bool escape = false;
        bool input = true;
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_LBUTTONDOWN:
            keys = static_cast<TDragKeys>(msg.wParam) & (MK_LBUTTON | MK_CONTROL | MK_SHIFT);
            if (msg.message == WM_LBUTTONUP)
                keys &= ~MK_LBUTTON;
            pos = msg.pt;
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            escape = msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE;
            // Pressing or releasing Control switches between copy and move without a mouse move,
            // so the keys are followed here too.
            if (msg.wParam == VK_CONTROL)
                keys = msg.message == WM_KEYDOWN ? (keys | MK_CONTROL) : (keys & ~MK_CONTROL);
            break;
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            break;
        default:
            input = false;
        }
        // Paint, timer and other messages go on to their windows, which keeps the program alive
        // during the drag; keys and mouse stay in this loop.
        if (!input) {
            if (!loop.Dispatch(msg)) {
                leave();
                return DRAGDROP_S_CANCEL;
            }
            continue;
        }
        HRESULT go = Source->QueryContinueDrag(escape, keys);
        if (go == DRAGDROP_S_CANCEL) {
            leave();
            Effect = DROPEFFECT_NONE;
            return DRAGDROP_S_CANCEL;
        }
        if (go == DRAGDROP_S_DROP) {
            loop.ReleaseCapture();
            // The last feedback counts: a drop happens only where it showed an effect. The target
            // gets Drop in place of DragLeave.
            if (target && Effect != DROPEFFECT_NONE) {
                uint32_t effect = Effect;
                target->Drop(Data, keys, pos, effect);
                // A target that answers with an effect the source did not allow ends up with none,
                // and the drag counts as cancelled.
                Effect = effect & OkEffects;
                return Effect != DROPEFFECT_NONE ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
            }
            leave();
            Effect = DROPEFFECT_NONE;
            return DRAGDROP_S_CANCEL;
        }
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_KEYDOWN && msg.message != WM_KEYUP)
            continue;
        HWND under = WindowFromPoint(pos);
        IDropTarget* now = under ? DropTargetOf(under) : nullptr;
        uint32_t effect = OkEffects;
        // The old target is left before the new one is entered. DragOver follows DragEnter at
        // once, so a veto by position already shapes the first feedback.
        if (now != target) {
            leave();
            target = now;
            if (target) {
                target->DragEnter(Data, keys, pos, effect);
                target->DragOver(keys, pos, effect);
            } else {
                effect = DROPEFFECT_NONE;
            }
        } else if (target) {
            target->DragOver(keys, pos, effect);
        } else {
            effect = DROPEFFECT_NONE;
        }
        Effect = effect & OkEffects;
        Source->GiveFeedback(Effect);
        loop.SetCursor(LoadCursor(Effect != DROPEFFECT_NONE ? IDC_DRAG : IDC_NODROP));
    }
    leave();
    return DRAGDROP_S_CANCEL;
}

HRESULT StartTextDrag(HWND From, const std::string& Text, const std::string& RichText, uint32_t& Effect) {
    TSourceDataObject data(Text, RichText);
    TAEDropSource source;
    HRESULT r = DoDragDrop(From, &data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, Effect);
    // The source's last feedback overrides the loop's result, so a caller does not remove its text
    // after a "no drop" cursor.
    return source.NoneFeedback() ? DRAGDROP_S_CANCEL : r;
}

} // namespace ui
