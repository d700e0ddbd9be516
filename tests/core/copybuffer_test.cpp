// The copy buffer (copy, cut, paste through a second model), clearing a model and the font
// list.
#include "core/sheetmodel.h"

#include "core/formulacode.h"
#include "sheetopsfixture.h"
#include "toolkit/tools/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The copy buffer as the main frame keeps it: reset without sizes and with a default font.
std::unique_ptr<SheetModel> MakeClipStore()
{
    auto clip = std::make_unique<SheetModel>();
    clip->Reset(0, 0, Pair(0, 0), Font());
    return clip;
}

// Code of a formula that is one reference: OP_REF column word, row word, OP_END.
void GiveReference(Cell& cell, uint16_t columnWord, uint16_t rowWord)
{
    // The words start at the odd offsets 1 and 3, so WriteWord fills them in. The zeros only hold
    // their places between the opcode and OP_END.
    uint8_t code[6] = {OP_REF, 0, 0, 0, 0, OP_END};
    FormulaCode::WriteWord(code + 1, columnWord);
    FormulaCode::WriteWord(code + 3, rowWord);
    // A fatal assertion leaves only this helper. The calling test runs on, with a cell that did
    // not get its code.
    ASSERT_TRUE(cell.SetCode(code, sizeof code));
}

// Decodes both words against the position of the cell that holds them, so the same relative bytes
// name another target in another cell. The cell must already hold code laid out as GiveReference
// writes it, because the words are read at fixed offsets without a check.
Pair ReferenceTarget(const Cell& cell)
{
    return Pair(FormulaCode::DecodeColumn(FormulaCode::ReadWord(cell.code + 1), cell.column),
                FormulaCode::DecodeRow(FormulaCode::ReadWord(cell.code + 3), cell.row));
}

// Takes the font by value, so the caller's font stays upright and can still serve as the plain one
// in the same test.
Font Italic(Font font)
{
    font.ChangeItalic(true);
    return font;
}

// The copy goes from B2 to E10, a shift of 3 columns and 8 rows. C3 therefore lands on F11 and C2
// on F10, and every expected position below follows from that shift.
TEST(CopyBuffer, PasteMovesRecordsAndRelativeReferencesWithThem)
{
    RecordingHost host;
    auto sheet = MakeSheet();
    auto clip = MakeClipStore();
    PutNumber(*sheet, 1, 1, 5.0).format = FK_FIXED;              // B2
    Cell& c3 = PutNumber(*sheet, 2, 2, 0.0);                     // C3
    // The first argument is the line referred to, the second the line of the cell itself. From C3
    // to B2 the distance is one back in both directions, so in F11 the same words give column 5 -
    // 1 = 4 and row 10 - 1 = 9.
    GiveReference(c3, FormulaCode::EncodeReference(1, 2, false), // =B2, relative
                  FormulaCode::EncodeReference(1, 2, false));
    Cell& c2 = PutNumber(*sheet, 2, 1, 0.0); // C2: =$B$2
    GiveReference(c2, FormulaCode::EncodeReference(1, 2, true),
                  FormulaCode::EncodeReference(1, 1, true));
    Mark(*sheet, Area(1, 1, 2, 2));

    ASSERT_TRUE(clip->CopyMarkFrom(*sheet));
    // The buffer keeps the block rebased to its own origin: B2:C3 becomes 0,0 to 1,1. The paste
    // can then simply add the cursor position.
    EXPECT_EQ(clip->GetMark(), Area(0, 0, 1, 1));
    EXPECT_EQ(clip->GetOperationArea(), Area(0, 0, 1, 1));
    // The mark has to go before the cursor is placed, so that the paste is aimed at E10 and no
    // longer at the copied block.
    sheet->ClearMark();
    sheet->SetCursor(Pair(4, 9)); // E10
    ASSERT_TRUE(clip->PasteInto(*sheet));

    const Cell* e10 = sheet->GetCell(4, 9);
    ASSERT_NE(e10, nullptr);
    EXPECT_EQ(e10->value.GetVal(), 5.0);
    EXPECT_EQ(e10->format, FK_FIXED);
    const Cell* f11 = sheet->GetCell(5, 10);
    ASSERT_TRUE(f11 && f11->HasFormula());
    EXPECT_EQ(ReferenceTarget(*f11), Pair(4, 9));                  // E10
    EXPECT_EQ(ReferenceTarget(*sheet->GetCell(5, 9)), Pair(1, 1)); // still $B$2
    EXPECT_NE(f11->code, c3.code);                                 // a copy of its own
    EXPECT_NE(sheet->GetCell(4, 10), nullptr); // B3 had no cell: the copy has one
    // F11 sets the far corner. The area starts at 0,0 although the first cell put here is B2.
    EXPECT_EQ(sheet->GetUsedArea(), Area(0, 0, 5, 10));
    EXPECT_FALSE(host.waiting);
}

