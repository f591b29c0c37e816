#include "page_choices.h"

#include "wide_text.h"

namespace vorrel {

PageChoices ChoicesOfPage(standin::Host& host, const XSI::CustomProperty& property) {
    PageChoices choices;
    for (const standin::PageItem& item : host.BuildPage(property).items) {
        if (item.kind != standin::PageItem::EnumControl) continue;
        const auto [entry, added] = choices.try_emplace(ToUtf8(item.name));
        if (!added) continue;
        // Label, value, label, value, ...
        for (long i = 0; i + 1 < item.choices.GetCount(); i += 2)
            entry->second.push_back(Choice{ToUtf8(XSI::CString(item.choices[i]).GetWideString()),
                                           static_cast<int>(item.choices[i + 1])});
    }
    return choices;
}

std::string ChoiceList(const std::vector<Choice>& choices) {
    std::string list;
    for (const Choice& c : choices) list += (list.empty() ? "" : ", ") + c.label + "=" + std::to_string(c.value);
    return list;
}

}  // namespace vorrel
