/*
 * Simulates a line-camera library in which one device at a time is open. Initialize builds the
 * devices from ReadConfig, Open selects one, the setters change its registers and GetPipe hands
 * out frame bytes. No thread makes frames: Advance works out from the clock how many transfers are
 * complete, Produce queues them as mere counts, and StageNext generates the samples once a
 * transfer is read. The shared state is guarded by FLock, which GetPipe gives up while it waits on
 * FWake, so that setters and Close can act during a read.
 */
#include "camera/Simulator.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

// GetPipe copies the 16-bit samples out with memcpy, so their byte order is that of the host.
static_assert(std::endian::native == std::endian::little, "samples are delivered in the host's byte order");

namespace lumcam {

namespace {

// Marks a transfer that is not coming. Test for it before doing arithmetic, because adding a time
// to it would overflow.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
// Versions hold the major number in the high byte, so 0x0114 is 1.20 and 0x0116 is 1.22, and a
// plain comparison orders them.
constexpr uint16_t kFirmwareSoftTrigger = 0x0114;
constexpr uint16_t kFirmwareTriggerRange = 0x0116;
constexpr uint32_t kMinSoftTriggerUs = 100;
constexpr uint32_t kMaxSoftTriggerUs = 1000000;
constexpr int32_t kMaxEpTimeoutMs = 60000;
constexpr uint32_t kDefaultIntegrationMin = 10;
constexpr uint32_t kDefaultIntegrationMax = 30000000;

// The steady clock keeps due times and deadlines unaffected when the wall clock is set.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The inverse of Now(); both must use the same clock.
std::chrono::steady_clock::time_point TimePoint(int64_t ns) {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}

struct TIntegrationRange {
    uint32_t Min, Max;
};

// An unknown type gets the default range rather than an error; GetMinMaxTime does its own check
// for unknown types first.
TIntegrationRange IntegrationRange(uint16_t type) {
    if (const TSensorKind* kind = FindSensorKind(type))
        return {kind->MinIntegrationUs, kind->MaxIntegrationUs};
    return {kDefaultIntegrationMin, kDefaultIntegrationMax};
}

} // namespace

// Gives null for a code without a text, which tells ErrorString to compose one.
const char* ErrorText(int32_t code) {
    switch (code) {
    case kOk:
        return "OK";
    case kDeviceNotFound:
        return "DEVICE NOT FOUND";
    case kNotOpen:
        return "DEVICE NOT OPEN";
    case kNotInitialized:
        return "LIBRARY NOT INITIALIZED";
    case kInvalidParameter:
        return "INVALID PARAMETER";
    case kTimeout:
        return "TIMEOUT: NO DATA";
    case kNotConnected:
        return "DEVICE NOT CONNECTED";
    case kModeOutOfRange:
        return "MODE OUT OF RANGE";
    case kModeNotSupported:
        return "MODE NOT SUPPORTED BY FIRMWARE";
    case kStateOutOfRange:
        return "STATE OUT OF RANGE";
    case kConfigInvalid:
        return "CFG1 VALUE INVALID";
    case kIntegrationOutOfRange:
        return "INTEGRATION TIME OUT OF RANGE";
    case kSoftTriggerOutOfRange:
        return "SOFT TRIGGER TIME OUT OF RANGE";
    case kNotSupported:
        return "NOT SUPPORTED BY FIRMWARE";
    case kAdcConfigInvalid:
        return "ADC CONFIGURATION INVALID";
    case kGainOutOfRange:
        return "GAIN OUT OF RANGE";
    case kOffsetOutOfRange:
        return "OFFSET OUT OF RANGE";
    case kPacketLengthOutOfRange:
        return "PACKET LENGTH OUT OF RANGE";
    case kTimeoutOutOfRange:
        return "EP TIMEOUT OUT OF RANGE";
    case kUnknownSensorType:
        return "UNKNOWN SENSOR TYPE";
    case kRefused:
        return "SETTING REFUSED BY DEVICE";
    case kConfigChanged:
        return "CONFIGURATION CHANGED";
    default:
        return nullptr;
    }
}

TSimulator& TSimulator::Instance() {
    // Never destroyed: a reader thread may still be inside the library while the process exits.
    static TSimulator* instance = new TSimulator;
    return *instance;
}

// ---- library and devices ----

int32_t TSimulator::Initialize(uint32_t bufferSize, uint32_t transferSize, int32_t maxDevices, int32_t pipe,
                               const char* prefix) {
    // Here 0 means failure and 1 success, unlike the status codes of the other calls. Bad
    // arguments are turned away before anything changes, so an earlier initialisation stays in
    // force.
    if (transferSize == 0 || bufferSize < transferSize || maxDevices < 1 || pipe < 1 || prefix == nullptr)
        return 0;
    TLock lock(FLock);
    // FOpenSlot indexes FDevices, which is about to be rebuilt. Closing also ends a read that is
    // waiting on the old device.
    CloseLocked();
    FConfig = ReadConfig();
    FBufferSize = bufferSize;
    FHostTransfer = transferSize;
    FDevices.clear();
    for (const TDeviceConfig& config : FConfig.Devices) {
        if (static_cast<int32_t>(FDevices.size()) >= maxDevices)
            break;
        TDevice d;
        d.Config = config;
        // FSaved outlives the device list, so registers stored by SaveSettings come back here for
        // the same serial number.
        const auto saved = FSaved.find(config.Serial);
        if (saved != FSaved.end()) {
            d.Regs = saved->second;
        } else {
            const TIntegrationRange range = IntegrationRange(config.SensorType);
            // The default integration time equals the readout time, as in ReadoutUs: 29 + 2048 *
            // 0.5 = 1053 us for 2048 pixels, then held within the range of the sensor type.
            const double readout = 29.0 + config.Pixels * 0.5;
            d.Regs.IntegrationUs =
                std::clamp(static_cast<uint32_t>(std::lround(readout)), range.Min, range.Max);
        }
        FDevices.push_back(std::move(d));
    }
    // All devices are listed from the start, so Open works without a call to EnumDevices.
    FListed.clear();
    for (size_t i = 0; i < FDevices.size(); ++i)
        FListed.push_back(static_cast<int>(i));
    FInitialized = true;
    return 1;
}

// Leaves out unplugged devices, so indices can move: with slot 1 of three unplugged the list is
// {0, 2} and index 1 now means slot 2. The open device is kept by slot and is not affected.
int32_t TSimulator::EnumDevices() {
    TLock lock(FLock);
    if (!FInitialized)
        return 0;
    FListed.clear();
    for (size_t i = 0; i < FDevices.size(); ++i)
        if (!FDevices[i].Unplugged)
            FListed.push_back(static_cast<int>(i));
    return static_cast<int32_t>(FListed.size());
}

// Callers use list indices, the rest of the class uses slots in FDevices; -1 stands for an index
// not in the list.
int TSimulator::Slot(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(FListed.size()))
        return -1;
    return FListed[index];
}

