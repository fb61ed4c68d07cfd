#pragma once

#include <string>

#include "support/temp_folder.h"

namespace fw::bench {

// The longest document the editor holds: 32765 file entries and the End row.
inline constexpr int kFullEntries = 32765;

using test::TempFolder;

// The bytes of a list as a render writes it: nLines lines of about 30
// characters and CR LF (32765 lines make about 1 MB), every 10th with a
// hold of 2 and every 500th a comment.
std::string MakeIflBytes(int nLines);
// Writes bytes to the file at strPath, replacing it; throws on failure.
void WriteWholeFile(const std::string& strPath, const std::string& strBytes);

}  // namespace fw::bench
