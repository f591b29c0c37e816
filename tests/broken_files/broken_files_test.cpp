// Hostile mesh files: the readers and `vorrel deform` refuse every broken one with one
// line that names the file, leave no output and never touch the input; no truncated
// valid file and no odd but readable one crashes them; and valid files close to the
// refused ones (interleaved attributes, a very deep node chain) are still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "gltf_format.h"
#include "mesh_error.h"
#include "mesh_file.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> SeedFiles() {
    std::vector<fs::path> all;
    for (const char* format : {"obj", "ply", "gltf"}) {
        const std::vector<fs::path> files = FilesIn(fs::path(VORREL_SEED_FOLDER) / format);
        all.insert(all.end(), files.begin(), files.end());
    }
    return all;
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

struct FileName {
    std::string operator()(const ::testing::TestParamInfo<fs::path>& row) const { return (*this)(row.param); }
    std::string operator()(const fs::path& path) const {
        std::string name = path.filename().string();
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    }
};

// What reading the file did: read, refused with MeshError (its message), or anything
// else escaping the reader, which is a fault.
struct ReadResult {
    bool read = false;
    std::string error;
};

ReadResult Read(const fs::path& path) {
    ReadResult result;
    try {
        vorrel::mesh::ReadMeshFile(path);
        result.read = true;
    } catch (const vorrel::mesh::MeshError& e) {
        result.error = e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << path << ": not a MeshError: " << e.what();
    }
    return result;
}

void ExpectOneLineNaming(const std::string& message, const fs::path& file) {
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find(file.string()), std::string::npos) << "does not name " << file << ": " << message;
}

#ifdef VORREL_PROGRAM
// One `vorrel deform` of a copy of the file, in a folder of its own.
struct DeformRun {
    int status = -1;
    std::string error;           // standard error
    bool input_unchanged = false;
    std::vector<fs::path> left;  // what the folder holds besides the input
    fs::path input;
};

DeformRun Deform(const fs::path& folder, const std::string& name, const std::string& bytes) {
    DeformRun run;
    const fs::path work = folder / "work";
    fs::create_directories(work);
    run.input = work / name;
    Write(run.input, bytes);
    const fs::path output = work / ("out" + fs::path(name).extension().string());
    const fs::path error = folder / "stderr.txt";
    const std::string command = std::string("'") + VORREL_PROGRAM + "' deform --quiet '" + run.input.string() + "' -o '" +
                                output.string() + "' >/dev/null 2>'" + error.string() + "'";
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.error = Bytes(error);
    run.input_unchanged = Bytes(run.input) == bytes;
    for (const auto& entry : fs::directory_iterator(work))
        if (entry.path() != run.input) run.left.push_back(entry.path());
    fs::remove_all(work);
    return run;
}

// Exit status 1, one line on standard error that names the file, nothing written.
void ExpectRefused(const DeformRun& run) {
    EXPECT_EQ(run.status, 1) << run.error;
    ASSERT_FALSE(run.error.empty());
    EXPECT_EQ(run.error.find('\n'), run.error.size() - 1) << "not one line:\n" << run.error;
    EXPECT_NE(run.error.find(run.input.string()), std::string::npos) << "does not name the file: " << run.error;
    EXPECT_TRUE(run.left.empty()) << "left " << run.left.front();
    EXPECT_TRUE(run.input_unchanged);
}

// Either deformed (status 0, the output and nothing else beside the input) or refused.
void ExpectDeformedOrRefused(const DeformRun& run) {
    if (run.status != 0) return ExpectRefused(run);
    EXPECT_EQ(run.left.size(), 1u);
    EXPECT_TRUE(run.input_unchanged);
}
#endif

// Each file of refused/ and a piece of the reason it must be refused for, so that a file
// refused for some other fault does not pass.
struct Refusal {
    const char* file;
    const char* reason;
};

