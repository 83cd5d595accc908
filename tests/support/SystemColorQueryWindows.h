#pragma once

#include <cstdint>

// The system's own answer for a system colour index, asked of the system
// directly, for comparing with what the platform layer gives. Only standard
// types here, so that tests can use it beside the platform layer's headers.
namespace testing_support {

// 0x00BBGGRR.
std::uint32_t systemsOwnColor(int index);

// The session's colour of a system colour index set to another (0x00BBGGRR)
// while the object lives, as a user choosing another scheme would set it:
// every top-level window of the session is told. The colour it had is set
// again at the end.
class SystemColorChange {
public:
    SystemColorChange(int index, std::uint32_t colour);
    SystemColorChange(const SystemColorChange&) = delete;
    SystemColorChange& operator=(const SystemColorChange&) = delete;
    ~SystemColorChange();

    // False when the system refused the change.
    bool changed() const { return changed_; }
    std::uint32_t before() const { return before_; }

private:
    int index_;
    std::uint32_t before_;
    bool changed_ = false;
};

} // namespace testing_support
