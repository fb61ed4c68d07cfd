// The editor's commands on big documents, each beside the simplest code that
// does the same work on a plain vector of rows, and the one-row-at-a-time
// algorithms beside the block commands at a size where they still finish.
// Each side of a pair is prepared alike: the old rows are freed first, then
// the same file is loaded into a vector of the same capacity, so that both
// meet the same heap and the same touched memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>

#include "bench_files.h"
#include "bench_platform.h"
#include "bench_timing.h"
#include "edit/run_generator.h"
#include "ifl/file_io.h"
#include "ifl/ifl_format.h"
#include "ratio_report.h"

namespace fw::bench {
namespace {

using Rows = std::vector<Entry>;

// --- the baselines --------------------------------------------------------

Entry BaselineRow(std::string_view line, size_t nNumber) {
    const DecimalText number(static_cast<std::int64_t>(nNumber));
    const size_t nDot = line.rfind('.');
    if (line.starts_with(';') || nDot == std::string_view::npos)
        return Entry::Make(number.View(), line);
    const size_t nSpace = line.find(' ', nDot);
    return Entry::Make(number.View(), line.substr(0, nDot),
                       line.substr(nDot + 1, nSpace == line.npos ? nSpace : nSpace - nDot - 1),
                       nSpace != line.npos ? line.substr(nSpace + 1) : std::string_view());
}

// One read of the whole file.
std::string ReadOnce(const std::string& strPath) {
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) throw std::runtime_error("cannot read " + strPath);
    std::string strBytes(static_cast<size_t>(st.st_size), '\0');
    const ssize_t nRead = read(fd, strBytes.data(), strBytes.size());
    close(fd);
    if (nRead != st.st_size) throw std::runtime_error("short read of " + strPath);
    return strBytes;
}

// Calls take(line) for each line of bytes, split at LF with one CR before it
// dropped: the plainest split there is, for the baselines.
template <class Take>
void SplitLines(const std::string& strBytes, Take take) {
    const char* p = strBytes.data();
    const char* const pEnd = p + strBytes.size();
    while (p < pEnd) {
        const void* pLf = std::memchr(p, '\n', static_cast<size_t>(pEnd - p));
        const char* pLineEnd = pLf ? static_cast<const char*>(pLf) : pEnd;
        std::string_view line(p, static_cast<size_t>(pLineEnd - p));
        if (line.ends_with('\r')) line.remove_suffix(1);
        take(line);
        p = pLf ? pLineEnd + 1 : pEnd;
    }
}

size_t CountLines(const std::string& strBytes) {
    return static_cast<size_t>(std::count(strBytes.begin(), strBytes.end(), '\n'));
}

// The least a load can do: one read, and the lines split at LF into views.
size_t ReadAndSplit(const std::string& strPath) {
    const std::string strBytes = ReadOnce(strPath);
    std::vector<std::string_view> lines;
    lines.reserve(CountLines(strBytes) + 1);
    SplitLines(strBytes, [&](std::string_view line) { lines.push_back(line); });
    benchmark::DoNotOptimize(lines.data());
    return lines.size();
}

// One read of the whole file, a split at LF, one row per line, End row last,
// in a vector of the capacity the editor's reader gives its rows.
Rows BaselineLoad(const std::string& strPath) {
    const std::string strBytes = ReadOnce(strPath);
    Rows rows;
    rows.reserve(CountLines(strBytes) + 2);
    SplitLines(strBytes,
               [&](std::string_view line) { rows.push_back(BaselineRow(line, rows.size() + 1)); });
    rows.push_back(Entry::Make("End >"));
    return rows;
}

std::span<const Entry> FileLines(const Rows& rows) {
    return {rows.data(), rows.size() - 1};
}

// Every line into one buffer.
std::string BaselineFormat(std::span<const Entry> rows) {
    size_t nSize = 0;
    for (const Entry& e : rows)
        for (int c = 0; c < kColumnCount; ++c) nSize += e.Cell(c).size() + 1;
    std::string strOut;
    strOut.reserve(nSize);
    for (const Entry& e : rows) {
        strOut += e.Cell(COL_TITLE);
        if (!e.Cell(COL_EXT).empty()) (strOut += '.') += e.Cell(COL_EXT);
        const std::string_view strM = e.Cell(COL_MULTIPLIER);
        if (!strM.empty() && strM != "1") (strOut += ' ') += strM;
        strOut += "\r\n";
    }
    return strOut;
}

void WriteOnce(int fd, std::string_view bytes) {
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("short write");
}

void PlainWrite(const std::string& strPath, std::string_view bytes, bool bSync) {
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + strPath);
    WriteOnce(fd, bytes);
    if (bSync) fsync(fd);
    close(fd);
}

