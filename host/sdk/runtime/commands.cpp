// Command dispatch and the argument handlers of registered commands.
#include "commands.h"

#include "command_object.h"
#include "context_object.h"
#include "host_state.h"
#include "plugin_calls.h"
#include "text.h"

namespace sdk {

namespace {

// "Collection": the objects the caller names, or the selection when it names nothing;
// always a value array of references.
XSI::CValue CollectionArgument(HostState* host, const XSI::CValue& given) {
    // Only an empty value falls back to the selection. A given value that resolves to no
    // references yields an empty array.
    const std::vector<XSI::CRef> refs = given.IsEmpty() ? host->scene.selection : RefsOf(given);
    XSI::CValueArray values;
    for (const XSI::CRef& r : refs) values.Add(XSI::CValue(r));
    return XSI::CValue(values);
}

XSI::CStatus RunRegistered(HostState* host, const Counted<CommandObj>& command, const XSI::CValueArray& args,
                           XSI::CValue& io_return) {
    XSI::CValueArray values;
    // The declaration sets the count: with three arguments declared and one passed, the callback
    // gets three values, the last two from their defaults. Values passed beyond the declared ones
    // are dropped.
    for (std::size_t i = 0; i < command->arguments.size(); ++i) {
        const CommandArgument& declared = command->arguments[i];
        const long at = static_cast<long>(i);
        XSI::CValue given = at < args.GetCount() ? args[at] : XSI::CValue();
        if (declared.handler == L"Collection") {
            // The declared default is tried first, so the selection is used only when that is
            // empty too.
            if (given.IsEmpty()) given = declared.defaultValue;
            values.Add(CollectionArgument(host, given));
        } else {
            values.Add(given.IsEmpty() ? declared.defaultValue : given);
        }
    }
    Counted<ContextObj> context = Make<ContextObj>(host, command.ref());
    context->PutAttribute(L"Arguments", XSI::CValue(values));
    bool found = false;
    const XSI::CStatus status = CallPlugin(*host, command->name, L"Execute", context.ref(), &found);
    if (!found) {
        host->recorder.Error(L"ExecuteCommand: no callback " + command->name + L"_Execute");
        io_return.Clear();
        return XSI::CStatus::Fail;
    }
    // The callback leaves its result as an attribute of the context, so it can only be read after
    // the call. Without a declared return value, io_return stays as the caller passed it.
    if (command->returnValue) io_return = context->Attribute(L"ReturnValue");
    return status;
}

}  // namespace

XSI::CStatus ExecuteCommand(HostState* host, const std::wstring& name, XSI::CValueArray& args, XSI::CValue& io_return) {
    // Recorded before it runs, so that commands run from inside it come after it.
    const std::size_t entry = host->recorder.journal.size();
    host->recorder.journal.push_back(sdk::JournalEntry{name, args, XSI::CStatus::OK});
    XSI::CStatus status;
    // Registered commands are looked up first, so one that shares a built-in's name hides it.
    auto registered = host->registry.commands.find(name);
    if (registered != host->registry.commands.end()) {
        const Counted<CommandObj> command = registered->second;
        status = RunRegistered(host, command, args, io_return);
    } else if (BuiltinCommand builtin = FindBuiltin(name)) {
        status = builtin(host, args, io_return);
    } else {
        io_return.Clear();
        host->recorder.Error(L"ExecuteCommand: no command named \"" + name + L"\"");
        status = XSI::CStatus::NotFound;
    }
    // The entry is reached by index because commands run from inside this one append to the
    // journal, which may move its entries. Until here it holds a provisional OK.
    host->recorder.journal[entry].status = status;
    return status;
}

}  // namespace sdk
