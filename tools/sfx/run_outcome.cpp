/*
 * Reads the globals the program leaves behind and turns them into an exit status and a line on
 * stderr, so both functions belong after RunProgram has returned.
 */
#include "sfx/run_outcome.h"

#include <cstdio>
#include <string>

#include "common/globals.h"
#include "platform/codepages/code_pages.h"
#include "platform/files/dos_environment.h"
#include "sfx/sfx_options.h"

namespace sfx {
namespace {

constexpr int16_t kFinishPage = 3;

}  // namespace

int WizardExitStatus(int winMainResult) {
    if (winMainResult == 0) return kExitSoftware;
    // Tested before the failures: a run cancelled after two failed members gives the cancelled
    // status, not the one for failed members.
    if (page != kFinishPage) return kExitCancelled;
    const bool damaged = !spanned && endRecordMissing;  // nothing could be extracted
    return membersFailed > 0 || damaged ? kExitMembersFailed : 0;
}

void TellCutShort() {
    if (cutShortPath[0] == '\0') return;
    // Without a host path the DOS path itself is shown, decoded from code page 850.
    std::string shown = platform::files::HostPathOf(cutShortPath);
    if (shown.empty())
        shown =
            platform::codepages::DecodeToUtf8(cutShortPath, platform::codepages::CodePage::Oem850);
    std::fprintf(stderr, "sfx: %s: cut short by the stop and removed\n",
                 platform::codepages::PrintableText(shown).c_str());
}

}  // namespace sfx
