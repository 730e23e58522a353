// What the command takes from the call path: the typed call path of sand
// cases and its choice of threads, the named inputs, the version and the
// messages. The one place in the command that names the call path's headers.
#pragma once

#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"
#include "protocol/named_cases.hpp"
