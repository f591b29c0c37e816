// A glTF's file references: decoded once, confined to the document's folder, and
// encoded so that what the writer puts in a file decodes back to the same name.
#include "gltf_uri.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>

#include "file_io.h"
#include "mesh_error.h"
#include "scratch_folder.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;

// Rows with valid set to false leave decoded empty, as the loop compares the text only after a
// decode that succeeded.
struct DecodeCase {
    const char* uri;
    bool valid;
    std::string decoded;
};

TEST(GltfUri, DecodesEveryEscapeOnceAndKeepsAPlus) {
    const std::vector<DecodeCase> cases = {
        {"b%2Ebin", true, "b.bin"},
        {"my%20model.bin", true, "my model.bin"},
        {"a+b.bin", true, "a+b.bin"},          // '+' is a space only in form data
        {"%252E", true, "%2E"},                // decoded once, not twice
        {"%2e%2E/x", true, "../x"},
        {"%ff", true, "\xff"},
        {"%", false, ""},
        {"a%2", false, ""},
        {"a%zz.bin", false, ""},
    };
    for (const DecodeCase& c : cases) {
        std::string decoded;
        EXPECT_EQ(DecodeUri(c.uri, &decoded), c.valid) << c.uri;
        if (c.valid) {
            EXPECT_EQ(decoded, c.decoded) << c.uri;
        }
    }
}

// The loop counts from 1 to 255 in an int, so the text holds each byte except zero once, and the
// counter can reach 256 and stop.
TEST(GltfUri, EveryByteEncodesToTextThatDecodesBack) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string encoded = EncodeUri(all);
    // Nothing but unreserved characters, '/' and escapes: no byte a reader could take otherwise.
    for (const char c : encoded)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string("-._~/%").find(c) != std::string::npos)
            << static_cast<int>(static_cast<unsigned char>(c));
    std::string decoded;
    ASSERT_TRUE(DecodeUri(encoded, &decoded));
    EXPECT_EQ(decoded, all);
    // A percent sign in a file name is escaped itself: %41 becomes %2541, which one decoding turns
    // back into %41 and not into A. The slash stays as it is, so folders survive.
    EXPECT_EQ(EncodeUri("sub/p%41 x.bin"), "sub/p%2541%20x.bin");
}

TEST(GltfUri, OnlyFilesInTheFolderResolveUnlessOutsideIsAllowed) {
    const ScratchFolder scratch;
    const auto folder = scratch.Path() / "doc";
    std::filesystem::create_directories(folder / "sub");
    // secret.bin lies beside the document's folder, not in it. The link made next has its name
    // inside the folder and its target outside, so a check of the path's text alone would let it
    // through.
    WriteFilesAtomically({{scratch.Path() / "secret.bin", "s"}, {folder / "in.bin", "i"}});
    std::filesystem::create_symlink(scratch.Path() / "secret.bin", folder / "link.bin");

    EXPECT_EQ(ResolveUri("in.bin", folder, OutsidePaths::Refuse, "d"), std::filesystem::canonical(folder / "in.bin"));
    // This path contains a parent step but ends inside the folder, so dots alone are no ground for
    // refusal.
    EXPECT_EQ(ResolveUri("sub/../in.bin", folder, OutsidePaths::Refuse, "d"), std::filesystem::canonical(folder / "in.bin"));
    const std::vector<std::string> outside = {"../secret.bin", "sub/../../secret.bin", "%2E%2E/secret.bin", "link.bin",
                                              (scratch.Path() / "secret.bin").string()};
    for (const std::string& uri : outside) {
        try {
            ResolveUri(uri, folder, OutsidePaths::Refuse, "d.gltf");
            // ADD_FAILURE lets the loop go on, where FAIL would leave the test and skip the
            // remaining references.
            ADD_FAILURE() << uri << " resolved";
        } catch (const MeshError& e) {
            EXPECT_THAT(e.what(), HasSubstr("d.gltf: uri \"" + uri + "\" names a file outside the document's folder"));
        }
        // The same references resolve once outside paths are allowed, which shows that the
        // refusals above came from the policy and not from a missing file.
        EXPECT_EQ(ResolveUri(uri, folder, OutsidePaths::Allow, "d"), std::filesystem::canonical(scratch.Path() / "secret.bin"))
            << uri;
    }
    // Allowing outside paths does not open these: each must throw under Allow too, the form with a
    // drive letter included.
    for (const char* uri : {"file:///etc/passwd", "http://example.com/a.bin", "C:/a.bin"})
        EXPECT_THROW(ResolveUri(uri, folder, OutsidePaths::Allow, "d"), MeshError) << uri;
}

}  // namespace
}  // namespace vorrel::mesh
