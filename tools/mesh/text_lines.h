// Splitting text into lines and lines into blank-separated tokens, remembering where
// each token sits in the file so that a writer can replace it in place.
#ifndef VORREL_MESH_TEXT_LINES_H
#define VORREL_MESH_TEXT_LINES_H

#include <cstddef>
#include <string_view>
#include <vector>

namespace vorrel::mesh {

struct Token {
    std::string_view text;
    std::size_t offset;  // of its first byte in the whole file
};

// The tokens of line (which starts at offset line_offset in the file), separated by
// blanks, tabs, and carriage returns; stops at `comment` when it is not '\0'. They
// replace what tokens held, so that one vector serves every line of a file.
void SplitTokens(std::string_view line, std::size_t line_offset, char comment, std::vector<Token>& tokens);

// The first of those tokens, or an empty view when there is none.
std::string_view FirstToken(std::string_view line, char comment);

// One line of text without its end: '\n', '\r\n' or '\r' alone (old Mac files).
struct Line {
    std::string_view text;
    std::size_t offset;
};

// Where the line that starts at start ends (its '\r' or '\n', or the end of bytes), and
// where the next one starts. next_newline keeps the place of the next '\n' (npos: none
// is left) from call to call, so that a file without one is still read in linear time;
// start it at 0.
std::size_t LineEnd(std::string_view bytes, std::size_t start, std::size_t& next_newline);
std::size_t NextLineStart(std::string_view bytes, std::size_t end);

// Calls visit(line, number) for each line, numbered from 1.
template <class Visit>
void ForEachLine(std::string_view bytes, Visit visit) {
    std::size_t start = 0;
    std::size_t number = 1;
    std::size_t next_newline = 0;
    while (start < bytes.size()) {
        const std::size_t end = LineEnd(bytes, start, next_newline);
        visit(Line{bytes.substr(start, end - start), start}, number);
        start = NextLineStart(bytes, end);
        ++number;
    }
}

}  // namespace vorrel::mesh

#endif
