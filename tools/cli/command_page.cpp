// vorrel page: the settings property's page as the inspector shows it.
#include <cstdio>

#include "deformer_run.h"
#include "subcommands.h"
#include "wide_text.h"

namespace vorrel {

int RunPage(const Arguments& a, HostLog& log) {
    DeformerRun run(HostOptionsOf(a), log);
    run.GoTo(a.frame.value_or(1.0));
    run.Set(MakeParameterPlan(a));
    log.Release();
    const std::string page = ToUtf8(run.Host().PrintPage(run.Settings()));
    std::fwrite(page.data(), 1, page.size(), stdout);
    if (!page.empty() && page.back() != '\n') std::fputc('\n', stdout);
    run.ShowLog();
    return 0;
}

}  // namespace vorrel
