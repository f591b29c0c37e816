/*
 * Carries the viewer's page, scripts and style sheet inside the executable and hands them out as
 * views, so serving them reads no files at run time. The assembler copies each file between two
 * symbols, whose distance gives the length. FindAsset looks up a named file together with its
 * content type, while PageHtml gives the page itself.
 */
#include "view_assets.h"

// Each file's bytes go into the program's read-only data as they are, between two
// hidden symbols; the build names the folders and makes this file depend on the files.
#define VORREL_EMBED(id, file)                                                                  \
    __asm__(".pushsection .rodata\n.balign 16\n.globl vorrel_asset_" #id "_begin\n"             \
            ".hidden vorrel_asset_" #id "_begin\n.globl vorrel_asset_" #id "_end\n"             \
            ".hidden vorrel_asset_" #id "_end\nvorrel_asset_" #id "_begin:\n.incbin \"" file "\"\n" \
            "vorrel_asset_" #id "_end:\n.byte 0\n.popsection\n");                               \
    extern "C" const char vorrel_asset_##id##_begin[];                                          \
    extern "C" const char vorrel_asset_##id##_end[];

// The folder macros must be string literals, since they are joined with the file name and the
// .incbin text; a file that can't be read stops the build.
VORREL_EMBED(index_html, VORREL_VIEW_WEB_DIR "/index.html")
VORREL_EMBED(view_js, VORREL_VIEW_WEB_DIR "/view.js")
VORREL_EMBED(view_css, VORREL_VIEW_WEB_DIR "/view.css")
VORREL_EMBED(three_module, VORREL_VIEW_NODE_MODULES "/three/build/three.module.js")
VORREL_EMBED(three_core, VORREL_VIEW_NODE_MODULES "/three/build/three.core.js")
VORREL_EMBED(orbit_controls, VORREL_VIEW_NODE_MODULES "/three/examples/jsm/controls/OrbitControls.js")

namespace vorrel::view {
namespace {

// The length comes from the symbols, so zero bytes inside a file are kept and the one added after
// the end label isn't counted.
#define VORREL_BYTES(id) std::string_view(vorrel_asset_##id##_begin, static_cast<std::size_t>(vorrel_asset_##id##_end - vorrel_asset_##id##_begin))

const Asset* Assets(std::size_t* count) {
    static const Asset assets[] = {
        {"view.js", "text/javascript; charset=utf-8", VORREL_BYTES(view_js)},
        {"view.css", "text/css; charset=utf-8", VORREL_BYTES(view_css)},
        {"three.module.js", "text/javascript; charset=utf-8", VORREL_BYTES(three_module)},
        {"three.core.js", "text/javascript; charset=utf-8", VORREL_BYTES(three_core)},
        {"OrbitControls.js", "text/javascript; charset=utf-8", VORREL_BYTES(orbit_controls)},
    };
    *count = sizeof assets / sizeof assets[0];
    return assets;
}

}  // namespace

// Names must match exactly, without a leading slash. The table is static, so the pointer stays
// valid; index.html isn't in it and gives null.
const Asset* FindAsset(std::string_view name) {
    std::size_t count = 0;
    const Asset* assets = Assets(&count);
    for (std::size_t i = 0; i < count; ++i)
        if (assets[i].name == name) return &assets[i];
    return nullptr;
}

std::string_view PageHtml() { return VORREL_BYTES(index_html); }

}  // namespace vorrel::view
