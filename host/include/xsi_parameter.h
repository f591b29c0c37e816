// Parameter: one typed, possibly animated value of a property or an operator.
#ifndef XSI_PARAMETER_H
#define XSI_PARAMETER_H

#include "xsi_base.h"

namespace XSI {

class SICPPSDK_API Parameter : public ProjectItem {
public:
    Parameter();
    Parameter(const CRef& in_ref);  // NOLINT
    Parameter& operator=(const CRef& in_ref);

    CString GetScriptName() const;
    // The value at in_time (siCurrentTime: the current evaluation time); an animated
    // parameter interpolates its keys.
    CValue GetValue(double in_time = siCurrentTime) const;
    // Stores the value (or, when the parameter is animated, sets a key at in_time).
    // A number outside the hard range is clamped to it.
    CStatus PutValue(const CValue& in_value, double in_time = siCurrentTime);
    CValue::DataType GetValueType() const;
    CValue GetDefault() const;
    CValue GetMin() const;
    CValue GetMax() const;
    CValue GetSuggestedMin() const;
    CValue GetSuggestedMax() const;
    long GetCapabilities() const;
    long GetClassification() const;
    CString GetDescription() const;
    // The label a page shows for the parameter; SIObject::GetName gives it too.
    CString GetDisplayName() const;
};

}  // namespace XSI

#endif
