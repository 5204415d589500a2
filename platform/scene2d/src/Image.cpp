/*
 * Decodes PNG and JPEG data into tightly packed 8-bit RGBA rows, top row first, and writes such
 * pictures out as PNG. The loaders pass their bytes to decode, which picks a decoder by the
 * leading bytes. Both libraries report errors by jumping back to a setjmp point, where the decoder
 * frees its structures and returns false. Pixels are decoded into a local vector and moved into
 * the image only on success, so a failed load leaves the earlier picture in place.
 */
#include "scene2d/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "scene2d/FilePtr.h"
#include "scene2d/FileUtils.h"
#include "scene2d/Log.h"

namespace scene2d {

namespace {

// Pictures larger than this are refused before any allocation.
constexpr unsigned kMaxSide = 16384;
// At 4 bytes a pixel this allows 256 MiB. 8192 by 8192 just passes, while 16384 by 16384 meets the
// side limit and fails here.
constexpr std::size_t kMaxPixels = std::size_t(64) << 20;

bool sizeAcceptable(unsigned w, unsigned h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && std::size_t(w) * h <= kMaxPixels;
}

// --- PNG ---

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    // Stays at or below size, so the subtraction in pngRead cannot wrap.
    std::size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t len) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return, so the copy runs only when enough bytes are left.
    if (len > src->size - src->pos) png_error(png, "cut short");
    std::memcpy(out, src->data + src->pos, len);
    src->pos += len;
}

void pngWarning(png_structp, png_const_charp) {}
// The reader's error pointer is the string that takes the message.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    // saveToPng passes no string, and the message is then dropped. libpng requires that this
    // handler does not return, hence the jump.
    if (auto* why = static_cast<std::string*>(png_get_error_ptr(png))) *why = std::string("PNG: ") + message;
    png_longjmp(png, 1);
}

// Reads to IEND; errors libpng calls benign (an empty or misplaced ancillary chunk, for one) refuse
// the file too.
bool decodePng(const unsigned char* data, std::size_t size, std::vector<unsigned char>& pixels, int& width, int& height,
               std::string& why) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{data, size, 0};
    // Declared ahead of setjmp, so a jump back does not cross its construction.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    png_set_benign_errors(png, 0);
    // Makes libpng itself refuse overlong sides while reading the header; sizeAcceptable then adds
    // the limit on total pixels.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!sizeAcceptable(w, h)) png_error(png, "picture too large");
    int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    // These steps bring each colour type to 8-bit RGBA. A 2-bit grey picture is widened to 8 bits,
    // turned into three equal channels and given a fourth of 0xff. Transparency from a tRNS chunk
    // becomes real alpha, and the filler then adds nothing.
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the requests above, since the row size checked next is the one after conversion.
    png_read_update_info(png, info);
    // The row pointers below are spaced 4 bytes a pixel, so longer rows would be written over
    // their neighbours and past the end.
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected row layout");
    pixels.assign(std::size_t(w) * h * 4, 0);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + std::size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    width = int(w);
    height = int(h);
    return true;
}

// --- JPEG ---

struct JpegError {
    // Must stay the first member: the handlers get a pointer to mgr and cast it to the whole
    // JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];  // the error, or else the first warning
};

