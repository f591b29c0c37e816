// What the stand-in's own tests share: host text as std::wstring, parameter definitions
// made the way a plug-in makes them, and item types backed by C++ callbacks.
#ifndef VORREL_TESTS_STANDIN_SUPPORT_H
#define VORREL_TESTS_STANDIN_SUPPORT_H

#include <initializer_list>
#include <string>
#include <utility>

#include "standin.h"
#include "xsi.h"

namespace standin_test {

inline std::wstring Text(const XSI::CString& s) { return s.GetWideString(); }

// The eleven values of "CreateParamDef", in the order the factory takes them.
struct Def {
    const wchar_t* name;
    XSI::CValue::DataType type;
    long classification;
    long capabilities;
    const wchar_t* display;
    const wchar_t* description;
    XSI::CValue def, min, max, suggestedMin, suggestedMax;
};

inline XSI::CValueArray DefArguments(const Def& d) {
    XSI::CValueArray args(11);
    args[0] = d.name;
    args[1] = static_cast<long>(d.type);
    args[2] = d.classification;
    args[3] = d.capabilities;
    args[4] = d.display;
    args[5] = d.description;
    args[6] = d.def;
    args[7] = d.min;
    args[8] = d.max;
    args[9] = d.suggestedMin;
    args[10] = d.suggestedMax;
    return args;
}

// A definition through a fresh "XSI.Factory" handler, as plug-ins make them.
inline XSI::CRef MakeDef(const Def& d) {
    XSI::CComAPIHandler factory;
    factory.CreateInstance(L"XSI.Factory");
    XSI::CValue result;
    factory.Call(L"CreateParamDef", result, DefArguments(d));
    return result;
}

// A double parameter with the same hard and suggested range.
inline XSI::CRef DoubleDef(const wchar_t* name, double def, double min, double max) {
    return MakeDef(Def{name, XSI::CValue::siDouble, 0, 1, name, name, def, min, max, min, max});
}

// Registers an item whose callbacks are C++ functions: item + "_" + callback.
inline void RegisterItem(standin::Host& host, standin::RegisteredItem::Kind kind, const std::wstring& name,
                         std::initializer_list<std::pair<const wchar_t*, standin::Callback>> callbacks,
                         int anchor = 0) {
    for (const auto& c : callbacks) host.RegisterCallback(name + L"_" + c.first, c.second);
    standin::RegisteredItem item{kind, name, anchor};
    host.RegisterItem(item);
}

}  // namespace standin_test

#endif
