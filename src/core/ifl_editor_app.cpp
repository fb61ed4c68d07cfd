/*
 * Picks the document's path from the arguments and turns ID_HELP into a request for one help
 * topic; other command ids come back as false.
 */
#include "core/ifl_editor_app.h"

#include "core/control_ids.h"
#include "core/ports.h"

namespace fw {

std::string CIflEditorApp::ParseCommandLine(const std::vector<std::string>& args) {
    // Empty arguments are passed over before their first character is looked at; when none
    // qualifies the result is empty.
    for (const std::string& a : args)
        if (!a.empty() && a[0] != '-') return a;
    return {};
}

bool CIflEditorApp::OnCommand(int nId, Platform& platform) {
    if (nId != ID_HELP) return false;
    WinHelp(platform);
    return true;
}

void CIflEditorApp::WinHelp(Platform& platform) {
    platform.ShowHelp(kHelpContext);
}

}  // namespace fw
