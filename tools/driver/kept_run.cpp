#include "kept_run.h"

#include <cstring>

namespace vorrel {

bool operator==(const RunRecipe& a, const RunRecipe& b) {
    // The scene's numbers compared as bits: -0 is not 0 to the deformer's normals, and a
    // NaN would never find its run.
    return a.host.plugin == b.host.plugin && a.host.fps == b.host.fps && a.plan == b.plan &&
           a.scene.size() == b.scene.size() &&
           (a.scene.empty() || std::memcmp(a.scene.data(), b.scene.data(), a.scene.size() * sizeof(double)) == 0);
}

KeptRun::KeptRun() : m_unread(true, false) {}

// The run goes before the log it shows to.
KeptRun::~KeptRun() { m_run.reset(); }

std::unique_ptr<DeformerRun> KeptRun::Take(const RunRecipe& recipe, HostLog& log) {
    std::unique_ptr<DeformerRun> run;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_run || !(m_recipe == recipe)) return nullptr;
        run = std::move(m_run);
    }
    run->UseLog(log);
    return run;
}

void KeptRun::Give(RunRecipe recipe, std::unique_ptr<DeformerRun> run) {
    run->UseLog(m_unread);
    std::unique_ptr<DeformerRun> replaced;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        replaced = std::move(m_run);
        m_run = std::move(run);
        m_recipe = std::move(recipe);
    }
    // A host is taken down outside the lock: other calls need not wait for it.
}

}  // namespace vorrel
