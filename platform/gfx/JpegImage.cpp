// libjpeg reports errors through an error manager that must not return; ours leaves by longjmp. The
// functions that call setjmp therefore hold only plain data: the pixels, row tables and output bytes
// live in the caller, which the jump never leaves, and are reached through a job record.
#include "platform/gfx/JpegImage.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/PictureLimits.h"
#include "platform/rtl/SharedLibrary.h"

namespace plat {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian BGRA words");

PLAT_CLASS_INFO(TJPEGImage, TGraphic)

namespace {

// The library is opened when a JPEG picture is first read or written, not on every start.
static_assert(JPEG_LIB_VERSION == 62, "the library's file name follows the version of its interface");
constexpr const char* kJpegLibrary = "libjpeg.so.62";

// One list expanded twice in TJpegApi: first to declare a pointer for each function, then to bind
// it. A libjpeg function called through Api has to appear here.
#define LUMETRA_JPEG_FUNCTIONS(X)                                                                            \
    X(jpeg_std_error)                                                                                        \
    X(jpeg_CreateDecompress)                                                                                 \
    X(jpeg_CreateCompress)                                                                                   \
    X(jpeg_destroy_decompress)                                                                               \
    X(jpeg_destroy_compress)                                                                                 \
    X(jpeg_mem_src)                                                                                          \
    X(jpeg_read_header)                                                                                      \
    X(jpeg_start_decompress)                                                                                 \
    X(jpeg_read_scanlines)                                                                                   \
    X(jpeg_finish_decompress)                                                                                \
    X(jpeg_set_defaults)                                                                                     \
    X(jpeg_set_quality)                                                                                      \
    X(jpeg_start_compress)                                                                                   \
    X(jpeg_write_scanlines)                                                                                  \
    X(jpeg_finish_compress)

// Library is constructed before the constructor's body runs, so the bind list can rely on it.
struct TJpegApi {
    LUMETRA_JPEG_FUNCTIONS(PLAT_LIBRARY_POINTER)
    TSharedLibrary Library{kJpegLibrary};

