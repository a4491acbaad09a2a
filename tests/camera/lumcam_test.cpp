// Contract tests of the simulated camera driver library, called through the application's binding.
#include "app/CameraDefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The library is loaded once, on the first call, and the same object serves the whole test process
// because a static local is initialised a single time. The object is allocated with new and not
// deleted, so no destructor runs at process exit. The outcome of LoadFrom is not looked at here;
// Camera::SetUp asks Loaded() before a test body runs.
TCameraLibrary& Lib() {
    static TCameraLibrary* lib = [] {
        auto* l = new TCameraLibrary;
        l->LoadFrom(LUMCAM_LIBRARY_DIR);
        return l;
    }();
    return *lib;
}

// Init clears these names before setting a test's own, and TearDown clears them again. A switch
// that is used in a test but absent from this list would stay in the environment and change the
// cameras of later tests.
const char* const kVariables[] = {
    "LUMCAM_DEVICES",
    "LUMCAM_PRODUCT",
    "LUMCAM_SERIAL",
    "LUMCAM_FIRMWARE",
    "LUMCAM_SENSOR_TYPE",
    "LUMCAM_MCU_SENSOR_TYPE",
    "LUMCAM_SENSOR_NAME",
    "LUMCAM_PIXELS",
    "LUMCAM_CUSTOM_FIRMWARE",
    "LUMCAM_EXT_TRIGGER_HZ",
    "LUMCAM_UNPACED",
    "LUMCAM_FAULT_UNPLUG_AFTER",
    "LUMCAM_FAULT_TIMEOUT_AFTER",
    "LUMCAM_FAULT_COUNT_FROM_START",
    "LUMCAM_FAULT_SHORT_READ",
    "LUMCAM_FAULT_REFUSE",
};

// Decodes the little-endian 32-bit image number from the last four bytes of a frame, where `end`
// is the offset just past that frame and must be at least 4. The bytes 2C 01 00 00 give 0x2C +
// (0x01 << 8) = 300. The top byte is cast before its shift because a uint8_t promotes to a signed
// int, and shifting a value of 0x80 or more by 24 would reach the sign bit.
uint32_t ImageNumberAt(const std::vector<uint8_t>& bytes, size_t end) {
    return bytes[end - 4] | bytes[end - 3] << 8 | bytes[end - 2] << 16 |
           static_cast<uint32_t>(bytes[end - 1]) << 24;
}

// Joins byte pairs, low byte first, so 34 12 becomes 0x1234 = 4660. The size is halved by integer
// division, so an odd byte at the end would be ignored. Doubles let callers average and divide
// without further casts.
std::vector<double> Samples16(const std::vector<uint8_t>& bytes) {
    std::vector<double> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = bytes[2 * i] | bytes[2 * i + 1] << 8;
    return s;
}

// The start value 0.0 makes std::accumulate add in double. The vector must not be empty, since the
// division would then be 0/0.
double Mean(const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0) / v.size();
}

// Gives fractional milliseconds, so intervals below one millisecond are not rounded to zero. The
// steady clock keeps the result independent of changes to the system time.
double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Fixture around the one shared library. A test calls Init() to describe the cameras, then Open(),
// then its settings, then Start(), and reads through ReadFrame() or ls_getpipe. Since the library
// outlives the test, state is reset in two places: Init() initialises afresh, and TearDown()
// closes the device and clears the environment.
class Camera : public ::testing::Test {
protected:
    TCameraLibrary& L = Lib();

    // A fatal failure in SetUp makes GoogleTest skip the test body, so a library that did not load
    // is reported with its own message instead of through calls that cannot work.
    void SetUp() override { ASSERT_TRUE(L.Loaded()) << L.ErrorMessage(); }
    void TearDown() override {
        // The result is ignored on purpose of the fixture's contract: a test may have closed the
        // device itself or not opened one, and closing then returns 6.
        L.ls_closedevice();
        for (const char* name : kVariables)
            unsetenv(name);
    }

    // Describes the cameras through the environment and initialises the library afresh with them.
    void Init(const std::map<std::string, std::string>& env = {}, uint32_t bufferSize = 0x4000000,
              uint32_t transferSize = 0x10000) {
        // Clearing comes first because a test may call Init several times. Without it, the second
        // round of a loop over fault switches would still carry the switch of the first round.
        for (const char* name : kVariables)
            unsetenv(name);
        // Small sensors keep frames at 64 * 2 = 128 bytes in 16-bit mode, the frame size that many
        // tests below count with. The check is for the presence of the name, not its value, so a
        // test that passes LUMCAM_PIXELS in any form keeps what it passed.
        if (!env.count("LUMCAM_PIXELS"))
            setenv("LUMCAM_PIXELS", "64", 1);
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        // Success is a nonzero result here, the reverse of the other calls in the fixture, where 0
        // means success. It must follow the setenv calls, because the cameras are described by the
        // environment at this moment.
        ASSERT_NE(L.ls_initialize(bufferSize, transferSize, 32, 1, "VX_LUMETRA_DEVICE_"), 0);
        // Two seconds is long enough for reads that expect data. Tests that expect a read to run
        // dry set a shorter time-out afterwards, and must do so again after another Init.
        ASSERT_EQ(L.ls_seteptimeout(2000), 0);
    }
    // Also used to reopen a device that is already open. Tests do this after ls_setcfg1 to discard
    // the pending LS_CONFIG_CHANGED code, which the next read would otherwise return instead of
    // data.
    void Open(int index = 0) { ASSERT_EQ(L.ls_opendevicebyindex(index), 0); }
    void Start() { ASSERT_EQ(L.ls_setstate(1), 0); }
    std::string Text(int32_t code) { return L.ls_geterrorstring(code); }

    // Reads like the acquisition thread: until `bytes` arrived or a read fails (the code is returned).
    int32_t ReadFrame(std::vector<uint8_t>& frame, uint32_t bytes, std::vector<uint32_t>* pieces = nullptr) {
        // The buffer gets its full size before the first read, so it holds `bytes` bytes even when
        // a read fails half way; the part that did not arrive is then zero.
        frame.assign(bytes, 0);
        uint32_t got = 0;
        while (got < bytes) {
            uint32_t n = 0;
            // Asks for just the remainder, so a read cannot run into the following frame. With
            // 4096 bytes wanted and reads cut to 1000, the requests are 4096, 3096, 2096, 1096 and
            // 96.
            const int32_t code = L.ls_getpipe(frame.data() + got, bytes - got, &n);
            if (code != 0)
                return code;
            // The sizes of the single reads are recorded so that a test can check how a frame was
            // split, not just that it arrived.
            if (pieces)
                pieces->push_back(n);
            got += n;
        }
        return 0;
    }
    // Mean of several 16-bit frames, pixel by pixel.
    std::vector<double> AverageFrame(uint32_t pixels, int frames = 8) {
        std::vector<double> sum(pixels, 0.0);
        std::vector<uint8_t> raw;
        for (int f = 0; f < frames; ++f) {
            // EXPECT is needed because ASSERT macros contain a plain return and do not compile in
            // a function that returns a value. After a failed read the loop below still stays in
            // range, as ReadFrame has already sized `raw` to pixels * 2 bytes.
            EXPECT_EQ(ReadFrame(raw, pixels * 2), 0);
            const auto s = Samples16(raw);
            for (uint32_t i = 0; i < pixels; ++i)
                sum[i] += s[i] / frames;
        }
        return sum;
    }
    // Empties the buffer so the next frame is made with the settings now in force.
    void Drain() {
        // A null buffer with size 0 is the query form of ls_getpipe: it reports the buffered byte
        // count and takes nothing out.
        uint32_t buffered = 0;
        ASSERT_EQ(L.ls_getpipe(nullptr, 0, &buffered), 0);
        std::vector<uint8_t> sink(buffered + 1);
        // Counts down from the amount found at the start instead of reading until nothing is left,
        // because a running camera keeps adding frames and such a loop might not end. The std::min
        // keeps the unsigned count from wrapping below zero.
        while (buffered > 0) {
            uint32_t n = 0;
            ASSERT_EQ(L.ls_getpipe(sink.data(), buffered, &n), 0);
            buffered -= std::min(buffered, n);
        }
    }
};

