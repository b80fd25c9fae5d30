// The program's host as the page's calls into the program find it, for the layers above the
// platform that answer such calls (the files the page brings in). The browser build only: the
// web host defines it.
#pragma once

#include "platform/host.h"

namespace tesselo::platform {

// The host of the running program; null before and after the run.
Host* PageHost();

}  // namespace tesselo::platform
