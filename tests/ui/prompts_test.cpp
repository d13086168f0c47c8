// The prompts on their real dialogs, answered through the responder: what each shows, what each
// answer returns and changes, the keys that close a dialog and those that do not, which dialogs
// stay on top, where their controls sit, and a picture of each.
#include "common/prompts.h"

#include <string.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/controls/icons.h"
#include "platform/controls/resources.h"
#include "platform/user/inspect.h"
#include "resources/resources.h"
#include "common/globals.h"
#include "support/program_windows.h"
#include "support/prompt_reading.h"
#include "support/prompt_script.h"
#include "ui/center_window.h"

namespace {

using testsupport::Prompt;
using testsupport::PromptAnswer;
using testsupport::PromptScript;
using testsupport::WindowClass;
using testsupport::WindowText;

// Texts in code page 1252 (\xE4 ä, \xF6 ö, \xFC ü, \xDC Ü).
constexpr const char* kProgramCaption = "Kalvero Selbstentpackendes Archiv";

// Collects direct children only, from the top of the z-order down. ExpectLaidOutAsTemplate pairs
// entry i with item i of a template, so this order matters; a window without children gives an
// empty vector.
std::vector<HWND> ChildrenOf(HWND hwnd) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// The low four bits of a static control's style hold a number, not separate flags, so they are
// compared as a whole: SS_ICON is 3, and testing single bits would also match SS_CENTER (1) and
// SS_RIGHT (2).
bool IsIcon(HWND control) {
    return WindowClass(control) == "STATIC" &&
           (static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)) & 0x0F) == SS_ICON;
}

// Copies the text with its terminating zero, so at most kDialogTextSize - 1 characters pass. The
// fatal assertion leaves only this helper: the buffer then stays as it was and the calling test
// goes on.
void SetText(char* buffer, const std::string& text) {
    ASSERT_LT(text.size(), static_cast<size_t>(kDialogTextSize));
    memcpy(buffer, text.c_str(), text.size() + 1);
}

class PromptsTest : public ::testing::Test {
protected:
    // Prompts and tests share globals such as cancelRequested, destPath and overwriteAnswer, so
    // each test begins with a reset. It runs once per test, not per table row; loops whose rows
    // change a global set it again themselves.
    void SetUp() override { ResetGlobalState(); }
};

// The drive is a zero-based index, 0 for A: and 1 for B:, while the disk number is shown as given.
// A refusal returns 0 and also sets cancelRequested, by button and by Escape alike.
TEST_F(PromptsTest, DiskPromptAsksForTheDiskInItsDrive) {
    struct Case {
        const char* name;
        int16_t volume;
        int16_t drive;
        const char* question;
        PromptAnswer answer;
        int16_t result;
        // Expected cancelRequested after the prompt: 1 in exactly the rows whose result is 0.
        int16_t cancelAfter;
    } cases[] = {
        // clang-format off
        {"OK", 3, 1, "Bitte legen Sie Datentr\xE4ger 3 in Laufwerk B: ein",
         {.prompt = Prompt::kForDisk, .result = 1}, 1, 0},
        {"Abbrechen", 2, 0, "Bitte legen Sie Datentr\xE4ger 2 in Laufwerk A: ein",
         {.prompt = Prompt::kForDisk, .result = 0}, 0, 1},
        {"Escape", 12, 0, "Bitte legen Sie Datentr\xE4ger 12 in Laufwerk A: ein",
         {.prompt = Prompt::kForDisk, .result = 0, .input = "key Escape"}, 0, 1},
        {"Enter takes OK", 2, 1, "Bitte legen Sie Datentr\xE4ger 2 in Laufwerk B: ein",
         {.prompt = Prompt::kForDisk, .result = 1, .input = "key Enter"}, 1, 0},
        // clang-format on
    };
    // The rows are not const because each round stores its own action in the answer. That action
    // refers to locals of the round, so it has to run before the round ends, which it does while
    // the prompt is open.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have set the flag, and the prompt is expected to leave it at 0 on OK,
        // so it is cleared for every row.
        cancelRequested = 0;
        bool plainBox = false;
        // Runs while the box is open, the only time its window can be inspected. It just records
        // what it sees; plainBox starts false, so an action that never ran fails the check below.
        c.answer.action = [&] {
            HWND box = GetActiveWindow();
            // Looking for a missing IDYES as well as for OK and Cancel tells this box from one
            // with Yes, No and Cancel.
            plainBox = GetWindow(box, GW_OWNER) == hwndMain && GetDlgItem(box, IDOK) &&
                       GetDlgItem(box, IDCANCEL) && !GetDlgItem(box, IDYES);
            for (HWND child : ChildrenOf(box)) plainBox = plainBox && !IsIcon(child);
        };
        PromptScript script;
        script.Then(c.answer);
        EXPECT_EQ(AskForDisk(c.volume, c.drive), c.result);
        EXPECT_EQ(cancelRequested, c.cancelAfter);
        // Fatal, because the next line takes the first entry, which an empty record does not have.
        ASSERT_EQ(script.Calls().size(), 1u);
        const auto& call = script.Calls()[0];
        EXPECT_EQ(call.caption, kProgramCaption);
        EXPECT_EQ(call.message, c.question);
        EXPECT_EQ(call.number, c.volume);
        EXPECT_EQ(call.driveIndex, c.drive);
        EXPECT_TRUE(plainBox) << "OK and Abbrechen, no icon, owned by the wizard window";
    }
}

