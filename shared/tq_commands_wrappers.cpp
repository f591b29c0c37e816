// Typed wrappers around host scripting commands and automation objects. Nothing here
// examines a host status: a failed call leaves its return value empty, and the
// wrapper carries on with that.
#include "tq_commands.h"

#include <initializer_list>

#include "tq_common.h"
#include "xsi_application.h"
#include "xsi_comapihandler.h"
#include "xsi_geometry.h"

namespace tq_xsi {

namespace {

// The arguments of a command or a member, in order and with the types they are given in.
XSI::CValueArray argument_list(std::initializer_list<XSI::CValue> values) {
    // Sized before the loop because the values are assigned by index, not appended.
    XSI::CValueArray args(static_cast<long>(values.size()));
    long i = 0;
    for (const XSI::CValue& value : values) args[i++] = value;
    return args;
}

// The shared path of the command wrappers below. The result starts out empty, so that is what
// comes back when the command writes nothing; the wrappers that return void discard it.
XSI::CValue run_command(const wchar_t* name, XSI::CValueArray args) {
    XSI::CValue result;
    XSI::Application application;
    application.ExecuteCommand(name, args, result);
    return result;
}

// An element the host may not have written: empty rather than out of range.
XSI::CValue element(const XSI::CValueArray& values, long index) {
    // Only the upper bound is tested, so index must not be negative.
    return index < values.GetCount() ? values[index] : XSI::CValue();
}

long collection_count(const XSI::CValue& collection) {
    return static_cast<long>(XSI::CComAPIHandler(collection).GetProperty(L"Count"));
}

// Visits the collection's items in order through its "Item" property, index as a long.
template <class Visit>
void walk_collection(const XSI::CValue& collection, Visit visit) {
    XSI::CComAPIHandler handler(collection);
    // The count is read once before the loop, so visit must not add items to the collection or
    // remove any from it.
    const long count = static_cast<long>(handler.GetProperty(L"Count"));
    for (long i = 0; i < count; ++i) {
        const XSI::CValueArray args = argument_list({i});
        // A new value on each turn: if the host writes nothing, visit gets an empty item and not
        // the previous one again.
        XSI::CValue item;
        // Item takes an argument, which the plain GetProperty used for Count has no place for, so
        // it goes through Invoke as a property read.
        handler.Invoke(L"Item", XSI::CComAPIHandler::PropertyGet, item, args);
        visit(i, item);
    }
}

}  // namespace

// --- scene command wrappers -------------------------------------------------------------------

XSI::CValue GetMarking() {
    return run_command(L"GetMarking", XSI::CValueArray());
}

// The host command is named SIMakeLocal, unlike this function. The enum is sent as a long.
XSI::CValue MakeLocal(const XSI::CValue& object, XSI::siPropagationType propagation) {
    const XSI::CValueArray args = argument_list({object, static_cast<long>(propagation)});
    return run_command(L"SIMakeLocal", args);
}

void DeleteObj(const XSI::CValue& object) {
    const XSI::CValueArray args = argument_list({object});
    run_command(L"DeleteObj", args);
}

void FreezeObj(const XSI::CString& object) {
    const XSI::CValueArray args = argument_list({object});
    run_command(L"FreezeObj", args);
}

void MoveOperatorBefore(const XSI::CString& object, const XSI::CString& op,
                        const XSI::CString& before) {
    // All three are texts, so the compiler cannot notice op and before being swapped; the moved
    // operator comes second and its target third.
    const XSI::CValueArray args = argument_list({object, op, before});
    run_command(L"MoveOperatorBefore", args);
}

void MoveOperatorAfter(const XSI::CString& object, const XSI::CString& op,
                       const XSI::CString& after) {
    const XSI::CValueArray args = argument_list({object, op, after});
    run_command(L"MoveOperatorAfter", args);
}

XSI::CValue FindObjects(const XSI::CString& name, const XSI::CString& type) {
    const XSI::CValueArray args = argument_list({name, type});
    return run_command(L"FindObjects", args);
}

void PickElement(const XSI::CString& filter, const XSI::CString& left_message,
                 const XSI::CString& middle_message, XSI::CRef& picked, XSI::CValue& button,
                 const XSI::CValue& pick_options, XSI::CValue& modifier) {
    // picked, button and modifier are results, yet the command has places for them among its seven
    // arguments. They are sent with the values they came in with, to keep pick_options in sixth
    // place.
    const XSI::CValueArray args =
        argument_list({filter, left_message, middle_message, picked, button, pick_options, modifier});
    const XSI::CValueArray result = static_cast<XSI::CValueArray>(run_command(L"PickElement", args));
    // The order in the result differs from that of the arguments: button, modifier, picked. With a
    // result that is too short, element supplies empty values, so what the caller passed in is
    // overwritten all the same and cannot be mistaken for a new pick.
    button = element(result, 0);
    modifier = element(result, 1);
    picked = static_cast<XSI::CRef>(element(result, 2));
}

XSI::CValue SelectObj(const XSI::CValue& object, XSI::siSelectMode mode, bool check_branch) {
    const XSI::CValueArray args = argument_list({object, static_cast<long>(mode), check_branch});
    return run_command(L"SelectObj", args);
}

void ApplyOp(const XSI::CString& preset, const XSI::CString& connections, XSI::CValue mode_value,
             XSI::siOperationMode mode, XSI::CRefArray& created, XSI::CValue connect_type) {
    // The incoming contents of created are sent as the fifth argument before the result replaces
    // them.
    const XSI::CValueArray args = argument_list(
        {preset, connections, mode_value, static_cast<long>(mode), created, connect_type});
    created = static_cast<XSI::CRefArray>(run_command(L"ApplyOp", args));
}

XSI::CValue CreateText() {
    const XSI::CValueArray args = argument_list({L"Text", L"NurbsCurve"});
    return run_command(L"CreatePrim", args);
}

// --- automation walks -------------------------------------------------------------------------

XSI::CParameterRefArray FindObjectsByMarkingAndCapabilities(XSI::CRefArray& objects,
                                                            XSI::CValueArray& markings) {
    // Gathers the objects into a temporary host collection, asks that collection for the
    // parameters that fit, and copies the answer into an SDK array.
    XSI::CParameterRefArray found;
    // With no objects or no markings the answer is empty, and no host object is created.
    if (objects.GetCount() < 1 || markings.GetCount() < 1) return found;

    XSI::CString marking_list;
    for (long i = 0; i < markings.GetCount(); ++i) {
        // The comma goes before each marking except the first, so "a" and "b" give "a,b" with
        // nothing trailing.
        if (i > 0) marking_list += L",";
        marking_list += markings[i].GetAsText();
    }

    XSI::CComAPIHandler collection;
    collection.CreateInstance(L"XSI.Collection");
    // The whole array travels as one argument, not as one argument per object.
    const XSI::CValueArray add_args = argument_list({objects});
    XSI::CValue ignored;
    collection.Invoke(L"AddItems", XSI::CComAPIHandler::Method, ignored, add_args);

    const XSI::CValueArray find_args = argument_list({marking_list, 1L});  // 1L: the capability
    XSI::CValue parameters;
    collection.Invoke(L"FindObjectsByMarkingAndCapabilities", XSI::CComAPIHandler::Method,
                      parameters, find_args);

    walk_collection(parameters, [&found](long, const XSI::CValue& item) {
        found.Add(static_cast<XSI::CRef>(item));
    });
    return found;
}

// The indices keep the order of the host's component collection; they are neither sorted nor
// checked for duplicates.
XSI::CLongArray GetIndicesFromSubComponent(XSI::CValue& sub_component) {
    XSI::CLongArray indices;
    const XSI::CValue components =
        XSI::CComAPIHandler(sub_component).GetProperty(L"ComponentCollection");
    walk_collection(components, [&indices](long, const XSI::CValue& component) {
        indices.Add(static_cast<long>(XSI::CComAPIHandler(component).GetProperty(L"Index")));
    });
    return indices;
}

// Goes from the object's active primitive to its construction history and has the host filter that
// history, so operators outside it are not returned.
XSI::CRefArray GetOperators(XSI::X3DObject object) {
    const XSI::CComAPIHandler primitive(XSI::CValue(object.GetActivePrimitive().GetRef()));
    XSI::CComAPIHandler history(primitive.GetProperty(L"ConstructionHistory"));
    // Only the second criterion is set. The empty values hold the first and third places, so that
    // "Operators" is not read as one of the others.
    const XSI::CValueArray filter_args = argument_list({XSI::CValue(), L"Operators", XSI::CValue()});
    XSI::CValue filtered;
    history.Call(L"Filter", filtered, filter_args);

    XSI::CRefArray operators;
    // The visitor writes by index, so the array must have its full size first. The walk reads the
    // count again, and the two agree as long as nothing changes the filtered collection in
    // between.
    operators.Resize(collection_count(filtered));
    walk_collection(filtered, [&operators](long i, const XSI::CValue& item) {
        operators[i] = static_cast<XSI::CRef>(item);
    });
    return operators;
}

// The result has one entry per selected item, in selection order, so an index here is also an
// index into the selection.
XSI::CValueArray tq_GetSelectionList() {
    const XSI::Application application;
    const XSI::CValue selection =
        XSI::CComAPIHandler(XSI::CValue(application.GetRef())).GetProperty(L"Selection");
    XSI::CValueArray selected;
    walk_collection(selection, [&selected](long, const XSI::CValue& item) {
        const XSI::CValue sub_component = XSI::CComAPIHandler(item).GetProperty(L"Subcomponent");
        // A plain object has an empty Subcomponent and is returned itself. Callers can therefore
        // meet both kinds in one list and must tell them apart.
        selected.Add(sub_component.IsEmpty() ? item : sub_component);
    });
    return selected;
}

// Asks the host's own utility object instead of the C runtime. value starts empty, so if the host
// writes nothing the conversion works on an empty value.
XSI::CString tq_Get_Environment_Variable(const XSI::CString& name) {
    XSI::CComAPIHandler utilities;
    utilities.CreateInstance(L"XSI.Utils");
    XSI::CComAPIHandler environment(utilities.GetProperty(L"Environment"));
    const XSI::CValueArray args = argument_list({name});
    XSI::CValue value;
    environment.Invoke(L"Item", XSI::CComAPIHandler::PropertyGet, value, args);
    return static_cast<XSI::CString>(value);
}

// --- SDK objects --------------------------------------------------------------------------------

XSI::X3DObject GetX3DObjectFromSubComponent(XSI::SubComponent& sub_component) {
    // Only the first nested object is looked at, so the sub-component needs at least one.
    const XSI::CString nested_name =
        XSI::SIObject(sub_component.GetNestedObjects().GetItem(0)).GetFullName();
    // Signed, so that a name of five characters or fewer gives an empty text.
    const long kept = static_cast<long>(nested_name.Length()) - 5;
    XSI::CString object_name;
    // A full name of 12 characters keeps its first 7. The cut goes by length alone and does not
    // look at which characters it removes.
    for (long i = 0; i < kept; ++i) object_name += nested_name[static_cast<unsigned long>(i)];
    XSI::CRef object;
    // The shortened name is resolved here and the status is dropped, so a name that matches
    // nothing shows only in the returned object.
    object.Set(object_name);
    return XSI::X3DObject(object);
}

XSI::X3DObject tq_AddImplicit(const XSI::CString& name, XSI::CString type, long wire_colour,
                              float size) {
    const XSI::Application application;
    XSI::X3DObject object;
    application.GetActiveSceneRoot().AddPrimitive(type, name, object);

    // The same size means different extents: 2 gives a sphere 4 across, since it is the radius,
    // but a cube 2 along each edge. Any other type is created with its size left alone.
    if (type == L"Sphere")
        object.GetActivePrimitive().GetParameter(L"Radius").PutValue(XSI::CValue(size),
                                                                     XSI::siCurrentTime);
    if (type == L"Cube")
        object.GetActivePrimitive().GetParameter(L"Length").PutValue(XSI::CValue(size),
                                                                     XSI::siCurrentTime);

    // The shared display property is copied onto the object; the colour goes on that copy.
    const XSI::Property shared_display = object.GetProperties().GetItem(L"display");
    MakeLocal(XSI::CValue(shared_display.GetRef()), XSI::siBranchPropagation);
    // Looked up again because shared_display was fetched before the copy was made. Writing the
    // colour through that one could recolour whatever else shares the property.
    const XSI::Property local_display = object.GetProperties().GetItem(L"display");
    local_display.GetParameter(L"wirecol").PutValue(XSI::CValue(wire_colour), XSI::siCurrentTime);
    return object;
}

}  // namespace tq_xsi
