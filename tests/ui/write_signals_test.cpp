// A file-size limit (ulimit -f) or a closed pipe must not end the editor
// mid-save: the real program ignores SIGXFSZ and SIGPIPE, and a save that
// passes the limit fails with its message, the file and the document kept.

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "ui/main_window.h"
#include "ui/modal_helper.h"

namespace {

// The signals a running process ignores, from its status in /proc.
quint64 IgnoredSignals(qint64 nPid) {
    // A process that has gone, or a status file that can't be opened, gives 0, the same as
    // ignoring nothing, so a caller that polls simply tries again.
    QFile status(QStringLiteral("/proc/%1/status").arg(nPid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // The value is a hexadecimal mask. mid(7) drops the seven characters of "SigIgn:" and
    // trimmed() the tab after them, which leaves bare digits for base 16.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:")) return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

// The kernel's mask keeps signal n in bit n - 1, as numbering starts at 1: SIGPIPE, 13 on Linux,
// gives 1 << 12, or 0x1000.
quint64 Bit(int nSignal) {
    return quint64(1) << (nSignal - 1);
}

}  // namespace

class WriteSignalsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void realEditorIgnoresWriteSignals();
    void saveOverTheFileSizeLimitSaysSoAndKeepsEverything();
};

void WriteSignalsTest::realEditorIgnoresWriteSignals() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("walk.ifl"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("walk0000.tga\r\n");
    file.close();
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(FW_BUILD_DIR "/framewright"), {file.fileName()});
    QVERIFY2(editor.waitForStarted(10000), qPrintable(editor.errorString()));
    const quint64 nWanted = Bit(SIGXFSZ) | Bit(SIGPIPE);
    // waitForStarted() only tells that the process runs, not that its main() has set the signals
    // yet, hence the polling. Masking with nWanted lets other ignored signals differ.
    QTRY_COMPARE_WITH_TIMEOUT(IgnoredSignals(editor.processId()) & nWanted, nWanted, 10000);
    QCOMPARE(editor.state(), QProcess::Running);
    editor.kill();
    editor.waitForFinished(10000);
}

// The editor as its main() sets it up, under a file-size limit smaller than
// the list it saves.
void WriteSignalsTest::saveOverTheFileSizeLimitSaysSoAndKeepsEverything() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString strPath = dir.filePath("walk.ifl");
    QByteArray old;
    // Names grow from 11 to 14 bytes a line with the line end, 26890 bytes in all, well past the
    // 8192 allowed below.
    for (int i = 0; i < 2000; ++i) old += "walk" + QByteArray::number(i) + ".tga\r\n";
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();

    fw::CIflEditorApp app;
    fw::ui::MainWindow window(app, QFile::encodeName(strPath).toStdString());
    window.show();
    window.Start();
    fw::CIflEditorDlg& dlg = window.Editor();
    QCOMPARE(dlg.Document().Table().GetRowCount(), 2001);
    dlg.Document().Table().SetCell(0, fw::COL_TITLE, "changed");
    dlg.Document().SetModified(true);

    // With the default action the first write past the limit would kill this test process;
    // ignored, the signal gives way to a write that fails with EFBIG.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit drops. The hard one stays, since an unprivileged process could not raise
    // it again afterwards.
    const rlimit limited{8192, saved.rlim_max};
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString text;
    {
        // Set up before the save, because a modal box holds up SaveIflFile() until it is answered.
        // The text is copied before the press closes the box.
        fw::test::ModalAnswer answer([&](QWidget* pModal) {
            if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) text = pBox->text();
            fw::test::PressMessageButton(pModal, QMessageBox::Ok);
        });
        dlg.SaveIflFile();
        QVERIFY(answer.Answered());
    }
    // Limit and handler apply to the whole process, so both go back before the comparisons below,
    // which leave the function on failure.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(text, QStringLiteral("Could not save %1.\nWriting failed: %2.")
                       .arg(strPath, QString::fromLocal8Bit(std::strerror(EFBIG))));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == old);
    // Hidden files are listed too, so a partial or temporary file left beside the list would fail
    // the comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"walk.ifl"});
    QCOMPARE(dlg.Document().IsModified(), true);
    QCOMPARE(dlg.Document().Table().GetCell(0, fw::COL_TITLE), std::string("changed"));
}

QTEST_MAIN(WriteSignalsTest)
#include "write_signals_test.moc"
