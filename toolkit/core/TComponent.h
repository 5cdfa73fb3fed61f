#pragma once
// The owner tree: a component is owned by the component given to its
// constructor and destroyed with it (last created, first destroyed).
#include "TObject.h"

#include <string>
#include <vector>

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const char* ClassName() const override { return "TComponent"; }

    std::string Name;
    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(index); }
    TComponent* FindComponent(const std::string& name) const;

protected:
    // Destroys the owned components now; a windowed control does this before
    // its own window goes, so children never outlive their parent window.
    void DestroyComponents();

private:
    void RemoveComponent(TComponent* component);

    TComponent* FOwner;
    std::vector<TComponent*> FComponents;  // owned
};
