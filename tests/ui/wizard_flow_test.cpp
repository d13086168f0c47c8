// The wizard's page flow, run as a user meets it: the program started on the layer with an
// archive from the builder on drive D:, answered by responder scripts that press keys, click
// buttons and type. Each case ends with the program, then the disk, the shell's record and the
// current folder are looked at.
#include <direct.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/globals.h"
#include "support/scratch.h"
#include "ui/pages.h"
#include "ui/wizard_run.h"

namespace {

namespace fs = std::filesystem;
using wizardtest::WizardRun;

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Five members: enough pumps on the progress page for a step there, and one large enough to be
// reported while it is written.
std::vector<mksfx::Member> Members() {
    // The welcome text expected below depends on these sizes: 13 + 30000 + 5000 + 0 + 70000 =
    // 105013 bytes, and the folder counts as one of the 5 files. Changing a member means changing
    // that line too.
    std::vector<mksfx::Member> members(5);
    members[0].name = "LIESMICH.TXT";
    members[0].data = Bytes("Willkommen.\r\n");
    members[1].name = "DATEN/EINS.BIN";
    members[1].data = testsupport::NoiseBytes(30000, 1);
    members[2].name = "DATEN/ZWEI.TXT";
    members[2].data = Bytes(std::string(5000, 'z'));
    // The trailing slash goes with the folder flag. It has no data, and after the run it is looked
    // for as a directory.
    members[3].name = "LEER/";
    members[3].folder = true;
    members[4].name = "NULLEN.BIN";
    members[4].data = std::vector<uint8_t>(70000, 0);
    return members;
}

// The script's common beginnings (UTF-8).
const std::string kWelcome =
    "wait Kalvero Selbstentpackendes Archiv\n"
    "expect Testarchiv\n"
    "expect Dieses Archiv enthält 5 Datei(en) mit insgesammt 105,013 bytes\n";
// Each beginning is built from the one before it. Globals of one source file are initialised from
// top to bottom, so these strings must stay in this order and ahead of kCases, which uses them.
const std::string kFolder = kWelcome +
                            "key Enter\n"
                            "expect Das Archiv wird in den folgenden Ordner entpackt:\n";
// The folder page with D:\OUT, which does not exist yet, accepted: the create question, Ja.
const std::string kProgress = kFolder +
                              "expect 103 D:\\OUT\n"
                              "key Enter\n"
                              "wait Zielordner\n"
                              "expect Der Ordner D:\\OUT existiert nicht.\n"
                              "click Ja\n"
                              "expect Dateien werden entpackt\n";
// No key is pressed between the two: the progress page gives way to the last page by itself once
// the extraction is done.
const std::string kFinish = kProgress + "expect Entpacken Fertig\n";

// One run of the program and what it must leave behind. A null pointer turns a check off, or for
// the opened file expects that nothing was opened.
struct FlowCase {
    const char* name;
    std::string script;
    // Setting it is not enough to have it opened: Alt+F4 on the last page leaves it alone, while
    // "Fertig" and Escape there open it.
    const char* runAfter;       // the settings' file to open on "Fertig"
    const char* existing;       // made in D:\ before the run: "NAME/" a folder, "NAME" a file
    // 0 is the welcome page, 1 the folder page, 2 the progress page and 3 the finished page.
    int16_t endPage;            // the page shown when the program ended
    const char* extractedInto;  // the folder (in D:\) holding every member afterwards; null: none
    const char* notMade;        // a folder (in D:\) that must not exist afterwards; null: none
    // The folder it is opened in is expected to be D:\OUT, so a case that sets this has to extract
    // there.
    const char* opened;         // the file ShellExecute was asked to open; null: no call
};

const FlowCase kCases[] = {
    {"EnterThroughEveryPage", kFinish + "key Enter\n", "", nullptr, 3, "OUT", nullptr, nullptr},
    {"EscapeOnWelcomeEndsAtOnce", kWelcome + "key Escape\n", "", nullptr, 0, nullptr, "OUT",
     nullptr},
    {"AbbrechenOnWelcomeEndsAtOnce", kWelcome + "click Abbrechen\n", "", nullptr, 0, nullptr, "OUT",
     nullptr},
    {"EscapeOnFolderPageEndsAtOnce", kFolder + "key Escape\n", "", nullptr, 1, nullptr, "OUT",
     nullptr},
    {"ClicksThroughEveryPage",
     kWelcome + "click Weiter >\nexpect Zielordner\nclick Weiter >\nwait Zielordner\nclick Ja\n"
                "expect Entpacken Fertig\nclick Fertig\n",
     "", nullptr, 3, "OUT", nullptr, nullptr},
    {"EnterOnProgressPageDoesNothing",
     kProgress + "key Enter\nexpect Entpacken Fertig\nkey Enter\n", "", nullptr, 3, "OUT", nullptr,
     nullptr},
    {"EscapeOnProgressPageNotConfirmed",
     kProgress + "key Escape\nwait Entpackung Abbrechen\nclick Weiter\nexpect Entpacken Fertig\n"
                 "key Enter\n",
     "", nullptr, 3, "OUT", nullptr, nullptr},
    {"AbbrechenOnProgressPageConfirmed",
     kProgress + "click Abbrechen\nwait Entpackung Abbrechen\nclick Abbrechen\n", "", nullptr, 2,
     nullptr, nullptr, nullptr},
    {"AltF4OnWelcome", kWelcome + "key Alt+F4\n", "", nullptr, 0, nullptr, "OUT", nullptr},
    {"AltF4OnFolderPage", kFolder + "key Alt+F4\n", "", nullptr, 1, nullptr, "OUT", nullptr},
    {"AltF4OnProgressPageAsksFirst",
     kProgress + "key Alt+F4\nwait Entpackung Abbrechen\nclick Abbrechen\n", "", nullptr, 2,
     nullptr, nullptr, nullptr},
    {"AltF4OnProgressPageNotConfirmed",
     kProgress + "key Alt+F4\nwait Entpackung Abbrechen\nclick Weiter\nexpect Entpacken Fertig\n"
                 "key Enter\n",
     "", nullptr, 3, "OUT", nullptr, nullptr},
    {"SystemMenuCloseOnWelcome", kWelcome + "key Alt+Space\nexpect Schließen\ntype s\n", "",
     nullptr, 0, nullptr, "OUT", nullptr},
    {"SystemMenuCloseOnProgressPageAsksFirst",
     kProgress + "key Alt+Space\nexpect Schließen\ntype s\nwait Entpackung Abbrechen\n"
                 "click Abbrechen\n",
     "", nullptr, 2, nullptr, nullptr, nullptr},
    {"AltF4OnFinishedPageOpensNothing", kFinish + "key Alt+F4\n", "LIESMICH.TXT", nullptr, 3, "OUT",
     nullptr, nullptr},
    {"FertigOpensRunAfter", kFinish + "click Fertig\n", "LIESMICH.TXT", nullptr, 3, "OUT", nullptr,
     "LIESMICH.TXT"},
    {"EscapeOnFinishedPageOpensRunAfter", kFinish + "key Escape\n", "LIESMICH.TXT", nullptr, 3,
     "OUT", nullptr, "LIESMICH.TXT"},
    {"BackAndNextKeepTheTypedFolder",
     kFolder + "settext 103 D:\\ANDERS\nclick < Zurück\nexpect Testarchiv\nclick Weiter >\n"
               "expect 103 D:\\ANDERS\nclick Weiter >\nwait Zielordner\n"
               "expect Der Ordner D:\\ANDERS existiert nicht.\nclick Ja\n"
               "expect Entpacken Fertig\nkey Enter\n",
     "", nullptr, 3, "ANDERS", "OUT", nullptr},
    {"NoToTheCreateQuestionKeepsThePage",
     kFolder + "settext 103 D:\\NEU\nkey Enter\nwait Zielordner\nclick Nein\n"
               "expect Das Archiv wird in den folgenden Ordner entpackt:\nexpect 103 D:\\NEU\n"
               "key Escape\n",
     "", nullptr, 1, nullptr, "NEU", nullptr},
    {"CreateQuestionMakesTheWholePath",
     kFolder + "settext 103 D:\\EINS\\ZWEI\nkey Enter\nwait Zielordner\nclick Ja\n"
               "expect Entpacken Fertig\nkey Enter\n",
     "", nullptr, 3, "EINS/ZWEI", nullptr, nullptr},
    {"ANameThatIsAFileKeepsThePage",
     kFolder + "settext 103 D:\\DATEI\nkey Enter\nwait Ordner Erstellungsfehler\n"
               "expect Der Selbstentpacker konnte den Ordner D:\\DATEI nicht erstellen.\n"
               "click OK\nexpect Das Archiv wird in den folgenden Ordner entpackt:\nkey Escape\n",
     "", "DATEI", 1, nullptr, nullptr, nullptr},
    {"AnExistingFolderIsTakenWithoutAQuestion",
     kFolder + "settext 103 D:\\DA\nkey Enter\nexpect Entpacken Fertig\nkey Enter\n", "", "DA/", 3,
     "DA", nullptr, nullptr},
    {"ATrailingBackslashNamesTheFolder",
     kFolder + "settext 103 D:\\DA\\\nkey Enter\nexpect Entpacken Fertig\nkey Enter\n", "", "DA/",
     3, "DA", nullptr, nullptr},
    {"ATrailingBackslashIsDroppedFromTheQuestion",
     kFolder + "settext 103 D:\\NEU\\\nkey Enter\nwait Zielordner\n"
               "expect Der Ordner D:\\NEU existiert nicht.\nclick Ja\nexpect Entpacken Fertig\n"
               "key Enter\n",
     "", nullptr, 3, "NEU", nullptr, nullptr},
    // The folder page from the keyboard: the folder field has the focus with the folder offered
    // selected, Tab and Shift+Tab go round the field and the buttons, Enter is "Weiter >" (or the
    // button with the focus), Escape "Abbrechen".
    {"TypedOverTheOfferedFolderAndEnter",
     kFolder + "type D:\\GETIPPT\nkey Enter\nwait Zielordner\n"
               "expect Der Ordner D:\\GETIPPT existiert nicht.\nkey Enter\n"
               "expect Entpacken Fertig\nkey Enter\n",
     "", nullptr, 3, "GETIPPT", "OUT", nullptr},
    {"EscapeInTheFolderFieldEnds", kFolder + "type D:\\X\nkey Escape\n", "", nullptr, 1, nullptr,
     "X", nullptr},
    {"TabToZurueckAndEnter",
     kFolder + "key Tab\nkey Enter\nexpect Klicken Sie 'Weiter' um den Zielordner\nkey Enter\n"
               "expect 103 D:\\OUT\ntype D:\\Y\nkey Escape\n",
     "", nullptr, 1, nullptr, "Y", nullptr},
    {"ShiftTabToAbbrechenAndEnter", kFolder + "key Shift+Tab\nkey Enter\n", "", nullptr, 1, nullptr,
     "OUT", nullptr},
    {"TabTwiceToWeiterAndEnter",
     kFolder + "key Tab\nkey Tab\nkey Enter\nwait Zielordner\nclick Nein\n"
               "expect Das Archiv wird in den folgenden Ordner entpackt:\nkey Escape\n",
     "", nullptr, 1, nullptr, "OUT", nullptr},
    {"ADriveRootPassesTheFolderTest",
     kFolder + "settext 103 D:\\\nkey Enter\nexpect Entpacken Fertig\nkey Enter\n", "", nullptr, 3,
     "", "OUT", nullptr},
};

void PrintTo(const FlowCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the wizard's fixture with the parameter, so that each row of kCases runs as a test of its
// own.
class WizardFlow : public WizardRun, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(WizardFlow, Runs) {
    const FlowCase& c = GetParam();
    mksfx::Options options;
    options.settings.title = "Testarchiv";
    options.settings.defaultFolder = "D:\\OUT";
    options.settings.runAfter = c.runAfter;
    const std::vector<mksfx::Member> members = Members();
    const std::string archive = Build(options, members);
    // Has to be on the disk before the program starts, since the folder page tests for it when the
    // typed name is accepted.
    if (c.existing) {
        const std::string name = c.existing;
        if (name.back() == '/') {
            fs::create_directories(Host(name));
        } else {
            Put(name, Bytes("eine Datei"));
        }
    }
    // Made first, because the next line makes it the current folder. It differs from the target
    // folders, so a program that ended in the folder it extracted to would be noticed at the end.
    fs::create_directories(Host("WORK"));
    testsupport::CurrentFolder work(Host("WORK"));  // the program starts in D:\WORK
    const int status = RunScript(archive, c.script);

    // The status is 1 for finished and cancelled runs alike; the page reached and the files on the
    // disk tell them apart.
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_EQ(page, c.endPage) << c.name;
    if (c.extractedInto) {
        const fs::path into = Host(c.extractedInto);
        // Compares contents and not just names; the empty folder member must exist as a directory
        // as well.
        for (const mksfx::Member& m : members) {
            const fs::path path = into / m.name;
            if (m.folder) {
                EXPECT_TRUE(fs::is_directory(path)) << c.name << ": " << m.name;
            } else {
                EXPECT_EQ(testsupport::ReadFileBytes(path), m.data) << c.name << ": " << m.name;
            }
        }
    }
    if (c.notMade) {
        EXPECT_FALSE(fs::exists(Host(c.notMade))) << c.name;
    }

    // The shell calls are recorded, which makes it possible to check both that the right file was
    // opened and that nothing was.
    const auto& calls = platform::shell::ShellCalls();
    if (c.opened) {
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].operation, "open") << c.name;
        // The file is passed as it stands in the settings, with the target folder given
        // separately; hostFile below shows that the two together lead to the extracted member.
        EXPECT_EQ(calls[0].file, c.opened) << c.name;
        EXPECT_EQ(calls[0].parameters, "") << c.name;
        EXPECT_EQ(calls[0].directory, "D:\\OUT") << c.name;
        EXPECT_EQ(calls[0].showCommand, SW_SHOWNORMAL) << c.name;
        EXPECT_EQ(fs::path(calls[0].hostFile), Host("OUT") / c.opened) << c.name;
    } else {
        // The message is put together only when the check fails, and then there is a first call to
        // name, so the index is good.
        EXPECT_TRUE(calls.empty()) << c.name << ": opened " << calls[0].file;
    }
    char folder[_MAX_PATH];
    // _getdrive counts from 1 for A:, so 4 is D:.
    EXPECT_EQ(_getdrive(), 4) << c.name;
    ASSERT_NE(_getcwd(folder, sizeof folder), nullptr) << c.name;
    // The program has to end in the folder it was started from, whichever page it ended on and
    // wherever it extracted to.
    EXPECT_STREQ(folder, "D:\\WORK") << c.name;
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WizardFlow, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// When the folder page opens, the folder field has the focus and its whole text is selected.
TEST_F(WizardRun, TheFolderFieldStartsWithTheFocusAndTheFolderSelected) {
    const std::string archive = SmallArchive("D:\\ANGEBOTEN");
    HWND focus = nullptr;
    DWORD selection = 0;
    wizardtest::IdleSteps steps;
    steps.Then([] { return page == 0 && hwndNext != nullptr; })
        .Do([] { PostMessage(hwndMain, WM_COMMAND, kIdNext, 0); })
        .Then([&] {
            if (page != 1) return false;
            focus = GetFocus();
            selection = static_cast<DWORD>(SendMessage(hwndFolderEdit, EM_GETSEL, 0, 0));
            return true;
        })
        .Do([] { PostMessage(hwndMain, WM_COMMAND, kIdCancel, 0); });
    RunSteps(archive, steps);
    EXPECT_EQ(focus, hwndFolderEdit);
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), strlen("D:\\ANGEBOTEN"));
}

