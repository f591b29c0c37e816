// The records that the host's state keeps and the stand-in's API hands out: the log, the
// command journal, automation calls, property pages, registered items, plug-in
// identities, commands' declarations and operators' ports. The one header of sicppsdk's own that is not private to it.
#ifndef SICPPSDK_RECORDS_H
#define SICPPSDK_RECORDS_H

#include <string>
#include <utility>
#include <vector>

#include "xsi.h"

namespace sdk {

struct LogEntry {
    std::wstring text;
    int severity;
};

// One command run through Application::ExecuteCommand (built-in or registered),
// or one script run through ExecuteScriptCode (command "<script>", args: text, language).
struct JournalEntry {
    std::wstring command;
    XSI::CValueArray args;  // as passed, with their types
    XSI::CStatus status;
};

// One use of an automation object through CComAPIHandler: CreateInstance (member
// "CreateInstance", object: the program identifier), or a member read or called
// (GetProperty and Call included) with its flags and arguments.
struct AutomationCall {
    std::wstring object;  // the object's class name ("Collection", "Utils", ...)
    std::wstring member;
    long flags = 0;
    XSI::CValueArray args;
};

// One entry of a property page, in the order the layout callbacks added them.
struct PageItem {
    enum Kind { Tab, Group, EndGroup, Row, EndRow, Item, EnumControl, StaticText };
    Kind kind;
    std::wstring name;         // script name (Item, EnumControl); text (StaticText)
    std::wstring label;        // as given; for Tab/Group the title
    std::wstring controlType;  // as given
    XSI::CValueArray choices;  // EnumControl: label, value, label, value, ...
    bool border = false;       // Group
    long width = 0;            // Group width; StaticText size
    long height = 0;
    std::vector<std::pair<std::wstring, XSI::CValue>> attributes;  // in the order put
};

struct SICPPSDK_API Page {
    std::vector<PageItem> items;
    bool operator==(const Page& other) const;
};

// A registered plug-in item and where its callbacks come from.
struct RegisteredItem {
    enum Kind { Command, Operator, Property, Menu };
    Kind kind;
    std::wstring name;
    int menuAnchor = 0;  // Menu only
};

struct PluginIdentity {
    std::wstring name, author, email, url;
    long versionMajor = 0, versionMinor = 0;
    std::vector<RegisteredItem> items;  // in registration order
    std::vector<std::wstring> calls;    // registrar calls in order ("PutAuthor", ...)
};

// An operator's port groups and ports, as its plug-in added them.
struct PortGroup {
    std::wstring name;
    long min = 1, max = 1;
    std::wstring filter, pickMessage;
    long flags = 0;
};

struct Port {
    enum Kind { Input, Output, InputOutput };
    Kind kind;
    std::wstring name;
    long group = 0;
    long index = -1, flags = 0;  // as the plug-in gave them
    XSI::CRef target;
    // The name GetInputValue knows the port's input side by: "In" + name for an IO port.
    std::wstring InputName() const { return kind == InputOutput ? L"In" + name : name; }
};

// One argument a registered command declared in its _Init.
struct CommandArgument {
    std::wstring name;
    std::wstring handler;  // "" or "Collection"
    XSI::CValue defaultValue;
};

// A registered command as its _Init declared it.
struct CommandDeclaration {
    std::wstring name;
    bool returnValue = false;
    std::vector<CommandArgument> arguments;  // in the order declared
};

// A plug-in callback as the host calls it.
using Callback = XSI::CStatus (*)(XSI::CRef&);

}  // namespace sdk

#endif
