/*
 * Holds the gen command to the editor's Add button. Each case of the parameterised test is typed
 * into the window's fields and also passed as options, then the printed list is read back and
 * compared with the document's rows, and a refusal with the editor's message. Fields and options
 * that a case leaves out keep their defaults on both sides, so those are compared as well. A
 * separate test covers --frames, which is checked against written frame numbers and against an
 * equal run given by first frame, step and number.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_runner.h"
#include "core/entry.h"
#include "ifl/ifl_format.h"
#include "support/editor_fixture.h"

namespace fw::test {
namespace {

// The window's field each option of gen stands for.
const std::map<std::string, int> kFieldOfOption{
    {"--prefix", IDC_PREFIX},         {"--ext", IDC_EXT},       {"--digits", IDC_DIGITS},
    {"--first", IDC_FIRST_FRAME},     {"--number", IDC_NUMBER}, {"--step", IDC_EVERY_NTH},
    {"--multiplier", IDC_MULTIPLIER},
};

// gen repeats strText after its own name on standard error; strCaption is the title of the
// editor's message box and has no counterpart there.
struct Refusal {
    std::string strText, strCaption;
};

struct GenCase {
    const char* pszName;
    // Options after --prefix walk --ext tga; an option here replaces those.
    std::vector<std::pair<std::string, std::string>> options;
    // Left empty, it means that both sides accept the run: the editor shows no message and gen
    // ends with 0.
    std::optional<Refusal> refusal;  // the editor's message, when Add shows one
};

// GoogleTest uses this to print the parameter of a failed case; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const GenCase& c) {
    return os << c.pszName;
}

const Refusal kDigits{"The number of digits does not cover the selected range. Increase it first.",
                      "Add Error"};
const Refusal kPrefix{"You must enter a prefix and an extension.", "Error - Add"};

// The same run typed into the editor and given to gen: what gen prints,
// read back with the editor's reader, is what Add puts into the document,
// and a run Add refuses gen refuses with the same words.
class GenMatchesAdd : public EditorFixture, public ::testing::WithParamInterface<GenCase> {
protected:
    // Starts from a prefix and an extension and lets the case replace them. The old value is
    // erased before the new one is added, so an option never occurs twice: a case with --ext ""
    // yields --prefix walk, then the empty --ext.
    std::vector<std::pair<std::string, std::string>> Options() const {
        std::vector<std::pair<std::string, std::string>> all{{"--prefix", "walk"},
                                                             {"--ext", "tga"}};
        for (const auto& option : GetParam().options) {
            std::erase_if(all, [&](const auto& o) { return o.first == option.first; });
            all.push_back(option);
        }
        return all;
    }
    void AddInTheEditor() {
        for (const auto& [strOption, strValue] : Options()) {
            // --decrement is a switch with no text, so it is clicked. It has no entry in the map,
            // where at() would throw for it as for any unknown option.
            if (strOption == "--decrement")
                Click(IDC_DECREMENT);
            else
                Type(kFieldOfOption.at(strOption), strValue);
        }
        // The message has to be expected before the click, since Add shows it during the click.
        if (const auto& refusal = GetParam().refusal)
            platform.ExpectMessage(refusal->strText, refusal->strCaption);
        Click(IDC_EDIT_ADD);
    }
    CliResult Gen() const {
        std::vector<std::string> args{"gen"};
        for (const auto& [strOption, strValue] : Options()) {
            args.push_back(strOption);
            // The value paired with --decrement is a filler and must not become an argument. Other
            // empty values are passed on, as the cases with an empty prefix or extension depend on
            // them.
            if (strOption != "--decrement") args.push_back(strValue);
        }
        return RunCli(args);
    }
};

TEST_P(GenMatchesAdd, PrintsWhatAddMakes) {
    AddInTheEditor();
    const CliResult r = Gen();

    const std::vector<Entry>& added = dlg.Document().Table().Rows();
    // The table ends with one row that is not an added entry, so it is left out. When Add makes
    // nothing, that row is all there is and the span is empty.
    const std::span<const Entry> entries(added.data(), added.size() - 1);
    const IflParseResult read = ParseIflFile(r.strOut, 32765);
    // These two checks stop the test on failure, because the loop below indexes both lists by the
    // same number.
    ASSERT_EQ(read.error, IflError::None);
    ASSERT_EQ(read.rows.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        for (int nColumn : {COL_TITLE, COL_EXT, COL_MULTIPLIER})
            ASSERT_EQ(read.rows[i].Cell(nColumn), entries[i].Cell(nColumn))
                << "entry " << i + 1 << " column " << nColumn;
    // Reading back could hide differences in spelling, such as a multiplier written as 01, so the
    // text itself must match too.
    EXPECT_EQ(r.strOut, FormatIflFile(entries));

    const std::optional<Refusal>& refusal = GetParam().refusal;
    // The entries above are compared for refused runs too. When the document is full, both sides
    // keep the 32765 entries that fit and still report the refusal, so gen prints a list and ends
    // with 1.
    EXPECT_EQ(r.nExit, refusal ? 1 : 0);
    EXPECT_EQ(r.strErr, refusal ? "framewright-cli gen: " + refusal->strText + "\n" : "");
}

// Several cases sit on either side of a limit. Numbering starts at 1 with four digits by default,
// so 9999 entries fit and 10000 do not; from 9998, three entries reach 10000 and fail; with five
// digits, ten from 99990 end at 99999 and pass. The empty extension comes with digits that are too
// few as well, which shows that the prefix and extension are checked first. The last case takes
// five digits so that only the size of the document, one entry short, can stop it.
INSTANTIATE_TEST_SUITE_P(
    Runs, GenMatchesAdd,
    ::testing::Values(
        GenCase{"the window's defaults", {}, {}},
        GenCase{"three entries of three digits", {{"--digits", "3"}, {"--number", "3"}}, {}},
        GenCase{"decrement", {{"--digits", "3"}, {"--number", "3"}, {"--decrement", ""}}, {}},
        GenCase{"first, step and multiplier",
                {{"--first", "5"}, {"--step", "3"}, {"--number", "4"}, {"--multiplier", "2"}},
                {}},
        GenCase{"decrement with a step",
                {{"--first", "10"}, {"--step", "2"}, {"--number", "3"}, {"--decrement", ""}},
                {}},
        GenCase{"multiplier 01 reads as 1", {{"--number", "2"}, {"--multiplier", "01"}}, {}},
        GenCase{"multiplier 0 is kept", {{"--number", "2"}, {"--multiplier", "0"}}, {}},
        GenCase{"step 0 counts as 1", {{"--number", "3"}, {"--step", "0"}}, {}},
        GenCase{
            "a folder in the prefix", {{"--prefix", "renders/v1.2/walk_"}, {"--number", "2"}}, {}},
        GenCase{"number 0 makes nothing", {{"--number", "0"}}, {}},
        GenCase{"digits 1, number 9", {{"--digits", "1"}, {"--number", "9"}}, {}},
        GenCase{"digits 1, number 10", {{"--digits", "1"}, {"--number", "10"}}, kDigits},
        GenCase{"digits 4, number 9999", {{"--number", "9999"}}, {}},
        GenCase{"digits 4, number 10000", {{"--number", "10000"}}, kDigits},
        GenCase{"a frame past four digits", {{"--first", "9998"}, {"--number", "3"}}, kDigits},
        GenCase{"digits 5 up to the last frame that fits",
                {{"--digits", "5"}, {"--first", "99990"}, {"--number", "10"}},
                {}},
        GenCase{"digits 0", {{"--digits", "0"}}, kDigits},
        GenCase{"an empty prefix", {{"--prefix", ""}}, kPrefix},
        GenCase{
            "an empty extension", {{"--ext", ""}, {"--digits", "1"}, {"--number", "10"}}, kPrefix},
        GenCase{
            "more than a document holds",
            {{"--digits", "5"}, {"--number", "32766"}},
            Refusal{"Can not add any more entries. Only32765 entry(s) were added", "Add Error"}}));

// --frames gives the frame numbers of the run as a farm writes them; the
// run that Add makes from the same first frame and step is the same.
TEST(CliGenFrames, PrintsTheFramesOfARange) {
    struct Case {
        // The range must be the second element, as it names the case in a failure.
        std::vector<std::string> options;  // after --prefix w --ext tga --digits 2
        // With a status other than 0 this holds the message without the program's name before it.
        std::string strFrames;             // the frame number of each line, or the error
        int nExit = 0;
    };
    const std::string kDigitsText =
        "The number of digits does not cover the selected range. Increase it first.";
    const Case cases[] = {
        {{"--frames", "1-5"}, "01 02 03 04 05"},
        {{"--frames", "1-10x3,20"}, "01 04 07 10 20"},
        {{"--frames", "1-9:4"}, "01 05 09"},
        {{"--frames", "12-8x2"}, "12 10 08"},
        {{"--frames", "7"}, "07"},
        {{"--frames", "98-101"}, kDigitsText, 1},
        {{"--frames", "0-98", "--multiplier", "3"}, "00 3", 0},
        {{"--frames", "0-99"}, kDigitsText, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        std::vector<std::string> args{"gen", "--prefix", "w", "--ext", "tga", "--digits", "2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.nExit, c.nExit);
        if (c.nExit != 0) {
            EXPECT_EQ(r.strErr, "framewright-cli gen: " + c.strFrames + "\n");
            continue;
        }
        std::string strFrames;
        for (const Entry& e : ParseIflFile(r.strOut, 32765).rows) {
            const std::string strTitle(e.Cell(COL_TITLE));
            // Cuts off the prefix, which is the single letter w: w01 gives 01. A longer prefix in
            // the arguments would need a longer cut.
            strFrames += (strFrames.empty() ? "" : " ") + strTitle.substr(1);
            if (!e.Cell(COL_MULTIPLIER).empty())
                strFrames += " " + std::string(e.Cell(COL_MULTIPLIER));
            // A case with more options than the range is there for the multiplier, so its first
            // line is enough: 00 3 stands for all the frames from 0 to 98.
            if (c.options.size() > 2) break;
        }
        EXPECT_EQ(strFrames, c.strFrames);
        EXPECT_EQ(r.strErr, "");
    }
    // 5-14x3 is 5, 8, 11 and 14, the same four frames as first 5, step 3 and number 4.
    const CliResult same = RunCli({"gen", "--prefix", "w", "--ext", "tga", "--frames", "5-14x3"});
    EXPECT_EQ(same.strOut, RunCli({"gen", "--prefix", "w", "--ext", "tga", "--first", "5", "--step",
                                   "3", "--number", "4"})
                               .strOut);
    // A range of a billion frames prints what a list holds, and says so.
    const CliResult huge = RunCli(
        {"gen", "--prefix", "w", "--ext", "tga", "--digits", "9", "--frames", "1-999999999"});
    // Nine digits cover 999999999, so the limit of the list is what stops the run. The status is 1
    // even though a full list was printed.
    EXPECT_EQ(huge.nExit, 1);
    EXPECT_EQ(ParseIflFile(huge.strOut, 32765).rows.size(), 32765u);
    EXPECT_EQ(huge.strErr,
              "framewright-cli gen: Can not add any more entries. Only32765 entry(s) were added\n");
}

}  // namespace
}  // namespace fw::test
