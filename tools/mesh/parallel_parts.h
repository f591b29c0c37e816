// Work split into parts that run at once, for readers of big files.
#ifndef VORREL_MESH_PARALLEL_PARTS_H
#define VORREL_MESH_PARALLEL_PARTS_H

#include <cstddef>
#include <functional>

namespace vorrel::mesh {

// Calls work(i) for every i below count, each on a thread of its own (part 0 on the
// calling thread), and returns when all are done; the first part's exception, in part
// order, is rethrown.
void RunParts(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace vorrel::mesh

#endif
