/*
 * Checks an image by decoding all of its pixels and keeps only the width and height. probeImage
 * loads the file into memory and picks the decoder by the file name's ending, which is compared
 * case-sensitively. libpng reports failure through return values, while libjpeg reports it through
 * a callback that jumps back into decodeJpegRaw; both end up as false with a reason in why.
 */
#include "ImageProbe.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    // The length test comes first because s.size() - n would wrap around for a name shorter than
    // the tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool decodePng(const std::vector<unsigned char>& data, ImageSize& out, std::string& why) {
    png_image image;
    // The simplified libpng interface needs a zeroed structure with its version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        why = std::string("not a readable PNG: ") + image.message;
        return false;
    }
    // Asking for RGBA fixes the output at four bytes per pixel whatever the file stores, and
    // PNG_IMAGE_SIZE below depends on this choice.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        why = std::string("PNG does not decode: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

struct JpegError {
    // Must stay the first member: onJpegError casts the library's pointer to mgr back to the whole
    // JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would exit the process. An error_exit handler must not
// return, hence the jump.
void onJpegError(j_common_ptr info) {
    JpegError* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->text);
    longjmp(e->jump, 1);
}

// Plain C-style body: nothing with a destructor lives across the setjmp.
bool decodeJpegRaw(const unsigned char* data, unsigned long size, int& w, int& h, char* why, size_t whyLen) {
    jpeg_decompress_struct info;
    JpegError err;
    std::memset(&err, 0, sizeof err);
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    unsigned char* row = nullptr;
    // setjmp gives 0 on the direct call and 1 when onJpegError jumps back, so this block runs only
    // after a decoding error.
    if (setjmp(err.jump)) {
        std::snprintf(why, whyLen, "JPEG does not decode: %s", err.text);
        jpeg_destroy_decompress(&info);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(info.output_width) * info.output_components));
    // Each pass overwrites the same row buffer. All rows must be read before
    // jpeg_finish_decompress, which treats an early call as an error.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    w = static_cast<int>(info.output_width);
    h = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    std::free(row);
    return true;
}

}  // namespace

bool isImageName(const std::string& name) {
    return endsWith(name, ".png") || endsWith(name, ".jpg") || endsWith(name, ".jpeg");
}

bool probeImage(const std::filesystem::path& path, ImageSize& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "image missing";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
        why = "image is empty";
        return false;
    }
    std::string name = path.filename().string();
    if (endsWith(name, ".png")) return decodePng(data, out, why);
    if (endsWith(name, ".jpg") || endsWith(name, ".jpeg")) {
        // The extra 64 bytes leave room for the prefix that decodeJpegRaw puts before the
        // library's message.
        char text[JMSG_LENGTH_MAX + 64] = {0};
        if (!decodeJpegRaw(data.data(), data.size(), out.width, out.height, text, sizeof text)) {
            why = text;
            return false;
        }
        return true;
    }
    why = "not a PNG or JPEG name";
    return false;
}