// ---- devices ----

TEST_F(Camera, DefaultsGiveOne2048PixelCameraWithNewestFirmware) {
    // Naming LUMCAM_PIXELS at all stops Init from putting in its 64 pixels, so the library's own
    // default of 2048 comes to light.
    Init({{"LUMCAM_PIXELS", ""}});
    EXPECT_EQ(L.ls_enumdevices(), 1);
    EXPECT_STREQ(L.ls_getproductname(0), "LUMCAM-2048");
    EXPECT_STREQ(L.ls_getserialnumber(0), "LC000001");
    EXPECT_EQ(L.ls_getfwversion(0), 0x0116);
    // An index of -1 means that no device is open; initialising and enumerating do not open one.
    EXPECT_EQ(L.ls_currentdeviceindex(), -1);
    Open();
    EXPECT_EQ(L.ls_currentdeviceindex(), 0);
    uint16_t type = 0, pixels = 0, mcu = 0;
    ASSERT_EQ(L.ls_getsensortype(&type, &pixels), 0);
    EXPECT_EQ(pixels, 2048);
    ASSERT_EQ(L.ls_getmcusensortype(&mcu), 0);
    EXPECT_EQ(mcu, type);
    EXPECT_STREQ(L.ls_getsensorname(type), "CMOS-2048");
    // The 99 differs from the expected 0, so a call that returned success without writing its
    // result would be noticed.
    uint32_t inttime = 0, custom = 99;
    ASSERT_EQ(L.ls_getinttime(&inttime), 0);
    EXPECT_EQ(inttime, 1053u); // the read-out time of 2048 pixels
    ASSERT_EQ(L.ls_customfirmware(&custom), 0);
    EXPECT_EQ(custom, 0u);
    uint8_t cfg1 = 0, mode = 0;
    ASSERT_EQ(L.ls_getcfg1(&cfg1), 0);
    EXPECT_EQ(cfg1, 0x02); // 16-bit, no image number, one frame per transfer
    ASSERT_EQ(L.ls_getmode(&mode), 0);
    EXPECT_EQ(mode, 2);
}

TEST_F(Camera, EnumeratesConfiguredDevicesAndOpensByIndex) {
    // The lists are comma-separated with one entry per device. Several have two entries for three
    // devices, which shows what happens to a device beyond the end of its list.
    Init({{"LUMCAM_DEVICES", "3"},
          {"LUMCAM_PRODUCT", "Cam A,Cam B"},
          {"LUMCAM_SERIAL", "S-1,S-2"},
          {"LUMCAM_FIRMWARE", "0x0113,1.22"},
          {"LUMCAM_SENSOR_TYPE", "1,2"},
          {"LUMCAM_MCU_SENSOR_TYPE", "1,3"},
          {"LUMCAM_SENSOR_NAME", ",Custom Sensor"},
          {"LUMCAM_PIXELS", "64,3648,16"},
          {"LUMCAM_CUSTOM_FIRMWARE", "0,0,7"}});
    ASSERT_EQ(L.ls_enumdevices(), 3);
    EXPECT_STREQ(L.ls_getproductname(1), "Cam B");
    EXPECT_STREQ(L.ls_getproductname(2), "Cam B"); // the last entry stands for the rest
    EXPECT_STREQ(L.ls_getserialnumber(1), "S-2");
    EXPECT_STREQ(L.ls_getserialnumber(2), "LC000003"); // serial numbers are never repeated
    EXPECT_EQ(L.ls_getfwversion(0), 0x0113);
    // The version can be given in hexadecimal or as major.minor in decimal: 1.22 has major 1 and
    // minor 22 = 0x16, which packs into 0x0116.
    EXPECT_EQ(L.ls_getfwversion(1), 0x0116);
    // An index outside the list, on either side, gives an empty text or 0. The text must not be a
    // null pointer, as EXPECT_STREQ would tell that apart from an empty string.
    EXPECT_STREQ(L.ls_getproductname(3), "");
    EXPECT_EQ(L.ls_getfwversion(-1), 0);

    Open(1);
    EXPECT_EQ(L.ls_currentdeviceindex(), 1);
    uint16_t type = 0, pixels = 0, mcu = 0;
    ASSERT_EQ(L.ls_getsensortype(&type, &pixels), 0);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(pixels, 3648);
    ASSERT_EQ(L.ls_getmcusensortype(&mcu), 0);
    EXPECT_EQ(mcu, 3); // a controller that expects another sensor board
    // Names are looked up by sensor type, not device index. The name configured for the device at
    // index 1 is therefore found under that device's type 2, while type 3, which
    // LUMCAM_SENSOR_TYPE does not list, keeps its built-in name.
    EXPECT_STREQ(L.ls_getsensorname(2), "Custom Sensor");
    EXPECT_STREQ(L.ls_getsensorname(3), "CMOS-1024");
    EXPECT_STREQ(L.ls_getsensorname(0), "");
    EXPECT_STREQ(L.ls_getsensorname(999), "");

    Open(2); // opening another device closes the first
    EXPECT_EQ(L.ls_currentdeviceindex(), 2);
    uint32_t custom = 0;
    ASSERT_EQ(L.ls_customfirmware(&custom), 0);
    EXPECT_EQ(custom, 7u);

    const int32_t code = L.ls_opendevicebyindex(3);
    EXPECT_NE(code, 0);
    EXPECT_EQ(Text(code), "DEVICE NOT FOUND");
    EXPECT_EQ(L.ls_currentdeviceindex(), 2) << "a bad index leaves the open device alone";
}

TEST_F(Camera, CallsNeedingADeviceFailWhenNoneIsOpen) {
    Init();
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    uint8_t u8 = 0, buf[4];
    // The arguments are valid throughout, so the closed device is the one reason for refusal.
    // ls_setstate and ls_savesettings are included because commands without a result to fill in
    // must fail in the same way.
    const int32_t codes[] = {
        L.ls_getinttime(&u32),     L.ls_setinttime(5000), L.ls_getmode(&u8),
        L.ls_setstate(1),          L.ls_getadcpga1(&u16), L.ls_getpipe(buf, 4, &u32),
        L.ls_customfirmware(&u32), L.ls_savesettings(),   L.ls_getsensortype(&u16, &u16)};
    for (int32_t code : codes) {
        EXPECT_EQ(code, 6);
        EXPECT_EQ(Text(code), "DEVICE NOT OPEN");
    }
    // ls_getfps returns the rate itself and has no code to report an error with, so a closed
    // device shows as 0.
    EXPECT_EQ(L.ls_getfps(), 0u);
    EXPECT_EQ(L.ls_closedevice(), 6);
    EXPECT_EQ(Text(0), "OK");
    EXPECT_EQ(Text(424242), "UNKNOWN ERROR 424242");
}

