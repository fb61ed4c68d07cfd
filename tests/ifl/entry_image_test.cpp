// The rules of what an entry means: its hold and the image file it names.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ifl/entry_image.h"
#include "ifl/file_io.h"

namespace fw {
namespace {

// Only text made wholly of digits with a value of 1 or more sets a hold. Empty text, signs,
// spaces, fractions and zero fall back to 1, while leading zeros are read through, so "01" is 1.
TEST(EntryImageTest, HoldOfMultiplierText) {
    // The cap for text too big for an int: "99999999999" has to end at this value instead of
    // wrapping or falling back to 1.
    const int nMax = std::numeric_limits<int>::max();
    const std::vector<std::pair<const char*, int>> cases = {{"", 1},
                                                            {"1", 1},
                                                            {"3", 3},
                                                            {"01", 1},
                                                            {"250", 250},
                                                            {"0", 1},
                                                            {"00", 1},
                                                            {"-2", 1},
                                                            {"+2", 1},
                                                            {" 2", 1},
                                                            {"2 ", 1},
                                                            {"x", 1},
                                                            {"2x", 1},
                                                            {"1.5", 1},
                                                            {"999", 999},
                                                            {"2147483647", nMax},
                                                            {"99999999999", nMax}};
    for (const auto& [pszText, nHold] : cases)
        EXPECT_EQ(HoldOfMultiplier(pszText), nHold) << "M \"" << pszText << "\"";
}

// The entry's backslashes become '/', and the folder goes in front only when the name is relative.
// A leading separator or a drive letter keeps the folder out, even for "d:f.tga", which has no
// separator at all.
TEST(EntryImageTest, ImagePaths) {
    struct Case {
        const char* pszName;
        const char* pszFolder;
        const char* pszPath;
    };
    // The join puts exactly one '/' between folder and name: "/work/lists" and "/work/lists/" both
    // work, and "/" gives "/f.tga". An empty folder adds nothing, and ".." stays in the path
    // unresolved.
    const std::vector<Case> cases = {
        {"f0001.tga", "/work/lists", "/work/lists/f0001.tga"},
        {"renders\\shot1\\f0001.tga", "/work/lists", "/work/lists/renders/shot1/f0001.tga"},
        {"renders/f0001.tga", "/work/lists/", "/work/lists/renders/f0001.tga"},
        {"..\\other\\f.tga", "/work/lists", "/work/lists/../other/f.tga"},
        {"/srv/frames/f.tga", "/work/lists", "/srv/frames/f.tga"},
        {"\\srv\\frames\\f.tga", "/work/lists", "/srv/frames/f.tga"},
        {"\\\\server\\share\\f.tga", "/work/lists", "//server/share/f.tga"},
        {"C:\\frames\\f.tga", "/work/lists", "C:/frames/f.tga"},
        {"d:f.tga", "/work/lists", "d:f.tga"},
        {"f.tga", "", "f.tga"},
        {"f.tga", "/", "/f.tga"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImagePathOf(c.pszName, c.pszFolder), c.pszPath)
            << c.pszName << " in " << c.pszFolder;
}

// The folder is what stands before the last separator, without that separator unless it is the
// root. "/walk.ifl" must give "/" and not "", because ImagePathOf takes an empty folder as none
// and would leave "f.tga" relative.
TEST(EntryImageTest, FolderOfDocumentPath) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"/work/lists/walk.ifl", "/work/lists"},
        {"lists/walk.ifl", "lists"},
        {"/walk.ifl", "/"},
        {"walk.ifl", ""},
        {"", ""},
#ifdef _WIN32
        // Here '\' separates folders as '/' does, and a drive's root keeps it.
        {"/work/odd\\name.ifl", "/work/odd"},
        {"C:\\lists\\walk.ifl", "C:\\lists"},
        {"C:\\walk.ifl", "C:\\"},
        {"C:/walk.ifl", "C:/"},
        {"D:walk.ifl", ""},
        {"\\\\farm\\share\\walk.ifl", "\\\\farm\\share"},
        {"lists\\take\\walk.ifl", "lists\\take"},
        {"C:\\mixed/lists\\walk.ifl", "C:\\mixed/lists"},
#else
        {"/work/odd\\name.ifl", "/work"},
        // On this system '\' is part of a folder's or a file's name.
        {"/work/back\\slash/walk.ifl", "/work/back\\slash"},
        {"/work/lists/walk\\take2.ifl", "/work/lists"},
        {"take\\walk.ifl", ""},
#endif
    };
    for (const auto& [pszPathName, pszFolder] : cases)
        EXPECT_EQ(FolderOfPath(pszPathName), pszFolder) << pszPathName;
        // Inside the entries '\' still separates folders.
#ifdef _WIN32
    EXPECT_EQ(ImagePathOf("sub\\a.tga", FolderOfPath("C:\\w\\l.ifl")), "C:\\w/sub/a.tga");
    // An entry with its own drive ignores the list's folder; only its separators change.
    EXPECT_EQ(ImagePathOf("D:\\f\\a.tga", FolderOfPath("C:\\w\\l.ifl")), "D:/f/a.tga");
    // The two escaped bytes are one UTF-8 letter, which must come through the cut whole.
    EXPECT_EQ(FileNameOf("C:\\w\\walk_\xc3\xbc.ifl"), "walk_\xc3\xbc.ifl");
#else
    // Two rules meet in one path: the entry's '\' turns into '/', but the one in the folder "x\y"
    // is part of its name and must stay, or the path would lead to another folder.
    EXPECT_EQ(ImagePathOf("sub\\a.tga", FolderOfPath("/w/x\\y/l.ifl")), "/w/x\\y/sub/a.tga");
    // The cut is made at '/' alone here, so the '\' stays in the file name.
    EXPECT_EQ(FileNameOf("/w/x\\y.ifl"), "x\\y.ifl");
#endif
}

