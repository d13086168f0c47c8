// The pictures of the standard icons (LoadIcon with no instance), drawn after those Windows 3.1
// shows in its message boxes: the stop sign, the exclamation mark, the question mark, the
// information sign and the plain application window. Colours are the VGA digits of ICONDEF.
#include "platform/controls/icons.h"

namespace platform::controls {

namespace {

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
constexpr const char* kExclamationRows[32] = {
    "                                ",
    "              0000              ",
    "          000000000000          ",
    "        000EEEEEEEEEE000        ",
    "       00EEEEEEEEEEEEEE00       ",
    "      00EEEEEEEEEEEEEEEE00      ",
    "     00EEEEEEE0000EEEEEEE00     ",
    "    00EEEEEEEE0000EEEEEEEE00    ",
    "   00EEEEEEEEE0000EEEEEEEEE00   ",
    "   0EEEEEEEEEE0000EEEEEEEEEE0   ",
    "  00EEEEEEEEEE0000EEEEEEEEEE00  ",
    "  0EEEEEEEEEEE0000EEEEEEEEEEE0  ",
    "  0EEEEEEEEEEE0000EEEEEEEEEEE0  ",
    "  0EEEEEEEEEEE0000EEEEEEEEEEE0  ",
    " 00EEEEEEEEEEE0000EEEEEEEEEEE00 ",
    " 00EEEEEEEEEEE0000EEEEEEEEEEE00 ",
    " 00EEEEEEEEEEE0000EEEEEEEEEEE00 ",
    " 00EEEEEEEEEEE0000EEEEEEEEEEE00 ",
    "  0EEEEEEEEEEE0000EEEEEEEEEEE0  ",
    "  0EEEEEEEEEEE0000EEEEEEEEEEE0  ",
    "  0EEEEEEEEEEEEEEEEEEEEEEEEEE0  ",
    "  00EEEEEEEEEEEEEEEEEEEEEEEE00  ",
    "   0EEEEEEEEEE0000EEEEEEEEEE0   ",
    "   00EEEEEEEEE0000EEEEEEEEE00   ",
    "    00EEEEEEEE0000EEEEEEEE00    ",
    "     00EEEEEEE0000EEEEEEE00     ",
    "      00EEEEEEEEEEEEEEEE00      ",
    "       00EEEEEEEEEEEEEE00       ",
    "        000EEEEEEEEEE000        ",
    "          000000000000          ",
    "              0000              ",
    "                                ",
};
constexpr const char* kQuestionRows[32] = {
    "                                ",
    "              0000              ",
    "          000000000000          ",
    "        000FFFFFFFFFF000        ",
    "       00FFFFFFFFFFFFFF00       ",
    "      00FFFF11111111FFFF00      ",
    "     00FFFFF11111111FFFFF00     ",
    "    00FFFF1111FFFF1111FFFF00    ",
    "   00FFFFF1111FFFF1111FFFFF00   ",
    "   0FFFF1111FFFFFFFF1111FFFF0   ",
    "  00FFFF1111FFFFFFFF1111FFFF00  ",
    "  0FFFFFFFFFFFFFFFFF1111FFFFF0  ",
    "  0FFFFFFFFFFFFFFFFF1111FFFFF0  ",
    "  0FFFFFFFFFFFFFFF1111FFFFFFF0  ",
    " 00FFFFFFFFFFFFFFF1111FFFFFFF00 ",
    " 00FFFFFFFFFFFFF1111FFFFFFFFF00 ",
    " 00FFFFFFFFFFFFF1111FFFFFFFFF00 ",
    " 00FFFFFFFFFFF1111FFFFFFFFFFF00 ",
    "  0FFFFFFFFFFF1111FFFFFFFFFFF0  ",
    "  0FFFFFFFFFFF1111FFFFFFFFFFF0  ",
    "  0FFFFFFFFFFF1111FFFFFFFFFFF0  ",
    "  00FFFFFFFFFFFFFFFFFFFFFFFF00  ",
    "   0FFFFFFFFFFFFFFFFFFFFFFFF0   ",
    "   00FFFFFFFFF1111FFFFFFFFF00   ",
    "    00FFFFFFFF1111FFFFFFFF00    ",
    "     00FFFFFFF1111FFFFFFF00     ",
    "      00FFFFFF1111FFFFFF00      ",
    "       00FFFFFFFFFFFFFF00       ",
    "        000FFFFFFFFFF000        ",
    "          000000000000          ",
    "              0000              ",
    "                                ",
};
constexpr const char* kInformationRows[32] = {
    "                                ",
    "              0000              ",
    "          000000000000          ",
    "        0001111111111000        ",
    "       001111111111111100       ",
    "      00111111111111111100      ",
    "     001111111FFFF111111100     ",
    "    0011111111FFFF1111111100    ",
    "   00111111111FFFF11111111100   ",
    "   01111111111FFFF11111111110   ",
    "  0011111111111111111111111100  ",
    "  0111111111111111111111111110  ",
    "  0111111111111111111111111110  ",
    "  0111111111FFFFFF111111111110  ",
    " 00111111111FFFFFF1111111111100 ",
    " 0011111111111FFFF1111111111100 ",
    " 0011111111111FFFF1111111111100 ",
    " 0011111111111FFFF1111111111100 ",
    "  011111111111FFFF111111111110  ",
    "  011111111111FFFF111111111110  ",
    "  011111111111FFFF111111111110  ",
    "  001111111111FFFF111111111100  ",
    "   01111111111FFFF11111111110   ",
    "   00111111111FFFF11111111100   ",
    "    00111111FFFFFFFF11111100    ",
    "     0011111FFFFFFFF1111100     ",
    "      00111111111111111100      ",
    "       001111111111111100       ",
    "        0001111111111000        ",
    "          000000000000          ",
    "              0000              ",
    "                                ",
};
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

constexpr ICONDEF kStop{32, 32, kStopRows};
constexpr ICONDEF kExclamation{32, 32, kExclamationRows};
constexpr ICONDEF kQuestion{32, 32, kQuestionRows};
constexpr ICONDEF kInformation{32, 32, kInformationRows};
constexpr ICONDEF kApplication{32, 32, kApplicationRows};

}  // namespace

const ICONDEF* StandardIconPicture(int id) {
    switch (id) {
        case 32512: return &kApplication;  // IDI_APPLICATION
        case 32513: return &kStop;         // IDI_HAND
        case 32514: return &kQuestion;     // IDI_QUESTION
        case 32515: return &kExclamation;  // IDI_EXCLAMATION
        case 32516: return &kInformation;  // IDI_ASTERISK
        default: return nullptr;
    }
}

}  // namespace platform::controls
