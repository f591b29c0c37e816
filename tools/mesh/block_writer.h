// An encoder's many short pieces (a number's text, the bytes between two changed values)
// gathered into large blocks for a ByteSink: one virtual call per block instead of one per
// piece, and room to write numbers and records straight into the output bytes.
#ifndef VORREL_MESH_BLOCK_WRITER_H
#define VORREL_MESH_BLOCK_WRITER_H

#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "mesh_document.h"

namespace vorrel::mesh {

class BlockWriter {
public:
    // Large enough that the sink's costs vanish, small enough to stay in a core's cache.
    static constexpr std::size_t kBlock = 256 * 1024;

    explicit BlockWriter(ByteSink& sink) : m_sink(sink), m_block(new char[kBlock]) {}
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // The bytes after those before; a piece of a block or more goes to the sink as it is.
    void Append(std::string_view bytes) {
        if (bytes.size() > kBlock - m_used) {
            Flush();
            if (bytes.size() >= kBlock) {
                m_sink.Append(bytes);
                return;
            }
        }
        std::memcpy(m_block.get() + m_used, bytes.data(), bytes.size());
        m_used += bytes.size();
    }

    // Room for size bytes (at most a block) after those before, to be written and then
    // counted by Commit; what Commit does not count is not written.
    char* Reserve(std::size_t size) {
        assert(size <= kBlock && "a reserved stretch fits in a block");
        if (size > kBlock - m_used) Flush();
        return m_block.get() + m_used;
    }
    void Commit(std::size_t size) {
        assert(m_used + size <= kBlock && "only what was reserved");
        m_used += size;
    }

    // Hands what is gathered to the sink; the last bytes of a file reach it only so.
    void Flush() {
        if (m_used > 0) m_sink.Append(std::string_view(m_block.get(), m_used));
        m_used = 0;
    }

private:
    ByteSink& m_sink;
    std::unique_ptr<char[]> m_block;
    std::size_t m_used = 0;
};

}  // namespace vorrel::mesh

#endif
