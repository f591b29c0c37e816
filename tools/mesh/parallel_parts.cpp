/*
 * Runs the parts on threads, keeps each part's exception in its own slot, and rethrows only after
 * every thread has been joined.
 */
#include "parallel_parts.h"

#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace vorrel::mesh {

void RunParts(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::vector<std::exception_ptr> errors(count);
    auto run = [&](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            // An exception that left a thread's function would end the program.
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::size_t started = 1;
    try {
        for (; started < count; ++started) threads.emplace_back(run, started);
    } catch (const std::system_error&) {
        // No more threads to be had: the rest run here.
    }
    if (count > 0) run(0);
    // If creating thread 3 of 8 parts fails, started stays 3 and parts 3 to 7 run here.
    for (std::size_t i = started; i < count; ++i) run(i);
    // The threads hold references to errors and work, so they must finish before any rethrow.
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace vorrel::mesh
