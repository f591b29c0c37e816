// Export macros of the host libraries and of plug-in callbacks. The only file of
// the declarations that knows which platform it is built for.
#ifndef XSI_EXPORT_H
#define XSI_EXPORT_H

#if defined(_WIN32)
#  define XSI_DLL_EXPORT __declspec(dllexport)
#  define XSI_DLL_IMPORT __declspec(dllimport)
#else
#  define XSI_DLL_EXPORT __attribute__((visibility("default")))
#  define XSI_DLL_IMPORT __attribute__((visibility("default")))
#endif

// sicoresdk: values and maths.
#if defined(SICORESDK_BUILD)
#  define SICORE_API XSI_DLL_EXPORT
#else
#  define SICORE_API XSI_DLL_IMPORT
#endif

// sicppsdk: the object model.
#if defined(SICPPSDK_BUILD)
#  define SICPPSDK_API XSI_DLL_EXPORT
#else
#  define SICPPSDK_API XSI_DLL_IMPORT
#endif

// A plug-in entry point or item callback, found by the host under its plain name.
#define XSIPLUGINCALLBACK extern "C" XSI_DLL_EXPORT

#endif
