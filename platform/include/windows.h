// The Windows 3.1 interface as the program sees it: KERNEL, USER, GDI and KEYBOARD.
//
// Types keep the widths a 16-bit program relies on (WORD, UINT and WPARAM are 16 bits, LONG and
// DWORD 32 bits). Values that carry a pointer (LPARAM, LRESULT) are wide enough for a pointer of
// the machine the program runs on. Handles are opaque and distinct per kind.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define WINAPI
#define CALLBACK
#define PASCAL
#define FAR
#define NEAR
#define far
#define near

// ---------------------------------------------------------------------------------------------
// Basic types

typedef int16_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// Arithmetic promotes a UINT to int, and it wraps only when stored back: 65535 + 1 is 65536 in an
// expression but 0 once assigned to a UINT.
typedef uint16_t UINT;
typedef int32_t LONG;
// Too narrow for a pointer, a handle or a DWORD, so those have to travel in the LPARAM. A negative
// number arrives in its 16-bit form: -1 reads as 65535.
typedef uint16_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint16_t ATOM;
typedef DWORD COLORREF;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef int HFILE;

// A BOOL keeps 16 bits, so a test on a wider value needs != 0 before it is stored: 0x10000
// assigned to a BOOL becomes 0.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr HFILE HFILE_ERROR = -1;

// Makes an incomplete struct for each name (HWND points to HWND__), so passing an HDC where an
// HWND is expected does not compile, and nothing can look inside a handle.
#define DECLARE_HANDLE16(name) \
    struct name##__;           \
    typedef struct name##__* name

DECLARE_HANDLE16(HWND);
DECLARE_HANDLE16(HINSTANCE);
DECLARE_HANDLE16(HDC);
DECLARE_HANDLE16(HGDIOBJ);
DECLARE_HANDLE16(HMENU);
DECLARE_HANDLE16(HICON);
DECLARE_HANDLE16(HCURSOR);
typedef HINSTANCE HMODULE;
// Brushes, pens, fonts and bitmaps share one type, which lets SelectObject and DeleteObject take
// them without a cast. In return, the compiler does not notice a pen passed as a brush.
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBITMAP;

// The parameter has 32 bits, so a wider LPARAM loses its upper half on the way in. The result is
// unsigned: a coordinate of -1, packed as 0xFFFF, reads as 65535 until it is cast to int16_t.
constexpr WORD LOWORD(uint32_t value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(uint32_t value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(WORD value) {
    return static_cast<BYTE>(value & 0xFF);
}
// A version word of 0x0A03 from GetVersion splits into LOBYTE 3 and HIBYTE 10, that is 3.10.
constexpr BYTE HIBYTE(WORD value) {
    return static_cast<BYTE>(value >> 8);
}
// high is widened before the shift because a WORD promotes to signed int, where 0x8000 moved up 16
// places would reach the sign bit. MAKELONG(0x0034, 0x0012) is 0x00120034, and LOWORD and HIWORD
// take it apart again.
constexpr DWORD MAKELONG(WORD low, WORD high) {
    return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
}
// The DWORD is unsigned, so a 64-bit LPARAM gets zeros in its upper half: a high word of 0x8000
// gives a positive number. Read the halves back with LOWORD and HIWORD instead of relying on the
// sign.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(MAKELONG(low, high));
}
// Red sits in the lowest byte, the reverse of the bitmap Color that png.cpp unpacks with red in
// bits 16 to 23, so converting between the two swaps red and blue. RGB(255, 128, 0) is 0x000080FF.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// A resource named by number travels in the place of a name.
inline LPCSTR MAKEINTRESOURCE(int id) {
    // Cutting id to a WORD keeps the result below 65536, which is what IS_INTRESOURCE looks for;
    // -1 becomes 65535. The pointer is only a number and must not be read through or given to a
    // string function.
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
// True for 0 to 0xFFFF, so a null pointer also counts as a number. Ask this before treating a name
// as text.
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

typedef struct tagPOINT {
    int x;
    int y;
} POINT;

// right and bottom lie just outside, so the width is right - left without + 1: {10, 20, 30, 25} is
// 20 wide and 5 high.
typedef struct tagRECT {
    int left;
    int top;
    int right;
    int bottom;
} RECT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG;

typedef LRESULT(CALLBACK* WNDPROCPTR)(HWND, UINT, WPARAM, LPARAM);
// The result has 16 bits, unlike a window procedure's LRESULT, so a pointer or handle cannot be
// returned through it whole; it tells whether the dialog procedure handled the message.
typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROCPTR lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS;

// The fields are CreateWindowEx's arguments in reverse, from param back to exStyle, so height
// precedes width and y precedes x. Use them by name: a positional initializer in x, y order would
// swap them.
typedef struct tagCREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    // Signed here but a DWORD in CreateWindow: WS_POPUP (0x80000000) makes it negative, so cast it
    // to DWORD before comparing or shifting.
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT;

// BeginPaint fills this in and EndPaint needs the same record back, so keep it unchanged between
// the two calls.
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT;

// tmHeight is tmAscent plus tmDescent and already holds the internal leading, but not the
// external: with tmHeight 16 and tmExternalLeading 2, lines of text go 18 pixels apart.
typedef struct tagTEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
} TEXTMETRIC;

// ---------------------------------------------------------------------------------------------
// KERNEL

constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
constexpr int OF_SHARE_COMPAT = 0x0000;
// The sharing modes are values of one field, not separate flags: OF_SHARE_DENY_READ (0x30)
// contains the bits of both OF_SHARE_EXCLUSIVE and OF_SHARE_DENY_WRITE. Compare the whole field,
// and combine one of them with one access mode.
constexpr int OF_SHARE_EXCLUSIVE = 0x0010;
constexpr int OF_SHARE_DENY_WRITE = 0x0020;
constexpr int OF_SHARE_DENY_READ = 0x0030;
constexpr int OF_SHARE_DENY_NONE = 0x0040;

// The low word holds the Windows version (major in its low byte, minor in its high byte), the
// high word the MS-DOS version.
DWORD GetVersion(void);
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);
// Milliseconds in 32 bits wrap after about 49.7 days. Compare times by unsigned difference, which
// survives the wrap: from 0xFFFFFFF0 to 0x00000010 is 0x20, or 32 ms.
DWORD GetTickCount(void);

