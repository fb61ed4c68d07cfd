#pragma once

// A folder of one's own for a test's or a benchmark's files.

#include <filesystem>
#include <set>
#include <string>

namespace fw::test {

// The program's paths are UTF-8 on every system; std::filesystem takes a
// narrow string in the code page on Windows, so it gets them as UTF-8.
std::filesystem::path PathOfUtf8(const std::string& strPath);
std::string Utf8Of(const std::filesystem::path& path);

// A fresh folder in the system's temporary folder ($TMPDIR or /tmp here),
// removed with everything in it when
// the object goes. Throws std::runtime_error when it cannot be made.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string Path(const std::string& strName) const {
        return Utf8Of(PathOfUtf8(m_strPath) / PathOfUtf8(strName));
    }
    // Writes bytes to the named file, replacing it; returns its path.
    std::string Write(const std::string& strName, const std::string& bytes) const;
    // The bytes of the named file; empty when it cannot be read.
    std::string Read(const std::string& strName) const;
    // The names in the folder: a save must leave no temporary file behind.
    std::set<std::string> Names() const;

private:
    std::string m_strPath;
};

// n entry lines "f1.tga", "f2.tga", ... with LF line ends.
std::string NumberedLines(int n);

}  // namespace fw::test