// Code shared by cells of the source stays the source's: the copy buffer and the pasted cells
// get blocks of their own, which the copied cells that shared one share again; dropping the
// source and the copy leaves the pasted code whole.
TEST(CopyBuffer, SharedCodeIsCopiedOncePerBlockAndOwnedByEachSheet)
{
    RecordingHost host;
    auto sheet = MakeSheet();
    auto clip = MakeClipStore();
    // B1:B4 share one =A(own row) (relative), B5 holds one of its own with the same bytes.
    Cell& first = PutNumber(*sheet, 1, 0, 0.0);
    // Column A seen from column B is one back, and the row distance is 0. Each cell that shares
    // these bytes therefore reads its left neighbour in its own row.
    GiveReference(first, FormulaCode::EncodeReference(0, 1, false),
                  FormulaCode::EncodeReference(0, 0, false));
    for (int32_t row = 1; row < 4; ++row)
        PutNumber(*sheet, 1, row, 0.0).ShareCode(first);
    // Encoded as row 0 seen from row 0, although the cell is in row 4. Only the distance goes into
    // a relative word, so the bytes match those of B1 and the target is still A5.
    GiveReference(PutNumber(*sheet, 1, 4, 0.0), FormulaCode::EncodeReference(0, 1, false),
                  FormulaCode::EncodeReference(0, 0, false));
    // The holders are B1 and the three cells that called ShareCode. B5 has equal bytes but a
    // separate block and does not count.
    ASSERT_EQ(CodeBlock::GetHolders(first.code), 4u);
    Mark(*sheet, Area(1, 0, 1, 4));

    ASSERT_TRUE(clip->CopyMarkFrom(*sheet));
    // The tests on code below compare addresses, not bytes: a different pointer means a different
    // block, an equal one means a shared block.
    const uint8_t* copied = clip->GetCell(0, 0)->code;
    EXPECT_NE(copied, first.code);
    for (int32_t row = 0; row < 5; ++row)
        EXPECT_EQ(clip->GetCell(0, row)->code, copied) << row; // equal bytes, one block
    // The copy must not become a holder of the source's block. If it did, the code would be tied
    // to two sheets and the count would rise above 4.
    EXPECT_EQ(CodeBlock::GetHolders(first.code), 4u);

    sheet->ClearMark();
    sheet->SetCursor(Pair(3, 10)); // D11
    ASSERT_TRUE(clip->PasteInto(*sheet));
    const uint8_t* pasted = sheet->GetCell(3, 10)->code;
    EXPECT_NE(pasted, copied);
    EXPECT_NE(pasted, first.code);
    for (int32_t row = 10; row < 15; ++row)
        EXPECT_EQ(sheet->GetCell(3, row)->code, pasted) << row;
    // All five pasted cells hold one block, B5's copy included, since the buffer had already
    // merged its block with the other four.
    EXPECT_EQ(CodeBlock::GetHolders(pasted), 5u);

    // The source cells and the copy go; the pasted cells still read their left neighbours.
    sheet->DeleteAreaCells(); // the cursor cell D11 alone: one holder less
    // The pointer may still be read after D11 is gone, because D12 to D15 keep the block alive.
    EXPECT_EQ(CodeBlock::GetHolders(pasted), 4u);
    Mark(*sheet, Area(1, 0, 1, 4));
    sheet->DeleteAreaCells();
    clip->Clear();
    // Starts at row 11, as D11 was deleted above. Column 3 with a distance of one back gives
    // column 2, so D12 reads C12 and so on down to D15.
    for (int32_t row = 11; row < 15; ++row) {
        const Cell* cell = sheet->GetCell(3, row);
        ASSERT_TRUE(cell && cell->IsCodeSound());
        EXPECT_EQ(ReferenceTarget(*cell), Pair(2, row));
    }
    EXPECT_FALSE(host.waiting);
}

