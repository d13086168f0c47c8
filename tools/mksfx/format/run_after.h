// The file to open at the end (--run) as a member of the archive: the extractor opens it in the
// destination folder, so a name that is no member's opens nothing.
#pragma once

#include <string>
#include <vector>

namespace mksfx {

// "" when runAfter (UTF-8) names one of the files (members' names, UTF-8, '/' between folders,
// folders ending in '/'), compared as Windows compares names ('\' or '/' between folders, case
// ignored), or when it names a file elsewhere (a drive or a leading '\'); else the refusal, with
// the member it probably meant ("--run Liesmich.txt is not a member; did you mean
// Ordner\Liesmich.txt?").
std::string RunAfterFault(const std::string& runAfter, const std::vector<std::string>& members);

}  // namespace mksfx