    TJpegApi() { LUMETRA_JPEG_FUNCTIONS(PLAT_LIBRARY_BIND) }
};

// The library's functions, or the reason they cannot be had.
const TJpegApi& JpegApi() {
    return LibraryApi<TJpegApi, EInvalidGraphicOperation>("JPEG pictures need the JPEG library");
}

struct TJpegError {
    // Must stay the first member: libjpeg hands back only a pointer to this part, and OnErrorExit
    // casts it to the whole TJpegError.
    jpeg_error_mgr Pub;
    jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump because the library's state is left behind; the callers
// read it from Err.Message once the job function has returned false. The function that called
// setjmp must still be running at this point.
void OnErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->Message);
    longjmp(err->Jump, 1);
}

// Corrupt-data warnings are tolerated as decoders commonly do, but running out of data is not: the
// library would otherwise paint the missing part grey and call the picture good.
void OnEmitMessage(j_common_ptr cinfo, int level) {
    // Negative levels are warnings and the others are trace messages. Everything except the
    // end-of-data warning is dropped silently.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        OnErrorExit(cinfo);
}

// jpeg_std_error fills in the whole table, so our two handlers have to be set after it or they
// would be overwritten.
TJpegError* InitError(const TJpegApi& api, TJpegError& err) {
    api.jpeg_std_error(&err.Pub);
    err.Pub.error_exit = OnErrorExit;
    err.Pub.emit_message = OnEmitMessage;
    err.Message[0] = 0;
    return &err;
}

struct TJpegRead {
    const TJpegApi* Api = nullptr;
    jpeg_decompress_struct Info{};
    TJpegError Err;
    // Tells the cleanup in ReadJpeg whether there is a decompressor to destroy.
    bool Created = false;
    bool Cmyk = false;
    bool InvertedCmyk = false;
};

bool ReadHeader(TJpegRead& job, const uint8_t* data, size_t size) {
    // Has to be in place before the decompressor is created, since creation already reports its
    // errors through it.
    job.Info.err = &InitError(*job.Api, job.Err)->Pub;
    // Returns 0 when first called and 1 when OnErrorExit jumps back here. State needed after a
    // jump lives in job, not in locals, whose changed values could be lost.
    if (setjmp(job.Err.Jump))
        return false;
    job.Api->jpeg_CreateDecompress(&job.Info, JPEG_LIB_VERSION, sizeof job.Info);
    job.Created = true;
    // Buffers of a legal picture stay well below this; a lying header fails instead of exhausting memory.
    job.Info.mem->max_memory_to_use = 1L << 30;
    // The library reads straight from this buffer without copying it, so data must stay alive
    // until ReadRows has finished.
    job.Api->jpeg_mem_src(&job.Info, data, static_cast<unsigned long>(size));
    job.Api->jpeg_read_header(&job.Info, TRUE);
    // Checked before jpeg_start_decompress allocates its buffers and before ReadJpeg sizes the
    // pixel image. The string's scope ends with this if, so no later jump can skip its destructor.
    if (const std::string why = OversizedPicture(job.Info.image_width, job.Info.image_height); !why.empty()) {
        std::snprintf(job.Err.Message, sizeof job.Err.Message, "%s", why.c_str());
        return false;
    }
    // libjpeg turns YCCK into CMYK but has no conversion from CMYK to RGB, so ReadJpeg does that
    // step itself. The other colour spaces are requested directly as BGRA, which matches the pixel
    // words.
    switch (job.Info.jpeg_color_space) {
    case JCS_CMYK:
    case JCS_YCCK:
        job.Info.out_color_space = JCS_CMYK;
        job.Cmyk = true;
        // Adobe's writers store the inks inverted.
        job.InvertedCmyk = job.Info.saw_Adobe_marker;
        break;
    default:
        job.Info.out_color_space = JCS_EXT_BGRA;
        break;
    }
    job.Api->jpeg_start_decompress(&job.Info);
    // The row pointers lead into 32-bit pixels, so each decoded pixel must take exactly four
    // bytes; any other count would not fit the row length.
    if (job.Info.output_components != 4) {
        std::snprintf(job.Err.Message, sizeof job.Err.Message, "unsupported colour space");
        return false;
    }
    return true;
}

// Sets its own jump target, because the one set in ReadHeader became invalid when that function
// returned.
bool ReadRows(TJpegRead& job, JSAMPROW* rows) {
    if (setjmp(job.Err.Jump))
        return false;
    while (job.Info.output_scanline < job.Info.output_height) {
        JDIMENSION before = job.Info.output_scanline;
        // One call may deliver fewer rows than asked for. The library advances output_scanline
        // itself, so the next round continues at the first missing row.
        job.Api->jpeg_read_scanlines(&job.Info, rows + before, job.Info.output_height - before);
        // No progress would make this loop run forever, so it counts as a failure.
        if (job.Info.output_scanline == before) {
            std::snprintf(job.Err.Message, sizeof job.Err.Message, "the file is truncated");
            return false;
        }
    }
    // Reads on to the end marker, so a file that has all its rows but lacks its tail still fails
    // through OnEmitMessage.
    job.Api->jpeg_finish_decompress(&job.Info);
    return true;
}

// Compressed bytes go into a vector of the caller through a fixed buffer.
struct TJpegWrite {
    const TJpegApi* Api = nullptr;
    jpeg_compress_struct Info{};
    TJpegError Err;
    jpeg_destination_mgr Dest{};
    bool Created = false;
    // Set by Append so that WriteJpeg can tell a failed allocation from an error of the library.
    bool OutOfMemory = false;
    std::vector<uint8_t>* Out = nullptr;
    JOCTET Buffer[16384];
};

TJpegWrite* WriteJob(j_compress_ptr cinfo) {
    return static_cast<TJpegWrite*>(cinfo->client_data);
}

// An exception must not travel through the library's C frames, so it is caught here and turned
// into a flag. The callers raise the libjpeg error after the handler has ended, so the jump never
// leaves a catch block.
bool Append(j_compress_ptr cinfo, size_t count) {
    TJpegWrite* job = WriteJob(cinfo);
    try {
        job->Out->insert(job->Out->end(), job->Buffer, job->Buffer + count);
    } catch (...) {
        job->OutOfMemory = true;
    }
    return !job->OutOfMemory;
}

void OnInitDestination(j_compress_ptr cinfo) {
    TJpegWrite* job = WriteJob(cinfo);
    job->Dest.next_output_byte = job->Buffer;
    job->Dest.free_in_buffer = sizeof job->Buffer;
}

// Called when the buffer is full. All 16384 bytes are taken whatever free_in_buffer says, as
// libjpeg does not keep that field current at this point; then the buffer starts afresh.
boolean OnEmptyOutput(j_compress_ptr cinfo) {
    if (!Append(cinfo, sizeof WriteJob(cinfo)->Buffer))
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    OnInitDestination(cinfo);
    return TRUE;
}

// Only the used part of the last buffer is appended: with 16000 bytes still free, 384 are written.
void OnTermDestination(j_compress_ptr cinfo) {
    TJpegWrite* job = WriteJob(cinfo);
    if (!Append(cinfo, sizeof job->Buffer - job->Dest.free_in_buffer))
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
}

bool WriteRows(TJpegWrite& job, JSAMPROW* rows, int width, int height, int quality) {
    job.Info.err = &InitError(*job.Api, job.Err)->Pub;
    if (setjmp(job.Err.Jump))
        return false;
    job.Api->jpeg_CreateCompress(&job.Info, JPEG_LIB_VERSION, sizeof job.Info);
    job.Created = true;
    // Lets the destination callbacks find the job. These fields and Dest must be set before
    // jpeg_start_compress, which already calls OnInitDestination.
    job.Info.client_data = &job;
    job.Dest.init_destination = OnInitDestination;
    job.Dest.empty_output_buffer = OnEmptyOutput;
    job.Dest.term_destination = OnTermDestination;
    job.Info.dest = &job.Dest;
    job.Info.image_width = static_cast<JDIMENSION>(width);
    job.Info.image_height = static_cast<JDIMENSION>(height);
    // Four bytes per pixel, of which the X byte is skipped; this is how alpha is ignored.
    job.Info.input_components = 4;
    job.Info.in_color_space = JCS_EXT_BGRX;
    // The defaults depend on in_color_space, so that is set first, and they include a quality of
    // their own, so ours is set afterwards.
    job.Api->jpeg_set_defaults(&job.Info);
    job.Api->jpeg_set_quality(&job.Info, quality, TRUE);
    job.Api->jpeg_start_compress(&job.Info, TRUE);
    while (job.Info.next_scanline < job.Info.image_height)
        job.Api->jpeg_write_scanlines(&job.Info, rows + job.Info.next_scanline,
                                      job.Info.image_height - job.Info.next_scanline);
    // Flushes the last partial buffer through OnTermDestination; until then the output is
    // incomplete.
    job.Api->jpeg_finish_compress(&job.Info);
    return true;
}

[[noreturn]] void InvalidJpeg(const std::string& why) {
    throw EInvalidGraphic("JPEG image is not valid: " + why);
}

} // namespace

