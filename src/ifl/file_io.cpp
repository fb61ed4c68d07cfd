#include "ifl/file_io.h"

namespace fw {

std::string FileNameOf(std::string_view strPath) {
#ifdef _WIN32
    const size_t nSlash = strPath.find_last_of("/\\");
#else
    const size_t nSlash = strPath.rfind('/');
#endif
    return std::string(nSlash == std::string_view::npos ? strPath : strPath.substr(nSlash + 1));
}

FileResult ReadWholeFile(const std::string& strPath, std::string& strBytes) {
    return ReadRegularFile(strPath, kMaxListFileBytes, strBytes);
}

FileResult WriteFileSafely(const std::string& strPath, std::string_view bytes) {
    return ReplaceFileContent(strPath, bytes);
}

}  // namespace fw
