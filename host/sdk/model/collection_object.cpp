// The members of a collection.
#include "collection_object.h"

#include "automation_members.h"
#include "parameter_object.h"
#include "text.h"
#include "value_refs.h"

namespace sdk {

namespace {

// A marking matches when it is the script name itself or ends in a dot followed by it. For "posx",
// both "posx" and "local.posx" match, while "xposx" does not, since the character before the tail
// is no dot.
bool MarkingMatches(const std::vector<std::wstring>& markings, const std::wstring& scriptName) {
    for (const std::wstring& m : markings) {
        if (m == scriptName) return true;
        // The strict size test keeps the index of the dot from going below zero: "a.posx" has 6
        // characters and "posx" 4, so the tail starts at 2 and the dot is at 1.
        if (m.size() > scriptName.size() && m.compare(m.size() - scriptName.size(), scriptName.size(), scriptName) == 0 &&
            m[m.size() - scriptName.size() - 1] == L'.')
            return true;
    }
    return false;
}

void AddMatching(ParameterObj* p, const std::vector<std::wstring>& markings, long caps, CollectionObj& into) {
    if (!MarkingMatches(markings, ToWstring(p->Name()))) return;
    // One shared bit is enough: a mask of 6 accepts a parameter whose capabilities are 2. A mask
    // of 0 turns the test off.
    if (caps != 0 && (p->Desc().capabilities & caps) == 0) return;
    into.items.push_back(XSI::CRef(p));
}

// Decides by the value's type, not its content, so a string holding "2" is looked up as a name.
// Floating-point numbers count as indices too.
bool IsIndex(const XSI::CValue& v) {
    switch (v.GetType()) {
        case XSI::CValue::siInt1: case XSI::CValue::siInt2: case XSI::CValue::siInt4:
        case XSI::CValue::siUInt1: case XSI::CValue::siUInt2: case XSI::CValue::siUInt4:
        case XSI::CValue::siFloat: case XSI::CValue::siDouble:
            return true;
        default:
            return false;
    }
}

XSI::CStatus CollectionCount(CollectionObj& c, const XSI::CValueArray&, XSI::CValue& out) {
    out = XSI::CValue(static_cast<long>(c.items.size()));
    return XSI::CStatus::OK;
}

// Item(index) or Item(name).
XSI::CStatus CollectionItem(CollectionObj& c, const XSI::CValueArray& args, XSI::CValue& out) {
    if (IsIndex(args[0])) {
        const long i = static_cast<long>(args[0]);
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        // An empty collection answers OutOfRange for every index.
        if (i < 0 || static_cast<std::size_t>(i) >= c.items.size()) return XSI::CStatus::OutOfRange;
        out = XSI::CValue(c.items[static_cast<std::size_t>(i)]);
        return XSI::CStatus::OK;
    }
    const XSI::CString name = args[0].GetAsText();
    // With duplicate names the first item in list order wins.
    for (const XSI::CRef& r : c.items)
        if (r.GetAsText() == name) {
            out = XSI::CValue(r);
            return XSI::CStatus::OK;
        }
    return XSI::CStatus::NotFound;
}

XSI::CStatus CollectionAddItems(CollectionObj& c, const XSI::CValueArray& args, XSI::CValue&) {
    // Appends without looking for duplicates, so a reference added twice is counted twice.
    for (const XSI::CRef& r : RefsOf(args[0])) c.items.push_back(r);
    return XSI::CStatus::OK;
}

XSI::CStatus CollectionFindByMarking(CollectionObj& c, const XSI::CValueArray& args, XSI::CValue& out) {
    const std::vector<std::wstring> markings = SplitList(ToWstring(args[0].GetAsText()), L',');
    const long caps = static_cast<long>(args[1]);
    Counted<CollectionObj> found = Make<CollectionObj>(c.Host());
    for (const XSI::CRef& r : c.items) {
        // An item that is itself a parameter is matched directly; for other objects their own
        // parameter list is searched, one level deep.
        if (ParameterObj* p = As<ParameterObj>(r)) {
            AddMatching(p, markings, caps, *found);
        } else if (SdkObject* o = As<SdkObject>(r)) {
            // An object without a parameter list adds nothing and is no error.
            if (ParamList* params = o->Parameters())
                for (const Counted<ParameterObj>& q : *params) AddMatching(q.get(), markings, caps, *found);
        }
    }
    out = XSI::CValue(found.ref());
    return XSI::CStatus::OK;
}

// Filter(type, family, path): the items of that type name, or of the family "Operators";
// empty criteria match everything.
XSI::CStatus CollectionFilter(CollectionObj& c, const XSI::CValueArray& args, XSI::CValue& out) {
    const XSI::CString type = args[0].GetAsText();
    // The family may be left out, so the count is checked before the second argument is read.
    const XSI::CString family = args.GetCount() > 1 ? args[1].GetAsText() : XSI::CString();
    Counted<CollectionObj> found = Make<CollectionObj>(c.Host(), L"Collection");
    for (const XSI::CRef& r : c.items) {
        const SdkObject* o = As<SdkObject>(r);
        // A reference with no SdkObject behind it is dropped even when the criteria are empty.
        if (!o) continue;
        if (!type.IsEmpty() && o->Type() != type) continue;
        if (family == L"Operators" && !r.IsA(XSI::siOperatorID)) continue;
        // Any other family name rejects every item, giving an empty collection with status OK.
        if (!family.IsEmpty() && family != L"Operators") continue;
        found->items.push_back(r);
    }
    out = XSI::CValue(found.ref());
    return XSI::CStatus::OK;
}

// The handlers read their required arguments without checking the count, so they depend on the
// limits given here.
const AutomationMember<CollectionObj> c_collection_members[] = {
    {L"Count", 0, 0, CollectionCount},
    {L"Item", 1, 1, CollectionItem},
    {L"AddItems", 1, 1, CollectionAddItems},
    {L"FindObjectsByMarkingAndCapabilities", 2, 2, CollectionFindByMarking},
    {L"Filter", 1, 3, CollectionFilter},
};

}  // namespace

XSI::CStatus CollectionObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                       XSI::CValue& out) {
    const AutomationMember<CollectionObj>* found = FindMember(c_collection_members, member);
    // The table is searched first, so an entry here takes precedence over a base class member of
    // the same name.
    return found ? found->Answer(*this, args, out) : SdkObject::Automation(member, flags, args, out);
}

}  // namespace sdk