// The buffer is both the path offered and the place for the answer: OK or Enter writes back what
// the edit holds, even an empty text, and every way of refusing returns 0 with the buffer
// unchanged.
TEST_F(PromptsTest, PartLocationAnswers) {
    const std::string path = "A:\\ARCHIV\\SETUP.EXE";
    // 3 characters for the root plus kDialogTextSize - 4 make kDialogTextSize - 1, the longest
    // path that still fits a dialog text buffer with its terminating zero.
    const std::string longest = "C:\\" + std::string(kDialogTextSize - 4, 'T');
    struct Case {
        const char* name;
        std::string path;
        PromptAnswer answer;
        // Value of cancelRequested going in, and the one expected coming out. One row starts with
        // 1 to show that a refusal does not clear a cancel that is already set.
        int16_t cancelBefore;
        int16_t result;
        std::string pathAfter;
    } cases[] = {
        // clang-format off
        {"OK unedited", path, {.prompt = Prompt::kPartLocation, .result = 1}, 0, 1, path},
        {"OK edited", path, {.prompt = Prompt::kPartLocation, .result = 1,
                             .text = "D:\\TEILE\\SETUP.EXE"}, 0, 1, "D:\\TEILE\\SETUP.EXE"},
        {"OK emptied", path, {.prompt = Prompt::kPartLocation, .result = 1, .text = ""}, 0, 1, ""},
        {"Enter in the edit", path, {.prompt = Prompt::kPartLocation,
                                     .input = "type X:\\NEU\nkey Enter"}, 0, 1, "X:\\NEU"},
        {"Tab to OK", path, {.prompt = Prompt::kPartLocation,
                             .input = "type Y:\\TEIL\nkey Tab\nkey Enter"}, 0, 1, "Y:\\TEIL"},
        {"299 characters unedited", longest, {.prompt = Prompt::kPartLocation, .result = 1}, 0, 1,
         longest},
        {"Abbrechen", path, {.prompt = Prompt::kPartLocation, .result = 0}, 0, 0, path},
        {"Abbrechen keeps a set cancel", path, {.prompt = Prompt::kPartLocation, .result = 0}, 1,
         0, path},
        {"Escape", path, {.prompt = Prompt::kPartLocation, .result = 0, .input = "key Escape"}, 0,
         0, path},
        {"Close in the system menu", path, {.prompt = Prompt::kPartLocation, .result = 0,
                                            .input = "key Alt+F4"}, 0, 0, path},
        // clang-format on
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        cancelRequested = c.cancelBefore;
        char buffer[kDialogTextSize];
        SetText(buffer, c.path);
        bool focusInEdit = false;  // the focus starts in the location field, its text selected
        DWORD selection = 0;
        // Focus and selection are read here because the edit is gone once the prompt returns.
        c.answer.action = [&] {
            HWND edit = GetDlgItem(GetActiveWindow(), IDC_ANSWER);
            focusInEdit = GetFocus() == edit;
            // EM_GETSEL packs the start of the selection into the low word and its end into the
            // high word. For the 19 characters of A:\ARCHIV\SETUP.EXE a full selection reads as 0
            // and 19.
            selection = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
        };
        PromptScript script;
        script.Then(c.answer);
        EXPECT_EQ(AskPartLocation(buffer, 4, 2), c.result);
        EXPECT_TRUE(focusInEdit);
        EXPECT_EQ(LOWORD(selection), 0);
        EXPECT_EQ(HIWORD(selection), c.path.size());
        EXPECT_EQ(std::string(buffer), c.pathAfter);
        EXPECT_EQ(cancelRequested, c.cancelBefore) << "the part prompt leaves the flag alone";
        ASSERT_EQ(script.Calls().size(), 1u);
        const auto& call = script.Calls()[0];
        EXPECT_EQ(call.caption, kProgramCaption);
        EXPECT_EQ(call.message, "Bitte geben Sie den Standort von Teil 4 des Archivs an.");
        EXPECT_EQ(call.number, 4);
        // Compared with the path going in, not with pathAfter: the record holds the text as the
        // dialog opened, also in the rows that edit it afterwards.
        EXPECT_EQ(call.text, c.path) << "the edit starts with the path";
    }
}

