// Scrolling, cursor and mark of the sheet model.
#include "core/sheetmodel.h"

#include "sheetopsfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SheetNavigation, ScrollingStaysInTheGridAndLeavesTheChangeKind)
{
    auto model = MakeSheet();
    model->UpdateVisibleRange(Pair(200, 40)); // three columns of 90, three rows of 18
    model->SetChangeKind(CK_MARK);

    model->ScrollRight();
    model->ScrollDown();
    EXPECT_EQ(model->GetVisibleRange(), Area(1, 1, 3, 3));
    model->ScrollLeft();
    model->ScrollUp();
    model->ScrollUp(); // at the top already
    EXPECT_EQ(model->GetVisibleRange(), Area(0, 0, 2, 2));
    EXPECT_EQ(model->GetChangeKind(), CK_MARK);

    // At the far edge the origin stays, and the last visible line never leaves the grid.
    model->SetOrigin(Pair(255, 8191));
    EXPECT_EQ(model->GetChangeKind(), CK_CURSOR);
    model->ScrollDown();
    model->ScrollRight();
    EXPECT_EQ(model->GetVisibleRange(), Area(255, 8191, 255, 8191));
    model->SetOrigin(Pair(254, 8190));
    EXPECT_EQ(model->GetVisibleRange(), Area(254, 8190, 255, 8191));

    model->SetOrigin(Pair(-5, 9000)); // outside the grid: the nearest cell
    EXPECT_EQ(model->GetVisibleRange().TopLeft(), Point(0, 8191));
}

TEST(SheetNavigation, CursorMovesWithinTheGridAndAlwaysReportsTheCursor)
{
    struct Step
    {
        Pair from;
        void (SheetModel::*move)();
        Pair to;
    };
    const Step steps[] = {
        {Pair(3, 3), &SheetModel::CursorUp, Pair(3, 2)},
        {Pair(3, 0), &SheetModel::CursorUp, Pair(3, 0)},
        {Pair(3, 3), &SheetModel::CursorDown, Pair(3, 4)},
        {Pair(3, 8191), &SheetModel::CursorDown, Pair(3, 8191)},
        {Pair(3, 3), &SheetModel::CursorLeft, Pair(2, 3)},
        {Pair(0, 3), &SheetModel::CursorLeft, Pair(0, 3)},
        {Pair(3, 3), &SheetModel::CursorRight, Pair(4, 3)},
        {Pair(255, 3), &SheetModel::CursorRight, Pair(255, 3)},
    };
    auto model = MakeSheet();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.from.A()) + "," + std::to_string(s.from.B()));
        model->SetCursor(s.from);
        model->SetChangeKind(CK_MARK);
        (model.get()->*s.move)();
        EXPECT_EQ(model->GetCursor(), s.to);
        EXPECT_EQ(model->GetChangeKind(), CK_CURSOR);
    }
    model->SetCursor(Pair(300, -2));
    EXPECT_EQ(model->GetCursor(), Pair(255, 0));
}

TEST(SheetNavigation, ExtendingMarksTheCursorFirstThenMovesTheEnd)
{
    auto model = MakeSheet();
    model->SetCursor(Pair(4, 4));
    model->ExtendMarkRight();
    EXPECT_EQ(model->GetMark(), Area(4, 4, 4, 4)); // one cell, but a mark
    EXPECT_EQ(model->GetChangeKind(), CK_MARK);
    model->ExtendMarkRight();
    EXPECT_EQ(model->GetMark(), Area(4, 4, 5, 4));
    model->ExtendMarkUp();
    model->ExtendMarkLeft();
    model->ExtendMarkLeft();
    model->ExtendMarkLeft(); // past the anchor: normalised
    EXPECT_EQ(model->GetMark(), Area(2, 3, 4, 4));
    EXPECT_EQ(model->GetMarkAnchor(), Pair(4, 4));
    EXPECT_EQ(model->GetMarkEnd(), Pair(2, 3));
    EXPECT_EQ(model->GetCursor(), Pair(4, 4)); // the cursor stays

    model->ClearMark();
    model->SetCursor(Pair(255, 8191));
    model->ExtendMarkDown();
    model->ExtendMarkDown();
    model->ExtendMarkRight();
    EXPECT_EQ(model->GetMark(), Area(255, 8191, 255, 8191));
}

TEST(SheetNavigation, SetMarkEndAnchorsAtTheCursorAndEmptiesOnTheAnchor)
{
    auto model = MakeSheet();
    model->SetCursor(Pair(2, 2));
    model->SetMarkEnd(Pair(0, 5));
    EXPECT_EQ(model->GetMark(), Area(0, 2, 2, 5));
    EXPECT_EQ(model->GetChangeKind(), CK_MARK);
    model->SetCursor(Pair(9, 9)); // with a mark the anchor stays where it was
    model->SetMarkEnd(Pair(3, 3));
    EXPECT_EQ(model->GetMark(), Area(2, 2, 3, 3));
    model->SetMarkEnd(Pair(2, 2));
    EXPECT_TRUE(model->GetMark().IsEmpty());
    EXPECT_EQ(model->GetMark().TopLeft(), Point(0, 0));
    EXPECT_EQ(model->GetMarkOrCursor(), Area(9, 9, 9, 9));
}

TEST(SheetNavigation, WholeLineMarks)
{
    auto model = MakeSheet();
    model->SetOrigin(Pair(3, 100));

    model->MarkColumn(7);
    EXPECT_EQ(model->GetMark(), Area(7, 0, 7, 8191));
    EXPECT_EQ(model->GetCursor(), Pair(7, 100));
    EXPECT_EQ(model->GetChangeKind(), CK_COLUMNS);
    model->ExtendMarkToColumn(5);
    EXPECT_EQ(model->GetMark(), Area(5, 0, 7, 8191));

    model->MarkRow(20);
    EXPECT_EQ(model->GetMark(), Area(0, 20, 255, 20));
    EXPECT_EQ(model->GetCursor(), Pair(3, 20));
    EXPECT_EQ(model->GetChangeKind(), CK_ROWS);
    model->ExtendMarkToRow(18);
    EXPECT_EQ(model->GetMark(), Area(0, 18, 255, 20));

    // A cell mark keeps its anchor: stretched to the last row it is not whole columns.
    model->ClearMark();
    model->SetCursor(Pair(1, 2));
    model->SetMarkEnd(Pair(2, 4));
    model->ExtendMarkToColumn(4);
    EXPECT_EQ(model->GetMark(), Area(1, 2, 4, 8191));
    EXPECT_EQ(model->GetChangeKind(), CK_COLUMNS);

    model->ClearMark();
    model->ExtendMarkToRow(6); // without a mark: the whole row
    EXPECT_EQ(model->GetMark(), Area(0, 6, 255, 6));

    // Mark all keeps anchor and end, so the next extension starts from them again.
    model->MarkAll();
    EXPECT_EQ(model->GetMark(), Area(0, 0, 255, 8191));
    EXPECT_EQ(model->GetChangeKind(), CK_ALL);
    model->ExtendMarkRight();
    EXPECT_EQ(model->GetMark(), Area(0, 6, 255, 6));
}

} // namespace