// The returned pointer refers to the stored copy, not to the argument, so temporaries may be
// passed. Equal texts share one entry.
const char* TSimulator::Intern(const std::string& text) {
    return FTexts.insert(text).first->c_str();
}

// A bad index gives an empty string, not null.
const char* TSimulator::ProductName(int32_t index) {
    TLock lock(FLock);
    const int slot = Slot(index);
    return Intern(slot < 0 ? std::string() : FDevices[slot].Config.Product);
}

const char* TSimulator::SerialNumber(int32_t index) {
    TLock lock(FLock);
    const int slot = Slot(index);
    return Intern(slot < 0 ? std::string() : FDevices[slot].Config.Serial);
}

uint16_t TSimulator::FirmwareVersion(int32_t index) {
    TLock lock(FLock);
    const int slot = Slot(index);
    return slot < 0 ? 0 : FDevices[slot].Config.Firmware;
}

int32_t TSimulator::CurrentDeviceIndex() {
    TLock lock(FLock);
    return FOpenSlot < 0 ? -1 : FOpenIndex;
}

int32_t TSimulator::Open(int32_t index) {
    TLock lock(FLock);
    if (!FInitialized)
        return kNotInitialized;
    const int slot = Slot(index);
    if (slot < 0)
        return kDeviceNotFound;
    // The index is checked before this, so a bad index leaves the current device open, while an
    // unplugged device still closes it.
    CloseLocked();
    TDevice& d = FDevices[slot];
    if (d.Unplugged)
        return kNotConnected;
    FOpenSlot = slot;
    FOpenIndex = index;
    // A reader still waiting from an earlier session sees the new number and returns instead of
    // taking this session's frames.
    ++FSession;
    // The format fields are cached copies for the open device and must be set anew for each one.
    ApplyFormat(d);
    FConfigChanged = false;
    // The signal is made at the first open and kept for later ones. The seed depends on the slot
    // alone, so a run can be repeated.
    if (!d.Signal)
        d.Signal =
            std::make_unique<TSignal>(d.Config.Pixels, 0x1234567ull + static_cast<uint64_t>(slot) * 7919);
    FSignalDirty = true;
    FRunning = false;
    FNextImage = 0;
    FQueue.clear();
    // Equal position and size mean that no transfer is being read.
    FStagedBytes = FStagedPos = 0;
    FPartialFrameBytes = 0;
    return kOk;
}