// Unlike the part prompt, a refused password sets cancelRequested. The answer buffer is written
// only on OK, where an empty password is accepted too.
TEST_F(PromptsTest, PasswordAnswers) {
    const std::string member = "BRIEFE\\GEHEIM.TXT";
    // The longest member name that fits a dialog text buffer. The sentence built around it is
    // longer than kDialogTextSize, and the message check below expects it whole.
    const std::string longest(kDialogTextSize - 1, 'N');
    struct Case {
        const char* name;
        std::string member;
        PromptAnswer answer;
        int16_t result;
        // Expected buffer after the prompt. The rows that refuse expect the word put there
        // beforehand, which proves that nothing was copied.
        std::string answerAfter;
        int16_t cancelAfter;
    } cases[] = {
        // clang-format off
        {"typed", member, {.prompt = Prompt::kPassword, .result = 1, .text = "Geheim"}, 1,
         "Geheim", 0},
        {"empty OK", member, {.prompt = Prompt::kPassword, .result = 1}, 1, "", 0},
        {"Enter", member, {.prompt = Prompt::kPassword, .input = "type abc\nkey Enter"}, 1, "abc",
         0},
        {"299-character name", longest, {.prompt = Prompt::kPassword, .result = 1, .text = "x"},
         1, "x", 0},
        {"Abbrechen", member, {.prompt = Prompt::kPassword, .result = 0}, 0, "unber\xFChrt", 1},
        {"Escape", member, {.prompt = Prompt::kPassword, .result = 0, .input = "key Escape"}, 0,
         "unber\xFChrt", 1},
        {"Close in the system menu", member, {.prompt = Prompt::kPassword, .result = 0,
                                              .input = "key Alt+F4"}, 0, "unber\xFChrt", 1},
        // clang-format on
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        cancelRequested = 0;
        // Puts an old text into the shared dialog buffer. The edit must still open empty, so
        // neither this text nor an earlier answer may show up in the password field.
        SetText(dialogText, "left over");
        // Starts as something other than the expected empty text, so the check cannot pass unless
        // the action has read the edit.
        std::string editAtStart = "?";
        bool focusInEdit = false;
        c.answer.action = [&] {
            HWND edit = GetDlgItem(GetActiveWindow(), IDC_ANSWER);
            editAtStart = WindowText(edit);
            focusInEdit = GetFocus() == edit;
        };
        char answer[kDialogTextSize];
        SetText(answer, "unber\xFChrt");
        PromptScript script;
        script.Then(c.answer);
        EXPECT_EQ(AskPassword(c.member.c_str(), answer), c.result);
        EXPECT_EQ(std::string(answer), c.answerAfter);
        EXPECT_EQ(cancelRequested, c.cancelAfter);
        ASSERT_EQ(script.Calls().size(), 1u);
        const auto& call = script.Calls()[0];
        EXPECT_EQ(call.caption, kProgramCaption);
        EXPECT_EQ(call.message, "Die Datei " + c.member +
                                    " ist verschl\xFCsselt.  Bitte geben Sie das "
                                    "Entschl\xFCsselungskennwort an.");
        // For this prompt the recorded text is the member's name, not the content of the edit;
        // that is why editAtStart is read separately.
        EXPECT_EQ(call.text, c.member);
        EXPECT_EQ(editAtStart, "");
        EXPECT_TRUE(focusInEdit);
    }
}

// Looks at what the edit draws, since its window text would give the password in clear. The six
// letters of Geheim must appear as one run of six asterisks.
TEST_F(PromptsTest, PasswordIsShownMasked) {
    std::vector<std::string> drawn;
    PromptScript script;
    // The keys in "before" are played before the action looks, so the edit is already filled when
    // its drawing is read. The prompt is then accepted, with the typed word as the answer.
    script.Then(
        {.prompt = Prompt::kPassword,
         .action =
             [&] { drawn = platform::user::DrawnTexts(GetDlgItem(GetActiveWindow(), IDC_ANSWER)); },
         .before = "type Geheim"});
    char answer[kDialogTextSize];
    EXPECT_EQ(AskPassword("A.TXT", answer), 1);
    EXPECT_STREQ(answer, "Geheim");
    EXPECT_EQ(drawn, std::vector<std::string>{"******"});
}