// The safe-save steps done plainly: a temporary file in the folder, one
// write, fsync, rename over the target, fsync of the folder.
void PlainSafeWrite(const std::string& strFolder, const std::string& strPath,
                    std::string_view bytes) {
    std::string strTemp = strFolder + "/.baseline.XXXXXX";
    const int fd = mkstemp(strTemp.data());
    if (fd < 0) throw std::runtime_error("cannot create a file in " + strFolder);
    WriteOnce(fd, bytes);
    fsync(fd);
    close(fd);
    if (rename(strTemp.c_str(), strPath.c_str()) != 0) throw std::runtime_error("rename failed");
    const int nFolder = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(nFolder);
    close(nFolder);
}

// The selected flags a range paints, set straight on a vector of rows.
void FlagStride(Rows& rows, int nStart, int nEnd, int nEveryNth) {
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const int k = i + 1;
        rows[i].bSelected = k >= nStart && k <= nEnd && (k - nStart) % nEveryNth == 0;
    }
}

// New Entry # cells for the rows from nFirst on, the End row left alone.
void BaselineRenumber(Rows& rows, size_t nFirst) {
    for (size_t i = nFirst; i + 1 < rows.size(); ++i)
        rows[i].SetCell(COL_NUMBER, DecimalText(static_cast<std::int64_t>(i) + 1).View());
}

// The Add run built with a plain loop: the prefix, four digits, the
// extension and the Entry # of each row.
Rows BaselineRun(const std::string& strPrefix, int nNumber) {
    Rows run(static_cast<size_t>(nNumber));
    std::string strTitle = strPrefix + "0000";
    for (int k = 0; k < nNumber; ++k) {
        char* pDigits = strTitle.data() + strPrefix.size();
        for (int nDiv : {1000, 100, 10, 1}) *pDigits++ = static_cast<char>('0' + k / nDiv % 10);
        run[k] = Entry::Make(DecimalText(k + 1).View(), strTitle, "tga");
    }
    return run;
}

// --- the one-row-at-a-time algorithms ---------------------------------------

void NaiveRenumber(EntryTable& table, int nFirst) {
    for (int i = std::max(nFirst - 1, 0); i <= table.GetRowCount() - 2; ++i)
        table.SetCell(i, COL_NUMBER, std::to_string(i + 1));
}

// Add: one InsertRow and three SetCell per generated entry.
void NaiveAdd(EntryTable& table, const RunRequest& run) {
    for (int k = 0; k < run.nNumber; ++k) {
        const int nRow = table.InsertRow(run.nStart - 1 + k, std::to_string(run.nStart + k));
        table.SetCell(nRow, COL_TITLE,
                      run.strPrefix + *PadFrameNumber(FrameNumber(run, k), run.nDigits));
        table.SetCell(nRow, COL_EXT, run.strExt);
        table.SetCell(nRow, COL_MULTIPLIER, MultiplierCellText(run.strMultiplier));
    }
    NaiveRenumber(table, run.nStart + run.nNumber);
}

