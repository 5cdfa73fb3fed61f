/*
 * Looks up the names a form has published: an unknown one gives false or null, while a component
 * of the wrong type makes the stored setter throw.
 */
#include "TPublished.h"

bool TPublished::SetField(const std::string& name, TComponent* component) const {
    auto it = FFields.find(name);
    if (it == FFields.end()) return false;
    it->second(component);
    return true;
}

const THandler* TPublished::FindMethod(const std::string& name) const {
    auto it = FMethods.find(name);
    return it == FMethods.end() ? nullptr : &it->second;
}
