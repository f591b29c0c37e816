// Which frames a run makes: "A-B", "A-B:STEP" and comma-separated lists of both
// ("1,4,10-20:2"), and the share of them that one of N runs takes.
#ifndef VORREL_TOOLS_FRAME_SET_H
#define VORREL_TOOLS_FRAME_SET_H

#include <stdexcept>
#include <string>
#include <vector>

namespace vorrel {

// Ascending, each frame once, never empty.
using FrameSet = std::vector<long long>;

// One of N parts of a set, K counted from 1.
struct Shard {
    long long index = 1;
    long long count = 1;
};

// std::invalid_argument saying what is wrong with the text: a range that ends before it
// starts, a step below 1, something that is not a whole number, an empty list or item,
// frames beyond +-1000000000 or more than 1000000 of them.
FrameSet ParseFrameSet(const std::string& text);

// "K/N" with 1 <= K <= N; std::invalid_argument otherwise.
Shard ParseShard(const std::string& text);

// The K-th of N interleaved parts: the frames at positions K-1, K-1+N, K-1+2N, ... of the
// set. Interleaving gives every part the same share of a range whose frames grow heavier
// or lighter along it, and the N parts together hold every frame of the set once. A part
// may be empty when N exceeds the set's size.
FrameSet ShardOf(const FrameSet& frames, const Shard& shard);

}  // namespace vorrel

#endif
