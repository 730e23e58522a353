#include "bedforms/description_text.hpp"

#include <cstring>

void clear_description(DescriptionText& text) {
    std::memset(text.lines, ' ', sizeof text.lines);
    text.line_count = 0;
}
