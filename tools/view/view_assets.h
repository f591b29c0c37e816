// The page's files, built into the program: the page, its script and style sheet, and
// three.js from the npm lock file. Nothing is read from disk or fetched when it runs.
#ifndef VORREL_VIEW_VIEW_ASSETS_H
#define VORREL_VIEW_VIEW_ASSETS_H

#include <string_view>

namespace vorrel::view {

struct Asset {
    std::string_view name;  // as the page asks for it under /assets/
    std::string_view type;  // the Content-Type
    std::string_view bytes;
};

// The asset of that name, or null.
const Asset* FindAsset(std::string_view name);

// The page itself; every "{{TOKEN}}" in it stands for the session's token.
std::string_view PageHtml();

}  // namespace vorrel::view

#endif
