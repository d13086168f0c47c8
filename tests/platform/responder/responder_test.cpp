/*
 * Runs short scripts against dialogs, message boxes and plain windows on a headless screen, all in
 * the test's own thread. A TestResponder parses its script and installs the responder first; the
 * steps then run while messages are pumped, either by the modal loop of a dialog or by
 * RunUntilDone. What happened is read afterwards from the dialog's return value, the globals that
 * the window procedures fill, the window titles and the list of failures. A failed step ends the
 * active dialog with -1, so a test goes on to its checks instead of hanging in the modal loop.
 */
#include "platform/responder/responder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/user/idle_hook.h"
#include "platform/user/window_manager.h"
#include "ui_support.h"

namespace platform::responder {
namespace {

using namespace ui_test;

// EXPECT and not ASSERT, because ASSERT can be used only in functions that return void. A script
// with an error therefore fails the test, and the run goes on with whatever was parsed.
Script Parse(const std::string& text) {
    ParseResult result = ParseScript(text);
    EXPECT_TRUE(result.ok) << result.error;
    return result.script;
}

// A responder for tests: failures are kept, not fatal, and steps wait only briefly.
struct TestResponder {
    explicit TestResponder(const std::string& text, int timeout_ms = 3000) {
        Options options;
        options.step_timeout_ms = timeout_ms;
        options.shot_folder = OutputFolder();
        // The callback keeps a pointer to this object, so a TestResponder must stay where it was
        // built. The -1 given to EndDialog is what RunPartDialog then returns, which tells a
        // failed step from IDOK and IDCANCEL.
        options.on_failure = [this](const std::string& message) {
            failures.push_back(message);
            // Let the test go on: close whatever modal window waits, and a menu open in it.
            if (HWND active = GetActiveWindow()) EndDialog(active, -1);
            ui_test::Key(VK_ESCAPE);
        };
        responder = std::make_unique<Responder>(Parse(text), options);
        responder->Install();
    }
    // Declared before the responder and so destroyed after it: the callback held by the responder
    // writes into this list.
    std::vector<std::string> failures;
    std::unique_ptr<Responder> responder;
};

// Runs a message loop (one that never waits, so that it sees the responder's state change)
// until the responder is through or a few seconds have passed.
void RunUntilDone(Responder& responder, DWORD limit_ms = 8000) {
    const DWORD start = GetTickCount();
    MSG msg;
    // The subtraction is unsigned and stays right when the tick count wraps around. Reaching the
    // limit is not reported here, so callers have to check the status themselves.
    while (responder.CurrentStatus() == Status::Running && GetTickCount() - start < limit_ms) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            platform::user::CurrentScreen().WaitEvent(5);
        }
    }
}

// The order of the items is the tab order: OK, Abbrechen, the edit 111, then OK again; the static
// text is no tab stop. Scripts count on it, as Shift+Tab from OK goes straight to the edit.
const DLGITEMDEF kPartItems[] = {
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 28, 76, 50, 14},
    {"BUTTON", "&Abbrechen", IDCANCEL, WS_TABSTOP, 113, 76, 50, 14},
    {"STATIC", "Bitte geben Sie den Standort von Teil 2 des Archivs an.", 112, SS_LEFT | WS_GROUP,
     6, 5, 174, 33},
    {"EDIT", "", 111, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 50, 167, 12},
};
const DLGTEMPLATEDEF kPartDialog{WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                 0,
                                 0,
                                 187,
                                 95,
                                 "Kalvero Selbstentpackendes Archiv",
                                 "MS Sans Serif",
                                 8,
                                 kPartItems,
                                 4};

// The content of edit 111 when OK or Abbrechen closed the dialog, in code page 1252. SetUp clears
// it once per test, so a second dialog in the same test starts with the text of the first.
std::string typedText;
int endedWith = 0;
HWND focusAtOk = nullptr;

BOOL CALLBACK PartProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    // TRUE leaves the focus to the dialog manager, which gives it to the first tab stop, the OK
    // button. The scripts' Tab keys are counted from there.
    if (message == WM_INITDIALOG) return TRUE;
    // The whole wParam is compared, not just its low word. That works for a button's click, whose
    // notification code in the high word is 0.
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        char text[300];
        GetDlgItemText(hwnd, 111, text, sizeof text);
        typedText = text;
        focusAtOk = GetFocus();
        endedWith = static_cast<int>(wParam);
        EndDialog(hwnd, static_cast<int>(wParam));
        return TRUE;
    }
    return FALSE;
}

class ResponderTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        owner = MakeParent("Kalvero Selbstentpackendes Archiv", 0, 0, 640, 480);
        typedText.clear();
        endedWith = 0;
    }
    // Removes the idle hook a test has left, so that none is carried over into the next one.
    void TearDown() override { platform::user::SetIdleHook(nullptr); }
    // Modal: it returns only after EndDialog, with IDOK, IDCANCEL or the -1 of a failed step. The
    // TestResponder must exist before the call, or nobody would answer the dialog.
    int RunPartDialog() { return DialogBoxIndirect(nullptr, &kPartDialog, owner, PartProc); }
    HWND owner = nullptr;
};

TEST_F(ResponderTest, StepsDriveARealDialog) {
    // A picture from an earlier run would satisfy the check for the file at the end, so it is
    // removed first.
    std::filesystem::remove(OutputFolder() + "/responder_part.png");
    TestResponder run(
        "wait Kalvero Selbstentpackendes Archiv\n"
        "expect Standort von Teil 2\n"
        "expect Abbrechen\n"
        "settext 111 C:\\TEMP\\TEIL2\n"
        "key Tab\n"
        "key Shift+Tab\n"
        "shot responder_part.png\n"
        "click OK\n");
    EXPECT_EQ(RunPartDialog(), IDOK);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list. The same holds wherever this pattern is used below.
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
    EXPECT_EQ(run.responder->CurrentStatus(), Status::Done);
    EXPECT_EQ(typedText, "C:\\TEMP\\TEIL2");
    EXPECT_TRUE(std::filesystem::exists(OutputFolder() + "/responder_part.png"));
}

TEST_F(ResponderTest, TypeGoesToTheFocusAndKeysAct) {
    // Shift+Tab moves from OK back to the edit. The script is UTF-8, and its literal is split
    // after \x9C because the B and E that follow would be read as further hexadecimal digits.
    // Backspace takes the R from the typed word, and Enter presses the default button OK.
    TestResponder run(
        "wait Kalvero Selbstentpackendes Archiv\n"
        "key Shift+Tab\n"
        "type A:\\\xC3\x9C"
        "BER\n"
        "key Backspace\n"
        "key Enter\n");
    EXPECT_EQ(RunPartDialog(), IDOK);
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
    EXPECT_EQ(typedText,
              "A:\\\xDC"
              "BE")
        << "typed in code page 1252, one character erased";
}

TEST_F(ResponderTest, ClickIgnoresTheMnemonicsAmpersand) {
    TestResponder run("click Abbrechen\n");
    EXPECT_EQ(RunPartDialog(), IDCANCEL);
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
}

LRESULT CALLBACK PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // The text belongs to no control and no title, so a step can find it only by what was
        // drawn. 23 is its length in bytes and must change with it.
        TextOut(dc, 10, 10, "Dateien werden entpackt", 23);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(ResponderTest, ExpectSeesTextDrawnWithTextOut) {
    WNDCLASS page{};
    page.lpfnWndProc = PaintingProc;
    page.lpszClassName = "ResponderPage";
    RegisterClass(&page);
    HWND hwnd = CreateWindow("ResponderPage", "Seite", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50,
                             300, 200, nullptr, nullptr, nullptr, nullptr);
    TestResponder run("wait Seite\nexpect werden entpackt\n");
    // No dialog runs a modal loop here, so the test has to pump the messages itself.
    RunUntilDone(*run.responder);
    EXPECT_EQ(run.responder->CurrentStatus(), Status::Done);
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
    DestroyWindow(hwnd);
}

