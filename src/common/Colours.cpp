/*
 * Maps the sixteen QB colour numbers to opaque Colour values through a fixed table.
 */
#include "Colours.h"

#include "Failure.h"

#include <array>

namespace harumoa {

Colour QBColor(int number) {
    static constexpr std::array<Colour, 16> table = {
        Rgb(0, 0, 0),       Rgb(0, 0, 128),     Rgb(0, 128, 0),     Rgb(0, 128, 128),
        Rgb(128, 0, 0),     Rgb(128, 0, 128),   Rgb(128, 128, 0),   Rgb(192, 192, 192),
        Rgb(128, 128, 128), Rgb(0, 0, 255),     Rgb(0, 255, 0),     Rgb(0, 255, 255),
        Rgb(255, 0, 0),     Rgb(255, 0, 255),   Rgb(255, 255, 0),   Rgb(255, 255, 255),
    };
    // Numbers outside 0..15 throw InvalidProcedureCall (code 5) instead of indexing the table.
    if (number < 0 || number >= int(table.size()))
        throw Failure::WithCode(ErrorCode::InvalidProcedureCall);
    return table[number];
}

}  // namespace harumoa
