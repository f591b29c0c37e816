// The references a value names.
#include "value_refs.h"

#include "text.h"

namespace sdk {

// Turns a loosely typed value into a flat list of references, choosing by the value's type and
// descending into nested arrays. Order and duplicates are kept, and a value of a type not handled
// here gives an empty list.
std::vector<XSI::CRef> RefsOf(const XSI::CValue& value) {
    std::vector<XSI::CRef> out;
    switch (value.GetType()) {
        case XSI::CValue::siRef: {
            const XSI::CRef r(value);
            if (r.IsValid()) out.push_back(r);
            break;
        }
        case XSI::CValue::siRefArray: {
            const XSI::CRefArray refs(value);
            for (long i = 0; i < refs.GetCount(); ++i)
                if (refs[i].IsValid()) out.push_back(refs[i]);
            break;
        }
        case XSI::CValue::siArray: {
            const XSI::CValueArray values(value);
            for (long i = 0; i < values.GetCount(); ++i)
                for (const XSI::CRef& r : RefsOf(values[i])) out.push_back(r);
            break;
        }
        case XSI::CValue::siString:
            for (const std::wstring& name : SplitList(ToWstring(value.GetAsText()), L',')) {
                XSI::CRef r;
                // A name that Set does not accept is skipped without an error, so the result can
                // be shorter than the list.
                if (r.Set(ToCString(name)).Succeeded()) out.push_back(r);
            }
            break;
        default:
            break;
    }
    return out;
}

}  // namespace sdk
