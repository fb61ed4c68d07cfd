// The real editor window, offscreen, used the way other desktop programs
// are: keys for the commands, the keys an edit keeps, files dropped on the
// window, the list following the selection, tooltips of long cells, the
// anchors driven by every way a button can change, the file dialogs.

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

#include "core/control_ids.h"
#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "ui/main_window.h"
#include "ui/modal_helper.h"

using namespace fw;
using fw::test::ModalAnswer;
using fw::test::PressMessageButton;

namespace {

// Every button whose command has a key.
const int kKeyedCommands[] = {
    IDC_FILE_NEW,     IDC_FILE_OPEN,    IDC_FILE_SAVE,   IDC_FILE_SAVE_AS, IDC_FILE_MERGE,
    IDC_EDIT_ADD,     IDC_EDIT_REPLACE, IDC_EDIT_DELETE, IDC_EDIT_MOVE,    IDC_EDIT_MULTIPLIER,
    IDC_EDIT_COMMENT, IDC_EDIT_RESET,   IDC_CLOSE,       ID_HELP};

// One shortcut and the command button it has to click. KeysClickTheirButtons compares the clicks
// of every spied button with nId, and KeysOfDisabledCommandsDoNothing uses nId to find both the
// control and its menu action.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int nId;
};
// Fifteen keys for fourteen commands, since Ctrl+W and Ctrl+Q both click IDC_CLOSE. An id used
// here has to stand in kKeyedCommands too: without a spy on its button the loop over the spies
// would find zero clicks everywhere and pass without having checked the key.
const KeyCase kKeys[] = {
    {Qt::Key_N, Qt::ControlModifier, IDC_FILE_NEW},
    {Qt::Key_O, Qt::ControlModifier, IDC_FILE_OPEN},
    {Qt::Key_S, Qt::ControlModifier, IDC_FILE_SAVE},
    {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, IDC_FILE_SAVE_AS},
    {Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, IDC_FILE_MERGE},
    {Qt::Key_Insert, Qt::NoModifier, IDC_EDIT_ADD},
    {Qt::Key_R, Qt::ControlModifier, IDC_EDIT_REPLACE},
    {Qt::Key_D, Qt::ControlModifier, IDC_EDIT_DELETE},
    {Qt::Key_M, Qt::ControlModifier, IDC_EDIT_MOVE},
    {Qt::Key_T, Qt::ControlModifier, IDC_EDIT_MULTIPLIER},
    {Qt::Key_Slash, Qt::ControlModifier, IDC_EDIT_COMMENT},
    {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, IDC_EDIT_RESET},
    {Qt::Key_W, Qt::ControlModifier, IDC_CLOSE},
    {Qt::Key_Q, Qt::ControlModifier, IDC_CLOSE},
    {Qt::Key_F1, Qt::NoModifier, ID_HELP},
};

