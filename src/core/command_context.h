#pragma once

namespace fw {

class FolderLister;
class Form;
class IflDocument;
class Platform;
class RangeController;

// What every command works on: the document, the form it reads its values
// from, the range it paints, and the window system. The editor owns them all
// and hands them to the command it dispatches.
struct CommandContext {
    IflDocument& doc;
    Form& form;
    RangeController& range;
    Platform& platform;
    // Where folders are listed from; the system's own when null.
    FolderLister* pFolderLister = nullptr;
};

}  // namespace fw
