/*
 * Encodes pixels as a PNG in memory and then writes the bytes to disk in one atomic step. As
 * encoding ends before the file is touched, a picture that fails to encode leaves an existing file
 * as it was.
 */
#include "png_file.h"

#include <png.h>

#include <string>

#include "file_io.h"
#include "mesh_error.h"
#include "tool_error.h"

namespace vorrel {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// libpng's default flush treats the io pointer as a FILE, but here it is a std::string, so an
// empty function has to be given.
void NoFlush(png_structp) {}

}  // namespace

// The path serves only the error messages. pixels must hold width * height bytes for grey, or four
// times that for RGBA, top row first and without padding.
std::string EncodePng(const std::filesystem::path& path, int width, int height, PixelFormat format,
                      const std::vector<unsigned char>& pixels) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw ToolError(path.string() + ": cannot encode the picture");
    }
    const std::size_t channels = format == PixelFormat::Grey ? 1 : 4;
    std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
    // The rows point into pixels and copy nothing: in an RGBA picture 4 wide, row 1 starts at byte
    // 16.
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * channels;
    // libpng reports errors by longjmp; nothing with a destructor lives between here and the end.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw ToolError(path.string() + ": cannot encode the picture");
    }
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 format == PixelFormat::Grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The cast is there for libpng's parameter type; writing reads the rows and does not change
    // them.
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void WritePng(const std::filesystem::path& path, int width, int height, PixelFormat format,
              const std::vector<unsigned char>& pixels) {
    std::string bytes = EncodePng(path, width, height, format, pixels);
    try {
        mesh::WriteFilesAtomically(mesh::SingleFile(path, std::move(bytes)));
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
}

}  // namespace vorrel
