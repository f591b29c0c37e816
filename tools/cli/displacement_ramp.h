// The colours for how far points moved, the browser view's: from the least moved (dark
// violet, then blue) through green and yellow to the most moved (dark red).
#ifndef VORREL_TOOLS_DISPLACEMENT_RAMP_H
#define VORREL_TOOLS_DISPLACEMENT_RAMP_H

namespace vorrel {

struct RampColour {
    float r, g, b;  // 0..1
};

// t from 0 (least moved) to 1 (most moved); outside that, the nearer end.
RampColour Ramp(double t);

}  // namespace vorrel

#endif
