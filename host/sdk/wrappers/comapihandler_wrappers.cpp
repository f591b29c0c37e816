// CComAPIHandler: members looked up by name on the stand-in's objects.
#include "boundary.h"
#include "automation_objects.h"
#include "host_state.h"
#include "text.h"
#include "xsi_comapihandler.h"

namespace XSI {

using sdk::As;
using sdk::Make;

// Gives access by name to the members of an object held in m_object. CreateInstance or the
// constructor from a value sets that object, and GetProperty, PutProperty and both forms of Call
// all go through Invoke. Invoke records the call in the host, passes it to the object's Automation
// and turns failures into a status with an empty return value. Exceptions are stopped by Guarded.
CComAPIHandler::CComAPIHandler() = default;

// A value that is not a reference leaves the handler empty, so IsValid is false and Invoke gives
// Fail.
CComAPIHandler::CComAPIHandler(const CValue& in_object) {
    if (in_object.GetType() == CValue::siRef) m_object = CRef(in_object);
}

CComAPIHandler::CComAPIHandler(const CComAPIHandler& in_other) = default;
CComAPIHandler::~CComAPIHandler() = default;
CComAPIHandler& CComAPIHandler::operator=(const CComAPIHandler& in_other) = default;

CStatus CComAPIHandler::CreateInstance(const CString& in_progId) {
    // Cleared first, so that a failed call does not leave the previous object in place.
    m_object = CRef();
    sdk::HostState* host = sdk::HostState::Current();
    if (!host) return CStatus::Fail;
    return sdk::Guarded([&]() -> CStatus {
        // Recorded before the name is looked up, so unknown names appear in the record too.
        host->recorder.Automation(
            sdk::AutomationCall{sdk::ToWstring(in_progId), L"CreateInstance", 0, CValueArray()});
        if (in_progId == L"XSI.Factory") m_object = Make<sdk::FactoryObj>(host).ref();
        else if (in_progId == L"XSI.Collection") m_object = Make<sdk::CollectionObj>(host).ref();
        else if (in_progId == L"XSI.Utils") m_object = Make<sdk::UtilsObj>(host).ref();
        else {
            host->recorder.Error(L"CComAPIHandler::CreateInstance: no object named \"" + sdk::ToWstring(in_progId) +
                                 L"\"");
            return CStatus::NotFound;
        }
        return CStatus::OK;
    });
}

CValue CComAPIHandler::GetRef() const { return CValue(m_object); }

bool CComAPIHandler::IsValid() const { return m_object.IsValid(); }

CValue CComAPIHandler::GetProperty(const CString& in_name) const {
    CValue out;
    // Invoke is not const, so it runs on a copy that refers to the same object. Its status is
    // dropped: a failed read shows only as an empty value.
    CComAPIHandler self(*this);
    self.Invoke(in_name, PropertyGet, out);
    return out;
}

CStatus CComAPIHandler::PutProperty(const CString& in_name, const CValue& in_value) {
    CValue ignored;
    CValueArray args;
    args.Add(in_value);
    return Invoke(in_name, PropertyPut, ignored, args);
}

CStatus CComAPIHandler::Call(const CString& in_method, CValue& io_return, const CValueArray& in_args) {
    return Invoke(in_method, Method, io_return, in_args);
}

CStatus CComAPIHandler::Call(const CString& in_method, CValue& io_return) {
    return Invoke(in_method, Method, io_return, CValueArray());
}

CStatus CComAPIHandler::Invoke(const CString& in_name, long in_flags, CValue& io_return, const CValueArray& in_args) {
    io_return.Clear();
    sdk::SdkObject* object = As<sdk::SdkObject>(m_object);
    if (!object) return CStatus::Fail;
    const CStatus result = sdk::Guarded([&]() -> CStatus {
        if (object->Host())
            object->Host()->recorder.Automation(
                sdk::AutomationCall{sdk::ToWstring(object->ClassIDName()), sdk::ToWstring(in_name), in_flags, in_args});
        CStatus status;
        if (in_flags == PropertyPut) {
            // The stand-in's automation members are all read-only.
            CValue probe;
            // Reads the member just to learn whether it exists: an unknown name gives NotFound,
            // any other outcome AccessDenied. A put therefore runs the member's getter and never
            // reports success.
            status = object->Automation(in_name, PropertyGet, CValueArray(), probe);
            status = status == CStatus::NotFound ? CStatus::NotFound : CStatus::AccessDenied;
        } else if (in_flags != Method && in_flags != PropertyGet) {
            status = CStatus::InvalidArgument;
        } else {
            status = object->Automation(in_name, in_flags, in_args, io_return);
        }
        // Every failed status passes here, a refused put included, so the caller gets no partial
        // value and the host's errors name the class and member.
        if (!status.Succeeded()) {
            io_return.Clear();
            if (object->Host())
                object->Host()->recorder.Error(sdk::ToWstring(object->ClassIDName()) + L"." + sdk::ToWstring(in_name) +
                                      L": no such member, or wrong arguments");
        }
        return status;
    });
    if (result == CStatus::Fail) io_return.Clear();  // an exception may leave it half made
    return result;
}

CStatus CComAPIHandler::Invoke(const CString& in_name, long in_flags, CValue& io_return) {
    return Invoke(in_name, in_flags, io_return, CValueArray());
}

}  // namespace XSI
