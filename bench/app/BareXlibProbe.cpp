// bare_xlib_probe: the start-up benchmark's yardstick as a process of its own: the bare Xlib client, then
// the monotonic clock (nanoseconds, 8 bytes) written to the file descriptor given as its argument.
#include "StartUpClock.h"

void BareXlibClient();

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    BareXlibClient();
    return ReportNow(argv[1]) ? 0 : 3;
}
