/*
 * Creates components from their class names through one table of factories, which starts with the
 * built-in classes and grows by RegisterClass.
 */
#include "ClassRegistry.h"

#include "TButton.h"
#include "TImage.h"

#include <map>

namespace {

// Built on the first call, so registration works even during static initialisation.
std::map<std::string, TComponentFactory>& Registry() {
    static std::map<std::string, TComponentFactory> registry = [] {
        std::map<std::string, TComponentFactory> classes;
        classes["TButton"] = [](TComponent* owner) -> TComponent* { return new TButton(owner); };
        classes["TImage"] = [](TComponent* owner) -> TComponent* { return new TImage(owner); };
        return classes;
    }();
    return registry;
}

}  // namespace

// Registering a name again replaces its factory, built-in ones included.
void RegisterClass(const std::string& className, TComponentFactory factory) {
    Registry()[className] = std::move(factory);
}

TComponent* CreateComponentOfClass(const std::string& className, TComponent* owner) {
    auto it = Registry().find(className);
    return it == Registry().end() ? nullptr : it->second(owner);
}
