#include "ifl/name_rebase.h"

#include <algorithm>

#include "ifl/entry_image.h"
#include "ifl/file_system.h"
#include "ifl/ifl_format.h"

namespace fw {

namespace {

// Names separate their folders by '/' or '\' on every system, as the
// readers take them (ImagePathOf).
bool IsNameSeparator(char c) {
    return c == '/' || c == '\\';
}

// A real path separates its folders by the system's separators: '/' on
// POSIX, where '\' is part of a folder's name, '\' or '/' on Windows.
#ifdef _WIN32
constexpr char kSystemSeparator = '\\';
bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}
#else
constexpr char kSystemSeparator = '/';
bool IsPathSeparator(char c) {
    return c == '/';
}
#endif

// A real folder: its root ("/"; "C:\" or "\\server\share\" on Windows) and
// the folders below it.
struct RealFolder {
    std::string_view root;
    std::vector<std::string_view> folders;
};

// The length of a real path's root; 0 for a path that is no real path.
std::size_t RootLengthOf(std::string_view strPath) {
#ifdef _WIN32
    const bool bDrive =
        strPath.size() >= 3 && strPath[1] == ':' && IsPathSeparator(strPath[2]) &&
        ((strPath[0] >= 'A' && strPath[0] <= 'Z') || (strPath[0] >= 'a' && strPath[0] <= 'z'));
    if (bDrive) return 3;
    if (strPath.size() < 3 || !IsPathSeparator(strPath[0]) || !IsPathSeparator(strPath[1]))
        return 0;
    // \\server\share\: the share is part of the root.
    std::size_t nEnd = 2;
    for (int nPart = 0; nPart < 2 && nEnd < strPath.size(); ++nPart) {
        while (nEnd < strPath.size() && !IsPathSeparator(strPath[nEnd])) ++nEnd;
        if (nEnd < strPath.size()) ++nEnd;
    }
    return nEnd;
#else
    return strPath.starts_with('/') ? 1 : 0;
#endif
}

std::optional<RealFolder> SplitRealFolder(std::string_view strPath) {
    const std::size_t nRoot = RootLengthOf(strPath);
    if (nRoot == 0) return std::nullopt;
    RealFolder folder{strPath.substr(0, nRoot), {}};
    for (std::size_t n = nRoot; n < strPath.size();) {
        std::size_t nEnd = n;
        while (nEnd < strPath.size() && !IsPathSeparator(strPath[nEnd])) ++nEnd;
        if (nEnd > n) folder.folders.push_back(strPath.substr(n, nEnd - n));
        n = nEnd + 1;
    }
    return folder;
}

// Whether two roots are one: the same drive or share, whatever the case of
// its letters and its separators on Windows.
bool SameRoot(std::string_view a, std::string_view b) {
#ifdef _WIN32
    auto folded = [](char c) {
        if (c == '/') return '\\';
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    std::string strA(a), strB(b);
    std::transform(strA.begin(), strA.end(), strA.begin(), folded);
    std::transform(strB.begin(), strB.end(), strB.begin(), folded);
    if (!strA.ends_with('\\')) strA += '\\';
    if (!strB.ends_with('\\')) strB += '\\';
    return strA == strB;
#else
    return a == b;
#endif
}

bool SameFolder(const RealFolder& a, const RealFolder& b) {
    return SameRoot(a.root, b.root) && a.folders == b.folders;
}

// Takes the first part of a name when a separator and more of the name
// follow it: the folder, with rest moved past it and its separators.
bool TakeLeadingFolder(std::string_view& rest, std::string_view& folder) {
    const auto nSeparator = std::find_if(rest.begin(), rest.end(), IsNameSeparator) - rest.begin();
    const auto nAfter =
        std::find_if_not(rest.begin() + nSeparator, rest.end(), IsNameSeparator) - rest.begin();
    if (nSeparator == static_cast<std::ptrdiff_t>(rest.size()) ||
        nAfter == static_cast<std::ptrdiff_t>(rest.size()))
        return false;
    folder = rest.substr(0, static_cast<std::size_t>(nSeparator));
    rest.remove_prefix(static_cast<std::size_t>(nAfter));
    return true;
}

// The folder a relative name's file lies in, as far as real folders tell,
// and the rest of the name below it.
struct NameTarget {
    std::vector<std::string_view> folders;
    std::string_view rest;
};

NameTarget TargetOf(std::string_view strName, const RealFolder& from, const RealFolder* pTo) {
    NameTarget target{from.folders, strName};
    std::string_view folder;
    for (std::string_view rest = target.rest; TakeLeadingFolder(rest, folder); target.rest = rest) {
        if (folder == "..") {
            // The parent of the root is the root, as the system takes it.
            if (!target.folders.empty()) target.folders.pop_back();
        } else if (folder != ".") {
            break;
        }
    }
    if (!pTo) return target;
    // A part that names the next folder of the document's real path is that
    // folder: nothing on the way is a link.
    for (std::string_view rest = target.rest; TakeLeadingFolder(rest, folder); target.rest = rest) {
        const std::size_t n = target.folders.size();
        if (n >= pTo->folders.size() || pTo->folders[n] != folder ||
            !std::equal(target.folders.begin(), target.folders.end(), pTo->folders.begin()))
            break;
        target.folders.push_back(folder);
    }
    return target;
}

// Whether a name's leading "./" and "../" parts climb to one real folder
// from both folders, so that it already names the same file from either.
bool ClimbsToOneFolder(std::string_view strName, const RealFolder& a, const RealFolder& b) {
    std::size_t nUp = 0;
    std::string_view folder;
    for (std::string_view rest = strName;
         TakeLeadingFolder(rest, folder) && (folder == "." || folder == "..");)
        nUp += folder == ".." ? 1 : 0;
    const std::size_t nA = a.folders.size() - std::min(nUp, a.folders.size());
    const std::size_t nB = b.folders.size() - std::min(nUp, b.folders.size());
    return nA == nB && std::equal(a.folders.begin(), a.folders.begin() + nA, b.folders.begin());
}

// The separator a rewritten name uses: the name's own, else the system's.
char SeparatorFor(std::string_view strName) {
    const auto it = std::find_if(strName.begin(), strName.end(), IsNameSeparator);
    return it == strName.end() ? kSystemSeparator : *it;
}

// Whether a folder of a real path can be written into a name: a line ends
// at LF, and on POSIX a reader would split a folder that holds '\'.
bool IsWritableFolder(std::string_view strFolder) {
#ifdef _WIN32
    return strFolder.find('\n') == std::string_view::npos;
#else
    return strFolder.find_first_of("\n\\") == std::string_view::npos;
#endif
}

// The new name: relative to pTo when given, else absolute; with "./" after
// its root when bMarkRoot. Nothing when a folder on the way cannot be
// written into a name.
std::optional<std::string> ComposeName(const NameTarget& target, const RealFolder& from,
                                       const RealFolder* pTo, char cSeparator, bool bMarkRoot) {
    std::string strName;
    std::size_t nFirst = 0;
    if (pTo) {
        const auto [itTarget, itTo] = std::mismatch(target.folders.begin(), target.folders.end(),
                                                    pTo->folders.begin(), pTo->folders.end());
        nFirst = static_cast<std::size_t>(itTarget - target.folders.begin());
        if (bMarkRoot) strName.append(1, '.').append(1, cSeparator);
        for (auto it = itTo; it != pTo->folders.end(); ++it)
            strName.append("..").append(1, cSeparator);
    } else {
        strName.assign(from.root);
        std::replace_if(strName.begin(), strName.end(), IsPathSeparator, cSeparator);
        if (!IsNameSeparator(strName.back())) strName += cSeparator;
        if (bMarkRoot) strName.append(1, '.').append(1, cSeparator);
    }
    for (std::size_t n = nFirst; n < target.folders.size(); ++n) {
        if (!IsWritableFolder(target.folders[n])) return std::nullopt;
        strName.append(target.folders[n]).append(1, cSeparator);
    }
    strName += target.rest;
    return strName;
}

// The row the IFL reader gives for the line of strName with the row's
// multiplier, when it reads back as that name (taken relative or not, as
// bRelative says) and multiplier.
std::optional<Entry> ReadBack(const std::string& strName, const Entry& row, bool bRelative) {
    const std::string_view strMultiplier = row.Cell(COL_MULTIPLIER);
    std::string strLine = strName;
    if (!strMultiplier.empty()) strLine.append(1, ' ').append(strMultiplier);
    Entry back;
    if (!ParseIflLine(strLine, back) || back.IsComment() || ImageNameOf(back) != strName ||
        back.Cell(COL_MULTIPLIER) != strMultiplier || IsRelativeName(strName) != bRelative)
        return std::nullopt;
    return back;
}

// The real path of the folder a list's names are relative to; empty when
// it cannot be found.
std::string RealListFolderOf(std::string_view strPath) {
    const std::string strFolder = ListFolderOf(strPath);
    if (strFolder.empty() || KindOfPath(strFolder) != PathKind::kFolder) return {};
    std::string strReal = RealPathOf(strFolder);
    return RootLengthOf(strReal) == 0 ? std::string() : strReal;
}

// RebaseRow on folders split once for every row of a list; pFrom is none
// when the list's folder is no real path.
RowRebase RebaseRowBetween(Entry& row, const RealFolder* pFrom, const RealFolder* pTo) {
    if (row.IsComment()) return RowRebase::kKept;
    const std::string strName = ImageNameOf(row);
    if (!IsRelativeName(strName)) return RowRebase::kKept;
    if (!pFrom) return RowRebase::kUnwritable;
    if (pTo && !SameRoot(pFrom->root, pTo->root)) pTo = nullptr;
    if (pTo && ClimbsToOneFolder(strName, *pFrom, *pTo)) return RowRebase::kKept;
    const NameTarget target = TargetOf(strName, *pFrom, pTo);
    for (const bool bMarkRoot : {false, true}) {
        const std::optional<std::string> strNew =
            ComposeName(target, *pFrom, pTo, SeparatorFor(strName), bMarkRoot);
        if (!strNew) return RowRebase::kUnwritable;
        if (*strNew == strName) return RowRebase::kKept;
        if (const std::optional<Entry> back = ReadBack(*strNew, row, pTo != nullptr)) {
            const bool bNumbered = row.IsNumbered();
            const std::string strNumber(row.Cell(COL_NUMBER));
            row.SetCells(strNumber, back->Cell(COL_TITLE), back->Cell(COL_EXT),
                         back->Cell(COL_MULTIPLIER));
            if (bNumbered) row.SetNumbered();
            return RowRebase::kRebased;
        }
    }
    return RowRebase::kUnwritable;
}

}  // namespace

bool IsRelativeName(std::string_view strName) {
    return !IsAbsoluteName(strName);
}

RowRebase RebaseRow(Entry& row, std::string_view strFromFolder, std::string_view strToFolder) {
    const std::optional<RealFolder> from = SplitRealFolder(strFromFolder);
    const std::optional<RealFolder> to = SplitRealFolder(strToFolder);
    return RebaseRowBetween(row, from ? &*from : nullptr, to ? &*to : nullptr);
}

std::optional<std::string> RebaseMergedRows(std::vector<Entry>& rows,
                                            const std::string& strListPath,
                                            std::string_view strDocumentPath) {
    if (strDocumentPath.empty()) return std::nullopt;
    const std::string strFrom = RealListFolderOf(strListPath);
    const std::string strTo = RealListFolderOf(strDocumentPath);
    const std::optional<RealFolder> from = SplitRealFolder(strFrom);
    const std::optional<RealFolder> to = SplitRealFolder(strTo);
    if (from && to && SameFolder(*from, *to)) return std::nullopt;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const RowRebase outcome =
            RebaseRowBetween(rows[n], from ? &*from : nullptr, to ? &*to : nullptr);
        if (outcome != RowRebase::kUnwritable) continue;
        return strListPath + ':' + std::to_string(n + 1) + ": the name " + ImageNameOf(rows[n]) +
               " cannot be rewritten for " + std::string(strDocumentPath) +
               ": no IFL line would read back as the same file.";
    }
    return std::nullopt;
}

}  // namespace fw
