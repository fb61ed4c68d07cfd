/*
 * Implements the check subcommand, which reports problems in list files and, on request, in the
 * images they name. RunCheck loads the image probe once, then gives each file's bytes to a fresh
 * FileChecker and adds up the problem counts. The checker first walks the lines and queues
 * findings, then has the images read in one batch, and only then prints, so text and image
 * problems come out in line order. Files that cannot be read are counted and skipped, and the
 * remaining ones are still checked.
 */
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/ifl_reading.h"
#include "cli/image_probe.h"
#include "ifl/entry_image.h"
#include "ifl/file_io.h"
#include "ifl/file_system.h"
#include "ifl/ifl_format.h"

namespace fw::cli {

namespace {

constexpr std::string_view kName = "check";

// Lists --help itself, so RunCommand finds it and adds no second entry.
constexpr std::array<CliOption, 3> kOptions{
    {{"--help", false}, {"--images", false}, {"--decode", false}}};

// Checks one file, line by line, and reports every problem as
// "FILE:LINE: message"; the images too with a probe, all of them read at
// once and reported in the order of the lines. Returns how many there were.
class FileChecker {
public:
    FileChecker(const std::string& strPath, ImageProbe* pImages, bool bDecode, std::ostream& out)
        : m_strPath(strPath),
          m_strFolder(ListFolderOf(strPath)),
          m_pImages(pImages),
          m_bDecode(bDecode),
          m_out(out) {}

    int Check(std::string_view bytes) {
        IflLineReader reader(bytes);
        for (std::string_view strLine; reader.Next(strLine);) CheckLine(strLine);
        std::vector<images::ImageCheck> checks;
        if (m_pImages) checks = m_pImages->CheckAll(m_images, m_bDecode);
        std::size_t nImage = 0;
        for (const Finding& finding : m_findings) {
            if (!finding.bImage) {
                Report(finding.nLine, finding.strMessage);
                continue;
            }
            const std::string& strImage = m_images[nImage];
            // Relies on CheckAll returning one result per path, in the order of m_images. States
            // other than Missing and Unreadable print nothing and are not counted.
            const images::ImageCheck& check = checks[nImage++];
            if (check.state == images::ImageState::Missing)
                Report(finding.nLine, "image not found: " + strImage);
            else if (check.state == images::ImageState::Unreadable)
                Report(finding.nLine, "image cannot be read: " + strImage + ": " + check.strReason);
        }
        return m_nProblems;
    }

private:
    // A problem of a line, or the place of its image among those to read.
    struct Finding {
        // For an image finding strMessage stays empty, since the text depends on a result that is
        // not known until CheckAll has run.
        int nLine = 0;
        bool bImage = false;
        std::string strMessage;
    };

    void CheckLine(std::string_view strLine) {
        ++m_nLine;
        if (m_nLine == kMaxFileLines + 1) Note(std::string(kTooManyLines));
        Entry entry;
        // A refused line gives no usable entry, so neither its multiplier nor its image is looked
        // at.
        if (!ParseIflLine(strLine, entry)) {
            Note(std::string(kInvalidIflFile) + ' ' + std::string(InvalidLineReason(strLine)));
            return;
        }
        if (entry.IsComment()) return;
        if (!HasMultiplierCell(entry))
            Note("kept as it stands: not read as title, extension and multiplier");
        else if (const std::string_view strM = entry.Cell(COL_MULTIPLIER);
                 !strM.empty() && !IsWholeMultiplier(strM))
            Note("multiplier \"" + std::string(strM) + "\" is not a whole number of 1 or more");
        // Reached even after a multiplier note, so one line can count as two problems. Both
        // vectors must grow together here, or Check would match results to the wrong lines.
        if (m_pImages) {
            m_images.push_back(ImagePathOf(ImageNameOf(entry), m_strFolder));
            m_findings.push_back({m_nLine, true, {}});
        }
    }

    void Note(std::string strMessage) {
        m_findings.push_back({m_nLine, false, std::move(strMessage)});
    }

    void Report(int nLine, const std::string& strMessage) {
        // The newline is written outside EscapeControls, which would otherwise turn it into \x0a.
        // Escaping the whole text covers the path and the image names as well as the message.
        m_out << EscapeControls(m_strPath + ':' + std::to_string(nLine) + ": " + strMessage)
              << '\n';
        ++m_nProblems;
    }