// The bytes go out as given, because the file is not opened in text mode, so the \r\n of the lists
// stays intact. A failed QVERIFY records the failure but returns only from this helper; the
// calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Each test drives a new MainWindow made by init and reaches its widgets by control id. Only m_app
// and m_dir live through all tests, so files written by one test are still there for the next.
// Helpers that use QVERIFY or QCOMPARE end only themselves on a failure, not the test that called
// them.
class DesktopTest : public QObject {
    Q_OBJECT

private:
    // Usable only between init and cleanup, while m_pWindow is set; the other accessors depend on
    // the same pointer.
    ui::MainWindow& Window() { return *m_pWindow; }
    CIflEditorDlg& Dlg() { return m_pWindow->Editor(); }
    QWidget* Control(int nId) { return m_pWindow->Control(nId); }
    // The cast gives null when the id belongs to another class of widget, and callers use the
    // result unchecked. IDC_EXT is a combo box and is reached through Combo() instead.
    QLineEdit* Edit(int nId) { return qobject_cast<QLineEdit*>(Control(nId)); }
    QAbstractButton* Button(int nId) { return qobject_cast<QAbstractButton*>(Control(nId)); }
    QTreeView* List() { return qobject_cast<QTreeView*>(Control(IDC_LIST)); }
    // Rows count from 0, while the Start field counts from 1: Start 120 is row 119. The tests read
    // column 1 as the title, 2 as the extension and 3 as the multiplier.
    QString Cell(int nRow, int nColumn) {
        return List()->model()->index(nRow, nColumn).data().toString();
    }
    // One flag for each row, the End row included: whether its title cell has a background of its
    // own. Two such lists can be compared to show that the painted range has not changed.
    std::vector<bool> Highlights() {
        std::vector<bool> v;
        for (int r = 0; r < List()->model()->rowCount(); ++r)
            v.push_back(List()->model()->index(r, 1).data(Qt::BackgroundRole).isValid());
        return v;
    }
    // The texts in a fixed order, so that a snapshot taken before an action can be compared with
    // one taken after it.
    std::vector<QString> Fields() {
        std::vector<QString> v;
        for (int nId : {IDC_PREFIX, IDC_DIGITS, IDC_MULTIPLIER, IDC_FIRST_FRAME, IDC_START,
                        IDC_NUMBER, IDC_END, IDC_EVERY_NTH})
            v.push_back(Edit(nId)->text());
        return v;
    }
    // Clears the field with select all and Delete, then types, so the widget sees real key events
    // and not a setText. No Return is sent; TypeAndEnter adds it where the value has to be
    // entered.
    void TypeInto(QWidget* pField, const QString& text) {
        pField->setFocus();
        QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pField, Qt::Key_Delete);
        QTest::keyClicks(pField, text);
    }
    void TypeAndEnter(int nId, const QString& text) {
        TypeInto(Edit(nId), text);
        QTest::keyClick(Edit(nId), Qt::Key_Return);
    }
    // Fills the table directly instead of through the Add command, so no field has to be set and
    // no question can come up. The steps after the insertion bring numbers, Start and selection in
    // line with the new rows, and leave the document modified, which is what makes later commands
    // ask about saving.
    void GiveEntries(int nCount, const std::string& strPrefix = "walk") {
        EntryTable& table = Dlg().Document().Table();
        std::vector<Entry> rows;
        // Adding 1000 and cutting the first digit pads to three digits: 7 becomes "1007" and then
        // "007", 200 becomes "200". This holds up to 999; at 1000 the names would start again at
        // "000".
        for (int i = 1; i <= nCount; ++i)
            rows.push_back(Entry::Make("", strPrefix + std::to_string(1000 + i).substr(1), "tga"));
        // The last row is the End row, so its index is the place to insert: the entries go in
        // front of it and it stays last.
        table.InsertRows(table.GetRowCount() - 1, std::move(rows));
        fw::Renumber(Dlg().Document().Table(), 1);
        Dlg().Range().FitStartToRows();
        // Lives until the closing brace, so the selection, the modified flag and the event
        // processing below all happen within its scope.
        ActionScope action(Dlg());
        Dlg().Range().ApplySelection();
        Dlg().Document().SetModified(true);
        QCoreApplication::processEvents();  // the list follows, as after any action
    }
    // Whether the whole row stands inside the list's viewport.
    bool RowOnScreen(int nRow) {
        // The row is judged by the cell in column 0. An invalid rectangle counts as off screen,
        // and so does a row that the viewport's edge cuts through.
        const QRect rect = List()->visualRect(List()->model()->index(nRow, 0));
        return rect.isValid() && List()->viewport()->rect().contains(rect);
    }
    // Counts the clicks of every keyed command's button.
    std::map<int, std::unique_ptr<QSignalSpy>> SpyOnClicks() {
        // The spies are held by pointer because a QSignalSpy is a QObject and cannot be copied or
        // moved. They watch the buttons of the present window, so a new window needs new spies.
        std::map<int, std::unique_ptr<QSignalSpy>> spies;
        for (int nId : kKeyedCommands)
            spies[nId] = std::make_unique<QSignalSpy>(Button(nId), &QAbstractButton::clicked);
        return spies;
    }
    // A drag of these files entering, then dropped on pTarget.
    bool DragEnters(QWidget* pTarget, const QList<QUrl>& urls) {
        // The event keeps only a pointer to the mime data. That is enough here because sendEvent
        // returns after the event has been handled, while data is still alive.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pTarget, &enter);
        return enter.isAccepted();
    }
    // The modifiers choose the command: the tests drop without any to open a list and with Ctrl to
    // merge it. Qt hands a drop to the widget that accepted the drag, which is why the enter event
    // has to succeed first.
    void Drop(QWidget* pTarget, const QString& path, Qt::KeyboardModifiers modifiers) {
        // A drop follows the drag that entered, as the window system sends it.
        QVERIFY(DragEnters(pTarget, {QUrl::fromLocalFile(path)}));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(pTarget, &drop);
    }
    // Checks both buttons against one flag, so two anchors on and two anchors off both fail: true
    // wants Number checked and End unchecked.
    void CheckOneAnchorOn(bool bNumberOn) {
        QCOMPARE(Button(IDC_NUMBER_ANCHOR)->isChecked(), bNumberOn);
        QCOMPARE(Button(IDC_END_ANCHOR)->isChecked(), !bNumberOn);
    }

    // Declared before m_pWindow, which is built on it. Members are destroyed in reverse order, so
    // the application object outlives the window.
    CIflEditorApp m_app;
    std::unique_ptr<ui::MainWindow> m_pWindow;
    QTemporaryDir m_dir;