// File calls with ANSI (code page 1252) paths. Handles are shared with the run-time's _read etc.
HFILE _lopen(LPCSTR path, int mode);
// Creates the file, or empties one that already exists, so the old contents are gone before the
// first write.
HFILE _lcreat(LPCSTR path, int attribute);
LONG _llseek(HFILE file, LONG offset, int origin);
// A UINT count limits one call to 65535 bytes, so longer data needs a loop. An error value of -1
// comes back as 65535, which does not equal the int HFILE_ERROR until that is narrowed to UINT as
// well.
UINT _lread(HFILE file, void* buffer, UINT count);
UINT _lwrite(HFILE file, const void* buffer, UINT count);
HFILE _lclose(HFILE file);

// The program's entry point, called once by the platform's program start.
int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// ---------------------------------------------------------------------------------------------
// KEYBOARD

// Code page 850 to code page 1252 and back; source and destination may be the same buffer.
void OemToAnsi(LPCSTR oem, LPSTR ansi);
// No length is passed, so the output needs room for the text and its terminating zero. The two
// code pages hold different characters, so a trip there and back can change the text.
void AnsiToOem(LPCSTR ansi, LPSTR oem);
int GetKeyState(int virtualKey);

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
// The Alt key. Keys pressed while it is held arrive as the WM_SYSKEY messages.
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// The function keys are consecutive, so Fn is VK_F1 + n - 1: F4 is 0x70 + 3 = 0x73 and F10 is 0x70
// + 9 = 0x79.
constexpr int VK_F1 = 0x70;
constexpr int VK_F4 = 0x73;
constexpr int VK_F10 = 0x79;

// ---------------------------------------------------------------------------------------------
// USER: messages

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// Comes again as long as part of the window is invalid, so a handler has to validate it, normally
// through BeginPaint and EndPaint, even when it draws nothing.
constexpr UINT WM_PAINT = 0x000F;
// A request that can be refused by not passing it on; DefWindowProc answers it by destroying the
// window, and WM_DESTROY reports that this is under way.
constexpr UINT WM_CLOSE = 0x0010;
// Ends the message loop by making GetMessage return 0, so it does not reach a window procedure
// through DispatchMessage.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
// These four stand 0x160 below their client-area counterparts: WM_LBUTTONDOWN 0x0201 - 0x0160 is
// WM_NCLBUTTONDOWN 0x00A1.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// The three system key messages are the plain ones plus 4, in the same order: WM_CHAR 0x0102 + 4
// is WM_SYSCHAR 0x0106.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL =
    0x020A;  // wheel delta (120 a notch) in the high byte range of wParam as a signed value