    // A reference, not a copy: the caller's path string must outlive the checker. RunCheck passes
    // an element of args.operands, which does.
    const std::string& m_strPath;
    const std::string m_strFolder;
    ImageProbe* m_pImages;
    const bool m_bDecode;
    std::ostream& m_out;
    std::vector<Finding> m_findings;
    std::vector<std::string> m_images;
    int m_nLine = 0;
    int m_nProblems = 0;
};

// Adds the plural "s" for everything but 1: "0 files", "1 file", "3 problems".
std::string Counted(int n, std::string_view strWhat) {
    std::string str = std::to_string(n) + ' ' + std::string(strWhat);
    return n == 1 ? str : str + 's';
}

int RunCheck(const ParsedArgs& args, CliStreams& io) {
    if (args.operands.empty()) return io.UsageError(kName, "needs at least one FILE");
    if (args.Has("--decode") && !args.Has("--images"))
        return io.UsageError(kName, "--decode needs --images");
    // Stays null without --images, which is how FileChecker knows to leave images alone. A probe
    // that fails to load ends the command before any file is read.
    std::unique_ptr<ImageProbe> pImages;
    if (args.Has("--images")) {
        std::string strError;
        pImages = ImageProbe::Load(strError);
        if (!pImages) {
            io.Error(kName, "cannot read images: " + strError);
            return kExitProblem;
        }
    }
    int nProblems = 0;
    for (const std::string& strPath : args.operands) {
        // A pending save counts as one problem but does not stop the check; the file is still read
        // as it stands.
        if (const std::optional<std::string> strPending = DescribePendingSave(strPath)) {
            io.out << EscapeControls(*strPending) << '\n';
            ++nProblems;
        }
        std::string strBytes;
        if (const FileResult read = ReadWholeFile(strPath, strBytes); !read) {
            io.Error(kName, strPath + ": " + read.strError);
            ++nProblems;
            continue;
        }
        nProblems +=
            FileChecker(strPath, pImages.get(), args.Has("--decode"), io.out).Check(strBytes);
    }
    // The file count is the number of operands, unreadable ones included: two files of which one
    // cannot be read and the other has no problems give "checked 2 files: 1 problem".
    io.out << "checked " << Counted(static_cast<int>(args.operands.size()), "file") << ": "
           << (nProblems == 0 ? std::string("no problems") : Counted(nProblems, "problem")) << '\n';
    // Output may still sit in a buffer, so the stream's state says little about a full disk until
    // it has been flushed.
    io.out.flush();
    if (!io.out) {
        io.Error(kName, "writing to standard output failed");
        return kExitProblem;
    }
    return nProblems == 0 ? kExitOk : kExitProblem;
}

}  // namespace

const CliCommand kCheckCommand{
    .strName = kName,
    .strSummary = "report what the editor would refuse or change in IFL files",
    .strHelp =
        "usage: framewright-cli check [--images [--decode]] FILE...\n"
        "\n"
        "Reads each FILE as the editor opens it and prints every problem as\n"
        "FILE:LINE: message, then a summary line. Problems are: lines the editor\n"
        "refuses (an empty line, or a line that is not a comment and holds no '.'),\n"
        "lines it keeps as they stand without reading a title, an extension and a\n"
        "multiplier, multipliers that are not whole numbers of 1 or more, and lines\n"
        "past the 32765 the editor opens.\n"
        "\n"
        "  --images   also report every entry whose image file does not exist or\n"
        "             cannot be read (only its header is read, through OpenImageIO);\n"
        "             names are relative to the IFL file's folder, '/' and '\\' both\n"
        "             separate folders, comment lines are skipped; an empty file\n"
        "             (0 bytes) is reported as such\n"
        "  --decode   with --images: read every image in full, as the preview\n"
        "             does, and report those whose pixels cannot be decoded (a cut\n"
        "             file) or that are too large to show\n"
        "\n"
        "Exit status: 0 when every file is clean, 1 when a problem was found or a\n"
        "file could not be read, 2 for a usage error.\n",
    .options = kOptions,
    .Run = RunCheck,
};

}  // namespace fw::cli
