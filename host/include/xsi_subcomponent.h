// SubComponent: a selection of components (points, edges, ...) of one geometry.
#ifndef XSI_SUBCOMPONENT_H
#define XSI_SUBCOMPONENT_H

#include "xsi_base.h"

namespace XSI {

class SICPPSDK_API SubComponent : public SIObject {
public:
    SubComponent();
    SubComponent(const CRef& in_ref);  // NOLINT
    SubComponent& operator=(const CRef& in_ref);

    CLongArray GetElements() const;
};

}  // namespace XSI

#endif
