// startup_probe: the program's start as a process of its own, for the start-up benchmark. It starts as
// Lumetra does, opens the live window, and once the first paint is on the X server writes the monotonic
// clock (nanoseconds, 8 bytes) to the file descriptor given as its argument and ends at once.
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "StartUpSequence.h"
#include "app/CameraDefs.h"
#include "app/LumetraProgram.h"
#include "app/UnitLineSensor.h"
#include "platform/rtl/Locale.h"

int main(int argc, char** argv) {
    static TCameraLibrary library;
    if (argc < 2 || !library.LoadFrom(LUMCAM_LIBRARY_DIR))
        return 2;
    TfmLineSensor::SetDefaultCameraLibrary(&library);
    plat::LoadFormatSettingsFromEnvironment();
    RegisterLumetraClasses();
    StartWithLiveWindow();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (write(std::atoi(argv[1]), &ns, sizeof ns) != sizeof ns)
        return 3;
    // The time is taken; closing the windows is not part of a start.
    _exit(0);
}
