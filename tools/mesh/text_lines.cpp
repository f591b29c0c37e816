/*
 * Cuts a byte buffer into lines and a line into tokens without copying: what comes back are views
 * and offsets into the caller's bytes, which must outlive them. A reader calls LineEnd and
 * NextLineStart in turn, as ForEachLine does, then hands each line to SplitTokens or FirstToken.
 */
#include "text_lines.h"

#include <cstring>

namespace vorrel::mesh {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// For "a\rb\n" the first call finds the '\n' at 3 and returns the '\r' at 1; the call from 2
// reuses that 3. Remembering npos matters as much, since a file with '\r' alone would otherwise be
// searched to its end for every line.
std::size_t LineEnd(std::string_view bytes, std::size_t start, std::size_t& next_newline) {
    if (next_newline != std::string_view::npos && (next_newline < start || bytes[next_newline] != '\n')) {
        const void* found = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
        next_newline = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                             : std::string_view::npos;
    }
    const std::size_t limit = next_newline == std::string_view::npos ? bytes.size() : next_newline;
    const void* cr = std::memchr(bytes.data() + start, '\r', limit - start);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data()) : limit;
}

// At the end of bytes this gives size + 1, so callers must test start < size.
std::size_t NextLineStart(std::string_view bytes, std::size_t end) {
    if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') return end + 2;
    return end + 1;
}

std::string_view FirstToken(std::string_view line, char comment) {
    std::size_t i = 0;
    while (i < line.size() && Blank(line[i])) ++i;
    const std::size_t begin = i;
    while (i < line.size() && !Blank(line[i]) && !(comment != '\0' && line[i] == comment)) ++i;
    return line.substr(begin, i - begin);
}

void SplitTokens(std::string_view line, std::size_t line_offset, char comment, std::vector<Token>& tokens) {
    tokens.clear();
    std::size_t i = 0;
    auto blank = Blank;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i >= line.size() || (comment != '\0' && line[i] == comment)) break;
        const std::size_t begin = i;
        while (i < line.size() && !blank(line[i]) && !(comment != '\0' && line[i] == comment)) ++i;
        tokens.push_back(Token{line.substr(begin, i - begin), line_offset + begin});
    }
}

}  // namespace vorrel::mesh