TEST_F(Camera, GettersRefuseANullDestinationOpenOrNot) {
    Init();
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    // Each entry passes exactly one null destination. Calls with two outputs appear twice, once
    // per output, because checking one pointer says nothing about the other.
    const std::pair<const char*, std::function<int32_t()>> getters[] = {
        {"getpacketlength", [&] { return L.ls_getpacketlength(nullptr); }},
        {"getsensortype type", [&] { return L.ls_getsensortype(nullptr, &u16); }},
        {"getsensortype pixels", [&] { return L.ls_getsensortype(&u16, nullptr); }},
        {"getmcusensortype", [&] { return L.ls_getmcusensortype(nullptr); }},
        {"getmode", [&] { return L.ls_getmode(nullptr); }},
        {"getstate", [&] { return L.ls_getstate(nullptr); }},
        {"getcfg1", [&] { return L.ls_getcfg1(nullptr); }},
        {"getinttime", [&] { return L.ls_getinttime(nullptr); }},
        {"getsofttrigtime", [&] { return L.ls_getsofttrigtime(nullptr); }},
        {"getminmaxtime minimum", [&] { return L.ls_getminmaxtime(1, nullptr, &u32); }},
        {"getminmaxtime maximum", [&] { return L.ls_getminmaxtime(1, &u32, nullptr); }},
        {"getminmaxtrigtime minimum", [&] { return L.ls_getminmaxtrigtime(nullptr, &u32); }},
        {"getminmaxtrigtime maximum", [&] { return L.ls_getminmaxtrigtime(&u32, nullptr); }},
        {"getadcconfig", [&] { return L.ls_getadcconfig(nullptr); }},
        {"getadcpga1", [&] { return L.ls_getadcpga1(nullptr); }},
        {"getadcoffset1", [&] { return L.ls_getadcoffset1(nullptr); }},
        {"customfirmware", [&] { return L.ls_customfirmware(nullptr); }},
        {"getpipe count", [&] { return L.ls_getpipe(&u8, 1, nullptr); }},
    };
    // The closed round comes first, since nothing closes the device between rounds. It also fixes
    // the order of checks inside the library: were the device looked at before the pointer, this
    // round would give DEVICE NOT OPEN instead of INVALID PARAMETER.
    for (bool open : {false, true}) {
        if (open)
            Open();
        for (const auto& [name, call] : getters) {
            SCOPED_TRACE(std::string(name) + (open ? " (open)" : " (closed)"));
            EXPECT_EQ(Text(call()), "INVALID PARAMETER");
        }
    }
    EXPECT_EQ(L.ls_currentdeviceindex(), 0) << "a refused call leaves the device open";
}

// ---- settings ----

TEST_F(Camera, EverySettingReadsBackAndRefusesValuesOutOfRange) {
    Init();
    Open();
    // Gives settings of different widths and signs one uint32_t interface, so that a single loop
    // can check them. The lambdas cast to the type of the real call: 0xFFFFFFFF reaches ls_setmode
    // as -1 and so tests a negative mode.
    struct Setting {
        const char* name;
        std::function<int32_t(uint32_t)> set;
        std::function<int32_t(uint32_t&)> get;
        uint32_t good;
        // Values must still be out of range after the cast in `set`. For a uint8_t setting 255 is
        // usable, while 256 would arrive as 0 and be accepted.
        std::vector<uint32_t> bad;
        const char* refusal;
    };
    const Setting settings[] = {
        {"mode",
         [&](uint32_t v) { return L.ls_setmode(static_cast<int32_t>(v)); },
         [&](uint32_t& v) {
             uint8_t b;
             int32_t c = L.ls_getmode(&b);
             v = b;
             return c;
         },
         4,
         {5, 0xFFFFFFFF},
         "MODE OUT OF RANGE"},
        {"state",
         [&](uint32_t v) { return L.ls_setstate(static_cast<uint8_t>(v)); },
         [&](uint32_t& v) {
             uint8_t b;
             int32_t c = L.ls_getstate(&b);
             v = b;
             return c;
         },
         1,
         {2, 255},
         "STATE OUT OF RANGE"},
        {"cfg1",
         [&](uint32_t v) { return L.ls_setcfg1(static_cast<uint8_t>(v)); },
         [&](uint32_t& v) {
             uint8_t b;
             int32_t c = L.ls_getcfg1(&b);
             v = b;
             return c;
         },
         0x7F,
         {0x80, 0xFF},
         "CFG1 VALUE INVALID"},
        {"integration",
         [&](uint32_t v) { return L.ls_setinttime(static_cast<int32_t>(v)); },
         [&](uint32_t& v) { return L.ls_getinttime(&v); },
         30000000,
         {9, 30000001, 0xFFFFFFFF},
         "INTEGRATION TIME OUT OF RANGE"},
        {"soft trigger",
         [&](uint32_t v) { return L.ls_setsofttrigtime(static_cast<int32_t>(v)); },
         [&](uint32_t& v) { return L.ls_getsofttrigtime(&v); },
         750,
         {99, 1000001},
         "SOFT TRIGGER TIME OUT OF RANGE"},
        {"adc config",
         [&](uint32_t v) { return L.ls_setadcconfig(static_cast<uint16_t>(v)); },
         [&](uint32_t& v) {
             uint16_t w;
             int32_t c = L.ls_getadcconfig(&w);
             v = w;
             return c;
         },
         0,
         {0x81, 0x100},
         "ADC CONFIGURATION INVALID"},
        {"gain",
         [&](uint32_t v) { return L.ls_setadcpga1(static_cast<uint16_t>(v)); },
         [&](uint32_t& v) {
             uint16_t w;
             int32_t c = L.ls_getadcpga1(&w);
             v = w;
             return c;
         },
         63,
         {64, 0xFFFF},
         "GAIN OUT OF RANGE"},
        {"offset",
         [&](uint32_t v) { return L.ls_setadcoffset1(static_cast<uint16_t>(v)); },
         [&](uint32_t& v) {
             uint16_t w;
             int32_t c = L.ls_getadcoffset1(&w);
             v = w;
             return c;
         },
         0x1FA,
         {0x200, 0xFFFF},
         "OFFSET OUT OF RANGE"},
        {"end-point time-out",
         [&](uint32_t v) { return L.ls_seteptimeout(static_cast<int32_t>(v)); },
         [&](uint32_t& v) {
             // ls_geteptimeout returns the value directly instead of a status, so the wrapper
             // supplies the 0 that the loop expects for success.
             v = static_cast<uint32_t>(L.ls_geteptimeout());
             return 0;
         },
         250,
         {0, 60001},
         "EP TIMEOUT OUT OF RANGE"},
    };
    // The rows share one open device and run in order. The state row leaves the camera started in
    // mode 4, so the rows after it are changed on a running camera.
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(s.set(s.good), 0);
        uint32_t value = 0;
        ASSERT_EQ(s.get(value), 0);
        EXPECT_EQ(value, s.good);
        for (uint32_t bad : s.bad) {
            // Three things are checked for a bad value: a nonzero code, the text that belongs to
            // this setting, and by reading back that the good value survived.
            const int32_t code = s.set(bad);
            EXPECT_NE(code, 0) << bad;
            EXPECT_EQ(Text(code), s.refusal);
            ASSERT_EQ(s.get(value), 0);
            EXPECT_EQ(value, s.good) << "a refused value must not be kept";
        }
    }
    // Packet length stays out of the table because ls_getpacketlength reports the device's
    // transfer size and not the value that was set, so there is no read-back to compare.
    const int32_t code = L.ls_setpacketlength(0);
    EXPECT_EQ(Text(code), "PACKET LENGTH OUT OF RANGE");
    EXPECT_EQ(Text(L.ls_setpacketlength(0x4000001)), "PACKET LENGTH OUT OF RANGE");
}