// From here on a number has a meaning only for one kind of window: BM_GETCHECK, EM_GETSEL,
// STM_SETICON and DM_GETDEFID are all 0x0400. Sending one to the wrong class therefore asks for
// something else instead of failing.
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// WM_SIZE
constexpr WPARAM SIZE_RESTORED = 0;

// Mouse key state in wParam
constexpr WPARAM MK_LBUTTON = 0x0001;
// Bits that combine, to be tested with &: the left button with Ctrl held is 0x0001 | 0x0008 =
// 0x0009.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;

// WM_NCHITTEST results
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTGROWBOX = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;

// WM_SYSCOMMAND
constexpr WPARAM SC_SIZE = 0xF000;
// The low four bits are zero in these commands because Windows may use them for itself; mask
// wParam with 0xFFF0 before comparing, so that 0xF012 is recognized as SC_MOVE.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;

// WM_VSCROLL codes and scroll bar kinds
constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINEDOWN = 1;
constexpr WPARAM SB_PAGEUP = 2;
constexpr WPARAM SB_PAGEDOWN = 3;
constexpr WPARAM SB_THUMBPOSITION = 4;
constexpr WPARAM SB_THUMBTRACK = 5;
constexpr WPARAM SB_TOP = 6;
constexpr WPARAM SB_BOTTOM = 7;
constexpr WPARAM SB_ENDSCROLL = 8;
// Which bar a scroll function works on, a separate set from the codes above although the values
// overlap: 0 is SB_HORZ here and SB_LINEUP there.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

// WM_GETDLGCODE results
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// Same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// WM_CTLCOLOR kinds (high word of lParam)
constexpr WORD CTLCOLOR_MSGBOX = 0;
constexpr WORD CTLCOLOR_EDIT = 1;
constexpr WORD CTLCOLOR_LISTBOX = 2;
constexpr WORD CTLCOLOR_BTN = 3;
constexpr WORD CTLCOLOR_DLG = 4;
constexpr WORD CTLCOLOR_SCROLLBAR = 5;
constexpr WORD CTLCOLOR_STATIC = 6;

// Button messages, notifications and styles
constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;
constexpr UINT BM_GETSTATE = WM_USER + 2;
constexpr UINT BM_SETSTATE = WM_USER + 3;
constexpr UINT BM_SETSTYLE = WM_USER + 4;
constexpr WORD BN_CLICKED = 0;
// The button kinds are numbers in the low bits, not flags: BS_AUTOCHECKBOX (3) contains the bits
// of BS_DEFPUSHBUTTON and BS_CHECKBOX. Extract the field and compare it for equality.
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_CHECKBOX = 0x00000002;
constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
constexpr DWORD BS_RADIOBUTTON = 0x00000004;
constexpr DWORD BS_GROUPBOX = 0x00000007;

// Edit messages, notifications and styles
constexpr UINT EM_GETSEL = WM_USER + 0;
constexpr UINT EM_SETSEL = WM_USER + 1;
constexpr UINT EM_GETRECT = WM_USER + 2;
constexpr UINT EM_SCROLL = WM_USER + 5;
constexpr UINT EM_LINESCROLL = WM_USER + 6;
constexpr UINT EM_GETMODIFY = WM_USER + 8;
constexpr UINT EM_SETMODIFY = WM_USER + 9;
constexpr UINT EM_GETLINECOUNT = WM_USER + 10;
constexpr UINT EM_LINEINDEX = WM_USER + 11;
constexpr UINT EM_LINELENGTH = WM_USER + 17;
constexpr UINT EM_REPLACESEL = WM_USER + 18;
constexpr UINT EM_GETLINE = WM_USER + 20;
constexpr UINT EM_LIMITTEXT = WM_USER + 21;
constexpr UINT EM_GETFIRSTVISIBLELINE = WM_USER + 30;
constexpr UINT EM_SETREADONLY = WM_USER + 31;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr DWORD ES_LEFT = 0x00000000;
constexpr DWORD ES_CENTER = 0x00000001;
constexpr DWORD ES_RIGHT = 0x00000002;
constexpr DWORD ES_MULTILINE = 0x00000004;
constexpr DWORD ES_UPPERCASE = 0x00000008;
constexpr DWORD ES_LOWERCASE = 0x00000010;
constexpr DWORD ES_PASSWORD = 0x00000020;
constexpr DWORD ES_AUTOVSCROLL = 0x00000040;
constexpr DWORD ES_AUTOHSCROLL = 0x00000080;
constexpr DWORD ES_NOHIDESEL = 0x00000100;
constexpr DWORD ES_OEMCONVERT = 0x00000400;
constexpr DWORD ES_READONLY = 0x00000800;

