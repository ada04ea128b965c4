/*
 * Turns JPEG data into a bitmap in two steps. DecodeJpeg runs libjpeg on an in-memory buffer and
 * fills an RgbImage with top-down RGB rows; CreateBitmapFromImage copies those rows into a 24-bit
 * top-down DIB section, swapping to blue-green-red and padding each row to four bytes.
 * LoadJpegResource feeds both from a program resource. libjpeg's fatal errors return into Decode
 * through longjmp, and every failure becomes a ui::Exception.
 */
#include "ui/JpegImage.h"

#include <csetjmp>
#include <cstdio>

#include "ui/Exception.h"

extern "C" {
#include <jpeglib.h>
}

namespace ui {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return. It jumps back
// to the decoder; only plain C data lives between setjmp and longjmp.
struct ErrorManager {
    // Must stay the first member: libjpeg holds a pointer to it, and OnError casts that pointer
    // back to the whole ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings (corrupt but decodable data) stay quiet

// Decodes into `out` (already sized by the caller's second call); returns false with the
// reason in err.message on failure.
bool Decode(const uint8_t* data, size_t size, RgbImage& out, ErrorManager& err) {
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.message[0] = '\0';
    // setjmp returns nonzero when OnError jumps back here; the decoder is then destroyed and
    // Decode fails.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // Three components confirm the RGB output. The cap bounds the buffer below: 8192 x 8192 x 3 =
    // 201,326,592 bytes at most.
    if (cinfo.output_width == 0 || cinfo.output_height == 0 || cinfo.output_width > MaxJpegDimension ||
        cinfo.output_height > MaxJpegDimension || cinfo.output_components != 3) {
        std::snprintf(err.message, sizeof err.message, "Unsupported picture size %ux%u",
                      cinfo.output_width, cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out.Width = static_cast<int>(cinfo.output_width);
    out.Height = static_cast<int>(cinfo.output_height);
    out.Rgb.resize(static_cast<size_t>(out.Width) * out.Height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline is decoded straight into its row: with a width of 640, row 2 starts at
        // byte 2 x 640 x 3 = 3840.
        JSAMPROW row = out.Rgb.data() + static_cast<size_t>(cinfo.output_scanline) * out.Width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

RgbImage DecodeJpeg(const uint8_t* data, size_t size) {
    // Empty input is refused before libjpeg sees it.
    if (!data || size == 0) throw Exception("The JPEG picture is empty");
    RgbImage image;
    ErrorManager err{};
    if (!Decode(data, size, image, err)) throw Exception(std::string("The JPEG picture cannot be read: ") + err.message);
    return image;
}

HBITMAP CreateBitmapFromImage(const RgbImage& image) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = image.Width;
    // A negative height makes the DIB top-down, so rows copy in the same order as the RgbImage.
    bi.bmiHeader.biHeight = -image.Height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp) throw Exception("Cannot create a bitmap for the picture");
    // DIB rows are padded to four bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3 = 16.
    const size_t stride = (static_cast<size_t>(image.Width) * 3 + 3) & ~size_t{3};
    auto* dst = static_cast<uint8_t*>(bits);
    for (int y = 0; y < image.Height; ++y) {
        const uint8_t* src = image.Rgb.data() + static_cast<size_t>(y) * image.Width * 3;
        uint8_t* row = dst + y * stride;
        for (int x = 0; x < image.Width; ++x) {  // DIBs store blue, green, red
            row[x * 3 + 0] = src[x * 3 + 2];
            row[x * 3 + 1] = src[x * 3 + 1];
            row[x * 3 + 2] = src[x * 3 + 0];
        }
    }
    return bmp;
}

HBITMAP LoadJpegResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    HRSRC res = ::FindResourceA(instance, name, type);
    HGLOBAL mem = res ? ::LoadResource(instance, res) : nullptr;
    const void* data = mem ? ::LockResource(mem) : nullptr;
    if (!data) throw Exception("The JPEG picture resource is missing");
    // SizeofResource gives the byte count of the data locked above.
    const RgbImage image = DecodeJpeg(static_cast<const uint8_t*>(data), ::SizeofResource(instance, res));
    return CreateBitmapFromImage(image);
}

}  // namespace ui
