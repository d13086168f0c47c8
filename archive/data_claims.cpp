// The claimed parts of the archive, searched by halving: a walk over a directory in the order of
// its data appends at the end, and any order costs a search and a move per entry.
#include "archive/data_claims.h"

#include <stdlib.h>
#include <string.h>

void BeginDataClaims(DataClaims* claims, int32_t entries) {
    claims->count = 0;
    claims->capacity = entries > 0 ? entries : 0;
    claims->table = claims->capacity > 0
                        ? static_cast<DataClaim*>(malloc(sizeof(DataClaim) * claims->capacity))
                        : nullptr;
    if (claims->table == nullptr) claims->capacity = 0;
}

/* Format notes: the claims are disjoint and ordered by their starts, so a new range can only
   overlap the claim that starts last before it or the one that starts first at or after it. */
int16_t ClaimArchiveData(DataClaims* claims, int32_t start, int32_t end) {
    if (claims->table == nullptr) return 1;
    int32_t low = 0;  // the first claim that starts at or after start lies in [low, high]
    int32_t high = claims->count;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (claims->table[middle].start < start) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low > 0 && claims->table[low - 1].end > start) return 0;
    if (low < claims->count && claims->table[low].start < end) return 0;
    if (claims->count == claims->capacity) return 1;  // more entries than the directory said
    memmove(claims->table + low + 1, claims->table + low,
            sizeof(DataClaim) * static_cast<size_t>(claims->count - low));
    claims->table[low].start = start;
    claims->table[low].end = end;
    ++claims->count;
    return 1;
}

void EndDataClaims(DataClaims* claims) {
    free(claims->table);
    claims->table = nullptr;
    claims->count = 0;
    claims->capacity = 0;
}
