// What a drawing context's device is: its size and resolution, as callers that must keep shapes true on
// any device (a round circle on a page, say) ask it.
#pragma once

namespace plat {

class TDeviceContext;

// GetDeviceCaps with one of these indexes answers the device's size in pixels
// (HORZRES, VERTRES), in millimetres (HORZSIZE, VERTSIZE) and its pixels per inch across and down
// (LOGPIXELSX, LOGPIXELSY); any other index, or a context without a surface, answers 0. Charts need the
// two resolutions to keep a circle round on any device, so the sizes follow from them.
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(const TDeviceContext* dc, int index);

} // namespace plat
