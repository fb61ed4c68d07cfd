/*
 * Checks Add Existing Frames: from the picked files the editor finds the numbered sequence in
 * their folder and inserts an entry for each frame that is there and not empty, as far as the
 * table has room. The tests on the editor write real files into a temporary folder, queue the
 * expected note or error and then answer the file chooser. Frames beneath the document's folder
 * get relative names and others their whole path, so whether and where a document was opened
 * decides the expected titles. Some later tests pass the chooser by and drop a frame or call the
 * scanning, naming and formatting functions directly.
 */
#include "edit/existing_frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "edit/run_generator.h"
#include "ifl/entry_image.h"
#include "ifl/folder_lister.h"
#include "ifl/ifl_format.h"
#include "support/editor_fixture.h"
#include "support/temp_folder.h"

namespace fw::test {
namespace {

// Pads the number to four digits: "walk.", 7 and ".tga" give walk.0007.tga. n must have no more
// than four digits, because 4 - s.size() is unsigned and would wrap round to a huge count.
std::string Frame(const std::string& strPrefix, int n, const std::string& strExt) {
    std::string s = std::to_string(n);
    s.insert(0, 4 - s.size(), '0');
    return strPrefix + s + strExt;
}

// A folder of frames on disk, and the editor's Add Existing Frames on it.
class ExistingFrames : public EditorFixture {
protected:
    // Writes the frames nFirst .. nLast of walk.####.tga into the folder
    // (under the temporary folder), a byte each, leaving out the skipped
    // ones; the empty ones are files of 0 bytes.
    std::string WriteFrames(const std::string& strSub, int nFirst, int nLast,
                            std::vector<int> skipped = {}, const std::string& strExt = ".tga",
                            std::vector<int> empty = {}) {
        std::filesystem::create_directories(folder.Path(strSub));
        for (int n = nFirst; n <= nLast; ++n)
            if (std::find(skipped.begin(), skipped.end(), n) == skipped.end())
                folder.Write(strSub + "/" + Frame("walk.", n, strExt),
                             std::find(empty.begin(), empty.end(), n) == empty.end() ? "x" : "");
        // Returned without a closing separator, so callers add "/walk.0001.tga" and the like
        // themselves.
        return folder.Path(strSub);
    }
    // Opens a document saved at that path (its folder is created).
    void OpenDocument(const std::string& strRelative, const std::string& strLines) {
        std::filesystem::create_directories(
            std::filesystem::path(folder.Path(strRelative)).parent_path());
        const std::string strPath = folder.Write(strRelative, strLines);
        platform.AnswerOpen(
            ChosenFile{strPath, std::filesystem::path(strPath).filename().string()});
        dlg.OnCommand(IDC_FILE_OPEN);
        // One row for each line and one for the End row, so strLines must end with a newline:
        // "a.tga\nb.tga\n" gives 3. A failed ASSERT leaves only this helper; the calling test goes
        // on.
        ASSERT_EQ(Rows(), static_cast<int>(std::count(strLines.begin(), strLines.end(), '\n')) + 1);
    }
    // The insertion runs to its end inside this call, so a message it will show must be queued
    // beforehand. An empty list plays a cancelled chooser.
    void Pick(std::vector<std::string> paths) {
        platform.AnswerFrames(std::move(paths));
        dlg.OnCommand(ID_ADD_EXISTING_FRAMES);
    }
    void ExpectNote(const std::string& strText) { platform.ExpectMessage(strText, "Framewright"); }
    // Every inserted entry names its frame, through the rule the preview uses.
    void ExpectResolvesTo(int nRow, const std::string& strPath) {
        // An untitled document has no folder to resolve against, so its entries must hold whole
        // paths. nRow counts from 0, unlike the entry numbers given to Range.
        const std::string strDocFolder =
            dlg.Document().IsUntitled() ? "" : FolderOfPath(dlg.Document().GetPathName());
        EXPECT_EQ(ImagePathOf(ImageNameOf(dlg.Document().Table().Rows()[nRow]), strDocFolder),
                  strPath);
    }

