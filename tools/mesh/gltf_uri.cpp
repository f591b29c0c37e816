/*
 * Turns URI text into file paths and back. ResolveUri decodes the text once, refuses zero bytes
 * and schemes, joins the result to the document's folder and lets Inside judge where it lands.
 * EncodeUri escapes the bytes that DecodeUri later restores.
 */
#include "gltf_uri.h"

#include <cctype>

#include "mesh_error.h"

namespace vorrel::mesh {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool HasScheme(const std::string& uri) {
    // Only the text before the first colon counts: "a/b:c" has a '/' there, so it is a plain path.
    const std::size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(uri[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(uri[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

namespace {

// True when path, made canonical, lies in folder (canonical too).
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path components: /a/bc relative to /a/b is "../bc", so it lies outside
    // although the strings share a prefix. The result is empty when no relative path exists, as
    // between different roots.
    const std::filesystem::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

bool DecodeUri(const std::string& uri, std::string* decoded) {
    decoded->clear();
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            *decoded += uri[i];
            continue;
        }
        // Both digits must exist: for "%4", 2 < 2 fails and the text is refused, not read past its
        // end.
        const int high = i + 2 < uri.size() ? HexDigit(uri[i + 1]) : -1;
        const int low = i + 2 < uri.size() ? HexDigit(uri[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        *decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string EncodeUri(const std::string& relative_path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : relative_path) {
        // Unsigned, so that bytes from 0x80 up give valid digit indices: 0xC3 gives 12 and 3,
        // written "%C3".
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

std::filesystem::path ResolveUri(const std::string& uri, const std::filesystem::path& folder, OutsidePaths outside,
                                 const std::string& label) {
    const std::string named = "uri \"" + uri + "\"";
    std::string decoded;
    if (!DecodeUri(uri, &decoded)) Fail(label, named + " is not a valid percent-encoding");
    if (decoded.find('\0') != std::string::npos) Fail(label, named + " holds a zero byte");
    // Tested on the undecoded text, so the escaped colon in "a%3Ab" stays part of a file name.
    if (HasScheme(uri)) Fail(label, named + ": only files beside the document and data: URIs are read");
    const std::filesystem::path relative(decoded);
    const std::filesystem::path base = folder.empty() ? std::filesystem::path(".") : folder;
    std::error_code ec;
    // Joining an absolute path discards base, hence the has_root_path test below.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(base / relative, ec);
    const std::filesystem::path own = std::filesystem::weakly_canonical(base, ec);
    if (outside == OutsidePaths::Refuse && (relative.has_root_path() || ec || !Inside(resolved, own)))
        Fail(label, named + " names a file outside the document's folder (--allow-outside-paths reads it)");
    return ec ? base / relative : resolved;
}

}  // namespace vorrel::mesh
