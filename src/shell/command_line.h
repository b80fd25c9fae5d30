// The two forms of the command tail that start-up compares.
#pragma once

#include <string>
#include <string_view>

namespace tesselo::shell {

// The trimmed tail with A..Z lowered: what the switches are compared with.
std::string SwitchForm(std::string_view tail);
// The tail from its 1-based character `position` on, trimmed; "" when the tail is shorter.
std::string TailFrom(std::string_view tail, size_t position);

}  // namespace tesselo::shell
