#pragma once

#include <string>

namespace fw::bench {

// The longest document the editor holds: 32765 file entries and the End row.
inline constexpr int kFullEntries = 32765;

// A folder of its own under $TMPDIR (or /tmp), removed with everything in it
// when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

// The bytes of a list as a render writes it: nLines lines of about 30
// characters and CR LF (32765 lines make about 1 MB), every 10th with a
// hold of 2 and every 500th a comment.
std::string MakeIflBytes(int nLines);
// Writes bytes to the file at strPath, replacing it; throws on failure.
void WriteWholeFile(const std::string& strPath, const std::string& strBytes);

}  // namespace fw::bench
