#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/command_context.h"
#include "core/entry.h"
#include "core/form.h"

namespace fw {

// The commands on the document as a whole: reset, open, merge, save and the
// save prompt.

// Empties the document to the End row alone and puts every field, check box
// and flag back to its default; the caller sets the title first.
void ResetDocument(CommandContext& ctx);
// ResetDocument, with these entries (numbered, End row not included) as the
// new document: the view sees one reset, the selection painted. Returns the
// form as the reset left it.
FormValues& ResetDocumentTo(CommandContext& ctx, std::vector<Entry> entries);
void EditReset(CommandContext& ctx);
// Sets the list's column widths from its client width.
void SizeListColumns(Platform& platform);

// Opens the file at strPath as the document; a file that cannot be read or
// taken leaves an empty untitled document.
void OpenIflFile(CommandContext& ctx, const std::string& strPath);
// Opens the dropped file, or else the file the user picks; nothing happens
// when the dialog is cancelled.
void OpenChosenIflFile(CommandContext& ctx,
                       const std::optional<std::string>& dropped = std::nullopt);
// Merges the dropped file, or else the file the user picks, at row index
// nInsertAt (0 .. the End row's index), all or nothing.
void MergeChosenIflFile(CommandContext& ctx, int nInsertAt, const FormValues& form,
                        const std::optional<std::string>& dropped = std::nullopt);

// How a save ended: the file written, the save dialog cancelled, or the file
// not written (the user has been told why, or has chosen it: Cancel while
// another program updated the file, No to overwriting a file changed on
// disk).
enum class SaveOutcome { Written, Cancelled, Failed };
// Whether the save asks for a name: only when the document has none (Save),
// or always (Save As).
enum class SaveName { AsNeeded, Ask };
SaveOutcome SaveIflFile(CommandContext& ctx, SaveName name = SaveName::AsNeeded);
// The save prompt before a command that throws the document away: true when
// the command may go on.
bool ConfirmSaveChanges(CommandContext& ctx);

void FileNew(CommandContext& ctx);
// Open and Merge take the dropped file when there is one, and ask for one
// otherwise.
void FileOpen(CommandContext& ctx, const std::optional<std::string>& dropped = std::nullopt);
void FileMerge(CommandContext& ctx, const std::optional<std::string>& dropped = std::nullopt);

}  // namespace fw