// Only A1 of the copied A1:B2 has a cell. Pasted at G1 the block covers G1:H2, so the formula in
// G2 and the text in H2 lie under empty positions of the copy.
TEST(CopyBuffer, EmptyPositionsOfTheCopyEmptyTheCellsTheyCover)
{
    RecordingHost host;
    auto sheet = MakeSheet();
    auto clip = MakeClipStore();
    PutNumber(*sheet, 0, 0, 1.0);
    Cell& formula = PutNumber(*sheet, 6, 1, 9.0);
    GiveReference(formula, FormulaCode::EncodeReference(0, 6, true),
                  FormulaCode::EncodeReference(0, 1, true));
    PutText(*sheet, 7, 1, "old");
    Mark(*sheet, Area(0, 0, 1, 1));
    ASSERT_TRUE(clip->CopyMarkFrom(*sheet));

    sheet->ClearMark();
    sheet->SetCursor(Pair(6, 0));
    ASSERT_TRUE(clip->PasteInto(*sheet));
    EXPECT_EQ(sheet->GetCell(6, 0)->value.GetVal(), 1.0);
    // The covered cells lose value and formula but their records stay, which is why GetCell can be
    // dereferenced here.
    EXPECT_TRUE(sheet->GetCell(6, 1)->value.IsEmpty());
    EXPECT_FALSE(sheet->GetCell(6, 1)->HasFormula());
    EXPECT_TRUE(sheet->GetCell(7, 1)->value.IsEmpty());
}

TEST(CopyBuffer, APasteMustFitIntoTheGrid)
{
    struct Case
    {
        Rectangle copied;
        Pair cursor;
        bool fits;
    };
    // The last column is 255 and the last row 8191. Two columns from 255 would need column 256,
    // and three rows from 8190 would need row 8192. One step earlier both blocks end exactly on
    // the last line and fit.
    const Case cases[] = {
        {Area(0, 0, 1, 0), Pair(255, 0), false}, // two columns from IV
        {Area(0, 0, 1, 0), Pair(254, 0), true},  // from IU
        {Area(0, 0, 0, 2), Pair(0, 8190), false},
        {Area(0, 0, 0, 2), Pair(0, 8189), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor.A()) + "," + std::to_string(c.cursor.B()));
        RecordingHost host;
        auto sheet = MakeSheet();
        auto clip = MakeClipStore();
        PutNumber(*sheet, 0, 0, 1.0);
        PutNumber(*sheet, 1, 0, 2.0);
        Mark(*sheet, c.copied);
        ASSERT_TRUE(clip->CopyMarkFrom(*sheet));
        sheet->ClearMark();
        sheet->SetCursor(c.cursor);
        // Taken after the mark is cleared and the cursor moved, so a difference can only come from
        // the paste itself.
        const std::string before = DumpSheet(*sheet);
        EXPECT_EQ(clip->PasteInto(*sheet), c.fits);
        EXPECT_EQ(host.Has("info Area is to small."), !c.fits);
        if (!c.fits) {
            EXPECT_EQ(DumpSheet(*sheet), before);
        }
    }
}

// A column copy has the full height of the grid, so it fits only when the cursor is in row 0. The
// test first tries row 1, then pastes the same copy into two columns.
TEST(CopyBuffer, WholeColumnsLandOnTheTargetColumnsAndPasteAgainAndAgain)
{
    RecordingHost host;
    auto sheet = MakeSheet();
    auto clip = MakeClipStore();
    PutDefault(*sheet, 2, COLUMN_DEFAULT_ROW, FK_PERCENT);
    PutNumber(*sheet, 2, 7, 3.0);
    PutDefault(*sheet, ROW_DEFAULT_COLUMN, 7, FK_DATE); // not part of a column copy
    sheet->MarkColumn(2);
    ASSERT_TRUE(clip->CopyMarkFrom(*sheet));
    // The one marked column is rebased to column 0 and runs over all 8192 rows, not just down to
    // the last cell in row 7.
    EXPECT_EQ(clip->GetMark(), Area(0, 0, 0, 8191));

    sheet->ClearMark();
    sheet->SetCursor(Pair(4, 1)); // E2: the column would reach past the last row
    EXPECT_FALSE(clip->PasteInto(*sheet));
    EXPECT_TRUE(host.Has("info Area is to small."));
    // The refused paste must not leave the column's default behind, even though that record has no
    // row that could fall outside the grid.
    EXPECT_EQ(sheet->GetColumnDefault(4), nullptr);

    for (int32_t column : {4, 6}) { // one copy, pasted twice
        sheet->SetCursor(Pair(column, 0));
        ASSERT_TRUE(clip->PasteInto(*sheet));
        ASSERT_NE(sheet->GetColumnDefault(column), nullptr);
        EXPECT_EQ(sheet->GetColumnDefault(column)->format, FK_PERCENT);
        // A default record carries its own column number. It has to be rewritten to the target
        // column, or the record would still claim to belong to the column it was copied from.
        EXPECT_EQ(sheet->GetColumnDefault(column)->column, column);
        EXPECT_EQ(sheet->GetCell(column, 7)->value.GetVal(), 3.0);
    }
    // The one left is the default put on row 7 of this same sheet. Two pastes of a column have
    // added none.
    EXPECT_EQ(sheet->GetRowDefaults().Count(), 1u);
    // Pasting a marked block makes cells for empty positions too. Doing the same here would fill
    // the column with thousands of cells.
    EXPECT_EQ(sheet->GetCell(4, 3), nullptr); // whole lines copy only what exists
}

