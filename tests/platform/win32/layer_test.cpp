// The Win32 layer on its own, as a console program run under Wine (built by platform/win32 with
// mingw-w64): the program's file services over the wide calls, in the program's code pages
// whatever the system's are; the handle and search tables; the MS-DOS services' results and
// error codes; snprintf over msvcrt; the dialog templates; the thunk's WM_COMMAND.
//
// It works in a scratch folder made in the current folder, prints one line per failed check
// and "N passed, M failed" at the end; the exit status is 1 when a check failed.
#include <dos.h>
#include <direct.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "platform/win32/dialog_template.h"
#include "platform/win32/dos_find.h"
#include "platform/win32/file_table.h"

// Checks the layer from the outside: each group makes calls as the program would and compares
// results, error codes and, where it matters, what Windows itself sees. TestStart enters the
// scratch folder and runs the groups in a fixed order; they report through Check, which only
// counts, so a failed check never ends the run. Most MS-DOS services go through Dos, which loads
// the registers and hands back the carry flag and AX. The groups share the current folder and the
// handle table, so each must close its files and return to the scratch folder, or later groups see
// other handle numbers and paths.
extern "C" void TestStart(void);

// DialogBox looks its templates up here; the tests have none.
const RESOURCEDEF programResources[] = {{nullptr, 0, nullptr}};