    TempFolder folder;
};

TEST_F(ExistingFrames, InsertsTheFramesThatExistAndNamesTheMissingOnes) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the program writes this folder's whole path with '/', the test's "
                    "expectation has the system's '\\' (and the Windows temporary folder is too "
                    "long for the Prefix field)";
#endif
    const std::string strFrames = WriteFrames("shots", 1, 24, {7, 13});
    // Neighbours the scan must pass over: a file without a number, and a frame of another
    // sequence.
    folder.Write("shots/notes.txt", "");
    folder.Write("shots/run.0001.tga", "");
    Type(IDC_MULTIPLIER, "2");
    // 24 numbers less the two missing give 22 entries, and the End row makes 23 rows. One picked
    // frame is enough to bring in the whole sequence.
    ExpectNote("Inserted 22 frames of walk.####.tga (1-24). Missing: 7, 13.");
    Pick({strFrames + "/walk.0005.tga"});

    // The chooser was asked for once, with an empty folder because the document is untitled.
    EXPECT_EQ(platform.m_framesRequests, std::vector<std::string>{""});
    EXPECT_EQ(platform.m_messages.back().icon, MsgIcon::Information);
    ASSERT_EQ(Rows(), 23);
    std::vector<std::string> titles;
    // The titles are built without an extension, which stands in a column of its own.
    for (int n = 1; n <= 24; ++n)
        if (n != 7 && n != 13) titles.push_back(Frame(strFrames + "/walk.", n, ""));
    EXPECT_EQ(Column(COL_TITLE), titles);
    EXPECT_EQ(Column(COL_EXT), std::vector<std::string>(22, "tga"));
    EXPECT_EQ(Column(COL_MULTIPLIER), std::vector<std::string>(22, "2"));
    // Row 6 holds the seventh entry, and with frame 7 missing that is frame 8.
    ExpectResolvesTo(6, strFrames + "/walk.0008.tga");
    ExpectNumberedWithEndRowLast();
    EXPECT_TRUE(dlg.Document().IsModified());
    EXPECT_EQ(platform.m_nWaitDepth, 0);
    // The fields regenerate the run: Add at the end gives the same names.
    EXPECT_EQ(Text(IDC_PREFIX), strFrames + "/walk.");
    EXPECT_EQ(Text(IDC_DIGITS), "4");
    EXPECT_EQ(Text(IDC_EXT), "tga");
    EXPECT_EQ(Text(IDC_FIRST_FRAME), "1");
    // Row 23 is the End row, so Add puts its run after the inserted frames. Its three names can
    // repeat frames 1 to 3 only if Prefix, Digits, Ext and First Frame are all set rightly.
    Range(23, 23, 1);
    Type(IDC_NUMBER, "3");
    dlg.OnCommand(IDC_EDIT_ADD);
    const std::vector<std::string> all = Column(COL_TITLE);
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              std::vector<std::string>(titles.begin(), titles.begin() + 3));
}

TEST_F(ExistingFrames, LeavesOutEmptyFramesAndCountsThemApart) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the program writes this folder's whole path with '/', the test's "
                    "expectation has the system's '\\' (and the Windows temporary folder is too "
                    "long for the Prefix field)";
#endif
    // Frames 7 and 13 have no file, while 1, 5, 9 and 10 have one of 0 bytes: 24 - 2 - 4 = 18. The
    // note joins neighbouring numbers, so 9 and 10 read "9-10" yet count as two of the 4 frames.
    const std::string strFrames = WriteFrames("shots", 1, 24, {7, 13}, ".tga", {1, 5, 9, 10});
    ExpectNote(
        "Inserted 18 frames of walk.####.tga (1-24). Missing: 7, 13. Empty (0 bytes): 1, 5, 9-10 "
        "(4 frames).");
    // The frame picked may be one of the empty ones.
    Pick({strFrames + "/walk.0005.tga"});

    std::vector<std::string> titles;
    for (int n = 1; n <= 24; ++n)
        if (n != 7 && n != 13 && n != 1 && n != 5 && n != 9 && n != 10)
            titles.push_back(Frame(strFrames + "/walk.", n, ""));
    EXPECT_EQ(Column(COL_TITLE), titles);
    ExpectNumberedWithEndRowLast();
    // The fields still regenerate the whole run, from its first frame.
    EXPECT_EQ(Text(IDC_PREFIX), strFrames + "/walk.");
    EXPECT_EQ(Text(IDC_DIGITS), "4");
    EXPECT_EQ(Text(IDC_EXT), "tga");
    // Frame 1 is empty and got no entry, but the field still starts there and not at 2, the first
    // frame inserted.
    EXPECT_EQ(Text(IDC_FIRST_FRAME), "1");
}

