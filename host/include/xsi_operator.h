// Operators, custom operators and their port groups.
#ifndef XSI_OPERATOR_H
#define XSI_OPERATOR_H

#include "xsi_base.h"

namespace XSI {

class SICPPSDK_API Operator : public ProjectItem {
public:
    Operator();
    Operator(const CRef& in_ref);  // NOLINT
    Operator& operator=(const CRef& in_ref);

    // Connects the operator to its ports; an IO port puts it on top of that primitive's
    // construction stack. Fails when a port group lacks its minimum of instances.
    CStatus Connect(siConstructionMode in_mode = siConstructionModeDefault);
    bool IsConnected() const;
};

class SICPPSDK_API PortGroup : public SIObject {
public:
    PortGroup();
    PortGroup(const CRef& in_ref);  // NOLINT
    PortGroup& operator=(const CRef& in_ref);

    long GetIndex() const;
};

class SICPPSDK_API CustomOperator : public Operator {
public:
    CustomOperator();
    CustomOperator(const CRef& in_ref);  // NOLINT
    CustomOperator& operator=(const CRef& in_ref);

    CRef AddPortGroup(const CString& in_name, long in_min = 1, long in_max = 1,
                      const CString& in_filter = L"", const CString& in_pickMessage = L"",
                      long in_flags = 0);
    CRef AddIOPort(const CRef& in_target, const CString& in_name = L"", long in_groupIndex = -1,
                   long in_portIndex = -1, long in_flags = 0);
    CRef AddInputPort(const CRef& in_target, const CString& in_name = L"", long in_groupIndex = -1,
                      long in_portIndex = -1, long in_flags = 0);
    CRef AddOutputPort(const CRef& in_target, const CString& in_name = L"", long in_groupIndex = -1,
                       long in_portIndex = -1, long in_flags = 0);
    CStatus PutAlwaysEvaluate(bool in_always);
    bool GetAlwaysEvaluate() const;
};

}  // namespace XSI

#endif
