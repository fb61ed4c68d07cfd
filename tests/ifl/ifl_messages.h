#pragma once

namespace fw::test {

// The reader's messages as the user reads them, spelled out here so that a
// change of wording in the program shows up as a failing test.
inline constexpr const char* kInvalid = "Can not open. This is an invalid IFL file.";
inline constexpr const char* kInvalidLater =
    "This is an invalid IFL file and your data had been changed. Resetting.";

}  // namespace fw::test
