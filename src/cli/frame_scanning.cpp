/*
 * Turns a path from the command line into the frame sequences it stands for, then narrows a
 * sequence by frame number or file size. ScanPath comes first: it lists one folder, groups the
 * names and, for a file or a pattern, leaves a pointer into scanned.sequences, so that vector must
 * not be resized or replaced while the pointer is in use. The functions that narrow a sequence
 * change it in place. FoldersBeneath only collects folder paths. ScanPath and ReadMinSize return
 * the error text, and nullopt means success.
 */
#include "cli/frame_scanning.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/whole_number.h"
#include "ifl/entry_image.h"
#include "ifl/file_io.h"
#include "ifl/file_system.h"
#include "ifl/folder_lister.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fw::cli {

namespace {

std::string Listed(std::span<const FrameSequence* const> sequences) {
    std::string str;
    for (const FrameSequence* p : sequences) str += (str.empty() ? "" : ", ") + RangePatternOf(*p);
    return str;
}

// The sequence a pattern names, or the reason it names none or several.
std::optional<std::string> FindByPattern(const std::string& strPath, const FramePattern& pattern,
                                         ScannedPath& scanned) {
    const std::vector<const FrameSequence*> found = SequencesOfPattern(scanned.sequences, pattern);
    if (found.empty()) return strPath + ": no such file, and no frames match it as a pattern";
    if (found.size() > 1)
        return strPath + ": the pattern matches " + std::to_string(found.size()) + " sequences (" +
               Listed(found) + "); give their padding";
    // The search gives pointers to const, so the distance from data() is used as an index to reach
    // the same element as one that may be changed. This holds only while found points into
    // scanned.sequences itself.
    scanned.pOfFile =
        &scanned.sequences[static_cast<std::size_t>(found[0] - scanned.sequences.data())];
    // The range is only passed on here. Frames outside it stay in the sequence until the caller
    // applies it with KeepFrames.
    scanned.patternRange = pattern.range;
    return std::nullopt;
}

// UTF-8 text to a path of the system's, and back.
std::filesystem::path SystemPathOf(const std::string& strPath) {
    // The char8_t string makes the path constructor read the bytes as UTF-8; on Windows a plain
    // std::string would be read in the system's narrow code page.
    return std::filesystem::path(std::u8string(strPath.begin(), strPath.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string u8 = path.filename().u8string();
    return std::string(u8.begin(), u8.end());
}

// What tells one folder from another whatever path reaches it.
std::string IdentityOf(const std::string& strFolder) {
#ifdef _WIN32
    std::error_code ec;
    const std::u8string u8 = std::filesystem::canonical(SystemPathOf(strFolder), ec).u8string();
    return std::string(u8.begin(), u8.end());
#else
    // An inode number is unique only within one device, so both numbers form the key. When stat
    // fails, the path text stands in for them.
    struct stat st {};
    if (stat(strFolder.c_str(), &st) != 0) return strFolder;
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino);
#endif
}

void Walk(const std::string& strFolder, std::set<std::string>& seen,
          std::vector<std::string>& folders, std::vector<std::string>& unreadable) {
    // The set is shared by the whole recursion. Returning before the push keeps a folder reached a
    // second time out of the result as well as out of the walk.
    if (!seen.insert(IdentityOf(strFolder)).second) return;
    folders.push_back(strFolder);
    std::vector<std::string> subfolders;
    std::error_code ec;
    std::filesystem::directory_iterator it(SystemPathOf(strFolder), ec), end;
    // A folder that cannot be listed is reported when it is scanned.
    if (ec) return;
    // increment(ec) reports a failure instead of throwing and makes the iterator equal to end, so
    // ec after the loop tells a broken listing from a finished one. Subfolders read before the
    // break are still walked.
    for (; it != end; it.increment(ec)) {
        std::error_code ecKind;
        // A link to a folder is not walked: it may lead back up.
        if (it->is_symlink(ecKind) || !it->is_directory(ecKind)) continue;
        subfolders.push_back(Utf8Of(it->path()));
    }
    if (ec) unreadable.push_back(strFolder);
    // The iterator gives entries in no specified order, so sorting is what makes the walk
    // repeatable.
    std::sort(subfolders.begin(), subfolders.end(), NaturalLess);
    // A separator is added only where none stands: "shots" becomes "shots/", while "/" stays as it
    // is.
    const std::string strBase =
        strFolder.ends_with('/') || strFolder.ends_with('\\') ? strFolder : strFolder + '/';
    for (const std::string& strName : subfolders)
        Walk(strBase + strName, seen, folders, unreadable);
}

}  // namespace

std::optional<std::string> ScanPath(const std::string& strPath, bool bFolderAllowed,
                                    ScannedPath& scanned) {
    scanned.strPath = strPath;
    scanned.bFolder = bFolderAllowed && KindOfPath(strPath) == PathKind::kFolder;
    std::string strName;
    if (scanned.bFolder) {
        scanned.strFolder = strPath;
    } else {
        scanned.strFolder = FolderOfPath(strPath);
        if (scanned.strFolder.empty()) scanned.strFolder = ".";
        strName = FileNameOf(strPath);
    }
    SystemFolderLister lister;
    std::optional<std::vector<std::string>> names = lister.ListFolder(scanned.strFolder);
    if (!names) return strPath + ": the folder cannot be read";
    // This must be settled before the names are moved into ScanSequences below.
    const bool bListed =
        scanned.bFolder || std::find(names->begin(), names->end(), strName) != names->end();
    scanned.sequences = ScanSequences(std::move(*names));
    if (scanned.bFolder) return std::nullopt;
    if (!bListed) {
        if (const std::optional<FramePattern> pattern = ParseFramePattern(strName))
            return FindByPattern(strPath, *pattern, scanned);
        return strPath + ": no such file";
    }
    scanned.pOfFile = FindSequenceOf(scanned.sequences, strName);
    if (!scanned.pOfFile) return strPath + ": not a frame of a numbered sequence";
    return std::nullopt;
}

void SetAsideSmallFrames(const std::string& strFolder, FrameSequence& sequence,
                         std::uint64_t nMinSize) {
    if (nMinSize == 0) return;  // no file holds fewer than 0 bytes
    if (nMinSize == 1) {
        SystemFolderLister lister;
        SetAsideEmptyFrames(sequence, lister.FindEmptyFiles(strFolder, sequence.names));
        return;
    }
    std::vector<std::size_t> small;
    for (std::size_t i = 0; i < sequence.names.size(); ++i) {
        const std::optional<FileStamp> stamp =
            StampOfFile(ImagePathOf(sequence.names[i], strFolder));
        // The limit itself passes: with 100, a file of 99 bytes is set aside and one of 100 stays.
        // A file that gives no stamp stays too. Indexes are gathered first because removing a
        // frame inside the loop would shift those after it.
        if (stamp && stamp->nSize < nMinSize) small.push_back(i);
    }
    SetAsideEmptyFrames(sequence, small);
}

std::vector<FrameSpan> KeepFrames(FrameSequence& sequence, const FrameRangeList& ranges) {
    std::vector<FrameSpan> missing;
    for (const FrameSpan& span : ranges.spans) {
        std::vector<FrameSpan> gaps = MissingFrames(span, sequence.frames);
        missing.insert(missing.end(), gaps.begin(), gaps.end());
    }
    // Closes up both vectors in place, index for index. With frames 1, 2, 3, 4 and the range 2-3,
    // frame 2 moves to slot 0 and frame 3 to slot 1, and both vectors are cut to 2.
    std::size_t nKept = 0;
    for (std::size_t i = 0; i < sequence.frames.size(); ++i) {
        if (!ranges.Contains(sequence.frames[i])) continue;
        // Skips moving a string onto itself, which could lose the name.
        if (nKept != i) {
            sequence.frames[nKept] = sequence.frames[i];
            sequence.names[nKept] = std::move(sequence.names[i]);
        }
        ++nKept;
    }
    sequence.frames.resize(nKept);
    sequence.names.resize(nKept);
    return missing;
}

std::vector<FrameSpan> MissingSpans(const FrameSequence& sequence) {
    std::vector<FrameSpan> spans;
    // A run of one frame gets step 1. On a sequence of step 5, a gap from 10 to 20 becomes the
    // span 10, 15, 20.
    for (const FrameRange& r : sequence.missing)
        spans.push_back({r.nFirst, r.nLast, r.nFirst == r.nLast ? 1 : sequence.nStep});
    return spans;
}

std::vector<std::string> FoldersBeneath(const std::string& strFolder,
                                        std::vector<std::string>& unreadable) {
    std::set<std::string> seen;
    std::vector<std::string> folders;
    Walk(strFolder, seen, folders, unreadable);
    return folders;
}

std::optional<std::string> ReadMinSize(const ParsedArgs& args, std::uint64_t& nMinSize) {
    const std::string* pSize = args.Value("--min-size");
    if (!pSize) return std::nullopt;
    // A larger size is held at 1 << 30 and not refused. Any leading minus is an error, even "-0".
    const std::optional<int> n = ParseClampedInt(*pSize, 0, 1 << 30);
    if (!n || pSize->starts_with('-'))
        return std::string("--min-size takes a whole number of bytes");
    nMinSize = static_cast<std::uint64_t>(*n);
    return std::nullopt;
}

}  // namespace fw::cli
