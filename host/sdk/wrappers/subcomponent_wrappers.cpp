// SubComponent.
#include "automation_objects.h"
#include "xsi_subcomponent.h"

namespace XSI {

// Wraps a sub-component reference: construction and assignment both bind it under
// siSubComponentID, and GetElements copies its indices out, giving an empty array when no
// sub-component object stands behind it.
SubComponent::SubComponent() = default;
SubComponent::SubComponent(const CRef& in_ref) { Bind(in_ref, siSubComponentID); }
SubComponent& SubComponent::operator=(const CRef& in_ref) {
    Bind(in_ref, siSubComponentID);
    return *this;
}

CLongArray SubComponent::GetElements() const {
    CLongArray out;
    if (const sdk::SubComponentObj* s = sdk::As<sdk::SubComponentObj>(m_ref))
        for (long i : s->Indices()) out.Add(i);
    return out;
}

}  // namespace XSI