// Delete: find the next selected row from Start, erase it, again.
void NaiveDelete(EntryTable& table, int nStart) {
    for (int i = table.GetNextSelected(nStart - 2); i >= 0; i = table.GetNextSelected(nStart - 2))
        table.DeleteRow(i);
    NaiveRenumber(table, nStart);
}

// Move up: insert a row at the destination, copy the selected row's cells
// into it, erase the selected row; once per selected row.
void NaiveMoveUp(EntryTable& table, int nStart, int nEveryNth, int nDestination) {
    const int c = table.GetSelectedCount();
    const int d = nDestination - 1;
    for (int k = 0; k < c; ++k) {
        table.InsertRow(d + k, std::to_string(nDestination + k));
        const int s = nStart + k * nEveryNth;
        for (int nColumn : {COL_TITLE, COL_EXT, COL_MULTIPLIER})
            table.SetCell(d + k, nColumn, table.GetCell(s, nColumn));
        table.DeleteRow(s);
    }
    NaiveRenumber(table, d + c);
}

// --- the cases --------------------------------------------------------------

const char* const kAddPrefix = "render/sq020/fx_f";

// The generated lists the cases start from, one file per size.
struct Fixture {
    TempFolder folder;
    std::string Path(int nEntries) const {
        return folder.Path("list-" + std::to_string(nEntries) + ".ifl");
    }
    Fixture() {
        for (int n : {kFullEntries, 22000, 4000, 2200}) WriteWholeFile(Path(n), MakeIflBytes(n));
    }
};

// A command on the editor: prepare() readies the document before each run.
void RegisterCommand(const std::string& strName, std::function<void(BenchEditor&)> prepare,
                     int nCommand, std::function<const char*(BenchEditor&)> check) {
    Register(strName, [=](benchmark::State& state) {
        BenchEditor ed;
        TimeEach(
            state, [&] { prepare(ed); }, [&] { ed.Dlg().OnCommand(nCommand); },
            [&] { return ed.GetPlatform().m_notes.empty() ? check(ed) : "a message was shown"; });
    });
}

// Code on a plain vector of rows: prepare() readies them before each run.
void RegisterRows(const std::string& strName, std::function<void(Rows&)> prepare,
                  std::function<void(Rows&)> run) {
    Register(strName, [=](benchmark::State& state) {
        Rows rows;
        TimeEach(
            state, [&] { prepare(rows); }, [&] { run(rows); });
    });
}

// A one-row-at-a-time algorithm on the table, without the editor.
void RegisterNaive(const std::string& strName, std::function<void(EntryTable&)> prepare,
                   std::function<void(EntryTable&)> run, int nRowsAfter) {
    Register(strName, [=](benchmark::State& state) {
        EntryTable table;
        TimeEach(
            state, [&] { prepare(table); }, [&] { run(table); },
            [&] { return table.GetRowCount() == nRowsAfter ? nullptr : "wrong row count"; });
    });
}

const char* ExpectRows(BenchEditor& ed, int nRows) {
    return ed.Table().GetRowCount() == nRows ? nullptr : "wrong row count";
}

void RegisterLoadSave(const Fixture& f) {
    const std::string strFull = f.Path(kFullEntries);
    RegisterCommand(
        "load/command", [strFull](BenchEditor& ed) { ed.GetPlatform().m_strChosenPath = strFull; },
        IDC_FILE_OPEN, [](BenchEditor& ed) { return ExpectRows(ed, kFullEntries + 1); });
    // The least a load does: read the file and split it into lines.
    RegisterRows(
        "load/baseline", [](Rows&) {},
        [strFull](Rows&) {
            if (ReadAndSplit(strFull) != kFullEntries) throw std::runtime_error("lines lost");
        });
    // The old document goes first, as it does when the editor opens a file.
    RegisterRows(
        "load/baseline building rows", [](Rows&) {},
        [strFull](Rows& rows) {
            Rows().swap(rows);
            rows = BaselineLoad(strFull);
        });

    const std::string strSaved = f.folder.Path("saved.ifl");
    WriteWholeFile(strSaved, MakeIflBytes(kFullEntries));
    RegisterCommand(
        "save/command",
        [strSaved](BenchEditor& ed) {
            if (ed.Table().GetRowCount() == 1) ed.Open(strSaved);
        },
        IDC_FILE_SAVE, [](BenchEditor&) { return nullptr; });
    // The rows to save are loaded once, inside the case, so that no case
    // keeps a document alive while the others run.
    auto loadOnce = [strFull](Rows& rows) {
        if (rows.empty()) rows = BaselineLoad(strFull);
    };
    const std::string strPlain = f.folder.Path("plain.ifl"), strFolder = f.folder.Path();
    RegisterRows("save/baseline", loadOnce, [strPlain](Rows& rows) {
        PlainWrite(strPlain, BaselineFormat(FileLines(rows)), false);
    });
    RegisterRows("save/baseline with the safe-save steps", loadOnce, [=](Rows& rows) {
        PlainSafeWrite(strFolder, strPlain, BaselineFormat(FileLines(rows)));
    });
}

