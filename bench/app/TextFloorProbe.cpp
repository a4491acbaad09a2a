// text_floor_probe: the least a start costs for any program that draws its window's picture itself with the
// libraries this program draws with, as a process of its own for the start-up benchmark. Like the bare
// Xlib client it maps one window of the main window's size and puts one rectangle in it; unlike that
// client, which lets the server draw, it finds a font through fontconfig, opens it with FreeType, paints
// the window's picture and one line of text with cairo into memory asked for in huge pages (as the
// program's own pictures are) and puts the picture on the server. Then it writes the monotonic clock
// (nanoseconds, 8 bytes) to the file descriptor given as its argument.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/mman.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "StartUpClock.h"

namespace {

constexpr int kWidth = 1100, kHeight = 720;
constexpr size_t kHugePage = size_t(2) << 20;

// The program's surfaces map their pixels the same way; the floor keeps its own few lines so that it measures
// the libraries alone and links none of the program's code.
unsigned char* HugePageMemory(size_t Bytes) {
    const size_t size = (Bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    auto* aligned = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(raw) + kHugePage - 1) &
                                                     ~(kHugePage - 1));
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

// The process ends right after reporting, so nothing is freed.
bool DrawOneLineOfText() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    const int screen = DefaultScreen(dpy);
    const Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, kWidth, kHeight, 0,
                                         BlackPixel(dpy, screen), WhitePixel(dpy, screen));
    XSelectInput(dpy, w, ExposureMask);
    XMapWindow(dpy, w);

    if (!FcInit())
        return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FT_Library library;
    FT_Face face;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
        FT_Init_FreeType(&library) || FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face))
        return false;

    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, kWidth);
    unsigned char* pixels = HugePageMemory(static_cast<size_t>(stride) * kHeight);
    if (!pixels)
        return false;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, kWidth, kHeight, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 10, 40, 200, 100);
    cairo_fill(cr);
    cairo_set_font_face(cr, cairo_ft_font_face_create_for_ft_face(face, 0));
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, 10, 30);
    cairo_show_text(cr, "File Options Window About");
    cairo_surface_flush(surface);

    XEvent event;
    do
        XNextEvent(dpy, &event);
    while (event.type != Expose);
    XImage* image = XCreateImage(dpy, DefaultVisual(dpy, screen), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels), kWidth, kHeight, 32, stride);
    if (!image)
        return false;
    XPutImage(dpy, w, DefaultGC(dpy, screen), image, 0, 0, 0, 0, kWidth, kHeight);
    XSync(dpy, False);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !DrawOneLineOfText())
        return 2;
    if (!ReportNow(argv[1]))
        return 3;
    _exit(0);
}
