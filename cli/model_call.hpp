// What the command takes from the call path: the matrix call's row loop and
// its choice of threads, the named call's defaults, the version and the
// messages. The one place in the command that names the call path's headers.
#pragma once

#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"
#include "protocol/named_cases.hpp"
