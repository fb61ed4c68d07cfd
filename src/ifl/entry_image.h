#pragma once

// What an entry means beyond its text: the image file it names and the
// number of frames it is held. One home for these rules, used by the
// preview, the list's checks and framewright-cli alike.

#include <string>
#include <string_view>

#include "core/entry.h"

namespace fw {

// The name the file holds for a row: the title, and '.' Ext when there is one.
std::string ImageNameOf(const Entry& entry);

// The hold of an M cell: a whole number of 1 or more written in decimal
// digits; anything else (empty, signs, blanks, 0) holds for one frame. A
// number too large for an int holds for the largest int.
int HoldOfMultiplier(std::string_view strMultiplier);

// Whether an M cell is a hold a reader of the file takes as written: digits
// only, not all zeros. An empty cell is no hold at all (held once).
bool IsWholeMultiplier(std::string_view strMultiplier);

// Whether a row's M cell goes into the file: only a file entry with an Ext
// has one. A comment, and a line kept whole as its File Title, are written
// as they stand, so a multiplier put there would be lost on save.
bool HasMultiplierCell(const Entry& entry);

// The frames a row is held: the hold of its M cell where the file keeps
// one, otherwise one frame.
int HoldOf(const Entry& entry);

// The image path of an entry's name: '\' and '/' both separate folders; a
// name that begins with a separator or a drive ("C:") stands as it is, any
// other is taken inside strFolder (when not empty; "." is the working
// folder, where the name stands as it is too).
std::string ImagePathOf(std::string_view strName, const std::string& strFolder);
// Whether a name stands as it is, wherever its list lies: it begins with a
// separator ('/' or '\') or a drive ("C:", which StartsWithDrive tells).
bool IsAbsoluteName(std::string_view strName);
bool StartsWithDrive(std::string_view strName);

// The folder of a document's path name, without its last separator; empty
// when the name has no folder. The separators are the system's: '/' on
// POSIX, where a '\' is part of a name, and '\' or '/' on Windows.
std::string FolderOfPath(std::string_view strPathName);

// The one rule for the folder a list's names are relative to, from the
// path of the list's file alone: its folder, or "." (the working folder) for
// a path without one; empty where there is no file (Add Existing Frames then
// writes whole paths, and names are looked for in the working folder). The
// editor asks it through IflDocument::DocumentFolder, framewright-cli with
// the path of the list it reads.
std::string ListFolderOf(std::string_view strPathName);

}  // namespace fw
