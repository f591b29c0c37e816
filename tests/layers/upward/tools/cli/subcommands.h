// The command line's subcommands.
#include "arguments.h"
