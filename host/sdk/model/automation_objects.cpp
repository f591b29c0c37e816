// The members of the automation objects.
#include "automation_objects.h"

#include <cstdlib>

#include "host_state.h"
#include "parameter_object.h"
#include "scene_object.h"
#include "text.h"

namespace sdk {

// Answers member calls made by name on the host's automation objects. Each Automation override
// handles one member, hands other names to SdkObject::Automation, and sets out itself only once
// its argument checks have passed. Results are plain values or newly made counted objects sharing
// the same host, so a caller goes step by step: Selection, an item's Subcomponent, its
// ComponentCollection, then a component's Index.
XSI::CStatus ApplicationObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                        XSI::CValue& out) {
    if (member != L"Selection") return SdkObject::Automation(member, flags, args, out);
    if (args.GetCount() != 0) return XSI::CStatus::InvalidArgument;
    Counted<CollectionObj> selection = Make<CollectionObj>(Host(), L"Selection");
    for (const XSI::CRef& item : Host()->scene.selection) {
        // Only subcomponents are wrapped, because the wrapper is what answers Subcomponent; other
        // items go in as they are. The collection is filled afresh on each call, so later changes
        // to the scene's selection do not alter it.
        if (item.IsA(XSI::siSubComponentID))
            selection->items.push_back(Make<SelectionItemObj>(Host(), item).ref());
        else
            selection->items.push_back(item);
    }
    out = XSI::CValue(selection.ref());
    return XSI::CStatus::OK;
}

XSI::CStatus FactoryObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                    XSI::CValue& out) {
    if (member != L"CreateParamDef") return SdkObject::Automation(member, flags, args, out);
    if (args.GetCount() != 11) return XSI::CStatus::InvalidArgument;
    const XSI::CRef def = CreateParamDef(Host(), args);
    // An empty reference is how CreateParamDef reports a refused definition; out is then left
    // untouched.
    if (!def.IsValid()) return XSI::CStatus::InvalidArgument;
    out = XSI::CValue(def);
    return XSI::CStatus::OK;
}

XSI::CRef CreateParamDef(HostState* host, const XSI::CValueArray& args) {
    if (args.GetCount() != 11) return XSI::CRef();
    ParamDesc desc;
    desc.scriptName = ToWstring(args[0].GetAsText());
    // Full names join their parts with a dot, as in ".pnts", so a script name such as "a.b" is
    // refused, like an empty one.
    if (desc.scriptName.empty() || desc.scriptName.find(L'.') != std::wstring::npos) return XSI::CRef();
    // Text holding a number converts too: "5" gives 5, siDouble. Other text gives 0, siEmpty. The
    // code is tested before the cast to the enum.
    const long type = static_cast<long>(args[1]);
    if (!IsParameterType(type)) return XSI::CRef();
    desc.type = static_cast<XSI::CValue::DataType>(type);
    desc.classification = static_cast<long>(args[2]);
    desc.capabilities = static_cast<long>(args[3]);
    desc.displayName = ToWstring(args[4].GetAsText());
    desc.description = ToWstring(args[5].GetAsText());
    // The default and the limits are neither compared with each other nor matched against the type
    // here.
    desc.defaultValue = args[6];
    desc.minimum = args[7];
    desc.maximum = args[8];
    desc.suggestedMinimum = args[9];
    desc.suggestedMaximum = args[10];
    return Make<ParamDefObj>(host, desc).ref();
}

XSI::CStatus UtilsObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                  XSI::CValue& out) {
    if (member != L"Environment") return SdkObject::Automation(member, flags, args, out);
    if (args.GetCount() != 0) return XSI::CStatus::InvalidArgument;
    out = XSI::CValue(Make<EnvironmentObj>(Host()).ref());
    return XSI::CStatus::OK;
}

XSI::CStatus EnvironmentObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                        XSI::CValue& out) {
    if (member != L"Item") return SdkObject::Automation(member, flags, args, out);
    // Only a string is accepted; GetAsText would otherwise turn the number 5 into the name "5".
    if (args.GetCount() != 1 || args[0].GetType() != XSI::CValue::siString) return XSI::CStatus::InvalidArgument;
    const char* value = std::getenv(ToUtf8(ToWstring(args[0].GetAsText())).c_str());
    // The text is copied at once, since getenv's buffer belongs to the C runtime. An unset
    // variable gives an empty string with OK, just like one set to nothing.
    out = XSI::CValue(ToCString(value ? FromUtf8(value) : std::wstring()));
    return XSI::CStatus::OK;
}

XSI::CStatus SelectionItemObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                          XSI::CValue& out) {
    if (member != L"Subcomponent") return SdkObject::Automation(member, flags, args, out);
    if (args.GetCount() != 0) return XSI::CStatus::InvalidArgument;
    out = XSI::CValue(m_sub);
    return XSI::CStatus::OK;
}

ComponentSetObj::ComponentSetObj(HostState* host, const Counted<SceneObj>& object)
    : SdkObject(host), m_object(object) {}

XSI::CString ComponentSetObj::FullName() const { return m_object->FullName() + L".pnts"; }

// The component set is made once here, so each Nested call returns the same object. The counted
// handle keeps the scene object alive as long as this one.
SubComponentObj::SubComponentObj(HostState* host, const Counted<SceneObj>& object, std::vector<long> indices)
    : SdkObject(host), m_object(object), m_indices(std::move(indices)),
      m_set(Make<ComponentSetObj>(host, object)) {}

XSI::CString SubComponentObj::FullName() const { return m_object->FullName() + L".pnt"; }

XSI::CRef SubComponentObj::Parent() const { return m_object.ref(); }

XSI::CRefArray SubComponentObj::Nested() const {
    XSI::CRefArray out;
    out.Add(m_set.ref());
    return out;
}

XSI::CStatus SubComponentObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                         XSI::CValue& out) {
    if (member != L"ComponentCollection") return SdkObject::Automation(member, flags, args, out);
    if (args.GetCount() != 0) return XSI::CStatus::InvalidArgument;
    Counted<CollectionObj> components = Make<CollectionObj>(Host(), L"ComponentCollection");
    // Order and duplicates are kept: indices 4, 7, 4 give three components, whose Index is 4, 7
    // and 4, not their position in the collection.
    for (long i : m_indices) components->items.push_back(Make<ComponentObj>(Host(), i).ref());
    out = XSI::CValue(components.ref());
    return XSI::CStatus::OK;
}

XSI::CStatus ComponentObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                      XSI::CValue& out) {
    if (member != L"Index") return SdkObject::Automation(member, flags, args, out);
    if (args.GetCount() != 0) return XSI::CStatus::InvalidArgument;
    out = XSI::CValue(m_index);
    return XSI::CStatus::OK;
}

}  // namespace sdk
