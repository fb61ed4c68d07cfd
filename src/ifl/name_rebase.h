#pragma once

// The names of a list merged into a document that lies in another folder:
// each relative name is rewritten so that, read from the document's folder,
// it still names the file it named in its own list. One home for the rule,
// called by the editor's Merge and framewright-cli merge alike.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry.h"

namespace fw {

// Whether a name is taken inside its list's folder, by ImagePathOf's rule
// (entry_image.h): a name that begins with a separator or a drive stands as
// it is.
bool IsRelativeName(std::string_view strName);

// What RebaseRow made of a row.
enum class RowRebase {
    kKept,        // a comment, an absolute name, or a name that reads the same
    kRebased,     // the name rewritten
    kUnwritable,  // no IFL line reads back as the new name; the row is as it was
};

// Rewrites the name of a row read from a list in strFromFolder so that,
// read from strToFolder, it names the same file: relative to strToFolder
// where a relative name leads there (on one root, so not to another drive
// or share on Windows), absolute otherwise; an empty strToFolder (no folder
// could be found) makes it absolute too. Both folders are real paths as
// RealPathOf gives them: absolute, links followed, no "." or ".." parts.
//
// A name that already names the same file from strToFolder (its leading
// "../" climb to the same folder from both) is kept. Otherwise the name's
// leading "./" and "../" parts are folded into strFromFolder,
// and its next parts while they walk down strToFolder, which is exact
// because a real path holds no link; the rest of the name is kept byte for
// byte, and so is its separator ('/' or '\'; the system's for a name with
// none). The row's multiplier is kept. The new row is the one the IFL
// reader gives for the new line, which must read back as the new name and
// the same multiplier; when the plain name does not (it would begin with
// ';', read as a drive, or split elsewhere), "./" is put after its root,
// and when that does not either, the row is kUnwritable.
RowRebase RebaseRow(Entry& row, std::string_view strFromFolder, std::string_view strToFolder);

// Rebases rows, the lines of the list at strListPath in order, for a merge
// into the document whose file is strDocumentPath; every folder is the
// one ListFolderOf gives, compared by its real path through the file
// system. An untitled document (an empty path) and a list in the
// document's own folder, however it was reached, keep every row byte for
// byte. Returns the message for the first row that cannot be rewritten,
// "LIST:LINE: ...", or nothing; the rows are then in part rewritten, and
// the caller merges none of them.
std::optional<std::string> RebaseMergedRows(std::vector<Entry>& rows,
                                            const std::string& strListPath,
                                            std::string_view strDocumentPath);

}  // namespace fw
