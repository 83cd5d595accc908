#pragma once

#include "platform/controls/AccessibleSource.h"

class TForm;

// A form's objects as a Source, looked up afresh in AccessibleWindow at
// every question, until the form is hidden or goes and the bridge
// disconnects it.
class AccessibleFormSource final : public accessible::Source {
public:
    explicit AccessibleFormSource(TForm& form) : form_(&form) {}

    TForm* form() const { return form_; }
    void disconnect() { form_ = nullptr; }

    bool connected() const override { return form_ != nullptr; }
    std::size_t count() const override;
    accessible::Node describe(std::size_t index) const override;
    std::size_t parentOf(std::size_t index) const override;
    std::vector<std::size_t> childrenOf(std::size_t index) const override;
    std::optional<std::size_t> at(int x, int y) const override;
    std::optional<std::size_t> focused() const override;
    bool doAction(std::size_t index, std::size_t action) override;

private:
    bool has(std::size_t index) const { return index < count(); }

    TForm* form_;
};