// The sample format and the frames per transfer follow the configuration byte.
void TSimulator::ApplyFormat(const TDevice& d) {
    FImageNumber = (d.Regs.Cfg1 & 0x01) != 0;
    FWord16 = (d.Regs.Cfg1 & 0x02) != 0;
    // Bits 2 to 6 hold the frame count less one. Cfg1 = 0x0E means no image number, 16-bit samples
    // and 3 + 1 = 4 frames per transfer.
    FFramesPerTransfer = ((d.Regs.Cfg1 >> 2) & 0x1F) + 1;
    FFrameBytes = d.Config.Pixels * (FWord16 ? 2u : 1u);
}

// The caller holds FLock. The new session number together with the wake-up makes a waiting GetPipe
// return kNotOpen; the registers stay in the device for the next Open.
void TSimulator::CloseLocked() {
    if (FOpenSlot < 0)
        return;
    FOpenSlot = -1;
    FOpenIndex = -1;
    ++FSession;
    FRunning = false;
    FQueue.clear();
    FStagedBytes = FStagedPos = 0;
    FWake.notify_all();
}

int32_t TSimulator::Close() {
    TLock lock(FLock);
    const bool wasOpen = FOpenSlot >= 0;
    CloseLocked();
    return wasOpen ? kOk : kNotOpen;
}

// Needs FLock held and sets `code` on every path. An unplugged device still occupies the open slot
// but gives kNotConnected.
TSimulator::TDevice* TSimulator::OpenDevice(int32_t& code) {
    if (FOpenSlot < 0) {
        code = kNotOpen;
        return nullptr;
    }
    TDevice& d = FDevices[FOpenSlot];
    if (d.Unplugged) {
        code = kNotConnected;
        return nullptr;
    }
    code = kOk;
    return &d;
}

bool TSimulator::Refused(const char* name) const {
    return FConfig.Faults.Refused.count(name) != 0;
}

// ---- access to the open device ----

// Setters run under the lock on the open device, after the refusal the fault settings may ask for.
template <class TBody> int32_t TSimulator::Change(const char* name, TBody body) {
    // The order decides which error is seen: a closed or unplugged device first, then a configured
    // refusal, then the checks in the body.
    TLock lock(FLock);
    int32_t code;
    TDevice* d = OpenDevice(code);
    if (!d)
        return code;
    if (Refused(name))
        return kRefused;
    return body(*d);
}

// Getters refuse a null destination, then read the open device under the lock.
template <class T, class TBody> int32_t TSimulator::Read(T* out, TBody body) {
    if (out == nullptr)
        return kInvalidParameter;
    TLock lock(FLock);
    int32_t code;
    TDevice* d = OpenDevice(code);
    if (!d)
        return code;
    return body(*d, *out);
}

// A register read back as it stands.
template <class T> int32_t TSimulator::ReadRegister(T* out, T TRegisters::*field) {
    return Read(out, [field](TDevice& d, T& value) {
        value = d.Regs.*field;
        return kOk;
    });
}

// An analogue front-end register: checked, stored, and the signal model redone before the next frame.
int32_t TSimulator::SetAnalog(const char* name, uint16_t TRegisters::*field, uint16_t value, bool valid,
                              int32_t invalid) {
    // `valid` is worked out by the caller but reported only here, so a bad value on a closed
    // camera still gives kNotOpen.
    return Change(name, [&](TDevice& d) -> int32_t {
        if (!valid)
            return invalid;
        d.Regs.*field = value;
        // Analogue settings do not affect timing, so nothing is rescheduled. Transfers queued but
        // not yet staged are generated with the new value.
        FSignalDirty = true;
        return kOk;
    });
}

// ---- timing ----

double TSimulator::ReadoutUs(const TDevice& d) const {
    return 29.0 + d.Config.Pixels * 0.5;
}

// The slowest step sets the pace: in mode 1 at 100 Hz with 2000 us integration the period is
// max(10000, 2000, readout). Mode 3 leaves out the integration register because the trigger
// interval is the exposure. Infinity means no repeating frames, which includes mode 0, timed by
// ShotDelayNs.
double TSimulator::FramePeriodUs(const TDevice& d) const {
    const double readout = ReadoutUs(d);
    const double rate = FConfig.ExternalTriggerHz;
    const double integration = d.Regs.IntegrationUs;
    switch (d.Regs.Mode) {
    case 1:
        return rate > 0 ? std::max(1e6 / rate, std::max(integration, readout)) : INFINITY;
    case 2:
        return std::max(integration, readout);
    case 3:
        return rate > 0 ? std::max(1e6 / rate, readout) : INFINITY;
    case 4:
        return std::max<double>(d.Regs.SoftTriggerUs, readout);
    default:
        return INFINITY;
    }
}

