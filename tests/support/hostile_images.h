#pragma once

// Image files as users really have them, written by the tests themselves:
// big tiled renders, frames cut short by an interrupted copy, the zero-byte
// file a crashed render leaves, and files whose headers make the image
// library crash, abort, throw or run for a long time. Each case says what
// the image reader must make of it.

#include <string>
#include <vector>

namespace fw::test {

struct HostileImage {
    std::string strName;  // the file's name in the folder
    // What a header probe finds: "present", "unreadable".
    std::string strProbe;
    // What a full decode finds: "present" or "unreadable".
    std::string strDecode;
    // The decode's reason, when it is known exactly (else empty).
    std::string strReason;
    int nWidth = 0;  // of a present decode
    int nHeight = 0;
};

// Writes every case into strFolder and returns them, in a fixed order.
std::vector<HostileImage> WriteHostileImages(const std::string& strFolder);

}  // namespace fw::test
