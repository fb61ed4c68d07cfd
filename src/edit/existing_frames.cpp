#include "edit/existing_frames.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "core/document.h"
#include "core/entry_table.h"
#include "core/wait_cursor.h"
#include "edit/edit_commands.h"
#include "edit/run_generator.h"
#include "ifl/entry_image.h"
#include "ifl/file_io.h"
#include "ifl/file_system.h"
#include "ifl/folder_lister.h"
#include "ifl/frame_pattern.h"
#include "ifl/ifl_format.h"
#include "selection/range_controller.h"

namespace fw {

namespace {

constexpr int kPrefixLimit = 42;
constexpr int kExtLimit = 3;
constexpr std::size_t kMaxGapsShown = 20;  // ranges of missing or empty frames in the box

// A folder as an absolute path without "." or ".." steps and without a
// separator at the end (the root aside).
std::filesystem::path CleanFolder(const std::string& strFolder) {
    std::error_code ec;
    std::filesystem::path path =
        std::filesystem::absolute(strFolder.empty() ? "." : strFolder, ec).lexically_normal();
    if (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
    return path;
}

// The folder as the system finds it, links followed: the path that a name
// relative to another folder has to be made from, or "symdir/../frames"
// would name the frames beside the link, not those the listing showed. The
// part of the path that does not exist yet stays as written.
std::filesystem::path RealFolder(const std::string& strFolder) {
    std::error_code ec;
    // Not normalised first: ".." must step up from where a link leads.
    std::filesystem::path existing =
        std::filesystem::absolute(strFolder.empty() ? "." : strFolder, ec);
    std::filesystem::path rest;
    while (KindOfPath(existing.string()) != PathKind::kFolder && existing.has_relative_path()) {
        rest = existing.filename() / rest;
        existing = existing.parent_path();
    }
    std::filesystem::path real = CleanFolder(RealPathOf(existing.string()));
    if (!rest.empty()) real = (real / rest).lexically_normal();
    if (real.has_relative_path() && !real.has_filename()) real = real.parent_path();
    return real;
}

// "Prefix", "Prefix and Ext", "Prefix, Digits and Ext".
std::string JoinNames(const std::vector<std::string>& names) {
    std::string strText;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) strText += i + 1 == names.size() ? " and " : ", ";
        strText += names[i];
    }
    return strText;
}

// The message for chosen files that are not all frames of the sequence.
std::optional<std::string> OtherSequenceError(std::span<const FrameSequence> sequences,
                                              const FrameSequence& sequence,
                                              const std::vector<std::string>& paths) {
    // A drop may bring every frame of the sequence: each is looked up once.
    const std::unordered_set<std::string_view> ofSequence(sequence.names.begin(),
                                                          sequence.names.end());
    for (const std::string& strPath : paths) {
        const std::string strName = FileNameOf(strPath);
        if (ofSequence.contains(strName)) continue;
        return FindSequenceOf(sequences, strName)
                   ? "The chosen files are frames of more than one sequence."
                   : strName + " is not a numbered frame.";
    }
    return std::nullopt;
}

// "walk.####.tga (1-24)", "walk.####.tga (1-99, step 2)".
std::string SequenceTitle(const FrameSequence& sequence) {
    std::string strTitle = PatternOf(sequence) + " (" + std::to_string(sequence.First());
    if (sequence.Last() != sequence.First()) strTitle += '-' + std::to_string(sequence.Last());
    if (sequence.nStep > 1) strTitle += ", step " + std::to_string(sequence.nStep);
    return strTitle + ')';
}

}  // namespace

std::string NameFolderFor(const std::string& strFramesFolder, const std::string& strDocFolder) {
    // Relative names are made from the real folders: the listing followed
    // the links, so the names must too.
    const std::filesystem::path frames = RealFolder(strFramesFolder);
    if (!strDocFolder.empty()) {
        const std::filesystem::path relative = frames.lexically_relative(RealFolder(strDocFolder));
        const bool bBeneath = !relative.empty() && *relative.begin() != "..";
        if (bBeneath) return relative == "." ? std::string() : relative.generic_string() + '/';
    }
    // A whole path keeps the folder as it was given (a mount's link, say)
    // while it leads to the same folder; "symdir/../frames" does not.
    const std::filesystem::path given = CleanFolder(strFramesFolder);
    std::error_code ec;
    std::string strAbsolute =
        (std::filesystem::equivalent(given, frames, ec) ? given : frames).generic_string();
    if (strAbsolute.empty() || strAbsolute.back() != '/') strAbsolute += '/';
    return strAbsolute;
}

std::string FrameLineOf(const std::string& strNameFolder, const std::string& strFileName) {
    std::string strLine = strNameFolder + strFileName;
    if (strLine.starts_with(';')) strLine.insert(0, "./");
    return strLine;
}