// The three buttons return 0 for Ja, 1 for Nein and 2 for Ja zu Allem. Escape and Alt+F4 must
// leave the dialog open: they are sent first, and a different button then gives the answer. Escape
// is followed by 2, which neither Ja nor a declined question returns.
TEST_F(PromptsTest, OverwriteAnswers) {
    const std::string path = "C:\\ZIEL\\BRIEF.TXT";
    // 3 + (kPathSize - 4) = kPathSize - 1 characters, the longest path that leaves room for the
    // terminating zero in a buffer of kPathSize.
    const std::string longest = "C:\\" + std::string(kPathSize - 4, 'L');
    struct Case {
        const char* name;
        std::string path;
        PromptAnswer answer;
        int16_t result;
    } cases[] = {
        // clang-format off
        {"Ja", path, {.prompt = Prompt::kOverwrite, .result = 0}, 0},
        {"Nein", path, {.prompt = Prompt::kOverwrite, .result = 1}, 1},
        {"Ja zu Allem", path, {.prompt = Prompt::kOverwrite, .result = 2}, 2},
        {"Escape changes nothing", path,
         {.prompt = Prompt::kOverwrite, .result = 2, .before = "key Escape"}, 2},
        {"no system menu to close it", path,
         {.prompt = Prompt::kOverwrite, .result = 0, .before = "key Alt+F4"}, 0},
        {"Enter takes Ja", path, {.prompt = Prompt::kOverwrite, .input = "key Enter"}, 0},
        {"the mnemonic of Nein", path, {.prompt = Prompt::kOverwrite, .input = "type n"}, 1},
        {"259-character path", longest, {.prompt = Prompt::kOverwrite, .result = 2}, 2},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // AskOverwrite takes no arguments; the path in its question comes from this global, so it
        // must be set before the call.
        SetText(destPath, c.path);
        overwriteAnswer = 2;  // from an earlier question: it must not carry over
        PromptScript script;
        script.Then(c.answer);
        EXPECT_EQ(AskOverwrite(), c.result);
        EXPECT_EQ(cancelRequested, 0);
        ASSERT_EQ(script.Calls().size(), 1u);
        const auto& call = script.Calls()[0];
        // The literal is split after the escape because a hexadecimal escape takes in every hex
        // digit that follows, and the "b" of the word is one: unsplit, \xDCb would be read as a
        // single character too large for a char.
        EXPECT_EQ(call.caption,
                  "\xDC"
                  "berschreiben Confirmieren");
        EXPECT_EQ(call.message, "Die Datei \"" + c.path +
                                    "\" existiert bereits.  \xDC"
                                    "berschreiben?");
        EXPECT_EQ(call.text, c.path);
    }
}

// Returns 1 for abandoning and 0 for going on. The Escape row answers with 1 afterwards, so an
// Escape that had closed the dialog as Weiter would show up as 0.
TEST_F(PromptsTest, ConfirmCancelAnswers) {
    struct Case {
        const char* name;
        PromptAnswer answer;
        int16_t result;
    } cases[] = {
        // clang-format off
        {"Abbrechen", {.prompt = Prompt::kConfirmCancel, .result = 1}, 1},
        {"Weiter", {.prompt = Prompt::kConfirmCancel, .result = 0}, 0},
        {"Escape changes nothing",
         {.prompt = Prompt::kConfirmCancel, .result = 1, .before = "key Escape"}, 1},
        {"no system menu to close it",
         {.prompt = Prompt::kConfirmCancel, .result = 0, .before = "key Alt+F4"}, 0},
        {"Enter takes Weiter", {.prompt = Prompt::kConfirmCancel, .input = "key Enter"}, 0},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromptScript script;
        script.Then(c.answer);
        EXPECT_EQ(ConfirmCancel(), c.result);
        EXPECT_EQ(cancelRequested, 0) << "the caller sets it";
        ASSERT_EQ(script.Calls().size(), 1u);
        EXPECT_EQ(script.Calls()[0].caption, "Entpackung Abbrechen");
        // Split after \xF6 and \xFC for the same reason as the overwrite caption: the "c" that
        // follows would be taken into the escape.
        EXPECT_EQ(script.Calls()[0].message,
                  "Das Archiv ist noch nicht v\xF6llig entpackt.\n"
                  "Wenn Sie wirklich die Entpackung abbrechen m\xF6"
                  "chten, dr\xFC"
                  "cken Sie "
                  "auf 'Abbrechen'. Wenn Sie damit weitermachen m\xF6"
                  "chten, dr\xFC"
                  "cken Sie "
                  "auf 'Weiter'.");
    }
}

