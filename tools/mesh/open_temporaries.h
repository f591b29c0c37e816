// The temporaries that writers have open, so that a run stopped from outside (SIGINT,
// SIGTERM, SIGHUP) removes them before it exits. Making a temporary, renaming it into
// place and removing it all happen while the registry is held, so a stop finds each
// frame's files either all still temporary or all in place, never a frame half renamed.
//
// A thread that waits for the stop signals does the removing, not a signal handler: a
// handler could take no lock, and without one a stop could land between the renames of
// one frame's files.
#ifndef VORREL_MESH_OPEN_TEMPORARIES_H
#define VORREL_MESH_OPEN_TEMPORARIES_H

#include <filesystem>
#include <mutex>

namespace vorrel::mesh {

// Held for the duration of a make, rename or remove of temporaries.
std::unique_lock<std::mutex> HoldTemporaries();
// While held: a temporary just made, and one just renamed into place or removed.
void AddTemporary(const std::filesystem::path& temporary);
void ForgetTemporary(const std::filesystem::path& temporary);

// Removes every temporary still open (a temporary folder after what it holds) and keeps
// the registry held for good, so that no writer makes or renames another: for a process
// that exits next.
void RemoveTemporariesForExit();

}  // namespace vorrel::mesh

#endif