TEST(CopyBuffer, WholeSheetCopyHoldsEveryLineDefault)
{
    RecordingHost host;
    auto sheet = MakeSheet();
    auto clip = MakeClipStore();
    PutNumber(*sheet, 1, 1, 1.0);
    // Both defaults lie far away from the only cell put here, B2. A copy that went no further than
    // the cells would miss them.
    PutDefault(*sheet, ROW_DEFAULT_COLUMN, 6000, FK_FIXED);
    PutDefault(*sheet, 240, COLUMN_DEFAULT_ROW, FK_PERCENT);
    sheet->MarkAll();
    ASSERT_TRUE(clip->CopyMarkFrom(*sheet));
    ASSERT_NE(clip->GetRowDefault(6000), nullptr);
    ASSERT_NE(clip->GetColumnDefault(240), nullptr);

    auto other = MakeSheet();
    // No cursor is set on the new sheet, and the copy lands at the positions it had in the source,
    // as the checks on row 6000, column 240 and B2 show.
    ASSERT_TRUE(clip->PasteInto(*other));
    EXPECT_EQ(other->GetRowDefault(6000)->format, FK_FIXED);
    EXPECT_EQ(other->GetColumnDefault(240)->format, FK_PERCENT);
    EXPECT_EQ(other->GetCell(1, 1)->value.GetVal(), 1.0);
}

// ---- Fonts

TEST(SheetFonts, EqualMeansTheSameLookItalicIncluded)
{
    const Font base(String("Arial"), Size(0, 14));
    Font otherCharSet = base;
    otherCharSet.ChangeCharSet(2);
    Font otherFill = base;
    otherFill.ChangeFillColor(Color(COL_RED));
    Font bold = base;
    bold.ChangeWeight(WEIGHT_BOLD);
    Font wider = base;
    wider.ChangeSize(Size(7, 14));

    // Character set and fill colour do not count in the comparison. Slant, weight, width and name
    // do, as the checks below show one at a time.
    EXPECT_TRUE(FontsEqual(base, otherCharSet));
    EXPECT_TRUE(FontsEqual(base, otherFill));
    EXPECT_FALSE(FontsEqual(base, Italic(base)));
    EXPECT_FALSE(FontsEqual(base, bold));
    EXPECT_FALSE(FontsEqual(base, wider));
    EXPECT_FALSE(FontsEqual(base, Font(String("Courier"), Size(0, 14))));
}