TEST_F(Camera, FirmwareDecidesSoftTriggerSupport) {
    // Support arrives in two steps: 0x0113 has neither feature, 0x0114 adds the soft trigger, and
    // 0x0116 adds the query for the trigger time range. Init runs again for each case because the
    // version is part of the camera's description.
    struct Case {
        const char* firmware;
        bool softTrigger;
        bool triggerRange;
    } cases[] = {{"0x0113", false, false}, {"0x0114", true, false}, {"0x0116", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        Init({{"LUMCAM_FIRMWARE", c.firmware}});
        Open();
        uint32_t t = 0, lo = 0, hi = 0;
        // Compares success with expected support, so a call that works on firmware that should
        // refuse it fails the test just as the opposite does.
        EXPECT_EQ(L.ls_setmode(4) == 0, c.softTrigger);
        EXPECT_EQ(L.ls_getsofttrigtime(&t) == 0, c.softTrigger);
        if (!c.softTrigger) {
            EXPECT_EQ(Text(L.ls_setmode(4)), "MODE NOT SUPPORTED BY FIRMWARE");
            EXPECT_EQ(Text(L.ls_setsofttrigtime(500)), "NOT SUPPORTED BY FIRMWARE");
        }
        const int32_t code = L.ls_getminmaxtrigtime(&lo, &hi);
        EXPECT_EQ(code == 0, c.triggerRange);
        if (c.triggerRange) {
            EXPECT_EQ(lo, 100u);
            EXPECT_EQ(hi, 1000000u);
        } else {
            EXPECT_EQ(Text(code), "NOT SUPPORTED BY FIRMWARE");
        }
    }
}

TEST_F(Camera, IntegrationRangeIsPerSensorType) {
    // No device is opened in this test: the range is asked for by sensor type and needs just an
    // initialised library. Type 42 is known solely because it is configured here, which is why its
    // neighbour 43 is refused below.
    Init({{"LUMCAM_SENSOR_TYPE", "42"}});
    uint32_t lo = 0, hi = 0;
    ASSERT_EQ(L.ls_getminmaxtime(1, &lo, &hi), 0);
    EXPECT_EQ(lo, 10u);
    EXPECT_EQ(hi, 30000000u);
    ASSERT_EQ(L.ls_getminmaxtime(2, &lo, &hi), 0);
    EXPECT_EQ(lo, 100u);
    ASSERT_EQ(L.ls_getminmaxtime(42, &lo, &hi), 0); // a configured board type outside the table
    EXPECT_EQ(Text(L.ls_getminmaxtime(43, &lo, &hi)), "UNKNOWN SENSOR TYPE");
    EXPECT_EQ(Text(L.ls_getminmaxtime(1, nullptr, &hi)), "INVALID PARAMETER");
}

TEST_F(Camera, PacketLengthIsTheDevicesTransferNotTheValueSet) {
    Init();
    // The host transfer size can be set while no device is open (the application reopens afterwards).
    ASSERT_EQ(L.ls_setpacketlength(1000), 0);
    Open();
    uint32_t length = 0;
    ASSERT_EQ(L.ls_getpacketlength(&length), 0);
    EXPECT_EQ(length, 128u);                   // 64 pixels of 16 bits
    // In the configuration byte, bit 0 turns on image numbers, bit 1 selects 16-bit samples, and
    // the bits from 2 upwards hold the number of extra frames per transfer. 2 << 2 therefore means
    // 1 + 2 = 3 frames, here of 64 one-byte samples, or 192 bytes.
    ASSERT_EQ(L.ls_setcfg1(2 << 2 | 0x00), 0); // three 8-bit frames per transfer
    ASSERT_EQ(L.ls_getpacketlength(&length), 0);
    EXPECT_EQ(length, 3u * 64u) << "the configuration byte takes effect at once";
}

TEST_F(Camera, NewConfigurationAppliesFromTheNextFrameWhileLive) {
    // Frames of the old format that wait in the buffer or are half read never reach the reader after
    // the change: one read ends with the change code, and what follows is whole new-format frames.
    Init({{"LUMCAM_FAULT_SHORT_READ", "50"}});
    Open();
    ASSERT_EQ(L.ls_setcfg1(0x03), 0);
    ASSERT_EQ(L.ls_setinttime(10), 0);
    Start();
    std::vector<uint8_t> frame(128);
    uint32_t n = 0;
    // The change made before Start() is still waiting to be reported, and the first read collects
    // it. The code is delivered once, so the next read returns data.
    ASSERT_EQ(L.ls_getpipe(frame.data(), 128, &n), LS_CONFIG_CHANGED);
    ASSERT_EQ(L.ls_getpipe(frame.data(), 128, &n), 0);
    // The short-read switch cuts the read at 50 bytes, which leaves 78 bytes of this 128-byte
    // frame unread when the first step changes the format.
    ASSERT_EQ(n, 50u) << "a frame half read";
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // old frames pile up

    // The steps cover both sample widths with and without image numbers, and each one differs from
    // the configuration before it. That matters because setting an unchanged byte does not produce
    // the change code.
    struct Step {
        uint8_t cfg1;
        uint32_t frameBytes;
        bool imageNumber;
    } steps[] = {{0x01, 64, true}, {0x00, 64, false}, {0x03, 128, true}, {0x02, 128, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.cfg1));
        ASSERT_EQ(L.ls_setcfg1(s.cfg1), 0);
        EXPECT_EQ(L.ls_getpipe(frame.data(), 128, &n), LS_CONFIG_CHANGED);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(Text(LS_CONFIG_CHANGED), "CONFIGURATION CHANGED");
        uint32_t previous = 0;
        for (int f = 0; f < 3; ++f) {
            // With reads cut to 50 bytes, a 64-byte frame takes 50 + 14 and a 128-byte frame 50 +
            // 50 + 28. A leftover piece of the old format would shift these boundaries, which the
            // remainder check and the image numbers below would reveal.
            ASSERT_EQ(ReadFrame(frame, s.frameBytes), 0);
            uint32_t buffered = 0;
            ASSERT_EQ(L.ls_getpipe(nullptr, 0, &buffered), 0);
            EXPECT_EQ(buffered % s.frameBytes, 0u) << "reads stop at frame boundaries";
            if (s.imageNumber) {
                const uint32_t number = ImageNumberAt(frame, s.frameBytes);
                // The first frame after a change has no predecessor in the new format, so
                // numbering is compared from the second one on.
                if (f > 0) {
                    EXPECT_EQ(number, previous + 1);
                }
                previous = number;
            }
        }
        uint8_t cfg1 = 0;
        ASSERT_EQ(L.ls_getcfg1(&cfg1), 0);
        EXPECT_EQ(cfg1, s.cfg1);
    }
    // 0x02 is already in force from the last step, so this call must neither queue a change code
    // nor discard buffered frames.
    ASSERT_EQ(L.ls_setcfg1(0x02), 0);
    uint32_t length = 0;
    ASSERT_EQ(L.ls_getpipe(frame.data(), 128, &n), 0) << "the same byte again changes nothing";
    EXPECT_EQ(n, 50u);
    ASSERT_EQ(L.ls_getpacketlength(&length), 0);
    EXPECT_EQ(length, 128u);
}

TEST_F(Camera, ConfigurationChangeEndsAWaitingRead) {
    Init();
    Open();
    ASSERT_EQ(L.ls_setmode(0), 0); // one shot, not started: no frame comes
    std::vector<uint8_t> frame(128);
    // Starts at -2 to mark that the read has not returned; the value is written by the reader
    // thread.
    std::atomic<int32_t> code{-2};
    const auto since = Clock::now();
    std::thread reader([&] {
        uint32_t n = 0;
        code = L.ls_getpipe(frame.data(), 128, &n);
    });
    // Gives the reader time to block inside ls_getpipe. Should it be scheduled later than this, it
    // still gets the change code, because an unreported change waits for the next read.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(L.ls_setcfg1(0x00), 0);
    reader.join();
    EXPECT_EQ(code, LS_CONFIG_CHANGED);
    EXPECT_LT(Milliseconds(since), 1000.0) << "not after the 2 s time-out";
}

