// What a benchmark measured, row by row, kept for vorrel_bench's summary.
#ifndef VORREL_BENCH_ROW_FIGURES_H
#define VORREL_BENCH_ROW_FIGURES_H

#include <map>
#include <string>

namespace vorrel_bench {

// The rows of one kind of figures; empty when their benchmark did not run (filtered out,
// or not in this build).
template <class Figures>
std::map<std::string, Figures>& RowFigures() {
    static std::map<std::string, Figures> figures;
    return figures;
}

}  // namespace vorrel_bench

#endif
