// The pictures of the standard icons (LoadIcon with no instance), drawn after those Windows 3.1
// shows in its message boxes: the stop sign, the exclamation mark, the question mark, the
// information sign and the plain application window. Colours are the VGA digits of ICONDEF.
#include "platform/controls/icons.h"

namespace platform::controls {

namespace {

// clang-format off
constexpr const char* kStopRows[32] = {
    "                                ",
    "          000000000000          ",
    "         0FFFFFFFFFFFF0         ",
    "        0FCCCCCCCCCCCCF0        ",
    "       0FCCCCCCCCCCCCCCF0       ",
    "      0FCCCCCCCCCCCCCCCCF0      ",
    "     0FCCCCCCCCCCCCCCCCCCF0     ",
    "    0FCCCCCCCCCCCCCCCCCCCCF0    ",
    "   0FCCCCCCCCCCCCCCCCCCCCCCF0   ",
    "  0FCCCCCCCCCCCCCCCCCCCCCCCCF0  ",
    " 0FCCCCCCCCCCCCCCCCCCCCCCCCCCF0 ",
    " 0FCCCCCCCCCCCCCCCCCCCCCCCCCCF0 ",
    " 0FCFFFFCFFFFFCFFFFCFFFFCCCCCF0 ",
    " 0FCFCCCCCCFCCCFCCFCFCCFCCCCCF0 ",
    " 0FCFCCCCCCFCCCFCCFCFCCFCCCCCF0 ",
    " 0FCFFFFCCCFCCCFCCFCFFFFCCCCCF0 ",
    " 0FCCCCFCCCFCCCFCCFCFCCCCCCCCF0 ",
    " 0FCCCCFCCCFCCCFCCFCFCCCCCCCCF0 ",
    " 0FCFFFFCCCFCCCFFFFCFCCCCCCCCF0 ",
    " 0FCCCCCCCCCCCCCCCCCCCCCCCCCCF0 ",
    " 0FCCCCCCCCCCCCCCCCCCCCCCCCCCF0 ",
    " 0FCCCCCCCCCCCCCCCCCCCCCCCCCCF0 ",
    "  0FCCCCCCCCCCCCCCCCCCCCCCCCF0  ",
    "   0FCCCCCCCCCCCCCCCCCCCCCCF0   ",
    "    0FCCCCCCCCCCCCCCCCCCCCF0    ",
    "     0FCCCCCCCCCCCCCCCCCCF0     ",
    "      0FCCCCCCCCCCCCCCCCF0      ",
    "       0FCCCCCCCCCCCCCCF0       ",
    "        0FCCCCCCCCCCCCF0        ",
    "         0FFFFFFFFFFFF0         ",
    "          000000000000          ",
    "                                ",
};
// A disc of E outlined in 0, with the mark in 0 as well. Counting from 0, the bar fills columns 14
// to 17 of rows 6 to 19, rows 20 and 21 are the gap, and rows 22 to 25 the dot. The question and
// information discs below have the same outline, so a change to the edge has to be made in all
// three tables to keep them alike. Each string must stay 32 characters long, since a lost blank
// shifts the rest of its row.
constexpr const char* kExclamationRows[32] = {
    "                                ",
    "             000000             ",
    "          000EEEEEE000          ",
    "        00EEEEEEEEEEEE00        ",
    "       0EEEEEEEEEEEEEEEE0       ",
    "     00EEEEEEEEEEEEEEEEEE00     ",
    "     0EEEEEEEE0000EEEEEEEE0     ",
    "    0EEEEEEEEE0000EEEEEEEEE0    ",
    "   0EEEEEEEEEE0000EEEEEEEEEE0   ",
    "   0EEEEEEEEEE0000EEEEEEEEEE0   ",
    "  0EEEEEEEEEEE0000EEEEEEEEEEE0  ",
    "  0EEEEEEEEEEE0000EEEEEEEEEEE0  ",
    "  0EEEEEEEEEEE0000EEEEEEEEEEE0  ",
    " 0EEEEEEEEEEEE0000EEEEEEEEEEEE0 ",
    " 0EEEEEEEEEEEE0000EEEEEEEEEEEE0 ",
    " 0EEEEEEEEEEEE0000EEEEEEEEEEEE0 ",
    " 0EEEEEEEEEEEE0000EEEEEEEEEEEE0 ",
    " 0EEEEEEEEEEEE0000EEEEEEEEEEEE0 ",
    " 0EEEEEEEEEEEE0000EEEEEEEEEEEE0 ",
    "  0EEEEEEEEEEE0000EEEEEEEEEEE0  ",
    "  0EEEEEEEEEEEEEEEEEEEEEEEEEE0  ",
    "  0EEEEEEEEEEEEEEEEEEEEEEEEEE0  ",
    "   0EEEEEEEEEE0000EEEEEEEEEE0   ",
    "   0EEEEEEEEEE0000EEEEEEEEEE0   ",
    "    0EEEEEEEEE0000EEEEEEEEE0    ",
    "     0EEEEEEEE0000EEEEEEEE0     ",
    "     00EEEEEEEEEEEEEEEEEE00     ",
    "       0EEEEEEEEEEEEEEEE0       ",
    "        00EEEEEEEEEEEE00        ",
    "          000EEEEEE000          ",
    "             000000             ",
    "                                ",
};
// The mark is drawn in 1 on F, in steps of two rows with strokes four columns wide: its right side
// starts at column 20 in row 9 and moves left to 18, 16 and 14 by row 17. The two rows of a step
// can begin with different numbers of F, because the edge of the disc moves between them: rows 7
// and 8 have five and six, yet both strokes start at column 10. Rows 21 and 22 separate the hook
// from its dot.
constexpr const char* kQuestionRows[32] = {
    "                                ",
    "             000000             ",
    "          000FFFFFF000          ",
    "        00FFFFFFFFFFFF00        ",
    "       0FFFFFFFFFFFFFFFF0       ",
    "     00FFFFF11111111FFFFF00     ",
    "     0FFFFFF11111111FFFFFF0     ",
    "    0FFFFF1111FFFF1111FFFFF0    ",
    "   0FFFFFF1111FFFF1111FFFFFF0   ",
    "   0FFFF1111FFFFFFFF1111FFFF0   ",
    "  0FFFFF1111FFFFFFFF1111FFFFF0  ",
    "  0FFFFFFFFFFFFFFFFF1111FFFFF0  ",
    "  0FFFFFFFFFFFFFFFFF1111FFFFF0  ",
    " 0FFFFFFFFFFFFFFFF1111FFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFF1111FFFFFFFF0 ",
    " 0FFFFFFFFFFFFFF1111FFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFF1111FFFFFFFFFF0 ",
    " 0FFFFFFFFFFFF1111FFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFF1111FFFFFFFFFFFF0 ",
    "  0FFFFFFFFFFF1111FFFFFFFFFFF0  ",
    "  0FFFFFFFFFFF1111FFFFFFFFFFF0  ",
    "  0FFFFFFFFFFFFFFFFFFFFFFFFFF0  ",
    "   0FFFFFFFFFFFFFFFFFFFFFFFF0   ",
    "   0FFFFFFFFFF1111FFFFFFFFFF0   ",
    "    0FFFFFFFFF1111FFFFFFFFF0    ",
    "     0FFFFFFFF1111FFFFFFFF0     ",
    "     00FFFFFFF1111FFFFFFF00     ",
    "       0FFFFFFFFFFFFFFFF0       ",
    "        00FFFFFFFFFFFF00        ",
    "          000FFFFFF000          ",
    "             000000             ",
    "                                ",
};
// Colours are swapped against the question mark: F on a disc of 1. The dot is rows 6 to 9, and the
// letter starts at row 13, where the serif adds columns 12 and 13 to the left of the stem. The
// stem keeps columns 14 to 17 through row 23, and the foot in rows 24 and 25 widens to columns 12
// to 19.
constexpr const char* kInformationRows[32] = {
    "                                ",
    "             000000             ",
    "          000111111000          ",
    "        0011111111111100        ",
    "       011111111111111110       ",
    "     0011111111111111111100     ",
    "     011111111FFFF111111110     ",
    "    0111111111FFFF1111111110    ",
    "   01111111111FFFF11111111110   ",
    "   01111111111FFFF11111111110   ",
    "  0111111111111111111111111110  ",
    "  0111111111111111111111111110  ",
    "  0111111111111111111111111110  ",
    " 01111111111FFFFFF1111111111110 ",
    " 01111111111FFFFFF1111111111110 ",
    " 0111111111111FFFF1111111111110 ",
    " 0111111111111FFFF1111111111110 ",
    " 0111111111111FFFF1111111111110 ",
    " 0111111111111FFFF1111111111110 ",
    "  011111111111FFFF111111111110  ",
    "  011111111111FFFF111111111110  ",
    "  011111111111FFFF111111111110  ",
    "   01111111111FFFF11111111110   ",
    "   01111111111FFFF11111111110   ",
    "    01111111FFFFFFFF11111110    ",
    "     0111111FFFFFFFF1111110     ",
    "     0011111111111111111100     ",
    "       011111111111111110       ",
    "        0011111111111100        ",
    "          000111111000          ",
    "             000000             ",
    "                                ",
};
// The window takes rows 3 to 28 and columns 1 to 30, leaving three blank rows above and below.
// Rows 4 to 8 are the caption, split by the 0s in columns 7 and 24 into a box at each end and a
// title between; only the left box holds a bar, the four Fs of row 6.
constexpr const char* kApplicationRows[32] = {
    "                                ",
    "                                ",
    "                                ",
    " 000000000000000000000000000000 ",
    " 011111011111111111111110111110 ",
    " 011111011111111111111110111110 ",
    " 01FFFF011111111111111110111110 ",
    " 011111011111111111111110111110 ",
    " 011111011111111111111110111110 ",
    " 000000000000000000000000000000 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0 ",
    " 000000000000000000000000000000 ",
    "                                ",
    "                                ",
    "                                ",
};
// clang-format on

constexpr ICONDEF kStop{32, 32, kStopRows};
// Both numbers repeat the size of the row table, 32 strings of 32 characters, and have to change
// with it.
constexpr ICONDEF kExclamation{32, 32, kExclamationRows};
constexpr ICONDEF kQuestion{32, 32, kQuestionRows};
constexpr ICONDEF kInformation{32, 32, kInformationRows};
constexpr ICONDEF kApplication{32, 32, kApplicationRows};

}  // namespace

// The id is the plain number, as ResourceNumber gives it for MAKEINTRESOURCE(32515) or the text
// "#32515"; both lead to kExclamation. The result points to a constant that lives as long as the
// program, so callers must not free it.
const ICONDEF* StandardIconPicture(int id) {
    switch (id) {
        case 32512:
            return &kApplication;  // IDI_APPLICATION
        case 32513:
            return &kStop;  // IDI_HAND
        case 32514:
            return &kQuestion;  // IDI_QUESTION
        case 32515:
            return &kExclamation;  // IDI_EXCLAMATION
        case 32516:
            return &kInformation;  // IDI_ASTERISK
        // Other numbers, the -1 of ResourceNumber included, have no picture here, so a caller has
        // to test for null.
        default:
            return nullptr;
    }
}

}  // namespace platform::controls
