#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/ifl_editor_app.h"
#include "core/version.h"
#include "ifl/file_system.h"
#include "ui/main_window.h"

namespace {

constexpr const char* kHelp =
    "usage: framewright [FILE.ifl]\n"
    "       framewright --help | --version\n"
    "\n"
    "Edits IFL image file lists in one window: runs of numbered image names,\n"
    "their order, how long each is held, and comments. Help (F1) in the window\n"
    "describes every field and command.\n"
    "\n"
    "  FILE.ifl   the list to open at start-up, without a dialog: the first\n"
    "             argument that is not an option (the others are ignored)\n"
    "  --help     print this help and exit\n"
    "  --version  print the program's name and version and exit\n"
    "\n"
    "Qt's own options, such as -platform or -style, are taken as well.\n"
    "framewright-cli checks, prints, generates and merges lists without a window.\n";

// --help and --version are answered before any window system is needed.
bool AnswerInfoSwitch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Framewright " FW_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A full disk or a closed pipe is reported by the save, never fatal.
    fw::IgnoreWriteSignals();
    if (AnswerInfoSwitch(argc, argv)) return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Framewright"));
    QApplication::setApplicationVersion(QStringLiteral(FW_VERSION));

    // QApplication has taken its own options out of argv; the rest are the
    // program's, kept as the file system's bytes.
    const std::vector<std::string> args(argv + 1, argv + argc);
    fw::CIflEditorApp app;
    fw::ui::MainWindow window(app, fw::CIflEditorApp::ParseCommandLine(args));
    window.show();
    window.Start();
    return QApplication::exec();
}