bool IsJpegSignature(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

TPixelImage ReadJpeg(const uint8_t* data, size_t size) {
    if (!IsJpegSignature(data, size))
        InvalidJpeg("not a JPEG file");
    TJpegRead job;
    job.Api = &JpegApi();
    // Destroys the decompressor on every way out, including the throws below and a failed
    // allocation of the image. Being declared after job, it is destroyed before it.
    struct TCleanup {
        TJpegRead& Job;
        ~TCleanup() {
            if (Job.Created)
                Job.Api->jpeg_destroy_decompress(&Job.Info);
        }
    } cleanup{job};
    if (!ReadHeader(job, data, size))
        InvalidJpeg(job.Err.Message);
    TPixelImage image(static_cast<int>(job.Info.output_width), static_cast<int>(job.Info.output_height));
    std::vector<JSAMPROW> rows(image.Height);
    // The rows point into the image, so the library decodes in place without an intermediate copy.
    for (int y = 0; y < image.Height; ++y)
        rows[y] = reinterpret_cast<JSAMPROW>(image.Row(y));
    if (!ReadRows(job, rows.data()))
        InvalidJpeg(job.Err.Message);
    if (job.Cmyk) {
        for (uint32_t& p : image.Pixels) {
            // The bytes lie in memory as C, M, Y, K, so in a little-endian word C is the lowest
            // byte and K the highest.
            uint32_t c = p & 0xFF, m = (p >> 8) & 0xFF, y = (p >> 16) & 0xFF, k = p >> 24;
            if (!job.InvertedCmyk) {
                c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            }
            // Inverted inks: c, m, y and k now say how much of each light is left.
            auto mix = [k](uint32_t v) { return (v * k + 127) / 255; };
            // C gives red, M green and Y blue, each scaled by K and rounded to the nearest value.
            // With c = 200 and k = 128, (25600 + 127) / 255 gives 100.
            p = 0xFF000000u | mix(c) << 16 | mix(m) << 8 | mix(y);
        }
    }
    return image;
}

std::vector<uint8_t> WriteJpeg(const TPixelImage& image, int quality) {
    if (image.Empty())
        throw EInvalidGraphicOperation("Cannot save an empty picture");
    std::vector<uint8_t> out;
    // The record contains the 16 KB output buffer, so it goes on the heap rather than the stack.
    // It must not move during compression, since the library keeps pointers into it.
    auto job = std::make_unique<TJpegWrite>();
    job->Api = &JpegApi();
    job->Out = &out;
    struct TCleanup {
        TJpegWrite& Job;
        ~TCleanup() {
            if (Job.Created)
                Job.Api->jpeg_destroy_compress(&Job.Info);
        }
    } cleanup{*job};
    // libjpeg does not write through the row pointers, but its interface takes them as non-const.
    std::vector<JSAMPROW> rows(image.Height);
    for (int y = 0; y < image.Height; ++y)
        rows[y] = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(image.Row(y)));
    if (!WriteRows(*job, rows.data(), image.Width, image.Height, std::clamp(quality, 1, 100))) {
        if (job->OutOfMemory)
            throw EOutOfResources("Out of system resources");
        throw EInvalidGraphicOperation(std::string("Cannot write the JPEG image: ") + job->Err.Message);
    }
    return out;
}

