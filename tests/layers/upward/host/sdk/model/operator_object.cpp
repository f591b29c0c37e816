// An object of the model that reaches up into the runtime.
#include "calls.h"
#include "operator_object.h"