int64_t TSimulator::TransferPeriodNs(const TDevice& d) const {
    const double us = FramePeriodUs(d);
    if (!std::isfinite(us))
        return kNever;
    // Four frames of 1053 us give 4212000 ns. The minimum of 1 keeps the division in Advance from
    // dividing by zero.
    return std::max<int64_t>(1, std::llround(us * FFramesPerTransfer * 1000.0));
}

// A single shot is exposed and then read out, so the times add; in the continuous modes only the
// longer one counts.
int64_t TSimulator::ShotDelayNs(const TDevice& d) const {
    return std::llround((d.Regs.IntegrationUs + ReadoutUs(d)) * 1000.0);
}

// Starts the wait for the next transfer afresh after the timing changed.
void TSimulator::Reschedule(int64_t now) {
    if (FOpenSlot < 0)
        return;
    const TDevice& d = FDevices[FOpenSlot];
    const int64_t wait = d.Regs.Mode == 0 ? ShotDelayNs(d) : TransferPeriodNs(d);
    FNextDue = wait == kNever ? kNever : now + wait;
    // A waiting reader has to work out its wake-up time again from the new FNextDue.
    FWake.notify_all();
}

// Adds the transfers the camera has completed by `now` to the buffer.
void TSimulator::Advance(int64_t now) {
    // Setters that change timing or format call this first, so that transfers already finished are
    // counted at the old period. Unpaced cameras get their transfers in GetPipe instead.
    if (FOpenSlot < 0 || !FRunning || FConfig.Unpaced)
        return;
    const TDevice& d = FDevices[FOpenSlot];
    if (d.Regs.Mode == 0) {
        if (now >= FNextDue) {
            // One shot is one frame, whatever FFramesPerTransfer says, and then the camera stops
            // by itself.
            Produce(1, 1);
            FRunning = false;
        }
        return;
    }
    const int64_t period = TransferPeriodNs(d);
    if (period == kNever || now < FNextDue)
        return;
    // With a period of 10 ms, a due time of 100 and now at 125, k = 25 / 10 + 1 = 3 transfers
    // (100, 110, 120), and the next one is due at 130.
    const uint64_t k = static_cast<uint64_t>((now - FNextDue) / period) + 1;
    Produce(k, FFramesPerTransfer);
    FNextDue += static_cast<int64_t>(k) * period;
}

// Sizes use the current FFrameBytes, so the queue must be emptied whenever the format changes, as
// SetCfg1 does.
uint64_t TSimulator::QueuedBytes() const {
    uint64_t bytes = 0;
    for (const TBatch& b : FQueue)
        bytes += b.Count * b.Frames * FFrameBytes;
    return bytes;
}

// Buffers new transfers; when the buffer is full the oldest frames are lost, as on the real device.
void TSimulator::Produce(uint64_t transfers, uint32_t frames) {
    const uint64_t transferBytes = static_cast<uint64_t>(frames) * FFrameBytes;
    // At least one transfer fits, however small the buffer; otherwise a large transfer could not
    // be delivered at all.
    const uint64_t capacity = std::max<uint64_t>(FBufferSize, transferBytes);
    const uint64_t fit = capacity / transferBytes;
    // After a long pause only the newest transfers are queued. The image number still moves past
    // the lost ones, so the reader can see the gap.
    if (transfers > fit) {
        FNextImage += (transfers - fit) * frames;
        transfers = fit;
    }
    // Transfers that follow on without a gap extend the last batch, so the queue stays short
    // however many are waiting.
    if (!FQueue.empty() && FQueue.back().Frames == frames &&
        FQueue.back().First + FQueue.back().Count * frames == FNextImage)
        FQueue.back().Count += transfers;
    else
        FQueue.push_back({FNextImage, frames, transfers});
    FNextImage += transfers * frames;

    uint64_t buffered = BufferedBytes();
    while (buffered > capacity && !FQueue.empty()) {
        TBatch& front = FQueue.front();
        const uint64_t size = static_cast<uint64_t>(front.Frames) * FFrameBytes;
        // Rounds up to whole transfers: 5000 bytes too many with transfers of 4096 drops 2.
        const uint64_t drop = std::min(front.Count, (buffered - capacity + size - 1) / size);
        front.First += drop * front.Frames;
        front.Count -= drop;
        buffered -= drop * size;
        if (front.Count == 0)
            FQueue.pop_front();
    }
}

