// startup_probe: the program's start as a process of its own, for the start-up benchmark. It starts as
// Lumetra does, opens the live window, and once the first paint is on the X server writes the monotonic
// clock (nanoseconds, 8 bytes) to the file descriptor given as its argument and ends at once.
#include <unistd.h>

#include "StartUpClock.h"
#include "StartUpSequence.h"
#include "app/CameraDefs.h"
#include "app/LumetraProgram.h"
#include "app/UnitLineSensor.h"

int main(int argc, char** argv) {
    static TCameraLibrary library;
    if (argc < 2 || !library.LoadFrom(LUMCAM_LIBRARY_DIR))
        return 2;
    TfmLineSensor::SetDefaultCameraLibrary(&library);
    RegisterLumetraClasses();
    StartWithLiveWindow();
    if (!ReportNow(argv[1]))
        return 3;
    // The time is taken; closing the windows is not part of a start.
    _exit(0);
}
