// Writing 8-bit PNG pictures (through libpng), all or nothing like every output.
#ifndef VORREL_TOOLS_PNG_FILE_H
#define VORREL_TOOLS_PNG_FILE_H

#include <filesystem>
#include <vector>

namespace vorrel {

enum class PixelFormat { Grey, Rgba };

// pixels: rows from the top, each width * (1 or 4) bytes. ToolError when it cannot be written.
void WritePng(const std::filesystem::path& path, int width, int height, PixelFormat format,
              const std::vector<unsigned char>& pixels);

}  // namespace vorrel

#endif
