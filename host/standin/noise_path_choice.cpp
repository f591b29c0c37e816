/*
 * Answers a plug-in's question with the forced path, or its own best when none is forced, and
 * remembers the answer.
 */
#include "noise_path_choice.h"

#include <atomic>

namespace {

std::atomic<int> forced_path{0};
std::atomic<int> path_in_effect{0};

}  // namespace

namespace standin {

void ForceNoisePath(int path) { forced_path = path; }

int NoisePathInEffect() { return path_in_effect; }

}  // namespace standin

extern "C" int standin_noise_path(int best) {
    // Read once, so the test and the choice below use the same value even if ForceNoisePath runs
    // meanwhile.
    const int forced = forced_path;
    const int path = forced != 0 ? forced : best;
    path_in_effect = path;
    return path;
}