private Q_SLOTS:
    // The tests answer Qt's own file dialog, wherever they run.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }
    // Waits until the window is active, because focus and shortcuts work only in an active window.
    // KeysClickTheirButtons also calls this directly to get a new window between two keys.
    void init() {
        m_pWindow = std::make_unique<ui::MainWindow>(m_app, std::string());
        Window().show();
        Window().Start();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
    }
    void cleanup() { m_pWindow.reset(); }

    // Each key gets its own window and its own entries, so nothing a command changed can affect
    // the next case.
    void KeysClickTheirButtons() {
        for (const KeyCase& c : kKeys) {
            // With entries in the document the commands that an empty one disables can run, and
            // the modified flag makes Close ask before it closes.
            GiveEntries(3);
            auto spies = SpyOnClicks();
            // Every command that asks is answered No, Cancel or closed.
            ModalAnswer answer([](QWidget* pModal) { pModal->close(); });
            // The key is sent to a line edit, not to a button, which shows that the shortcut works
            // while the user is in a field.
            QWidget* pFocus = Edit(IDC_NUMBER);
            pFocus->setFocus();
            QTest::keyClick(pFocus, c.key, c.modifiers);
            QCoreApplication::processEvents();
            // The other buttons must stay at zero as well. Ctrl+Shift+S, for example, has to give
            // one click on IDC_FILE_SAVE_AS and none on IDC_FILE_SAVE, although both share the S
            // key.
            for (const auto& [nId, pSpy] : spies)
                QVERIFY2(pSpy->count() == (nId == c.nId ? 1 : 0),
                         qPrintable(QString("key %1 ran %2 %3 times")
                                        .arg(QKeySequence(c.key | c.modifiers).toString())
                                        .arg(nId)
                                        .arg(pSpy->count())));
            // Holds for Ctrl+W and Ctrl+Q too: the document is modified, and closing the question
            // without an answer keeps the window open.
            QVERIFY(Window().isVisible());
            // Dropped before init runs, because init builds the new window before its assignment
            // would destroy the old one, and for that moment two windows would compete for
            // activation.
            m_pWindow.reset();
            init();
        }
    }

    void KeysOfDisabledCommandsDoNothing() {
        // An empty document: Move, Delete, Replace, Multiplier and Reset are
        // disabled, and so are their menu items and keys.
        auto spies = SpyOnClicks();
        // An unexpected box would hold the test in its own event loop. The handler closes it and
        // leaves this mark, so the test fails instead of hanging.
        bool bBoxShown = false;
        ModalAnswer stray([&](QWidget* pModal) {
            bBoxShown = true;
            pModal->close();
        });
        for (const KeyCase& c : kKeys) {
            // The window itself tells which commands are disabled. The keys of enabled ones are
            // skipped, since they would run and spoil the zero counts checked below.
            if (Control(c.nId)->isEnabled()) continue;
            QVERIFY(!Window().CommandAction(c.nId)->isEnabled());
            QTest::keyClick(Edit(IDC_PREFIX), c.key, c.modifiers);
        }
        QCoreApplication::processEvents();
        for (const auto& [nId, pSpy] : spies) QCOMPARE(pSpy->count(), 0);
        QVERIFY(!bBoxShown);
        // Entries enable them again.
        GiveEntries(2);
        QVERIFY(Window().CommandAction(IDC_EDIT_DELETE)->isEnabled());
    }

    void EditsKeepTheirOwnKeys() {
        auto spies = SpyOnClicks();
        QLineEdit* pPrefix = Edit(IDC_PREFIX);
        TypeInto(pPrefix, "walk run");
        // Each step gives a key and the text expected after it, and builds on the step before, so
        // the order matters. Ctrl+A and Ctrl+C put "alk " on the clipboard; pasted twice at the
        // front it makes "alk alk alk ". Shift+Left and Shift+Delete then cut the last space, and
        // Ctrl+Delete at Home removes the first word, leaving "alk alk".
        const std::pair<QKeySequence, const char*> steps[] = {
            {QKeySequence(Qt::Key_Home), "walk run"},
            {QKeySequence(Qt::Key_Delete), "alk run"},
            {QKeySequence(Qt::Key_End), "alk run"},
            {QKeySequence(Qt::Key_Backspace), "alk ru"},
            {QKeySequence(Qt::CTRL | Qt::Key_Backspace), "alk "},
            {QKeySequence(Qt::CTRL | Qt::Key_Z), "alk ru"},
            {QKeySequence(Qt::CTRL | Qt::Key_Y), "alk "},
            {QKeySequence(Qt::CTRL | Qt::Key_A), "alk "},
            {QKeySequence(Qt::CTRL | Qt::Key_C), "alk "},
            {QKeySequence(Qt::Key_Home), "alk "},
            {QKeySequence(Qt::CTRL | Qt::Key_V), "alk alk "},
            {QKeySequence(Qt::SHIFT | Qt::Key_Insert), "alk alk alk "},
            {QKeySequence(Qt::Key_End), "alk alk alk "},
            {QKeySequence(Qt::SHIFT | Qt::Key_Left), "alk alk alk "},
            {QKeySequence(Qt::SHIFT | Qt::Key_Delete), "alk alk alk"},
            {QKeySequence(Qt::Key_Home), "alk alk alk"},
            {QKeySequence(Qt::CTRL | Qt::Key_Delete), "alk alk"},
        };
        for (const auto& [key, pszText] : steps) {
            // A QKeySequence can hold several combinations, and each step uses just the first. It
            // is split because keyClick takes the key and the modifiers apart.
            const QKeyCombination combination = key[0];
            QTest::keyClick(pPrefix, combination.key(), combination.keyboardModifiers());
            QVERIFY2(pPrefix->text() == QLatin1String(pszText),
                     qPrintable(key.toString() + " gave \"" + pPrefix->text() + "\""));
        }
        // Shift+Delete has to cut, not just delete: the one selected space has replaced the "alk "
        // that Ctrl+C had put there.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" "));
        // Ctrl+K deletes to the end of the line where the desktop binds it.
        QTest::keyClick(pPrefix, Qt::Key_K, Qt::ControlModifier);
        for (const auto& [nId, pSpy] : spies) QCOMPARE(pSpy->count(), 0);
        // Only the End row is there, so neither Shift+Insert nor another editing key has added an
        // entry.
        QCOMPARE(List()->model()->rowCount(), 1);
    }

    void DroppedIflFileOpensOrMerges() {
        QVERIFY(m_dir.isValid());
        const QString list = m_dir.filePath("run.ifl");
        // The number after the second name is its multiplier, which is looked for in column 3 once
        // the list is open.
        WriteFile(list, "run0001.tga\r\nrun0002.tga 3\r\n");
        WriteFile(m_dir.filePath("run0001.png"), "x");
        WriteFile(m_dir.filePath("notes.txt"), "x");
        WriteFile(m_dir.filePath("other.ifl"), "x.tga\r\n");
        QWidget* pViewport = List()->viewport();
        const auto url = [this](const char* pszName) {
            return QUrl::fromLocalFile(m_dir.filePath(pszName));
        };
        // One IFL file is taken, on a field as on the list, and image files;
        // other files, two lists and pages are refused.
        QVERIFY(DragEnters(pViewport, {url("run.ifl")}));
        QVERIFY(DragEnters(Edit(IDC_PREFIX), {url("run.ifl")}));
        QVERIFY(DragEnters(pViewport, {url("run0001.png")}));
        QVERIFY(!DragEnters(pViewport, {url("notes.txt")}));
        QVERIFY(!DragEnters(pViewport, {url("run.ifl"), url("other.ifl")}));
        QVERIFY(!DragEnters(pViewport, {QUrl("https://example.org/run.ifl")}));
        // This file was not written above. Its name ends like a list's, but a path with no file
        // behind it is refused.
        QVERIFY(!DragEnters(pViewport, {url("missing.ifl")}));
        QMimeData text;
        text.setText("run.ifl");
        // Text that merely names a list carries no URL, so it is not taken for a file. SortDrop is
        // called without a window here, to check the sorting apart from the events.
        QCOMPARE(ui::MainWindow::SortDrop(&text), ui::MainWindow::DropKind::Other);
        QMimeData images;
        images.setUrls({url("run0001.png")});
        QCOMPARE(ui::MainWindow::SortDrop(&images), ui::MainWindow::DropKind::ImageFiles);

        // A drop opens as Open does: the save prompt first.
        GiveEntries(2, "old");
        // Shared by both handlers below: each writes the text of the box it answers, so it has to
        // be compared before the next drop.
        QString question;
        ModalAnswer save([&](QWidget* pModal) {
            if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) question = pBox->text();
            PressMessageButton(pModal, QMessageBox::No);
        });
        Drop(pViewport, list, Qt::NoModifier);
        QTRY_VERIFY(save.Answered());
        QCOMPARE(question, QStringLiteral("Save changes to Untitled.ifl?"));
        QTRY_COMPARE(Window().windowTitle(), QStringLiteral("Framewright - run.ifl"));
        // Two frames and the End row. The two "old" entries are gone, since No to the prompt
        // discards them.
        QCOMPARE(List()->model()->rowCount(), 3);
        QCOMPARE(Cell(1, 3), QStringLiteral("3"));
        QCOMPARE(Dlg().Document().IsModified(), false);

        // With Ctrl held it merges at Start as Merge does: its question first.
        TypeAndEnter(IDC_START, "2");
        ModalAnswer merge([&](QWidget* pModal) {
            if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) question = pBox->text();
            PressMessageButton(pModal, QMessageBox::Yes);
        });
        Drop(Edit(IDC_PREFIX), m_dir.filePath("other.ifl"), Qt::ControlModifier);
        QTRY_VERIFY(merge.Answered());
        QCOMPARE(question, QStringLiteral("Continue merging a file at entry number 2? No undo."));
        // Start 2 is row 1, so "x" goes in there and run0002 moves down to row 2: two frames, one
        // merged entry and the End row make four.
        QTRY_COMPARE(List()->model()->rowCount(), 4);
        QCOMPARE(Cell(1, 1), QStringLiteral("x"));
        QCOMPARE(Cell(2, 1), QStringLiteral("run0002"));
        QCOMPARE(Window().windowTitle(), QStringLiteral("Framewright - run.ifl"));
        QCOMPARE(Dlg().Document().IsModified(), true);
        // A line edit takes dropped text by itself. The empty field shows that the file dropped on
        // it went to the window and not into the edit.
        QCOMPARE(Edit(IDC_PREFIX)->text(), QString());

        // An image file goes in at Start as the frames of its sequence, as
        // Add Existing Frames inserts them.
        Drop(pViewport, m_dir.filePath("run0001.png"), Qt::NoModifier);
        // Start is still 2, so the frame goes in at row 1. The folder holds a single png of this
        // sequence, and the count grows by one only.
        QTRY_COMPARE(List()->model()->rowCount(), 5);
        QCOMPARE(Cell(1, 1), QStringLiteral("run0001"));
        QCOMPARE(Cell(1, 2), QStringLiteral("png"));
    }

    void ListFollowsStart() {
        // Enough rows to overflow the viewport; the check on row 150 makes sure of it, since
        // otherwise nothing would need to scroll.
        GiveEntries(200);
        QCoreApplication::processEvents();
        QVERIFY(!RowOnScreen(150));
        QScrollBar* pBar = List()->verticalScrollBar();
        QSignalSpy scrolls(pBar, &QScrollBar::valueChanged);
        TypeAndEnter(IDC_START, "25");
        TypeAndEnter(IDC_START, "150");
        QTRY_VERIFY(RowOnScreen(149));
        // The scroll bar's changes are counted, not just its end position, so a needless scroll
        // for Start 25 would show up as a second one.
        QCOMPARE(scrolls.count(), 1);  // Start 25 was on screen already
        // Number 5 from there: the range below Start is shown too.
        TypeAndEnter(IDC_START, "190");
        QTRY_VERIFY(RowOnScreen(189));
        // From Start 190 a Number of 8 ends at entry 197, which is row 196. Both ends of the range
        // have to be in view together.
        TypeAndEnter(IDC_NUMBER, "8");
        QTRY_VERIFY(RowOnScreen(196));
        QVERIFY(RowOnScreen(189));

        // Nothing of the selection changes: the list stays where the user
        // scrolled it.
        pBar->setValue(0);
        // Setting the bar to 0 is itself a change the spy records, so the count is cleared after
        // it.
        scrolls.clear();
        TypeAndEnter(IDC_PREFIX, "walk");
        QTest::mouseClick(Button(IDC_MULTIPLIER_DEFAULT), Qt::LeftButton);
        TypeAndEnter(IDC_NUMBER, "8");
        // A scroll that must not come cannot be polled for. The short wait gives a late one time
        // to happen before the count is compared with zero.
        QTest::qWait(20);
        QCOMPARE(scrolls.count(), 0);

        // A range button moves Start: one scroll.
        QTest::mouseClick(Button(IDC_TO_END), Qt::LeftButton);
        // Two hundred entries fill rows 0 to 199, so row 200 is the End row.
        QTRY_VERIFY(RowOnScreen(200));
        QCOMPARE(scrolls.count(), 1);
    }

    void ListShowsInsertedAndMovedRows() {
        GiveEntries(200);
        TypeInto(Edit(IDC_PREFIX), "walk");
        TypeInto(Combo()->lineEdit(), "tga");
        TypeAndEnter(IDC_NUMBER, "3");
        TypeAndEnter(IDC_START, "120");
        QTRY_VERIFY(RowOnScreen(119));
        // Back to the top, so that row 119 can only come into view again through the Add below.
        List()->verticalScrollBar()->setValue(0);
        bool bBoxShown = false;
        ModalAnswer stray([&](QWidget* pModal) {
            bBoxShown = true;
            pModal->close();
        });
        QTest::mouseClick(Button(IDC_EDIT_ADD), Qt::LeftButton);
        QVERIFY(!bBoxShown);
        // The new titles have four digits and GiveEntries writes three, so this cannot be the old
        // walk120 that stood in this row. The three added rows are 119 to 121.
        QCOMPARE(Cell(119, 1), QStringLiteral("walk0000"));
        QTRY_VERIFY(RowOnScreen(119) && RowOnScreen(121));
        // Rows moved far down are followed to where they land.
        Dlg().Document().Table().MoveRows({0, 1}, 180);
        // The destination 180 counts rows before the move. Taking out rows 0 and 1 shifts the rest
        // up by two, so the pair lands at 178 and 179.
        QTRY_VERIFY(RowOnScreen(178) && RowOnScreen(179));
        QCOMPARE(Cell(178, 1), QStringLiteral("walk001"));
    }

    void LongTitlesShowThemselvesInTheirTooltip() {
        GiveEntries(1);
        const QString comment =
            QStringLiteral(";<b>not bold</b> a comment far longer than the File Title column");
        // Goes in as row 1, between the entry and the End row. The tags in the text show whether
        // the tooltip escapes it.
        Dlg().Document().Table().InsertRows(1, {Entry::Make("", comment.toStdString())});
        QAbstractItemModel* pModel = List()->model();
        // A short title has no tooltip of its own; its image is missing.
        QCOMPARE(pModel->index(0, 1).data(Qt::ToolTipRole).toString(),
                 "Image missing: " + QDir::current().filePath("walk001.tga"));
        QVERIFY(!pModel->index(1, 0).data(Qt::ToolTipRole).isValid());
        QVERIFY(pModel->index(1, 1).data(Qt::ToolTipRole).isValid());
        // Hovering shows the whole text, as it stands, not as markup.
        const QPoint at = List()->visualRect(pModel->index(1, 1)).center();
        // A view gets its tooltip events through its viewport, so the position is in viewport
        // coordinates and the event is sent there.
        QHelpEvent help(QEvent::ToolTip, at, List()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List()->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // Reads the tooltip's markup back as plain text. Had the title been put in unescaped, its
        // <b> tags would have been taken as formatting and would be missing here.
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        QCOMPARE(shown.toPlainText(), comment);
        // A wide column shows it whole: no tooltip.
        List()->setColumnWidth(1, 2000);
        QVERIFY(!pModel->index(1, 1).data(Qt::ToolTipRole).isValid());
        // The tooltip is a window of its own and would otherwise stay up into the next test.
        QToolTip::hideText();
    }

    // Paths too long for their column keep their frame numbers in sight:
    // two names that differ only there look different.
    void LongTitlesKeepTheirFrameNumbers() {
        const std::string strPath = "renders/shot_010/beauty_pass_v003/left_eye/walk_cycle.";
        Dlg().Document().Table().InsertRows(0, {Entry::Make("1", strPath + "0041", "tga"),
                                                Entry::Make("2", strPath + "0042", "tga")});
        QAbstractItemModel* pModel = List()->model();
        QVERIFY(pModel->index(0, 1).data(Qt::ToolTipRole).isValid());
        // Both cells are cut from one picture of the viewport; visualRect gives viewport
        // coordinates, so no offset is needed.
        const QImage shot = List()->viewport()->grab().toImage();
        const auto cell = [&](int nRow) {
            return shot.copy(List()->visualRect(pModel->index(nRow, 1)));
        };
        // Images of different sizes are unequal whatever they show, so the comparison below means
        // something only when the sizes agree.
        QCOMPARE(cell(0).size(), cell(1).size());
        QVERIFY(cell(0) != cell(1));
    }

    // Pressing either anchor swaps the two, whichever was on. Fields and painted rows are compared
    // with snapshots after every press, because the anchors must not move the range of entries 3
    // to 6 set here.
    void AnchorsKeepExactlyOneOnWhateverPressesThem() {
        GiveEntries(12);
        TypeAndEnter(IDC_START, "3");
        TypeAndEnter(IDC_NUMBER, "4");
        const std::vector<QString> fields = Fields();
        const std::vector<bool> painted = Highlights();
        CheckOneAnchorOn(true);
        // The expected state, turned over after each press. Two anchors pressed in four ways make
        // eight turns, so Number is expected on again when the loop ends.
        bool bNumberOn = true;
        // Presses through the accessibility interface, as a screen reader would, which reaches the
        // button without any mouse or key event.
        const auto doAction = [](QAbstractButton* pButton, const QString& action) {
            QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pButton);
            QVERIFY(pAccessible && pAccessible->actionInterface());
            pAccessible->actionInterface()->doAction(action);
        };
        for (int nAnchor : {IDC_NUMBER_ANCHOR, IDC_END_ANCHOR}) {
            QAbstractButton* pAnchor = Button(nAnchor);
            for (int nWay = 0; nWay < 4; ++nWay) {
                switch (nWay) {
                    case 0:
                        QTest::mouseClick(pAnchor, Qt::LeftButton);
                        break;
                    case 1:
                        pAnchor->setFocus();
                        QTest::keyClick(pAnchor, Qt::Key_Space);
                        break;
                    case 2:
                        doAction(pAnchor, QAccessibleActionInterface::toggleAction());
                        break;
                    case 3:
                        // Press clicks a moment later, as a click animates.
                        doAction(pAnchor, QAccessibleActionInterface::pressAction());
                        // The right side is the anchor's state before the press, so this waits for
                        // it to change. For the End anchor while Number is on it is (true ==
                        // false), which is false, and the wait ends once End is checked.
                        QTRY_VERIFY(pAnchor->isChecked() !=
                                    (bNumberOn == (nAnchor == IDC_NUMBER_ANCHOR)));
                        // Leaves time for the rest of the animated click, so that the state
                        // compared below is the settled one.
                        QTest::qWait(50);
                        break;
                }
                bNumberOn = !bNumberOn;
                CheckOneAnchorOn(bNumberOn);
                QCOMPARE(Fields(), fields);
                QCOMPARE(Highlights(), painted);
            }
        }
        // Reset turns the Number anchor on again without running a command.
        QSignalSpy toggles(Button(IDC_NUMBER_ANCHOR), &QAbstractButton::toggled);
        Button(IDC_NUMBER_ANCHOR)->click();
        CheckOneAnchorOn(false);
        ModalAnswer yes([](QWidget* pModal) { PressMessageButton(pModal, QMessageBox::Yes); });
        QTest::mouseClick(Button(IDC_EDIT_RESET), Qt::LeftButton);
        QVERIFY(yes.Answered());
        CheckOneAnchorOn(true);
    }

    // Follows Merge through two modal windows, the question and then the file dialog, and cancels
    // the second, so the document has to stay empty.
    void MergeDialogIsTitledMergeAndAllFilesListsEveryFile() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        WriteFile(folder.filePath("walk.ifl"), "walk0001.tga\r\n");
        // Without an extension this file is left out under the IFL filter and appears only under
        // the one for all files.
        WriteFile(folder.filePath("shots"), "shot0001.tga\r\n");
        // Reads the names from the list view inside Qt's own file dialog, found by the object name
        // Qt gives it. A native dialog has no such child, which is why initTestCase turns those
        // off. Sorting makes the result independent of the view's order.
        const auto listed = [](QFileDialog* pDialog) {
            QStringList names;
            auto* pView = pDialog->findChild<QListView*>(QStringLiteral("listView"));
            QAbstractItemModel* pModel = pView->model();
            for (int i = 0; i < pModel->rowCount(pView->rootIndex()); ++i)
                names.append(pModel->index(i, 0, pView->rootIndex()).data().toString());
            names.sort();
            return names;
        };
        QString title;
        QStringList iflListed, allListed;
        // Filled only while the question is being answered, and kept out here so that it lives
        // until its result is checked.
        std::unique_ptr<ModalAnswer> dialog;
        const auto answerDialog = [&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            // Some other window came up: it is closed so that the test does not hang, and the
            // empty title then fails the comparison below.
            if (!pDialog) {
                pModal->close();
                return;
            }
            title = pDialog->windowTitle();
            pDialog->setDirectory(folder.path());
            // The listings are compared once the dialog has closed.
            static_cast<void>(QTest::qWaitFor([&]() { return !listed(pDialog).isEmpty(); }));
            iflListed = listed(pDialog);
            auto* pFilter = pDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            pFilter->setFocus();
            // One step down in the filter box goes from the IFL entry to the one for all files.
            // The dialog lists files in the background, hence the wait for both names.
            QTest::keyClick(pFilter, Qt::Key_Down);
            static_cast<void>(QTest::qWaitFor([&]() { return listed(pDialog).size() == 2; }));
            allListed = listed(pDialog);
            pDialog->reject();
        };
        // The question first; the dialog comes once it is answered.
        ModalAnswer question([&](QWidget* pModal) {
            // Set up before Yes is pressed, because the file dialog opens as a result of that
            // press and needs a handler already waiting.
            dialog = std::make_unique<ModalAnswer>(answerDialog);
            PressMessageButton(pModal, QMessageBox::Yes);
        });
        QTest::mouseClick(Button(IDC_FILE_MERGE), Qt::LeftButton);
        QVERIFY(question.Answered());
        QVERIFY(dialog && dialog->Answered());
        QCOMPARE(title, QStringLiteral("Merge"));
        QCOMPARE(iflListed, QStringList{"walk.ifl"});
        QCOMPARE(allListed, (QStringList{"shots", "walk.ifl"}));
        QCOMPARE(List()->model()->rowCount(), 1);
    }

private:
    // The extension field; typing goes to the line edit inside it.
    QComboBox* Combo() { return qobject_cast<QComboBox*>(Control(IDC_EXT)); }
};

// Creates the QApplication and runs the test slots in the order of their declaration. The moc file
// is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
