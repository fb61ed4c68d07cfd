#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

namespace fw::test {

// The program's paths are UTF-8 on every system; std::filesystem takes a
// narrow string in the code page on Windows, so it gets them as UTF-8.
inline std::filesystem::path PathOfUtf8(const std::string& strPath) {
    return std::filesystem::path(std::u8string(strPath.begin(), strPath.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string str = path.u8string();
    return std::string(str.begin(), str.end());
}

// A fresh folder in the system's temporary folder for one test's files,
// removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        std::random_device random;
        for (int nTry = 0; nTry < 100 && m_path.empty() && !ec; ++nTry) {
            std::filesystem::path path = base / ("fw-ifl-" + std::to_string(random()));
            if (std::filesystem::create_directory(path, ec)) m_path = path;
        }
        EXPECT_FALSE(m_path.empty()) << "no temporary folder";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& strName) const {
        return Utf8Of(m_path / PathOfUtf8(strName));
    }
    std::string Write(const std::string& strName, const std::string& bytes) const {
        std::ofstream(PathOfUtf8(Path(strName)), std::ios::binary) << bytes;
        return Path(strName);
    }
    std::string Read(const std::string& strName) const {
        std::ifstream in(PathOfUtf8(Path(strName)), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the folder: a save must leave no temporary file behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            names.insert(Utf8Of(e.path().filename()));
        return names;
    }

private:
    std::filesystem::path m_path;
};

// n entry lines "f1.tga", "f2.tga", ... with LF line ends.
inline std::string NumberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "f" + std::to_string(i) + ".tga\n";
    return s;
}

}  // namespace fw::test