// ---- TJPEGImage ----

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) {
    DrawPixelImage(canvas, rect, FImage, false);
}

void TJPEGImage::LoadFromStream(TStream& stream) {
    std::vector<uint8_t> data = ReadGraphicBytes(stream, "JPEG");
    // Decoding comes before either member is touched, so a bad file leaves the previous picture
    // and its bytes as they were.
    FImage = ReadJpeg(data.data(), data.size());
    FData = std::move(data);
    Changed();
}

void TJPEGImage::SaveToStream(TStream& stream) {
    // The result is kept, so further saves write the same bytes without compressing again. For an
    // empty picture WriteJpeg throws and nothing reaches the stream.
    if (FData.empty())
        FData = WriteJpeg(FImage, FCompressionQuality);
    stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TJPEGImage::SetCompressionQuality(int value) {
    // Clamping comes before the comparison: with 100 in force, a request for 150 changes nothing
    // and the loaded bytes survive.
    value = std::clamp(value, 1, 100);
    if (value == FCompressionQuality)
        return;
    FCompressionQuality = value;
    // Only the encoded form is dropped; the next save compresses FImage again at the new quality.
    FData.clear();
}

void TJPEGImage::Assign(TPersistent* source) {
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(source)) {
        if (jpeg != this) {
            FImage = jpeg->FImage;
            FData = jpeg->FData;
            FCompressionQuality = jpeg->FCompressionQuality;
            Changed();
        }
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        FImage = PixelImageFromBitmap(*bitmap);
        // The old bytes describe the former picture and would otherwise be written by the next
        // save.
        FData.clear();
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TJPEGImage::AssignTo(TPersistent* dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        PixelImageToBitmap(FImage, *bitmap);
        return;
    }
    TGraphic::AssignTo(dest);
}

} // namespace plat
