/*
 * Turns PNG and JPEG bytes into 8-bit RGBA pixels and RGBA pixels back into bytes. A decode goes
 * in steps: the first bytes choose the library, the header gives the size, the size is held
 * against the bounds, and then the pixel buffer is allocated and filled. Each step that enters a
 * library through a jump sets its own jump target, since a target dies with the function that set
 * it. The reader structures live in the calling function and free the library's state on each way
 * out. The encoders return an empty string on failure.
 */
#include "platform/ui/ImageCodec.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

// Both libraries report errors by longjmp. Every function below that calls setjmp keeps only
// plain values and pointers to objects owned by its caller, so a jump skips no destructor.
namespace ui {

namespace {

    constexpr uint8_t kPngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    // A chunk larger than this (text, colour profile, unknown) is refused rather than held.
    constexpr png_alloc_size_t kMaxPngChunk = 8u << 20;
    // Progressive JPEGs can ask for any number of scans, each a pass over the whole picture.
    constexpr int kMaxJpegScans = 200;
    // Damaged JPEG data gives a warning per damaged part; this many stop the decoding.
    constexpr int kMaxJpegWarnings = 64;

    // The length is tested first, so input shorter than the signature is never compared past its
    // end.
    bool isPng(std::string_view bytes) { return bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0; }
    // The casts matter where char is signed: 0xFF would otherwise compare as -1 and never match.
    bool isJpeg(std::string_view bytes) { return bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 && uint8_t(bytes[2]) == 0xFF; }

    void setError(std::string* error, const char* text)
    {
        if (error)
            *error = text;
    }

    // ---- PNG ----

    struct PngSource {
        // A view, not a copy: the caller's bytes have to outlive the reader. `at` never passes
        // bytes.size().
        std::string_view bytes;
        size_t at = 0;
    };

    void pngRead(png_structp png, png_bytep out, png_size_t length)
    {
        auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
        // Compared with what is left rather than as at + length, which could wrap. With 100 bytes
        // and at = 90, a request for 20 exceeds the remaining 10 and png_error jumps out before
        // anything is copied.
        if (length > source->bytes.size() - source->at)
            png_error(png, "truncated");
        std::memcpy(out, source->bytes.data() + source->at, length);
        source->at += length;
    }

    // libpng requires that its error handler does not return. The message is dropped; the decoding
    // functions set short texts of their own.
    [[noreturn]] void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    void pngWarn(png_structp, png_const_charp) { }

    // Owns the two libpng structures for one decoding. libpng keeps a pointer to `source`, and a
    // copy would free the structures twice, so copying is off.
    struct PngReader {
        png_structp png = nullptr;
        png_infop info = nullptr;
        PngSource source;

        explicit PngReader(std::string_view bytes)
        {
            source.bytes = bytes;
            // Either pointer can stay null when memory runs out; users test both before reading,
            // and the destructor copes with both cases.
            png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
            if (png)
                info = png_create_info_struct(png);
        }
        ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
        PngReader(const PngReader&) = delete;
        PngReader& operator=(const PngReader&) = delete;
    };

    // Reads the chunks up to the pixels and sets the transforms to 8-bit RGBA.
    bool pngReadHeader(PngReader& reader, png_uint_32& width, png_uint_32& height)
    {
        png_structp png = reader.png;
        png_infop info = reader.info;
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_read_fn(png, &reader.source, pngRead);
        // The header's own size is checked by the caller: libpng's limits only stop absurd ones.
        png_set_user_limits(png, 0x7fffffffL, 0x7fffffffL);
        png_set_chunk_malloc_max(png, kMaxPngChunk);
        // Bounds how many extra chunks libpng keeps, as the line above bounds the size of one.
        png_set_chunk_cache_max(png, 1000);
        // Text and colour profiles are never used: they are skipped, not decompressed.
        static const png_byte skipped[] = "iCCP\0iTXt\0tEXt\0zTXt\0eXIf\0sPLT";
        // The 6 counts the names in `skipped`, five bytes each: four letters and a zero, the last
        // zero being the literal's own terminator. Change the count together with the list.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skipped, 6);
        png_read_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        return true;
    }

