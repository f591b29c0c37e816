// Evaluation: a primitive's geometry read at a frame runs its construction stack from the
// base geometry up, each operator's _Update on a copy of its input, and keeps each
// operator's last result for a request that nothing has changed since.
#ifndef SICPPSDK_EVALUATION_H
#define SICPPSDK_EVALUATION_H

#include <memory>

#include "primitive_object.h"

namespace sdk {

// The geometry after the whole stack at a frame (the base when the stack is empty).
std::shared_ptr<const GeometryData> Evaluate(PrimitiveObj& primitive, double frame);

// The geometry a read of the primitive at a frame sees: an operator's view of its input
// or output; the base geometry of a primitive without operators, or of one read from
// inside its own evaluation; else the evaluated result, read-only.
XSI::CRef GeometryAt(PrimitiveBase& primitive, double frame);

}  // namespace sdk

#endif
