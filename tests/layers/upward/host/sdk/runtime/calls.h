// The runtime, reaching up to the stand-in.
#include "operator_object.h"
#include "host.h"

standin::Host* host;