TEST_F(ResponderTest, TimedOutStepNamesItselfAndTheScreen) {
    TestResponder run("wait Kalvero Selbstentpackendes Archiv\nexpect Nicht da\n", 300);
    EXPECT_EQ(RunPartDialog(), -1);
    ASSERT_EQ(run.failures.size(), 1u);
    const std::string& message = run.failures[0];
    EXPECT_EQ(run.responder->CurrentStatus(), Status::Failed);
    EXPECT_EQ(run.responder->StepsDone(), 1u);
    EXPECT_NE(message.find("line 2 (expect Nicht da) timed out after 0.3 s"), std::string::npos)
        << message;
    EXPECT_NE(message.find("the active window \"Kalvero Selbstentpackendes Archiv\""),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("\"Bitte geben Sie den Standort von Teil 2 des Archivs an.\""),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("\"Abbrechen\""), std::string::npos) << message;
}

TEST_F(ResponderTest, OnRuleAnswersEveryTime) {
    // The step waits for a title that no window has yet. It keeps the script running while the
    // rule answers the three boxes, until the owner is renamed.
    TestResponder run(
        "on \xC3\x9C"
        "berschreiben -> click Ja\n"
        "wait Ende\n");
    int answers[3];
    for (int& answer : answers)
        answer = MessageBox(owner,
                            "Die Datei existiert bereits.  \xDC"
                            "berschreiben?",
                            "Frage", MB_YESNO);
    for (int answer : answers) EXPECT_EQ(answer, IDYES);
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
    SetWindowText(owner, "Ende");
    RunUntilDone(*run.responder);
    EXPECT_EQ(run.responder->CurrentStatus(), Status::Done);
}

TEST_F(ResponderTest, OnceRuleAnswersTheFirstTimeOnly) {
    // Both the rule and the steps fit the first box. That it returns IDNO shows that the rule goes
    // before the step; the second box is then left to "click Ja".
    TestResponder run(
        "once Weitermachen -> click Nein\n"
        "wait Frage\n"
        "click Ja\n");
    const int first = MessageBox(owner, "Weitermachen?", "Frage", MB_YESNO);
    const int second = MessageBox(owner, "Weitermachen?", "Frage", MB_YESNO);
    EXPECT_EQ(first, IDNO) << "the rule";
    EXPECT_EQ(second, IDYES) << "the step, the rule being used up";
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
}

TEST_F(ResponderTest, RuleActionsCanTypeAndPress) {
    // Three Tabs lead from OK over Abbrechen and the edit back to OK, so Enter ends the dialog
    // with IDOK. One Tab alone would leave the focus on Abbrechen.
    TestResponder run(
        "on Standort von Teil -> settext 111 B:\\; key Tab; key Tab; key Tab; key Enter\n");
    EXPECT_EQ(RunPartDialog(), IDOK);
    EXPECT_EQ(typedText, "B:\\");
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
}

