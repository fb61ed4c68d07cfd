#pragma once

#include <string>
#include <vector>

#include "core/command_context.h"
#include "core/form.h"

namespace fw {

// The commands that edit ranges of entries.

// Add inserts the run the form describes at Start; Replace writes it over
// the selected entries, after asking.
void EditAdd(CommandContext& ctx);
void EditReplace(CommandContext& ctx);
void AddOrReplace(CommandContext& ctx, bool bReplace, const FormValues& form);

// Asks for frames of a sequence on disk and inserts those that exist.
void AddExistingFramesCommand(CommandContext& ctx);
// Inserts at Start the frames that exist of the one sequence these files
// (full paths) belong to; what a drop of image files does.
void AddExistingFrames(CommandContext& ctx, const std::vector<std::string>& paths);
void AddExistingFrames(CommandContext& ctx, const std::vector<std::string>& paths,
                       FormValues& form);

void EditDelete(CommandContext& ctx);
void EditMove(CommandContext& ctx);
void EditMultiplier(CommandContext& ctx);
void EditComment(CommandContext& ctx);

}  // namespace fw
