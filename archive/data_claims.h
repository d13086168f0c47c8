// The parts of a single-file archive that the walk's directory entries have claimed: each
// entry's local header with the data behind it. An entry whose part overlaps one claimed before
// (a bomb of many entries pointing at one local header, an entry pointing into another member's
// data) would extract the same bytes again: the walk fails it as damaged, and the first entry
// keeps them.
#pragma once

#include <stdint.h>

struct DataClaim {
    int32_t start;  // file offset of the local header
    int32_t end;    // behind the member's data
};

// The claims of one walk: disjoint ranges kept in the order of their starts, in a table taken
// from the heap.
struct DataClaims {
    DataClaim* table;  // capacity entries, null when no memory was to be had
    int32_t count;     // claims in the table
    int32_t capacity;
};

// Takes a table for the claims of entries entries. Without memory the table stays null, and
// every claim is then granted unchecked.
void BeginDataClaims(DataClaims* claims, int32_t entries);
// Claims the archive's bytes [start, end) for an entry. Returns 1 when they overlap no earlier
// claim (they are claimed then), 0 when they do.
int16_t ClaimArchiveData(DataClaims* claims, int32_t start, int32_t end);
void EndDataClaims(DataClaims* claims);
