// Short-name mapping of output paths for systems without long-file-name support.
//
// The first component (normally a drive such as "C:") is copied as it is. Every later component
// becomes base[.ext]: the base is the text before the first '.' cut to 8 characters, the
// extension the text after that '.' cut to 3 (so "archive.tar.gz" gives "archive.tar" and ".."
// keeps its second dot as the extension). Empty components and a trailing backslash come through
// unchanged. Each component's result is at most as long as the component, which is why the
// output never outgrows the input.
#include "fs/path_map.h"

#include <string.h>

#include "common/bounded_copy.h"
#include "common/globals.h"

namespace {

constexpr size_t kMinMappedLength = 6;  // shorter paths are left as they are
constexpr int kWorkSize = 300;          // copy of the path: at most 299 characters
constexpr int kComponentSize = 200;     // one component: at most 199 characters
constexpr int kBaseSize = 9;            // base name: at most 8 characters
constexpr int kExtensionSize = 4;       // extension: at most 3 characters

bool IsReplaced(char c) {
    return c == ' ' || c == '/' || c == ':' || c == '<' || c == '>' || c == '|' || c == '"';
}

/* The buffer size that bounds a copy to at most count characters of a buffer of size bytes. */
int RoomFor(size_t count, int size) {
    return count < static_cast<size_t>(size) ? static_cast<int>(count) + 1 : size;
}

/* Appends text to out, which has room for limit characters in all. */
void Append(char* out, size_t* used, size_t limit, const char* text) {
    while (*text != '\0' && *used < limit) out[(*used)++] = *text++;
    out[*used] = '\0';
}

/* The 8.3 form of one component (at most 199 characters, not terminated in source). */
void AppendShortComponent(char* out, size_t* used, size_t limit, const char* source, size_t count) {
    char component[kComponentSize];  // the component with the replaced characters
    CopyBounded(component, RoomFor(count, kComponentSize), source);
    for (char* c = component; *c != '\0'; ++c) {
        if (IsReplaced(*c)) *c = '_';
    }

    char base[kBaseSize];            // text before the first '.'
    char extension[kExtensionSize];  // text after the first '.'
    const char* dot = strchr(component, '.');
    if (dot != nullptr) {
        CopyBounded(base, RoomFor(static_cast<size_t>(dot - component), kBaseSize), component);
        CopyBounded(extension, kExtensionSize, dot + 1);
    } else {
        CopyBounded(base, kBaseSize, component);
        extension[0] = '\0';
    }

    Append(out, used, limit, base);
    if (extension[0] != '\0') {
        Append(out, used, limit, ".");
        Append(out, used, limit, extension);
    }
}

}  // namespace

void MapPathName(const char* path, char* out) {
    const size_t length = strlen(path);
    if (longNames || length < kMinMappedLength) {
        memcpy(out, path, length + 1);
        return;
    }

    char work[kWorkSize];  // the path, cut to 299 characters
    CopyBounded(work, kWorkSize, path);
    const size_t limit = strlen(work);  // the output is never longer than the copy
    size_t used = 0;                    // characters written to out

    const char* slash = strchr(work, '\\');
    const size_t firstLength = slash != nullptr ? static_cast<size_t>(slash - work) : limit;
    memcpy(out, work, firstLength);
    used = firstLength;
    out[used] = '\0';

    while (slash != nullptr) {
        Append(out, &used, limit, "\\");
        const char* start = slash + 1;
        slash = strchr(start, '\\');
        const size_t count = slash != nullptr ? static_cast<size_t>(slash - start) : strlen(start);
        AppendShortComponent(out, &used, limit, start, count);
    }
}