// Number 0 belongs to the default font, and added fonts follow in order from 1. Looking up a font
// already in the list gives back its number and adds nothing.
TEST(SheetFonts, FindOrAddFontNumbersFromTheDefaultFontOn)
{
    RecordingHost host;
    auto sheet = MakeSheet();
    const Font arial(String("Arial"), Size(0, 14));
    EXPECT_EQ(sheet->FindOrAddFont(sheet->GetDefaultFont()), 0);
    EXPECT_EQ(sheet->FindOrAddFont(arial), 1);
    EXPECT_EQ(sheet->FindOrAddFont(Italic(arial)), 2); // an italic choice is a font of its own
    EXPECT_EQ(sheet->FindOrAddFont(arial), 1);
    EXPECT_EQ(sheet->AddFont(arial), 3); // AddFont always appends
    EXPECT_EQ(sheet->GetFontCount(), 4u);
    EXPECT_TRUE(sheet->GetFont(2).IsItalic());

    // An unknown number gives the default font itself, compared by address, along with a message.
    // GetFontAt answers the same number with null, so its callers have to test the result.
    EXPECT_EQ(&sheet->GetFont(9), &sheet->GetDefaultFont());
    EXPECT_EQ(host.log, (std::vector<std::string>{"info Font No:9"}));
    EXPECT_EQ(sheet->GetFontAt(9), nullptr);

    // Set up only now, so the fault strikes while Times is being added. The caller then gets 0, a
    // number that is valid to store in a cell, and the list keeps its four fonts.
    AllocFaults faults(1);
    EXPECT_EQ(sheet->FindOrAddFont(Font(String("Times"), Size(0, 9))), 0);
    EXPECT_EQ(sheet->GetFontCount(), 4u);
}

// The source numbers Times 1 and italic Arial 2, while the target already has italic Arial as 1. A
// paste that took the numbers over unchanged would show the wrong fonts, so each one is matched by
// its look: 2 becomes 1, 0 stays 0 and 1 becomes 2.
TEST(SheetFonts, CopyKeepsFontNumbersAndPasteMatchesThemIntoTheTarget)
{
    RecordingHost host;
    auto source = MakeSheet();
    auto target = MakeSheet();
    auto clip = MakeClipStore();
    const Font arial(String("Arial"), Size(0, 14));
    const Font times(String("Times"), Size(0, 12));
    ASSERT_EQ(source->AddFont(times), 1);
    ASSERT_EQ(source->AddFont(Italic(arial)), 2);
    PutNumber(*source, 0, 0, 1.0).font = 2;
    PutNumber(*source, 1, 0, 1.0).font = 0;
    PutNumber(*source, 2, 0, 1.0).font = 1;
    ASSERT_EQ(target->AddFont(Italic(arial)), 1);
    Mark(*source, Area(0, 0, 2, 0));

    ASSERT_TRUE(clip->CopyMarkFrom(*source));
    // The buffer takes over the source's list with the same numbers, so the copied cells need no
    // renumbering until they are pasted.
    EXPECT_EQ(clip->GetFontCount(), 3u);
    EXPECT_EQ(clip->GetFont(2).GetName(), String("Arial"));
    ASSERT_TRUE(clip->PasteInto(*target));
    EXPECT_EQ(target->GetCell(0, 0)->font, 1); // the same italic Arial, not duplicated
    EXPECT_EQ(target->GetCell(1, 0)->font, 0); // the default font stays the default font
    EXPECT_EQ(target->GetCell(2, 0)->font, 2); // Times added
    EXPECT_EQ(target->GetFontCount(), 3u);
    // One pair comes from the copy and one from the paste. Comparing the whole log also shows that
    // neither gave a message.
    EXPECT_EQ(host.log, (std::vector<std::string>{"wait on", "wait off", "wait on", "wait off"}));
}

TEST(SheetFonts, ClearLeavesFontZeroAndTheSheetsOwnSettings)
{
    auto sheet = MakeSheet();
    auto clip = MakeClipStore();
    PutNumber(*sheet, 3, 3, 1.0);
    PutDefault(*sheet, 3, COLUMN_DEFAULT_ROW, FK_FIXED);
    PutDefault(*sheet, ROW_DEFAULT_COLUMN, 3, FK_FIXED);
    ASSERT_EQ(sheet->AddFont(Font(String("Arial"), Size(0, 14))), 1);
    sheet->SetColumnWidth(3, 40);
    sheet->GetSheetDefault().format = FK_PERCENT;
    sheet->SetCursor(Pair(3, 3));
    // Nothing is marked here, yet the copy succeeds. It gives the buffer something to lose when it
    // is cleared below.
    ASSERT_TRUE(clip->CopyMarkFrom(*sheet));

    sheet->Clear();
    clip->Clear();
    EXPECT_EQ(sheet->GetFontCount(), 1u);
    EXPECT_EQ(sheet->FirstCell(), nullptr);
    EXPECT_EQ(sheet->GetColumnDefaults().Count() + sheet->GetRowDefaults().Count(), 0u);
    EXPECT_TRUE(sheet->GetUsedArea().IsEmpty());
    EXPECT_TRUE(clip->GetOperationArea().IsEmpty());
    // Width, sheet default and cursor outlive Clear, unlike the cells, the line defaults and the
    // added font.
    EXPECT_EQ(sheet->GetColumnWidth(3), 40);
    EXPECT_EQ(sheet->GetSheetDefault().format, FK_PERCENT);
    EXPECT_EQ(sheet->GetCursor(), Pair(3, 3));
    EXPECT_FALSE(clip->PasteInto(*sheet)); // nothing to paste
    EXPECT_EQ(sheet->FirstCell(), nullptr);
}

