/*
 * Turns a subcommand's words into a ParsedArgs and formats the errors that commands print.
 * ParseArgs makes one pass from left to right and stops at the first mistake, handing back its
 * text for the caller to pass to UsageError. That goes through Error, where control bytes in the
 * message are escaped before they are written.
 */
#include "cli/cli_args.h"

#include <algorithm>

namespace fw::cli {

namespace {

// The pointer refers into the caller's span, so it is valid only while that storage lives.
const CliOption* FindOption(std::span<const CliOption> known, std::string_view strName) {
    const auto it = std::find_if(known.begin(), known.end(),
                                 [&](const CliOption& s) { return s.strName == strName; });
    return it == known.end() ? nullptr : &*it;
}

}  // namespace

const std::string* ParsedArgs::Value(std::string_view strName) const {
    const auto it = values.find(strName);
    return it == values.end() ? nullptr : &it->second;
}

// On an error, parsed keeps whatever was sorted before the bad word, so use it only when nothing
// is returned.
std::optional<std::string> ParseArgs(std::span<const std::string> words,
                                     std::span<const CliOption> known, ParsedArgs& parsed) {
    bool bOptionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& strWord = words[i];
        if (bOptionsEnded || strWord == "-" || !strWord.starts_with('-')) {
            parsed.operands.push_back(strWord);
            continue;
        }
        if (strWord == "--") {
            bOptionsEnded = true;
            continue;
        }
        const size_t nEquals = strWord.find('=');
        // Splits at the first '=' only: "--prefix=a=b" gives the value "a=b". Without '=', npos
        // makes substr take the whole word.
        std::string strName = strWord.substr(0, nEquals);
        // Renamed before the lookup, so "-h --help" counts as the same option given twice.
        if (strName == "-h") strName = "--help";
        const CliOption* pOption = FindOption(known, strName);
        if (!pOption) return "unknown option " + strName;
        if (parsed.Has(strName)) return strName + " is given twice";
        std::string strValue;
        if (!pOption->bTakesValue) {
            if (nEquals != std::string::npos) return strName + " takes no value";
        } else if (nEquals != std::string::npos) {
            strValue = strWord.substr(nEquals + 1);
        } else if (i + 1 < words.size()) {
            // Takes the next word whatever it looks like, even one that starts with a dash.
            // "--prefix=" is accepted too, with an empty value.
            strValue = words[++i];
        } else {
            return strName + " needs a value";
        }
        parsed.values.emplace(std::move(strName), std::move(strValue));
    }
    return std::nullopt;
}

std::string EscapeControls(std::string_view strText) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string strOut;
    strOut.reserve(strText.size());
    for (const char c : strText) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below; as
        // unsigned they pass through, which keeps UTF-8 text intact. Byte 0x1b becomes \x1b: 27 >>
        // 4 is 1 and 27 & 15 is 11, the digit 'b'.
        const auto n = static_cast<unsigned char>(c);
        if (n >= 0x20 && n != 0x7f) {
            strOut += c;
            continue;
        }
        strOut += "\\x";
        strOut += kHex[n >> 4];
        strOut += kHex[n & 15];
    }
    return strOut;
}

void CliStreams::Error(std::string_view strCommand, std::string_view strMessage) {
    err << "framewright-cli";
    if (!strCommand.empty()) err << ' ' << strCommand;
    err << ": " << EscapeControls(strMessage) << '\n';
}

int CliStreams::UsageError(std::string_view strCommand, std::string_view strMessage) {
    std::string strHelp = "framewright-cli ";
    if (!strCommand.empty()) strHelp += std::string(strCommand) + ' ';
    Error(strCommand, std::string(strMessage) + " (see " + strHelp + "--help)");
    return kExitUsage;
}

}  // namespace fw::cli
