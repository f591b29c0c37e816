// What a face chooses about the hosts it runs: which plug-in they load and the scene's
// frame rate (none: the host's own).
#ifndef VORREL_DRIVER_HOST_OPTIONS_H
#define VORREL_DRIVER_HOST_OPTIONS_H

#include <filesystem>
#include <optional>

namespace vorrel {

struct HostOptions {
    std::filesystem::path plugin;
    std::optional<double> fps;
};

}  // namespace vorrel

#endif