// ---- All or nothing

// A source with a formula, a text, a font, line defaults and empty positions, and a target
// with cells, a formula and fonts of its own where the copy goes.
struct CopyScene
{
    std::unique_ptr<SheetModel> source = MakeSheet();
    std::unique_ptr<SheetModel> target = MakeSheet();
    std::unique_ptr<SheetModel> clip = MakeClipStore();

    // Builds the same data for both kinds of copy; the flag chooses between rows 2 to 4 as whole
    // lines and the block B3:D5. Every call gives fresh models with the same content, so dumps of
    // different scenes can be compared.
    explicit CopyScene(bool wholeRows)
    {
        PutText(*source, 1, 2, "text").font = source->AddFont(Font(String("Arial"), Size(0, 9)));
        Cell& formula = PutNumber(*source, 3, 4, 2.0);
        // D5 refers to B3, the text cell, two columns and two rows back. Both ends are inside the
        // copied area.
        GiveReference(formula, FormulaCode::EncodeReference(1, 3, false),
                      FormulaCode::EncodeReference(2, 4, false));
        PutDefault(*source, ROW_DEFAULT_COLUMN, 3, FK_FIXED);
        PutDefault(*source, 2, COLUMN_DEFAULT_ROW, FK_DATE);
        if (wholeRows) {
            source->MarkRow(2);
            source->ExtendMarkToRow(4);
        } else {
            Mark(*source, Area(1, 2, 3, 4));
        }
        // This formula at column 2, row 20 is overwritten by both kinds of paste, so a paste that
        // fails has to bring it back.
        Cell& old = PutNumber(*target, 2, 20, 7.0);
        GiveReference(old, FormulaCode::EncodeReference(0, 2, true),
                      FormulaCode::EncodeReference(0, 20, true));
        // Column 0, row 21 is beside the pasted block, which starts at column 1, but inside the
        // pasted rows 20 to 22. Its fate depends on the flag.
        PutText(*target, 0, 21, "keep?");
        target->AddFont(Font(String("Times"), Size(0, 9)));
        // Whole rows fill every column, so they fit only from column 0.
        target->SetCursor(Pair(wholeRows ? 0 : 1, 20));
    }
};

TEST(CopyBuffer, AFailedCopyEmptiesTheBufferAndLeavesTheSource)
{
    for (bool wholeRows : {false, true}) {
        SCOPED_TRACE(wholeRows ? "rows" : "cells");
        // Makes a later allocation fail on each pass, with a fresh scene each time. The loop ends
        // at the first n that the copy never reaches, so every allocation it makes has failed once
        // by then.
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            RecordingHost host;
            CopyScene scene(wholeRows);
            const std::string source = DumpSheet(*scene.source);
            scene.clip->Clear(); // as the frame does before every copy
            const std::string empty = DumpSheet(*scene.clip);
            AllocFaults faults(n);
            const bool done = scene.clip->CopyMarkFrom(*scene.source);
            // Read before the dumps below, so it tells about the copy alone.
            const bool injected = faults.GetInjected() != 0;
            EXPECT_EQ(DumpSheet(*scene.source), source);
            EXPECT_EQ(host.Has("error 5003"), !done);
            EXPECT_FALSE(host.waiting);
            if (!done) {
                EXPECT_EQ(DumpSheet(*scene.clip), empty);
                EXPECT_TRUE(scene.clip->GetOperationArea().IsEmpty());
            }
            // The end depends on the fault and not on success: a copy may cope with a failed
            // allocation and still be done, and later ones would then go untested.
            if (!injected) {
                EXPECT_TRUE(done);
                break;
            }
        }
    }
}