TEST_F(Camera, SavedSettingsComeBackAndUnsavedOnesDoNot) {
    Init({{"LUMCAM_SERIAL", "SAVE-TEST"}});
    Open();
    ASSERT_EQ(L.ls_setinttime(7000), 0);
    ASSERT_EQ(L.ls_setcfg1(0x03), 0);
    ASSERT_EQ(L.ls_savesettings(), 0);
    // Set after ls_savesettings, so this value lives in the device's registers alone. It must
    // outlast closing and reopening, yet be gone after the next Init.
    ASSERT_EQ(L.ls_setadcpga1(21), 0); // not saved
    L.ls_closedevice();
    Open(); // the device keeps its registers while the library lives
    uint16_t gain = 0;
    ASSERT_EQ(L.ls_getadcpga1(&gain), 0);
    EXPECT_EQ(gain, 21);

    Init({{"LUMCAM_SERIAL", "SAVE-TEST"}}); // as after powering the camera again
    Open();
    uint32_t inttime = 0;
    uint8_t cfg1 = 0;
    ASSERT_EQ(L.ls_getinttime(&inttime), 0);
    EXPECT_EQ(inttime, 7000u);
    ASSERT_EQ(L.ls_getcfg1(&cfg1), 0);
    EXPECT_EQ(cfg1, 0x03);
    ASSERT_EQ(L.ls_getadcpga1(&gain), 0);
    EXPECT_EQ(gain, 0);

    // Saved settings belong to a serial number. This one has nothing saved, so the integration
    // time is the 61 µs default for 64 pixels and not the 7000 stored for SAVE-TEST.
    Init({{"LUMCAM_SERIAL", "OTHER"}});
    Open();
    ASSERT_EQ(L.ls_getinttime(&inttime), 0);
    EXPECT_EQ(inttime, 61u) << "another camera starts from its own defaults";
}

// ---- frames ----

TEST_F(Camera, FrameSizesFollowResolutionAndImageNumbers) {
    struct Case {
        uint8_t cfg1;
        uint32_t frameBytes;
        bool imageNumber;
    } cases[] = {{0x00, 64, false}, {0x01, 64, true}, {0x02, 128, false}, {0x03, 128, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cfg1));
        Init();
        Open();
        ASSERT_EQ(L.ls_setcfg1(c.cfg1), 0);
        // Reopening drops the change code left by ls_setcfg1, so the first read below gets a
        // frame.
        Open();
        Start();
        // A read never crosses a transfer: asking for more gives one frame.
        std::vector<uint8_t> a(1000), b(1000);
        uint32_t na = 0, nb = 0;
        ASSERT_EQ(L.ls_getpipe(a.data(), 1000, &na), 0);
        ASSERT_EQ(L.ls_getpipe(b.data(), 1000, &nb), 0);
        // The frame size is the same with and without image numbers, which means the number takes
        // the place of the last four bytes of samples and does not lengthen the frame.
        EXPECT_EQ(na, c.frameBytes);
        EXPECT_EQ(nb, c.frameBytes);
        if (c.imageNumber) {
            EXPECT_EQ(ImageNumberAt(b, nb), ImageNumberAt(a, na) + 1);
        }
    }
}

TEST_F(Camera, EightBitSamplesAreTheTopByteOfSixteen) {
    Init();
    Open();
    ASSERT_EQ(L.ls_setinttime(5000), 0);
    Start();
    const double mean16 = Mean(AverageFrame(64));
    ASSERT_EQ(L.ls_setcfg1(0x00), 0);
    Open();
    // Repeated after the reopen so that both averages are taken at the same integration time;
    // otherwise the two resolutions could not be compared.
    ASSERT_EQ(L.ls_setinttime(5000), 0);
    Start();
    double mean8 = 0;
    std::vector<uint8_t> raw;
    for (int f = 0; f < 8; ++f) {
        ASSERT_EQ(ReadFrame(raw, 64), 0);
        // Divides by 64 pixels and 8 frames, which builds the same mean over 8 frames that
        // AverageFrame and Mean give for 16 bits.
        mean8 += std::accumulate(raw.begin(), raw.end(), 0.0) / 64 / 8;
    }
    // Makes sure there is real signal. With a level near zero the comparison below would pass
    // within its tolerance whatever the 8-bit samples held.
    EXPECT_GT(mean16, 1000);
    // Keeping just the top byte drops between 0 and 255/256 of a count per sample, so the 8-bit
    // mean may lie up to one count below mean16 / 256.
    EXPECT_NEAR(mean8, mean16 / 256, 1.0);
}

TEST_F(Camera, SeveralFramesPerTransferComeInOneRead) {
    Init();
    Open();
    ASSERT_EQ(L.ls_setcfg1(2 << 2 | 0x03), 0); // three 16-bit frames with image numbers
    Open();
    Start();
    std::vector<uint8_t> buf(4096);
    uint32_t n = 0;
    ASSERT_EQ(L.ls_getpipe(buf.data(), 4096, &n), 0);
    ASSERT_EQ(n, 3u * 128u);
    // The frames end at offsets 128, 256 and 384, and each carries its own number even though they
    // arrive in one transfer.
    EXPECT_EQ(ImageNumberAt(buf, 256), ImageNumberAt(buf, 128) + 1);
    EXPECT_EQ(ImageNumberAt(buf, 384), ImageNumberAt(buf, 128) + 2);
    // 128000000 / 61 is 2098360.66, which integer division cuts to 2098360; the + 1 brings it to
    // the rounded 2098361. Packing three frames into a transfer does not multiply the rate.
    EXPECT_EQ(L.ls_getfps(), 128u * 1000000u / 61u + 1) << "bytes per second of single frames";
}

