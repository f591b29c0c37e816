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

// One line of text without its end ('\n', and a '\r' before it).
struct Line {
    std::string_view text;
    std::size_t offset;
};

// Calls visit(line, number) for each line, numbered from 1.
template <class Visit>
void ForEachLine(std::string_view bytes, Visit visit) {
    std::size_t start = 0;
    std::size_t number = 1;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view text = bytes.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        visit(Line{text, start}, number);
        start = end + 1;
        ++number;
    }
}

}  // namespace vorrel::mesh

#endif