// Makes the oldest buffered transfer the one being read.
void TSimulator::StageNext(TDevice& d) {
    // The queue must not be empty, and the previous transfer must have been read to its end, since
    // its bytes are overwritten.
    TBatch& batch = FQueue.front();
    // Copied out because pop_front below may destroy the batch that the reference points to.
    const uint32_t frames = batch.Frames;
    const uint64_t first = batch.First;
    batch.First += frames;
    if (--batch.Count == 0)
        FQueue.pop_front();

    // Several setter calls between two transfers cost a single recomputation.
    if (FSignalDirty) {
        TAnalogSettings s;
        s.ExposureUs = d.Regs.IntegrationUs;
        // In mode 3 the exposure lasts from trigger to trigger: 100 Hz gives 10000 us, whatever
        // the integration register holds.
        if (d.Regs.Mode == 3 && FConfig.ExternalTriggerHz > 0)
            s.ExposureUs =
                std::min(1e6 / FConfig.ExternalTriggerHz, static_cast<double>(kDefaultIntegrationMax));
        s.GainRegister = d.Regs.Gain;
        s.OffsetRegister = d.Regs.Offset;
        s.FullScale4V = (d.Regs.AdcConfig & 0x80) != 0;
        d.Signal->Configure(s);
        FSignalDirty = false;
    }

    FStagedBytes = static_cast<uint64_t>(frames) * FFrameBytes;
    FStagedPos = 0;
    // The buffer is made of 16-bit words, so both formats can be written to it; an odd byte count
    // rounds up. It only grows.
    if (FStaging.size() * 2 < FStagedBytes)
        FStaging.resize((FStagedBytes + 1) / 2);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(FStaging.data());
    for (uint32_t f = 0; f < frames; ++f) {
        // Word frames are placed by pixels and byte frames by bytes, because the two pointers step
        // by different sizes.
        if (FWord16)
            d.Signal->Generate(FStaging.data() + static_cast<size_t>(f) * d.Config.Pixels);
        else
            d.Signal->Generate(bytes + static_cast<size_t>(f) * FFrameBytes);
        if (FImageNumber) {
            // The image number replaces the last four bytes of the frame, least significant byte first.
            const uint32_t number = static_cast<uint32_t>(first + f);
            // A sensor may have so few pixels that a frame is under four bytes; then only the low
            // bytes of the number fit.
            const uint32_t n = std::min<uint32_t>(4, FFrameBytes);
            uint8_t* tail = bytes + static_cast<size_t>(f + 1) * FFrameBytes - n;
            for (uint32_t k = 0; k < n; ++k)
                tail[k] = static_cast<uint8_t>(number >> (8 * k));
        }
    }
}

// Whether a fault that comes after so many frames (negative: never) is due.
bool TSimulator::FaultDue(const TDevice& d, int64_t afterFrames) const {
    // Delivered frames are counted from the mark SetState leaves at the chosen start. A limit of 0
    // is due as soon as that start is reached. FramesDelivered is not reset by Open, so the count
    // runs on across a reopen.
    return afterFrames >= 0 && d.Starts >= FConfig.Faults.CountFromStart &&
           d.FramesDelivered - d.FaultFramesFrom >= static_cast<uint64_t>(afterFrames);
}

void TSimulator::CheckFaults(TDevice& d) {
    // Once set, the flag stays until Initialize builds the devices again.
    if (FaultDue(d, FConfig.Faults.UnplugAfterFrames))
        d.Unplugged = true;
}

// ---- frame data ----

