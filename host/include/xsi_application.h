// Application: the host itself. Every wrapper made anywhere addresses the same host.
#ifndef XSI_APPLICATION_H
#define XSI_APPLICATION_H

#include "xsi_base.h"
#include "xsi_sceneitem.h"

namespace XSI {

class SICPPSDK_API Factory : public CBase {
public:
    Factory();
    Factory(const CRef& in_ref);  // NOLINT
    Factory& operator=(const CRef& in_ref);

    // Creates an instance of a registered custom operator (and runs its Define
    // callback); an empty reference for an unknown name.
    CRef CreateObject(const CString& in_type) const;
};

class SICPPSDK_API Application : public SIObject {
public:
    Application();

    // Writes a message to the host's log; severity siInfoMsg unless said otherwise.
    CStatus LogMessage(const CString& in_message, siSeverityType in_severity = siInfoMsg) const;
    bool IsInteractive() const;
    Model GetActiveSceneRoot() const;
    Factory GetFactory() const;
    CRefArray GetSelection() const;

    // Runs a command by name. Commands may write back into io_args. An unknown name
    // fails with NotFound and leaves io_return empty.
    CStatus ExecuteCommand(const CString& in_name, CValueArray& io_args, CValue& io_return) const;
    // Runs script text in the named language.
    CStatus ExecuteScriptCode(const CString& in_code, const CString& in_language) const;
};

}  // namespace XSI

#endif
