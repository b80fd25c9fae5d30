#include "device/machine.h"

#include <utility>

namespace tesselo::device {

Machine::Machine(platform::Host& host_, std::string command_line_)
    : host(host_), command_line(std::move(command_line_)) {}

Machine::~Machine() = default;

}  // namespace tesselo::device
