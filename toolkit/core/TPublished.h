#pragma once
// What a form class makes reachable by name from its window description:
// its component fields and its handler methods (the library's published part).
#include "Events.h"
#include "Exception.h"

#include <functional>
#include <map>
#include <string>
#include <variant>

class TComponent;

using THandler = std::variant<TNotifyEvent, TMouseEvent, TMouseMoveEvent>;

class TPublished {
public:
    template <class T>
    void Field(const std::string& name, T*& field) {
        FFields[name] = [&field, name](TComponent* component) {
            field = dynamic_cast<T*>(component);
            if (!field) throw Exception("Field " + name + " does not match the type of its component");
        };
    }

    template <class C>
    void Method(const std::string& name, C* object, void (C::*method)(TObject*)) {
        FMethods[name] = TNotifyEvent([object, method](TObject* sender) { (object->*method)(sender); });
    }
    template <class C>
    void Method(const std::string& name, C* object, void (C::*method)(TObject*, TMouseButton, TShiftState, int, int)) {
        FMethods[name] = TMouseEvent([object, method](TObject* sender, TMouseButton button, TShiftState shift,
                                                      int x, int y) { (object->*method)(sender, button, shift, x, y); });
    }
    template <class C>
    void Method(const std::string& name, C* object, void (C::*method)(TObject*, TShiftState, int, int)) {
        FMethods[name] = TMouseMoveEvent(
            [object, method](TObject* sender, TShiftState shift, int x, int y) { (object->*method)(sender, shift, x, y); });
    }

    // Sets the field of that name to the component; false if there is none.
    bool SetField(const std::string& name, TComponent* component) const;
    const THandler* FindMethod(const std::string& name) const;

private:
    std::map<std::string, std::function<void(TComponent*)>> FFields;
    std::map<std::string, THandler> FMethods;
};