// "Verschieben" in the system menu moves the window with the arrow keys, 8 pixels a press;
// Enter puts it down there, Escape puts it back where it was.
TEST_F(WizardRun, VerschiebenMovesTheWindowWithTheArrowKeys) {
    using platform::screen::Key;
    const std::string archive = SmallArchive();
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Enter");
        RECT before{}, after{};
        wizardtest::IdleSteps steps;
        steps.Then([] { return page == 0 && hwndNext != nullptr; })
            .Do([&] {
                GetWindowRect(hwndMain, &before);
                wizardtest::PressKey(Key::Space, true);
            })
            .Do([] {
                platform::screen::InputEvent v;
                v.kind = platform::screen::InputEvent::Kind::Text;
                v.character = 'v';
                wizardtest::Inject(v);
            })
            .Do([] { wizardtest::PressKey(Key::Right); })
            .Do([] { wizardtest::PressKey(Key::Right); })
            .Do([] { wizardtest::PressKey(Key::Down); })
            .Do([=] { wizardtest::PressKey(escape ? Key::Escape : Key::Enter); })
            .Do([&] { GetWindowRect(hwndMain, &after); })
            .Do([] { PostMessage(hwndMain, WM_COMMAND, kIdCancel, 0); });
        RunSteps(archive, steps);
        EXPECT_EQ(after.left - before.left, escape ? 0 : 16);
        EXPECT_EQ(after.top - before.top, escape ? 0 : 8);
        EXPECT_EQ(after.right - after.left, before.right - before.left);
    }
}

