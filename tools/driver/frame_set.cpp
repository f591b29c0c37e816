/*
 * Turns text into an ascending list of distinct frames and picks interleaved parts of such a list.
 * ParseFrameSet splits at commas, and AddItem checks each item and expands it into the shared
 * list. Text that breaks a rule ends in std::invalid_argument.
 */
#include "frame_set.h"

#include <algorithm>
#include <charconv>

namespace vorrel {
namespace {

// Bounds that keep frame arithmetic and file names in range and a run finite.
constexpr long long kLargestFrame = 1000000000, kMostFrames = 1000000;

// from_chars takes a minus sign but no plus sign or leading space, and the test on ptr refuses
// leftovers: "+5", " 5" and "5x" all throw, as does a value too large for long long.
long long WholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        throw std::invalid_argument("'" + text + "' is not a whole number");
    return value;
}

// "A", "A-B" or "A-B:STEP"; A and B may be negative ("-5--1").
void AddItem(const std::string& item, FrameSet* frames) {
    if (item.empty()) throw std::invalid_argument("an empty item in the list");
    const std::size_t colon = item.find(':');
    const std::string range = item.substr(0, colon);
    // The search starts at 1 so that a leading minus is not taken for the range's dash: "-5--1"
    // splits at position 2 into -5 and -1.
    const std::size_t dash = range.find('-', 1);
    const long long first = WholeNumber(range.substr(0, dash));
    const long long last = dash == std::string::npos ? first : WholeNumber(range.substr(dash + 1));
    long long step = 1;
    if (colon != std::string::npos) {
        if (dash == std::string::npos) throw std::invalid_argument("a step needs a range (A-B:STEP), got " + item);
        step = WholeNumber(item.substr(colon + 1));
        if (step < 1) throw std::invalid_argument("the step of " + item + " must be 1 or more");
    }
    if (last < first) throw std::invalid_argument("the range " + item + " ends before it starts");
    // As first <= last by now, one test at each end bounds both, and last - first is at most
    // 2000000000.
    if (first < -kLargestFrame || last > kLargestFrame)
        throw std::invalid_argument("frames must lie within -" + std::to_string(kLargestFrame) + ".." +
                                    std::to_string(kLargestFrame) + ", got " + item);
    // "10-20:4" gives 10 / 4 + 1 = 3 frames: 10, 14 and 18.
    const long long count = (last - first) / step + 1;
    // Tested before the loop, so a huge range is refused without filling memory. Frames named
    // twice count twice here, for duplicates are dropped only at the end.
    if (static_cast<long long>(frames->size()) + count > kMostFrames)
        throw std::invalid_argument("at most " + std::to_string(kMostFrames) + " frames in one run");
    for (long long f = first; f <= last; f += step) frames->push_back(f);
}

}  // namespace

FrameSet ParseFrameSet(const std::string& text) {
    if (text.empty()) throw std::invalid_argument("no frames given");
    FrameSet frames;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        AddItem(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), &frames);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::sort(frames.begin(), frames.end());
    // unique drops only equal neighbours, hence the sort before it: "4,1-4" becomes 1, 2, 3, 4.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

Shard ParseShard(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) throw std::invalid_argument("expected K/N, got '" + text + "'");
    Shard shard{WholeNumber(text.substr(0, slash)), WholeNumber(text.substr(slash + 1))};
    // ShardOf relies on this: with a count of 0 its loop would never advance.
    if (shard.count < 1 || shard.index < 1 || shard.index > shard.count)
        throw std::invalid_argument("K/N needs 1 <= K <= N, got " + text);
    return shard;
}

FrameSet ShardOf(const FrameSet& frames, const Shard& shard) {
    FrameSet part;
    // Part 2/3 of the frames 10 to 16 takes positions 1 and 4, the frames 11 and 14.
    for (std::size_t i = static_cast<std::size_t>(shard.index - 1); i < frames.size();
         i += static_cast<std::size_t>(shard.count))
        part.push_back(frames[i]);
    return part;
}

}  // namespace vorrel
