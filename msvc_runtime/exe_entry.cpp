// Stands in for Microsoft's mainCRTStartup (exe_common.inl): a console program's
// arguments, its static objects, main, and exit, which runs what atexit() registered.
#include <corecrt_startup.h>
#include <stdlib.h>

#include "module_start.h"

int main(int argc, char** argv);

extern "C" int mainCRTStartup() {
    _set_app_type(_crt_console_app);
    if (_configure_narrow_argv(_crt_argv_unexpanded_arguments) != 0 || _initialize_narrow_environment() != 0)
        _exit(255);
    msvc_runtime::RunInitialisers();
    exit(main(*__p___argc(), *__p___argv()));
}
