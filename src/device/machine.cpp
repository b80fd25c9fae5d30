/*
 * Builds the machine over a host it only refers to, so the host must outlive it.
 */
#include "device/machine.h"

#include <utility>

namespace tesselo::device {

Machine::Machine(platform::Host& host, std::string command_line_)
    : command_line(std::move(command_line_)), host_(host) {}

Machine::~Machine() = default;

}  // namespace tesselo::device
