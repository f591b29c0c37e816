// A face beside the command line, calling into it.
#include "run.h"
#include "subcommands.h"
