#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/ifl_editor_app.h"
#include "ifl/file_system.h"
#include "ui/main_window.h"

namespace {

// --help and --version are answered before any window system is needed.
bool AnswerInfoSwitch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("Usage: framewright [FILE.ifl]  (edit an IFL image file list)");
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Framewright 1.0");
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
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    // QApplication has taken its own options out of argv; the rest are the
    // program's, kept as the file system's bytes.
    const std::vector<std::string> args(argv + 1, argv + argc);
    fw::CIflEditorApp app;
    fw::ui::MainWindow window(app, fw::CIflEditorApp::ParseCommandLine(args));
    window.show();
    window.Start();
    return QApplication::exec();
}
