// The program's window and dialog procedures behind a thunk each, which hands them their
// messages as Windows 3.1 would.
//
// WM_COMMAND: Win32 packs the control's id and the notification into wParam and gives the
// control's handle in lParam; Windows 3.1 gave the id alone in wParam and packed the control
// (its handle is 16 bits there; Win32 takes a handle's low word back as well) and the
// notification into lParam. The program tests wParam against its ids, so an edit's EN_CHANGE,
// say, must not arrive as a number no id has; WM_COMMANDs the program sends itself carry no
// control and no notification and stay as they are.
//
// A dialog procedure answers with a BOOL; Win32 takes an INT_PTR, which is wider on x86-64.
#include <windows.h>

#include "platform/win32/dialog_template.h"

using namespace platform::win32;

namespace {

constexpr int kClassLimit = 8;

struct ProgramClass {
    ATOM atom;
    WNDPROCPTR procedure;
};
ProgramClass programClasses[kClassLimit];  // the classes the program registered
int programClassCount = 0;

void RepackCommand(WPARAM* wParam, LPARAM* lParam) {
    const WORD id = LOWORD(*wParam);
    const WORD notification = HIWORD(*wParam);
    const WORD control = LOWORD(static_cast<DWORD_PTR>(*lParam));
    *wParam = id;
    *lParam = static_cast<LPARAM>(MAKELONG(control, notification));
}

WNDPROCPTR ProcedureOf(HWND hwnd) {
    const auto atom = static_cast<ATOM>(::GetClassWord(hwnd, GCW_ATOM));
    for (int i = 0; i < programClassCount; ++i) {
        if (programClasses[i].atom == atom) return programClasses[i].procedure;
    }
    return nullptr;
}

LRESULT CALLBACK WindowThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROCPTR procedure = ProcedureOf(hwnd);
    if (procedure == nullptr) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_COMMAND) RepackCommand(&wParam, &lParam);
    return procedure(hwnd, message, wParam, lParam);
}

// The program's procedure rides in as the dialog's creation parameter and is kept in DWLP_USER;
// messages before WM_INITDIALOG (the font, the frame) are the dialog manager's alone.
INT_PTR CALLBACK DialogThunk(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrA(hdlg, DWLP_USER, lParam);
        lParam = 0;  // DialogBox has no parameter of its own
    }
    const auto procedure = reinterpret_cast<BOOLDLGPROC>(::GetWindowLongPtrA(hdlg, DWLP_USER));
    if (procedure == nullptr) return FALSE;
    if (message == WM_COMMAND) RepackCommand(&wParam, &lParam);
    return procedure(hdlg, message, wParam, lParam);
}

const DLGTEMPLATEDEF* FindDialog(LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const WORD id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
    for (const RESOURCEDEF* r = programResources; r->data != nullptr; ++r) {
        if (r->type == RT_DIALOG && r->id == id) return static_cast<const DLGTEMPLATEDEF*>(r->data);
    }
    return nullptr;
}

}  // namespace

ATOM RegisterClass(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || programClassCount == kClassLimit) return 0;
    WNDCLASSA own = *windowClass;
    own.lpfnWndProc = WindowThunk;
    const ATOM atom = ::RegisterClassA(&own);
    if (atom != 0) programClasses[programClassCount++] = {atom, windowClass->lpfnWndProc};
    return atom;
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, BOOLDLGPROC procedure) {
    const DLGTEMPLATEDEF* definition = FindDialog(templateName);
    // Win32 reads the template while it makes the dialog, before the dialog's message loop
    // starts, so one buffer serves nested dialogs too.
    static DialogTemplate built;
    if (definition == nullptr || !BuildDialogTemplate(*definition, &built)) return -1;
    return static_cast<int>(
        ::DialogBoxIndirectParamA(instance, reinterpret_cast<const DLGTEMPLATE*>(built.words),
                                  owner, DialogThunk, reinterpret_cast<LPARAM>(procedure)));
}
