// The program's resources as its build links them in. A dialog template is held in code as a
// table of controls; positions and sizes are in dialog units. An icon is a picture of rows of
// characters, one per pixel: '0'..'9' and 'A'..'F' pick one of the 16 standard VGA colours,
// ' ' is transparent. The digits follow the VGA's palette order: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey, 9 light blue, A light green,
// B light cyan, C light red, D light magenta, E yellow, F white (dark colours at half intensity,
// light grey C0C0C0).
//
// Read through <windows.h>, after the types it uses (DWORD, LPCSTR) and the resource types
// RT_DIALOG and RT_ICON; the same records serve the Linux layer and the Win32 build.
#pragma once

typedef struct tagDLGITEMDEF {
    LPCSTR className;  // "BUTTON", "EDIT", "STATIC"
    LPCSTR text;       // for SS_ICON: the icon's resource number as text, e.g. "#100"
    int id;
    DWORD style;  // WS_CHILD | WS_VISIBLE are implied
    int x, y, cx, cy;
} DLGITEMDEF;

typedef struct tagDLGTEMPLATEDEF {
    DWORD style;
    int x, y, cx, cy;
    LPCSTR caption;
    LPCSTR faceName;  // with pointSize: the dialog's font (DS_SETFONT implied when set)
    int pointSize;
    const DLGITEMDEF* items;
    int itemCount;
} DLGTEMPLATEDEF;

typedef struct tagICONDEF {
    int width;
    int height;
    const char* const* rows;
} ICONDEF;

typedef struct tagRESOURCEDEF {
    LPCSTR type;  // RT_DIALOG or RT_ICON
    int id;
    const void* data;  // DLGTEMPLATEDEF or ICONDEF
} RESOURCEDEF;

// The program's resources, as its build links them in, where the platform finds them (the
// Linux loader registers them; the Win32 DialogBox looks its templates up here). Ends with an
// entry whose data is 0.
extern const RESOURCEDEF programResources[];
