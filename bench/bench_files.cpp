/*
 * Builds the benchmarks' input list in memory and writes such bytes to disk unchanged. The text
 * depends on the line count alone, so equal counts give equal files.
 */
#include "bench_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fw::bench {

std::string MakeIflBytes(int nLines) {
    std::string strBytes;
    strBytes.reserve(static_cast<size_t>(nLines) * 33);
    char szLine[64];
    for (int i = 1; i <= nLines; ++i) {
        if (i % 500 == 0) {
            std::snprintf(szLine, sizeof szLine, "; take %d starts here\r\n", i / 500 + 1);
        } else {
            std::snprintf(szLine, sizeof szLine, "render/sq010/beauty_f%05d.tga%s\r\n", i,
                          i % 10 == 0 ? " 2" : "");
        }
        strBytes += szLine;
    }
    return strBytes;
}

void WriteWholeFile(const std::string& strPath, const std::string& strBytes) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile) throw std::runtime_error("cannot write " + strPath);
    const bool bOk = std::fwrite(strBytes.data(), 1, strBytes.size(), pFile) == strBytes.size();
    // fclose comes first in the test, so the file is closed even after a short write, and an error
    // in flushing the last buffered bytes also throws.
    if (std::fclose(pFile) != 0 || !bOk) throw std::runtime_error("cannot write " + strPath);
}

}  // namespace fw::bench
