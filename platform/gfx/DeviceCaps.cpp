/*
 * Answers queries about a drawing context's device from its surface's pixel size and one
 * resolution that serves both directions.
 */
#include "platform/gfx/DeviceCaps.h"

#include <cmath>

#include "platform/gfx/DeviceContext.h"

namespace plat {

int GetDeviceCaps(const TDeviceContext* dc, int index) {
    const TDrawSurface* surface = dc ? dc->Surface() : nullptr;
    if (!surface)
        return 0;
    const int ppi = surface->PixelsPerInch();
    // An inch is 25.4 mm, so 960 pixels at 96 per inch give 254.
    auto millimetres = [ppi](int pixels) { return static_cast<int>(std::lround(pixels * 25.4 / ppi)); };
    switch (index) {
    case HORZRES:
        return surface->Width();
    case VERTRES:
        return surface->Height();
    case HORZSIZE:
        return millimetres(surface->Width());
    case VERTSIZE:
        return millimetres(surface->Height());
    case LOGPIXELSX:
    case LOGPIXELSY:
        return ppi;
    default:
        return 0;
    }
}

} // namespace plat
