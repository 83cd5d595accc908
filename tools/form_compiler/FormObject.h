#pragma once

#include "tools/form_compiler/FormPropertyValue.h"

#include <string>
#include <vector>

// One property of an object: its name, dotted for a nested property
// (Font.Height), and its value.
struct FormProperty {
    std::string name;
    FormPropertyValue value;
    bool operator==(const FormProperty&) const = default;
};

// An object of the form text with its properties in stored order and its
// children in creation order.
struct FormObject {
    std::string name;
    std::string className;
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;
    bool operator==(const FormObject&) const = default;
};