int32_t TSimulator::GetPipe(void* destination, uint32_t wanted, uint32_t* count) {
    if (count == nullptr)
        return kInvalidParameter;
    *count = 0;
    TLock lock(FLock);
    // A null destination with zero bytes wanted asks how much is buffered and does not wait.
    if (destination == nullptr) {
        if (wanted != 0)
            return kInvalidParameter;
        if (FOpenSlot < 0)
            return kNotOpen;
        Advance(Now());
        *count = static_cast<uint32_t>(std::min<uint64_t>(BufferedBytes(), 0xFFFFFFFFu));
        return kOk;
    }
    if (FOpenSlot < 0)
        return kNotOpen;
    // With a real destination, asking for zero bytes only checks that a device is open.
    if (wanted == 0)
        return kOk;

    const uint64_t session = FSession;
    // Fixed once before the loop, so wake-ups by other calls do not lengthen the time-out.
    const int64_t deadline = Now() + static_cast<int64_t>(FEpTimeoutMs) * 1000000;
    while (true) {
        // Checked before FDevices is touched, because the device may have been closed or the list
        // rebuilt during the wait.
        if (FSession != session || FOpenSlot < 0)
            return kNotOpen;
        // Reported once, to the read in progress or to the next one; the read after that delivers
        // frames in the new format.
        if (FConfigChanged) {
            FConfigChanged = false;
            return kConfigChanged;
        }
        // Looked up again on each pass, since a reference kept across the wait could point into a
        // rebuilt list.
        TDevice& d = FDevices[FOpenSlot];
        const int64_t now = Now();
        CheckFaults(d);
        // A stalled camera holds back data that is already buffered too, so the read runs into its
        // time-out.
        const bool stalled = FaultDue(d, FConfig.Faults.TimeoutAfterFrames);
        // An unplugged device fails only after the time-out, so a caller that retries does not spin.
        const bool lost = d.Unplugged;
        if (!lost && !stalled) {
            Advance(now);
            // An unpaced camera makes a transfer only when everything before it has been read. It
            // still has to be running, and a trigger mode without a trigger rate still gives
            // nothing.
            if (FConfig.Unpaced && FRunning && FQueue.empty() && FStagedPos == FStagedBytes) {
                if (d.Regs.Mode == 0) {
                    Produce(1, 1);
                    FRunning = false;
                } else if (TransferPeriodNs(d) != kNever) {
                    Produce(1, FFramesPerTransfer);
                }
            }
            if (FStagedPos < FStagedBytes || !FQueue.empty()) {
                if (FStagedPos == FStagedBytes)
                    StageNext(d);
                // A read does not cross the end of a transfer: asking for 10000 bytes when 4096
                // are left in the transfer gives at most 4096, and the caller must read again for
                // the rest.
                uint64_t n = std::min<uint64_t>({wanted, FStagedBytes - FStagedPos, FHostTransfer});
                if (FConfig.Faults.ShortReadBytes > 0)
                    n = std::min<uint64_t>(n, FConfig.Faults.ShortReadBytes);
                std::memcpy(destination, reinterpret_cast<const uint8_t*>(FStaging.data()) + FStagedPos, n);
                FStagedPos += n;
                *count = static_cast<uint32_t>(n);
                // Only whole frames count towards the faults and the remainder is carried over: a
                // 4096-byte frame read as 3000 and 1096 bytes counts after the second read.
                FPartialFrameBytes += n;
                d.FramesDelivered += FPartialFrameBytes / FFrameBytes;
                FPartialFrameBytes %= FFrameBytes;
                // Checked again so that an unplug due after this frame shows in the very next
                // call; this read still succeeds.
                CheckFaults(d);
                return kOk;
            }
        }
        // Tested after the attempt to deliver, so data that is ready at the deadline is still
        // handed over.
        if (now >= deadline)
            return lost ? kNotOpen : kTimeout;
        int64_t wake = deadline;
        // Without a pending transfer only the deadline or a notification from another call can end
        // the wait.
        if (!lost && !stalled && FRunning && !FConfig.Unpaced)
            wake = std::min(wake, FNextDue);
        // Releases FLock during the wait. The loop then checks everything again, which also covers
        // spurious wake-ups.
        FWake.wait_until(lock, TimePoint(wake));
    }
}

// A library setting that needs no open device. It limits the bytes one read returns and does not
// change the camera's transfers.
int32_t TSimulator::SetPacketLength(uint32_t length) {
    TLock lock(FLock);
    if (Refused("setpacketlength"))
        return kRefused;
    if (length == 0 || length > FBufferSize)
        return kPacketLengthOutOfRange;
    FHostTransfer = length;
    return kOk;
}

int32_t TSimulator::GetPacketLength(uint32_t* length) {
    return Read(length, [&](TDevice&, uint32_t& out) {
        // The size of the camera's own transfer, worked out from the format, not the limit that
        // SetPacketLength stores.
        out = FFramesPerTransfer * FFrameBytes;
        return kOk;
    });
}

int32_t TSimulator::SetEpTimeout(int32_t milliseconds) {
    TLock lock(FLock);
    if (Refused("seteptimeout"))
        return kRefused;
    if (milliseconds < 1 || milliseconds > kMaxEpTimeoutMs)
        return kTimeoutOutOfRange;
    // A read already waiting keeps the deadline it started with.
    FEpTimeoutMs = milliseconds;
    return kOk;
}

int32_t TSimulator::GetEpTimeout() {
    TLock lock(FLock);
    return FEpTimeoutMs;
}

uint32_t TSimulator::GetFps() {
    TLock lock(FLock);
    int32_t code;
    TDevice* d = OpenDevice(code);
    if (!d)
        return 0;
    Advance(Now());
    if (!FRunning || d->Regs.Mode == 0)
        return 0;
    const double us = FramePeriodUs(*d);
    if (!std::isfinite(us))
        return 0;
    // The result is bytes per second, not frames: 4096 bytes every 2000 us give 2048000.
    return static_cast<uint32_t>(std::llround(FFrameBytes * 1e6 / us));
}

// ---- sensor ----

int32_t TSimulator::GetSensorType(uint16_t* type, uint16_t* pixels) {
    // Read checks only its own destination, so the second pointer is checked here before it is
    // written.
    if (pixels == nullptr)
        return kInvalidParameter;
    return Read(type, [&](TDevice& d, uint16_t& out) {
        out = d.Config.SensorType;
        *pixels = d.Config.Pixels;
        return kOk;
    });
}

