// The yardstick for `framewright-cli check --images`: the least a program
// can do to answer the same question in one process. It reads a list of
// image paths (one a line, relative to the list's folder), asks each
// whether it exists (stat) and reads its header with OpenImageIO, on every
// core, and prints how many failed. No IFL parsing, no reader processes,
// no report of which file failed.

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "images/oiio_header.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIST\n", argv[0]);
        return 2;
    }
    const std::string strList = argv[1];
    const auto nSlash = strList.rfind('/');
    const std::string strFolder = nSlash == std::string::npos ? "" : strList.substr(0, nSlash + 1);
    std::vector<std::string> paths;
    std::ifstream in(strList);
    for (std::string strLine; std::getline(in, strLine);)
        if (!strLine.empty()) paths.push_back(strLine[0] == '/' ? strLine : strFolder + strLine);

    std::atomic<std::size_t> nNext{0};
    std::atomic<int> nFailed{0};
    const auto work = [&] {
        for (std::size_t i; (i = nNext++) < paths.size();) {
            struct stat st {};
            if (stat(paths[i].c_str(), &st) != 0 || st.st_size == 0) {
                ++nFailed;
                continue;
            }
            OIIO::ImageSpec header;
            std::string strError;
            const auto input = fw::images::OpenImageFile(paths[i], header, strError);
            if (!input || header.width <= 0) ++nFailed;
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < std::max(std::thread::hardware_concurrency(), 1u); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    std::printf("%zu files, %d failed\n", paths.size(), nFailed.load());
    return nFailed.load() == 0 ? 0 : 1;
}
