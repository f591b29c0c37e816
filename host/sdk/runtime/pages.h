// Property pages: building them through the owner's _DefineLayout, and printing them.
#ifndef SICPPSDK_PAGES_H
#define SICPPSDK_PAGES_H

#include <string>

#include "records.h"

namespace sdk {

class HostState;

// The page of a custom property or an operator, built by "<type>_DefineLayout" on the
// layout the item keeps; without that callback, one item per parameter. An empty page
// for anything else.
sdk::Page BuildPage(HostState* host, const XSI::CRef& item);

// The page as a person reads it, one line per entry:
//   a tab        "[Overview]"
//   a group      "Settings" (its entries indented by two more blanks)
//   an item      "Label: value" (the item's label, else the parameter's display name,
//                else its script name; the value in its text form, with the
//                "Decimals" attribute's number of decimals for a number)
//   a combo      "Label: chosen label (a | b | c)"
//   a text       its lines, each between quotes
// Rows print nothing; an item naming no parameter shows "(no such parameter)".
std::wstring PrintPage(HostState* host, const XSI::CRef& item);

}  // namespace sdk

#endif
