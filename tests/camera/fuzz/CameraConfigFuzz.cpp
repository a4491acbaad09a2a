// libFuzzer target for the simulated camera's settings, read from LUMCAM_* environment variables that
// test scripts and users set by hand. The input is lines "NAME=value" (NAME without the LUMCAM_ prefix);
// they are set, the settings read, and the result must stay within what the library can serve.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "camera/Config.h"

using namespace lumcam;

namespace {

constexpr const char* kNames[] = {"DEVICES",
                                  "PRODUCT",
                                  "SERIAL",
                                  "FIRMWARE",
                                  "SENSOR_TYPE",
                                  "MCU_SENSOR_TYPE",
                                  "SENSOR_NAME",
                                  "PIXELS",
                                  "CUSTOM_FIRMWARE",
                                  "EXT_TRIGGER_HZ",
                                  "UNPACED",
                                  "FAULT_UNPLUG_AFTER",
                                  "FAULT_TIMEOUT_AFTER",
                                  "FAULT_COUNT_FROM_START",
                                  "FAULT_SHORT_READ",
                                  "FAULT_REFUSE"};

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : kNames)
        unsetenv((std::string("LUMCAM_") + name).c_str());
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        // Only the library's own names, so the environment does not grow from run to run; it holds no
        // NUL bytes.
        if (eq == std::string::npos || line.find('\0') != std::string::npos ||
            std::find(std::begin(kNames), std::end(kNames), line.substr(0, eq)) == std::end(kNames))
            continue;
        setenv(("LUMCAM_" + line.substr(0, eq)).c_str(), line.substr(eq + 1).c_str(), 1);
        uint16_t version = 0;
        (void)ParseFirmware(line.substr(eq + 1), version);
    }
    const TConfig config = ReadConfig();
    if (config.Devices.size() > 32)
        Die("more devices than the library serves");
    for (const TDeviceConfig& d : config.Devices) {
        if (d.Pixels < 1 || d.Pixels > 4096)
            Die("a pixel count outside the sensors' range");
        if (d.Product.empty() || d.Serial.empty())
            Die("a device without a product or serial");
    }
    if (!(config.ExternalTriggerHz >= 0 && config.ExternalTriggerHz <= 1e6))
        Die("a trigger rate outside its range");
    if (config.Faults.UnplugAfterFrames < -1 || config.Faults.TimeoutAfterFrames < -1)
        Die("a fault count below 'never'");
    for (const std::string& name : config.Faults.Refused)
        if (name.empty())
            Die("a refused function has no name");
    return 0;
}