const std::vector<Refusal>& Refusals() {
    static const std::vector<Refusal> table = {
        {"index_past_the_end.obj", "vertex index 4 is out of range"},
        {"index_before_the_start.obj", "index -4 reaches before the first vertex"},
        {"index_zero.obj", "indices start at 1"},
        {"index_beyond_64_bits.obj", "is not a vertex index"},
        {"line_index_past_the_end.obj", "vertex index 7 is out of range"},
        {"nan_coordinate.obj", "not finite"},
        {"infinite_coordinate.obj", "not finite"},
        {"utf16.obj", "UTF-16"},
        {"zero_byte.obj", "a zero byte"},
        {"no_vertices.obj", "no vertices"},
        {"face_index_past_the_end.ply", "uses vertex 3, out of range"},
        {"face_index_negative.ply", "uses vertex -1, out of range"},
        {"vertex_count_beyond_the_file.ply", "declares 4000000000 records"},
        {"vertex_count_beyond_64_bits.ply", "element <name> <count>"},
        {"vertex_count_negative.ply", "element <name> <count>"},
        {"face_count_beyond_the_file.ply", "declares 2147483647 records"},
        {"nan_coordinate.ply", "not finite"},
        {"header_without_end.ply", "no end_header"},
        {"binary_list_past_the_end.ply", "a list of 255 values runs past the end"},
        {"binary_truncated_vertex.ply", "only 17 bytes follow the header"},
        {"binary_index_out_of_range.ply", "uses vertex -2147483648, out of range"},
        {"duplicate_coordinate_property.ply", "property 'x' appears twice in element 'vertex'"},
        {"binary_infinite_coordinate.ply", "not finite"},
        {"buffer_longer_than_its_data.gltf", "Buffer"},
        {"buffer_from_a_device.gltf", "/dev/zero"},
        {"view_past_the_buffer.gltf", "runs past the end of buffer 0"},
        {"accessor_count_past_the_view.gltf", "holds 1000 elements"},
        {"accessor_count_huge.gltf", "holds 4294967295 elements"},
        {"index_past_the_end.gltf", "is 3, out of range"},
        {"indices_in_the_position_bytes.gltf", "reads bytes of a POSITION"},
        {"nodes_in_a_cycle.gltf", "more than one parent"},
        {"node_its_own_child.gltf", "its own child"},
        {"node_child_missing.gltf", "child 7, which does not exist"},
        {"node_child_negative.gltf", "child -1, which does not exist"},
        {"nan_coordinate.gltf", "not finite"},
        {"deeply_nested.gltf", "nested more than"},
        {"deeply_nested_unclosed.gltf", "nested more than"},
        {"bad_utf8.gltf", "byte 2: the glTF JSON is not valid: syntax error while parsing object key - invalid string: ill-formed UTF-8 byte"},
        {"not_json.gltf", "byte 0: the glTF JSON is not valid: syntax error while parsing value - invalid literal"},
        {"glb_chunk_longer_than_the_file.glb", "runs past the end of the file"},
        {"glb_json_chunk_longer_than_the_file.glb", "runs past the end of the file"},
        {"glb_total_length_wrong.glb", "the header says 1073741824 bytes"},
        {"glb_bin_shorter_than_the_buffer.glb", "byteLength"},
        {"glb_header_only.glb", "at least 20 bytes"},
        {"glb_version_1.glb", "only glTF 2"},
        {"glb_nan_coordinate.glb", "not finite"},
    };
    return table;
}

fs::path RefusedPath(const Refusal& r) { return fs::path(VORREL_REFUSED_FOLDER) / r.file; }

TEST(RefusedFiles, EveryFileOfTheFolderHasItsReason) {
    for (const fs::path& file : FilesIn(VORREL_REFUSED_FOLDER)) {
        const auto& table = Refusals();
        EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                                [&](const Refusal& r) { return file.filename() == r.file; }))
            << file.filename() << " has no row";
    }
}

class RefusedFile : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedFile, TheReaderRefusesItWithOneLineNamingTheFileAndTheFault) {
    const fs::path file = RefusedPath(GetParam());
    const ReadResult result = Read(file);
    ASSERT_FALSE(result.read) << "read a broken file";
    ExpectOneLineNaming(result.error, file);
    EXPECT_NE(result.error.find(GetParam().reason), std::string::npos) << result.error;
}

#ifdef VORREL_PROGRAM
TEST_P(RefusedFile, DeformExitsWithOneLineAndWritesNothing) {
    ScratchFolder folder;
    const DeformRun run = Deform(folder.Path(), GetParam().file, Bytes(RefusedPath(GetParam())));
    ExpectRefused(run);
    EXPECT_NE(run.error.find(GetParam().reason), std::string::npos) << run.error;
}
#endif

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& row) { return FileName()(fs::path(row.param.file)); });