TEST_F(Camera, AFrameArrivesInPiecesThatReassembleWhole) {
    struct Case {
        const char* name;
        const char* shortRead;
        uint32_t transferSize;
        // The exact sizes expected for a 4096-byte frame: 4 * 1000 + 96 when reads are cut short,
        // and 2 * 1500 + 1096 when the host transfer is small. The last piece is shorter because a
        // read stops at the end of the transfer.
        std::vector<uint32_t> pieces;
    } cases[] = {
        {"short reads", "1000", 0x10000, {1000, 1000, 1000, 1000, 96}},
        {"small host transfers", "", 1500, {1500, 1500, 1096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Init({{"LUMCAM_PIXELS", "2048"}, {"LUMCAM_FAULT_SHORT_READ", c.shortRead}}, 0x4000000,
             c.transferSize);
        Open();
        ASSERT_EQ(L.ls_setcfg1(0x03), 0);
        Open();
        Start();
        std::vector<uint8_t> first, second;
        std::vector<uint32_t> pieces;
        ASSERT_EQ(ReadFrame(first, 4096, &pieces), 0);
        EXPECT_EQ(pieces, c.pieces);
        ASSERT_EQ(ReadFrame(second, 4096), 0);
        EXPECT_EQ(ImageNumberAt(second, 4096), ImageNumberAt(first, 4096) + 1)
            << "pieces must join at frame boundaries";
    }
}

TEST_F(Camera, PipeQueryReportsBufferedBytesAndRejectsBadArguments) {
    Init();
    Open();
    // Starts at 1 so that the expected 0 has to be written by the call.
    uint32_t buffered = 1;
    ASSERT_EQ(L.ls_getpipe(nullptr, 0, &buffered), 0);
    EXPECT_EQ(buffered, 0u);
    Start();
    // At 61 µs per frame about 80 frames are due in this time, so the query finds data even if the
    // camera starts late.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(L.ls_getpipe(nullptr, 0, &buffered), 0);
    EXPECT_GT(buffered, 0u);
    EXPECT_EQ(buffered % 128, 0u);
    uint8_t byte = 0;
    // Null is accepted just together with size 0. A null buffer with a size is an error and not a
    // query.
    EXPECT_EQ(Text(L.ls_getpipe(nullptr, 5, &buffered)), "INVALID PARAMETER");
    EXPECT_EQ(Text(L.ls_getpipe(&byte, 1, nullptr)), "INVALID PARAMETER");
}

TEST_F(Camera, FullBufferDropsTheOldestFrames) {
    Init({}, 4 * 128, 128); // room for four frames
    Open();
    ASSERT_EQ(L.ls_setcfg1(0x03), 0);
    Open();
    ASSERT_EQ(L.ls_setinttime(10), 0); // a frame every 61 µs
    Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // at least 490 frames
    // Stopped, the camera adds nothing while the frames are read, so what the buffer holds does not
    // depend on how fast this test runs.
    ASSERT_EQ(L.ls_setstate(0), 0);
    uint32_t buffered = 0;
    ASSERT_EQ(L.ls_getpipe(nullptr, 0, &buffered), 0);
    EXPECT_EQ(buffered, 4u * 128u);
    std::vector<uint8_t> frame;
    ASSERT_EQ(ReadFrame(frame, 128), 0);
    const uint32_t first = ImageNumberAt(frame, 128);
    // Some 490 frames were made and four kept, so the oldest one left is numbered far above 100.
    // The low bound leaves room for a slow start of the camera.
    EXPECT_GT(first, 100u) << "the oldest frames were dropped";
    for (uint32_t k = 1; k < 4; ++k) {
        ASSERT_EQ(ReadFrame(frame, 128), 0);
        EXPECT_EQ(ImageNumberAt(frame, 128), first + k) << "the newest frames are kept in order";
    }
}

// ---- the signal ----

TEST_F(Camera, SpectrumShowsTheMercuryLineWhereItsWavelengthFalls) {
    Init({{"LUMCAM_PIXELS", "2048"}});
    Open();
    Start();
    const auto frame = AverageFrame(2048);
    // 435.83 nm on a 250-950 nm scale over 2048 pixels.
    const int expected = static_cast<int>((435.83 - 250.0) / 700.0 * 2047.0 + 0.5);
    // The search covers pixels 400 to 699, roughly 387 to 489 nm on this scale, so a stronger peak
    // elsewhere in the spectrum cannot be taken for this line.
    const auto peak = std::max_element(frame.begin() + 400, frame.begin() + 700) - frame.begin();
    EXPECT_NEAR(peak, expected, 1);
    std::vector<double> sorted = frame;
    // Finds the median as a measure of the continuum, which a few bright lines hardly move. It
    // works on a copy because nth_element reorders its input, and frame[peak] needs the pixels in
    // place.
    std::nth_element(sorted.begin(), sorted.begin() + 1024, sorted.end());
    EXPECT_GT(frame[peak], 4 * sorted[1024]) << "lines stand well above the continuum";
    EXPECT_LT(frame[peak], 65535) << "the default settings do not saturate";
}

TEST_F(Camera, SignalFollowsIntegrationGainOffsetAndFullScale) {
    Init({{"LUMCAM_PIXELS", "2048"}});
    Open();
    ASSERT_EQ(L.ls_setinttime(10), 0);
    Start();
    const int line = 543; // the strongest mercury line
    // Applies a change, throws away frames made before it, then averages 32 frames to push the
    // noise below the tolerances. The changes come in as lambdas returning void, where the ASSERT
    // macros can be used. Settings persist from one call to the next, so the order of the calls
    // below matters.
    auto level = [&](auto configure) {
        configure();
        Drain();
        return AverageFrame(2048, 32)[line];
    };
    const double dark = level([] {});
    const double t2000 = level([&] { ASSERT_EQ(L.ls_setinttime(2000), 0); });
    const double t1000 = level([&] { ASSERT_EQ(L.ls_setinttime(1000), 0); });
    // Subtracting the 10 µs level removes the constant part of the signal along with 10 µs of
    // light. What remains is proportional to 2000 - 10 and 1000 - 10, hence 1990 / 990, or about
    // 2.01. The integration time then stays at 1000 µs for the comparisons that follow.
    EXPECT_NEAR((t2000 - dark) / (t1000 - dark), 1990.0 / 990.0, 0.02);

    const double offset = level([&] { ASSERT_EQ(L.ls_setadcoffset1(100), 0); }); // +120 mV
    // On the 4 V range 120 mV corresponds to 0.120 / 4 * 65535, or about 1966 counts.
    EXPECT_NEAR(offset - t1000, 0.120 * 65535 / 4, 150);
    const double twoVolt = level([&] {
        // The offset goes back to 0 first, so the range is the one difference from t1000. With
        // half the full-scale voltage the same signal reads twice as high.
        ASSERT_EQ(L.ls_setadcoffset1(0), 0);
        ASSERT_EQ(L.ls_setadcconfig(0), 0);
    });
    EXPECT_NEAR(twoVolt / t1000, 2.0, 0.02);
    const double gain = level([&] {
        // Restores the 4 V range before raising the gain; otherwise the factor of two would be
        // multiplied into the result.
        ASSERT_EQ(L.ls_setadcconfig(0x80), 0);
        ASSERT_EQ(L.ls_setadcpga1(21), 0); // 1.3846 V/V
    });
    EXPECT_NEAR(gain / t1000, 1.3846, 0.02);
}

TEST_F(Camera, SaturationClipsAtFullScale) {
    Init({{"LUMCAM_PIXELS", "2048"}});
    Open();
    ASSERT_EQ(L.ls_setadcpga1(63), 0);
    Start();
    std::vector<uint8_t> raw;
    ASSERT_EQ(ReadFrame(raw, 4096), 0);
    const auto s = Samples16(raw);
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 65535);
    // Several pixels at the limit show a clipped peak, where a single one could be a maximum that
    // happens to fit.
    EXPECT_GT(std::count(s.begin(), s.end(), 65535.0), 3);

    ASSERT_EQ(L.ls_setcfg1(0x00), 0);
    Open();
    ASSERT_EQ(L.ls_setadcpga1(63), 0);
    Start();
    ASSERT_EQ(ReadFrame(raw, 2048), 0);
    // The 8-bit path has to clip as well: a sample that wrapped around instead would come out dark
    // at the brightest lines.
    EXPECT_EQ(*std::max_element(raw.begin(), raw.end()), 255);
}

TEST_F(Camera, ConsecutiveFramesCarryNoise) {
    Init();
    Open();
    ASSERT_EQ(L.ls_setinttime(2000), 0);
    Start();
    std::vector<uint8_t> a, b;
    ASSERT_EQ(ReadFrame(a, 128), 0);
    ASSERT_EQ(ReadFrame(b, 128), 0);
    // The default configuration has no image number in the frame, so a difference between the two
    // buffers comes from the samples and not from a counter.
    EXPECT_NE(a, b);
}

// ---- timing ----

TEST_F(Camera, RateReportedInBytesFollowsTheMode) {
    Init({{"LUMCAM_EXT_TRIGGER_HZ", "500"}});
    Open();
    EXPECT_EQ(L.ls_getfps(), 0u) << "stopped";
    Start();
    // The expected rate is 128 bytes times the frames per second. A row of 1000 µs gives 1000
    // frames, while 10 µs is shorter than the 61 µs read-out, so the read-out sets the pace. With
    // triggers the integration time does not count.
    struct Case {
        int mode;
        uint32_t inttime;
        uint32_t bytesPerSecond;
    } cases[] = {
        {2, 1000, 128 * 1000},           // free running: 1 / integration time
        {2, 10, 128 * 1000000 / 61 + 1}, // free running: 1 / read-out time of 64 pixels (61 µs)
        {1, 1000, 128 * 500},            // external trigger at 500 Hz
        {3, 1000, 128 * 500},            // external exposure at 500 Hz
        {4, 1000, 128 * 500},            // soft trigger every 2000 µs
        {0, 1000, 0},                    // one shot
    };
    // Used by the mode 4 row alone: one trigger per 2000 µs is 500 frames per second.
    ASSERT_EQ(L.ls_setsofttrigtime(2000), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(L.ls_setmode(c.mode), 0);
        ASSERT_EQ(L.ls_setinttime(static_cast<int32_t>(c.inttime)), 0);
        EXPECT_EQ(L.ls_getfps(), c.bytesPerSecond);
    }
}

TEST_F(Camera, FreeRunningDeliversFramesAtItsRate) {
    Init();
    Open();
    ASSERT_EQ(L.ls_setinttime(2000), 0); // 500 frames per second
    // The camera's own schedule starts somewhere inside Start() and its count is taken somewhere inside
    // the buffer query; the times around both calls bound how long it ran, however the threads of a busy
    // machine were scheduled meanwhile.
    const auto beforeStart = Clock::now();
    Start();
    const auto afterStart = Clock::now();
    std::vector<uint8_t> frame;
    int frames = 0;
    while (Milliseconds(afterStart) < 100) {
        ASSERT_EQ(ReadFrame(frame, 128), 0);
        ++frames;
    }
    // Taken before the buffer query, while ranAtMost is taken after it. The moment at which the
    // library counts its frames lies between the two, so swapping these lines would break the
    // bounds.
    const double ranAtLeast = Milliseconds(afterStart);
    uint32_t buffered = 0;
    ASSERT_EQ(L.ls_getpipe(nullptr, 0, &buffered), 0);
    const double ranAtMost = Milliseconds(beforeStart);
    const double made = frames + buffered / 128.0;
    EXPECT_LE(made, ranAtMost / 2.0) << "never faster than the integration time allows";
    // One frame takes 2 ms, and the one still being exposed is not delivered yet. After 101 ms
    // that makes 50.5 - 1 = 49.5 as the lower bound.
    EXPECT_GE(made, ranAtLeast / 2.0 - 1) << "no frame is left out";
}

TEST_F(Camera, OneShotGivesOneFramePerStart) {
    Init();
    Open();
    ASSERT_EQ(L.ls_setcfg1(0x03), 0);
    Open();
    ASSERT_EQ(L.ls_setmode(0), 0);
    // Shortened because the second read of each shot is meant to run into the time-out.
    ASSERT_EQ(L.ls_seteptimeout(50), 0);
    std::vector<uint8_t> frame;
    uint32_t number = 0;
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot);
        Start();
        ASSERT_EQ(ReadFrame(frame, 128), 0);
        // The first shot has nothing to compare with. From the second on, the number must
        // continue, which shows that a new start does not reset the count.
        if (shot > 0) {
            EXPECT_EQ(ImageNumberAt(frame, 128), number + 1);
        }
        number = ImageNumberAt(frame, 128);
        uint8_t state = 1;
        ASSERT_EQ(L.ls_getstate(&state), 0);
        EXPECT_EQ(state, 0) << "the camera stops after its frame";
        EXPECT_EQ(ReadFrame(frame, 128), 121) << "no second frame";
    }
}

