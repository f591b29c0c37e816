// A room of the model that reaches up to the room above it.
#include "scene_object.h"
#include "operator_object.h"