// A program that is busy: its command 1 pumps its messages with PeekMessage until command 2
// cancels it or, with pumpsAtMost set, that many times only, as the extraction of a small
// archive does.
bool cancelled = false;
int pumpsAtMost = 0;
LRESULT CALLBACK BusyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam == 1) {
        cancelled = false;
        SetWindowText(hwnd, "L\xE4uft");
        const DWORD start = GetTickCount();
        MSG msg;
        // Command 2 comes in through DispatchMessage, in a nested call of this procedure, and sets
        // the flag that this loop tests. One pump is a pass that empties the queue, however many
        // messages it holds. The 10 seconds end the loop if nobody cancels.
        for (int pumps = 0; !cancelled && GetTickCount() - start < 10000 &&
                            (pumpsAtMost == 0 || pumps < pumpsAtMost);
             ++pumps) {
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        SetWindowText(hwnd, cancelled ? "Abgebrochen" : "Fertig");
        return 0;
    }
    if (message == WM_COMMAND && wParam == 2) {
        cancelled = true;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeBusyWindow(int pumps) {
    // 0 sets no limit on the passes. The value has to be in place before Start is clicked, as
    // BusyProc reads it while its loop runs.
    pumpsAtMost = pumps;
    WNDCLASS busy{};
    busy.lpfnWndProc = BusyProc;
    busy.lpszClassName = "ResponderBusy";
    RegisterClass(&busy);
    HWND hwnd = CreateWindow("ResponderBusy", "Arbeit", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50,
                             300, 200, nullptr, nullptr, nullptr, nullptr);
    // The ids 1 and 2 are the commands that BusyProc handles, so a click on either button arrives
    // there as WM_COMMAND.
    MakeChild(hwnd, "BUTTON", "Start", 0, 1, 10, 10, 80, 24);
    MakeChild(hwnd, "BUTTON", "Abbrechen", 0, 2, 100, 10, 80, 24);
    return hwnd;
}

TEST_F(ResponderTest, WorksWhileTheProgramPumpsWithPeekMessage) {
    HWND hwnd = MakeBusyWindow(0);
    TestResponder run("click Start\nclick Abbrechen\nwait Abgebrochen\n");
    // The limit lies above the 10 seconds after which BusyProc gives up by itself.
    RunUntilDone(*run.responder, 12000);
    EXPECT_EQ(run.responder->CurrentStatus(), Status::Done);
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
    EXPECT_EQ(TextOf(hwnd), "Abgebrochen");
    DestroyWindow(hwnd);
}

// Everything the script has to do on the way must happen within the one pump there is.
TEST_F(ResponderTest, EveryStepThatCanActIsDoneAtOnePump) {
    HWND hwnd = MakeBusyWindow(1);
    // Start enters the loop with a single pass. The following steps up to the click on Abbrechen
    // must all act within it; if one were put off to a later pump, the loop would be over and the
    // title "Fertig" instead of "Abgebrochen".
    TestResponder run(
        "click Start\n"
        "wait L\xC3\xA4uft\n"
        "expect Abbrechen\n"
        "expect-not Fertig\n"
        "click Abbrechen\n"
        "wait Abgebrochen\n");
    RunUntilDone(*run.responder);
    EXPECT_EQ(run.responder->CurrentStatus(), Status::Done);
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
    EXPECT_EQ(TextOf(hwnd), "Abgebrochen") << "the click came within the one pump";
    DestroyWindow(hwnd);
}

TEST_F(ResponderTest, ExpectReadsAControlsOwnText) {
    TestResponder run(
        "settext 111 C:\\TEMP\\NEU\n"
        "expect 111 C:\\TEMP\\NEU\n"
        "expect 112 Bitte geben Sie den Standort von Teil 2 des Archivs an.\n"
        "settext 111\n"
        "expect 111 \"\"\n"
        "expect 111 C:\\TEMP\n",
        300);
    EXPECT_EQ(RunPartDialog(), -1);
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_EQ(run.responder->StepsDone(), 5u) << "equal texts only; a part is not enough";
    const std::string& message = run.failures[0];
    EXPECT_NE(
        message.find("line 6 (expect 111 C:\\TEMP) timed out after 0.3 s; control 111 has \"\""),
        std::string::npos)
        << message;
}

TEST_F(ResponderTest, ExpectNotWaitsUntilTheTextIsGone) {
    // The dialog shows the word as long as it is open, so the step can't be met and times out
    // after 300 ms.
    TestResponder run("expect-not Standort\n", 300);
    EXPECT_EQ(RunPartDialog(), -1);
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_NE(run.failures[0].find("line 1 (expect-not Standort) timed out"), std::string::npos)
        << run.failures[0];

    TestResponder gone("expect-not Standort\n");
    RunUntilDone(*gone.responder);
    EXPECT_EQ(gone.responder->CurrentStatus(), Status::Done)
        << "the owner window alone does not show it";
    EXPECT_TRUE(gone.failures.empty()) << gone.failures.front();
}

TEST_F(ResponderTest, ClickAtAndDragUseScreenPixels) {
    HWND window = MakeParent("Ziehen", 100, 100, 200, 120);
    MakeChild(window, "BUTTON", "Hier", 0, 7, 20, 40, 60, 24);
    Pump();
    // The script's points are screen pixels, while the button was placed relative to its parent.
    // Its real rectangle is therefore read from the window once it has been laid out.
    const RECT button = WindowRect(GetDlgItem(window, 7));
    const RECT before = WindowRect(window);
    const int captionX = before.left + 100, captionY = before.top + 8;
    TestResponder run("wait Ziehen\nclick-at " + std::to_string(button.left + 5) + " " +
                      std::to_string(button.top + 5) + "\ndrag " + std::to_string(captionX) + " " +
                      std::to_string(captionY) + " " + std::to_string(captionX + 30) + " " +
                      std::to_string(captionY + 20) + "\n");
    RunUntilDone(*run.responder);
    Pump();  // the drag, the last step, is still to be handled
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
    int clicks = 0;
    // Adds 1 for each click notification of button 7; other commands in the record add 0.
    for (const ui_test::Command& c : Commands()) clicks += c.id == 7 && c.code == BN_CLICKED;
    EXPECT_EQ(clicks, 1) << "click-at pressed the button";
    const RECT after = WindowRect(window);
    EXPECT_EQ(after.left - before.left, 30) << "the caption's drag moved the window";
    EXPECT_EQ(after.top - before.top, 20);
    // An unchanged width shows that the drag moved the window and did not resize it.
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(ResponderTest, KeysWithAltAndCtrl) {
    // Alt+letter is the mnemonic of "&Abbrechen" in the dialog.
    TestResponder mnemonic("wait Kalvero Selbstentpackendes Archiv\nkey Alt+A\n");
    EXPECT_EQ(RunPartDialog(), IDCANCEL);
    EXPECT_TRUE(mnemonic.failures.empty()) << mnemonic.failures.front();

    // Alt+Space opens the system menu of the dialog; Escape leaves it, Enter then means OK.
    TestResponder menu(
        "wait Kalvero Selbstentpackendes Archiv\n"
        "key Alt+Space\n"
        "expect Wiederherstellen\n"
        "key Escape\n"
        "key Enter\n");
    EXPECT_EQ(RunPartDialog(), IDOK);
    EXPECT_TRUE(menu.failures.empty()) << menu.failures.front();
    EXPECT_EQ(menu.responder->CurrentStatus(), Status::Done);

    // Ctrl+H is the control character of Backspace, which the edit takes as one.
    TestResponder control(
        "wait Kalvero Selbstentpackendes Archiv\n"
        "key Shift+Tab\n"
        "type ABC\n"
        "key Ctrl+H\n"
        "key Enter\n");
    EXPECT_EQ(RunPartDialog(), IDOK);
    EXPECT_TRUE(control.failures.empty()) << control.failures.front();
    EXPECT_EQ(typedText, "AB");
}

TEST_F(ResponderTest, FinishFailsAScriptWithStepsLeft) {
    TestResponder run("wait Etwas\n");
    // No message is pumped before this call, so the step has had no chance to run and must be
    // reported as left over.
    run.responder->Finish();
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_NE(run.failures[0].find("the program ended before line 1 (wait Etwas) was done"),
              std::string::npos)
        << run.failures[0];

    TestResponder done("");
    done.responder->Finish();
    EXPECT_EQ(done.responder->CurrentStatus(), Status::Done)
        << "a script without steps is done from the start";
    EXPECT_TRUE(done.failures.empty());
}

TEST_F(ResponderTest, DefaultFailureEndsTheProcess) {
    // The block runs in a child process, as no on_failure is set and the default ends the process.
    // The expected text is a regular expression matched against stderr, hence the escaped
    // parentheses.
    EXPECT_EXIT(
        {
            Options options;
            options.step_timeout_ms = 50;
            Responder responder(Parse("wait Niemals\n"), options);
            responder.Install();
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        },
        ::testing::ExitedWithCode(kFailureExitCode),
        "responder: line 1 \\(wait Niemals\\) timed out");
}

TEST(StartScript, ReadsAndReportsErrors) {
    StartHeadless();
    std::string error;
    EXPECT_EQ(StartScript("/nonexistent/script.txt", {}, &error), nullptr);
    EXPECT_EQ(error, "cannot read the script /nonexistent/script.txt");
    std::filesystem::create_directories(SFX_TEST_TMP);
    const std::string path = std::string(SFX_TEST_TMP) + "/bad_script.txt";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before StartScript opens it. A named stream would still hold the text in its buffer.
    std::ofstream(path) << "wait A\nklick B\n";
    EXPECT_EQ(StartScript(path, {}, &error), nullptr);
    EXPECT_EQ(error, path + ": line 2: unknown command 'klick'");
    std::ofstream(path) << "wait A\n";
    auto responder = StartScript(path, {}, &error);
    ASSERT_NE(responder, nullptr);
    EXPECT_EQ(responder->CurrentStatus(), Status::Running);
}

}  // namespace
}  // namespace platform::responder