bool ReadsBackAsWritten(std::string_view strLine, bool bRelative) {
    // A line feed ends the line; blanks at its end are not kept by every
    // reader; a backslash separates folders wherever a list is read; a relative
    // name that begins like a drive would be taken for one.
    if (strLine.find_first_of("\r\n") != std::string_view::npos) return false;
    if (strLine.ends_with(' ') || strLine.ends_with('\t')) return false;
#ifndef _WIN32
    if (strLine.find('\\') != std::string_view::npos) return false;
#endif
    if (bRelative && StartsWithDrive(strLine)) return false;
    Entry entry;
    return ParseIflLine(strLine, entry) && entry.Cell(COL_MULTIPLIER).empty() &&
           ImageNameOf(entry) == strLine;
}

std::optional<std::string> FirstUnnamedFrame(const FrameSequence& sequence,
                                             const std::string& strNameFolder) {
    // NameFolderFor gives "" or "shots/a/" for a folder beneath the list's,
    // a whole path otherwise: "/..." on POSIX (where "a:/" is a folder "a:"
    // beneath), "C:/..." or "//server/..." on Windows.
#ifdef _WIN32
    const bool bAbsolute =
        strNameFolder.starts_with('/') ||
        (StartsWithDrive(strNameFolder) && strNameFolder.size() > 2 && strNameFolder[2] == '/');
#else
    const bool bAbsolute = strNameFolder.starts_with('/');
#endif
    const bool bRelative = !bAbsolute;
    for (const std::string& strName : sequence.names) {
        const std::string strLine = FrameLineOf(strNameFolder, strName);
        if (!ReadsBackAsWritten(strLine, bRelative)) return strLine;
    }
    return std::nullopt;
}

std::vector<Entry> FrameEntries(const FrameSequence& sequence, const std::string& strNameFolder,
                                const std::string& strMultiplierCell, std::int64_t nMax) {
    const std::size_t nCount =
        static_cast<std::size_t>(std::clamp<std::int64_t>(nMax, 0, sequence.names.size()));
    std::vector<Entry> rows(nCount);
    for (std::size_t k = 0; k < nCount; ++k) {
        Entry& entry = rows[k];
        // Every frame name holds a '.', so the reader takes each line.
        ParseIflLine(FrameLineOf(strNameFolder, sequence.names[k]), entry);
        entry.SetNumbered();
        entry.SetCell(COL_MULTIPLIER, strMultiplierCell);
    }
    return rows;
}

FrameFields FieldsOfSequence(const FrameSequence& sequence, const std::string& strNameFolder) {
    FrameFields fields;
    const std::string& strName = sequence.names.front();
    const std::string strLine = FrameLineOf(strNameFolder, strName);
    const std::string strPrefix =
        strLine.substr(0, strLine.size() - strName.size()) + sequence.strPrefix;
    const Entry first = FrameEntries(sequence, strNameFolder, {}, 1).front();
    // Add makes prefix, number, '.', Ext: the Prefix field regenerates the
    // run only when nothing follows the number but the extension.
    const std::optional<FrameName> frame = SplitFrameName(strName);
    const bool bExtMatches = first.Cell(COL_EXT) == sequence.strExt;
    if (bExtMatches && first.Cell(COL_TITLE) == strPrefix + std::string(frame->digits) &&
        strPrefix.size() <= static_cast<std::size_t>(kPrefixLimit))
        fields.strPrefix = strPrefix;
    if (bExtMatches && sequence.strExt.size() <= static_cast<std::size_t>(kExtLimit))
        fields.strExt = sequence.strExt;
    if (sequence.nPadding >= 1 && sequence.nPadding <= 5) fields.nDigits = sequence.nPadding;
    if (sequence.First() <= kMaxRows) fields.nFirstFrame = static_cast<int>(sequence.First());
    return fields;
}

std::string ExistingFramesNote(const FrameSequence& sequence, std::int64_t nInserted,
                               const FrameFields& fields) {
    std::vector<std::string> unfilled;
    if (!fields.strPrefix) unfilled.push_back("Prefix");
    if (!fields.nDigits) unfilled.push_back("Digits");
    if (!fields.strExt) unfilled.push_back("Ext");
    if (!fields.nFirstFrame) unfilled.push_back("1st Frame");
    if (sequence.missing.empty() && sequence.empty.empty() && unfilled.empty() &&
        !sequence.bMixedPadding)
        return {};

    std::string strNote = "Inserted " + std::to_string(nInserted) +
                          (nInserted == 1 ? " frame of " : " frames of ") +
                          SequenceTitle(sequence) + '.';
    if (!sequence.missing.empty())
        strNote += " Missing: " + FormatFrameRanges(sequence.missing, kMaxGapsShown) + '.';
    if (!sequence.empty.empty()) {
        const std::int64_t nEmpty = sequence.EmptyCount();
        strNote += " Empty (0 bytes): " + FormatFrameRanges(sequence.empty, kMaxGapsShown) + " (" +
                   std::to_string(nEmpty) + (nEmpty == 1 ? " frame)." : " frames).");
    }
    if (!unfilled.empty())
        strNote += '\n' + JoinNames(unfilled) +
                   (unfilled.size() == 1
                        ? " was left as it stood: the field cannot hold this sequence's value."
                        : " were left as they stood: the fields cannot hold this sequence's "
                          "values.");
    if (sequence.bMixedPadding)
        strNote += "\nFrames of the same name with another padding were not inserted.";
    return strNote;
}

