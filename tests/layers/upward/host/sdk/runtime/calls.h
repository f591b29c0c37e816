// The runtime, reaching up to the stand-in.
#include "object.h"
#include "host.h"

standin::Host* host;