// Long enough that the sizes are asked on several threads: every empty
// frame is found, wherever the parts meet.
TEST_F(ExistingFrames, FindsEveryEmptyFrameOfALongSequence) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the Windows temporary folder is too long for the Prefix field";
#endif
    // Frames 1 and 9000 test both ends of the sequence, and the multiples of 97 up to 8924 add 92
    // between them, 94 in all. No two are neighbours, so the note joins none of them into a range.
    std::vector<int> empty{1};
    for (int n = 97; n < 9000; n += 97) empty.push_back(n);
    empty.push_back(9000);
    const std::string strFrames = WriteFrames("long", 1, 9000, {}, ".tga", empty);
    std::string strShown;
    // The note spells out the first 20 numbers, 1 to 1843, and sums up the rest as "and 74 more
    // (94 frames)"; 8906 frames are inserted.
    for (std::size_t i = 0; i < 20; ++i) strShown += (i ? ", " : "") + std::to_string(empty[i]);
    const std::size_t nInserted = 9000 - empty.size();
    ExpectNote("Inserted " + std::to_string(nInserted) +
               " frames of walk.####.tga (1-9000). Empty (0 bytes): " + strShown + " and " +
               std::to_string(empty.size() - 20) + " more (" + std::to_string(empty.size()) +
               " frames).");
    Pick({strFrames + "/walk.0002.tga"});
    // The titles are compared in full because the note does not name the empty frames beyond the
    // twentieth.
    std::vector<std::string> titles;
    for (int n = 1; n <= 9000; ++n)
        if (std::find(empty.begin(), empty.end(), n) == empty.end())
            titles.push_back(Frame(strFrames + "/walk.", n, ""));
    EXPECT_EQ(Column(COL_TITLE), titles);
}

TEST_F(ExistingFrames, NamesFramesBeneathTheDocumentRelativeToIt) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the program writes this folder's whole path with '/', the test's "
                    "expectation has the system's '\\' (and the Windows temporary folder is too "
                    "long for the Prefix field)";
#endif
    OpenDocument("list.ifl", "a.tga\nb.tga\n");
    const std::string strFrames = WriteFrames("shots/walk", 3, 5);
    // Entry 2 is b, so the frames go in between a and b.
    Range(2, 2, 1);
    // Several frames of the one sequence pick it once; nothing is missing,
    // so nothing is said.
    Pick({strFrames + "/walk.0004.tga", strFrames + "/walk.0003.tga"});

    // With a saved document the chooser is given that document's folder.
    EXPECT_EQ(platform.m_framesRequests,
              std::vector<std::string>{FolderOfPath(folder.Path("list.ifl"))});
    EXPECT_EQ(Column(COL_TITLE),
              (std::vector<std::string>{"a", "shots/walk/walk.0003", "shots/walk/walk.0004",
                                        "shots/walk/walk.0005", "b"}));
    EXPECT_EQ(Column(COL_MULTIPLIER), std::vector<std::string>(5, ""));
    // Entry a takes row 0, so frame 3 stands in row 1, hence n - 2.
    for (int n = 3; n <= 5; ++n) ExpectResolvesTo(n - 2, Frame(strFrames + "/walk.", n, ".tga"));
    ExpectNumberedWithEndRowLast();
    EXPECT_EQ(Text(IDC_PREFIX), "shots/walk/walk.");
    EXPECT_EQ(Text(IDC_FIRST_FRAME), "3");
    EXPECT_TRUE(dlg.Document().IsModified());
}

