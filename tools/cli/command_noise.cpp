// vorrel noise: the evaluator configured from the settings property, sampled at the
// points read from standard input or drawn as a picture.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "configured_noise.h"
#include "deformer_run.h"
#include "noise_image.h"
#include "subcommands.h"
#include "tool_error.h"
#include "tq_perlin_noise_fast.h"

namespace vorrel {
namespace {

// Three numbers separated by blanks, nothing else.
bool ReadPoint(const std::string& line, double xyz[3]) {
    const char* p = line.data();
    const char* end = p + line.size();
    for (int c = 0; c < 3; ++c) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
        const auto result = std::from_chars(p, end, xyz[c]);
        // Past the doubles' range: as large as a double goes (infinite) or as small (0).
        if (result.ec == std::errc::result_out_of_range) xyz[c] = std::strtod(std::string(p, result.ptr).c_str(), nullptr);
        else if (result.ec != std::errc()) return false;
        p = result.ptr;
    }
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    return p == end;
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

int RunNoise(const Arguments& a, HostLog& log) {
    DeformerRun run(HostOptionsOf(a), log);
    run.GoTo(a.frame.value_or(1.0));
    run.Set(MakeParameterPlan(a));

    const tq_xsi::tq_cPerlin_noise noise = ConfiguredNoise(run.Host(), run.Settings());
    run.ShowLog();

    if (!a.image.empty()) {
        WriteNoiseImage(noise, a.image, *a.size, *a.extent, a.z);
        log.Release();
        return 0;
    }
    // Each point through the batch path, which samples as noise.Noise does.
    const tq_xsi::tq_cPerlin_noise_batch batch(noise);
    std::string line;
    for (long long number = 1; std::getline(std::cin, line); ++number) {
        if (Blank(line)) continue;
        double xyz[3];
        if (!ReadPoint(line, xyz))
            throw ToolError("standard input:" + std::to_string(number) + ": expected three numbers \"x y z\"");
        for (const double c : xyz)
            if (!std::isfinite(c))
                throw ToolError("standard input:" + std::to_string(number) + ": the point has a coordinate that is not finite (" +
                                line.substr(line.find_first_not_of(" \t")) + ")");
        double value;
        batch.Noise(xyz, &value, 1);
        char text[64];
        // 17 significant digits read back to the same double.
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
        *result.ptr = '\0';
        std::printf("%s\n", text);
    }
    // Every line was a point: the run is good, and the host's log can show.
    log.Release();
    return 0;
}

}  // namespace vorrel
