#pragma once

#include "platform/classes/Resources.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the C++ source of a resource table: each resource's bytes as a
// static constexpr array and embeddedResources() returning the entries in
// the order they were added.
class ResourceTableWriter {
public:
    void add(ResourceType type, std::string name, std::uint16_t language,
             std::vector<std::uint8_t> bytes);

    std::string source() const;

private:
    struct Resource {
        ResourceType type;
        std::string name;
        std::uint16_t language;
        std::vector<std::uint8_t> bytes;
    };

    static void appendArray(std::string& out, std::size_t index, const Resource& resource);
    static void appendEntry(std::string& out, std::size_t index, const Resource& resource);

    std::vector<Resource> resources_;
};