TEST(CopyBuffer, APasteIsAllOrNothing)
{
    for (bool wholeRows : {false, true}) {
        SCOPED_TRACE(wholeRows ? "rows" : "cells");
        // A run without faults supplies the expected target. A paste that reports success after a
        // fault must match it exactly.
        CopyScene clean(wholeRows);
        ASSERT_TRUE(clean.clip->CopyMarkFrom(*clean.source));
        ASSERT_TRUE(clean.clip->PasteInto(*clean.target));
        const std::string expected = DumpSheet(*clean.target);
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            RecordingHost host;
            CopyScene scene(wholeRows);
            ASSERT_TRUE(scene.clip->CopyMarkFrom(*scene.source));
            const std::string before = DumpSheet(*scene.target);
            // Set up after the copy and the dump, so that only allocations of the paste are
            // counted.
            AllocFaults faults(n);
            const bool done = scene.clip->PasteInto(*scene.target);
            const bool injected = faults.GetInjected() != 0;
            EXPECT_EQ(DumpSheet(*scene.target), done ? expected : before);
            EXPECT_EQ(host.Has("error 5003"), !done);
            EXPECT_FALSE(host.waiting);
            if (!injected) {
                EXPECT_TRUE(done);
                break;
            }
        }
    }
}

TEST(CopyBuffer, AStoppedCopyOrPasteChangesNothing)
{
    RecordingHost host;
    auto sheet = MakeSheet();
    auto clip = MakeClipStore();
    // Enough rows that the copy and the paste both give the host several passes, so the stop
    // arrives in the middle of the work.
    for (int32_t row = 0; row < 300; ++row)
        PutNumber(*sheet, 0, row, row);
    Mark(*sheet, Area(0, 0, 1, 299));
    host.onReschedule = [&](int pass) {
        if (pass == 4)
            sheet->SetStopRequest(true);
    };
    EXPECT_FALSE(clip->CopyMarkFrom(*sheet));
    EXPECT_EQ(host.Count("ask"), 1);
    // A stop by the user ends the copy like a failure, with false and an empty buffer, but it is
    // not reported as an error.
    EXPECT_FALSE(host.Has("error 5003"));
    EXPECT_TRUE(clip->GetOperationArea().IsEmpty());
    EXPECT_EQ(clip->FirstCell(), nullptr);

    host.onReschedule = nullptr;
    // The stop request set during the first copy does not carry over: this copy runs to its end.
    ASSERT_TRUE(clip->CopyMarkFrom(*sheet));
    sheet->ClearMark();
    sheet->SetCursor(Pair(5, 0));
    const std::string before = DumpSheet(*sheet);
    // The counter starts again so that pass 3 means the third pass of the paste, not one counted
    // from the copies before it.
    host.reschedules = 0;
    host.onReschedule = [&](int pass) {
        if (pass == 3)
            sheet->SetStopRequest(true); // Escape reaches the sheet being pasted into
    };
    EXPECT_FALSE(clip->PasteInto(*sheet));
    // The log still holds the question from the stopped copy, so the paste has added one.
    EXPECT_EQ(host.Count("ask"), 2);
    EXPECT_EQ(DumpSheet(*sheet), before);
    EXPECT_FALSE(host.waiting);

    host.onReschedule = nullptr;
    EXPECT_TRUE(clip->PasteInto(*sheet)); // the copy is still there
    EXPECT_EQ(sheet->GetCell(5, 299)->value.GetVal(), 299.0);
}

// Fails each allocation of the cut in turn. Whether it falls in the copying or the deleting, the
// source must keep its content and stay unmodified.
TEST(CopyBuffer, CutDeletesOnlyAfterACompleteCopy)
{
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        RecordingHost host;
        CopyScene scene(false);
        const std::string source = DumpSheet(*scene.source);
        AllocFaults faults(n);
        const bool done = scene.clip->CutMarkFrom(*scene.source);
        const bool injected = faults.GetInjected() != 0;
        if (!done) {
            EXPECT_EQ(DumpSheet(*scene.source), source);
            EXPECT_FALSE(scene.source->IsModified());
        } else {
            EXPECT_EQ(scene.source->GetCell(3, 4), nullptr);
            // D5 at column 3, row 4 of the block that starts at column 1, row 2 is found at 2,2 in
            // the buffer.
            EXPECT_NE(scene.clip->GetCell(2, 2), nullptr);
            EXPECT_TRUE(scene.source->IsModified());
        }
        if (!injected) {
            EXPECT_TRUE(done);
            break;
        }
    }
}

} // namespace