void AddExistingFramesCommand(CommandContext& ctx) {
    FormValues& form = ctx.form.UpdateData();
    // A document without a file names its frames by their whole paths, and
    // the dialog opens where the desktop chooses.
    const std::string strDocFolder =
        ctx.doc.GetDocumentPath().empty() ? std::string() : ctx.doc.DocumentFolder();
    const std::vector<std::string> paths = ctx.platform.OpenFramesDialog(strDocFolder);
    if (!paths.empty()) AddExistingFrames(ctx, paths, form);
}

void AddExistingFrames(CommandContext& ctx, const std::vector<std::string>& paths) {
    AddExistingFrames(ctx, paths, ctx.form.UpdateData());
}

void AddExistingFrames(CommandContext& ctx, const std::vector<std::string>& paths,
                       FormValues& form) {
    EntryTable& table = ctx.doc.Table();
    if (paths.empty()) return;
    const std::string strFolder = FolderOfPath(paths.front());
    for (const std::string& strPath : paths) {
        if (FolderOfPath(strPath) != strFolder) {
            ShowErrorBox(ctx.platform, "The chosen files lie in more than one folder.",
                         "Error - Add");
            return;
        }
    }
    SystemFolderLister systemLister;
    FolderLister& lister = ctx.pFolderLister ? *ctx.pFolderLister : systemLister;
    std::optional<std::vector<std::string>> names = lister.ListFolder(strFolder);
    if (!names) {
        ShowErrorBox(ctx.platform, "The folder " + strFolder + " could not be read.",
                     "Error - Add");
        return;
    }
    std::vector<FrameSequence> sequences = ScanSequences(std::move(*names));
    FrameSequence* pSequence = FindSequenceOf(sequences, FileNameOf(paths.front()));
    if (!pSequence) {
        ShowErrorBox(ctx.platform, FileNameOf(paths.front()) + " is not a numbered frame.",
                     "Error - Add");
        return;
    }
    if (const std::optional<std::string> strError =
            OtherSequenceError(sequences, *pSequence, paths)) {
        ShowErrorBox(ctx.platform, *strError, "Error - Add");
        return;
    }

    const std::string strNameFolder = NameFolderFor(
        strFolder, ctx.doc.GetDocumentPath().empty() ? std::string() : ctx.doc.DocumentFolder());
    if (const std::optional<std::string> strLine = FirstUnnamedFrame(*pSequence, strNameFolder)) {
        ShowErrorBox(ctx.platform, "An IFL list cannot name the frame " + *strLine + ".",
                     "Error - Add");
        return;
    }
    WaitCursor wait(ctx.platform);
    // A crashed render leaves files of 0 bytes where frames should be: an
    // entry would show nothing, so they are named apart instead.
    SetAsideEmptyFrames(*pSequence, lister.FindEmptyFiles(strFolder, pSequence->names));
    if (pSequence->names.empty()) {
        wait.End();
        ShowErrorBox(ctx.platform,
                     "Every frame of " + SequenceTitle(*pSequence) + " is empty (0 bytes).",
                     "Error - Add");
        return;
    }
    const int R = table.GetRowCount();
    // Inserted where Add inserts, so the End row stays last.
    const int nStart = std::clamp(form.nStart, 1, R);
    const std::int64_t nRoom = std::max(table.GetCapacity() - R, 0);
    const int nAdded = table.InsertRows(
        nStart - 1,
        FrameEntries(*pSequence, strNameFolder, MultiplierCellText(form.strMultiplier), nRoom));
    if (nAdded < static_cast<std::int64_t>(pSequence->names.size())) {
        const RunMessage message = InsertLimitMessage(nAdded);
        wait.WhileLifted([&] { ShowErrorBox(ctx.platform, message.strText, message.strCaption); });
    }
    Renumber(table,
             static_cast<int>(std::min<std::int64_t>(std::int64_t{nStart} + nAdded, INT_MAX)));
    ctx.range.FitStartToRows();

    const FrameFields fields = FieldsOfSequence(*pSequence, strNameFolder);
    // The fields take the sequence's values, and so does the form.
    if (TextControl* p = ctx.form.Edit(IDC_PREFIX); p && fields.strPrefix) {
        p->SetText(*fields.strPrefix);
        form.strPrefix = *fields.strPrefix;
    }
    if (TextControl* p = ctx.form.Edit(IDC_EXT); p && fields.strExt) {
        p->SetText(*fields.strExt);
        form.strExt = *fields.strExt;
    }
    if (fields.nDigits) form.nDigits = ctx.form.Digits().SetPos(*fields.nDigits);
    if (fields.nFirstFrame) form.nFirstFrame = ctx.form.FirstFrame().SetPos(*fields.nFirstFrame);
    ctx.range.ApplySelection(form);
    ctx.doc.MarkModified();
    wait.End();
    const std::string strNote = ExistingFramesNote(*pSequence, nAdded, fields);
    if (!strNote.empty())
        ctx.platform.MessageBox(strNote, "Framewright", MsgIcon::Information, MsgButtons::Ok);
}

}  // namespace fw
