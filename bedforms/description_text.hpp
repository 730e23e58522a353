// The seven-line, 80-column description of the bedforms.
#pragma once

#include "ground/case_layout.hpp"

namespace velmoran {

struct DescriptionText {
    char lines[TEXT_LINES][TEXT_WIDTH];  // blank-padded, not NUL-terminated
    int line_count;                      // number of the last line written
};

// Sets all seven lines to blanks and the line counter to 0.
void clear_description(DescriptionText& text);

// Writes the message at the start of the next line and blanks the rest of it.
// Characters beyond column 80 are dropped; so is a message past line 7.
void append_message(DescriptionText& text, const char* message);

// Fortran Fw.3 edit descriptor: writes exactly `width` characters to `field`.
// The value is rounded correctly from the double (a tie goes to the even
// digit), carries a minus sign only when its rounded digits are not all zero,
// loses its leading "0" when that makes it fit, and is otherwise shown as
// `width` asterisks. An infinity or a NaN shows as asterisks too.
void write_fixed_field(double x, int width, char* field);

// The ripple dimension lines (m).
void append_wave_ripple_length(DescriptionText& text, double ripple_length);
void append_wave_ripple_height(DescriptionText& text, double ripple_height);
// The same lines naming a published predictor (`source`, as
// RIPPLE_PREDICTOR_SOURCES), and the line that names it under a combined
// flow.
void append_wave_ripple_length(DescriptionText& text, double ripple_length, const char* source);
void append_wave_ripple_height(DescriptionText& text, double ripple_height, const char* source);
void append_wave_ripple_source(DescriptionText& text, const char* source);
void append_current_ripple_length(DescriptionText& text, double ripple_length);
void append_current_ripple_height(DescriptionText& text, double ripple_height);
void append_ripple_dimensions(DescriptionText& text, double ripple_height, double ripple_length);

}  // namespace velmoran
