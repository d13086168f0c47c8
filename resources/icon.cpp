// Icon 100, the program's icon: a cardboard box, open at the top, with a green arrow rising out
// of it: the files coming out of the archive. 32 x 32 pixels in the 16 colours of the VGA
// palette ('0' black, '2' green, '6' dark yellow, '8' dark grey, 'A' light green, 'E' yellow,
// 'F' white, '1' dark blue; blank is transparent), lit from the top left as Windows 3.1 draws.
#include "resources/resources.h"

namespace {

// One row of the picture a line.
// clang-format off
const char* const archiveIconRows[32] = {
    "               0                ",
    "              0A0               ",
    "             0AA20              ",
    "            0AAA220             ",
    "           0AAAA2220            ",
    "          0AAAAA22220           ",
    "         0AAAAAA222220          ",
    "        0AAAAAAA2222220         ",
    "       00000AAA222000000        ",
    "        000000000000000000000   ",
    "       06660AAA22206666666600   ",
    "      066660AAA22206666666060   ",
    "     0666660AAA22206666660660   ",
    "    08888880AAA22208888806660   ",
    "   088888880AAA22208888066660   ",
    "  0888888880AAA22208880666660   ",
    " 0000000000000000000006666660   ",
    " 0FFFFFFFFFFFFFFFFFFF06666660   ",
    " 0FEEEEEEEEEEEEEEEEEE06666660   ",
    " 0FE000000000EEEEEEEE06666660   ",
    " 0FE0FFFFFFF0EEEEEEEE06666660   ",
    " 0FE0F11111F0EEEEEEEE06666660   ",
    " 0FE0FFFFFFF0EEEEEEEE06666660   ",
    " 0FE0F1111FF0EEEEEEEE06666660   ",
    " 0FE0FFFFFFF0EEEEEEEE0666660    ",
    " 0FE000000000EEEEEEEE066660     ",
    " 0FEEEEEEEEEEEEEEEEEE06660      ",
    " 0FEEEEEEEEEEEEEEEEEE0660       ",
    " 0FEEEEEEEEEEEEEEEEEE060        ",
    " 0FEEEEEEEEEEEEEEEEEE00         ",
    " 000000000000000000000          ",
    "                                ",
};
// clang-format on

}  // namespace

const ICONDEF archiveIcon = {32, 32, archiveIconRows};