// The chosen files' paths come with the system's separators: on Windows a
// backslash separates the file's name from its folder as '/' does.
TEST_F(ExistingFrames, TakesTheFramesNameAfterTheSystemsSeparators) {
    // A document above the frames makes their names relative. That keeps the temporary folder's
    // path out of the expected titles, so this test needs no skip on Windows.
    OpenDocument("list.ifl", "a.tga\n");
    std::string strChosen = WriteFrames("shots", 1, 2) + "/walk.0001.tga";
#ifdef _WIN32
    std::replace(strChosen.begin(), strChosen.end(), '/', '\\');
#endif
    Pick({strChosen});
    // The titles have '/' whichever separator the chosen path came with. No range was set, and the
    // frames go in before the first entry.
    EXPECT_EQ(Column(COL_TITLE),
              (std::vector<std::string>{"shots/walk.0001", "shots/walk.0002", "a"}));
}

TEST_F(ExistingFrames, NamesFramesOutsideTheDocumentsFolderByTheirWholePath) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the program writes this folder's whole path with '/', the test's "
                    "expectation has the system's '\\' (and the Windows temporary folder is too "
                    "long for the Prefix field)";
#endif
    // docs and frames lie side by side. A name relative to docs would have to climb with "..", and
    // the whole path is expected instead.
    OpenDocument("docs/list.ifl", "a.tga\n");
    const std::string strFrames = WriteFrames("frames", 1, 2);
    Pick({strFrames + "/walk.0001.tga"});
    EXPECT_EQ(Column(COL_TITLE),
              (std::vector<std::string>{strFrames + "/walk.0001", strFrames + "/walk.0002", "a"}));
    ExpectResolvesTo(1, strFrames + "/walk.0002.tga");
}

TEST_F(ExistingFrames, KeepsNamesTheFieldsCannotHoldAndSaysSo) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the program writes this folder's whole path with '/', the test's "
                    "expectation has the system's '\\' (and the Windows temporary folder is too "
                    "long for the Prefix field)";
#endif
    const std::string strFrames =
        WriteFrames("a_folder_name_long_enough_for_forty_two", 1, 3, {}, ".tiff");
    // Filled beforehand, so that a field left alone can be told from one that was emptied.
    Type(IDC_PREFIX, "kept");
    Type(IDC_EXT, "tga");
    ExpectNote(
        "Inserted 3 frames of walk.####.tiff (1-3).\n"
        "Prefix and Ext were left as they stood: the fields cannot hold this sequence's values.");
    Pick({strFrames + "/walk.0002.tiff"});
    ASSERT_EQ(Rows(), 4);
    // The limits bind the fields and not the entries: the table gets the whole path and the long
    // extension unshortened.
    EXPECT_EQ(dlg.Document().Table().Rows()[0].Cell(COL_TITLE), strFrames + "/walk.0001");
    EXPECT_EQ(dlg.Document().Table().Rows()[0].Cell(COL_EXT), "tiff");
    ExpectResolvesTo(2, strFrames + "/walk.0003.tiff");
    EXPECT_EQ(Text(IDC_PREFIX), "kept");
    EXPECT_EQ(Text(IDC_EXT), "tga");
    // Digits and First Frame can hold this sequence's values, so they are set although Prefix and
    // Ext are not.
    EXPECT_EQ(Text(IDC_DIGITS), "4");
    EXPECT_EQ(Text(IDC_FIRST_FRAME), "1");
}

TEST_F(ExistingFrames, InsertsWhatFitsTheTableWithAddsMessage) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the program writes this folder's whole path with '/', the test's "
                    "expectation has the system's '\\' (and the Windows temporary folder is too "
                    "long for the Prefix field)";
