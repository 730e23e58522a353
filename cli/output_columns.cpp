/*
 * Turns the --outputs and --keep lists into an OutputChoice, then writes the output's header line
 * and its rows from that choice. The header and the rows both go through the kept names first and
 * the chosen columns second, so they stay aligned as long as the choice is complete before the
 * first of them is written. An empty column list stands for all of CASE_OUTPUT_ELEMENTS. Fields
 * are written with a comma after each, and the last comma of a line is then turned into the
 * newline.
 */
#include "cli/output_columns.hpp"

#include <charconv>
#include <cstring>

#include "ground/bedform_codes.hpp"

namespace velmoran {

namespace {

// The names of a comma-separated list, in order; false for an empty one.
template <class Each>
bool each_name(std::string_view list, std::string& message, const char* option, Each each) {
    // For "a,b" the first pass takes "a" and leaves "b"; the second finds no comma, takes the rest
    // and ends. An empty list, "a," and "a,,b" all reach the empty-name error. Names before a bad
    // one have already been handed to `each`, so a failed call can leave the choice partly
    // extended.
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name.empty()) {
            message = std::string(option) + ": an empty name in the list";
            return false;
        }
        if (!each(name)) return false;
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

// In the order of OutputKind after `number`: the kind with value k has its name at k - 1, so
// bedform_code (2) is at 1. column_name and add_outputs both rely on this.
constexpr const char* CODE_COLUMN_NAMES[] = {"quality_flag", "bedform_code", "bedform_name"};

const char* column_name(const OutputColumn& c) {
    return c.kind == OutputKind::number ? CASE_OUTPUT_ELEMENTS[c.index].name
                                        : CODE_COLUMN_NAMES[static_cast<int>(c.kind) - 1];
}

// The index tells columns apart only for numbers; the other kinds have one column each.
bool same_column(const OutputColumn& a, const OutputColumn& b) {
    return a.kind == b.kind && (a.kind != OutputKind::number || a.index == b.index);
}

// The longest int32, -2147483648, takes 11 characters, so the conversion can't run out of room.
// The caller must have 12 bytes free at `out`.
char* write_int(char* out, std::int32_t v) { return std::to_chars(out, out + 12, v).ptr; }

}  // namespace

// The name is looked up from the code, so choosing bedform_name alone also makes the code wanted.
// With the default columns the answer is false for each kind.
bool OutputChoice::wants(OutputKind kind) const {
    for (const OutputColumn& c : columns)
        if (c.kind == kind || (kind == OutputKind::bedform_code && c.kind == OutputKind::bedform_name))
            return true;
    return false;
}

bool add_outputs(OutputChoice& choice, std::string_view list, std::string& message) {
    return each_name(list, message, "--outputs", [&](std::string_view name) {
        // The index -1 under kind `number` means not found yet; a match in either loop below
        // replaces it.
        OutputColumn c{OutputKind::number, -1};
        for (int i = 0; i < CASE_OUTPUT_COUNT; ++i)
            if (name == CASE_OUTPUT_ELEMENTS[i].name) c.index = i;
        for (int k = 0; k < 3; ++k)
            if (name == CODE_COLUMN_NAMES[k]) c = {static_cast<OutputKind>(k + 1), 0};
        if (c.kind == OutputKind::number && c.index < 0) {
            message = "--outputs: '" + std::string(name) + "' is not the name of an output";
            if (const char* near = nearest_element_name(CASE_OUTPUT_ELEMENTS, CASE_OUTPUT_COUNT, name))
                message += std::string(" (did you mean '") + near + "'?)";
            message += "; the names are those of OUT1 and OUT2 (--layout), quality_flag, "
                       "bedform_code and bedform_name";
            return false;
        }
        // `choice` carries over from one --outputs option to the next, so a repeat is caught
        // across options as well as within one list.
        for (const OutputColumn& o : choice.columns)
            if (same_column(o, c)) {
                message = "--outputs: '" + std::string(name) + "' is named twice";
                return false;
            }
        choice.columns.push_back(c);
        return true;
    });
}

bool add_kept(OutputChoice& choice, std::string_view list, std::string& message) {
    const bool ok = each_name(list, message, "--keep", [&](std::string_view name) {
        for (const std::string& k : choice.kept)
            if (k == name) {
                message = "--keep: '" + std::string(name) + "' is named twice";
                return false;
            }
        // Counts the names of earlier --keep options too.
        if (choice.kept.size() >= static_cast<std::size_t>(MAX_KEPT_COLUMNS)) {
            message = "--keep: more than " + std::to_string(MAX_KEPT_COLUMNS) + " columns";
            return false;
        }
        choice.kept.emplace_back(name);
        return true;
    });
    // Rebuilt from scratch after the list, also when it failed: growing `kept` can move its
    // strings, and the characters of a short string move with it, so older views may dangle. The
    // views point into this very object, so a copy of the choice would still view the strings of
    // the original.
    choice.kept_views.assign(choice.kept.begin(), choice.kept.end());
    return ok;
}

std::string output_header(const OutputChoice& choice) {
    std::string h;
    for (const std::string& k : choice.kept) h += k + ',';
    if (choice.columns.empty()) {
        for (int i = 0; i < CASE_OUTPUT_COUNT; ++i) h += std::string(CASE_OUTPUT_ELEMENTS[i].name) + ',';
    } else {
        for (const OutputColumn& c : choice.columns) h += std::string(column_name(c)) + ',';
    }
    // There is a comma to replace even with no column chosen, as the default columns are then
    // written.
    h.back() = '\n';
    return h;
}

// Charges each column the widest field plus its comma. If the widest were 24, three columns would
// give 3 * 25 + 1 = 76 bytes.
std::size_t output_line_bound(const OutputChoice& choice) {
    std::size_t longest_name = std::strlen(BEDFORM_CODE_UNDEFINED_NAME);
    for (const BedformCodeEntry& e : BEDFORM_CODES) longest_name = std::max(longest_name, std::strlen(e.name));
    const std::size_t n = choice.columns.empty() ? CASE_OUTPUT_COUNT : choice.columns.size();
    return n * (std::max(MAX_NUMBER_WIDTH, longest_name) + 1) + 1;
}

// `kept` must hold as many views as choice.kept, in the same order. `numbers` is indexed by output
// first and by row second.
void append_output_line(std::vector<char>& text, const OutputChoice& choice,
                        const std::string_view* kept, const double* const* numbers,
                        std::size_t row, std::int32_t code, std::int32_t flag) {
    for (std::size_t k = 0; k < choice.kept.size(); ++k) {
        text.insert(text.end(), kept[k].begin(), kept[k].end());
        text.push_back(',');
    }
    // An offset and not a pointer, since the resize may move the buffer. The line is written
    // straight into the space of its bound, without a check per field, so a new kind of column
    // must be covered by output_line_bound.
    const std::size_t at = text.size();
    text.resize(at + output_line_bound(choice));
    char* out = text.data() + at;
    if (choice.columns.empty()) {
        for (int i = 0; i < CASE_OUTPUT_COUNT; ++i) {
            out = write_number(out, numbers[i][row]);
            *out++ = ',';
        }
    } else {
        for (const OutputColumn& c : choice.columns) {
            switch (c.kind) {
                case OutputKind::number: out = write_number(out, numbers[c.index][row]); break;
                case OutputKind::quality_flag: out = write_int(out, flag); break;
                case OutputKind::bedform_code: out = write_int(out, code); break;
                case OutputKind::bedform_name: {
                    // A code outside the table gets the undefined name instead of an index past
                    // its ends; output_line_bound counts that name's length too.
                    const char* name = code >= 0 && code < BEDFORM_CODE_COUNT
                                           ? BEDFORM_CODES[code].name
                                           : BEDFORM_CODE_UNDEFINED_NAME;
                    const std::size_t len = std::strlen(name);
                    std::memcpy(out, name, len);
                    out += len;
                    break;
                }
            }
            *out++ = ',';
        }
    }
    // Overwrites the comma after the last column.
    out[-1] = '\n';
    // Cuts the unused part of the bound. Shrinking a vector doesn't reallocate, so the spare
    // capacity serves the next line.
    text.resize(out - text.data());
}

}  // namespace velmoran
