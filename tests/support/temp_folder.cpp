#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fw::test {

TempFolder::TempFolder() {
    const char* pszBase = std::getenv("TMPDIR");
    std::string strTemplate =
        std::string(pszBase && *pszBase ? pszBase : "/tmp") + "/framewright-XXXXXX";
    if (!mkdtemp(strTemplate.data())) throw std::runtime_error("cannot create " + strTemplate);
    m_strPath = strTemplate;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}

std::string TempFolder::Write(const std::string& strName, const std::string& bytes) const {
    std::ofstream(Path(strName), std::ios::binary) << bytes;
    return Path(strName);
}

std::string TempFolder::Read(const std::string& strName) const {
    std::ifstream in(Path(strName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> TempFolder::Names() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_strPath))
        names.insert(e.path().filename().string());
    return names;
}

std::string NumberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "f" + std::to_string(i) + ".tga\n";
    return s;
}

}  // namespace fw::test