int32_t TSimulator::GetMcuSensorType(uint16_t* type) {
    return Read(type, [](TDevice& d, uint16_t& out) {
        out = d.Config.McuSensorType;
        return kOk;
    });
}

// A name configured for the first device of this type goes before the table; a type found in
// neither gives an empty string.
const char* TSimulator::SensorName(uint16_t type) {
    TLock lock(FLock);
    for (const TDevice& d : FDevices)
        if (d.Config.SensorType == type && !d.Config.SensorName.empty())
            return Intern(d.Config.SensorName);
    const TSensorKind* kind = FindSensorKind(type);
    return Intern(kind ? kind->Name : "");
}

const char* TSimulator::ErrorString(int32_t code) {
    // Table texts are constants and need no lock; only a composed text goes through Intern.
    if (const char* text = ErrorText(code))
        return text;
    TLock lock(FLock);
    return Intern("UNKNOWN ERROR " + std::to_string(code));
}

int32_t TSimulator::GetMinMaxTime(uint16_t type, uint32_t* minimum, uint32_t* maximum) {
    if (minimum == nullptr || maximum == nullptr)
        return kInvalidParameter;
    TLock lock(FLock);
    // A type outside the table still counts as known when a configured device uses it, and then
    // gets the default range. No device has to be open.
    bool known = FindSensorKind(type) != nullptr;
    for (const TDevice& d : FDevices)
        known = known || d.Config.SensorType == type || d.Config.McuSensorType == type;
    if (!known)
        return kUnknownSensorType;
    const TIntegrationRange range = IntegrationRange(type);
    *minimum = range.Min;
    *maximum = range.Max;
    return kOk;
}

int32_t TSimulator::GetMinMaxTriggerTime(uint32_t* minimum, uint32_t* maximum) {
    if (maximum == nullptr)
        return kInvalidParameter;
    return Read(minimum, [&](TDevice& d, uint32_t& out) {
        if (d.Config.Firmware < kFirmwareTriggerRange)
            return kNotSupported;
        out = kMinSoftTriggerUs;
        *maximum = kMaxSoftTriggerUs;
        return kOk;
    });
}

// ---- camera settings ----

int32_t TSimulator::SetMode(int32_t mode) {
    return Change("setmode", [&](TDevice& d) {
        if (mode < 0 || mode > 4)
            return kModeOutOfRange;
        if (mode == 4 && d.Config.Firmware < kFirmwareSoftTrigger)
            return kModeNotSupported;
        const int64_t now = Now();
        // Frames finished up to now belong to the old mode, so they are counted before the
        // register changes.
        Advance(now);
        d.Regs.Mode = static_cast<uint8_t>(mode);
        // The exposure used for the signal depends on the mode, as mode 3 takes it from the
        // trigger rate.
        FSignalDirty = true;
        // Switching to one shot stops the camera; it then waits for a start.
        if (mode == 0)
            FRunning = false;
        Reschedule(now);
        return kOk;
    });
}

int32_t TSimulator::GetMode(uint8_t* mode) {
    return ReadRegister(mode, &TRegisters::Mode);
}

int32_t TSimulator::SetState(uint8_t state) {
    return Change("setstate", [&](TDevice& d) {
        if (state > 1)
            return kStateOutOfRange;
        const int64_t now = Now();
        Advance(now);
        if (state == 0) {
            // Stopping keeps the frames already buffered, and they can still be read.
            FRunning = false;
        } else {
            // Starts of a camera that already runs count as well. The equality holds at one start
            // only, so the mark for the faults is set once and later starts do not move it.
            if (++d.Starts == FConfig.Faults.CountFromStart)
                d.FaultFramesFrom = d.FramesDelivered;
            // A start while running leaves the current wait alone, so repeated starts do not put
            // off the next frame.
            if (!FRunning) {
                FRunning = true;
                Reschedule(now);
            }
        }
        FWake.notify_all();
        return kOk;
    });
}

int32_t TSimulator::GetState(uint8_t* state) {
    return Read(state, [&](TDevice&, uint8_t& out) {
        // Lets a one-shot exposure that has finished meanwhile stop the camera before its state is
        // reported.
        Advance(Now());
        out = FRunning ? 1 : 0;
        return kOk;
    });
}

