// The file references of a glTF document: URIs decoded once, confined to the document's
// own folder, and encoded again for the URIs a writer puts in its output.
#ifndef VORREL_MESH_GLTF_URI_H
#define VORREL_MESH_GLTF_URI_H

#include <filesystem>
#include <string>

namespace vorrel::mesh {

// Whether a reference may name a file outside the document's folder (or an absolute path).
enum class OutsidePaths { Refuse, Allow };

// The path a relative URI stands for: every %XX turned into its byte, '+' kept as it is.
// Empty when the text is not a valid percent-encoding.
bool DecodeUri(const std::string& uri, std::string* decoded);

// Whether the URI starts with "scheme:" (a one-letter one is a Windows drive, just as
// foreign here): then it names no file beside the document.
bool HasScheme(const std::string& uri);

// A relative path (with '/' between its parts) as a URI that decodes back to it.
std::string EncodeUri(const std::string& relative_path);

// The file that uri names, resolved against folder alone (empty: the current folder):
// MeshError naming the document (label) and the URI when it is not a valid encoding,
// has a scheme, or, unless outside allows it, is absolute or resolves (through "..",
// or a symbolic link) out of folder.
std::filesystem::path ResolveUri(const std::string& uri, const std::filesystem::path& folder, OutsidePaths outside,
                                 const std::string& label);

}  // namespace vorrel::mesh

#endif