// Dialogs 107, 110 and 120 stay above other top-level windows, 108 does not; all are owned by
// the wizard window, which is disabled while they are open.
TEST_F(PromptsTest, OwnerAndTopmost) {
    // What a dialog showed while it was open. All fields start false, so a dialog whose action
    // never ran fails the owner checks, even in the row that expects no topmost style.
    struct Seen {
        bool topmost = false;
        bool owned = false;
        bool ownerDisabled = false;
    };
    Seen part, password, overwrite, abandon;
    // Makes an action that fills the given Seen. It keeps a reference to the caller's object, so
    // the four results are declared before the script and outlive every dialog.
    const auto look = [](Seen& seen) {
        return [&seen] {
            HWND dialog = GetActiveWindow();
            seen.topmost = (GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            seen.owned = GetWindow(dialog, GW_OWNER) == hwndMain;
            seen.ownerDisabled = !IsWindowEnabled(hwndMain);
        };
    };
    PromptScript script;
    // The answers are used up in this order, so the four prompts below must be called in the same
    // order; a different dialog would end the test.
    script.PartLocation(1, std::nullopt, look(part))
        .Password(1, "", look(password))
        .Overwrite(1, look(overwrite))
        .ConfirmCancel(0, look(abandon));
    char path[kDialogTextSize] = "C:\\SETUP.EXE";
    char answer[kDialogTextSize];
    AskPartLocation(path, 2, 2);
    AskPassword("A.TXT", answer);
    AskOverwrite();
    ConfirmCancel();
    // Zero answers left means that all four dialogs really came up, so the results below were
    // filled.
    EXPECT_EQ(script.Unanswered(), 0u);
    const struct {
        const char* name;
        const Seen& seen;
        bool topmost;
    } rows[] = {{"110", part, true},
                {"120", password, true},
                {"108", overwrite, false},
                {"107", abandon, true}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.seen.topmost, row.topmost) << row.name;
        EXPECT_TRUE(row.seen.owned) << row.name;
        EXPECT_TRUE(row.seen.ownerDisabled) << row.name;
    }
    EXPECT_TRUE(IsWindowEnabled(hwndMain)) << "enabled again afterwards";
}

// A dialog that cannot be made (here: an instance without the program's resources) is a cancel
// for the part and password prompts, "Nein" for the overwrite question and "Weiter" for the
// abandon question.
TEST_F(PromptsTest, DialogBoxFailureCountsAsACancel) {
    PromptScript script;  // no dialog may come up
    // A made-up handle under which no dialog template can be found. It has to be in place before
    // the first prompt, since every prompt below is meant to fail on it.
    hInst = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x3C00));
    char path[kDialogTextSize] = "C:\\SETUP.EXE";
    EXPECT_EQ(AskPartLocation(path, 2, 2), 0);
    EXPECT_STREQ(path, "C:\\SETUP.EXE");
    // Checked between the two prompts on purpose: a failed part prompt leaves the flag at 0, and
    // the failed password prompt below raises it to 1.
    EXPECT_EQ(cancelRequested, 0);
    char answer[kDialogTextSize] = "unchanged";
    EXPECT_EQ(AskPassword("A.TXT", answer), 0);
    EXPECT_STREQ(answer, "unchanged");
    EXPECT_EQ(cancelRequested, 1);
    // Stands for an earlier "Ja zu Allem". The failed question must still return 1, or files would
    // be overwritten without anyone having been asked.
    overwriteAnswer = 2;
    EXPECT_EQ(AskOverwrite(), 1);
    EXPECT_EQ(ConfirmCancel(), 0);
    EXPECT_TRUE(script.Calls().empty());
}

