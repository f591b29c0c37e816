// Another face, on the driver alone.
#include "run.h"
