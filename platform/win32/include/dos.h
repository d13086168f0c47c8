// The MS-DOS interrupt 21h call and the far-pointer helpers as the program uses them:
// platform/include/dos.h, served by the Win32 layer over Win32's file calls. The system's dos.h
// has nothing the program uses.
#pragma once

#include "../../include/dos.h"
