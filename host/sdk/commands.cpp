// Command dispatch and the argument handlers of registered commands.
#include "commands.h"

#include "command_object.h"
#include "context_object.h"
#include "host_state.h"
#include "text.h"

namespace sdk {

// Flattens a value into valid references, in the order given. A siArray is walked by recursion, so
// nested arrays collapse into one list; duplicates are kept, and a value of another type gives an
// empty list.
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
            // A name that does not resolve is dropped and the rest still count, so the result can
            // hold fewer references than the text has names.
            for (const std::wstring& name : SplitList(W(value.GetAsText()), L',')) {
                XSI::CRef r;
                if (r.Set(C(name)).Succeeded()) out.push_back(r);
            }
            break;
        default:
            break;
    }
    return out;
}

namespace {

// "Collection": the objects the caller names, or the selection when it names nothing;
// always a value array of references.
XSI::CValue CollectionArgument(HostState* host, const XSI::CValue& given) {
    // Only an empty value stands for the selection. A value that is given but resolves to nothing
    // yields an empty array, so a misspelt name does not make the command act on whatever is
    // selected.
    const std::vector<XSI::CRef> refs = given.IsEmpty() ? host->selection : RefsOf(given);
    XSI::CValueArray values;
    for (const XSI::CRef& r : refs) values.Add(XSI::CValue(r));
    return XSI::CValue(values);
}

XSI::CStatus RunRegistered(HostState* host, const Counted<CommandObj>& command, const XSI::CValueArray& args,
                           XSI::CValue& io_return) {
    // One value per declared argument, in declaration order: with three declared and one passed,
    // the other two take their defaults, and passed values beyond the declared ones are ignored.
    XSI::CValueArray values;
    for (std::size_t i = 0; i < command->arguments.size(); ++i) {
        const CommandArgument& declared = command->arguments[i];
        const long at = static_cast<long>(i);
        XSI::CValue given = at < args.GetCount() ? args[at] : XSI::CValue();
        if (declared.handler == L"Collection") {
            // The declared default comes first; the selection is used only if that is empty too.
            if (given.IsEmpty()) given = declared.defaultValue;
            values.Add(CollectionArgument(host, given));
        } else {
            values.Add(given.IsEmpty() ? declared.defaultValue : given);
        }
    }
    Counted<ContextObj> context = Make<ContextObj>(host, command.ref());
    context->PutAttribute(L"Arguments", XSI::CValue(values));
    bool found = false;
    const XSI::CStatus status = host->Call(command->name, L"Execute", context.ref(), &found);
    // Tested through found rather than status, because a callback that did run may itself return
    // NotFound.
    if (!found) {
        host->Error(L"ExecuteCommand: no callback " + command->name + L"_Execute");
        io_return.Clear();
        return XSI::CStatus::Fail;
    }
    if (command->returnValue) io_return = context->Attribute(L"ReturnValue");
    return status;
}

}  // namespace

XSI::CStatus ExecuteCommand(HostState* host, const std::wstring& name, XSI::CValueArray& args, XSI::CValue& io_return) {
    // Recorded before it runs, so that commands run from inside it come after it.
    const std::size_t entry = host->journal.size();
    host->journal.push_back(standin::JournalEntry{name, args, XSI::CStatus::OK});
    XSI::CStatus status;
    auto registered = host->commands.find(name);
    if (registered != host->commands.end()) {
        // A counted copy keeps the command alive while it runs, even if its callback registers the
        // name again and replaces the map entry.
        const Counted<CommandObj> command = registered->second;
        status = RunRegistered(host, command, args, io_return);
    } else if (BuiltinCommand builtin = FindBuiltin(name)) {
        status = builtin(host, args, io_return);
    } else {
        io_return.Clear();
        host->Error(L"ExecuteCommand: no command named \"" + name + L"\"");
        status = XSI::CStatus::NotFound;
    }
    // Reached by index, since commands run from inside this one append to the journal and could
    // invalidate a reference taken earlier.
    host->journal[entry].status = status;
    return status;
}

}  // namespace sdk