TEST_F(Camera, ReadWithoutFramesWaitsForTheTimeoutThenFails) {
    // In the second case the camera is started in mode 1, but Init has cleared
    // LUMCAM_EXT_TRIGGER_HZ, so there is no trigger source and no frame.
    struct Case {
        const char* name;
        int mode;
        bool start;
    } cases[] = {{"stopped", 2, false}, {"external trigger that never comes", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Init();
        Open();
        ASSERT_EQ(L.ls_setmode(c.mode), 0);
        if (c.start)
            Start();
        ASSERT_EQ(L.ls_seteptimeout(60), 0);
        uint8_t buf[128];
        // Starts at 99 so that the check for 0 shows the call writes the count on failure too.
        uint32_t n = 99;
        const auto start = Clock::now();
        const int32_t code = L.ls_getpipe(buf, sizeof buf, &n);
        const double waited = Milliseconds(start);
        EXPECT_NE(code, 0);
        // A time-out has to be distinguishable from 6, the code a reader gets for a closed device;
        // the reader loop in ReadsAndSettingsRunOnTwoThreadsAtOnce ends on 6 but carries on after
        // a time-out.
        EXPECT_NE(code, 6);
        EXPECT_NE(code, 109);
        EXPECT_EQ(Text(code), "TIMEOUT: NO DATA");
        EXPECT_EQ(n, 0u);
        EXPECT_GE(waited, 55) << "returning at once would make the reading thread spin";
        EXPECT_LT(waited, 2000);
    }
}

TEST_F(Camera, StartingWakesAWaitingRead) {
    Init();
    Open();
    ASSERT_EQ(L.ls_seteptimeout(5000), 0);
    // Plain variables are enough here: the reader thread writes them, and the test reads them
    // after join(), which orders the accesses.
    int32_t code = -1;
    uint32_t n = 0;
    uint8_t buf[128];
    std::thread reader([&] { code = L.ls_getpipe(buf, sizeof buf, &n); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = Clock::now();
    Start();
    reader.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(n, 128u);
    EXPECT_LT(Milliseconds(start), 2000);
}

TEST_F(Camera, CloseWakesABlockedReadWithCode6) {
    Init();
    Open();
    ASSERT_EQ(L.ls_seteptimeout(5000), 0);
    std::atomic<int32_t> code{-1};
    std::thread reader([&] {
        uint8_t buf[128];
        uint32_t n = 0;
        code = L.ls_getpipe(buf, sizeof buf, &n);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = Clock::now();
    L.ls_closedevice();
    reader.join();
    EXPECT_EQ(code, 6);
    EXPECT_LT(Milliseconds(start), 2000) << "woken by the close, not by the 5 s time-out";
}

TEST_F(Camera, UnpacedFramesAreReadyAtOnce) {
    Init({{"LUMCAM_UNPACED", "1"}});
    Open();
    // At this setting 100 paced frames would take 1000 seconds, so finishing within two seconds
    // leaves no doubt that pacing is off.
    ASSERT_EQ(L.ls_setinttime(10000000), 0); // ten seconds per frame when paced
    Start();
    std::vector<uint8_t> frame;
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ReadFrame(frame, 128), 0);
    EXPECT_LT(Milliseconds(start), 2000);
}

TEST_F(Camera, ReadsAndSettingsRunOnTwoThreadsAtOnce) {
    Init();
    Open();
    ASSERT_EQ(L.ls_setinttime(100), 0);
    Start();
    std::atomic<int> frames{0};
    std::atomic<bool> badCode{false};
    std::thread reader([&] {
        std::vector<uint8_t> frame;
        while (true) {
            const int32_t code = ReadFrame(frame, 128);
            // Code 6 is the reader's signal to end. 121 is a time-out and the loop tries again;
            // other nonzero codes are recorded for the check at the end.
            if (code == 6)
                return;
            if (code == 0)
                ++frames;
            else if (code != 121)
                badCode = true;
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Settings change while frames are being made. i % 64 keeps the gain within 0 to 63, and
        // the pauses stretch the 200 rounds to at least 40 ms, so the reader gets frames to count.
        ASSERT_EQ(L.ls_setinttime(100 + i), 0);
        ASSERT_EQ(L.ls_setadcpga1(static_cast<uint16_t>(i % 64)), 0);
        uint32_t buffered = 0;
        ASSERT_EQ(L.ls_getpipe(nullptr, 0, &buffered), 0);
        L.ls_getfps();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Closing has to come before the join, because the reader leaves its loop just when a read
    // returns 6.
    L.ls_closedevice();
    reader.join();
    EXPECT_GT(frames, 0);
    EXPECT_FALSE(badCode);
}

// ---- fault switches ----

TEST_F(Camera, UnplugFaultFailsReadsAndLaterOpens) {
    Init({{"LUMCAM_FAULT_UNPLUG_AFTER", "2"}});
    Open();
    Start();
    ASSERT_EQ(L.ls_seteptimeout(30), 0);
    std::vector<uint8_t> frame;
    ASSERT_EQ(ReadFrame(frame, 128), 0);
    ASSERT_EQ(ReadFrame(frame, 128), 0);
    const auto start = Clock::now();
    EXPECT_EQ(ReadFrame(frame, 128), 6);
    // The failing read still waits about as long as the 30 ms time-out; 25 leaves some slack for
    // the clocks.
    EXPECT_GE(Milliseconds(start), 25) << "a retrying reader must not spin";
    uint32_t t = 0;
    // Other calls name the lost connection in their text, while the pipe reports it as code 6, the
    // same as for a closed device.
    EXPECT_EQ(Text(L.ls_getinttime(&t)), "DEVICE NOT CONNECTED");
    L.ls_closedevice();
    EXPECT_EQ(Text(L.ls_opendevicebyindex(0)), "DEVICE NOT CONNECTED");
    EXPECT_EQ(L.ls_enumdevices(), 0);
}

// A fault counted from a later start command holds off through the starts before it, however many frames
// they deliver, and then comes after its count of the frames since that command, also one given to a
// camera that runs (a program's start button may follow a camera already started).
TEST_F(Camera, FaultsCountedFromAStartComeAfterThatStartOnly) {
    struct TFault {
        const char* Variable;
        const char* Text;
    };
    const TFault faults[] = {{"LUMCAM_FAULT_UNPLUG_AFTER", "DEVICE NOT OPEN"},
                             {"LUMCAM_FAULT_TIMEOUT_AFTER", "TIMEOUT: NO DATA"}};
    for (const TFault& fault : faults) {
        SCOPED_TRACE(fault.Variable);
        // Counts four start commands: two in the loop, one before the "running" frames, and the
        // fourth given while the camera already runs. The fault becomes due after two frames
        // counted from that fourth one.
        Init({{fault.Variable, "2"}, {"LUMCAM_FAULT_COUNT_FROM_START", "4"}});
        Open();
        ASSERT_EQ(L.ls_seteptimeout(30), 0);
        std::vector<uint8_t> frame;
        for (int start = 1; start <= 2; ++start) {
            Start();
            // Four frames are twice the fault's count of 2, so a fault that ignored the start
            // setting would already strike in the first round.
            for (int f = 0; f < 4; ++f)
                ASSERT_EQ(ReadFrame(frame, 128), 0) << "start " << start << ", frame " << f;
            ASSERT_EQ(L.ls_setstate(0), 0);
        }
        Start();
        for (int f = 0; f < 4; ++f)
            ASSERT_EQ(ReadFrame(frame, 128), 0) << "running, frame " << f;
        Start();
        ASSERT_EQ(ReadFrame(frame, 128), 0);
        ASSERT_EQ(ReadFrame(frame, 128), 0);
        EXPECT_EQ(Text(ReadFrame(frame, 128)), fault.Text);
    }
}

TEST_F(Camera, RefuseFaultRefusesTheNamedSettingsOnly) {
    // Function names are accepted with and without the ls_ prefix.
    Init({{"LUMCAM_FAULT_REFUSE", "ls_setinttime,setadcpga1"}});
    Open();
    const int32_t code = L.ls_setinttime(5000);
    EXPECT_NE(code, 0);
    EXPECT_EQ(Text(code), "SETTING REFUSED BY DEVICE");
    EXPECT_EQ(Text(L.ls_setadcpga1(1)), "SETTING REFUSED BY DEVICE");
    uint32_t t = 0;
    ASSERT_EQ(L.ls_getinttime(&t), 0);
    EXPECT_EQ(t, 61u);
    EXPECT_EQ(L.ls_setmode(1), 0);
}

TEST_F(Camera, RefuseFaultRefusesEachSettingByItsOwnNameAndKeepsItsValue) {
    // Values differ from the defaults, so a refused setting that was still stored shows.
    struct Setting {
        const char* name;
        std::function<int32_t()> set;
        std::function<uint32_t()> value; // null where there is nothing to read back
    };
    // Takes a plain function pointer such as L.ls_getmode. The preset 0xEE makes a getter that
    // succeeds without writing its result stand out.
    const auto read8 = [](int32_t (*get)(uint8_t*)) {
        uint8_t v = 0xEE;
        EXPECT_EQ(get(&v), 0);
        return static_cast<uint32_t>(v);
    };
    const auto read16 = [](int32_t (*get)(uint16_t*)) {
        uint16_t v = 0xEEEE;
        EXPECT_EQ(get(&v), 0);
        return static_cast<uint32_t>(v);
    };
    const auto read32 = [](int32_t (*get)(uint32_t*)) {
        uint32_t v = 0xEEEEEEEE;
        EXPECT_EQ(get(&v), 0);
        return v;
    };
    const Setting settings[] = {
        {"setmode", [&] { return L.ls_setmode(1); }, [&] { return read8(L.ls_getmode); }},
        {"setstate", [&] { return L.ls_setstate(1); }, [&] { return read8(L.ls_getstate); }},
        {"setcfg1", [&] { return L.ls_setcfg1(0x03); }, [&] { return read8(L.ls_getcfg1); }},
        {"setinttime", [&] { return L.ls_setinttime(5000); }, [&] { return read32(L.ls_getinttime); }},
        {"setsofttrigtime", [&] { return L.ls_setsofttrigtime(750); },
         [&] { return read32(L.ls_getsofttrigtime); }},
        {"setadcconfig", [&] { return L.ls_setadcconfig(0); }, [&] { return read16(L.ls_getadcconfig); }},
        {"setadcpga1", [&] { return L.ls_setadcpga1(5); }, [&] { return read16(L.ls_getadcpga1); }},
        {"setadcoffset1", [&] { return L.ls_setadcoffset1(7); }, [&] { return read16(L.ls_getadcoffset1); }},
        {"setpacketlength", [&] { return L.ls_setpacketlength(4096); }, nullptr},
        {"savesettings", [&] { return L.ls_savesettings(); }, nullptr},
    };
    // Each setting takes one turn as the refused one, and the rest must still work in that round.
    // This catches a switch that matches the wrong name or refuses more than was asked.
    for (const Setting& refused : settings) {
        SCOPED_TRACE(refused.name);
        // Its own serial number, so the settings saved here reach no other test.
        Init({{"LUMCAM_FAULT_REFUSE", refused.name}, {"LUMCAM_SERIAL", "REFUSE-TEST"}});
        Open();
        const uint32_t before = refused.value ? refused.value() : 0;
        // The refused setting is tried before the others, so the value read back just after it can
        // have been changed by this call alone.
        EXPECT_EQ(Text(refused.set()), "SETTING REFUSED BY DEVICE");
        if (refused.value) {
            EXPECT_EQ(refused.value(), before) << "a refused value must not be kept";
        }
        for (const Setting& other : settings) {
            // Rows are told apart by address, which works because both loops run by reference over
            // the same array.
            if (&other != &refused) {
                EXPECT_EQ(other.set(), 0) << other.name;
            }
        }
    }
}

TEST_F(Camera, TimeoutFaultStallsThePipe) {
    Init({{"LUMCAM_FAULT_TIMEOUT_AFTER", "1"}});
    Open();
    Start();
    ASSERT_EQ(L.ls_seteptimeout(30), 0);
    std::vector<uint8_t> frame;
    ASSERT_EQ(ReadFrame(frame, 128), 0);
    EXPECT_EQ(Text(ReadFrame(frame, 128)), "TIMEOUT: NO DATA");
    uint8_t state = 0;
    // Unlike the unplug fault, the device still answers other calls; a stalled pipe looks to the
    // reader like a camera that waits for a trigger.
    ASSERT_EQ(L.ls_getstate(&state), 0);
    EXPECT_EQ(state, 1) << "the camera still runs; only the pipe is stalled";
}

} // namespace
