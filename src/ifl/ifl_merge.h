#pragma once

// Where a merge puts its lines and how many a document can still take: the
// rules of the editor's Merge, shared with framewright-cli merge.

#include <vector>

#include "core/entry.h"
#include "core/entry_table.h"

namespace fw {

// How many more lines a document of nLines lines can take: a document holds
// at most kMaxRows - 1 lines (the table's End row is no line), fewer when its
// table has a smaller capacity.
int RoomForLines(int nLines, int nCapacity = kMaxRows);

// The row index merged lines start at for the entry number nEntry in a
// document of nLines lines: a number outside 1 .. nLines + 1 goes to the
// nearer end, so the lines always go between the first entry and the end.
int MergeIndexOf(int nEntry, int nLines);

// Inserts lines into rows before the line at entry number nEntry, held as
// MergeIndexOf holds it. The caller has kept lines within RoomForLines.
void MergeLines(std::vector<Entry>& rows, int nEntry, std::vector<Entry> lines);

}  // namespace fw