// Writing replaces the POSITION bytes in place, so data read from the same bytes is
// refused (above); attributes interleaved with the positions share their view but no
// byte, and are read and kept.
TEST(SharedBytes, InterleavedNormalsAreReadAndKeptWhenThePositionsMove) {
    const fs::path file = fs::path(VORREL_SEED_FOLDER) / "gltf" / "interleaved_normals.gltf";
    const auto document = vorrel::mesh::ReadMeshFile(file);
    ASSERT_EQ(document->Objects().size(), 1u);
    const vorrel::mesh::MeshObject& object = document->Objects()[0];
    ASSERT_EQ(object.positions.size(), 3u);
    ASSERT_EQ(object.normals.size(), 3u);

    std::vector<std::vector<vorrel::mesh::Point>> moved = {object.positions};
    for (vorrel::mesh::Point& p : moved[0]) p.z += 2.0;
    const auto files = document->Encode(file.parent_path() / "out.gltf", moved);
    ASSERT_EQ(files.size(), 1u);
    const auto again = vorrel::mesh::ParseGltf(files[0].bytes, file.parent_path() / "out.gltf", false);
    ASSERT_EQ(again->Objects().size(), 1u);
    EXPECT_EQ(again->Objects()[0].positions, moved[0]);
    EXPECT_EQ(again->Objects()[0].normals, object.normals);
}

// Node hierarchies far deeper than any recursion could follow: valid, and read.
TEST(DeepNodes, AChainOfAHundredThousandNodesIsRead) {
    nlohmann::json gltf = nlohmann::json::parse(Bytes(fs::path(VORREL_SEED_FOLDER) / "gltf" / "triangles.gltf"));
    constexpr int kDepth = 100000;
    nlohmann::json nodes = nlohmann::json::array();
    for (int n = 0; n < kDepth; ++n) nodes.push_back({{"children", {n + 1}}});
    nodes.push_back({{"mesh", 0}});
    gltf["nodes"] = nodes;
    gltf["scenes"] = {{{"nodes", {0}}}};
    ScratchFolder folder;
    const fs::path file = folder.Path() / "chain.gltf";
    Write(file, gltf.dump());
    const ReadResult result = Read(file);
    EXPECT_TRUE(result.read) << result.error;
}

// Odd but readable files: whatever the tools make of them, they do not crash.
class SurvivedFile : public ::testing::TestWithParam<fs::path> {};

TEST_P(SurvivedFile, TheReaderReadsItOrRefusesIt) {
    const ReadResult result = Read(GetParam());
    if (!result.read) ExpectOneLineNaming(result.error, GetParam());
}

#ifdef VORREL_PROGRAM
TEST_P(SurvivedFile, DeformDeformsItOrRefusesIt) {
    ScratchFolder folder;
    ExpectDeformedOrRefused(Deform(folder.Path(), GetParam().filename().string(), Bytes(GetParam())));
}
#endif

INSTANTIATE_TEST_SUITE_P(Files, SurvivedFile, ::testing::ValuesIn(FilesIn(VORREL_SURVIVED_FOLDER)), FileName());

// Every prefix of each small valid file: a file cut short anywhere.
class TruncatedFile : public ::testing::TestWithParam<fs::path> {};

TEST_P(TruncatedFile, TheReaderReadsOrRefusesEveryPrefix) {
    ScratchFolder folder;
    const std::string whole = Bytes(GetParam());
    const fs::path cut = folder.Path() / GetParam().filename();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("the first " + std::to_string(length) + " bytes");
        Write(cut, whole.substr(0, length));
        const ReadResult result = Read(cut);
        if (!result.read) ExpectOneLineNaming(result.error, cut);
    }
}

#ifdef VORREL_PROGRAM
// A process per prefix is slow; a dozen cuts spread over the file, the empty file first.
TEST_P(TruncatedFile, DeformDeformsOrRefusesPrefixes) {
    ScratchFolder folder;
    const std::string whole = Bytes(GetParam());
    const std::size_t step = std::max<std::size_t>(1, whole.size() / 12);
    for (std::size_t length = 0; length < whole.size(); length += step) {
        SCOPED_TRACE("the first " + std::to_string(length) + " bytes");
        ExpectDeformedOrRefused(Deform(folder.Path(), GetParam().filename().string(), whole.substr(0, length)));
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Seeds, TruncatedFile, ::testing::ValuesIn(SeedFiles()), FileName());

}  // namespace
