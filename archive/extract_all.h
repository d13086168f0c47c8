// The extraction driver: the walk over every member of the archive, onto the disk.
#pragma once

// Extracts every member into the folder named by destPath: in normal mode through the central
// directory, in spanned mode by scanning the volumes for local headers. Sends the wizard window
// WM_EXTRACT_PROGRESS before each member and WM_EXTRACT_DONE at the end (1: the walk ended,
// 0: it was abandoned), asks for passwords, overwrites and retries, and polls cancelRequested.
// destPath names the destination folder again when it returns, except after a cancelled
// password prompt.
void ExtractAll();
