// The real editor saving a list that framewright-cli merge is updating: the
// merge, held by the test just before its rename, has the list's lock. Save
// shows a box that waits for it with the window's event loop running; Cancel
// writes nothing; once the merge is let go the box closes by itself, and the
// save asks before it writes over what the merge wrote.

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>

#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "support/traced_process.h"
#include "ui/main_window.h"
#include "ui/modal_helper.h"

namespace {

QByteArray ReadFile(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& strPath, const QByteArray& bytes) {
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What a message box showed.
struct Shown {
    QString strText;
    QMessageBox::StandardButtons buttons;
};

Shown ShownBy(QWidget* pModal) {
    auto* pBox = qobject_cast<QMessageBox*>(pModal);
    return pBox ? Shown{pBox->text(), pBox->standardButtons()} : Shown{};
}

}  // namespace

class SaveWaitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveWaitsForAMergeWithoutFreezingAndAsksAfterIt();
};

void SaveWaitTest::saveWaitsForAMergeWithoutFreezingAndAsksAfterIt() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString strPath = dir.filePath("walk.ifl");
    WriteFile(strPath, "walk0000.tga\r\n");
    WriteFile(dir.filePath("farm.ifl"), "farm.tga\n");
    const std::string strFile = QFile::encodeName(strPath).toStdString();

    fw::CIflEditorApp app;
    fw::ui::MainWindow window(app, strFile);
    window.show();
    window.Start();
    fw::CIflEditorDlg& dlg = window.Editor();
    dlg.Document().Table().SetCell(0, fw::COL_TITLE, "mine");
    dlg.Document().SetModified(true);

    fw::test::TracedProcess merge(
        {FW_CLI_PATH, "merge", strFile, QFile::encodeName(dir.filePath("farm.ifl")).toStdString()},
        {});
    QVERIFY(merge.RunToCallOf(fw::test::RenameCalls()));
    const QString strWaiting =
        QStringLiteral("Waiting for another program to finish updating %1...").arg(strPath);

    // The box waits with Cancel only; Cancel writes nothing.
    Shown waiting;
    {
        fw::test::ModalAnswer answer([&](QWidget* pModal) {
            waiting = ShownBy(pModal);
            fw::test::PressMessageButton(pModal, QMessageBox::Cancel);
        });
        dlg.SaveIflFile();
        QVERIFY(answer.Answered());
    }
    QCOMPARE(waiting.strText, strWaiting);
    QCOMPARE(waiting.buttons, QMessageBox::StandardButtons(QMessageBox::Cancel));
    QCOMPARE(ReadFile(strPath), QByteArray("walk0000.tga\r\n"));
    QVERIFY(dlg.Document().IsModified());

    // Let go while the box is up, the merge finishes, the box closes by
    // itself, and the save asks about the merge's lines.
    Shown asked;
    std::unique_ptr<fw::test::ModalAnswer> question;
    {
        fw::test::ModalAnswer answer([&](QWidget* pModal) {
            waiting = ShownBy(pModal);
            QCOMPARE(merge.Finish(), 0);
            QTRY_VERIFY(!pModal->isVisible());
            question = std::make_unique<fw::test::ModalAnswer>([&](QWidget* pQuestion) {
                asked = ShownBy(pQuestion);
                fw::test::PressMessageButton(pQuestion, QMessageBox::No);
            });
        });
        dlg.SaveIflFile();
        QVERIFY(answer.Answered());
    }
    QVERIFY(question && question->Answered());
    QCOMPARE(waiting.strText, strWaiting);
    QCOMPARE(
        asked.strText,
        QStringLiteral("%1 has changed on disk since it was opened. Overwrite it?").arg(strPath));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(ReadFile(strPath), QByteArray("walk0000.tga\r\nfarm.tga\r\n"));
    QVERIFY(dlg.Document().IsModified());
}

QTEST_MAIN(SaveWaitTest)
#include "save_wait_test.moc"
