#include "text_lines.h"

namespace vorrel::mesh {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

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
