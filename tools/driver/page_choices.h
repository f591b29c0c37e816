// The choices that a property's page offers for its list-valued parameters: the labels
// and values of each combo, as the loaded plug-in lays the page out.
#ifndef VORREL_TOOLS_PAGE_CHOICES_H
#define VORREL_TOOLS_PAGE_CHOICES_H

#include <map>
#include <string>
#include <vector>

#include "standin.h"
#include "xsi.h"

namespace vorrel {

struct Choice {
    std::string label;
    int value = 0;
};

// Script name to its combo's choices, in the page's order; a parameter with several
// combos gets the first one's.
using PageChoices = std::map<std::string, std::vector<Choice>>;

PageChoices ChoicesOfPage(standin::Host& host, const XSI::CustomProperty& property);

// "XYZ=0, XZY=1, ...".
std::string ChoiceList(const std::vector<Choice>& choices);

}  // namespace vorrel

#endif