void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    // The text is made before the jump, because the landing code only copies it into why.
    err->mgr.format_message(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
// Warnings (level -1: corrupt or missing data) are counted and the first one kept; trace is dropped.
void jpegEmit(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (level >= 0) return;
    if (err->mgr.num_warnings++ == 0) err->mgr.format_message(cinfo, err->message);
}

// A picture the decoder warned about (a premature end, corrupt data) is refused.
bool decodeJpeg(const unsigned char* data, std::size_t size, std::vector<unsigned char>& pixels, int& width,
                int& height, std::string& why) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Fills in the library's default handlers, so the two replacements have to be set after it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegEmit;
    err.message[0] = 0;
    std::vector<unsigned char> row;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        why = std::string("JPEG: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // The size is checked from the header alone, before the decoder sets up its own buffers. This
    // refusal leaves why empty.
    if (!sizeAcceptable(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Asks for three bytes a pixel whatever the file stores; a colour space the library cannot
    // convert ends in jpegFail.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    unsigned w = cinfo.output_width, h = cinfo.output_height;
    if (cinfo.output_components != 3 || !sizeAcceptable(w, h)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    pixels.assign(std::size_t(w) * h * 4, 0);
    row.resize(std::size_t(w) * 3);
    while (cinfo.output_scanline < h) {
        // Read before the call, because jpeg_read_scanlines moves output_scanline on to the next
        // row.
        unsigned y = cinfo.output_scanline;
        JSAMPROW rp = row.data();
        if (jpeg_read_scanlines(&cinfo, &rp, 1) != 1) break;
        unsigned char* dst = pixels.data() + std::size_t(y) * w * 4;
        for (unsigned x = 0; x < w; ++x) {
            dst[x * 4 + 0] = row[x * 3 + 0];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 2];
            // JPEG has no alpha, so each pixel is made opaque.
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    // Counted after jpeg_finish_decompress, which reads on to the end of the data and may warn as
    // well.
    const long warnings = err.mgr.num_warnings;
    jpeg_destroy_decompress(&cinfo);
    if (warnings > 0) {
        why = "JPEG: corrupt or missing data, " + std::to_string(warnings) + " warning(s), first: " + err.message;
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

bool decode(const unsigned char* data, std::size_t size, std::vector<unsigned char>& pixels, int& w, int& h,
            std::string& why) {
    // The signature test reads 8 bytes, so shorter data is refused first. Data of neither format
    // returns false with why left empty.
    if (!data || size < 8) return false;
    if (png_sig_cmp(data, 0, 8) == 0) return decodePng(data, size, pixels, w, h, why);
    if (data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return decodeJpeg(data, size, pixels, w, h, why);
    return false;
}

}  // namespace

bool Image::initWithFile(const std::string& path) {
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(FileUtils::getInstance()->readFile(path, "rb", &size));
    if (!bytes) {
        log("Image: cannot read %s", path.c_str());
        return false;
    }
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
    std::string why;
    if (!decode(bytes.get(), size, pixels, w, h, why)) {
        log("Image: cannot decode %s%s%s", path.c_str(), why.empty() ? "" : ": ", why.c_str());
        return false;
    }
    width_ = w;
    height_ = h;
    data_ = std::move(pixels);
    return true;
}

bool Image::initWithData(const unsigned char* data, std::size_t size) {
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
    std::string why;
    if (!decode(data, size, pixels, w, h, why)) {
        // Data of an unknown format is refused silently here, whereas initWithFile logs each
        // failure.
        if (!why.empty()) log("Image: cannot decode %zu bytes: %s", size, why.c_str());
        return false;
    }
    width_ = w;
    height_ = h;
    data_ = std::move(pixels);
    return true;
}

// Copies the given pixels, or makes a fully transparent black picture when rgba is null. The signs
// are tested before the casts, which would turn a negative side into a huge one.
bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    if (width <= 0 || height <= 0 || !sizeAcceptable(unsigned(width), unsigned(height))) return false;
    std::size_t bytes = std::size_t(width) * height * 4;
    if (rgba) {
        data_.assign(rgba, rgba + bytes);
    } else {
        data_.assign(bytes, 0);
    }
    width_ = width;
    height_ = height;
    return true;
}

// A position outside the picture gives transparent black. In a picture 10 wide, (3, 2) starts at
// byte (2 * 10 + 3) * 4 = 92.
Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const unsigned char* p = data_.data() + (std::size_t(y) * width_ + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Image::saveToPng(const std::string& path) const {
    if (!isValid()) return false;
    FilePtr fp = openFile(path, "wb");
    if (!fp) {
        log("Image: cannot write %s", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(height_);
    // An error during writing lands here: the file is let go first and then removed, so no partial
    // PNG stays behind.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fp.reset();
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, fp.get());
    png_set_IHDR(png, info, png_uint_32(width_), png_uint_32(height_), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (int y = 0; y < height_; ++y) {
        // libpng's row type is not const, but writing only reads from the rows.
        rows[y] = const_cast<png_bytep>(data_.data() + std::size_t(y) * width_ * 4);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last buffered bytes may be written only on closing, so its result decides whether the
    // save succeeded.
    return closeFile(fp);
}

}  // namespace scene2d
