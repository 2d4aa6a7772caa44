/*
 * Encodes an image as PNG with libpng and sends the output to a PFile. PGWritePng builds the row
 * pointers and Encode drives libpng, which calls back to convert each row and to write bytes.
 * Failures are recorded in a shared PngWrite: an error also jumps back into Encode, while a
 * warning lets the encoding run on and is noticed at the end.
 */
#include "pgraphics/pgpng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "base/files/pfile.h"
#include "pgraphics/pgpixelorder.h"

namespace {

// Serves as both libpng's error pointer and its output pointer, so all callbacks that need state
// reach the same object.
struct PngWrite {
    PFile *file;
    volatile bool failed;
};

// libpng requires that an error handler does not return, hence the jump.
void OnError(png_structp png, png_const_charp)
{
    static_cast<PngWrite *>(png_get_error_ptr(png))->failed = true;
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp)
{
    static_cast<PngWrite *>(png_get_error_ptr(png))->failed = true;
}

void OnOutput(png_structp png, png_bytep data, png_size_t length)
{
    auto *write = static_cast<PngWrite *>(png_get_io_ptr(png));
    // Write may take less than it was offered, so the rest is offered again. Zero progress counts
    // as failure, or the loop would never end, and a count above the chunk would make length wrap
    // around.
    while (length > 0) {
        const uint32_t chunk = length > (1u << 30) ? (1u << 30) : static_cast<uint32_t>(length);
        uint32_t done = 0;
        if (write->file->Write(data, chunk, done) != PFILE_SUCCESS || done == 0 || done > chunk)
            png_error(png, "write failed");
        data += done;
        length -= done;
    }
}

void OnFlush(png_structp) {}

// Premultiplied B, G, R, A in libpng's copy of the row become straight R, G, B, A.
void ToStraightRgba(png_structp, png_row_infop info, png_bytep row)
{
    for (png_uint_32 x = 0; x < info->width; ++x) {
        png_bytep p = row + x * 4;
        // The whole pixel is read before any byte is overwritten, as red and blue swap places.
        // Bytes 0, 0, 128, 128 become 255, 0, 0, 128.
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        const uint8_t alpha = static_cast<uint8_t>(v >> 24);
        if (alpha == 0) {
            std::memset(p, 0, 4);
            continue;
        }
        p[0] = PGUnpremultiplyChannel(static_cast<uint8_t>((v >> 16) & 255), alpha);
        p[1] = PGUnpremultiplyChannel(static_cast<uint8_t>((v >> 8) & 255), alpha);
        p[2] = PGUnpremultiplyChannel(static_cast<uint8_t>(v & 255), alpha);
        p[3] = alpha;
    }
}

// Only plain locals live across the jump back from the error handler.
bool Encode(png_bytep *rows, int width, int height, PngWrite &write)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Errors raised in the calls below land here. The row vector belongs to PGWritePng, so the
    // jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &write, OnOutput, OnFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_16 white;
    std::memset(&white, 0, sizeof white);
    white.red = white.green = white.blue = white.gray = 255;
    png_set_bKGD(png, info, &white);
    png_write_info(png, info);
    png_set_write_user_transform_fn(png, ToStraightRgba);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !write.failed;
}

} // namespace

bool PGWritePng(const uint8_t *pixels, int width, int height, PFile &file)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    std::vector<png_bytep> rows;
    try {
        rows.resize(static_cast<size_t>(height));
    } catch (const std::bad_alloc &) {
        return false;
    }
    const size_t stride = static_cast<size_t>(width) * 4;
    // The cast only satisfies libpng's parameter type; the row transform works on a copy.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + stride * static_cast<size_t>(y));
    PngWrite write{&file, false};
    return Encode(rows.data(), width, height, write);
}