// Static styles
constexpr DWORD SS_LEFT = 0x00000000;
// Static kinds are numbers too (SS_ICON is 3, the bits of SS_CENTER and SS_RIGHT together), while
// SS_NOPREFIX is a true flag added to one of them.
constexpr DWORD SS_CENTER = 0x00000001;
constexpr DWORD SS_RIGHT = 0x00000002;
constexpr DWORD SS_ICON = 0x00000003;
constexpr DWORD SS_BLACKRECT = 0x00000004;
constexpr DWORD SS_GRAYRECT = 0x00000005;
constexpr DWORD SS_WHITERECT = 0x00000006;
constexpr DWORD SS_BLACKFRAME = 0x00000007;
constexpr DWORD SS_GRAYFRAME = 0x00000008;
constexpr DWORD SS_WHITEFRAME = 0x00000009;
constexpr DWORD SS_SIMPLE = 0x0000000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0000000C;
constexpr DWORD SS_NOPREFIX = 0x00000080;
constexpr UINT STM_SETICON = WM_USER + 0;
constexpr UINT STM_GETICON = WM_USER + 1;

// Dialog messages
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// Goes in the high word of the answer to DM_GETDEFID, with the button's id in the low word, so
// that a dialog without a default button can answer 0. For id 1 the answer is 0x534B0001.
constexpr WORD DC_HASDEFID = 0x534B;

// ---------------------------------------------------------------------------------------------
// USER: windows

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. A window with only a border also gives a nonzero style &
// WS_CAPTION, so test for a caption with == WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. Controls use the bits for
// keyboard navigation and framed windows for their caption buttons, so check which kind of window
// it is first.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;

// The cast through int16_t makes this -32768, not 32768, so it matches a coordinate that went
// through a signed 16-bit value.
constexpr int CW_USEDEFAULT = static_cast<int16_t>(0x8000);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Each SWP_NO flag switches off one part of SetWindowPos, whose arguments for that part are then
// ignored. To change only the stacking order, pass SWP_NOSIZE | SWP_NOMOVE, which is 0x0003.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Markers for SetWindowPos's insertAfter, not windows; HWND_TOP is the same value as a null
// handle. They are inline const because a constexpr cannot hold a reinterpret_cast.
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// Negative indexes name the window's built-in fields; those from 0 up address the extra bytes
// asked for with cbWndExtra. GWL_ indexes go with the Long functions and GWW_ indexes with the
// Word ones.
constexpr int GWL_WNDPROC = -4;
constexpr int GWW_HINSTANCE = -6;
constexpr int GWW_HWNDPARENT = -8;
constexpr int GWW_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// Class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_SAVEBITS = 0x0800;

// Has to succeed before the first CreateWindow that uses the class name; 0 means failure.
ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);
int GetClassName(HWND hwnd, LPSTR buffer, int size);

// For a child window, menu carries the control's id instead of a menu. WM_CREATE arrives before
// this call returns, so the procedure must use its own hwnd argument, not the variable that is
// about to receive the result.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
void GetWindowRect(HWND hwnd, RECT* rect);
// The client area's top left is (0, 0), so right and bottom are its width and height.
// GetWindowRect gives screen coordinates instead; the two mix only after ClientToScreen or
// ScreenToClient.
void GetClientRect(HWND hwnd, RECT* rect);
void ClientToScreen(HWND hwnd, POINT* point);
void ScreenToClient(HWND hwnd, POINT* point);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
// The terminating zero is not counted, while GetWindowText's size includes it: a text of 5
// characters needs a buffer and a size of 6.
int GetWindowTextLength(HWND hwnd);
void SetWindowText(HWND hwnd, LPCSTR text);
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetDesktopWindow(void);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);

