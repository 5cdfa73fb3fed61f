#pragma once
// Component classes a window description may name, created by class name.
#include <functional>
#include <string>

class TComponent;

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

void RegisterClass(const std::string& className, TComponentFactory factory);
// A new component owned by owner, or null if the class is not registered.
TComponent* CreateComponentOfClass(const std::string& className, TComponent* owner);

