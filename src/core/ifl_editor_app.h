#pragma once

#include <string>
#include <vector>

namespace fw {

class Platform;

// The application: reads the command line and answers the help command that
// the editor window passes up.
class CIflEditorApp {
public:
    // The document's file name: the first argument that is not a switch
    // (arguments after the program name; a switch begins with '-', since a
    // path may begin with '/').
    static std::string ParseCommandLine(const std::vector<std::string>& args);
    // Handles a command the editor left alone; true when handled.
    bool OnCommand(int nId, Platform& platform);
    // Every help request opens the same topic.
    void WinHelp(Platform& platform);
};

}  // namespace fw
