// What every mesh format fuzzer checks once its reader accepted an input: the document
// is consistent, and writing it with every point moved gives a file of the same shape
// that the reader accepts again. A broken promise aborts, which the fuzzer reports.
#ifndef VORREL_TESTS_FUZZ_MESH_ROUND_TRIP_H
#define VORREL_TESTS_FUZZ_MESH_ROUND_TRIP_H

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "mesh_document.h"

namespace vorrel_fuzz {

using Reader = std::function<std::unique_ptr<vorrel::mesh::MeshDocument>(std::string bytes)>;

// Runs read over bytes; a MeshError is a proper refusal, anything else escapes.
void ReadAndRoundTrip(const std::string& bytes, const std::filesystem::path& output, const Reader& read);

}  // namespace vorrel_fuzz

#endif
