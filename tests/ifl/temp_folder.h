#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fw::test {

// A fresh folder under /tmp for one test's files, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string strTemplate = "/tmp/fw-ifl-XXXXXX";
        if (mkdtemp(strTemplate.data())) m_path = strTemplate;
        EXPECT_FALSE(m_path.empty()) << "no temporary folder";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& strName) const { return (m_path / strName).string(); }
    std::string Write(const std::string& strName, const std::string& bytes) const {
        std::ofstream(Path(strName), std::ios::binary) << bytes;
        return Path(strName);
    }
    std::string Read(const std::string& strName) const {
        std::ifstream in(Path(strName), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the folder: a save must leave no temporary file behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            names.insert(e.path().filename().string());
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
