/*
 * Plays a user at the range fields of the editor dialog and checks the field texts, the anchors
 * and the rows painted as selected. A table of cases runs through one parameterized test, which
 * fills the document, sets the anchor, types, and then performs a single act; the typing must come
 * before the act because the act is what takes it in. Two further tests use the same fixture: one
 * feeds the program's own writes back as spin steps, the other sends keys and mouse presses that
 * must change nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/editor_fixture.h"

namespace fw::test {
namespace {

// What the user does last in a case: an arrow on a spin, Enter in an edit,
// or a click on a button.
struct UserAct {
    enum Kind { Step, Enter, Click };
    Kind kind;
    // For a Step this is the id of the spin, not of the edit beside it; for Enter it is the edit,
    // and for Click the button.
    int nId;
    // Read for Step alone; Enter and Click leave it at 0.
    int nDelta = 0;
};

// One situation of the range fields: a document of nEntries entries, the
// anchors, text typed into fields (not yet taken in), then one act;
// afterwards the four fields, the anchors and the painted rows as the user
// sees them.
struct RangeCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* szName;
    // The list has one row more than this, the end row, so with 10 entries row 11 can be selected
    // too.
    int nEntries = 10;
    bool bNumberAnchor = true;  // false: the End anchor is clicked on first
    // Typed in this order, before the act.
    std::vector<std::pair<int, std::string>> typed{};
    UserAct act;
    // The expected fields are texts, not numbers, so a typed "0" or "40000" that must stay in its
    // edit is compared as typed. A case names just the fields that end up other than 1.
    const char* szStart = "1";
    // Under the End anchor Number is (End - Start) / Every Nth + 1, rounded down: from 3 to 10 by
    // 2 that is 7 / 2 + 1 = 4. Rest is different, it counts entries without the step: from 3 to 10
    // there are 8.
    const char* szNumber = "1";
    // Under the Number anchor End is Start + (Number - 1) * Every Nth, held to at most 32766.
    // Number 20000 by 2 from 1 would reach 39999 and ends at 32766. 29999 steps of 100000 would
    // not even fit a 32-bit int.
    const char* szEnd = "1";
    // A 0 stays in the edit but counts as a step of 1.
    const char* szEveryNth = "1";
    // Row numbers from 1, painted from Start, End and Every Nth, not from Number: after an anchor
    // click with End 3 and Number still 1, rows 1, 2 and 3 are selected. An End below Start
    // selects nothing.
    std::vector<int> selected{};
    // Clicking either anchor turns both over, even the one already set.
    bool bSwapsAnchors = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.szName;
}

using A = UserAct;
// The initializers must follow the order in which RangeCase declares its members. Where End is
// held it may lie off the step: Start 3, End 10 by 2 selects 3, 5, 7 and 9, and End still reads
// 10.
const RangeCase kCases[] = {
    // Start moves, anchors decide which of Number and End is held.
    {.szName = "StepStartKeepsNumber",
     .typed = {{IDC_NUMBER, "3"}},
     .act = {A::Step, IDC_START_SPIN, +1},
     .szStart = "2",
     .szNumber = "3",
     .szEnd = "4",
     .selected = {2, 3, 4}},
    {.szName = "StartUnderEndAnchorHoldsEnd",
     .nEntries = 12,
     .bNumberAnchor = false,
     .typed = {{IDC_END, "10"}, {IDC_EVERY_NTH, "2"}, {IDC_START, "3"}},
     .act = {A::Enter, IDC_START},
     .szStart = "3",
     .szNumber = "4",
     .szEnd = "10",
     .szEveryNth = "2",
     .selected = {3, 5, 7, 9}},
    {.szName = "StartPastHeldEndRaisesIt",
     .bNumberAnchor = false,
     .typed = {{IDC_END, "4"}, {IDC_START, "6"}},
     .act = {A::Enter, IDC_START},
     .szStart = "6",
     .szNumber = "1",
     .szEnd = "6",
     .selected = {6}},
    // Every Nth: Number follows under the End anchor, End under the Number anchor.
    {.szName = "EveryNthFourCountsThreeEntries",
     .nEntries = 12,
     .bNumberAnchor = false,
     .typed = {{IDC_END, "10"}, {IDC_EVERY_NTH, "4"}},
     .act = {A::Enter, IDC_EVERY_NTH},
     .szNumber = "3",
     .szEnd = "10",
     .szEveryNth = "4",
     .selected = {1, 5, 9}},
    {.szName = "EveryNthSteppedToThreeCountsFour",
     .nEntries = 12,
     .bNumberAnchor = false,
     .typed = {{IDC_END, "10"}, {IDC_EVERY_NTH, "2"}},
     .act = {A::Step, IDC_EVERY_NTH_SPIN, +1},
     .szNumber = "4",
     .szEnd = "10",
     .szEveryNth = "3",
     .selected = {1, 4, 7, 10}},
    {.szName = "EveryNthSteppedMovesEnd",
     .nEntries = 12,
     .typed = {{IDC_START, "2"}, {IDC_NUMBER, "4"}, {IDC_EVERY_NTH, "2"}},
     .act = {A::Step, IDC_EVERY_NTH_SPIN, +1},
     .szStart = "2",
     .szNumber = "4",
     .szEnd = "11",
     .szEveryNth = "3",
     .selected = {2, 5, 8, 11}},
    {.szName = "EveryNthZeroCountsAsOne",
     .typed = {{IDC_NUMBER, "3"}, {IDC_EVERY_NTH, "0"}},
     .act = {A::Enter, IDC_EVERY_NTH},
     .szNumber = "3",
     .szEnd = "3",
     .szEveryNth = "0",
     .selected = {1, 2, 3}},
    {.szName = "EveryNthZeroNeverDivides",
     .bNumberAnchor = false,
     .typed = {{IDC_END, "6"}, {IDC_EVERY_NTH, "0"}},
     .act = {A::Enter, IDC_END},
     .szNumber = "6",
     .szEnd = "6",
     .szEveryNth = "0",
     .selected = {1, 2, 3, 4, 5, 6}},
    // Typed values outside the bounds stay in their edits.
    {.szName = "NumberZeroEnterPutsEndOnStart",
     .typed = {{IDC_START, "3"}, {IDC_NUMBER, "0"}},
     .act = {A::Enter, IDC_NUMBER},
     .szStart = "3",
     .szNumber = "0",
     .szEnd = "3",
     .selected = {3}},
    {.szName = "EndBelowStartSelectsNothing",
     .typed = {{IDC_START, "5"}, {IDC_END, "2"}},
     .act = {A::Enter, IDC_END},
     .szStart = "5",
     .szNumber = "1",
     .szEnd = "2",
     .selected = {}},
    {.szName = "EndClampedAtUpperBound",
     .typed = {{IDC_NUMBER, "20000"}, {IDC_EVERY_NTH, "2"}},
     .act = {A::Enter, IDC_NUMBER},
     .szNumber = "20000",
     .szEnd = "32766",
     .szEveryNth = "2",
     .selected = {1, 3, 5, 7, 9, 11}},
    {.szName = "HugeEveryNthDoesNotOverflow",
     .typed = {{IDC_NUMBER, "30000"}, {IDC_EVERY_NTH, "100000"}},
     .act = {A::Enter, IDC_NUMBER},
     .szNumber = "30000",
     .szEnd = "32766",
     .szEveryNth = "100000",
     .selected = {1}},
    {.szName = "StartAboveUpperBoundKeepsEndAtIt",
     .typed = {{IDC_NUMBER, "3"}, {IDC_START, "40000"}},
     .act = {A::Enter, IDC_START},
     .szStart = "40000",
     .szNumber = "3",
     .szEnd = "32766",
     .selected = {}},
    // The buttons.
    {.szName = "FirstMovesStartAndEnd",
     .typed = {{IDC_START, "5"}, {IDC_NUMBER, "2"}},
     .act = {A::Click, IDC_FIRST},
     .szNumber = "2",
     .szEnd = "2",
     .selected = {1, 2}},
    {.szName = "EndButtonPutsStartOnEndRow",
     .typed = {{IDC_NUMBER, "3"}},
     .act = {A::Click, IDC_TO_END},
     .szStart = "11",
     .szNumber = "3",
     .szEnd = "13",
     .selected = {11}},
    {.szName = "NumberDefault",
     .typed = {{IDC_START, "2"}, {IDC_NUMBER, "5"}},
     .act = {A::Click, IDC_NUMBER_DEFAULT},
     .szStart = "2",
     .szNumber = "1",
     .szEnd = "2",
     .selected = {2}},
    {.szName = "RestCountsToLastEntryWhateverTheStep",
     .typed = {{IDC_START, "3"}, {IDC_EVERY_NTH, "2"}},
     .act = {A::Click, IDC_REST},
     .szStart = "3",
     .szNumber = "8",
     .szEnd = "17",
     .szEveryNth = "2",
     .selected = {3, 5, 7, 9, 11}},
    {.szName = "RestOnEndRowIsOne",
     .typed = {{IDC_START, "11"}, {IDC_NUMBER, "4"}},
     .act = {A::Click, IDC_REST},
     .szStart = "11",
     .szNumber = "1",
     .szEnd = "11",
     .selected = {11}},
    {.szName = "StartButtonPutsEndOnStart",
     .typed = {{IDC_START, "4"}, {IDC_END, "9"}},
     .act = {A::Click, IDC_TO_START},
     .szStart = "4",
     .szNumber = "1",
     .szEnd = "4",
     .selected = {4}},
    {.szName = "LastOnEmptyDocumentClampsToOne",
     .nEntries = 0,
     .typed = {{IDC_END, "3"}, {IDC_NUMBER, "5"}},
     .act = {A::Click, IDC_LAST},
     .selected = {1}},
    {.szName = "LastCountsFromStart",
     .typed = {{IDC_START, "4"}, {IDC_EVERY_NTH, "3"}},
     .act = {A::Click, IDC_LAST},
     .szStart = "4",
     .szNumber = "3",
     .szEnd = "10",
     .szEveryNth = "3",
     .selected = {4, 7, 10}},
    {.szName = "EveryNthDefault",
     .bNumberAnchor = false,
     .typed = {{IDC_END, "9"}, {IDC_EVERY_NTH, "4"}},
     .act = {A::Click, IDC_EVERY_NTH_DEFAULT},
     .szNumber = "9",
     .szEnd = "9",
     .selected = {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    // Anchors swap and repaint, but recompute nothing.
    {.szName = "NumberAnchorSwapsBoth",
     .typed = {{IDC_END, "3"}},
     .act = {A::Click, IDC_NUMBER_ANCHOR},
     .szEnd = "3",
     .selected = {1, 2, 3},
     .bSwapsAnchors = true},
    {.szName = "EndAnchorSwapsBack",
     .bNumberAnchor = false,
     .typed = {{IDC_END, "3"}},
     .act = {A::Click, IDC_END_ANCHOR},
     .szEnd = "3",
     .selected = {1, 2, 3},
     .bSwapsAnchors = true},
    // Spins and the guards.
    {.szName = "EndSpinMovesNumber",
     .act = {A::Step, IDC_END_SPIN, +1},
     .szNumber = "2",
     .szEnd = "2",
     .selected = {1, 2}},
    {.szName = "NumberSpinMovesEnd",
     .act = {A::Step, IDC_NUMBER_SPIN, +1},
     .szNumber = "2",
     .szEnd = "2",
     .selected = {1, 2}},
};

class RangeControllerCase : public EditorFixture,
                            public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeControllerCase, FieldsAndSelectionFollow) {
    const RangeCase& c = GetParam();
    Fill(c.nEntries);
    // The dialog starts under the Number anchor. The click comes before the typing because it
    // repaints from the fields and would otherwise show a typed End before the act.
    if (!c.bNumberAnchor) Click(IDC_END_ANCHOR);
    for (const auto& [nId, strText] : c.typed) Type(nId, strText);

    switch (c.act.kind) {
        case UserAct::Step:
            Step(c.act.nId, c.act.nDelta);
            break;
        case UserAct::Enter:
            EXPECT_TRUE(PressEnter(c.act.nId));
            break;
        case UserAct::Click:
            Click(c.act.nId);
            break;
    }

    EXPECT_EQ(Text(IDC_START), c.szStart);
    EXPECT_EQ(Text(IDC_NUMBER), c.szNumber);
    EXPECT_EQ(Text(IDC_END), c.szEnd);
    EXPECT_EQ(Text(IDC_EVERY_NTH), c.szEveryNth);
    EXPECT_EQ(SelectedEntries(), c.selected);
    // Unequal flags mean the Number anchor is on: starting on it and swapping gives true != true,
    // so the End anchor is expected.
    const bool bNumberAnchor = c.bNumberAnchor != c.bSwapsAnchors;
    EXPECT_EQ(Checked(IDC_NUMBER_ANCHOR), bNumberAnchor);
    EXPECT_EQ(Checked(IDC_END_ANCHOR), !bNumberAnchor);
    // Whatever the act was, both fields must be tracked again when it is over, or the next step of
    // one would go unfollowed.
    EXPECT_TRUE(dlg.Range().IsEndTracking());
    EXPECT_TRUE(dlg.Range().IsNumberTracking());
    // Values out of bounds, such as a Start of 40000, are taken without a message to the user.
    EXPECT_TRUE(platform.m_messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeControllerCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// Where the edits tell of the program's own writes as steps (as a system's
// up-down control does), End and Number echo each other's moves: the
// guards end the echo at the field that moved first, the fields agree, and
// the next step is followed again.
TEST_F(EditorFixture, EchoedMovesOfEndAndNumberSettle) {
    struct Echo {
        const char* pszName;
        std::function<void()> act;
        const char *pszNumber, *pszEnd;
        std::vector<int> selected;
    };
    // Each act starts from ones in all fields. For the last one, Number 2 waits in its edit until
    // the step takes Every Nth to 2, and End becomes 1 + (2 - 1) * 2 = 3.
    const Echo cases[] = {
        {"Number step", [&] { Step(IDC_NUMBER_SPIN, +1); }, "2", "2", {1, 2}},
        {"End step", [&] { Step(IDC_END_SPIN, +1); }, "2", "2", {1, 2}},
        {"Enter in End",
         [&] {
             Type(IDC_END, "3");
             EXPECT_TRUE(PressEnter(IDC_END));
         },
         "3",
         "3",
         {1, 2, 3}},
        {"Enter in Number",
         [&] {
             Type(IDC_NUMBER, "2");
             EXPECT_TRUE(PressEnter(IDC_NUMBER));
         },
         "2",
         "2",
         {1, 2}},
        {"Every Nth step",
         [&] {
             Type(IDC_NUMBER, "2");
             Step(IDC_EVERY_NTH_SPIN, +1);
         },
         "2",
         "3",
         {1, 3}},
    };
    Fill(10);
    // From here on a write to End calls the handler a step of its spin would call, and Number gets
    // the same below. Without the guards, each field's update would set off the other's.
    platform.Control(IDC_END).EchoProgramWrites([&] { dlg.Range().OnVScroll(IDC_END_SPIN); });
    platform.Control(IDC_NUMBER).EchoProgramWrites([&] { dlg.Range().OnVScroll(IDC_NUMBER_SPIN); });
    for (const Echo& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Puts the fields back to ones, since the case before leaves its own values behind.
        Type(IDC_NUMBER, "1");
        Range(1, 1, 1);
        c.act();
        EXPECT_EQ(Text(IDC_NUMBER), c.pszNumber);
        EXPECT_EQ(Text(IDC_END), c.pszEnd);
        EXPECT_EQ(SelectedEntries(), c.selected);
        // Both fields are followed again afterwards.
        Type(IDC_NUMBER, "1");
        Range(1, 1, 1);
        // Number goes to 2 and takes End along, then End goes to 3 and takes Number along, so
        // tracking is proved in both directions.
        Step(IDC_NUMBER_SPIN, +1);
        EXPECT_EQ(Text(IDC_END), "2");
        Step(IDC_END_SPIN, +1);
        EXPECT_EQ(Text(IDC_NUMBER), "3");
        EXPECT_EQ(SelectedEntries(), (std::vector<int>{1, 2, 3}));
    }
    EXPECT_TRUE(platform.m_messages.empty());
}

using RangeRouting = EditorFixture;

// Keys and mouse presses that must not reach the window or the list. An End
// typed but not yet taken in shows whether anything recomputed or repainted.
TEST_F(RangeRouting, KeysAndListPressesAreFilteredWithoutEffect) {
    constexpr int kVkUp = 0x26;
    struct Routed {
        WindowMessage::Kind kind;
        // Target and focus are separate because a mouse press can go to the list while the focus
        // stays in an edit. An id of 0 stands for no control.
        int nKey, nTargetId, nFocusId;
        // The expected return of PreTranslateMessage, where true keeps the message from going
        // further. Enter and Escape are held back, as are presses and double clicks on the list;
        // its mouse up and presses elsewhere pass.
        bool bConsumed;
    } const cases[] = {
        {WindowMessage::KeyDown, VK_RETURN, IDC_PREFIX, IDC_PREFIX, true},
        {WindowMessage::KeyDown, VK_RETURN, IDC_EDIT_ADD, IDC_EDIT_ADD, true},
        {WindowMessage::KeyDown, VK_RETURN, 0, 0, true},
        {WindowMessage::KeyDown, VK_ESCAPE, IDC_END, IDC_END, true},
        {WindowMessage::KeyDown, kVkUp, IDC_PREFIX, IDC_PREFIX, false},
        {WindowMessage::MouseDown, 0, IDC_LIST, IDC_PREFIX, true},
        {WindowMessage::MouseDoubleClick, 0, IDC_LIST, IDC_PREFIX, true},
        {WindowMessage::MouseUp, 0, IDC_LIST, IDC_PREFIX, false},
        {WindowMessage::MouseDown, 0, IDC_EDIT_ADD, IDC_PREFIX, false},
        {WindowMessage::Other, 0, IDC_LIST, IDC_PREFIX, false},
    };
    Fill(10);
    // Taking this in would turn Number to 3, and a repaint would select rows 1 to 3. The loop
    // therefore expects Number 1 and row 1 alone after each message.
    Type(IDC_END, "3");
    for (const Routed& r : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << r.kind << " key " << r.nKey << " to " << r.nTargetId);
        // The message itself carries no focus, so it is set on the platform first.
        platform.SetFocus(r.nFocusId);
        WindowMessage m;
        m.kind = r.kind;
        m.nKey = r.nKey;
        m.nTargetId = r.nTargetId;
        EXPECT_EQ(dlg.PreTranslateMessage(m), r.bConsumed);
        EXPECT_EQ(Text(IDC_NUMBER), "1");
        EXPECT_EQ(Text(IDC_END), "3");
        EXPECT_EQ(SelectedEntries(), std::vector<int>{1});
    }
    // Ten entries and the end row: Enter on IDC_EDIT_ADD added nothing.
    EXPECT_EQ(Rows(), 11);
}

}  // namespace
}  // namespace fw::test
