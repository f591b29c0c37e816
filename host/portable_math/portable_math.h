// The functions whose C library versions differ in the last bit between our targets
// (one of those libraries uses the x87 instructions), computed the same way on every
// build. A rotation or a normal built from them then moves a deformed point identically
// everywhere. They use only additions, multiplications, divisions, square roots and
// exact operations, so with SSE2 doubles and no contraction the bits are the same; each
// is within one unit in the last place of the true value.
#ifndef PORTABLE_MATH_H
#define PORTABLE_MATH_H

namespace portable_math {

double Sine(double radians);
double Cosine(double radians);
// In [0, pi] for x in [-1, 1]; NaN outside.
double ArcCosine(double x);

}  // namespace portable_math

#endif
