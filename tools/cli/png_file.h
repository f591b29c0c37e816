// Writing 8-bit PNG pictures (through libpng), all or nothing like every output.
#ifndef VORREL_TOOLS_PNG_FILE_H
#define VORREL_TOOLS_PNG_FILE_H

#include <filesystem>
#include <string>
#include <vector>

namespace vorrel {

enum class PixelFormat { Grey, Rgba };

// The PNG file's bytes; pixels: rows from the top, each width * (1 or 4) bytes. ToolError
// naming path when it cannot be encoded.
std::string EncodePng(const std::filesystem::path& path, int width, int height, PixelFormat format,
                      const std::vector<unsigned char>& pixels);

// ToolError when it cannot be encoded or written.
void WritePng(const std::filesystem::path& path, int width, int height, PixelFormat format,
              const std::vector<unsigned char>& pixels);

}  // namespace vorrel

#endif
