/*
 * Runs the program through the shell and returns its exit status and output, alongside the file
 * helpers the tests share. RunVorrel stores the input in a capture folder, redirects all three
 * streams there, and reads the results before deleting it. That folder is named after the working
 * folder, so runs in the same folder must not overlap.
 */
#include "vorrel_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Inside single quotes the shell treats only the quote itself specially, so each one closes,
// escapes and reopens: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\n" gives one line, and empty text gives none.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> RunResult::ErrorLines() const { return Lines(err); }

RunResult RunVorrel(const std::vector<std::string>& args, const std::filesystem::path& folder,
                    const std::string& input, const std::string& limits) {
    // The captures live beside the folder, so that they never show among its files.
    const std::filesystem::path capture = folder.string() + ".run";
    std::filesystem::create_directories(capture);
    WriteFile(capture / "in", input);
    // limits stays unquoted so that the shell executes it.
    std::string command = "cd " + Quoted(folder.string()) + " && " + limits + " " + Quoted(VORREL_PROGRAM);
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " <" + Quoted((capture / "in").string()) + " >" + Quoted((capture / "out").string()) + " 2>" +
               Quoted((capture / "err").string());
    RunResult result;
    const int raw = std::system(command.c_str());
    // -1 means that the shell did not exit normally.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(capture / "out");
    result.err = ReadFile(capture / "err");
    std::filesystem::remove_all(capture);
    return result;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes can be read back on
    // return.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}