    // `rows` needs one pointer per picture row, each to as many bytes as pngSetTransforms
    // confirmed. For interlaced pictures png_read_image makes all the passes itself.
    bool pngReadPixels(PngReader& reader, png_bytep* rows)
    {
        png_structp png = reader.png;
        if (setjmp(png_jmpbuf(png)))
            return false;
        // The chunks after the pixels (text, the end marker) are not read: a picture whose
        // pixels are whole shows even when its end was cut.
        png_read_image(png, rows);
        return true;
    }

    // Runs between pngReadHeader and pngReadPixels: libpng takes transforms only before the first
    // row is read. False means the rows would not have the layout the caller is about to allocate.
    bool pngSetTransforms(PngReader& reader, size_t expectedRowBytes)
    {
        png_structp png = reader.png;
        png_infop info = reader.info;
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        // Gives pictures without transparency an opaque alpha byte; rows that already have alpha
        // are left as they are.
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        // From here on `info` describes the converted rows, not those in the file, so the checks
        // below test what will really be written.
        png_read_update_info(png, info);
        // libpng writes rows without knowing the size of the buffer, so a mismatch must stop here.
        // A picture 100 wide has to give exactly 400 bytes a row.
        return png_get_rowbytes(png, info) == expectedRowBytes && png_get_channels(png, info) == 4 && png_get_bit_depth(png, info) == 8;
    }

    std::optional<Pixels> decodePng(std::string_view bytes, std::string* error)
    {
        PngReader reader(bytes);
        if (!reader.png || !reader.info) {
            setError(error, "out of memory");
            return std::nullopt;
        }
        png_uint_32 width = 0, height = 0;
        if (!pngReadHeader(reader, width, height)) {
            setError(error, "damaged PNG header");
            return std::nullopt;
        }
        // Has to come before the buffer is sized from the header. 8192 × 2048 is exactly
        // 16,777,216 pixels and passes; 8192 × 4096 is refused although each side alone fits.
        if (!withinPictureBounds(width, height)) {
            setError(error, "picture too large");
            return std::nullopt;
        }
        Pixels pixels;
        pixels.width = static_cast<int>(width);
        pixels.height = static_cast<int>(height);
        const size_t rowBytes = size_t(width) * 4;
        if (!pngSetTransforms(reader, rowBytes)) {
            setError(error, "unsupported PNG");
            return std::nullopt;
        }
        pixels.rgba.resize(rowBytes * height);
        std::vector<png_bytep> rows(height);
        // The row pointers lead into pixels.rgba, which must not be resized until the pixels are
        // read.
        for (size_t y = 0; y < height; ++y)
            rows[y] = pixels.rgba.data() + y * rowBytes;
        if (!pngReadPixels(reader, rows.data())) {
            setError(error, "damaged PNG data");
            return std::nullopt;
        }
        return pixels;
    }

