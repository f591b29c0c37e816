// The subcommands of `vorrel`, one source file each. Each returns the exit status or
// throws ToolError (status 1).
#ifndef VORREL_CLI_SUBCOMMANDS_H
#define VORREL_CLI_SUBCOMMANDS_H

#include "arguments.h"
#include "host_log.h"

namespace vorrel {

int RunDeform(const Arguments& arguments, HostLog& log);
int RunDemo(const Arguments& arguments, HostLog& log);
int RunPage(const Arguments& arguments, HostLog& log);
int RunNoise(const Arguments& arguments, HostLog& log);
int RunVersion(const Arguments& arguments, HostLog& log);
int RunParams(const Arguments& arguments, HostLog& log);
int RunView(const Arguments& arguments, HostLog& log);
int RunVerify(const Arguments& arguments, HostLog& log);

}  // namespace vorrel

#endif