void RegisterSaveSteps(const Fixture& f) {
    auto loadOnce = [strFull = f.Path(kFullEntries)](Rows& rows) {
        if (rows.empty()) rows = BaselineLoad(strFull);
    };
    RegisterRows("save step/format rows", loadOnce,
                 [](Rows& rows) { benchmark::DoNotOptimize(FormatIflFile(FileLines(rows))); });
    RegisterRows("save step/format rows, baseline", loadOnce,
                 [](Rows& rows) { benchmark::DoNotOptimize(BaselineFormat(FileLines(rows))); });
    const std::string strBytes = MakeIflBytes(kFullEntries), strPath = f.folder.Path("step.ifl");
    RegisterRows(
        "save step/one plain write", [](Rows&) {},
        [=](Rows&) { PlainWrite(strPath, strBytes, false); });
    RegisterRows(
        "save step/write and fsync", [](Rows&) {},
        [=](Rows&) { PlainWrite(strPath, strBytes, true); });
    RegisterRows(
        "save step/WriteFileSafely", [](Rows&) {},
        [=](Rows&) {
            if (!WriteFileSafely(strPath, strBytes)) throw std::runtime_error("save failed");
        });
}

// Runs a program with its output thrown away and waits for it.
void RunProgram(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int nError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int nStatus = 0;
    if (nError != 0 || waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus) ||
        WEXITSTATUS(nStatus) != 0)
        throw std::runtime_error(args[0] + " failed");
}

// framewright-cli cat against awk copying the same file line by line: both
// whole processes, from start to exit.
void RegisterCat(const Fixture& f) {
    const std::string strFull = f.Path(kFullEntries);
    RegisterRows(
        "cat/command", [](Rows&) {},
        [strFull](Rows&) {
            RunProgram({FW_CLI_PATH, "cat", strFull});
        });
    RegisterRows(
        "cat/baseline awk 1", [](Rows&) {},
        [strFull](Rows&) {
            RunProgram({"awk", "1", strFull});
        });
}

// framewright-cli check --images over 32765 TGA frames (64 x 36, as a
// preview render writes them) against the least a program can do for the
// same answer: stat and a header read of each file on every core, in one
// process that links the image library (bench/header_loop.cpp). Both whole
// processes, from start to exit, the files in the page cache.
void RegisterCheckImages(const TempFolder& folder) {
    std::string strFrame(18, '\0');
    strFrame[2] = 2;  // uncompressed true colour
    strFrame[12] = 64;
    strFrame[14] = 36;
    strFrame[16] = 24;
    strFrame[17] = 0x20;  // top-left origin
    strFrame.append(std::size_t(64) * 36 * 3, '\x40');
    std::string strList;
    for (int i = 1; i <= kFullEntries; ++i) {
        const std::string strName = "f." + std::to_string(100000 + i).substr(1) + ".tga";
        WriteWholeFile(folder.Path(strName), strFrame);
        strList += strName + "\n";
    }
    const std::string strPath = folder.Path("frames.ifl");
    WriteWholeFile(strPath, strList);
    RegisterRows(
        "check --images/command", [](Rows&) {},
        [strPath](Rows&) {
            RunProgram({FW_CLI_PATH, "check", "--images", strPath});
        });
    RegisterRows(
        "check --images/baseline stat and headers on every core", [](Rows&) {},
        [strPath](Rows&) {
            RunProgram({FW_HEADER_LOOP_PATH, strPath});
        });
}

