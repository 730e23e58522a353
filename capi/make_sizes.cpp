// Writes, at build time, the sizes and element positions of the rows from
// the layout table: the C header velmoran_sizes.h (included by velmoran.h)
// and the Fortran include file of the module's parameters.
//   velmoran_make_sizes C_HEADER FORTRAN_INCLUDE
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ground/case_layout.hpp"
#include "ground/case_layout.hpp"

namespace {

using namespace velmoran;

struct Size {
    const char* name;  // after VELMORAN_ (C) or velmoran_ (Fortran)
    int value;
    const char* comment;
};
const Size SIZES[] = {
    {"IN1_SIZE", IN1_SIZE, "a mud step's forcing row"},
    {"CASE_COLUMNS", MATRIX_IN1_COLUMNS, "the columns of a sand case that are read"},
    {"OUT1_SIZE", OUT1_SIZE, ""},
    {"OUT2_SIZE", OUT2_SIZE, ""},
    {"OUT3_SIZE", OUT3_SIZE, ""},
    {"CLASS_COUNT", CLASS_COUNT, "settling classes of CONC"},
    {"BED_ROWS", BED_ROWS, "rows of BEDCHA: 20 x 3 a site"},
    {"IN2_SIZE", IN2_SIZE, ""},
};

// The arguments of the library whose elements (BEDCHA: columns) are named.
const char* const NAMED_ARGUMENTS[] = {"IN1", "OUT1", "OUT2", "OUT3", "BEDCHA", "IN2"};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Position {
    std::string name;  // ARGUMENT_ELEMENT, upper case
    int position;      // 0-based
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s C_HEADER FORTRAN_INCLUDE\n", argv[0]);
        return 2;
    }
    std::vector<Position> positions;
    for (const char* argument : NAMED_ARGUMENTS) {
        const ArgumentLayout* layout = find_argument_layout(argument);
        if (layout == nullptr) {
            std::fprintf(stderr, "no layout of %s\n", argument);
            return 1;
        }
        for (int i = 0; i < layout->count; ++i) {
            const std::string name = std::string(argument) + "_" + upper(layout->elements[i].name);
            // C and Fortran (blind to case) must tell every name apart.
            for (const Size& s : SIZES)
                if (name == s.name) {
                    std::fprintf(stderr, "element name %s is a size's name\n", name.c_str());
                    return 1;
                }
            for (const Position& p : positions)
                if (p.name == name) {
                    std::fprintf(stderr, "element name %s twice\n", name.c_str());
                    return 1;
                }
            positions.push_back({name, layout->elements[i].position});
        }
    }

    std::FILE* c = std::fopen(argv[1], "w");
    if (c == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(c,
                 "/* Made by the build from the model's layout table: do not edit. Included\n"
                 " * by velmoran.h. */\n"
                 "#ifndef VELMORAN_SIZES_H\n#define VELMORAN_SIZES_H\n\n"
                 "/* Sizes of the rows. */\n");
    for (const Size& s : SIZES) {
        std::fprintf(c, "#define VELMORAN_%s %d", s.name, s.value);
        if (s.comment[0] != '\0') std::fprintf(c, " /* %s */", s.comment);
        std::fprintf(c, "\n");
    }
    std::fprintf(c,
                 "\n/* 0-based positions of the elements in a row (BEDCHA: the columns of a\n"
                 " * layer), as velmoran07 --layout names them: row r of an n-row IN1 holds\n"
                 " * its water depth at in1[r + n * VELMORAN_IN1_WATER_DEPTH]. */\n");
    for (const Position& p : positions)
        std::fprintf(c, "#define VELMORAN_%s %d\n", p.name.c_str(), p.position);
    std::fprintf(c, "\n#endif\n");
    if (std::fclose(c) != 0) {
        std::perror(argv[1]);
        return 1;
    }

    std::FILE* f = std::fopen(argv[2], "w");
    if (f == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(f, "  ! Made by the build from the model's layout table: do not edit.\n");
    for (const Size& s : SIZES)
        std::fprintf(f, "  integer, parameter, public :: velmoran_%s = %d\n", lower(s.name).c_str(),
                     s.value);
    std::fprintf(f, "  ! 1-based positions of the elements: in1(k, velmoran_in1_water_depth).\n");
    for (const Position& p : positions)
        std::fprintf(f, "  integer, parameter, public :: velmoran_%s = %d\n", lower(p.name).c_str(),
                     p.position + 1);
    if (std::fclose(f) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