int32_t TSimulator::SetCfg1(uint8_t cfg1) {
    return Change("setcfg1", [&](TDevice& d) {
        if (cfg1 & 0x80)
            return kConfigInvalid;
        // Writing the same value keeps the buffered frames and does not interrupt a read.
        if (cfg1 == d.Regs.Cfg1)
            return kOk;
        // The camera reconfigures at once, as its firmware does: the frame in flight and the frames
        // buffered in the old format are dropped, a read in progress ends, and the next frame delivered
        // is made in the new format. Frames of two formats never share a read.
        d.Regs.Cfg1 = cfg1;
        const int64_t now = Now();
        // Still uses the old cached format, because ApplyFormat comes after it. The frames counted
        // here are dropped below, but they use up their image numbers.
        Advance(now);
        ApplyFormat(d);
        FQueue.clear();
        FStagedBytes = FStagedPos = 0;
        // Bytes of a half-read frame in the old format must not count towards a frame of the new
        // size.
        FPartialFrameBytes = 0;
        FConfigChanged = true;
        if (FRunning)
            Reschedule(now);
        FWake.notify_all();
        return kOk;
    });
}

int32_t TSimulator::GetCfg1(uint8_t* cfg1) {
    return ReadRegister(cfg1, &TRegisters::Cfg1);
}

int32_t TSimulator::SetIntegrationTime(int32_t us) {
    return Change("setinttime", [&](TDevice& d) {
        const TIntegrationRange range = IntegrationRange(d.Config.SensorType);
        // The sign is tested first, because a negative value would turn into a large one when
        // converted to unsigned.
        if (us < 0 || static_cast<uint32_t>(us) < range.Min || static_cast<uint32_t>(us) > range.Max)
            return kIntegrationOutOfRange;
        const int64_t now = Now();
        Advance(now);
        d.Regs.IntegrationUs = static_cast<uint32_t>(us);
        FSignalDirty = true;
        // A stopped camera has no wait to restart; the next start schedules it with the new time.
        if (FRunning)
            Reschedule(now);
        return kOk;
    });
}

int32_t TSimulator::GetIntegrationTime(uint32_t* us) {
    return ReadRegister(us, &TRegisters::IntegrationUs);
}

int32_t TSimulator::SetSoftTriggerTime(int32_t us) {
    return Change("setsofttrigtime", [&](TDevice& d) {
        if (d.Config.Firmware < kFirmwareSoftTrigger)
            return kNotSupported;
        if (us < static_cast<int32_t>(kMinSoftTriggerUs) || us > static_cast<int32_t>(kMaxSoftTriggerUs))
            return kSoftTriggerOutOfRange;
        const int64_t now = Now();
        Advance(now);
        d.Regs.SoftTriggerUs = static_cast<uint32_t>(us);
        // Only mode 4 takes its period from this register, so in the other modes the wait goes on
        // undisturbed.
        if (FRunning && d.Regs.Mode == 4)
            Reschedule(now);
        return kOk;
    });
}

int32_t TSimulator::GetSoftTriggerTime(uint32_t* us) {
    return Read(us, [](TDevice& d, uint32_t& out) {
        if (d.Config.Firmware < kFirmwareSoftTrigger)
            return kNotSupported;
        out = d.Regs.SoftTriggerUs;
        return kOk;
    });
}

int32_t TSimulator::SetAdcConfig(uint16_t config) {
    // Only bit 7, the full-scale choice, may be set, so the accepted values are 0 and 0x80.
    return SetAnalog("setadcconfig", &TRegisters::AdcConfig, config, (config & ~0x80) == 0,
                     kAdcConfigInvalid);
}

int32_t TSimulator::GetAdcConfig(uint16_t* config) {
    return ReadRegister(config, &TRegisters::AdcConfig);
}

int32_t TSimulator::SetGain(uint16_t gain) {
    // The string is the name that LUMCAM_FAULT_REFUSE is matched against, so changing it changes
    // which setting that variable can refuse.
    return SetAnalog("setadcpga1", &TRegisters::Gain, gain, gain <= 63, kGainOutOfRange);
}

int32_t TSimulator::GetGain(uint16_t* gain) {
    return ReadRegister(gain, &TRegisters::Gain);
}

int32_t TSimulator::SetOffset(uint16_t offset) {
    // Up to 0x1FF: eight bits of magnitude and the sign in bit 8, as OffsetMillivolts reads them.
    return SetAnalog("setadcoffset1", &TRegisters::Offset, offset, offset <= 0x1FF, kOffsetOutOfRange);
}

int32_t TSimulator::GetOffset(uint16_t* offset) {
    return ReadRegister(offset, &TRegisters::Offset);
}

int32_t TSimulator::CustomFirmware(uint32_t* number) {
    return Read(number, [](TDevice& d, uint32_t& out) {
        out = d.Config.CustomFirmware;
        return kOk;
    });
}

int32_t TSimulator::SaveSettings() {
    return Change("savesettings", [&](TDevice& d) {
        // Stores a copy of all registers under the serial number; later changes do not reach it
        // until the next save. Devices configured with the same serial share the entry.
        FSaved[d.Config.Serial] = d.Regs;
        return kOk;
    });
}

} // namespace lumcam