// What a German keyboard sends for the characters on its third level: the key with AltGr (the
// right Alt) or with Ctrl and Alt together, and the character it makes. The characters are typed
// into the folder field; the left Alt with a letter stays a command and types nothing.
TEST_F(WizardRun, AltGrAndCtrlAltTypeTheKeyboardsThirdLevel) {
    using platform::screen::InputEvent;
    using platform::screen::Key;
    const std::string archive = SmallArchive("D:\\ANGEBOTEN");
    const struct {
        char character;  // code page 1252
        Key key;         // None: a key the screen has no name for (the ß key, the < key, ...)
    } kThirdLevel[] = {{'\\', Key::None},  {'@', Key::Q},    {'\x80', Key::E}, {'{', Key::Digit7},
                       {'[', Key::Digit8}, {'|', Key::None}, {'~', Key::None}};
    const struct {
        const char* name;
        bool altGr, control, alt;
    } kinds[] = {{"AltGr", true, false, false}, {"Ctrl+Alt", false, true, true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ResetGlobalState();  // the program starts afresh, on its first page
        std::string text;
        const auto stroke = [&kind](char character, Key key, bool command) {
            InputEvent e;
            e.altGr = !command && kind.altGr;
            e.control = !command && kind.control;
            e.alt = command || kind.alt;
            e.key = key;
            e.kind = InputEvent::Kind::KeyDown;
            if (key != Key::None) wizardtest::Inject(e);
            e.kind = InputEvent::Kind::Text;
            e.character = static_cast<unsigned char>(character);
            wizardtest::Inject(e);
            e.kind = InputEvent::Kind::KeyUp;
            if (key != Key::None) wizardtest::Inject(e);
        };
        wizardtest::IdleSteps steps;
        steps.Then([] { return page == 0 && hwndNext != nullptr; })
            .Do([] { PostMessage(hwndMain, WM_COMMAND, kIdNext, 0); })
            .Then([] { return page == 1; })
            .Do([&] {
                stroke('j', Key::J, true);
                for (const auto& c : kThirdLevel) stroke(c.character, c.key, false);
            })
            .Do([&] {
                char typed[kPathSize];
                GetWindowText(hwndFolderEdit, typed, kPathSize);
                text = typed;
                PostMessage(hwndMain, WM_COMMAND, kIdCancel, 0);
            });
        RunSteps(archive, steps);
        EXPECT_EQ(text, "\\@\x80{[|~") << "typed over the selected folder";
    }
}

}  // namespace
