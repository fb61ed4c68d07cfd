#pragma once

#include <array>
#include <string>

namespace fw {

// Columns of the entry list; also the cell indices of an Entry.
enum Column { COL_NUMBER = 0, COL_TITLE = 1, COL_EXT = 2, COL_MULTIPLIER = 3 };
inline constexpr int kColumnCount = 4;

// One row of the document: four byte-string cells and the painted selection.
struct Entry {
    std::array<std::string, kColumnCount> cells;
    bool bSelected = false;

    static Entry Make(std::string strNumber, std::string strTitle = {}, std::string strExt = {},
                      std::string strMultiplier = {}) {
        Entry e;
        e.cells = {std::move(strNumber), std::move(strTitle), std::move(strExt),
                   std::move(strMultiplier)};
        return e;
    }
    bool IsComment() const { return !cells[COL_TITLE].empty() && cells[COL_TITLE][0] == ';'; }
};

}  // namespace fw
