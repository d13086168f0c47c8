/*
 * Runs modal dialogs from templates in memory and checks their focus, keys, default button,
 * closing, owner and layout. A modal call returns only after EndDialog, so a test first sets
 * `procedure` and fills an IdleScript, whose steps then act from inside the modal loop, and calls
 * Run last. TestDialogProc records the clicks in `commands` and passes each message on to
 * `procedure`. Steps store what they see in locals of the test, which are checked once Run has
 * returned. Every script has to lead to an EndDialog, directly or through a command that the
 * procedure answers.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/dialog_manager.h"
#include "platform/controls/resources.h"
#include "ui_support.h"

namespace {

using namespace ui_test;

// The dialog procedure of the test at hand.
std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> procedure;
std::vector<int>
    commands;  // ids of the WM_COMMAND clicks the procedure saw (no edit notifications)

// The id is the whole wParam and the notification code the high word of lParam. BN_CLICKED is 0,
// so a command that comes from a key and has no notification code is recorded too, such as the
// IDCANCEL of Escape. Recording comes before the procedure's decision, so ignored commands are
// listed as well.
BOOL CALLBACK TestDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(static_cast<uint32_t>(lParam)) == BN_CLICKED)
        commands.push_back(static_cast<int>(wParam));
    // Calling an empty std::function would throw; FALSE tells the dialog manager that the message
    // was not handled.
    return procedure ? procedure(hwnd, message, wParam, lParam) : FALSE;
}

// Ends the dialog on the ids given, ignores every other command.
std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> EndingOn(std::vector<int> ids,
                                                         BOOL initResult = TRUE) {
    // The ids are captured by value because the returned function outlives this call.
    return [ids, initResult](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG) return initResult;
        if (message != WM_COMMAND) return FALSE;
        for (int id : ids)
            if (static_cast<int>(wParam) == id) {
                // The id is also the dialog's result, so Run returns the command that ended it.
                EndDialog(hwnd, id);
                return TRUE;
            }
        return FALSE;
    };
}

// Leaves out WS_SYSMENU on purpose of the templates: those that can be closed from the system menu
// add it themselves, and kAskDialog does without it.
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;

// The part-location dialog's layout, with a disabled tab stop and a second static added.
const DLGITEMDEF kPartItems[] = {
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 28, 76, 50, 14},
    {"BUTTON", "Abbreche&n", IDCANCEL, WS_TABSTOP, 113, 76, 50, 14},
    {"STATIC", "Bitte geben Sie den Standort von Teil 2 des Archivs an.", 112, SS_LEFT | WS_GROUP,
     6, 5, 174, 33},
    {"EDIT", "A:\\ARCHIV.002", 111, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 50, 167, 12},
    {"BUTTON", "Aus", 3, WS_TABSTOP | WS_DISABLED, 150, 34, 30, 14},
};
// Positions and sizes are in dialog units, not pixels. The last number is the count of items and
// must change with the array.
const DLGTEMPLATEDEF kPartDialog{
    kDialogStyle | WS_SYSMENU, 0, 0,          187, 95, "Kalvero Selbstentpackendes Archiv",
    "MS Sans Serif",           8, kPartItems, 5};

// No button has BS_DEFPUSHBUTTON here, and the edit comes first, so it is the first tab stop and
// gets the focus when the dialog opens.
const DLGITEMDEF kNoDefaultItems[] = {
    {"EDIT", "", 111, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 10, 50, 167, 12},
    {"BUTTON", "OK", IDOK, WS_TABSTOP, 28, 76, 50, 14},
    {"BUTTON", "Abbrechen", IDCANCEL, WS_TABSTOP, 113, 76, 50, 14},
    {"STATIC", "", 112, SS_LEFT | WS_GROUP, 6, 5, 174, 33},
};
const DLGTEMPLATEDEF kNoDefaultDialog{
    kDialogStyle | WS_SYSMENU, 0, 0, 187, 95, "Kennwort", "MS Sans Serif", 8, kNoDefaultItems, 4};

// Neither button uses IDOK or IDCANCEL, so an IDCANCEL in `commands` can only come from the dialog
// manager. Both statics have the id -1 and cannot be told apart by id.
const DLGITEMDEF kAskItems[] = {
    {"BUTTON", "&Weiter", 109, BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 80, 50, 14},
    {"BUTTON", "Abbreche&n", 108, WS_TABSTOP, 133, 80, 50, 14},
    {"STATIC", "#32515", -1, SS_ICON, 11, 10, 18, 20},
    {"STATIC", "Das Archiv ist noch nicht v\xF6llig entpackt.", -1, SS_LEFT | WS_GROUP, 45, 16, 173,
     14},
};
const DLGTEMPLATEDEF kAskDialog{kDialogStyle,    0, 0,         228, 103, "Entpackung Abbrechen",
                                "MS Sans Serif", 8, kAskItems, 4};

class DialogTest : public ::testing::Test {
protected:
    // `procedure` and `commands` are globals and would otherwise carry over from the test before.
    void SetUp() override {
        StartHeadless();
        owner = MakeParent("Owner", 10, 10, 500, 400);
        commands.clear();
        procedure = nullptr;
    }
    // The procedure often refers to locals of the test body, so it is dropped before any later
    // message could reach it.
    void TearDown() override { procedure = nullptr; }

    // Blocks until EndDialog and returns the value given there. `owner` is read at the time of the
    // call, so a test may put in a window of its own first.
    int Run(const DLGTEMPLATEDEF& dialogTemplate) {
        return DialogBoxIndirect(nullptr, &dialogTemplate, owner, TestDialogProc);
    }

    HWND owner = nullptr;
};

int FocusId() {
    return GetDlgCtrlID(GetFocus());
}

TEST_F(DialogTest, TabMovesThroughTabStopsInTemplateOrder) {
    procedure = EndingOn({IDOK});
    std::vector<int> forward, backward;
    IdleScript script;
    // Keys and readings are separate steps, so that the modal loop handles a key before the focus
    // is read.
    script.ThenDo([&] { forward.push_back(FocusId()); });
    for (int i = 0; i < 4; ++i) {
        script.ThenDo([] { Key(VK_TAB); });
        script.ThenDo([&] { forward.push_back(FocusId()); });
    }
    for (int i = 0; i < 4; ++i) {
        // The second argument of Key is Shift. Going back starts from IDCANCEL, where the forward
        // run ended: OK, then round to the edit 111, then IDCANCEL and OK.
        script.ThenDo([] { Key(VK_TAB, true); });
        script.ThenDo([&] { backward.push_back(FocusId()); });
    }
    script.ThenDo([] { EndDialog(GetActiveWindow(), IDOK); });
    EXPECT_EQ(Run(kPartDialog), IDOK);
    EXPECT_EQ(forward, (std::vector<int>{IDOK, IDCANCEL, 111, IDOK, IDCANCEL}))
        << "static and disabled button skipped, wraps at the end";
    EXPECT_EQ(backward, (std::vector<int>{IDOK, 111, IDCANCEL, IDOK}));
}

TEST_F(DialogTest, TabIntoAnEditSelectsItsText) {
    procedure = EndingOn({IDOK});
    DWORD selection = 0;
    IdleScript script;
    // The focus starts on OK, the first tab stop, so one step back wraps round to the edit.
    script.ThenDo([] { Key(VK_TAB, true); });
    script.ThenDo(
        [&] { selection = static_cast<DWORD>(SendMessage(GetFocus(), EM_GETSEL, 0, 0)); });
    script.ThenDo([] { Type("B:\\X"); });
    script.ThenDo([] { EndDialog(GetActiveWindow(), IDOK); });
    std::string typed;
    procedure = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG) return TRUE;
        if (message == WM_COMMAND && wParam == IDOK) {
            char text[64];
            GetDlgItemText(hwnd, 111, text, sizeof text);
            typed = text;
        }
        return FALSE;
    };
    Run(kPartDialog);
    // EM_GETSEL packs the start into the low word and the end into the high word; "A:\ARCHIV.002"
    // has 13 characters.
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 13) << "the whole text selected";
    (void)typed;
}

TEST_F(DialogTest, EnterSendsTheDefaultButtonsId) {
    // Focus in the edit: the template's default button (OK) answers.
    procedure = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG) {
            SetFocus(GetDlgItem(hwnd, 111));
            return FALSE;
        }
        // 7 is no control's id, so getting it back from Run proves that the dialog ended through
        // this line.
        if (message == WM_COMMAND && wParam == IDOK) EndDialog(hwnd, 7);
        return FALSE;
    };
    int focusAtStart = 0;
    IdleScript script;
    script.ThenDo([&] { focusAtStart = FocusId(); });
    script.ThenDo([] { Key(VK_RETURN); });
    EXPECT_EQ(Run(kPartDialog), 7);
    EXPECT_EQ(focusAtStart, 111) << "FALSE from WM_INITDIALOG keeps the focus the procedure set";
    EXPECT_EQ(commands, (std::vector<int>{IDOK}));
}

// The focused button wins over the template's default: OK has BS_DEFPUSHBUTTON, yet Enter on
// Abbrechen sends IDCANCEL alone.
TEST_F(DialogTest, EnterOnAFocusedPushButtonSendsItsId) {
    procedure = EndingOn({IDCANCEL});
    IdleScript script;
    script.ThenDo([] { Key(VK_TAB); });  // OK -> Abbrechen
    script.ThenDo([] { Key(VK_RETURN); });
    EXPECT_EQ(Run(kPartDialog), IDCANCEL);
    EXPECT_EQ(commands, (std::vector<int>{IDCANCEL}));
}

TEST_F(DialogTest, EnterWithoutADefaultButtonSendsIdok) {
    procedure = EndingOn({IDOK});
    IdleScript script;
    // The text goes into the password edit, which has the focus. Enter then finds no default
    // button, and the dialog manager falls back on IDOK.
    script.ThenDo([] { Type("geheim"); });
    script.ThenDo([] { Key(VK_RETURN); });
    EXPECT_EQ(Run(kNoDefaultDialog), IDOK);
    EXPECT_EQ(commands, (std::vector<int>{IDOK}));
}

TEST_F(DialogTest, EscapeSendsIdcancelAndTheProcedureDecides) {
    // The procedure ignores IDCANCEL: the dialog stays until a button ends it.
    procedure = EndingOn({108, 109});
    bool openAfterEscape = false;
    IdleScript script;
    script.ThenDo([] { Key(VK_ESCAPE); });
    script.ThenDo([&] {
        HWND active = GetActiveWindow();
        // The title is compared because the owner could be the active window if the dialog had
        // closed.
        openAfterEscape =
            active && IsWindowVisible(active) && TextOf(active) == "Entpackung Abbrechen";
    });
    script.ThenDo([] { ClickWindow(GetDlgItem(GetActiveWindow(), 108)); });
    EXPECT_EQ(Run(kAskDialog), 108);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(commands, (std::vector<int>{IDCANCEL, 108}));
}

TEST_F(DialogTest, MnemonicClicksItsButton) {
    procedure = EndingOn({108, 109});
    IdleScript script;
    // No Alt is needed, since the focus is on a button, which takes no text. The letter behind the
    // '&' counts, not the first one: 'n' for "Abbreche&n".
    script.ThenDo([] { Type("n"); });
    EXPECT_EQ(Run(kAskDialog), 108) << "'n' is the mnemonic of Abbreche&n";
}

TEST_F(DialogTest, CloseFromTheSystemMenuOnlyWithWsSysmenu) {
    // With WS_SYSMENU: Alt+F4 and SC_CLOSE become IDCANCEL.
    procedure = EndingOn({IDCANCEL});
    {
        IdleScript script;
        script.ThenDo([] { Key(VK_F4, false, true); });
        EXPECT_EQ(Run(kPartDialog), IDCANCEL) << "Alt+F4";
    }
    commands.clear();
    {
        IdleScript script;
        // Posted, not sent, so the step has returned before the dialog handles the close.
        script.ThenDo([] { PostMessage(GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
        EXPECT_EQ(Run(kPartDialog), IDCANCEL) << "Close of the system menu";
    }
    commands.clear();
    {
        // A double click on the system-menu box, as Windows 3.1 closes a window.
        IdleScript script;
        script.ThenDo([] {
            const RECT r = WindowRect(GetActiveWindow());
            // The point lies 13 pixels in from the outer top left corner, on the system-menu box.
            DoubleClick(r.left + 4 + 9, r.top + 4 + 9);
        });
        EXPECT_EQ(Run(kPartDialog), IDCANCEL) << "double click on the system-menu box";
    }
    // Without it nothing closes the dialog but its buttons.
    commands.clear();
    // IDCANCEL is among the ids so that a close that wrongly got through would end the dialog with
    // that result and fail the check for 109.
    procedure = EndingOn({IDCANCEL, 108, 109});
    IdleScript script;
    script.ThenDo([] { Key(VK_F4, false, true); });
    script.ThenDo([] { PostMessage(GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    script.ThenDo([] { ClickWindow(GetDlgItem(GetActiveWindow(), 109)); });
    EXPECT_EQ(Run(kAskDialog), 109);
    EXPECT_EQ(commands, (std::vector<int>{109}));
}

// The three cases differ in whether the procedure moves the focus and in what it returns. With
// TRUE the manager sets the focus afterwards and so overrides the procedure's SetFocus; with FALSE
// it leaves the focus alone.
TEST_F(DialogTest, InitDialogFocusRules) {
    struct Case {
        const char* name;
        bool setFocusToEdit;
        BOOL result;
        int wantFocus;
    };
    const Case cases[] = {
        {"TRUE: the first tab stop", false, TRUE, IDOK},
        {"FALSE after SetFocus: the procedure's choice", true, FALSE, 111},
        {"TRUE after SetFocus: the first tab stop again", true, TRUE, IDOK},
    };
    for (const Case& c : cases) {
        HWND firstFromWParam = nullptr;
        procedure = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> BOOL {
            if (message != WM_INITDIALOG) return FALSE;
            // The handle arrives as an integer in wParam. It is kept here and compared after the
            // run with the OK button, the first tab stop of the template.
            firstFromWParam = reinterpret_cast<HWND>(static_cast<uintptr_t>(wParam));
            if (c.setFocusToEdit) SetFocus(GetDlgItem(hwnd, 111));
            return c.result;
        };
        int focus = 0;
        HWND firstTabStop = nullptr;
        IdleScript script;
        script.ThenDo([&] {
            focus = FocusId();
            // Looked up before EndDialog, while the dialog and its controls still exist.
            firstTabStop = GetDlgItem(GetActiveWindow(), IDOK);
            EndDialog(GetActiveWindow(), 0);
        });
        Run(kPartDialog);
        EXPECT_EQ(focus, c.wantFocus) << c.name;
        EXPECT_EQ(firstFromWParam, firstTabStop) << c.name << ": wParam is the first tab stop";
    }
}

int ownerPaints = 0;
// The default procedure still gets WM_PAINT and validates the window; without that the message
// would keep coming back.
LRESULT CALLBACK CountingOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++ownerPaints;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(DialogTest, ModalLoopDisablesTheOwnerAndKeepsPaintingIt) {
    WNDCLASS ownerClass{};
    ownerClass.lpfnWndProc = CountingOwnerProc;
    ownerClass.lpszClassName = "CountingOwner";
    RegisterClass(&ownerClass);
    // Takes the place of the fixture's owner, so that Run opens the dialog over the window whose
    // paints are counted.
    owner = CreateWindow("CountingOwner", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 500,
                         400, nullptr, nullptr, nullptr, nullptr);
    HWND ownerButton = MakeChild(owner, "BUTTON", "Owner's", 0, 55, 10, 10, 80, 24);
    procedure = EndingOn({IDOK});
    bool enabledDuring = true;
    int paintsBefore = 0;
    IdleScript script;
    script.ThenDo([&] {
        enabledDuring = IsWindowEnabled(owner);
        // The owner has been painted before, so the count is noted first and only its growth is
        // checked.
        paintsBefore = ownerPaints;
        InvalidateRect(owner, nullptr, TRUE);
    });
    script.ThenDo([] {});  // the owner repaints while the dialog waits
    script.ThenDo([&] { ClickWindow(ownerButton); });
    script.ThenDo([] { ClickWindow(GetDlgItem(GetActiveWindow(), IDOK)); });
    EXPECT_EQ(Run(kPartDialog), IDOK);
    EXPECT_FALSE(enabledDuring);
    EXPECT_GT(ownerPaints, paintsBefore) << "the owner was painted during the modal loop";
    EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled again after EndDialog";
    EXPECT_EQ(GetActiveWindow(), owner);
    for (const Command& c : Commands())
        EXPECT_NE(c.id, 55) << "the disabled owner's button took a click";
}

TEST_F(DialogTest, TemplateFontGivesTheDialogUnits) {
    // The expected units come from a font made here with the template's face. 8 points are 10.67
    // pixels at 96 dots per inch, hence 11; the minus sign asks for the height of the characters,
    // not of the line.
    HFONT font =
        CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The old font goes back in first, because a font should not be deleted while a DC has it
    // selected.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
    const int bx = metrics.tmAveCharWidth, by = metrics.tmHeight;
    // With a width of 0 the horizontal checks below would compare zeros and prove little.
    ASSERT_GT(bx, 0);

    procedure = EndingOn({IDOK});
    RECT client{}, editRect{}, okRect{};
    POINT clientOrigin{};
    HFONT editFont = nullptr;
    IdleScript script;
    script.ThenDo([&] {
        HWND dialog = GetActiveWindow();
        GetClientRect(dialog, &client);
        // The point starts as 0,0 and becomes the client area's corner on the screen. Item
        // positions count from there, not from the window's outer frame.
        ClientToScreen(dialog, &clientOrigin);
        editRect = WindowRect(GetDlgItem(dialog, 111));
        okRect = WindowRect(GetDlgItem(dialog, IDOK));
        editFont = reinterpret_cast<HFONT>(SendDlgItemMessage(dialog, 111, WM_GETFONT, 0, 0));
        EndDialog(dialog, IDOK);
    });
    Run(kPartDialog);
    // A horizontal unit is a quarter of the average character width, a vertical one an eighth of
    // the height. With a width of 7, say, 187 * 7 / 4 gives 327; dividing first would give 187, so
    // the order of the operations matters.
    EXPECT_EQ(client.right, 187 * bx / 4);
    EXPECT_EQ(client.bottom, 95 * by / 8);
    EXPECT_EQ(editRect.left - clientOrigin.x, 10 * bx / 4);
    EXPECT_EQ(editRect.top - clientOrigin.y, 50 * by / 8);
    EXPECT_EQ(editRect.right - editRect.left, 167 * bx / 4);
    EXPECT_EQ(okRect.bottom - okRect.top, 14 * by / 8);
    EXPECT_NE(editFont, nullptr) << "the controls get the template's font";
}

TEST_F(DialogTest, DialogBoxFindsTheTemplateAmongTheResources) {
    static const RESOURCEDEF resources[] = {{RT_DIALOG, 110, &kPartDialog},
                                            {RT_DIALOG, 0, nullptr}};
    // The number is only a key: the same handle registers the table and names it in DialogBox.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x1234));
    platform::controls::RegisterResources(instance, resources);
    procedure = EndingOn({IDOK});
    std::string caption;
    IdleScript script;
    script.ThenDo([&] {
        caption = TextOf(GetActiveWindow());
        // 5 differs from IDOK, so the result shows that this call ended the dialog.
        EndDialog(GetActiveWindow(), 5);
    });
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(110), owner, TestDialogProc), 5);
    EXPECT_EQ(caption, "Kalvero Selbstentpackendes Archiv");
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(999), owner, TestDialogProc), -1)
        << "no such template";
}

// The default look follows the focus among push buttons and goes home when it leaves them. OK has
// it at the start, Abbrechen after one Tab, and OK again after the second Tab, which reaches the
// edit.
TEST_F(DialogTest, FocusedPushButtonShowsAsTheDefault) {
    procedure = EndingOn({IDOK});
    LRESULT okAtStart = 0, okAfterTab = 0, cancelAfterTab = 0, okInEdit = 0;
    IdleScript script;
    script.ThenDo(
        [&] { okAtStart = SendDlgItemMessage(GetActiveWindow(), IDOK, WM_GETDLGCODE, 0, 0); });
    script.ThenDo([] { Key(VK_TAB); });
    script.ThenDo([&] {
        // Both buttons are asked in one step, so the two answers describe the same moment.
        okAfterTab = SendDlgItemMessage(GetActiveWindow(), IDOK, WM_GETDLGCODE, 0, 0);
        cancelAfterTab = SendDlgItemMessage(GetActiveWindow(), IDCANCEL, WM_GETDLGCODE, 0, 0);
    });
    script.ThenDo([] { Key(VK_TAB); });
    script.ThenDo([&] {
        okInEdit = SendDlgItemMessage(GetActiveWindow(), IDOK, WM_GETDLGCODE, 0, 0);
        EndDialog(GetActiveWindow(), IDOK);
    });
    Run(kPartDialog);
    EXPECT_TRUE(okAtStart & DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(okAfterTab & DLGC_UNDEFPUSHBUTTON) << "the focus took the default look along";
    EXPECT_TRUE(cancelAfterTab & DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(okInEdit & DLGC_DEFPUSHBUTTON)
        << "focus in the edit: the dialog's default button again";
}

// Checks nothing by itself: it saves three pictures to look at, the part dialog with the focus on
// OK and then in the edit, and the question dialog.
TEST_F(DialogTest, SampleDialogPicture) {
    procedure = EndingOn({IDOK});
    IdleScript script;
    script.ThenDo([] { SaveScreen("dialog_part_location.png"); });
    script.ThenDo([] { Key(VK_TAB, true); });
    script.ThenDo([] { SaveScreen("dialog_part_location_edit.png"); });
    script.ThenDo([] { EndDialog(GetActiveWindow(), IDOK); });
    Run(kPartDialog);
    IdleScript ask;
    // Set only after the first dialog has ended, since both runs share the one global procedure.
    procedure = EndingOn({108, 109});
    ask.ThenDo([] { SaveScreen("dialog_abandon.png"); });
    ask.ThenDo([] { EndDialog(GetActiveWindow(), 109); });
    Run(kAskDialog);
}

}  // namespace
