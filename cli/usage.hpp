// The command line's informational options (--help, --version, --layout,
// --bedform-codes) and its refusal of any other option.
#pragma once

#include <optional>
#include <string_view>

namespace velmoran::cli {

// Acts on `arg` when it is an option (starts with '-' and is not '-' or
// "--") and returns the exit status: 0 after printing what an informational
// option asks for, EXIT_BAD_INPUT when that cannot be written, EXIT_USAGE
// after a message for an unknown option. Nothing for any other argument.
std::optional<int> run_option(std::string_view arg);

}  // namespace velmoran::cli
