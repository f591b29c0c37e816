// nlohmann's error messages in the words a user reads.
#ifndef VORREL_MESH_JSON_ERROR_WORDS_H
#define VORREL_MESH_JSON_ERROR_WORDS_H

#include <nlohmann/json.hpp>
#include <string>

namespace vorrel::mesh {

// The message without the library's "[json.exception.<kind>.<id>] " prefix, which means
// nothing to someone who wrote the file.
inline std::string JsonErrorWords(const nlohmann::json::exception& e) {
    const std::string what = e.what();
    const std::size_t words = what.find("] ");
    return words == std::string::npos ? what : what.substr(words + 2);
}

}  // namespace vorrel::mesh

#endif