#endif
    // With the End row kMaxRows - 2 rows are taken, which leaves room for two of the five frames.
    // Those are the first two, and e1 moves down to row 2.
    Fill(kMaxRows - 3);
    const std::string strFrames = WriteFrames("f", 1, 5);
    Range(1, 1, 1);
    const RunMessage limit = InsertLimitMessage(2);
    platform.ExpectMessage(limit.strText, limit.strCaption);
    Pick({strFrames + "/walk.0001.tga"});
    EXPECT_EQ(Rows(), kMaxRows);
    EXPECT_EQ(dlg.Document().Table().Rows()[1].Cell(COL_TITLE), strFrames + "/walk.0002");
    EXPECT_EQ(dlg.Document().Table().Rows()[2].Cell(COL_TITLE), "e1");
    ExpectNumberedWithEndRowLast();
}

TEST_F(ExistingFrames, RefusesWhatIsNoOneSequenceAndChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: the program writes this folder's whole path with '/', the test's "
                    "expectation has the system's '\\' (and the Windows temporary folder is too "
                    "long for the Prefix field)";
#endif
    const std::string strFrames = WriteFrames("f", 1, 3);
    folder.Write("f/notes.txt", "");
    folder.Write("f/run.0001.tga", "");
    std::filesystem::create_directories(folder.Path("g"));
    folder.Write("g/walk.0001.tga", "");
    // A refusal must come before anything is changed, so the cases can share one document, whose
    // rows, fields and modified flag are checked once after the loop.
    struct Case {
        std::vector<std::string> paths;
        std::string strMessage;
    };
    // The document is untitled, so the frame would be listed by its whole path, including the
    // space in this folder's name.
    std::filesystem::create_directories(folder.Path("Proj.Old 2"));
    folder.Write("Proj.Old 2/walk.0001.tga", "x");
    // Frame 3 has no file and the other three are empty, so nothing is left to insert. That is an
    // error and not a note of 0 frames.
    WriteFrames("crashed", 1, 4, {3}, ".tga", {1, 2, 4});
    const Case cases[] = {
        {{strFrames + "/notes.txt"}, "notes.txt is not a numbered frame."},
        // The reader would take "2/walk.0001.tga" for a multiplier.
        {{folder.Path("Proj.Old 2/walk.0001.tga")},
         "An IFL list cannot name the frame " + folder.Path("Proj.Old 2/walk.0001.tga") + "."},
        {{strFrames + "/walk.0001.tga", strFrames + "/run.0001.tga"},
         "The chosen files are frames of more than one sequence."},
        {{strFrames + "/walk.0001.tga", folder.Path("g/walk.0001.tga")},
         "The chosen files lie in more than one folder."},
        {{folder.Path("crashed/walk.0002.tga")},
         "Every frame of walk.####.tga (1-4) is empty (0 bytes)."},
    };
    for (const Case& c : cases) {
        platform.ExpectMessage(c.strMessage, "Error - Add");
        Pick(c.paths);
    }
    Pick({});  // cancelled
    // The one row is the End row of an empty table.
    EXPECT_EQ(Rows(), 1);
    EXPECT_FALSE(dlg.Document().IsModified());
    EXPECT_EQ(Text(IDC_PREFIX), "");
    EXPECT_EQ(Text(IDC_FIRST_FRAME), "0");
    EXPECT_EQ(platform.m_nWaitDepth, 0);
}

