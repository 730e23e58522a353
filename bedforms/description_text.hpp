// The seven-line, 80-column description of the bedforms.
#pragma once

#include "model/case_layout.hpp"

struct DescriptionText {
    char lines[TEXT_LINES][TEXT_WIDTH];  // blank-padded, not NUL-terminated
    int line_count;                      // number of the last line written
};

// Sets all seven lines to blanks and the line counter to 0.
void clear_description(DescriptionText& text);
