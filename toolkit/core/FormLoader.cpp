/*
 * Turns a parsed description into live components in one depth-first walk: Load checks the root
 * against the form, then ReadProperties and ReadChildren fill each control and recurse. Controls
 * read their own properties and call back into the value readers here, which check the kind of
 * value and fail with its place and name. FPlaces and FObjectName feed those messages, so both are
 * set before a reader runs. An Exception stops the walk midway, and nothing here undoes what was
 * already applied.
 */
#include "FormLoader.h"

#include "ClassRegistry.h"
#include "Exception.h"
#include "TForm.h"
#include "TPublished.h"

#include <climits>

TFormLoader::TFormLoader(TForm& form, const TPublished& published) : FForm(form), FPublished(published) {}

void TFormLoader::Fail(int place, const std::string& message) const {
    throw Exception("Window description, " + DescribeFormPlace(FPlaces, place) + ": " + message);
}

void TFormLoader::Load(const TFormObject& description) {
    FPlaces = description.Places;
    CheckPlain(description);
    if (description.ClassName != FForm.ClassName())
        Fail(description.Line, "describes a " + description.ClassName + ", not a " + FForm.ClassName());
    FForm.Name = description.Name;
    ReadProperties(FForm, description);
    ReadChildren(FForm, description);
    // Comes last, when the fields of all described children are bound and their own Loaded has
    // run.
    FForm.Loaded();
}

void TFormLoader::ReadProperties(TControl& control, const TFormObject& object) {
    // The recursion in ReadChildren overwrites this, which does no harm because an object's
    // properties are all read before its children.
    FObjectName = object.Name;
    for (const TFormProperty& property : object.Properties)
        if (!control.ReadProperty(property, *this))
            Fail(property.Line, "unknown property " + object.Name + "." + property.Name + " of class " +
                                    control.ClassName());
}

void TFormLoader::ReadChildren(TControl& parent, const TFormObject& object) {
    // Null for a control that cannot be a parent; that is an error only once the description gives
    // it a child.
    auto* parentWindow = dynamic_cast<TWinControl*>(&parent);
    for (const TFormObject& child : object.Children) {
        CheckPlain(child);
        if (!parentWindow) Fail(child.Line, object.Name + " (" + parent.ClassName() + ") cannot hold controls");
        // Looked up on the form rather than the parent, because the form owns every component
        // created here, however deeply nested: two panels cannot each hold a Button1.
        if (FForm.FindComponent(child.Name)) Fail(child.Line, "a second component named " + child.Name);
        TComponent* component = CreateComponentOfClass(child.ClassName, &FForm);
        if (!component) Fail(child.Line, "unknown class " + child.ClassName + " of " + child.Name);
        component->Name = child.Name;
        auto* control = dynamic_cast<TControl*>(component);
        if (!control) {
            // Fail throws, so the component has to be deleted first; the message uses only the
            // description.
            delete component;
            Fail(child.Line, child.ClassName + " of " + child.Name + " is not a control");
        }
        control->SetParent(parentWindow);
        bool bound = false;
        try {
            // Failure comes in two ways: false leads to the missing-field message below, while an
            // Exception is raised again with the child's place added.
            bound = FPublished.SetField(child.Name, control);
        } catch (const Exception& e) {
            Fail(child.Line, e.Message());
        }
        if (!bound) Fail(child.Line, "no field " + child.Name + " in " + FForm.ClassName() + " for that component");
        ReadProperties(*control, child);
        ReadChildren(*control, child);
        // The child's whole subtree is complete here, so inner controls get Loaded before the ones
        // that hold them.
        control->Loaded();
    }
}

// What the layer does not build: forms inheriting from others, frames,
// components without a name to bind them by.
void TFormLoader::CheckPlain(const TFormObject& object) const {
    const std::string what = object.Name.empty() ? "an unnamed " + object.ClassName : object.Name;
    if (object.Inherited) Fail(object.Line, what + " is inherited from an ancestor form, which the layer does not load");
    if (object.Inline) Fail(object.Line, what + " is an inline frame, which the layer does not load");
    if (object.Name.empty()) Fail(object.Line, what + ": every component the layer loads has a name");
}

// The kind must match exactly, with no conversion: the number 1 is refused where a string is
// wanted. The result refers into the description and lives only as long as it does.
const TFormValue& TFormLoader::Expect(const TFormProperty& property, TFormValue::Kind kind,
                                      const char* what) const {
    if (property.Value.Kind_ != kind)
        Fail(property.Line, FObjectName + "." + property.Name + " needs " + what);
    return property.Value;
}

int TFormLoader::Integer(const TFormProperty& property) const {
    long long value = Expect(property, TFormValue::Kind::Integer, "a whole number").Integer;
    // Checked while the value is still a long long, since the cast could not report the loss:
    // 2147483648 fails here instead of turning into another number.
    if (value < INT_MIN || value > INT_MAX) Fail(property.Line, FObjectName + "." + property.Name + " is out of range");
    return static_cast<int>(value);
}

// The spelling is case-sensitive: true in lower case is refused.
bool TFormLoader::Boolean(const TFormProperty& property) const {
    const std::string& text = Expect(property, TFormValue::Kind::Identifier, "True or False").Text;
    if (text == "True") return true;
    if (text == "False") return false;
    Fail(property.Line, FObjectName + "." + property.Name + " needs True or False, not " + text);
}

std::string TFormLoader::String(const TFormProperty& property) const {
    return Expect(property, TFormValue::Kind::String, "a quoted string").Text;
}

std::string TFormLoader::Identifier(const TFormProperty& property) const {
    return Expect(property, TFormValue::Kind::Identifier, "a name").Text;
}

TColor TFormLoader::Color(const TFormProperty& property) const {
    if (property.Value.Kind_ == TFormValue::Kind::Integer) return static_cast<TColor>(property.Value.Integer);
    try {
        // StringToColor knows only the name, so its Exception is caught to add the line and
        // property.
        return StringToColor(Identifier(property).c_str());
    } catch (const Exception& e) {
        Fail(property.Line, FObjectName + "." + property.Name + ": " + e.Message());
    }
}

const std::vector<std::uint8_t>& TFormLoader::Binary(const TFormProperty& property) const {
    return Expect(property, TFormValue::Kind::Binary, "binary data in braces").Bytes;
}

const std::vector<std::string>& TFormLoader::Set(const TFormProperty& property) const {
    return Expect(property, TFormValue::Kind::Set, "a set in brackets").Items;
}

// The handler has to hold exactly the event's type: one published as TNotifyEvent is refused for a
// TMouseEvent. The event is assigned only after both checks, so a failure leaves it as it was.
template <class Event>
void TFormLoader::Bind(const TFormProperty& property, Event& event) const {
    std::string name = Identifier(property);
    const THandler* handler = FPublished.FindMethod(name);
    if (!handler) Fail(property.Line, "no handler " + name + " in " + FForm.ClassName() + " for " + property.Name);
    const Event* typed = std::get_if<Event>(handler);
    if (!typed) Fail(property.Line, "handler " + name + " does not fit " + property.Name);
    event = *typed;
}

// The overloads let a control pass its event field and get the matching Bind, whose template body
// is visible only in this source file.
void TFormLoader::BindEvent(const TFormProperty& property, TNotifyEvent& event) const { Bind(property, event); }
void TFormLoader::BindEvent(const TFormProperty& property, TMouseEvent& event) const { Bind(property, event); }
void TFormLoader::BindEvent(const TFormProperty& property, TMouseMoveEvent& event) const { Bind(property, event); }
