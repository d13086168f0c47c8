// USER's rectangle arithmetic. Rectangles exclude their right and bottom edges; one with
// right <= left or bottom <= top is empty.
#include <windows.h>

#include <algorithm>

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (rect) *rect = {left, top, right, bottom};
}

void SetRectEmpty(RECT* rect) {
    if (rect) *rect = {0, 0, 0, 0};
}

void CopyRect(RECT* destination, const RECT* source) {
    if (destination && source) *destination = *source;
}

void InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return;
    rect->left -= dx;
    rect->top -= dy;
    rect->right += dx;
    rect->bottom += dy;
}

void OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return;
    rect->left += dx;
    rect->top += dy;
    rect->right += dx;
    rect->bottom += dy;
}

BOOL IsRectEmpty(const RECT* rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

// An empty intersection leaves an empty rectangle (all zero) and returns FALSE.
BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b) {
    if (!destination || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(destination);
        return FALSE;
    }
    *destination = r;
    return TRUE;
}

// The bounding rectangle; an empty rectangle adds nothing. FALSE when both are empty.
BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b) {
    if (!destination || !a || !b) return FALSE;
    const bool a_empty = IsRectEmpty(a);
    const bool b_empty = IsRectEmpty(b);
    if (a_empty && b_empty) {
        SetRectEmpty(destination);
        return FALSE;
    }
    if (a_empty || b_empty) {
        *destination = a_empty ? *b : *a;
        return TRUE;
    }
    *destination = {std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}
