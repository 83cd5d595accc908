#pragma once

#include "platform/classes/ClassInfo.h"
#include "platform/classes/FormValue.h"
#include "platform/classes/PublishedInterface.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TComponent;
class TStream;

// Reads a form stream into its root component: the signature "TPF0", then
// the root object with its properties and, nested, its child objects, which
// it creates by class name, owned by the root. Any damage raises EReadError
// naming what was wrong and where (object, and property where there is
// one); what was created by then is owned by the root and goes with it.
class TReader final : private FormBinder {
public:
    TReader(TStream& stream, TComponent& root, const PublishedInterface& published);

    void ReadRootComponent();

private:
    TNotifyEvent method(std::string_view name) const override;

    // The next name of a component's list of properties or of children,
    // which an empty name ends.
    std::string readListEntry(const TComponent& component);
    void readProperties(TComponent& component, const ClassInfo& info);
    void readProperty(TComponent& component, const ClassInfo& info, const std::string& name);
    void readChildren(TComponent& parent, int depth);
    void readChild(TComponent& parent, const std::string& className, int depth);
    void bindField(const std::string& name, TComponent* component) const;

    FormValue readValue();
    std::string readShortString();
    // A 32-bit length, then that many bytes.
    std::span<const std::uint8_t> readLengthPrefixed(const char* what,
                                                     std::vector<std::uint8_t>& storage);

    TStream& stream_;
    TComponent& root_;
    const PublishedInterface& published_;
};