// HoldOfMultiplier gives 1 both for "1" and for text it cannot use, such as "0" or "2x". This
// check tells the two apart: it is true only where the digits themselves give the hold.
TEST(EntryImageTest, WholeMultipliers) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1", true},   {"01", true},  {"250", true}, {"", false},   {"0", false},
        {"00", false}, {"-2", false}, {" 2", false}, {"2x", false}, {"1.5", false}};
    for (const auto& [pszText, bWhole] : cases)
        EXPECT_EQ(IsWholeMultiplier(pszText), bWhole) << "M \"" << pszText << "\"";
}

// The multiplier counts only when the entry has an ext and its title does not start with ';'.
// Otherwise HoldOf gives 1 whatever the multiplier says, as with the "250" of "shot.v2.final".
TEST(EntryImageTest, OnlyFileEntriesWithAnExtAreHeldByTheirMultiplier) {
    struct Case {
        Entry entry;
        bool bCell;
        int nHold;
    };
    // The second row has a multiplier cell with nothing in it, so its hold of 1 is the one for
    // empty text. The rows after it have no such cell, though a number was passed for it.
    const std::vector<Case> cases = {
        {Entry::Make("1", "walk", "tga", "3"), true, 3},
        {Entry::Make("1", "walk", "tga", ""), true, 1},
        {Entry::Make("1", "a.tga ", "", "3"), false, 1},
        {Entry::Make("1", "shot.v2.final", "", "250"), false, 1},
        {Entry::Make("1", ";note", "", "3"), false, 1},
        {Entry::Make("1", ";x", "tga", "3"), false, 1},
    };
    for (const Case& c : cases) {
        // Checked beside the hold, since a hold of 1 alone does not show whether the cell counts.
        EXPECT_EQ(HasMultiplierCell(c.entry), c.bCell) << c.entry.Cell(COL_TITLE);
        EXPECT_EQ(HoldOf(c.entry), c.nHold) << c.entry.Cell(COL_TITLE);
    }
}

// A dot joins title and ext only when there is an ext. A title without one is the whole file name,
// dots included, and gets no dot at its end.
TEST(EntryImageTest, NameOfRow) {
    EXPECT_EQ(ImageNameOf(Entry::Make("1", "walk0001", "tga")), "walk0001.tga");
    EXPECT_EQ(ImageNameOf(Entry::Make("1", "shot.v2.final", "")), "shot.v2.final");
}

}  // namespace
}  // namespace fw