RunRequest AddRun(int nNumber) {
    RunRequest run;
    run.strPrefix = kAddPrefix;
    run.strExt = "tga";
    run.nDigits = 4;
    run.strMultiplier = "1";
    run.nNumber = nNumber;
    return run;
}

// Add nNumber entries at Start 1 of nEntries; Digits 4 covers 9999 from
// frame 0.
void RegisterAdd(const Fixture& f, const std::string& strCase, int nEntries, int nNumber) {
    const std::string strPath = f.Path(nEntries);
    RegisterCommand(
        strCase + "/command",
        [strPath, nNumber](BenchEditor& ed) {
            ed.Open(strPath);
            ed.Type(IDC_PREFIX, kAddPrefix);
            ed.Type(IDC_EXT, "tga");
            ed.Type(IDC_DIGITS, "4");
            ed.Type(IDC_MULTIPLIER, "1");
            ed.Type(IDC_FIRST_FRAME, "0");
            ed.Type(IDC_NUMBER, std::to_string(nNumber));
            ed.SelectRange(1, 1, 1);
        },
        IDC_EDIT_ADD, [=](BenchEditor& ed) { return ExpectRows(ed, nEntries + nNumber + 1); });
}

void RegisterAddCases(const Fixture& f) {
    const std::string strPath = f.Path(22000);
    RegisterAdd(f, "add 9999 at 1 of 22000", 22000, 9999);
    auto prepared = std::make_shared<Rows>();
    RegisterRows(
        "add 9999 at 1 of 22000/baseline",
        [strPath, prepared](Rows& rows) {
            Rows().swap(rows);
            Rows().swap(*prepared);
            rows = BaselineLoad(strPath);
            *prepared = GenerateRun(AddRun(9999));
        },
        [prepared](Rows& rows) {
            rows.insert(rows.begin(), std::make_move_iterator(prepared->begin()),
                        std::make_move_iterator(prepared->end()));
        });
    RegisterRows(
        "add 9999 at 1 of 22000/baseline building the rows",
        [strPath](Rows& rows) {
            Rows().swap(rows);
            rows = BaselineLoad(strPath);
        },
        [](Rows& rows) {
            Rows run = BaselineRun(kAddPrefix, 9999);
            rows.insert(rows.begin(), std::make_move_iterator(run.begin()),
                        std::make_move_iterator(run.end()));
            BaselineRenumber(rows, 9999);
        });

    RegisterAdd(f, "add 1800 at 1 of 2200", 2200, 1800);
    const std::string strSmall = f.Path(2200);
    RegisterNaive(
        "add 1800 at 1 of 2200/one at a time",
        [strSmall](EntryTable& table) { table.ReplaceAll(BaselineLoad(strSmall)); },
        [](EntryTable& table) { NaiveAdd(table, AddRun(1800)); }, 4001);
}

// Delete every 2nd of nEntries (Start 1, End nEntries, Every Nth 2).
void RegisterDelete(const Fixture& f, const std::string& strCase, int nEntries) {
    const std::string strPath = f.Path(nEntries);
    const int nRowsAfter = nEntries + 1 - (nEntries + 1) / 2;
    RegisterCommand(
        strCase + "/command",
        [strPath, nEntries](BenchEditor& ed) {
            ed.Open(strPath);
            ed.SelectRange(1, nEntries, 2);
        },
        IDC_EDIT_DELETE, [nRowsAfter](BenchEditor& ed) { return ExpectRows(ed, nRowsAfter); });
}

