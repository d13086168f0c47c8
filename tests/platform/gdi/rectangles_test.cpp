// USER's rectangle helpers.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Takes references so that the expected value can be written as a braced list; EqualRect itself
// wants pointers.
bool Same(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b);
}

TEST(Rectangles, SetCopyInflateOffset) {
    RECT r;
    SetRect(&r, 1, 2, 5, 7);
    EXPECT_TRUE(Same(r, {1, 2, 5, 7}));
    RECT copy;
    CopyRect(&copy, &r);
    EXPECT_TRUE(Same(copy, r));
    // The amounts apply to both sides: the width grows by 1 left and right, while the negative
    // height moves top from 2 to 3 and bottom from 7 to 6.
    InflateRect(&r, 1, -1);
    EXPECT_TRUE(Same(r, {0, 3, 6, 6}));
    OffsetRect(&r, -2, 3);
    EXPECT_TRUE(Same(r, {-2, 6, 4, 9}));
    SetRectEmpty(&r);
    EXPECT_TRUE(Same(r, {0, 0, 0, 0}));
    EXPECT_TRUE(IsRectEmpty(&r));
}

TEST(Rectangles, EmptinessAndPoints) {
    const RECT r{0, 0, 3, 2};
    EXPECT_FALSE(IsRectEmpty(&r));
    const RECT flat{0, 0, 3, 0};
    // Right lies left of left, which counts as empty just like zero height.
    const RECT reversed{3, 0, 0, 2};
    EXPECT_TRUE(IsRectEmpty(&flat));
    EXPECT_TRUE(IsRectEmpty(&reversed));
    EXPECT_TRUE(PtInRect(&r, {0, 0}));
    EXPECT_TRUE(PtInRect(&r, {2, 1}));
    EXPECT_FALSE(PtInRect(&r, {3, 1})) << "right edge is outside";
    EXPECT_FALSE(PtInRect(&r, {2, 2})) << "bottom edge is outside";
    EXPECT_FALSE(PtInRect(&r, {-1, 0}));
}

TEST(Rectangles, IntersectAndUnion) {
    struct Case {
        const char* name;
        RECT a, b;
        BOOL intersects;
        RECT intersection;
        BOOL united;
        RECT unionRect;
    };
    // An empty rectangle adds nothing to a union, even if it lies elsewhere: {0, 0, 0, 5} leaves
    // the other side unchanged.
    const Case cases[] = {
        {"overlap", {0, 0, 4, 4}, {2, 1, 6, 3}, TRUE, {2, 1, 4, 3}, TRUE, {0, 0, 6, 4}},
        {"touching edges", {0, 0, 2, 2}, {2, 0, 4, 2}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 4, 2}},
        {"inside", {0, 0, 9, 9}, {3, 3, 4, 4}, TRUE, {3, 3, 4, 4}, TRUE, {0, 0, 9, 9}},
        {"one empty", {0, 0, 0, 5}, {1, 1, 3, 3}, FALSE, {0, 0, 0, 0}, TRUE, {1, 1, 3, 3}},
        {"both empty", {5, 5, 5, 5}, {1, 1, 1, 3}, FALSE, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Filled with sevens so that a result left unwritten shows up. Even when the answer is
        // FALSE, the destination must be set to zeros.
        RECT out{7, 7, 7, 7};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.intersects) << c.name;
        EXPECT_TRUE(Same(out, c.intersection)) << c.name;
        RECT u{7, 7, 7, 7};
        EXPECT_EQ(UnionRect(&u, &c.a, &c.b), c.united) << c.name;
        EXPECT_TRUE(Same(u, c.unionRect)) << c.name;
    }
    // The destination may be one of the sources.
    RECT a{0, 0, 4, 4};
    const RECT b{2, 2, 8, 8};
    // Fails if the function writes to its destination before it has finished reading its sources.
    IntersectRect(&a, &a, &b);
    EXPECT_TRUE(Same(a, {2, 2, 4, 4}));
}

}  // namespace
