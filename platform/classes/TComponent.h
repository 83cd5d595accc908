#pragma once

#include "platform/classes/TPersistent.h"

#include <cstddef>
#include <string>
#include <vector>

// An object with a name that may own other components. An owner destroys
// what it owns, last created first; a component destroyed on its own
// leaves its owner's list first.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string Value) { name_ = std::move(Value); }

    std::size_t ComponentCount() const { return components_.size(); }
    TComponent* Components(std::size_t Index) const { return components_.at(Index); }

    // Called once the form stream has set every stored property.
    virtual void Loaded() { loading_ = false; }
    // While the form stream is setting its properties.
    bool Loading() const { return loading_; }
    void SetLoading() { loading_ = true; }
    // The form stream places a child inside the object it was stored in;
    // controls take that as their parent.
    virtual void SetParentComponent(TComponent* /*Value*/) {}

    std::string_view ClassName() const override { return "TComponent"; }

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<TComponent*> components_;
    bool loading_ = false;
};
