// What the command takes from the call path: the matrix call's row loop and
// its choice of threads, the named call's defaults, the version and the
// messages. The one place in the command that names the call path's headers.
#pragma once

#include "callpath/call_arguments.hpp"
#include "callpath/matrix_runner.hpp"
#include "callpath/named_cases.hpp"