#ifndef _WIN32
// Names an IFL list cannot hold as they stand are refused with the same
// message, whatever part of the path holds the fault.
TEST_F(ExistingFrames, RefusesNamesThatWouldNotReadBack) {
    // The document lies at the top of the temporary folder, so names are relative to it and the
    // message shows just strLine. The fault is then surely in the case's own folder or file name.
    const std::string strList = folder.Write("list.ifl", "");
    platform.AnswerOpen(ChosenFile{strList, "list.ifl"});
    dlg.OnCommand(IDC_FILE_OPEN);
    struct Case {
        std::string strFolder, strName, strLine;
    };
    // The first and fourth cases have the fault in the folder, the others in the file name. Line
    // feeds, backslashes and colons are legal in POSIX file names but not in Windows ones, so
    // these files can be made only outside Windows.
    const Case cases[] = {
        {"line\nfeed", "walk.0001.tga", "line\nfeed/walk.0001.tga"},
        {"f", "walk .0001.tga ", "f/walk .0001.tga "},
        {"f", "x\\y.0001.tga", "f/x\\y.0001.tga"},
        {"C:d", "walk.0001.tga", "C:d/walk.0001.tga"},
        {"", "C:d.0001.tga", "C:d.0001.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strLine);
        // An empty strFolder puts the file beside the document, so that its name alone opens the
        // line, as with C:d.0001.tga.
        std::filesystem::create_directories(folder.Path(c.strFolder.empty() ? "." : c.strFolder));
        const std::string strPath =
            folder.Write((c.strFolder.empty() ? "" : c.strFolder + "/") + c.strName, "x");
        platform.ExpectMessage("An IFL list cannot name the frame " + c.strLine + ".",
                               "Error - Add");
        Pick({strPath});
        EXPECT_EQ(Rows(), 1);
    }
}

// The read-back property over generated names: every entry Add Existing
// Frames would insert names, through the reader's rules, the very file it
// was made from; or the frame is refused. The names mix the characters
// that the reader treats specially with plain ones.
TEST(ExistingFramesReadBack, EveryNameInsertedNamesItsFile) {
    TempFolder folder;
    const std::string strDoc = folder.Path("doc");
    std::filesystem::create_directories(strDoc);
    std::filesystem::create_directories(folder.Path("elsewhere"));
    // mt19937 gives the same numbers for the same seed on every platform, so a failing trial can
    // be run again.
    std::mt19937 random(20261225);
    // A piece is added whole, which keeps the two bytes of the UTF-8 letter together; drawing
    // single bytes could split it.
    const std::vector<std::string> pieces{"a", "B", " ",        "\\", ":", ";", ".",   "#",  "\n",
                                          "C", "1", "\xc3\xa9", "\t", "5", "-", "x y", "..", "%"};
    const auto Word = [&](std::size_t nMax) {
        std::string str;
        // From 1 to nMax pieces, so a word is never empty.
        const std::size_t n = 1 + random() % nMax;
        for (std::size_t i = 0; i < n; ++i) str += pieces[random() % pieces.size()];
        return str;
    };
    int nAccepted = 0, nRefused = 0;
    for (int nTrial = 0; nTrial < 300; ++nTrial) {
        std::string strSub = Word(3);
        // These would name the document's folder or its parent, which remove_all at the end of the
        // trial would then delete.
        if (strSub == "." || strSub == ".." || strSub.find('/') != std::string::npos) continue;
        const std::string strPrefix = Word(3);
        // Three trials in four on average keep a plain extension, so that folder and prefix are
        // often tested without a second fault.
        const std::string strExt = random() % 4 == 0 ? Word(2) : "tga";
        const std::filesystem::path dir = std::filesystem::path(strDoc) / strSub;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::vector<std::string> names{strPrefix + "0001." + strExt,
                                             strPrefix + "0002." + strExt};
        // The temporary stream is closed at the end of the statement, so the byte is on disk
        // before the folder is listed.
        for (const std::string& strName : names) std::ofstream(dir / strName) << "x";
        const std::vector<std::string> listed = *SystemFolderLister().ListFolder(dir.string());
        const std::vector<FrameSequence> sequences = ScanSequences(listed);
        // Points into sequences, which must stay alive and unchanged while pSequence is used.
        const FrameSequence* pSequence = FindSequenceOf(sequences, names[0]);
        if (!pSequence) continue;  // not a frame to the scan (an extension with a '.', say)
        // Every third trial uses a document folder that is not above the frames, which brings
        // whole paths into the test; the others give relative names.
        const std::string strDocFolder = nTrial % 3 == 0 ? folder.Path("elsewhere") : strDoc;
        const std::string strNameFolder = NameFolderFor(dir.string(), strDocFolder);
        SCOPED_TRACE(strNameFolder + names[0]);
        // One frame that cannot be named is enough to refuse the whole sequence.
        if (FirstUnnamedFrame(*pSequence, strNameFolder)) {
            ++nRefused;
        } else {
            ++nAccepted;
            const std::vector<Entry> rows = FrameEntries(*pSequence, strNameFolder, {}, 100);
            // The entries go through the text of a list and back, so writer and reader are tested
            // against each other. Both limits of 100 are far above the few frames a trial makes.
            const IflParseResult read = ParseIflFile(FormatIflFile(rows), 100);
            ASSERT_EQ(read.error, IflError::None);
            // Must hold before the loop indexes read.rows. A name that broke into two lines would
            // show up here as a row too many.
            ASSERT_EQ(read.rows.size(), pSequence->names.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::string strRead = ImagePathOf(ImageNameOf(read.rows[i]), strDocFolder);
                // Compares the files themselves and not the text of their paths, so two spellings
                // of one path pass. With ec a path that does not exist gives false instead of an
                // exception.
                EXPECT_TRUE(std::filesystem::equivalent(strRead, dir / pSequence->names[i], ec))
                    << strRead;
            }
        }
        std::filesystem::remove_all(std::filesystem::path(strDoc) / strSub, ec);
    }
    // Both outcomes were met often enough to mean something.
    EXPECT_GT(nAccepted, 30);
    EXPECT_GT(nRefused, 30);
}
#endif

// A lister whose folder cannot be read. That is told by nullopt; an empty vector would be a
// readable folder with no files in it.
class UnreadableFolder : public FolderLister {
public:
    std::optional<std::vector<std::string>> ListFolder(const std::string&) override {
        return std::nullopt;
    }
    std::vector<std::size_t> FindEmptyFiles(const std::string&,
                                            std::span<const std::string>) override {
        return {};
    }
};

TEST_F(ExistingFrames, SaysWhenTheFolderCannotBeRead) {
    UnreadableFolder lister;
    // Handed over by address, so lister must live until the drop below has been handled.
    dlg.SetFolderLister(&lister);
    platform.ExpectMessage("The folder /x/y could not be read.", "Error - Add");
    // A drop needs no chooser, and this lister does not touch the disk, so /x/y need not exist.
    dlg.OnFramesDropped({"/x/y/walk.0001.tga"});
    EXPECT_EQ(Rows(), 1);
}

TEST(ExistingFramesNote, SaysStepsLongGapListsAndOtherPaddings) {
    std::vector<std::string> names;
    // Keeps 1 and then 3, 7, 11 up to 99, which is 26 names. The step of 2 shows only between 1
    // and 3; without frame 1 the numbers would lie four apart. Missing are 5, 9 and so on up to
    // 97, 24 in all: 20 are listed, up to 81, and 4 are left over.
    for (int n = 1; n <= 100; n += 2)
        if (n % 4 != 1 || n < 5) names.push_back(Frame("walk.", n, ".tga"));
    // Three digits instead of four put this file outside the sequence, though the name before the
    // number is the same. It brings the note's last line and adds nothing to the 26.
    names.push_back("walk.001.tga");
    const std::vector<FrameSequence> sequences = ScanSequences(names);
    const FrameSequence* pSequence = FindSequenceOf(sequences, "walk.0003.tga");
    ASSERT_TRUE(pSequence);
    const FrameFields fields = FieldsOfSequence(*pSequence, "");
    // The number inserted is given by the caller and not counted here. These short fields can be
    // held, so the note has no line about Prefix and Ext.
    EXPECT_EQ(ExistingFramesNote(*pSequence, 26, fields),
              "Inserted 26 frames of walk.####.tga (1-99, step 2). Missing: 5, 9, 13, 17, 21, "
              "25, 29, 33, 37, 41, 45, 49, 53, 57, 61, 65, 69, 73, 77, 81 and 4 more.\n"
              "Frames of the same name with another padding were not inserted.");
}

}  // namespace
}  // namespace fw::test
