// A deformer run kept from one call to the next, for a face whose calls often ask for
// the run they asked for before: the same plug-in, frame rate, scene and settings at
// another frame (an add-on deforming one mesh frame after frame). A call takes the run
// out while it works and gives it back after, so calls on other threads at the same
// time build runs of their own; a call that fails gives nothing back.
#ifndef VORREL_DRIVER_KEPT_RUN_H
#define VORREL_DRIVER_KEPT_RUN_H

#include <memory>
#include <mutex>
#include <vector>

#include "deformer_run.h"
#include "host_log.h"
#include "host_options.h"
#include "parameter_plan.h"

namespace vorrel {

// What a run is built from. scene: the numbers that make the scene's geometry, in any
// fixed order the face chooses (empty: a run without a scene).
struct RunRecipe {
    HostOptions host;
    ParameterPlan plan;
    std::vector<double> scene;
};

bool operator==(const RunRecipe& a, const RunRecipe& b);

class KeptRun {
public:
    KeptRun();
    ~KeptRun();
    KeptRun(const KeptRun&) = delete;
    KeptRun& operator=(const KeptRun&) = delete;

    // The run kept for an equal recipe, showing to log from now on; null when none is.
    std::unique_ptr<DeformerRun> Take(const RunRecipe& recipe, HostLog& log);
    // Keeps the run for the next call, in place of the one kept before.
    void Give(RunRecipe recipe, std::unique_ptr<DeformerRun> run);

private:
    HostLog m_unread;  // a kept run's log between calls
    std::mutex m_mutex;
    RunRecipe m_recipe;
    std::unique_ptr<DeformerRun> m_run;
};

}  // namespace vorrel

#endif