// The extraction's error question and the wizard's folder question are answered by caption,
// and what they say is recorded.
TEST_F(PromptsTest, MessageBoxesAreAnsweredByCaption) {
    const char* const question = "Ein Fehler trat auf.  Nochmals versuchen?";
    PromptScript script;
    // Three answers for the same caption are handed out in the order they were added, so three
    // identical questions below get Yes, No and Cancel.
    script.Box("Entpackungs Fehler", IDYES)
        .Box("Entpackungs Fehler", IDNO)
        .Box("Entpackungs Fehler", IDCANCEL)
        .Box("Zielordner", IDNO);
    EXPECT_EQ(MessageBox(hwndMain, question, "Entpackungs Fehler", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(MessageBox(hwndMain, question, "Entpackungs Fehler", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBox(hwndMain, question, "Entpackungs Fehler", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(hwndMain, "Ordner anlegen?", "Zielordner", MB_YESNO), IDNO);
    ASSERT_EQ(script.Calls().size(), 4u);
    // For a message box the record keeps the whole question as its text, next to the caption.
    EXPECT_EQ(script.Calls()[0].prompt, Prompt::kMessageBox);
    EXPECT_EQ(script.Calls()[0].text, question);
    EXPECT_EQ(script.Calls()[3].caption, "Zielordner");
    EXPECT_EQ(script.Calls()[3].text, "Ordner anlegen?");
}

// For fuzzers: every dialog without an answer is declined as a user declines it.
TEST_F(PromptsTest, UnscriptedDialogsAreDeclinedWhenAsked) {
    PromptScript script;
    script.CancelUnscripted();
    char path[kDialogTextSize] = "C:\\SETUP.EXE";
    EXPECT_EQ(AskPartLocation(path, 2, 2), 0);
    EXPECT_EQ(cancelRequested, 0);
    EXPECT_EQ(AskOverwrite(), 1);
    EXPECT_EQ(ConfirmCancel(), 0);
    EXPECT_EQ(MessageBox(hwndMain, "?", "Entpackungs Fehler", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(hwndMain, "?", "Zielordner", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(hwndMain, "!", "Hinweis", MB_OK), IDOK);
    // Comes last because declining it raises cancelRequested, while the flag has to be still 0
    // after the part prompt above.
    EXPECT_EQ(AskForDisk(2, 0), 0);
    EXPECT_EQ(cancelRequested, 1);
    // Declined dialogs are recorded like answered ones: three prompts, three message boxes and the
    // disk prompt.
    EXPECT_EQ(script.Calls().size(), 7u);
}

// A dialog the script does not expect ends the test loudly, naming what it showed.
TEST_F(PromptsTest, UnexpectedDialogsAbort) {
    // Each death check runs its block in a separate process and matches the text against what that
    // process wrote to standard error. The test itself survives, so three aborts can follow one
    // another: an empty script, the wrong kind of prompt, and a box with the wrong caption.
    EXPECT_DEATH(
        {
            PromptScript script;
            ConfirmCancel();
        },
        "no scripted answer left: ConfirmCancel");
    EXPECT_DEATH(
        {
            PromptScript script;
            script.Overwrite(0);
            ConfirmCancel();
        },
        "expected AskOverwrite next: ConfirmCancel");
    EXPECT_DEATH(
        {
            PromptScript script;
            script.Box("Zielordner", IDYES);
            MessageBox(hwndMain, "?", "Entpackungs Fehler", MB_YESNOCANCEL);
        },
        "expected MessageBox \"Zielordner\" next");
}

// Centring may move the window and nothing else: its size, the active window and the window at the
// top of the z-order are all compared with their state before the call.
TEST_F(PromptsTest, CenterWindowKeepsSizeZOrderAndActivation) {
    testsupport::ProgramWindows windows;
    struct Case {
        int width, height;
        // Half of what the screen leaves over: for 200 x 100 that is (640 - 200) / 2 = 220 and
        // (480 - 100) / 2 = 190. A window larger than the screen gets a negative position.
        int x, y;  // on the 640 x 480 screen
    } cases[] = {
        {200, 100, 220, 190},
        {639, 479, 0, 0},
        {641, 481, 0, 0},     // -1 / 2 truncates toward zero
        {701, 300, -30, 90},  // -61 / 2 too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Starts at 5, 7, a position no row expects, so a window that was not moved fails.
        HWND window = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 5, 7, c.width, c.height,
                                   nullptr, nullptr, nullptr, nullptr);
        // Showing a new window can change the activation, so the main window is made active again
        // before the state to compare with is taken.
        SetActiveWindow(hwndMain);
        const HWND top = GetWindow(hwndMain, GW_HWNDFIRST);
        CenterWindow(window);
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        EXPECT_EQ(GetActiveWindow(), hwndMain);
        EXPECT_EQ(GetWindow(hwndMain, GW_HWNDFIRST), top);
        DestroyWindow(window);
    }
}

// The pixels of units: the template's font made as the dialog manager makes it (bold, at its
// point size for the screen), its average width and height a quarter and an eighth of a unit.
struct Units {
    int x = 0;
    int y = 0;
};

// Measures in a memory device context, so no window is needed. The result depends on the screen's
// resolution and the installed font, which is why expected positions are computed and not written
// down as pixels.
Units UnitsOf(const DLGTEMPLATEDEF& dialog) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Points to pixels, with 36, half of 72, added to round to the nearest: 8 points at 96 dots
    // per inch give (768 + 36) / 72 = 11, where plain division would give 10.
    const int height = (dialog.pointSize * GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72;
    // The negative height asks for the height of the characters without internal leading; a
    // positive one would mean the whole cell and give a smaller font.
    HFONT font =
        CreateFont(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, dialog.faceName);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The font must be out of the device context before it is deleted, so the previous one is
    // selected back first.
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return {metrics.tmAveCharWidth, metrics.tmHeight};
}

// Checks the open dialog against its template: its client size, each control's class, id,
// style, position and size (an icon control takes its icon's 32 x 32), and its place in the
// middle of the screen.
void ExpectLaidOutAsTemplate(HWND dialog, const DLGTEMPLATEDEF& t, const char* name) {
    SCOPED_TRACE(name);
    const Units u = UnitsOf(t);
    // With a width of 0 every expected horizontal position would be 0 too, and the checks would
    // say nothing about the layout.
    ASSERT_GT(u.x, 0);
    RECT client, outer;
    GetClientRect(dialog, &client);
    GetWindowRect(dialog, &outer);
    // Multiplies before dividing, so the fraction is dropped once at the end: 35 units at 7 pixels
    // are 245 / 4 = 61. A client rectangle starts at 0, 0, so right and bottom are its size.
    EXPECT_EQ(client.right, t.cx * u.x / 4);
    EXPECT_EQ(client.bottom, t.cy * u.y / 8);
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);
    // Control rectangles come in screen coordinates, template positions count from the client
    // area. Subtracting this origin takes out the dialog's place, border and caption.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    const std::vector<HWND> controls = ChildrenOf(dialog);
    // Fatal, because the loop below indexes the controls by template item; with fewer controls it
    // would read past the end.
    ASSERT_EQ(controls.size(), static_cast<size_t>(t.itemCount));
    for (int i = 0; i < t.itemCount; ++i) {
        const DLGITEMDEF& item = t.items[i];
        HWND control = controls[static_cast<size_t>(i)];
        SCOPED_TRACE("control " + std::to_string(i));
        EXPECT_EQ(WindowClass(control), item.className);
        // Both sides are cut to 16 bits so that an id of -1 compares equal whether it comes back
        // as -1 or as 65535.
        EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(control)), static_cast<WORD>(item.id));
        const DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
        // Only the bits the template asks for must be present; the window may carry more of its
        // own.
        EXPECT_EQ(style & item.style, item.style);
        RECT r;
        GetWindowRect(control, &r);
        EXPECT_EQ(r.left - origin.x, item.x * u.x / 4);
        EXPECT_EQ(r.top - origin.y, item.y * u.y / 8);
        const bool icon = IsIcon(control);
        EXPECT_EQ(r.right - r.left, icon ? 32 : item.cx * u.x / 4);
        EXPECT_EQ(r.bottom - r.top, icon ? 32 : item.cy * u.y / 8);
    }
}

// Where the icon control of dialog 107 stands, the screen shows icon 100 pixel for pixel.
int IconPixelsAmiss(HWND dialog) {
    HWND icon = nullptr;
    for (HWND control : ChildrenOf(dialog))
        if (IsIcon(control)) icon = control;
    if (!icon) return -1;
    RECT r;
    GetWindowRect(icon, &r);
    const auto& screen = platform::user::ComposeScreen();
    int amiss = 0;
    for (int y = 0; y < archiveIcon.height; ++y) {
        for (int x = 0; x < archiveIcon.width; ++x) {
            const char c = archiveIcon.rows[y][x];
            // A blank in the icon's rows is a transparent pixel: the dialog's background shows
            // there, so there is no colour to compare.
            if (c == ' ') continue;
            // One hex digit per pixel: '7' gives 7, 'C' gives 'C' - 'A' + 10 = 12.
            const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
            // The top byte is forced to the same value on both sides, so that only the colour
            // decides.
            const uint32_t want = platform::controls::IconColor(digit) | 0xFF000000u;
            if ((screen.Pixel(r.left + x, r.top + y) | 0xFF000000u) != want) ++amiss;
        }
    }
    return amiss;
}

// Secures what IconPixelsAmiss relies on: rows as long as the stated width, holding nothing but
// blanks and upper-case hex digits. A lower-case digit would be decoded to a wrong colour number.
TEST_F(PromptsTest, IconIsThirtyTwoSquareInSixteenColours) {
    ASSERT_EQ(archiveIcon.width, 32);
    ASSERT_EQ(archiveIcon.height, 32);
    for (int y = 0; y < 32; ++y) {
        const std::string row = archiveIcon.rows[y];
        EXPECT_EQ(row.size(), 32u) << "row " << y;
        EXPECT_EQ(row.find_first_not_of(" 0123456789ABCDEF"), std::string::npos) << "row " << y;
    }
}

// The five prompts' pictures go to the test output folder; each dialog is checked against its
// template and the abandon dialog shows the program's icon.
TEST_F(PromptsTest, PicturesAndLayout) {
    const std::string folder = testsupport::OutputFolder();
    const char* const pictures[] = {"prompt_disk.png", "prompt_part_location.png",
                                    "prompt_password.png", "prompt_overwrite.png",
                                    "prompt_abandon.png"};
    // Pictures of earlier runs are removed first, so that a file found there afterwards comes from
    // this run.
    for (const char* picture : pictures) std::filesystem::remove(folder + "/" + picture);
    // Neither a pixel count nor the -1 for a missing icon, so a failure with -2 means the action
    // never ran.
    int iconAmiss = -2;
    PromptScript script;
    // Each picture is taken in "before", ahead of the layout check. The disk prompt gets a picture
    // only: it is a message box and has no template to be compared with.
    script.Then({.prompt = Prompt::kForDisk, .before = "shot prompt_disk.png"})
        .Then({.prompt = Prompt::kPartLocation,
               .action =
                   [] { ExpectLaidOutAsTemplate(GetActiveWindow(), partLocationDialog, "110"); },
               .before = "shot prompt_part_location.png"})
        .Then({.prompt = Prompt::kPassword,
               .action = [] { ExpectLaidOutAsTemplate(GetActiveWindow(), passwordDialog, "120"); },
               .before = "type Geheim\nshot prompt_password.png"})
        .Then({.prompt = Prompt::kOverwrite,
               .result = 0,
               .action = [] { ExpectLaidOutAsTemplate(GetActiveWindow(), overwriteDialog, "108"); },
               .before = "shot prompt_overwrite.png"})
        .Then({.prompt = Prompt::kConfirmCancel,
               .result = 0,
               .action =
                   [&] {
                       ExpectLaidOutAsTemplate(GetActiveWindow(), abandonDialog, "107");
                       iconAmiss = IconPixelsAmiss(GetActiveWindow());
                   },
               .before = "shot prompt_abandon.png"});
    char path[kDialogTextSize] = "A:\\SETUP.EXE";
    char answer[kDialogTextSize];
    SetText(destPath, "C:\\ZIEL\\BRIEF.TXT");
    AskForDisk(2, 0);
    AskPartLocation(path, 2, 0);
    AskPassword("BRIEF.TXT", answer);
    AskOverwrite();
    ConfirmCancel();
    EXPECT_EQ(script.Unanswered(), 0u);
    EXPECT_EQ(iconAmiss, 0) << "pixels of icon 100 that dialog 107 does not show";
    for (const char* picture : pictures) {
        std::error_code error;
        EXPECT_GT(std::filesystem::file_size(folder + "/" + picture, error), 0u) << picture;
    }
}

// Compares addresses, not contents: the resource lookup must return the very objects that the
// layout and icon tests read, so those tests speak for what the program loads.
TEST_F(PromptsTest, ProgramResourcesHoldTheTemplatesAndTheIcon) {
    testsupport::ProgramWindows windows;
    const struct {
        LPCSTR type;
        int id;
        const void* data;
    } rows[] = {{RT_DIALOG, 107, &abandonDialog},
                {RT_DIALOG, 108, &overwriteDialog},
                {RT_DIALOG, 110, &partLocationDialog},
                {RT_DIALOG, 120, &passwordDialog},
                {RT_ICON, 100, &archiveIcon}};
    for (const auto& row : rows)
        EXPECT_EQ(platform::controls::FindProgramResource(hInst, row.type, row.id), row.data)
            << row.id;
    EXPECT_NE(LoadIcon(hInst, MAKEINTRESOURCE(100)), nullptr);
}

}  // namespace
