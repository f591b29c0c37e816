// The driver, reaching up to the command line for its settings.
#include "arguments.h"
#include "run.h"
