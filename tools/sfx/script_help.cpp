/*
 * Composes the help on the script language as one UTF-8 string. Captions held in the program's
 * string table and constants, the control ids and the default step time are read from where the
 * program defines them, so those follow a change there. The program's texts are in code page 1252
 * and pass through Utf8 before they are joined to the rest. Nothing here depends on an archive or
 * on a started layer, so main can print it and leave at once.
 */
#include "sfx/script_help.h"

#include "common/ui_strings.h"
#include "platform/codepages/code_pages.h"
#include "platform/responder/responder.h"
#include "resources/resources.h"
#include "ui/pages.h"

namespace sfx {
namespace {

// Program texts must come through here: an umlaut is a single byte in code page 1252 (0xFC for a
// small u umlaut), which is not valid UTF-8 by itself.
std::string Utf8(const char* cp1252) {
    return platform::codepages::DecodeToUtf8(cp1252, platform::codepages::CodePage::Ansi1252);
}

}  // namespace

// Much of the text is written out by hand: the commands, the key names, the button labels and
// several captions, such as "Zielordner". A change to the script language or to a dialog has to be
// repeated here, as the compiler ties only the inserted constants to their source.
std::string ScriptHelpText() {
    // Stands in three places: the wizard's caption, the caption of the password and volume
    // prompts, and the example's wait step, which must match the caption for the example to work.
    const std::string program = Utf8(UiStrings[kTextProgramName]);
    // Taken from a default-constructed Options, so the help names the time that holds when a
    // script sets none. Whole seconds only: 2500 ms would read as 2.
    const std::string seconds =
        std::to_string(platform::responder::Options{}.step_timeout_ms / 1000);
    // Neighbouring literals are joined at compile time, so a + is needed only around inserted
    // values; the first of these, seconds, is a std::string, which makes each later + a string
    // append. The literal is broken after \xBC in the label of the back button because a hex
    // escape takes in every hex digit that follows, and the c of "ck" is one. In the example the
    // rules answer questions whenever they come up, while timeout 600 gives the steps after it ten
    // minutes each, as the finished page appears only after the whole extraction.
    return "Usage: sfx --headless --script FILE ARCHIVE  (or --script FILE with a window)\n"
           "The script answers the wizard as a person would: a text file in UTF-8, one\n"
           "command a line; empty lines and lines starting with '#' are ignored.\n"
           "\n"
           "Steps, done in order, each waiting until it can act:\n"
           "  wait CAPTION        the active window has this caption\n"
           "  expect TEXT         the active window shows TEXT (its caption, a control's\n"
           "                        text or a text drawn in it; a part of one will do)\n"
           "  expect ID TEXT      control ID of the active window has exactly TEXT (\"\" for\n"
           "                        none); a TEXT that begins with a number and a blank is\n"
           "                        written in double quotes: expect \"3 Datei(en)\"\n"
           "  expect-not TEXT     the active window does not show TEXT\n"
           "  click LABEL         press the button with exactly this label ('&' left out):\n"
           "                        the whole label, \"click Weiter >\" (no prefixes: the\n"
           "                        abandon question has a button \"Weiter\" of its own)\n"
           "  click-at X Y        press and release the left button there (screen pixels)\n"
           "  drag X1 Y1 X2 Y2    press at X1 Y1, move to X2 Y2, release\n"
           "  settext ID TEXT     give control ID of the active window the text\n"
           "  type TEXT           type the characters (into the control with the focus)\n"
           "  key NAME            press a key: Enter, Escape, Tab, Space, Backspace, Delete,\n"
           "                        Insert, Up, Down, Left, Right, Home, End, PageUp,\n"
           "                        PageDown, F1..F12, A..Z, 0..9, after any of Shift+,\n"
           "                        Ctrl+, Alt+ (Shift+Tab, Alt+F4, Alt+Space, Alt+N)\n"
           "  shot FILE           write a PNG picture of the screen; a file that cannot be\n"
           "                        written fails the step\n"
           "  timeout SECONDS     how long each following step may wait (default " +
           seconds +
           " s);\n"
           "                        it is no step itself\n"
           "\n"
           "Rules, which hold from the start and go before the steps:\n"
           "  on TEXT -> ACTION; ACTION ...    each time a window showing TEXT is active\n"
           "  once TEXT -> ACTION; ACTION ...  the same, the first time only\n"
           "A rule's actions are click, click-at, drag, settext, type, key and shot.\n"
           "\n"
           "Quoting: \"...\" keeps blanks at a text's ends and a ';' or '->' in a rule; \\\" and\n"
           "\\\\ inside. Texts are compared in code page 1252, as the windows hold them.\n"
           "\n"
           "A step that cannot act in its time fails the run (exit status 2) with what the\n"
           "screen showed; so does a program that ends before the last step, and one that\n"
           "still waits for input the last step's time after every step is done.\n"
           "\n"
           "The wizard, caption \"" +
           program +
           "\":\n"
           "  " +
           std::to_string(kIdPageEdit) +
           "  the folder field on the folder page (the intro text on the welcome page)\n"
           "  " +
           std::to_string(kIdStatus) +
           "  the status line, \" Kopiert: PATH\" while the members are extracted\n"
           "  buttons \"Weiter >\", \"< Zur\xC3\xBC"
           "ck\", \"Abbrechen\"; \"Fertig\" on the last page\n"
           "Its questions and prompts, by caption:\n"
           "  \"Zielordner\": make the folder? \"Ja\", \"Nein\"\n"
           "  \"Ordner Erstellungsfehler\": the folder cannot be made; \"OK\"\n"
           "  \"Entpackungs Fehler\": a member failed; \"Ja\" (again), \"Nein\" (go on),\n"
           "    \"Abbrechen\" (stop)\n"
           "  \"" +
           Utf8(kOverwriteCaption) +
           "\": a file exists; \"Ja\", \"Ja zu Allem\", \"Nein\"\n"
           "  \"" +
           Utf8(kAbandonCaption) +
           "\": stop the extraction? \"Weiter\", \"Abbrechen\"\n"
           "  \"" +
           program + "\": the password (" + std::to_string(IDC_ANSWER) +
           ", the password field),\n"
           "    where part N of the archive lies (" +
           std::to_string(IDC_ANSWER) +
           ", the location field) or a disk; \"OK\",\n"
           "    \"Abbrechen\"\n"
           "\n"
           "Example: extract into C:\\AUSGABE (made when missing), typing the password of\n"
           "encrypted members, keeping the files that exist when the archive asks about\n"
           "them:\n"
           "  once existiert nicht -> click Ja\n"
           "  on existiert bereits -> click Nein\n"
           "  on ist verschl\xC3\xBC"
           "sselt -> type Geheim; click OK\n"
           "  wait " +
           program +
           "\n"
           "  click Weiter >\n"
           "  expect Das Archiv wird in den folgenden Ordner entpackt:\n"
           "  settext " +
           std::to_string(kIdPageEdit) +
           " C:\\AUSGABE\n"
           "  click Weiter >\n"
           "  timeout 600\n"
           "  expect Entpacken Fertig\n"
           "  shot fertig.png\n"
           "  click Fertig\n";
}

}  // namespace sfx
