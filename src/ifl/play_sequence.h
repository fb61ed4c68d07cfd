#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry_table.h"

namespace fw {

// One file entry as it plays: the image it shows and for how many frames.
struct PlayItem {
    int nEntry = 0;       // 1-based entry number (row index + 1)
    int nHold = 1;        // frames the image is held, 1 or more
    std::string strName;  // File Title and Ext as the file writes them
    std::string strPath;  // the image's path on this system
};

// The order in which a reader of the file plays the document: every file
// entry in turn, held for its multiplier; comment rows and the End row play
// nothing. Frames are 0-based.
class PlaySequence {
public:
    PlaySequence() = default;
    // strFolder is the folder relative image paths are taken from; empty
    // leaves them relative to the current folder.
    PlaySequence(const EntryTable& table, const std::string& strFolder);

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const PlayItem& Item(int nIndex) const { return m_items[nIndex]; }
    const std::vector<PlayItem>& Items() const { return m_items; }
    std::int64_t GetFrameCount() const { return m_nFrames; }
    // The item shown on a frame, or -1 for a frame outside the sequence.
    int ItemAtFrame(std::int64_t nFrame) const;
    // The first frame of an item.
    std::int64_t FirstFrameOf(int nIndex) const { return m_starts[nIndex]; }
    // Seconds the whole sequence lasts at dFps frames per second.
    double LengthSeconds(double dFps) const;

private:
    std::vector<PlayItem> m_items;
    std::vector<std::int64_t> m_starts;  // first frame of each item, ascending
    std::int64_t m_nFrames = 0;
};

}  // namespace fw