void RegisterDeleteCases(const Fixture& f) {
    const std::string strPath = f.Path(kFullEntries);
    RegisterDelete(f, "delete every 2nd of 32765", kFullEntries);
    auto prepare = [strPath](Rows& rows) {
        Rows().swap(rows);
        rows = BaselineLoad(strPath);
        FlagStride(rows, 1, kFullEntries, 2);
    };
    auto erase = [](Rows& rows) {
        std::erase_if(rows, [](const Entry& e) { return e.bSelected; });
    };
    RegisterRows("delete every 2nd of 32765/baseline", prepare, erase);
    RegisterRows("delete every 2nd of 32765/baseline with renumbering", prepare,
                 [erase](Rows& rows) {
                     erase(rows);
                     BaselineRenumber(rows, 0);
                 });

    RegisterDelete(f, "delete every 2nd of 4000", 4000);
    const std::string strSmall = f.Path(4000);
    RegisterNaive(
        "delete every 2nd of 4000/one at a time",
        [strSmall](EntryTable& table) {
            table.ReplaceAll(BaselineLoad(strSmall));
            table.PaintSelection([](int i) { return i < 4000 && i % 2 == 0; });
        },
        [](EntryTable& table) { NaiveDelete(table, 1); }, 2001);
}

// Move every 2nd entry of Start .. End to nDestination, above Start.
void RegisterMove(const Fixture& f, const std::string& strCase, int nEntries, int nStart, int nEnd,
                  int nDestination) {
    const std::string strPath = f.Path(nEntries);
    const std::string strFirstMoved =
        std::string(BaselineLoad(strPath)[nStart - 1].Cell(COL_TITLE));
    RegisterCommand(
        strCase + "/command",
        [=](BenchEditor& ed) {
            ed.Open(strPath);
            ed.SelectRange(nStart, nEnd, 2);
            ed.GetPlatform().m_strDialogInput = std::to_string(nDestination);
        },
        IDC_EDIT_MOVE,
        [=](BenchEditor& ed) -> const char* {
            return ed.Table().GetCell(nDestination - 1, COL_TITLE) == strFirstMoved
                       ? nullptr
                       : "the block did not move";
        });
}

void RegisterMoveCases(const Fixture& f) {
    const std::string strPath = f.Path(kFullEntries);
    RegisterMove(f, "move 10000 to 2000", kFullEntries, 10001, 29999, 2000);
    RegisterRows(
        "move 10000 to 2000/baseline",
        [strPath](Rows& rows) {
            Rows().swap(rows);
            rows = BaselineLoad(strPath);
            FlagStride(rows, 10001, 29999, 2);
        },
        [](Rows& rows) {
            std::stable_partition(rows.begin() + 1999, rows.begin() + 29999,
                                  [](const Entry& e) { return e.bSelected; });
        });

    RegisterMove(f, "move 1200 to 250 of 4000", 4000, 1001, 3399, 250);
    const std::string strSmall = f.Path(4000);
    RegisterNaive(
        "move 1200 to 250 of 4000/one at a time",
        [strSmall](EntryTable& table) {
            table.ReplaceAll(BaselineLoad(strSmall));
            table.PaintSelection([](int i) { return i >= 1000 && i <= 3398 && i % 2 == 0; });
        },
        [](EntryTable& table) { NaiveMoveUp(table, 1001, 2, 250); }, 4001);
}

