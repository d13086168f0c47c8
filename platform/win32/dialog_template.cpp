// Format notes (DLGTEMPLATE, as Win32 reads it): the header's style, extended style, item count
// and x, y, cx, cy (16-bit dialog units); then three variable fields of 16-bit units, each
// either a zero-terminated UTF-16 string, 0xFFFF followed by an ordinal, or a single 0: the
// menu, the window class and the caption; with DS_SETFONT the point size and the face name.
// Each item starts on a DWORD boundary: style, extended style, x, y, cx, cy, the id, then the
// class (0xFFFF and the atom of a built-in class, or a name), the text (a string, or 0xFFFF and
// a resource ordinal) and the size of its creation data (0).
#include "platform/win32/dialog_template.h"

#include "platform/win32/wide_names.h"

namespace platform::win32 {
namespace {

constexpr WORD kOrdinal = 0xFFFF;

struct BuiltInClass {
    const char* name;
    WORD atom;
};
constexpr BuiltInClass kBuiltInClasses[] = {
    {"BUTTON", 0x0080},  {"EDIT", 0x0081},      {"STATIC", 0x0082},
    {"LISTBOX", 0x0083}, {"SCROLLBAR", 0x0084}, {"COMBOBOX", 0x0085},
};

bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

class Writer {
public:
    explicit Writer(DialogTemplate* out) : out_(out) { out_->used = 0; }

    bool Word(WORD value) {
        if (out_->used >= kTemplateWords) return false;
        out_->words[out_->used++] = value;
        return true;
    }
    bool Dword(DWORD value) { return Word(LOWORD(value)) && Word(HIWORD(value)); }
    bool Text(const char* text) {
        const WideText wide(text != nullptr ? text : "", CodePage::Ansi1252);
        if (!wide.ok) return false;
        for (const wchar_t* c = wide.text; *c != L'\0'; ++c) {
            if (!Word(static_cast<WORD>(*c))) return false;
        }
        return Word(0);
    }
    bool AlignToDword() { return out_->used % 2 == 0 || Word(0); }

private:
    DialogTemplate* out_;
};

// "#100" names resource 100; any other text is a text.
bool ItemText(Writer& writer, const char* text) {
    if (text != nullptr && text[0] == '#' && text[1] != '\0') {
        unsigned number = 0;
        const char* c = text + 1;
        for (; *c >= '0' && *c <= '9' && number <= 0xFFFF; ++c) number = number * 10 + (*c - '0');
        if (*c == '\0' && number <= 0xFFFF)
            return writer.Word(kOrdinal) && writer.Word(static_cast<WORD>(number));
    }
    return writer.Text(text);
}

bool ItemClass(Writer& writer, const char* name) {
    for (const BuiltInClass& builtIn : kBuiltInClasses) {
        if (name != nullptr && SameName(name, builtIn.name))
            return writer.Word(kOrdinal) && writer.Word(builtIn.atom);
    }
    return writer.Text(name);
}

}  // namespace

bool BuildDialogTemplate(const DLGTEMPLATEDEF& definition, DialogTemplate* out) {
    Writer w(out);
    const bool font = definition.faceName != nullptr;
    const DWORD style = definition.style | (font ? DS_SETFONT : 0);
    if (definition.itemCount < 0 || definition.itemCount > 0xFFFF) return false;
    bool ok = w.Dword(style) && w.Dword(0) && w.Word(static_cast<WORD>(definition.itemCount)) &&
              w.Word(static_cast<WORD>(definition.x)) && w.Word(static_cast<WORD>(definition.y)) &&
              w.Word(static_cast<WORD>(definition.cx)) &&
              w.Word(static_cast<WORD>(definition.cy)) && w.Word(0) && w.Word(0) &&
              w.Text(definition.caption);
    if (ok && font)
        ok = w.Word(static_cast<WORD>(definition.pointSize)) && w.Text(definition.faceName);
    for (int i = 0; ok && i < definition.itemCount; ++i) {
        const DLGITEMDEF& item = definition.items[i];
        ok = w.AlignToDword() && w.Dword(item.style | WS_CHILD | WS_VISIBLE) && w.Dword(0) &&
             w.Word(static_cast<WORD>(item.x)) && w.Word(static_cast<WORD>(item.y)) &&
             w.Word(static_cast<WORD>(item.cx)) && w.Word(static_cast<WORD>(item.cy)) &&
             w.Word(static_cast<WORD>(item.id)) && ItemClass(w, item.className) &&
             ItemText(w, item.text) && w.Word(0);
    }
    return ok;
}

}  // namespace platform::win32