HWND SetFocus(HWND hwnd);
HWND GetFocus(void);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow(void);
// Sends mouse messages to hwnd even outside it, until ReleaseCapture; a drag that ends without
// that call keeps the mouse from other windows.
HWND SetCapture(HWND hwnd);
void ReleaseCapture(void);
HWND GetCapture(void);

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
void SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum);
void ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---------------------------------------------------------------------------------------------
// USER: messages and the queue

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Waits for a message and returns 0 for WM_QUIT, which ends the usual loop. TranslateMessage has
// to see the message before DispatchMessage does, as it posts the WM_CHAR belonging to a key
// press.
BOOL GetMessage(MSG* message, HWND hwnd, UINT first, UINT last);
// Returns at once, with 0 when nothing is waiting. Without PM_REMOVE the message stays queued and
// the next call finds it again.
BOOL PeekMessage(MSG* message, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so a pointer in lParam must stay valid until then.
// SendMessage waits for the result, which makes a pointer to a local variable usable there.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROCPTR procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Nonzero means the message has been dealt with; translating or dispatching it as well would
// handle the key twice.
BOOL IsDialogMessage(HWND dialog, MSG* message);

// ---------------------------------------------------------------------------------------------
// USER: painting

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
void UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
void EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// Give the result back with ReleaseDC. DeleteDC is for contexts made with CreateCompatibleDC, and
// one from BeginPaint ends with EndPaint.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC dc, const RECT* rect);
void DrawFocusRect(HDC dc, const RECT* rect);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

void SetRect(RECT* rect, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* rect);
void CopyRect(RECT* destination, const RECT* source);
// Moves all four edges, so the width changes by twice dx; negative values shrink. {10, 10, 20, 20}
// with -2, -2 becomes {12, 12, 18, 18}.
void InflateRect(RECT* rect, int dx, int dy);
void OffsetRect(RECT* rect, int dx, int dy);
// Returns 0 and empties destination when nothing overlaps. Touching edges do not count: {0, 0, 10,
// 10} and {10, 0, 20, 10} have no pixel in common.
BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL EqualRect(const RECT* a, const RECT* b);

// ---------------------------------------------------------------------------------------------
// USER: metrics, colours, resources

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;

int GetSystemMetrics(int index);
// Width in the low word, height in the high word. A dialog unit is a quarter of that width or an
// eighth of that height: with 8 by 16, 40 units across are 40 * 8 / 4 = 80 pixels.
LONG GetDialogBaseUnits(void);
COLORREF GetSysColor(int index);

// The icon and cursor numbers overlap (IDI_APPLICATION and IDC_ARROW are both 32512), so the
// choice of LoadIcon or LoadCursor decides what is meant.
inline LPCSTR const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline LPCSTR const IDI_HAND = MAKEINTRESOURCE(32513);
inline LPCSTR const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline LPCSTR const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline LPCSTR const IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline LPCSTR const IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR const IDC_WAIT = MAKEINTRESOURCE(32514);

HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
void MessageBeep(UINT type);

// ---------------------------------------------------------------------------------------------
// USER: dialogs and message boxes

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
// The masks split a message box type into its fields. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2
// is 0x0124, which gives 0x0004, 0x0020 and 0x0100. Compare icons after masking, as
// MB_ICONEXCLAMATION has the bits of two others.
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFMASK = 0x0F00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Returns only after the dialog procedure has called EndDialog, with the result given there.
// DestroyWindow is not the way to close such a dialog.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure);
void EndDialog(HWND dialog, int result);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Takes no buffer size, so the caller has to leave room for the longest possible output and its
// terminating zero.
int wsprintf(LPSTR buffer, LPCSTR format, ...);

// ---------------------------------------------------------------------------------------------
// Resources linked into a program: dialog templates held in code and icons drawn in
// characters (resource_defs.h, shared with the Win32 build of the program).
inline LPCSTR const RT_ICON = MAKEINTRESOURCE(3);
// A number in a pointer's place, so compare resource types by value, not with strcmp.
inline LPCSTR const RT_DIALOG = MAKEINTRESOURCE(5);

#include "resource_defs.h"

int DialogBoxIndirect(HINSTANCE instance, const DLGTEMPLATEDEF* dialogTemplate, HWND owner,
                      DLGPROC procedure);

// ---------------------------------------------------------------------------------------------
// GDI

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OEM_CHARSET = 255;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
// A positive height asks for a cell height and a negative one for a character height, which leaves
// out the internal leading. The same number with the other sign therefore gives a different size.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outputPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
HGDIOBJ GetStockObject(int index);
// Returns the object that was selected before. Keep it and select it again before deleting the new
// one, since an object must not be deleted while a context uses it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
// Width in the low word, height in the high word: 0x00100050 is 80 wide and 16 high.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
DWORD MoveTo(HDC dc, int x, int y);
// The end point is not drawn but becomes the current position, so a chain of calls draws each
// joint once and leaves the last point out.
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
// The previous origin comes back packed in two words, so negative parts need a cast to int16_t: -5
// is stored as 0xFFFB.
DWORD SetViewportOrg(HDC dc, int x, int y);
// Can only make the clip region smaller, so it cannot undo an earlier call.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
