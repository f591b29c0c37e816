// Runs the built `vorrel` as a person at a shell would, and collects what it printed.
#ifndef VORREL_TESTS_TOOLS_VORREL_RUN_H
#define VORREL_TESTS_TOOLS_VORREL_RUN_H

#include <filesystem>
#include <string>
#include <vector>

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    // The lines of standard error.
    std::vector<std::string> ErrorLines() const;
};

// The lines of a text, without their ends.
std::vector<std::string> Lines(const std::string& text);

// Runs the program with args in folder (standard input from text), through the shell;
// limits: shell commands run first in the same shell (`ulimit ...;`).
RunResult RunVorrel(const std::vector<std::string>& args, const std::filesystem::path& folder,
                    const std::string& input = "", const std::string& limits = "");

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The names of the files in a folder, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

#endif
