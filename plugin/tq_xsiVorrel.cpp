// The plug-in's shell: the entry points the host calls when it loads and unloads the
// library, the registration of the four items, and the menu entry.
#include "tq_xsiVorrel_common.h"

#include "tq_commands.h"
#include "xsi_application.h"
#include "xsi_context.h"
#include "xsi_export.h"
#include "xsi_menu.h"
#include "xsi_pluginregistrar.h"

// Used for the registration and the load message alike; the unload message asks the registrar for
// the name instead.
XSI::CString oPlugin_name(L"tq_xsiVorrel");

XSIPLUGINCALLBACK XSI::CStatus XSILoadPlugin(XSI::PluginRegistrar& registrar) {
    tq_xsi::OpenAndResizeEditors(false, false);

    registrar.PutAuthor(gc_oAuthor_name);
    registrar.PutName(oPlugin_name);
    registrar.PutEmail(gc_oEmail);
    registrar.PutURL(gc_oURL);
    registrar.PutVersion(1, 6);

    // Each name registered here is the stem of the exported callbacks the host looks up, such as
    // tq_xsiVorrel_apply_Init and tq_xsiVorrel_apply_Execute. Renaming one means renaming its
    // callbacks and the strings that create or run the item.
    registrar.RegisterCommand(L"tq_xsiVorrel_apply");
    registrar.RegisterOperator(L"tq_xsiVorrel");
    registrar.RegisterProperty(L"tq_xsiVorrel_property");
    registrar.RegisterMenu(XSI::siMenuTbDeformID, L"tq_xsiVorrel_menu", false, false);

    XSI::Application().LogMessage(oPlugin_name + L" loaded.", XSI::siInfoMsg);
    return XSI::CStatus::OK;
}

XSIPLUGINCALLBACK XSI::CStatus XSIUnloadPlugin(const XSI::PluginRegistrar& registrar) {
    XSI::Application().LogMessage(registrar.GetName() + L" unloaded.", XSI::siInfoMsg);
    return XSI::CStatus::OK;
}

XSIPLUGINCALLBACK XSI::CStatus tq_xsiVorrel_menu_Init(XSI::CRef& in_context) {
    const XSI::Context context(in_context);
    XSI::Menu menu(context.GetSource());
    XSI::MenuItem item;
    // The item is tied to the command by its registered name, and AddCommandItem fills in item, so
    // PutName has to come after it.
    menu.AddCommandItem(L"Vorrel", L"tq_xsiVorrel_apply", item);
    item.PutName(L"Vorrel");
    return XSI::CStatus::OK;
}
