#pragma once
// The root of the class tree: every component knows its class name, which
// the window description uses to create and check it.
class TObject {
public:
    virtual ~TObject() = default;
    virtual const char* ClassName() const { return "TObject"; }
};
