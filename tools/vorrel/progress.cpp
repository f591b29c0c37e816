#include "progress.h"

#include <cstdio>

#include "platform.h"

namespace vorrel {

// Work shorter than this shows no progress at all.
constexpr std::chrono::milliseconds kMoment{500};

Progress::Progress(std::size_t total, bool quiet)
    : m_total(total), m_enabled(!quiet && StandardErrorIsTerminal()), m_start(std::chrono::steady_clock::now()) {}

Progress::~Progress() {
    if (m_shown) std::fprintf(stderr, "\r\033[K");
}

void Progress::Done() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_done;
    if (!m_enabled || std::chrono::steady_clock::now() - m_start < kMoment) return;
    m_shown = true;
    std::fprintf(stderr, "\rvorrel: frame %zu of %zu", m_done, m_total);
    std::fflush(stderr);
}

}  // namespace vorrel