// A repaint of the whole document's selection, as a spin step makes it: the
// stride moves by one row each time.
void RegisterSelection(const Fixture& f, int nEveryNth) {
    const std::string strCase = "ApplySelection every " + std::to_string(nEveryNth);
    const std::string strPath = f.Path(kFullEntries);
    Register(strCase + "/command", [=](benchmark::State& state) {
        BenchEditor ed;
        ed.Open(strPath);
        ed.SelectRange(1, kFullEntries + 1, nEveryNth);
        int nStart = 1;
        auto step = [&] { ed.Type(IDC_START, std::to_string(nStart = 3 - nStart)); };
        auto paint = [&] {
            ActionScope action(ed.Dlg());
            ed.Dlg().Range().ApplySelection();
        };
        TimeEach(state, step, paint, [&] {
            return ed.Table().IsSelected(nStart - 1) ? nullptr : "the selection was not painted";
        });
    });
    Register(strCase + "/baseline", [=](benchmark::State& state) {
        Rows rows = BaselineLoad(strPath);
        int nStart = 1;
        auto step = [&] { nStart = 3 - nStart; };
        auto paint = [&] {
            FlagStride(rows, nStart, kFullEntries + 1, nEveryNth);
            benchmark::DoNotOptimize(rows.data());
            benchmark::ClobberMemory();
        };
        TimeEach(state, step, paint);
    });
}

std::vector<RatioCase> Ratios() {
    using K = RatioCase::Kind;
    auto target = [](std::string strCase, double dTarget) {
        return RatioCase{K::Target, strCase, strCase + "/command", strCase + "/baseline", dTarget};
    };
    auto against = [](std::string strCase, std::string strBaseline) {
        return RatioCase{K::Info, strCase + " (" + strBaseline + ")", strCase + "/command",
                         strCase + "/" + strBaseline, 0};
    };
    auto speedUp = [](std::string strCase) {
        return RatioCase{K::SpeedUp, strCase + " (one at a time / block)",
                         strCase + "/one at a time", strCase + "/command", 0};
    };
    return {
        {K::Target, "load 32765 lines (baseline: read and split)", "load/command", "load/baseline",
         5},
        {K::Info, "load 32765 lines (baseline building rows)", "load/command",
         "load/baseline building rows", 0},
        {K::Target, "cat 32765 lines (baseline: awk 1)", "cat/command", "cat/baseline awk 1", 2},
        {K::Target, "check --images 32765 TGA (baseline: stat and headers on every core)",
         "check --images/command", "check --images/baseline stat and headers on every core", 2},
        {K::Target, "save 32765 rows (baseline with the safe-save steps)", "save/command",
         "save/baseline with the safe-save steps", 2},
        {K::Info, "save 32765 rows (baseline: format, one plain write)", "save/command",
         "save/baseline", 0},
        {K::Target, "save step: format 32765 rows", "save step/format rows",
         "save step/format rows, baseline", 2},
        {K::Info, "save step: write and fsync / one plain write", "save step/write and fsync",
         "save step/one plain write", 0},
        {K::Info, "save step: WriteFileSafely / one plain write", "save step/WriteFileSafely",
         "save step/one plain write", 0},
        target("add 9999 at 1 of 22000", 2),
        against("add 9999 at 1 of 22000", "baseline building the rows"),
        target("delete every 2nd of 32765", 2),
        against("delete every 2nd of 32765", "baseline with renumbering"),
        target("move 10000 to 2000", 2),
        target("ApplySelection every 1", 2),
        target("ApplySelection every 3", 2),
        speedUp("add 1800 at 1 of 2200"),
        speedUp("delete every 2nd of 4000"),
        speedUp("move 1200 to 250 of 4000"),
    };
}

}  // namespace
}  // namespace fw::bench

int main(int argc, char** argv) {
    using namespace fw::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const Fixture fixture;
    RegisterLoadSave(fixture);
    RegisterSaveSteps(fixture);
    RegisterCat(fixture);
    const TempFolder frames;
    RegisterCheckImages(frames);
    RegisterAddCases(fixture);
    RegisterDeleteCases(fixture);
    RegisterMoveCases(fixture);
    RegisterSelection(fixture, 1);
    RegisterSelection(fixture, 3);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool bAllMet = reporter.PrintRatios(std::cout, Ratios());
    std::cout << (bAllMet ? "\nevery core target met\n" : "\nsome core targets MISSED\n");
    benchmark::Shutdown();
    return 0;
}