namespace {

// The lowest number a file handle may have. Some groups also close a file by this constant without
// having stored the handle, which works only while no other file is open.
constexpr int kFirstHandleForTests = 5;

int passed = 0;
int failed = 0;

// The caller evaluates the condition, calls included, before Check runs, and nothing is returned.
// The lines after a failed check therefore still run, perhaps with a handle of -1.
void Check(bool condition, const char* what) {
    if (condition) {
        ++passed;
    } else {
        ++failed;
        printf("FAILED: %s\n", what);
    }
}

// Interrupt 21h with a path (code page 850) in DS:DX; the carry flag and AX come back.
struct DosResult {
    // When set, the service failed and ax is the error code; when clear, ax is the result, such as
    // the handle from 3D00h.
    bool carry;
    uint16_t ax;
    // All registers after the call, for services that answer outside AX: 5700h gives the time in
    // CX and the date in DX.
    _REGS regs;
};

// The high byte of ax is the function and the low byte its subfunction or mode. A null pointer
// leaves DS and DX zero, for services that take no path. Services that use DX as a number, or SI
// and DI, do not fit this form and call _intdosx themselves.
DosResult Dos(uint16_t ax, const void* pointer, uint16_t bx = 0, uint16_t cx = 0) {
    _REGS regs{};
    _SREGS segs{};
    regs.x.ax = ax;
    regs.x.bx = bx;
    regs.x.cx = cx;
    if (pointer != nullptr) {
        segs.ds = _FP_SEG(pointer);
        regs.x.dx = _FP_OFF(pointer);
    }
    _intdosx(&regs, &regs, &segs);
    return DosResult{regs.x.cflag != 0, regs.x.ax, regs};
}

// Asks Windows with the wide name, so no code page takes part in the answer. It is true for
// folders as well as files.
bool WideExists(const wchar_t* name) {
    return GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES;
}

// Creates the file or empties an existing one, and writes the text without its terminator. The
// close stands first in the return expression, so the file is closed even after a short write.
bool WriteText(const char* ansiPath, const char* text) {
    const HFILE file = _lcreat(ansiPath, 0);
    if (file == HFILE_ERROR) return false;
    const UINT length = static_cast<UINT>(strlen(text));
    const bool ok = _lwrite(file, text, length) == length;
    return _lclose(file) == 0 && ok;
}

// Names in the program's code pages land as their characters, on any system code page: the
// same file from the Windows side (code page 1252) and the MS-DOS side (code page 850). "ø"
// is 0x9B in code page 850 and "¢" in code page 437, a US system's OEM code page.
void NamesInTheProgramsCodePages() {
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // the "be" of "bersicht" would become part of \xDC.
    Check(WriteText("\xDC"
                    "bersicht.txt",
                    "eins"),
          "_lcreat with a code page 1252 name");
    Check(WideExists(L"\u00DCbersicht.txt"), "the file is called \"Übersicht.txt\"");
    // The same "Ü" is 0xDC in code page 1252, which _lcreat takes, and 0x9A in code page 850,
    // which _open takes.
    const int handle = _open(
        "\x9A"
        "bersicht.txt",
        _O_RDONLY | _O_BINARY);
    Check(handle >= kFirstHandleForTests, "_open with the code page 850 name opens it");
    char text[8] = {};
    // The read asks for 8 bytes and gets the 4 in the file; the zeros already in the buffer
    // terminate the text for strcmp.
    Check(_read(handle, text, sizeof text) == 4 && strcmp(text, "eins") == 0, "_read reads it");
    Check(_close(handle) == 0, "_close");
    Check(_close(handle) == -1, "a closed handle does not close again");

    Check(WriteText("\xC6r\xF8.txt", "zwei"), "_lcreat \"Ærø.txt\"");
    Check(WideExists(L"\u00C6r\u00F8.txt"), "the file is called \"Ærø.txt\"");
    Check(!Dos(0x4300, "\x92r\x9B.txt").carry, "int 21h 4300h finds \"Ærø.txt\" by code page 850");
    Check(_unlink("\x92r\x9B.txt") == 0 && !WideExists(L"\u00C6r\u00F8.txt"),
          "_unlink removes it by its code page 850 name");

    char ansi[16];
    OemToAnsi("\x9A\x84\x9B", ansi);
    Check(strcmp(ansi, "\xDC\xE4\xF8") == 0, "OemToAnsi converts from code page 850");
    char oem[16];
    AnsiToOem("\xDC\xE4\xF8", oem);
    Check(strcmp(oem, "\x9A\x84\x9B") == 0, "AnsiToOem converts to code page 850");
}

// Handles are small numbers from 5 on, whatever value the system's HANDLE has.
void HandleTable() {
    // 300 is more than the table holds: with handles 5..254, 250 opens succeed and the last 50
    // give -1. The counts hold only if no file is open when the group starts.
    int handles[300];
    int opened = 0;
    Check(WriteText("table.txt", "x"), "a file to open many times");
    for (int i = 0; i < 300; ++i) {
        handles[i] = _open("table.txt", _O_RDONLY | _O_BINARY);
        if (handles[i] >= 0) ++opened;
    }
    Check(handles[0] == kFirstHandleForTests, "the first handle is 5");
    Check(opened == platform::win32::kHandleLimit - kFirstHandleForTests,
          "the table holds handles 5..254");
    Check(handles[299] == -1, "a full table refuses the next open");
    for (int i = 0; i < 300; ++i) {
        if (handles[i] >= 0) _close(handles[i]);
    }
    // The lowest free number is given out again, which is why the next line can close the file by
    // the constant.
    Check(_open("table.txt", _O_RDONLY) == kFirstHandleForTests, "closed handles come back");
    _close(kFirstHandleForTests);
    Check(_open("missing.txt", _O_RDONLY) == -1, "a missing file does not open");
    Check(_open("table.txt", _O_RDWR) == -1, "only reading is served by _open");
    // 77 lies within the table's range but is closed by now, so it is the missing entry that
    // refuses the call, not the size of the number.
    Check(_read(77, nullptr, 0) == -1 && _lseek(77, 0, SEEK_SET_) == -1, "an unknown handle");
}

// _llseek, _lread and _lwrite on a file of the program's: positions within 2 GiB, short reads
// at the end, a write of nothing writing nothing.
void KernelFileCalls() {
    const HFILE file = _lcreat("kernel.bin", 0);
    Check(file != HFILE_ERROR, "_lcreat");
    Check(_lwrite(file, "abcdef", 6) == 6, "_lwrite 6 bytes");
    Check(_lwrite(file, "", 0) == 0, "_lwrite of nothing");
    // The last argument is the origin: 0 the start, 1 the current position, 2 the end. From here
    // the position runs 6, then 2, then 6 again after the short read of 4 bytes. Ten back from
    // there would be -4, which is refused and leaves it at 6.
    Check(_llseek(file, 0, 2) == 6, "_llseek to the end");
    Check(_llseek(file, 2, 0) == 2, "_llseek from the start");
    char buffer[8] = {};
    Check(_lread(file, buffer, 8) == 4 && memcmp(buffer, "cdef", 4) == 0, "_lread at the end");
    Check(_llseek(file, -10, 1) == HFILE_ERROR, "no position before the start");
    Check(_llseek(file, 0, 1) == 6, "a refused seek leaves the position");
    // A position far behind the 6 bytes is accepted, since seeking alone writes nothing. One step
    // further would no longer fit a positive 32-bit signed result.
    Check(_llseek(file, 0x7FFFFFFF, 0) == 0x7FFFFFFF, "2 GiB - 1 is the last position");
    Check(_llseek(file, 1, 1) == HFILE_ERROR, "nothing beyond 2 GiB - 1");
    Check(_lclose(file) == 0, "_lclose");
    Check(_lopen("kernel.bin", OF_READ) >= kFirstHandleForTests, "_lopen the file");
    _lclose(kFirstHandleForTests);
    Check(_lopen("nirgends.bin", OF_READ) == HFILE_ERROR, "_lopen a missing file");
    Check(_lcreat("kernel.bin", 5) == HFILE_ERROR, "_lcreat takes attributes 0..3");
}

// The MS-DOS services the program calls, and their error codes.
void DosServices() {
    Check(!Dos(0x7139, "Ordner").carry, "7139h makes a folder");
    // The folder from the line before must still be there; it is left in the scratch folder
    // afterwards.
    const DosResult again = Dos(0x7139, "Ordner");
    Check(again.carry && again.ax == 5, "7139h on an existing folder: access denied (5)");
    const DosResult missing = Dos(0x3D00, "fehlt.txt");
    Check(missing.carry && missing.ax == 2, "3Dh on a missing file: file not found (2)");
    const DosResult noPath = Dos(0x3D00, "fehlt\\fehlt.txt");
    Check(noPath.carry && noPath.ax == 3, "3Dh in a missing folder: path not found (3)");
    const DosResult unknown = Dos(0x3000, nullptr);
    Check(unknown.carry && unknown.ax == 1, "an unserved function: invalid function (1)");
    // Filled by hand because Dos derives the selector from a real pointer, and this check needs
    // one that no pointer gave.
    _REGS regs{};
    _SREGS segs{};
    regs.x.ax = 0x3D00;
    segs.ds = 0x1234;
    _intdosx(&regs, &regs, &segs);
    Check(regs.x.cflag && regs.x.ax == 9, "an unknown selector: invalid memory block (9)");

    Check(WriteText("datum.txt", "d"), "a file to date");
    const DosResult opened = Dos(0x3D00, "datum.txt");
    Check(!opened.carry && opened.ax >= kFirstHandleForTests, "3Dh opens for reading");
    // Hours sit from bit 11, minutes from bit 5, and seconds are halved: 26624 + 1440 + 15 =
    // 0x6DAF. An odd second could not come back unchanged. The date packs years since 1980 from
    // bit 9 and the month from bit 5: 10752 + 288 + 11 = 0x2B2B.
    const uint16_t time = (13 << 11) | (45 << 5) | (30 / 2);     // 13:45:30
    const uint16_t date = ((2001 - 1980) << 9) | (9 << 5) | 11;  // 2001-09-11
    _REGS set{};
    _SREGS setSegs{};
    // The handle goes in BX, the time in CX and the date in DX as a plain number, so there is no
    // DS:DX pointer here.
    set.x.ax = 0x5701;
    set.x.bx = opened.ax;
    set.x.cx = time;
    set.x.dx = date;
    _intdosx(&set, &set, &setSegs);
    Check(!set.x.cflag, "5701h sets the date and time through a handle opened for reading");
    const DosResult got = Dos(0x5700, nullptr, opened.ax);
    Check(!got.carry && got.regs.x.cx == time && got.regs.x.dx == date,
          "5700h gives back the date and time set");
    Check(!Dos(0x3E00, nullptr, opened.ax).carry, "3Eh closes");
    // Nothing may be opened between the two closes: the freed number would be given out again and
    // this call would close the new file.
    const DosResult closedTwice = Dos(0x3E00, nullptr, opened.ax);
    Check(closedTwice.carry && closedTwice.ax == 6, "3Eh on a closed handle: invalid handle (6)");
    struct _stat status {};
    Check(_stat("datum.txt", &status) == 0, "_stat the dated file");
    // Only the time of day is compared, 49530 seconds after midnight. A conversion from local time
    // to UTC would shift it by the zone's offset.
    Check(status.st_mtime % 86400 == (13 * 3600 + 45 * 60 + 30) % 86400,
          "the time stays local, as MS-DOS keeps it");

    // 0x21 is read-only (0x01) with archive (0x20). The bit has to stay set until the _lcreat
    // check below has met it.
    Check(!Dos(0x4301, "datum.txt", 0, 0x21).carry, "4301h sets read-only and archive");
    const DosResult attributes = Dos(0x4300, "datum.txt");
    Check(!attributes.carry && (attributes.regs.x.cx & 0x01) != 0, "4300h reads read-only");
    Check((GetFileAttributesW(L"datum.txt") & FILE_ATTRIBUTE_READONLY) != 0,
          "the file is read-only for Windows");
    Check(_lcreat("datum.txt", 0) == HFILE_ERROR, "a read-only file is not emptied");
    Check(Dos(0x4301, "datum.txt", 0, 0x10).carry, "4301h refuses the folder bit");
    // Needed for the steps below as well: Windows does not delete a file that is read-only.
    Check(!Dos(0x4301, "datum.txt", 0, 0).carry, "4301h clears the attributes");

    _REGS name{};
    _SREGS nameSegs{};
    char shortName[260] = {};
    // 7160h with 1 in CX asks for the short form of a path. It reads the name from DS:SI and
    // writes the answer to ES:DI, so both pairs are set here.
    name.x.ax = 0x7160;
    name.x.cx = 0x0001;
    nameSegs.ds = _FP_SEG("datum.txt");
    name.x.si = _FP_OFF("datum.txt");
    nameSegs.es = _FP_SEG(shortName);
    name.x.di = _FP_OFF(shortName);
    _intdosx(&name, &name, &nameSegs);
    const size_t length = strlen(shortName);
    // The length test comes before the comparison because "datum.txt" has 9 characters: with a
    // shorter result, length - 9 would point outside the buffer. Case is ignored, as short names
    // may come in capitals.
    Check(!name.x.cflag && length > 9 && shortName[1] == ':' &&
              _stricmp(shortName + length - 9, "datum.txt") == 0,
          "7160h gives the full short path");
    Check(!Dos(0x7141, "datum.txt").carry && !WideExists(L"datum.txt"), "7141h deletes");
    const DosResult deleted = Dos(0x7141, "datum.txt");
    Check(deleted.carry && deleted.ax == 2, "7141h on a missing file: file not found (2)");
}

// Find first and find next: 8.3 names in capitals, the attribute mask, and searches that the
// program abandons closed again.
void Searches() {
    // A folder of its own keeps the files of the other groups out of the *.EXE searches and their
    // counts.
    _mkdir("suche");
    _chdir("suche");
    Check(WriteText("SETUP.EXE", "1") && WriteText("setup2.exe", "2") &&
              WriteText("SETUP3.EXE", "3") && WriteText("anders.exe", "x"),
          "files to find");
    // A folder whose name fits the pattern, so that only the attribute mask can keep it out of the
    // results.
    _mkdir("SETUPDIR.EXE");
    _lclose(_lcreat("SETUPH.EXE", 2));  // hidden

    _DOSFINDDATA area{};
    // 1A00h sets where later finds put their result. 4Eh and 4Fh fill area without being given its
    // address again, so it must outlive the search.
    Dos(0x1A00, &area);
    int found = 0;
    bool capitals = true;
    bool hiddenOrFolder = false;
    // 4Eh gives the first match and each 4Fh the next, until the carry flag reports the end. Mask
    // 0x21 lets through SETUP.EXE, SETUP2.EXE and SETUP3.EXE; anders.exe does not fit the pattern.
    for (DosResult r = Dos(0x4E00, "SETU*.EXE", 0, 0x21); !r.carry; r = Dos(0x4F00, nullptr)) {
        ++found;
        if (strcmp(area.name, "SETUP2.EXE") != 0 && strcmp(area.name, "SETUP.EXE") != 0 &&
            strcmp(area.name, "SETUP3.EXE") != 0)
            capitals = false;
        if (strcmp(area.name, "SETUPH.EXE") == 0 || strcmp(area.name, "SETUPDIR.EXE") == 0)
            hiddenOrFolder = true;
    }
    Check(found == 3, "read-only and archive mask: three files");
    Check(capitals, "names come in capitals");
    Check(!hiddenOrFolder, "hidden files and folders are left out");
    // Has to come before the abandoned searches below, which may leave some open.
    Check(platform::win32::OpenSearches() == 0, "a search that ran out is closed");

    int withHidden = 0;
    // 0x16 is hidden (0x02), system (0x04) and folder (0x10). These bits add to the ordinary files
    // rather than replace them: the three from before, SETUPH.EXE and SETUPDIR.EXE make five.
    for (DosResult r = Dos(0x4E00, "SETU*.EXE", 0, 0x16); !r.carry; r = Dos(0x4F00, nullptr))
        ++withHidden;
    Check(withHidden == 5, "hidden, system and folder bits find those too");

    const DosResult none = Dos(0x4E00, "KEINE*.EXE", 0, 0x27);
    Check(none.carry && none.ax == 18, "no match: no more files (18)");

    // Each round starts a search and never runs it to its end. Afterwards the transfer area still
    // names a local that is gone, so another search would need a new 1A00h first.
    for (int i = 0; i < 50; ++i) {
        _DOSFINDDATA local{};
        Dos(0x1A00, &local);
        Dos(0x4E00, "*.EXE", 0, 0x27);  // the first match taken, the search abandoned
    }
    Check(platform::win32::OpenSearches() <= platform::win32::kSearchLimit,
          "abandoned searches are closed again");
    _chdir("..");
}

// The run-time's folder and drive functions.
void FoldersAndDrives() {
    char start[260];
    Check(_getcwd(start, sizeof start) != nullptr, "_getcwd");
    Check(_mkdir("wechsel") == 0 && _mkdir("wechsel") == -1, "_mkdir, once");
    Check(_chdir("wechsel") == 0, "_chdir");
    char inside[260];
    _getcwd(inside, sizeof inside);
    // The 8 further characters are the backslash and the 7 letters of "wechsel".
    Check(strlen(inside) == strlen(start) + 8, "_getcwd is inside now");
    Check(_getcwd(inside, 4) == nullptr, "_getcwd into too small a buffer");
    const int drive = _getdrive();
    // Clearing bit 0x20 turns a small drive letter into a capital; drives count from 1, so C gives
    // 3.
    Check(drive == (start[0] & ~0x20) - 'A' + 1, "_getdrive");
    Check(_chdrive(drive) == 0, "_chdrive to the drive");
    _getcwd(inside, sizeof inside);
    Check(strlen(inside) == strlen(start) + 8, "the drive keeps its current folder");
    // The order matters: Windows does not remove a folder that is still the current one.
    Check(_chdir(start) == 0 && _rmdir("wechsel") == 0, "back, and _rmdir");

    struct _stat status {};
    Check(_stat(".", &status) == 0 && (status.st_mode & _S_IFDIR), "_stat a folder");
    char root[4] = {start[0], ':', '\\', '\0'};
    Check(_stat(root, &status) == 0 && (status.st_mode & _S_IFDIR), "_stat a root");
    _mkdir("mitstrich");
    Check(_stat("mitstrich\\", &status) == -1, "_stat finds no folder behind a backslash");
    Check(WriteText("gross.txt", "12345"), "a file of 5 bytes");
    Check(_stat("gross.txt", &status) == 0 && status.st_size == 5 && (status.st_mode & _S_IFREG) &&
              (status.st_mode & _S_IWRITE),
          "_stat a file");
    Check(_stat("*.txt", &status) == -1, "_stat takes no wildcards");

    char folder[_MAX_DIR];
    char base[_MAX_FNAME];
    char extension[_MAX_EXT];
    // Only the last dot starts the extension, which keeps its dot, and the folder keeps both its
    // outer backslashes. The drive is not asked for, hence the null pointer.
    _splitpath("C:\\A\\B\\name.tar.gz", nullptr, folder, base, extension);
    Check(strcmp(folder, "\\A\\B\\") == 0 && strcmp(base, "name.tar") == 0 &&
              strcmp(extension, ".gz") == 0,
          "_splitpath");
}

// snprintf terminates and counts as C does, over msvcrt's _vsnprintf.
void Snprintf() {
    char small[6];
    // The whole text "abcd-42" has 7 characters; 5 of them and the terminator fill the 6 bytes.
    // msvcrt's own _vsnprintf returns a negative number here and writes no terminator.
    Check(snprintf(small, sizeof small, "%s-%d", "abcd", 42) == 7 && strcmp(small, "abcd-") == 0,
          "a cut text is terminated and the whole length counted");
    char exact[8];
    Check(snprintf(exact, sizeof exact, "%s", "1234567") == 7 && strcmp(exact, "1234567") == 0,
          "a text that just fits");
    Check(snprintf(nullptr, 0, "%d", 12345) == 5, "a count without a buffer");
}

// The in-memory DLGTEMPLATE of a template held in code.
void DialogTemplates() {
    static const DLGITEMDEF items[] = {
        {"BUTTON", "&Ja", 113, BS_DEFPUSHBUTTON | WS_TABSTOP, 11, 46, 50, 14},
        {"STATIC", "#100", -1, SS_ICON, 11, 10, 18, 20},
    };
    static const DLGTEMPLATEDEF definition = {WS_POPUP | WS_CAPTION,
                                              0,
                                              0,
                                              227,
                                              62,
                                              "\xDC"
                                              "ber",
                                              "MS Sans Serif",
                                              8,
                                              items,
                                              2};
    platform::win32::DialogTemplate built;
    Check(platform::win32::BuildDialogTemplate(definition, &built), "the template is built");
    // The template is read as 16-bit words: style in 0 and 1, extended style in 2 and 3, item
    // count in 4, position and size in 5 to 8, then menu, class and caption. "Über" with its
    // terminator takes 11 to 15.
    const WORD* w = built.words;
    const DWORD style = w[0] | (static_cast<DWORD>(w[1]) << 16);
    Check(style == (WS_POPUP | WS_CAPTION | DS_SETFONT), "a face name sets DS_SETFONT");
    Check(w[4] == 2 && w[7] == 227 && w[8] == 62, "count and size");
    Check(w[9] == 0 && w[10] == 0 && w[11] == 0x00DC && w[12] == 'b', "no menu, no class, caption");
    Check(w[15] == 0 && w[16] == 8 && w[17] == 'M', "point size and face");
    // Items start on a 4-byte boundary, thus at an even word: 17 + 14 is 31, rounded up to 32.
    int at = 17 + 14;  // behind "MS Sans Serif" and its terminator
    at += at % 2;
    const DWORD itemStyle = w[at] | (static_cast<DWORD>(w[at + 1]) << 16);
    Check(itemStyle == (BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE),
          "an item is a visible child");
    // 0xFFFF says that a number follows in place of a class name; 0x0080 is the system's button
    // class and 0x0082, below, its static class.
    Check(w[at + 8] == 113 && w[at + 9] == 0xFFFF && w[at + 10] == 0x0080, "id and BUTTON");
    // 32 + 16 is 48, already even, so the second item follows without padding.
    at += 11 + 4 + 1;  // class, "&Ja" and its terminator, creation data
    at += at % 2;
    Check(w[at + 8] == 0xFFFF && w[at + 9] == 0xFFFF && w[at + 10] == 0x0082 &&
              w[at + 11] == 0xFFFF && w[at + 12] == 100,
          "id -1, STATIC and icon 100 by number");
}

// Written by RecordingProcedure and read by CommandPacking. SendMessageA returns only after the
// procedure has run, so the values are there on the next line.
WPARAM seenWParam = 0;
LPARAM seenLParam = 0;

// Everything but WM_COMMAND must reach DefWindowProcA: creating the window fails if WM_NCCREATE is
// answered with 0.
LRESULT CALLBACK RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        seenWParam = wParam;
        seenLParam = lParam;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The class thunk hands WM_COMMAND over as Windows 3.1 packs it.
void CommandPacking() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = "Aufnahme";
    Check(RegisterClass(&windowClass) != 0, "RegisterClass");
    HWND window = CreateWindowA("Aufnahme", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    // Without a window there is nothing to send to; this counts neither as passed nor as failed.
    if (window == nullptr) {
        printf("no window could be made: the WM_COMMAND checks are left out\n");
        return;
    }
    // For a child window the menu argument carries the control's id, here 120.
    HWND control = CreateWindowA("EDIT", "", WS_CHILD, 0, 0, 5, 5, window,
                                 reinterpret_cast<HMENU>(120), windowClass.hInstance, nullptr);
    // Win32 packs the id and the notification into wParam, here 0x03000078, and the control's
    // handle into lParam. The procedure must see 120 in wParam, and in lParam 0x0300 above the
    // handle's low 16 bits.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(120, EN_CHANGE), reinterpret_cast<LPARAM>(control));
    Check(seenWParam == 120, "wParam holds the id alone");
    Check(HIWORD(seenLParam) == EN_CHANGE, "the notification is in the high word of lParam");
    Check(LOWORD(seenLParam) == LOWORD(reinterpret_cast<DWORD_PTR>(control)),
          "the control's handle in its low word");
    // With lParam 0 no control is named, so there is nothing to repack.
    SendMessageA(window, WM_COMMAND, 101, 0);
    Check(seenWParam == 101 && seenLParam == 0, "the program's own WM_COMMAND stays as it is");
    DestroyWindow(window);
}

// GetModuleFileName gives a path in code page 850 that _open opens.
void ModulePath() {
    char path[260];
    Check(GetModuleFileName(nullptr, path, sizeof path) > 3 && path[1] == ':',
          "GetModuleFileName gives a full path");
    const int handle = _open(path, _O_RDONLY | _O_BINARY);
    char magic[2] = {};
    // Windows executables begin with the letters "MZ", which shows that the path led to a program
    // file.
    Check(handle >= 0 && _read(handle, magic, 2) == 2 && magic[0] == 'M' && magic[1] == 'Z',
          "_open opens the program's own file");
    _close(handle);
    char cut[4];
    // Of the 4 bytes one goes to the terminator, so 3 characters are copied and counted.
    Check(GetModuleFileName(nullptr, cut, sizeof cut) == 3 && cut[3] == '\0',
          "a path cut to the buffer");
}

}  // namespace

void TestStart(void) {
    wchar_t scratch[] = L"layer-test";
    // The result is not looked at, so an existing folder is entered as it is. The checks count on
    // it being empty: an "Ordner" left inside would make the first 7139h fail.
    CreateDirectoryW(scratch, nullptr);
    SetCurrentDirectoryW(scratch);
    NamesInTheProgramsCodePages();
    HandleTable();
    KernelFileCalls();
    DosServices();
    Searches();
    FoldersAndDrives();
    Snprintf();
    DialogTemplates();
    CommandPacking();
    ModulePath();
    printf("%d passed, %d failed\n", passed, failed);
    // ExitProcess goes past the run-time's own exit, so the buffered output is written out first.
    fflush(stdout);
    ExitProcess(failed == 0 ? 0 : 1);
}
