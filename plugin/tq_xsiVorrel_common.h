// What every source file of the plug-in includes first: the maker's constant texts,
// then the plug-in's own identity texts, built in that order when the library loads.
#ifndef TQ_XSIVORREL_COMMON_H
#define TQ_XSIVORREL_COMMON_H

#include "tq_common.h"
#include "xsi_string.h"

static const XSI::CString gc_oAuthor_name(L"");
static const XSI::CString gc_oEmail(L"");
static const XSI::CString gc_oURL(L"");

#endif
