/*
 * Turns an object's frames into a single PC2 or MDD file of float32 points. Construction checks
 * the counts, builds the header and writes it at offset 0; its size then fixes where frame data
 * begins. After that a frame's offset follows from its index alone, so Write may be called in any
 * frame order. Write fetches points from the source in stretches, narrows and encodes them, and
 * finally marks the frame as done. Commit comes last and passes the file on only when each frame
 * has its mark.
 */
#include "point_cache.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <string>
#include <vector>

#include "cache_values.h"
#include "mesh_error.h"
#include "placed_file.h"

namespace vorrel::mesh {
namespace {

constexpr std::size_t kPointBytes = 12;
constexpr std::int32_t kInt32Max = 2147483647;

// A frame goes out in stretches of this many points: a frame's memory never grows with
// the mesh.
constexpr std::size_t kBlockPoints = 16384;

// Frames 10, 12, 14 give start 10, rate 2 and 3 samples; 10, 12, 15 fail at the pair 12, 15. A
// single frame has no gap to measure and gets rate 1.
std::string Pc2Header(const std::filesystem::path& path, std::size_t points, const std::vector<long long>& frames) {
    // Blender and the other readers step through samples at one rate: a gap of another
    // size would show the wrong frames.
    const long long rate = frames.size() > 1 ? frames[1] - frames[0] : 1;
    for (std::size_t k = 1; k < frames.size(); ++k)
        if (frames[k] - frames[k - 1] != rate)
            Fail(path.string(), "a PC2 cache holds evenly spaced frames; frames " + std::to_string(frames[k - 1]) +
                                    ", " + std::to_string(frames[k]) + " break the step of " + std::to_string(rate));
    std::string header(32, '\0');
    // The literal has 11 characters; copying 12 bytes takes its terminating zero along.
    std::memcpy(header.data(), "POINTCACHE2", 12);
    PutInt32(1, ByteOrder::Little, &header[12]);
    PutInt32(static_cast<std::int32_t>(points), ByteOrder::Little, &header[16]);
    PutFloat(static_cast<float>(frames.front()), ByteOrder::Little, &header[20]);
    PutFloat(static_cast<float>(rate), ByteOrder::Little, &header[24]);
    PutInt32(static_cast<std::int32_t>(frames.size()), ByteOrder::Little, &header[28]);
    return header;
}

std::string MddHeader(std::size_t points, const std::vector<long long>& frames, double fps) {
    std::string header(8 + 4 * frames.size(), '\0');
    PutInt32(static_cast<std::int32_t>(frames.size()), ByteOrder::Big, &header[0]);
    PutInt32(static_cast<std::int32_t>(points), ByteOrder::Big, &header[4]);
    for (std::size_t k = 0; k < frames.size(); ++k)
        PutFloat(static_cast<float>(static_cast<double>(frames[k] - frames.front()) / fps), ByteOrder::Big,
                 &header[8 + 4 * k]);
    return header;
}

class PointCache : public FrameCache {
public:
    PointCache(const std::filesystem::path& path, CacheFormat format, std::size_t points, const CacheSettings& settings)
        : m_frames(settings.frames), m_points(points),
          m_order(format == CacheFormat::Pc2 ? ByteOrder::Little : ByteOrder::Big), m_written(settings.frames.size()) {
        assert(!m_frames.empty() && "a cache of no frames");
        // Both counts are checked before the header narrows them to int32, and before the file
        // object is made.
        if (points > static_cast<std::size_t>(kInt32Max))
            Fail(path.string(), std::to_string(points) + " points are more than the cache's count can hold");
        if (m_frames.size() > static_cast<std::size_t>(kInt32Max))
            Fail(path.string(), std::to_string(m_frames.size()) + " frames are more than the cache's count can hold");
        const std::string header =
            format == CacheFormat::Pc2 ? Pc2Header(path, points, m_frames) : MddHeader(points, m_frames, settings.fps);
        m_file = std::make_unique<PlacedFile>(path);
        m_file->WriteAt(0, header);
        m_header = header.size();
    }

    void Write(std::size_t index, const PointSource& points, const std::vector<Point>&) override {
        assert(index < m_frames.size() && points.Count(0) == m_points && "a frame of the set, of the object's points");
        std::string block(std::min(kBlockPoints, std::max<std::size_t>(m_points, 1)) * kPointBytes, '\0');
        std::vector<Point> values(block.size() / kPointBytes);
        // The index is widened to 64 bits before multiplying. With 1000 points in a PC2 file,
        // index 2 starts at 32 + 2 * 12000 = 24032.
        const std::uint64_t frame_offset = m_header + static_cast<std::uint64_t>(index) * m_points * kPointBytes;
        for (std::size_t first = 0; first < m_points; first += values.size()) {
            const std::size_t count = std::min(values.size(), m_points - first);
            points.Get(0, first, count, values.data());
            for (std::size_t i = 0; i < count; ++i) {
                const Point& p = values[i];
                // The check must precede the casts: converting a double outside float's range is
                // undefined.
                if (!FitsFloat(p.x) || !FitsFloat(p.y) || !FitsFloat(p.z))
                    Fail(m_file->Target().string(), "frame " + std::to_string(m_frames[index]) + ": point " +
                                                        std::to_string(first + i) + " lies beyond what float32 holds");
                PutFloat(static_cast<float>(p.x), m_order, &block[kPointBytes * i]);
                PutFloat(static_cast<float>(p.y), m_order, &block[kPointBytes * i + 4]);
                PutFloat(static_cast<float>(p.z), m_order, &block[kPointBytes * i + 8]);
            }
            // Only count points go out, as the last stretch may be shorter: 20000 points make
            // 16384 and then 3616. Writing the whole block would run past the frame's end.
            m_file->WriteAt(frame_offset + first * kPointBytes, std::string_view(block.data(), count * kPointBytes));
        }
        // Marked only after the last stretch, so a frame that failed midway stays unmarked. The
        // lock is needed even for different indices, because vector<bool> packs several flags into
        // one word.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_written[index] = true;
    }

    void Commit() override {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto missing = std::find(m_written.begin(), m_written.end(), false);
            if (missing != m_written.end())
                Fail(m_file->Target().string(),
                     "frame " + std::to_string(m_frames[static_cast<std::size_t>(missing - m_written.begin())]) +
                         " was never written");
        }
        m_file->Commit();
    }

    std::vector<std::filesystem::path> Files() const override { return {m_file->Target()}; }

private:
    // Write takes an index into this list, not a frame number; error messages translate back
    // through it.
    std::vector<long long> m_frames;
    std::size_t m_points;
    ByteOrder m_order;
    std::unique_ptr<PlacedFile> m_file;
    std::uint64_t m_header = 0;
    std::mutex m_mutex;
    std::vector<bool> m_written;
};

}  // namespace

std::unique_ptr<FrameCache> MakePointCache(const std::filesystem::path& path, CacheFormat format, std::size_t points,
                                           const CacheSettings& settings) {
    return std::make_unique<PointCache>(path, format, points, settings);
}

}  // namespace vorrel::mesh
