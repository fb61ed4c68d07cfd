/*
 * Makes a uniquely named folder, gives tests reads and writes inside it, and deletes it with the
 * object. Paths are kept as UTF-8 strings and pass through PathOfUtf8 before they reach the file
 * system.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fw::test {

std::filesystem::path PathOfUtf8(const std::string& strPath) {
    return std::filesystem::path(std::u8string(strPath.begin(), strPath.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string str = path.u8string();
    return std::string(str.begin(), str.end());
}

TempFolder::TempFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::random_device random;
    // A name already taken makes create_directory return false without an error, so another number
    // is tried, up to 100 times. A real error, even from finding the base folder, ends the loop
    // and leads to the throw.
    for (int nTry = 0; nTry < 100 && m_strPath.empty() && !ec; ++nTry) {
        const std::filesystem::path path = base / ("framewright-" + std::to_string(random()));
        if (std::filesystem::create_directory(path, ec)) m_strPath = Utf8Of(path);
    }
    if (m_strPath.empty()) throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(PathOfUtf8(m_strPath), ec);
}

std::string TempFolder::Write(const std::string& strName, const std::string& bytes) const {
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the path is returned.
    std::ofstream(PathOfUtf8(Path(strName)), std::ios::binary) << bytes;
    return Path(strName);
}

std::string TempFolder::Read(const std::string& strName) const {
    std::ifstream in(PathOfUtf8(Path(strName)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> TempFolder::Names() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(PathOfUtf8(m_strPath)))
        names.insert(Utf8Of(e.path().filename()));
    return names;
}

std::string NumberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "f" + std::to_string(i) + ".tga\n";
    return s;
}

}  // namespace fw::test
