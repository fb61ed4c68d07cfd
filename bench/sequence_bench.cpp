// Detecting the frame sequences of a folder of 100000 files (what Add
// Existing Frames and framewright-cli scan do: one directory read, one pass
// over the names) beside reading the folder's listing alone.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "ifl/folder_lister.h"
#include "ifl/sequence_scan.h"
#include "ratio_report.h"

namespace fw::bench {
namespace {

constexpr int kFiles = 100000;

// A render folder: two takes of 40000 frames each with a gap every 1000,
// a sequence rendered on every 2nd frame, and some files that are no frames.
class FrameFolder {
public:
    FrameFolder() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "fw-seq-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, and
        // the real name is known only afterwards.
        if (!mkdtemp(strTemplate.data())) throw std::runtime_error("no temporary folder");
        m_strPath = strTemplate;
        int nWritten = 0;
        // Creates an empty file, as only names matter here. It counts calls, not files, so every
        // name must be distinct for the folder to reach kFiles.
        auto Touch = [&](const std::string& strName) {
            const int fd = open((m_strPath + "/" + strName).c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd < 0) throw std::runtime_error("cannot write in " + m_strPath);
            close(fd);
            ++nWritten;
        };
        // n must not have more digits than nDigits, because the difference of the sizes is
        // unsigned.
        auto Padded = [](int n, int nDigits) {
            std::string s = std::to_string(n);
            return std::string(static_cast<std::size_t>(nDigits) - s.size(), '0') + s;
        };
        // Each pass writes one frame of both takes, so 80000 files are 40000 frames a take.
        // Skipping 500, 1500 and so on to 39500 leaves 40 gaps and carries n to 40040, still
        // within five digits.
        for (int n = 1; nWritten < 80000; ++n) {
            if (n % 1000 == 500) continue;
            Touch("shot010_take1.walk." + Padded(n, 5) + ".exr");
            Touch("shot010_take2.walk." + Padded(n, 5) + ".exr");
        }
        // Adds 19900 files, numbered 0 to 39798 in steps of 2, and leaves room for the last 100.
        for (int n = 0; nWritten < kFiles - 100; n += 2) Touch("fx_smoke_" + Padded(n, 6) + ".tif");
        // Writes n in base 26, lowest digit first, so that the names differ without containing a
        // digit: 99900 gives "iurf". The empty test makes 0 give "a".
        auto Letters = [](int n) {
            std::string s;
            for (; n > 0 || s.empty(); n /= 26) s += static_cast<char>('a' + n % 26);
            return s;
        };
        while (nWritten < kFiles) Touch("readme_" + Letters(nWritten) + ".txt");
    }
    ~FrameFolder() {
        // The error_code overload reports a failed removal without throwing from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_strPath, ec);
    }
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};

// The baseline: the folder's names read into a vector, nothing else.
std::vector<std::string> ListAlone(const std::string& strFolder) {
    std::vector<std::string> names;
    DIR* pDir = opendir(strFolder.c_str());
    if (!pDir) throw std::runtime_error("cannot list " + strFolder);
    // Leaves out subfolders, "." and ".." by the type readdir delivers, without a stat per file.
    while (const dirent* pEntry = readdir(pDir))
        if (pEntry->d_type != DT_DIR) names.emplace_back(pEntry->d_name);
    closedir(pDir);
    return names;
}

void RegisterCases(const FrameFolder& folder) {
    // A copy for the closures to capture by value: they run from main after this function has
    // returned.
    const std::string strPath = folder.Path();
    Register("scan 100000 files/baseline", [=](benchmark::State& state) {
        TimeEach(
            state, [] {}, [&] { benchmark::DoNotOptimize(ListAlone(strPath)); });
    });
    Register("scan 100000 files/command", [=](benchmark::State& state) {
        // Declared outside the lambdas so that the count reaches the check. Three means the two
        // takes and fx_smoke: neither the gaps nor the step of 2 may split a sequence, and the
        // readme files may add none.
        std::size_t nSequences = 0;
        TimeEach(
            state, [] {},
            [&] {
                SystemFolderLister lister;
                const std::vector<FrameSequence> sequences =
                    ScanSequences(*lister.ListFolder(strPath));
                nSequences = sequences.size();
            },
            [&]() -> const char* { return nSequences == 3 ? nullptr : "not three sequences"; });
    });
    // The detection alone, on a copy of names listed once before.
    const auto names = std::make_shared<std::vector<std::string>>(ListAlone(strPath));
    // Capturing the shared_ptr keeps the list alive after this function returns. The first lambda
    // refills copy because the second gives its contents away with std::move.
    Register("scan 100000 files/names only", [=](benchmark::State& state) {
        std::vector<std::string> copy;
        TimeEach(
            state, [&] { copy = *names; },
            [&] { benchmark::DoNotOptimize(ScanSequences(std::move(copy))); });
    });
}

}  // namespace
}  // namespace fw::bench

int main(int argc, char** argv) {
    using namespace fw::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Built only once the arguments are accepted, and kept until main returns, because the
    // registered cases read it during the run.
    const FrameFolder folder;
    RegisterCases(folder);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using K = RatioCase::Kind;
    // The names must match the registered ones exactly, or the row is left out. A listing of 20 ms
    // and a scan of 36 ms would give 1.80x, within the target of 2; the Info row is printed
    // without a verdict.
    const bool bAllMet = reporter.PrintRatios(
        std::cout, {{K::Target, "scan 100000 files (list + detect / list)",
                     "scan 100000 files/command", "scan 100000 files/baseline", 2},
                    {K::Info, "scan 100000 files (detect alone / list)",
                     "scan 100000 files/names only", "scan 100000 files/baseline", 0}});
    // A missed target changes this line only; the exit status stays 0.
    std::cout << (bAllMet ? "\nevery sequence target met\n" : "\nsome sequence targets MISSED\n");
    benchmark::Shutdown();
    return 0;
}