    std::optional<PictureInfo> pngInfo(std::string_view bytes)
    {
        PngReader reader(bytes);
        png_uint_32 width = 0, height = 0;
        // Checks only that the size fits an int, not the picture bounds, so callers can learn the
        // size of a picture that decodePicture would refuse.
        if (!reader.png || !reader.info || !pngReadHeader(reader, width, height) || width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
            return std::nullopt;
        return PictureInfo { PictureFormat::Png, int(width), int(height) };
    }

    // ---- JPEG ----

    struct JpegError {
        // Must stay the first member: libjpeg hands back a pointer to the manager, and the
        // handlers cast it to the whole JpegError to reach `jump`.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        int warnings = 0;
    };

    // Replaces libjpeg's default handler, which ends the process. It must not return either.
    [[noreturn]] void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

    // libjpeg passes level -1 for a warning and 0 or more for trace messages, which are ignored
    // here.
    void jpegMessage(j_common_ptr info, int level)
    {
        auto* error = reinterpret_cast<JpegError*>(info->err);
        // Bytes that end before the picture does are not a whole picture: libjpeg would only
        // warn and fill the rest in grey.
        if (level < 0 && error->manager.msg_code == JWRN_JPEG_EOF)
            jpegFail(info);
        // Counted before comparing: 64 warnings are let through and the 65th jumps. The count runs
        // over header and pixels together.
        if (level < 0 && ++error->warnings > kMaxJpegWarnings)
            jpegFail(info);
    }

    // libjpeg calls this repeatedly while it works, which lets a long decoding be stopped midway:
    // scan 200 still passes, scan 201 jumps. The common pointer may belong to a compressor, which
    // has no scan number, hence the first test.
    void jpegProgress(j_common_ptr info)
    {
        if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
            jpegFail(info);
    }

    struct JpegReader {
        // `info` is given pointers to the two members below, so a reader has to stay where it was
        // built.
        jpeg_decompress_struct info {};
        JpegError error {};
        jpeg_progress_mgr progress {};
        // Destroying a structure that was never created (zeroed) does nothing.
        ~JpegReader() { jpeg_destroy_decompress(&info); }
    };

    bool jpegStart(JpegReader& reader, std::string_view bytes)
    {
        // The handlers go in before jpeg_create_decompress, which can already fail. jpeg_std_error
        // fills in the whole manager, so the two replacements come after it.
        reader.info.err = jpeg_std_error(&reader.error.manager);
        reader.error.manager.error_exit = jpegFail;
        reader.error.manager.emit_message = jpegMessage;
        if (setjmp(reader.error.jump))
            return false;
        jpeg_create_decompress(&reader.info);
        // Set after the creation, which clears the structure apart from its error manager.
        reader.progress.progress_monitor = jpegProgress;
        reader.info.progress = &reader.progress;
        // Nothing is copied: libjpeg reads from `bytes` until the decoding ends.
        jpeg_mem_src(&reader.info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
        // TRUE makes a stream that has tables but no picture an error, which jumps back to return
        // false.
        jpeg_read_header(&reader.info, TRUE);
        return true;
    }

    bool jpegReadPixels(JpegReader& reader, uint8_t* out, size_t rowBytes)
    {
        if (setjmp(reader.error.jump))
            return false;
        // jpeg_read_header picks an output format of its own, so this goes after it and before the
        // start. RGBA is a libjpeg-turbo extension that sets alpha to 255.
        reader.info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&reader.info);
        // The same guard as for PNG: a row of another length would not fit the caller's buffer.
        if (reader.info.output_components != 4 || size_t(reader.info.output_width) * 4 != rowBytes)
            return false;
        while (reader.info.output_scanline < reader.info.output_height) {
            JSAMPROW row = out + size_t(reader.info.output_scanline) * rowBytes;
            jpeg_read_scanlines(&reader.info, &row, 1);
        }
        // Reads on to the end marker, so a JPEG cut just before it fails, where a PNG with whole
        // pixels passes.
        jpeg_finish_decompress(&reader.info);
        return true;
    }

    std::optional<Pixels> decodeJpeg(std::string_view bytes, std::string* error)
    {
        JpegReader reader;
        if (!jpegStart(reader, bytes)) {
            setError(error, "damaged JPEG header");
            return std::nullopt;
        }
        const int64_t width = reader.info.image_width, height = reader.info.image_height;
        if (!withinPictureBounds(width, height)) {
            setError(error, "picture too large");
            return std::nullopt;
        }
        // libjpeg has no conversion from these to RGBA and would fail at the start; testing here
        // gives a clearer error.
        if (reader.info.jpeg_color_space == JCS_CMYK || reader.info.jpeg_color_space == JCS_YCCK) {
            setError(error, "unsupported JPEG colours");
            return std::nullopt;
        }
        Pixels pixels;
        pixels.width = static_cast<int>(width);
        pixels.height = static_cast<int>(height);
        pixels.rgba.resize(size_t(width) * size_t(height) * 4);
        if (!jpegReadPixels(reader, pixels.rgba.data(), size_t(width) * 4)) {
            setError(error, "damaged JPEG data");
            return std::nullopt;
        }
        return pixels;
    }

    std::optional<PictureInfo> jpegInfo(std::string_view bytes)
    {
        JpegReader reader;
        if (!jpegStart(reader, bytes) || reader.info.image_width == 0 || reader.info.image_height == 0)
            return std::nullopt;
        return PictureInfo { PictureFormat::Jpeg, int(reader.info.image_width), int(reader.info.image_height) };
    }

    // ---- writing ----

    void pngAppend(png_structp png, png_bytep data, png_size_t length)
    {
        // Called many times in one encoding, each call adding the next piece to the caller's
        // string.
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
    }

    // Empty but needed: given no flush function, libpng would use its own, which takes the io
    // pointer for a FILE.
    void pngFlush(png_structp) { }

    // After a failure `out` may hold part of a picture; encodePng clears it.
    bool pngWrite(png_structp png, png_infop info, std::string* out, int width, int height, png_bytep* rows, PngCompression compression)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_write_fn(png, out, pngAppend, pngFlush);
        if (compression == PngCompression::Fast) {
            // Screen pictures: mostly flat colour, which zlib's fastest level on unfiltered rows
            // packs about as small as the default in well under half the time.
            png_set_compression_level(png, 1);
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        } else {
            png_set_compression_level(png, 6);
        }
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        png_write_image(png, rows);
        png_write_end(png, nullptr);
        return true;
    }

