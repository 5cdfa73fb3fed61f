#pragma once
// Applies a parsed window description to a form: creates its components by
// class name, sets their properties by name and binds the form's fields and
// handlers by name. Every unknown name or malformed value is an Exception
// that names it.
#include "Colors.h"
#include "Events.h"
#include "FormParser.h"

#include <string>

class TControl;
class TForm;
class TPublished;

class TFormLoader {
public:
    TFormLoader(TForm& form, const TPublished& published);
    void Load(const TFormObject& description);

    // Value readers for ReadProperty implementations.
    int Integer(const TFormProperty& property) const;
    bool Boolean(const TFormProperty& property) const;
    std::string String(const TFormProperty& property) const;
    std::string Identifier(const TFormProperty& property) const;
    TColor Color(const TFormProperty& property) const;
    const std::vector<std::uint8_t>& Binary(const TFormProperty& property) const;
    const std::vector<std::string>& Set(const TFormProperty& property) const;
    void BindEvent(const TFormProperty& property, TNotifyEvent& event) const;
    void BindEvent(const TFormProperty& property, TMouseEvent& event) const;
    void BindEvent(const TFormProperty& property, TMouseMoveEvent& event) const;

    // `place` is a Line field of the description: a line or a byte offset.
    [[noreturn]] void Fail(int place, const std::string& message) const;

private:
    void CheckPlain(const TFormObject& object) const;
    void ReadProperties(TControl& control, const TFormObject& object);
    void ReadChildren(TControl& parent, const TFormObject& object);
    template <class Event>
    void Bind(const TFormProperty& property, Event& event) const;
    const TFormValue& Expect(const TFormProperty& property, TFormValue::Kind kind, const char* what) const;

    TForm& FForm;
    const TPublished& FPublished;
    std::string FObjectName;  // the object being read, for messages
    TFormPlaces FPlaces = TFormPlaces::Lines;
};