    bool jpegWrite(jpeg_compress_struct& info, JpegError& error, unsigned char** buffer, unsigned long* size, const uint8_t* rgba, int width,
        int height, int quality)
    {
        if (setjmp(error.jump))
            return false;
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, buffer, size);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = 4;
        info.in_color_space = JCS_EXT_RGBA;
        // The order counts: the defaults depend on in_color_space and set a quality, which the
        // next line replaces.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<uint8_t*>(rgba) + size_t(info.next_scanline) * size_t(width) * 4;
            jpeg_write_scanlines(&info, &row, 1);
        }
        // `buffer` and `size` describe the whole picture only after this call.
        jpeg_finish_compress(&info);
        return true;
    }

}

std::optional<PictureInfo> readPictureInfo(std::string_view bytes)
{
    if (isPng(bytes))
        return pngInfo(bytes);
    if (isJpeg(bytes))
        return jpegInfo(bytes);
    return std::nullopt;
}

std::optional<Pixels> decodePicture(std::string_view bytes, std::string* error)
{
    if (isPng(bytes))
        return decodePng(bytes, error);
    if (isJpeg(bytes))
        return decodeJpeg(bytes, error);
    setError(error, "not a PNG or JPEG picture");
    return std::nullopt;
}

std::string encodePng(int width, int height, const uint8_t* rgba, size_t stride, PngCompression compression)
{
    if (width <= 0 || height <= 0 || !rgba || width > 0x7fffffff / 4)
        return {};
    // For width 100, stride 0 becomes 400, a stride of 512 skips 112 bytes after each row, and 300
    // is refused because rows would overlap.
    if (stride == 0)
        stride = size_t(width) * 4;
    if (stride < size_t(width) * 4)
        return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::string out;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(rgba + y * stride);
    // `info` is null too when `png` could not be created, so one test covers both.
    if (!info || !pngWrite(png, info, &out, width, height, rows.data(), compression))
        out.clear();
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return out;
}

std::string encodeJpeg(int width, int height, const uint8_t* rgba, int quality)
{
    // 65500 is the longest side libjpeg accepts.
    if (width <= 0 || height <= 0 || !rgba || width > 65500 || height > 65500)
        return {};
    jpeg_compress_struct info {};
    JpegError error {};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = [](j_common_ptr, int) {};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::string out;
    // A quality out of range is moved to the nearest end: 0 becomes 1, 250 becomes 100.
    if (jpegWrite(info, error, &buffer, &size, rgba, width, height, std::clamp(quality, 1, 100)))
        out.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocates with malloc and leaves the result to the caller;
    // jpeg_destroy_compress does not free it.
    std::free(buffer);
    return out;
}

}
