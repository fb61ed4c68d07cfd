// The real editor window, offscreen: what a user sees at start-up, the
// wiring of clicks, keys and the list to the editor, the Qt platform's
// boxes and dialogs, and the list model's notifications.

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include <vector>

#include "core/control_ids.h"
#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "support/null_platform.h"
#include "ui/bitmap_button.h"
#include "ui/entry_list_model.h"
#include "ui/layout_check.h"
#include "ui/main_window.h"
#include "ui/missing_marks.h"
#include "ui/modal_helper.h"

using namespace fw;
using fw::test::ModalAnswer;
using fw::test::PressMessageButton;

namespace {

// Ids of the commands that need a usable range.
const int kRangeCommands[] = {IDC_EDIT_MOVE, IDC_EDIT_DELETE, IDC_EDIT_REPLACE, IDC_EDIT_MULTIPLIER,
                              IDC_EDIT_RESET};

// It returns void because QVERIFY leaves the function with a plain return when it fails; a failed
// open is recorded for the running test and control goes back to the caller. WriteOnly truncates,
// so writing a name a second time replaces the old content. The bytes are on disk when the
// function returns, since the destructor of the QFile closes it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Each test function, and each data row of a data-driven one, runs on a window that init() builds
// and cleanup() destroys, so no test sees the entries or fields of another. The application object
// and the temporary folder live as long as the test object, so files written to m_dir stay for the
// tests that follow. A test that needs a folder to itself makes its own QTemporaryDir.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    ui::MainWindow& Window() { return *m_pWindow; }
    CIflEditorDlg& Dlg() { return m_pWindow->Editor(); }
    QWidget* Control(int nId) { return m_pWindow->Control(nId); }
    // The casts give null when the control under the id is of another kind. Edit(IDC_EXT) is
    // therefore null, as that control is a combo box; its text is typed into Combo()->lineEdit()
    // instead.
    QLineEdit* Edit(int nId) { return qobject_cast<QLineEdit*>(Control(nId)); }
    QComboBox* Combo() { return qobject_cast<QComboBox*>(Control(IDC_EXT)); }
    QAbstractButton* Button(int nId) { return qobject_cast<QAbstractButton*>(Control(nId)); }
    QTreeView* List() { return qobject_cast<QTreeView*>(Control(IDC_LIST)); }
    // Rows count from 0 while the fields and the first column count from 1, so entry 1 is row 0.
    // Column 0 holds the number, 1 the file title, 2 the extension and 3 the multiplier. The last
    // row is the "End >" line, so a list of n entries has n + 1 rows.
    QString Cell(int nRow, int nColumn) {
        return List()->model()->index(nRow, nColumn).data().toString();
    }
    // The selection is read from the background the model hands out, not from the view's selection
    // model, which stays empty unless an assistive technology listens. Column 1 stands for the
    // whole row.
    bool RowHighlighted(int nRow) {
        return List()->model()->index(nRow, 1).data(Qt::BackgroundRole).isValid();
    }
    // One flag for each model row, the "End >" row included: after GiveEntries(5) the vector holds
    // six flags, and an expected value written with five would differ in size alone.
    std::vector<bool> Highlights() {
        std::vector<bool> v;
        for (int r = 0; r < List()->model()->rowCount(); ++r) v.push_back(RowHighlighted(r));
        return v;
    }
    // Replaces a field's text by typing, as the user would.
    void TypeInto(QWidget* pField, const QString& text) {
        // The text goes in as key events, so length limits and refused characters act on it as
        // they do for a user, which setText() would pass by. Ctrl+A and Delete empty the field
        // first; with an empty text nothing follows, and the field stays empty. No Enter is sent:
        // a caller that wants the editor to recompute sends it itself.
        pField->setFocus();
        QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pField, Qt::Key_Delete);
        QTest::keyClicks(pField, text);
    }
    // A window shown and started on the list, as the command line opens it.
    void StartOn(const QString& strList) {
        // The new window is complete before the assignment destroys the one init() made, so for a
        // moment both exist on the same m_app. encodeName() turns the path into the bytes the file
        // system uses, which is the form the window takes.
        m_pWindow =
            std::make_unique<ui::MainWindow>(m_app, QFile::encodeName(strList).toStdString());
        Window().show();
        Window().Start();
    }
    // The marks' descriptions once the check that runs has landed.
    QStringList SettledMarks() {
        // Settle() waits for the check in progress, so the descriptions read next belong to the
        // list as it is now. A test that wants to see what the event loop does by itself calls
        // MarkDescriptions() directly.
        Window().Marks().Settle();
        return MarkDescriptions();
    }
    // What the list tells screen readers of each row's image mark.
    QStringList MarkDescriptions() {
        QStringList rows;
        // A row without a mark has no description, which toString() turns into an empty string, so
        // "" means not missing. The "End >" row is read too: a list of two entries gives three
        // strings.
        for (int r = 0; r < List()->model()->rowCount(); ++r)
            rows << List()->model()->index(r, 1).data(Qt::AccessibleDescriptionRole).toString();
        return rows;
    }
    // Types Start, Every Nth and Number, each taken with Enter.
    void TypeRange(const char* pszStart, const char* pszEveryNth, const char* pszNumber) {
        // Enter after each field makes the editor take that value before the next one is typed.
        // With "2", "2", "2" the range is the entries 2 and 4, which are the rows 1 and 3.
        for (auto [nId, pszText] :
             {std::pair{IDC_START, pszStart}, std::pair{IDC_EVERY_NTH, pszEveryNth},
              std::pair{IDC_NUMBER, pszNumber}}) {
            TypeInto(Edit(nId), pszText);
            QTest::keyClick(Edit(nId), Qt::Key_Return);
        }
    }
    // Gives the editor entries "walk001.tga" ... as a load would leave them,
    // and marks the document changed.
    void GiveEntries(int nCount) {
        std::vector<Entry> rows;
        // Adding 1000 and cutting the first digit pads the number to three places: 7 becomes
        // "1007" and then "007", 300 becomes "1300" and then "300". The names stay distinct up to
        // 999 entries; the 1000th would be "000".
        for (int i = 1; i <= nCount; ++i)
            rows.push_back(Entry::Make("", "walk" + std::to_string(1000 + i).substr(1), "tga"));
        // The rows go in first, so that ApplySelection() works on the filled list. The ActionScope
        // lives to the end of the function and thus spans both the selection and the modified
        // flag. That flag is what makes the Close button ask about saving.
        test::FillAsLoad(Dlg(), std::move(rows));
        ActionScope action(Dlg());
        Dlg().Range().ApplySelection();
        Dlg().Document().SetModified(true);
    }
    // A point of the window's background, inside the "Add/Replace Info"
    // group below its last row of fields.
    QPoint BackgroundPoint() {
        // The edit is a direct child of the window, so its geometry is in window coordinates and
        // the point can go straight to childAt() or into an event for the window. It lies 8 pixels
        // below the last pixel row of the edit. A control moved over it would break
        // WindowMenuOpensOnTheBackgroundOnly, which needs childAt() to find nothing there.
        const QWidget* pFirstFrame = Control(IDC_FIRST_FRAME);
        return pFirstFrame->geometry().bottomLeft() + QPoint(0, 8);
    }

    // Members are destroyed in reverse order, so the window goes before the application object it
    // was built with. Keep this one declared first.
    CIflEditorApp m_app;
    std::unique_ptr<ui::MainWindow> m_pWindow;
    // One folder for the whole run, deleted with the test object. Several tests write the same
    // names into it, such as walk.ifl or a.tga, and each writes the content it needs before it
    // opens the file.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // The tests answer Qt's own file dialog, wherever they run.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }
    // QtTest calls this before each test function and before each row of a data table. The empty
    // path stands for a start without a file. The wait for activation at the end matters: key
    // presses and QApplication::focusWidget() depend on the window being the active one.
    void init() {
        m_pWindow = std::make_unique<ui::MainWindow>(m_app, std::string());
        Window().show();
        Window().Start();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
    }
    // QtTest calls this after a failed test as well, so a window left in the middle of something
    // does not reach the next test.
    void cleanup() { m_pWindow.reset(); }

    void StartsEmptyAndUntitled() {
        QCOMPARE(Window().windowTitle(), QStringLiteral("Framewright - Untitled.ifl"));
        QCOMPARE(List()->model()->rowCount(), 1);
        QCOMPARE(Cell(0, 0), QStringLiteral("End >"));
        // The "End >" row can be selected like an entry, and in an empty list it is the one that
        // carries the highlight.
        QVERIFY(RowHighlighted(0));
        QCOMPARE(List()->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("File Title"));
        const std::pair<int, const char*> fields[] = {
            {IDC_PREFIX, ""}, {IDC_DIGITS, "4"}, {IDC_MULTIPLIER, "1"}, {IDC_FIRST_FRAME, "0"},
            {IDC_START, "1"}, {IDC_NUMBER, "1"}, {IDC_END, "1"},        {IDC_EVERY_NTH, "1"}};
        for (auto [nId, pszText] : fields) QCOMPARE(Edit(nId)->text(), QString(pszText));
        QCOMPARE(Combo()->currentText(), QString());
        QVERIFY(Button(IDC_NUMBER_ANCHOR)->isChecked());
        QVERIFY(!Button(IDC_END_ANCHOR)->isChecked());
        QVERIFY(!Button(IDC_DECREMENT)->isChecked());
        // An empty list has nothing for Start or the range commands to act on, while Add must work
        // to put in the first entry. Once entries exist the Start edit and Reset are enabled,
        // which AddInsertsTheTypedRun checks. GiveEntries() is how other tests get there.
        QVERIFY(!Edit(IDC_START)->isEnabled());
        for (int nId : kRangeCommands)
            QVERIFY2(!Control(nId)->isEnabled(), qPrintable(QString::number(nId)));
        QVERIFY(Control(IDC_EDIT_ADD)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Control(IDC_PREFIX));
        // The icon must bring its own 16 and 32 pixel pictures, so that neither size is scaled
        // from another. On failure the message gives the number of sizes found.
        const QList<QSize> iconSizes = Window().windowIcon().availableSizes();
        QVERIFY2(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)),
                 qPrintable(QString::number(iconSizes.size())));
    }

    void LayoutFitsWithoutOverlaps() {
        // An equal minimum and maximum make the size fixed, so the geometry checked below is the
        // one geometry the window can have.
        QVERIFY(Window().minimumSize() == Window().maximumSize());
        QVERIFY(!(Window().windowFlags() & Qt::WindowMaximizeButtonHint));
        // A control is told by its object name, which is its id in decimal. toInt() gives 0 for a
        // name that is no number, so labels, frames and unnamed helpers drop out. The count of 45
        // matches the table in AccessibleNames; a new control has to be added in both places.
        std::vector<QWidget*> controls;
        for (QWidget* p : Window().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!p->objectName().isEmpty() && p->objectName().toInt() > 0) controls.push_back(p);
        QCOMPARE(controls.size(), size_t{45});
        // This call looks at the visible direct children, labels and frames included, and lets a
        // control lie inside a frame. It does not compare anything with the window's own
        // rectangle, and so the loops below add that check for the controls with ids, and let no
        // two of those intersect at all.
        const QStringList problems = fw::test::LayoutProblems(&Window());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
        for (QWidget* p : controls) {
            QVERIFY2(Window().rect().contains(p->geometry()), qPrintable(p->objectName()));
            for (QWidget* q : controls)
                QVERIFY2(p == q || !p->geometry().intersects(q->geometry()),
                         qPrintable(p->objectName() + " overlaps " + q->objectName()));
        }
        // Each spin sits at the right edge of its edit.
        const std::pair<int, int> spins[] = {
            {IDC_DIGITS_SPIN, IDC_DIGITS},           {IDC_MULTIPLIER_SPIN, IDC_MULTIPLIER},
            {IDC_FIRST_FRAME_SPIN, IDC_FIRST_FRAME}, {IDC_START_SPIN, IDC_START},
            {IDC_NUMBER_SPIN, IDC_NUMBER},           {IDC_END_SPIN, IDC_END},
            {IDC_EVERY_NTH_SPIN, IDC_EVERY_NTH}};
        for (auto [nSpin, nEdit] : spins) {
            // QRect::right() is the last pixel inside the rectangle, x + width - 1. An edit at x =
            // 10 that is 30 wide has right() = 39, so its spin must start at 40: touching, with
            // neither a gap nor an overlap.
            QCOMPARE(Control(nSpin)->x(), Control(nEdit)->geometry().right() + 1);
            QCOMPARE(Control(nSpin)->y(), Control(nEdit)->y());
            // Without this, Tab would stop on the spins, which the order in
            // TabOrderFollowsTheTemplate does not contain.
            QCOMPARE(Control(nSpin)->focusPolicy(), Qt::NoFocus);
        }
    }

    void TabOrderFollowsTheTemplate() {
        // The Start edit and the five range commands are disabled, so Tab
        // passes them.
        const int order[] = {IDC_PREFIX,
                             IDC_EXT,
                             IDC_DIGITS,
                             IDC_DIGITS_DEFAULT,
                             IDC_DECREMENT,
                             IDC_MULTIPLIER,
                             IDC_MULTIPLIER_DEFAULT,
                             IDC_FIRST_FRAME,
                             IDC_FIRST_FRAME_DEFAULT,
                             IDC_FIRST,
                             IDC_TO_END,
                             IDC_NUMBER_ANCHOR,
                             IDC_NUMBER,
                             IDC_NUMBER_DEFAULT,
                             IDC_REST,
                             IDC_END_ANCHOR,
                             IDC_END,
                             IDC_TO_START,
                             IDC_LAST,
                             IDC_EVERY_NTH,
                             IDC_EVERY_NTH_DEFAULT,
                             IDC_EDIT_ADD,
                             IDC_EDIT_COMMENT,
                             IDC_FILE_NEW,
                             IDC_FILE_OPEN,
                             IDC_FILE_SAVE,
                             IDC_FILE_SAVE_AS,
                             IDC_FILE_MERGE,
                             ID_HELP,
                             IDC_ABOUT,
                             IDC_CLOSE,
                             IDC_PREFIX};
        // The order ends with Prefix again, so the last step also proves that Tab wraps around.
        // The list and the spins are not in it, and a Tab that lands on one of them fails the
        // comparison. The order holds for an empty list: with entries the disabled controls would
        // join in.
        Control(IDC_PREFIX)->setFocus();
        for (size_t i = 1; i < std::size(order); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* pFocus = QApplication::focusWidget();
            // The Ext combo is editable, so the focus sits in its inner line edit, which carries
            // no id. Its parent, the combo, is the widget whose name can be compared.
            if (pFocus && qobject_cast<QComboBox*>(pFocus->parentWidget()))
                pFocus = pFocus->parentWidget();
            QVERIFY(pFocus);
            QCOMPARE(pFocus->objectName(), QString::number(order[i]));
        }
    }

    void AccessibleNames() {
        const std::pair<int, const char*> names[] = {
            {IDC_PREFIX, "Prefix"},
            {IDC_EXT, "Ext"},
            {IDC_DIGITS, "Digits"},
            {IDC_DIGITS_SPIN, "Digits spin"},
            {IDC_DIGITS_DEFAULT, "Default number of digits"},
            {IDC_DECREMENT, "Decrement"},
            {IDC_MULTIPLIER, "Multiplier"},
            {IDC_MULTIPLIER_SPIN, "Multiplier spin"},
            {IDC_MULTIPLIER_DEFAULT, "Default multiplier value"},
            {IDC_FIRST_FRAME, "1st Frame"},
            {IDC_FIRST_FRAME_SPIN, "1st Frame spin"},
            {IDC_FIRST_FRAME_DEFAULT, "Default begining value"},
            {IDC_START, "Start"},
            {IDC_START_SPIN, "Start spin"},
            {IDC_FIRST, "First"},
            {IDC_TO_END, "End"},
            {IDC_NUMBER_ANCHOR, "Set Number anchor ON/OFF"},
            {IDC_NUMBER, "Number"},
            {IDC_NUMBER_SPIN, "Number spin"},
            {IDC_NUMBER_DEFAULT, "Default number of entries"},
            {IDC_REST, "Rest"},
            {IDC_END_ANCHOR, "Set End anchor ON/OFF"},
            {IDC_END, "End"},
            {IDC_END_SPIN, "End spin"},
            {IDC_TO_START, "Start"},
            {IDC_LAST, "Last"},
            {IDC_EVERY_NTH, "Every Nth"},
            {IDC_EVERY_NTH_SPIN, "Every Nth spin"},
            {IDC_EVERY_NTH_DEFAULT, "Default Nth value"},
            {IDC_EDIT_ADD, "Add a Number of frames at Start position"},
            {IDC_EDIT_MOVE, "Move selected entries to another position"},
            {IDC_EDIT_DELETE, "Delete selected entries"},
            {IDC_EDIT_REPLACE, "Replace selected entries"},
            {IDC_EDIT_MULTIPLIER, "Change multiplier of selected entries"},
            {IDC_EDIT_COMMENT, "Add comment"},
            {IDC_EDIT_RESET, "Reset"},
            {IDC_FILE_NEW, "New"},
            {IDC_FILE_OPEN, "Open..."},
            {IDC_FILE_SAVE, "Save"},
            {IDC_FILE_SAVE_AS, "Save As..."},
            {IDC_FILE_MERGE, "Merge..."},
            {ID_HELP, "Help (F1)"},
            {IDC_ABOUT, "About..."},
            {IDC_CLOSE, "Close"},
            {IDC_LIST, "Entries"},
        };
        // The name is asked through the accessibility interface, as a screen reader does, so it
        // does not matter whether a control sets it or a default supplies it. Names are not
        // unique: "Start" and "End" each belong to an edit and to a button, so a lookup has to go
        // by id.
        for (auto [nId, pszName] : names) {
            QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(Control(nId));
            QVERIFY(pAccessible);
            QCOMPARE(pAccessible->text(QAccessible::Name), QString(pszName));
        }
    }

    void ScreenReadersHearNamesLabelsAndTheSelection() {
        // The Ext field keeps its name whatever it holds.
        TypeInto(Combo()->lineEdit(), "tga");
        // An editable combo could give its current text as its name, and the user would hear "tga"
        // without learning which field that is. The name has to stay fixed while the text is told
        // as the value.
        QAccessibleInterface* pExt = QAccessible::queryAccessibleInterface(Combo());
        QCOMPARE(pExt->text(QAccessible::Name), QStringLiteral("Ext"));
        QCOMPARE(pExt->text(QAccessible::Value), QStringLiteral("tga"));
        // Each field is told with its label.
        const std::pair<int, const char*> labels[] = {
            {IDC_PREFIX, "Prefix:"},         {IDC_EXT, "Ext:"},
            {IDC_DIGITS, "Digits:"},         {IDC_MULTIPLIER, "Multiplier:"},
            {IDC_FIRST_FRAME, "1st Frame:"}, {IDC_START, "Start:"},
            {IDC_NUMBER, "Number:"},         {IDC_END, "End:"},
            {IDC_EVERY_NTH, "Every Nth:"}};
        for (auto [nId, pszLabel] : labels) {
            // Each relation is a pair of the related object and the kind of relation. Exactly one
            // is expected, the label in front of the field. Its accessible name is its visible
            // text, so the colon belongs to the expected string.
            const auto relations =
                QAccessible::queryAccessibleInterface(Control(nId))->relations(QAccessible::Label);
            QCOMPARE(relations.size(), 1);
            QCOMPARE(relations[0].first->text(QAccessible::Name), QString(pszLabel));
        }
        // The painted range is what the list tells as selected, while an
        // assistive technology listens.
        QAccessible::setActive(true);
        GiveEntries(6);
        TypeRange("2", "2", "2");
        QAccessibleTableInterface* pTable =
            QAccessible::queryAccessibleInterface(List())->tableInterface();
        QVERIFY(pTable);
        auto told = [&]() {
            std::vector<bool> v;
            for (int r = 0; r < List()->model()->rowCount(); ++r)
                v.push_back(pTable->cellAt(r, 1)->state().selected);
            return v;
        };
        // Six entries and the "End >" row make seven flags. Start 2, step 2 and Number 2 select
        // the entries 2 and 4, which are the rows 1 and 3.
        QCOMPARE(Highlights(), (std::vector<bool>{false, true, false, true, false, false, false}));
        QCOMPARE(told(), Highlights());
        // Number goes from 2 to 3, which adds entry 6, row 5. The told states have to follow the
        // step without being asked for anew.
        QTest::keyClick(Edit(IDC_NUMBER), Qt::Key_Up);
        QCOMPARE(told(), (std::vector<bool>{false, true, false, true, false, true, false}));
        QAccessible::setActive(false);
        QVERIFY(!List()->selectionModel()->hasSelection());
        // Unheard, the view keeps no selection of its own.
        QTest::keyClick(Edit(IDC_NUMBER), Qt::Key_Down);
        QVERIFY(!List()->selectionModel()->hasSelection());
    }

    // While a screen reader listens, the rows it reads on screen are told
    // selected exactly as they are painted, after a Start step, a Delete,
    // a Move and a scroll of a list longer than the screen.
    void ScreenReadersReadThePaintedSelectionAfterCommands() {
        QAccessible::setActive(true);
        // The guard runs on every way out, a failed check included, so a failure here does not
        // leave accessibility switched on for the later tests.
        const auto unheard = qScopeGuard([] { QAccessible::setActive(false); });
        GiveEntries(300);
        // The range runs from 2 in steps of 3 over 90 entries, up to 2 + 89 * 3 = 269. It fits in
        // the 300 entries and still does after Start goes to 3, when it ends at 270. The Delete
        // below therefore removes the full 90.
        TypeRange("2", "3", "90");
        QAccessibleTableInterface* pTable =
            QAccessible::queryAccessibleInterface(List())->tableInterface();
        QVERIFY(pTable);
        // The painted and the told selection of the rows on screen, as row
        // numbers, and the rows the table tells as selected.
        const auto check = [&](const char* pszAfter, bool bSomePainted = true) {
            const int nTop = List()->indexAt(QPoint(0, 0)).row();
            // indexAt() gives an invalid index when the rows end above the bottom of the viewport;
            // the last row of the model is the lowest one visible then.
            const QModelIndex bottom = List()->indexAt(QPoint(0, List()->viewport()->height() - 1));
            const int nBottom = bottom.isValid() ? bottom.row() : List()->model()->rowCount() - 1;
            QList<int> painted, told, rows;
            for (int r = nTop; r <= nBottom; ++r) {
                if (RowHighlighted(r)) painted << r;
                if (pTable->cellAt(r, 1)->state().selected) told << r;
            }
            // The table may tell of rows outside the screen, which are left out of the comparison.
            // The painted rows were gathered from top to bottom, and comparing lists regards
            // order, so selectedRows() has to come in ascending order too.
            for (int r : pTable->selectedRows())
                if (r >= nTop && r <= nBottom) rows << r;
            // True when there are painted rows and some are expected, or none and none expected.
            // Without it three empty lists would be equal, and a scroll to the wrong place would
            // pass as a success.
            QVERIFY2(painted.isEmpty() != bSomePainted, pszAfter);
            QVERIFY2(told == painted, pszAfter);
            QVERIFY2(rows == painted, pszAfter);
        };
        check("the selection");
        QTest::keyClick(Edit(IDC_START), Qt::Key_Up);
        QCOMPARE(Edit(IDC_START)->text(), QStringLiteral("3"));
        check("a Start step");
        {
            // The answer has to be armed before the click: the click opens a box that runs its own
            // event loop and does not return until the box is closed.
            ModalAnswer yes([](QWidget* pModal) { PressMessageButton(pModal, QMessageBox::Yes); });
            Button(IDC_EDIT_DELETE)->click();
            QVERIFY(yes.Answered());
        }
        // The 300 entries and the "End >" row make 301, less the 90 deleted ones.
        QCOMPARE(List()->model()->rowCount(), 301 - 90);
        check("a Delete");
        // The two texts are set through the platform's controls and taken by one ApplySelection().
        // Typed one after the other with Enter, each field would be recomputed by itself, with a
        // range in between that the test does not mean.
        const auto range = [&](const char* pszStart, const char* pszEnd) {
            Dlg().GetPlatform().Controls().Text(IDC_START)->SetText(pszStart);
            Dlg().GetPlatform().Controls().Text(IDC_END)->SetText(pszEnd);
            ActionScope action(Dlg());
            Dlg().Range().ApplySelection();
        };
        range("40", "97");
        QCoreApplication::processEvents();  // the list shows Start
        check("a new range");
        {
            ModalAnswer move([](QWidget* pModal) {
                // Dialog controls are named by their ids just as the window's are, so they can be
                // found by number. The text is the position the selected entries move to.
                pModal->findChild<QLineEdit*>(QString::number(IDC_DLG_EDIT))->setText("2");
                pModal->findChild<QAbstractButton*>(QString::number(IDOK))->click();
            });
            Button(IDC_EDIT_MOVE)->click();
            QVERIFY(move.Answered());
        }
        QCOMPARE(Cell(1, 1), QStringLiteral("walk") + Cell(1, 1).mid(4));
        QCoreApplication::processEvents();  // the list shows the moved rows
        // The moved rows are shown, the range stays at 40 .. 97.
        check("a Move", false);
        // Index 39 is entry 40, the Start of the range, so painted rows are on screen again after
        // the Move took the list elsewhere.
        List()->scrollTo(List()->model()->index(39, 0), QAbstractItemView::PositionAtTop);
        check("a scroll to Start");
        List()->scrollToBottom();
        range("70", "200");
        QCoreApplication::processEvents();
        // The events processed just before make the list show the new Start, entry 70, and so undo
        // the first scroll. Scrolling a second time brings the end of the range on screen.
        List()->scrollToBottom();
        check("a scroll");
        // It is switched off here, ahead of the guard, so that the next line can check that the
        // view gives up its selection as soon as nobody listens. The guard then sets the same
        // value once more.
        QAccessible::setActive(false);
        QVERIFY(!List()->selectionModel()->hasSelection());
    }

    // A screen reader opens the Ext list, walks its items and chooses one,
    // which Add then uses; a typed text outlives a look at the list.
    void ScreenReadersChooseAnExtFromItsList() {
        QAccessibleInterface* pExt = QAccessible::queryAccessibleInterface(Combo());
        QCOMPARE(pExt->role(), QAccessible::ComboBox);
        QAccessibleActionInterface* pActions = pExt->actionInterface();
        QVERIFY(pActions);
        QVERIFY(pActions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        // The popup may appear only after events have run, so its visibility is polled and not
        // read once. The expanded state is checked as well, because that is how a listener learns
        // that the list is open.
        const auto open = [&]() {
            pActions->doAction(QAccessibleActionInterface::showMenuAction());
            QTRY_VERIFY(Combo()->view()->isVisible());
            QVERIFY(pExt->state().expanded);
        };
        const auto close = [&]() {
            pActions->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(!Combo()->view()->isVisible());
        };

        open();
        QAccessibleInterface* pList = pExt->child(0);
        QVERIFY(pList);
        QCOMPARE(pList->role(), QAccessible::List);
        QCOMPARE(pList->parent(), pExt);
        QCOMPARE(pExt->indexOfChild(pList), 0);
        QStringList items;
        QAccessibleInterface* pPng = nullptr;
        // The popup may have children that are no items, such as scroll bars, or empty places;
        // both are skipped. The interface of png is kept on the way because the choice is made
        // through it, with no mouse or key involved.
        for (int i = 0; i < pList->childCount(); ++i) {
            QAccessibleInterface* pItem = pList->child(i);
            if (!pItem || pItem->role() != QAccessible::ListItem) continue;
            items << pItem->text(QAccessible::Name);
            if (items.constLast() == QLatin1String("png")) pPng = pItem;
        }
        QCOMPARE(items, QStringList({"tga", "tif", "gif", "jpg", "bmp", "psd", "rgb", "png", "rla",
                                     "cin", "yuv"}));
        QVERIFY(pPng && pPng->actionInterface());
        pPng->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        close();
        QCOMPARE(Combo()->currentText(), QStringLiteral("png"));
        QCOMPARE(pExt->text(QAccessible::Name), QStringLiteral("Ext"));
        QCOMPARE(pExt->text(QAccessible::Value), QStringLiteral("png"));
        TypeInto(Edit(IDC_PREFIX), "walk");
        Button(IDC_EDIT_ADD)->click();
        // The run's first name is the prefix followed by the first frame, 0, padded to the 4
        // digits of the Digits field: "walk" and "0000".
        QCOMPARE(Cell(0, 1), QStringLiteral("walk0000"));
        QCOMPARE(Cell(0, 2), QStringLiteral("png"));

        // The list opens on png, the item last chosen; closing it chooses
        // nothing.
        TypeInto(Combo()->lineEdit(), "exr");
        open();
        close();
        // "exr" is not among the items. If closing the popup put the current item back, the field
        // would read "png" here.
        QCOMPARE(pExt->text(QAccessible::Value), QStringLiteral("exr"));
    }

    // The tooltips written out again on purpose, not read from the window's
    // string table: the test checks the texts a user sees, so a wrong entry
    // in that table must not pass by being compared with itself.
    void Tooltips_data() {
        QTest::addColumn<int>("nId");
        QTest::addColumn<QString>("text");
        // The ids must be distinct, since each serves as the name of its row and a failure is
        // reported under it.
        const std::pair<int, const char*> tips[] = {
            {IDC_PREFIX, "File name prefix [with optional path]"},
            {IDC_START, "Start frame"},
            {IDC_END, "End frame"},
            {IDC_NUMBER, "Number of frames"},
            {IDC_MULTIPLIER, "Multiplier"},
            {IDC_FIRST, "Move to start of list"},
            {IDC_TO_END, "Move to end entry"},
            {IDC_LAST, "Move to last entry"},
            {IDC_NUMBER_DEFAULT, "Default number of entries"},
            {IDC_REST, "Make equal rest of entries"},
            {IDC_MULTIPLIER_DEFAULT, "Default multiplier value"},
            {IDC_FILE_NEW, "New"},
            {IDC_FILE_OPEN, "Open..."},
            {IDC_FILE_SAVE, "Save"},
            {IDC_FILE_SAVE_AS, "Save As..."},
            {IDC_FILE_MERGE, "Merge..."},
            {IDC_ABOUT, "About..."},
            {IDC_TO_START, "Change to Start value"},
            {IDC_DIGITS, "Number of trailing digits"},
            {IDC_EXT, "File name extension"},
            {IDC_FIRST_FRAME_DEFAULT, "Default begining value"},
            {IDC_EDIT_ADD, "Add a Number of frames at Start position"},
            {IDC_EDIT_DELETE, "Delete selected entries"},
            {IDC_EDIT_MOVE, "Move selected entries to another position"},
            {IDC_EDIT_RESET, "Reset"},
            {IDC_EDIT_COMMENT, "Add comment"},
            {IDC_DIGITS_DEFAULT, "Default number of digits"},
            {IDC_CLOSE, "Close"},
            {IDC_EDIT_MULTIPLIER, "Change multiplier of selected entries"},
            {IDC_EDIT_REPLACE, "Replace selected entries"},
            {IDC_DECREMENT, "Decremental numbering"},
            {IDC_FIRST_FRAME, "First frame number"},
            {IDC_EVERY_NTH, "Every Nth frame"},
            {IDC_NUMBER_ANCHOR, "Set Number anchor ON/OFF"},
            {IDC_END_ANCHOR, "Set End anchor ON/OFF"},
            {IDC_EVERY_NTH_DEFAULT, "Default Nth value"},
            {ID_HELP, "Help (F1)"},
        };
        for (auto [nId, pszText] : tips)
            QTest::newRow(qPrintable(QString::number(nId))) << nId << QString(pszText);
    }

    void Tooltips() {
        QFETCH(int, nId);
        QFETCH(QString, text);
        QWidget* pWidget = Control(nId);
        // Hovering the combo box means hovering its edit part.
        if (auto* pCombo = qobject_cast<QComboBox*>(pWidget)) pWidget = pCombo->lineEdit();
        // The event is what Qt sends after the mouse has rested on a widget. Sending it directly
        // saves the delay and does not depend on where the real mouse is.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), pWidget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(pWidget, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), text);
        // The tooltip belongs to the application, not to the window that init() replaces for the
        // next row. Left open, it could satisfy that row's visibility check with the wrong text.
        QToolTip::hideText();
    }

    void NoTooltipsOnListSpinsOrBackground() {
        // childAt() finds no widget at the background point and gives null; the loop below puts
        // the window itself in its place.
        std::vector<QWidget*> places = {List()->viewport(), List()->header(),
                                        Window().childAt(BackgroundPoint())};
        for (int nSpin : {IDC_DIGITS_SPIN, IDC_MULTIPLIER_SPIN, IDC_FIRST_FRAME_SPIN,
                          IDC_START_SPIN, IDC_NUMBER_SPIN, IDC_END_SPIN, IDC_EVERY_NTH_SPIN})
            places.push_back(Control(nSpin)->findChild<QToolButton*>());
        // Labels, group boxes and sunken panels.
        for (QLabel* p : Window().findChildren<QLabel*>()) places.push_back(p);
        for (QGroupBox* p : Window().findChildren<QGroupBox*>()) places.push_back(p);
        // Labels and the list are QFrames too. Comparing the meta object picks the plain frames
        // alone, which are the sunken panels.
        for (QFrame* p : Window().findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
            if (p->metaObject() == &QFrame::staticMetaObject) places.push_back(p);
        // The places are gathered by searching the window. A search that found next to nothing
        // would let the loop pass without testing much, so a minimum is required.
        QVERIFY(places.size() > 30);
        QToolTip::hideText();
        // hideText() does not take a visible tip away at once. Without the wait, a tip still
        // fading from before would be counted against the first place.
        QTRY_VERIFY(!QToolTip::isVisible());
        for (QWidget* pPlace : places) {
            QWidget* pTarget = pPlace ? pPlace : &Window();
            QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), pTarget->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(pTarget, &hover);
            QVERIFY2(!QToolTip::isVisible(), qPrintable(pTarget->metaObject()->className()));
        }
    }

    void TypedTextRespectsLimitsAndDigits_data() {
        QTest::addColumn<int>("nId");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Most rows type more than the field takes and expect the front part to stay, because the
        // surplus key presses are dropped: 50 letters leave 42, "tgax" leaves "tga".
        QTest::newRow("Prefix") << IDC_PREFIX << QString(50, QLatin1Char('p'))
                                << QString(42, QLatin1Char('p'));
        QTest::newRow("Ext") << IDC_EXT << "tgax"
                             << "tga";
        QTest::newRow("Digits") << IDC_DIGITS << "23"
                                << "2";
        QTest::newRow("Multiplier") << IDC_MULTIPLIER << "1234"
                                    << "123";
        QTest::newRow("1st Frame") << IDC_FIRST_FRAME << "1234567"
                                   << "12345";
        QTest::newRow("Start") << IDC_START << "1234567"
                               << "12345";
        QTest::newRow("Number") << IDC_NUMBER << "1234567"
                                << "12345";
        QTest::newRow("End") << IDC_END << "1234567"
                             << "12345";
        QTest::newRow("Every Nth, no limit") << IDC_EVERY_NTH << "12345678901234"
                                             << "12345678901234";
        // Letters, the minus sign, the space and the dot are refused one by one and the digits
        // around them stay, so "a1-b2 c." ends as "12". A minus that got through would allow
        // negative counts.
        QTest::newRow("letters refused") << IDC_NUMBER << "a1-b2 c."
                                         << "12";
        QTest::newRow("letters in Every Nth") << IDC_EVERY_NTH << "x9y"
                                              << "9";
    }

    void TypedTextRespectsLimitsAndDigits() {
        QFETCH(int, nId);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        GiveEntries(1);  // so that the Start edit takes input
        QWidget* pField = nId == IDC_EXT ? static_cast<QWidget*>(Combo()->lineEdit()) : Edit(nId);
        TypeInto(pField, typed);
        QCOMPARE(nId == IDC_EXT ? Combo()->currentText() : Edit(nId)->text(), shown);
    }

    void ExtComboHoldsItsItemsInOrder() {
        const QStringList expected = {"tga", "tif", "gif", "jpg", "bmp", "psd",
                                      "rgb", "png", "rla", "cin", "yuv"};
        QStringList items;
        for (int i = 0; i < Combo()->count(); ++i) items << Combo()->itemText(i);
        QCOMPARE(items, expected);
        // Typing keeps what is typed: no completion, no new item on Enter.
        TypeInto(Combo()->lineEdit(), "t");
        // By default an editable combo box adds the typed text as a new item on Enter, and its
        // completer would turn "t" into "tga". The text "t" and the unchanged count of 11 show
        // that neither happens.
        QTest::keyClick(Combo()->lineEdit(), Qt::Key_Return);
        QCOMPARE(Combo()->currentText(), QStringLiteral("t"));
        QCOMPARE(Combo()->count(), 11);
    }

    void ResetAsksAndNoKeepsTheDocument() {
        GiveEntries(1);
        QVERIFY(Control(IDC_EDIT_RESET)->isEnabled());
        QString shown, caption;
        // The callback just records what it sees, and the comparisons come after the box is gone.
        // A failing QCOMPARE inside it would return before the button is pressed, and the box
        // would stay open with the click still waiting for it.
        ModalAnswer answer([&](QWidget* pModal) {
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            if (pBox) {
                shown = pBox->text();
                caption = pBox->windowTitle();
            }
            PressMessageButton(pModal, QMessageBox::No);
        });
        QTest::mouseClick(Button(IDC_EDIT_RESET), Qt::LeftButton);
        // Without this, a Reset that asked nothing would be told only by the empty texts that
        // follow.
        QVERIFY(answer.Answered());
        QCOMPARE(shown, QStringLiteral("Are you sure you want reset? No undo."));
        QCOMPARE(caption, QStringLiteral("Warning"));
        QCOMPARE(List()->model()->rowCount(), 2);
        QCOMPARE(Cell(0, 1), QStringLiteral("walk001"));
        QVERIFY(Control(IDC_EDIT_RESET)->isEnabled());
        QCOMPARE(Window().windowTitle(), QStringLiteral("Framewright - Untitled.ifl"));
    }

    void AddInsertsTheTypedRun() {
        TypeInto(Edit(IDC_PREFIX), "walk");
        TypeInto(Combo()->lineEdit(), "tga");
        // Enter makes the editor take the 2 before Add is clicked. The prefix and the extension
        // need none, since Add reads them as they stand.
        TypeInto(Edit(IDC_NUMBER), "2");
        QTest::keyClick(Edit(IDC_NUMBER), Qt::Key_Return);
        QTest::mouseClick(Button(IDC_EDIT_ADD), Qt::LeftButton);
        QCOMPARE(List()->model()->rowCount(), 3);
        QCOMPARE(Cell(0, 0), QStringLiteral("1"));
        QCOMPARE(Cell(0, 1), QStringLiteral("walk0000"));
        QCOMPARE(Cell(1, 1), QStringLiteral("walk0001"));
        QCOMPARE(Cell(1, 2), QStringLiteral("tga"));
        // The multiplier is 1, the default, and a multiplier of 1 is shown as an empty cell.
        QCOMPARE(Cell(1, 3), QString());
        QCOMPARE(Cell(2, 0), QStringLiteral("End >"));
        QVERIFY(Edit(IDC_START)->isEnabled());
        QVERIFY(Control(IDC_EDIT_RESET)->isEnabled());
    }

    void SteppingNumberMovesEnd() {
        GiveEntries(5);
        Edit(IDC_NUMBER)->setFocus();
        QTest::keyClick(Edit(IDC_NUMBER), Qt::Key_Up);
        // Start is 1 and the step is 1, so with Number 2 the range ends at 1 + (2 - 1) * 1 = 2.
        QCOMPARE(Edit(IDC_NUMBER)->text(), QStringLiteral("2"));
        QCOMPARE(Edit(IDC_END)->text(), QStringLiteral("2"));
        // An arrow click does the same as the key.
        QTest::mouseClick(Control(IDC_NUMBER_SPIN)->findChildren<QToolButton*>().at(0),
                          Qt::LeftButton);
        QCOMPARE(Edit(IDC_NUMBER)->text(), QStringLiteral("3"));
        QCOMPARE(Edit(IDC_END)->text(), QStringLiteral("3"));
        // Number 3 from Start 1 covers the first three of the six rows, the "End >" row not among
        // them.
        QCOMPARE(Highlights(), (std::vector<bool>{true, true, true, false, false, false}));
        QTest::keyClick(Edit(IDC_NUMBER), Qt::Key_Down);
        QCOMPARE(Edit(IDC_END)->text(), QStringLiteral("2"));
    }

    void HeldArrowStopsWhenABoxOpens() {
        GiveEntries(300);
        TypeInto(Edit(IDC_EVERY_NTH), "");
        // Every box that opens is counted and answered OK.
        QStringList boxes;
        QTimer answerer;
        // How many boxes will open is what the test wants to find out, so a timer looks for an
        // active one every 20 milliseconds and answers each. It also fires inside the event loop
        // of an open box, which is what lets the mouse press come back.
        connect(&answerer, &QTimer::timeout, [&]() {
            if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << pBox->text();
                PressMessageButton(pBox, QMessageBox::Ok);
            }
        });
        answerer.start(20);
        auto* pUp = Control(IDC_NUMBER_SPIN)->findChildren<QToolButton*>().at(0);
        QTest::mousePress(pUp, Qt::LeftButton);
        // Held for well over the repeat delay and many repeat intervals.
        QTest::qWait(1500);
        QTest::mouseRelease(pUp, Qt::LeftButton);
        // A repeat that was already under way gets time to open its box before the timer stops and
        // the boxes are counted.
        QTest::qWait(300);
        answerer.stop();
        QCOMPARE(boxes, QStringList{QStringLiteral("Please enter an integer.")});
        QVERIFY(!pUp->isDown());
        const int nNumber = Edit(IDC_NUMBER)->text().toInt();
        // Either value is accepted, as the step may or may not have been taken when the box opens.
        // What must not happen is a run of further steps, and End has to agree with Number in both
        // cases.
        QVERIFY2(nNumber == 1 || nNumber == 2, qPrintable(Edit(IDC_NUMBER)->text()));
        QCOMPARE(Edit(IDC_END)->text(), Edit(IDC_NUMBER)->text());
    }

    void EnterInStartEditRecomputes() {
        GiveEntries(5);
        TypeInto(Edit(IDC_START), "3");
        // Typing alone recomputes nothing: End still shows the old 1 although Start reads 3. Enter
        // brings the two together, and with Number 1 the range is entry 3 by itself, row 2.
        QCOMPARE(Edit(IDC_END)->text(), QStringLiteral("1"));
        QTest::keyClick(Edit(IDC_START), Qt::Key_Return);
        QCOMPARE(Edit(IDC_END)->text(), QStringLiteral("3"));
        QCOMPARE(Highlights(), (std::vector<bool>{false, false, true, false, false, false}));
        QVERIFY(Window().isVisible());
    }

    void ListClicksChangeNoSelection() {
        GiveEntries(5);
        const std::vector<bool> before = Highlights();
        QWidget* pViewport = List()->viewport();
        // visualRect() is in viewport coordinates, and the viewport is the widget that receives
        // the mouse events of a scrolling view. The clicks therefore go there and not to the list
        // itself.
        const QPoint row3 = List()->visualRect(List()->model()->index(3, 1)).center();
        // No press may reach the view itself: it would make a row current
        // and report the press and click.
        QSignalSpy pressed(List(), &QAbstractItemView::pressed);
        QSignalSpy clicked(List(), &QAbstractItemView::clicked);
        QSignalSpy doubleClicked(List(), &QAbstractItemView::doubleClicked);
        QTest::mouseClick(pViewport, Qt::LeftButton, {}, row3);
        QTest::mouseClick(pViewport, Qt::RightButton, {}, row3);
        QTest::mouseClick(pViewport, Qt::MiddleButton, {}, row3);
        QTest::mouseDClick(pViewport, Qt::LeftButton, {}, row3);
        QCOMPARE(Highlights(), before);
        QVERIFY(!List()->selectionModel()->hasSelection());
        // A click that gave the list the focus would take the keyboard away from the fields, so
        // the focus has to remain elsewhere.
        QVERIFY(QApplication::focusWidget() != List());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(doubleClicked.count(), 0);
        QVERIFY(!List()->currentIndex().isValid());
    }

    void ListRepaintsTheChangedRowsOnScreen() {
        GiveEntries(200);
        QTest::qWait(50);
        // What the window shows: the picture its own repaints left behind.
        auto shown = [this]() {
            // Pending repaints are delivered first, then the window's surface is read as it
            // stands. Window().grab() would not do: it renders the whole window afresh and so
            // would hide a row that was never told to repaint.
            QCoreApplication::processEvents();
            return Window().screen()->grabWindow(Window().winId()).toImage();
        };
        const QColor highlight =
            QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        auto highlighted = [&](const QImage& image, int nRow) {
            const QRect cell = List()->visualRect(List()->model()->index(nRow, 1));
            // The top of the cell: the last row on screen may show only that.
            const int y = std::min(cell.top() + 1, List()->viewport()->height() - 1);
            // The captured image covers the whole window, so the viewport position is mapped to
            // the window. The point lies close to the right edge of the cell, since it has to hit
            // the background and not a letter.
            const QPoint at = List()->viewport()->mapTo(&Window(), QPoint(cell.right() - 2, y));
            return image.pixelColor(at) == highlight;
        };
        const QModelIndex last = List()->indexAt(QPoint(0, List()->viewport()->height() - 1));
        QVERIFY(last.isValid());
        const int nLast = last.row();
        // The range moves from the first rows to the last row on screen and
        // the one before it, and back.
        TypeInto(Edit(IDC_NUMBER), "2");
        QTest::keyClick(Edit(IDC_NUMBER), Qt::Key_Return);
        QImage image = shown();
        QVERIFY(highlighted(image, 0) && highlighted(image, 1) && !highlighted(image, 2));
        // nLast is a row from 0, while Start counts from 1. If the last row on screen is 20, Start
        // 20 and Number 2 select the rows 19 and 20, the last two visible ones.
        TypeInto(Edit(IDC_START), QString::number(nLast));
        QTest::keyClick(Edit(IDC_START), Qt::Key_Return);
        image = shown();
        QVERIFY(!highlighted(image, 0) && !highlighted(image, 1));
        // The model is asked before the picture is, so a failure tells a wrong selection apart
        // from a right one that was not painted.
        QVERIFY(RowHighlighted(nLast - 1) && RowHighlighted(nLast));
        QVERIFY(highlighted(image, nLast - 1));
        QVERIFY(highlighted(image, nLast));
        QVERIFY(!highlighted(image, nLast - 2));
        TypeInto(Edit(IDC_START), "1");
        QTest::keyClick(Edit(IDC_START), Qt::Key_Return);
        image = shown();
        QVERIFY(highlighted(image, 0) && highlighted(image, 1));
        QVERIFY(!highlighted(image, nLast - 1));
        QVERIFY(!highlighted(image, nLast));
    }

    void EnterAndEscapeLeaveTheWindowOpen() {
        GiveEntries(5);
        TypeInto(Edit(IDC_START), "3");
        QTest::keyClick(Edit(IDC_START), Qt::Key_Return);
        // Enter on a focused button presses nothing, not even CLOSE; a box
        // would mean that Add ran.
        bool bBoxShown = false;
        // No box is expected. This one closes any that does open, so that a wrongly triggered
        // command ends in a failed check and not in a test that hangs.
        ModalAnswer stray([&](QWidget* pModal) {
            bBoxShown = true;
            pModal->close();
        });
        for (int nId : {IDC_FIRST, IDC_CLOSE, IDC_EDIT_ADD}) {
            Control(nId)->setFocus();
            QTest::keyClick(Control(nId), Qt::Key_Return);
            QTest::keyClick(Control(nId), Qt::Key_Enter);
            QTest::keyClick(Control(nId), Qt::Key_Escape);
        }
        QTest::keyClick(Edit(IDC_PREFIX), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(Window().isVisible());
        QVERIFY(!bBoxShown);
        // The First button would have set Start back to 1, and Add would have made the list longer
        // than its five entries and the "End >" row.
        QCOMPARE(Edit(IDC_START)->text(), QStringLiteral("3"));
        QCOMPARE(List()->model()->rowCount(), 6);
    }

    void AnchorClickSwapsBoth() {
        // One of the two anchors is always on in these steps. Unlike a radio button, the one that
        // is on can be clicked off, and the other then takes over; the second and the third click
        // check this for each of them.
        QTest::mouseClick(Button(IDC_END_ANCHOR), Qt::LeftButton);
        QVERIFY(Button(IDC_END_ANCHOR)->isChecked());
        QVERIFY(!Button(IDC_NUMBER_ANCHOR)->isChecked());
        QTest::mouseClick(Button(IDC_END_ANCHOR), Qt::LeftButton);
        QVERIFY(!Button(IDC_END_ANCHOR)->isChecked());
        QVERIFY(Button(IDC_NUMBER_ANCHOR)->isChecked());
        QTest::mouseClick(Button(IDC_NUMBER_ANCHOR), Qt::LeftButton);
        QVERIFY(!Button(IDC_NUMBER_ANCHOR)->isChecked());
        QVERIFY(Button(IDC_END_ANCHOR)->isChecked());
    }

    void AnchorsLookPressedWhileOn() {
        // The mean brightness of a button's picture, 0 to 255.
        auto brightness = [](QWidget* pButton) {
            const QImage image = pButton->grab().toImage();
            qint64 nSum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) nSum += qGray(image.pixel(x, y));
            return double(nSum) / (image.width() * image.height());
        };
        QVERIFY(Button(IDC_NUMBER_ANCHOR)->isChecked());
        QVERIFY(!Button(IDC_END_ANCHOR)->isChecked());
        // The pictures of the Number anchor are kept for the pixel comparison below, where both
        // have the same size because they show the same button. The End anchor goes through the
        // opposite change at the same click.
        const QImage numberOn = Control(IDC_NUMBER_ANCHOR)->grab().toImage();
        const double nNumberOn = brightness(Control(IDC_NUMBER_ANCHOR));
        const double nEndOff = brightness(Control(IDC_END_ANCHOR));
        QTest::mouseClick(Button(IDC_END_ANCHOR), Qt::LeftButton);
        QVERIFY(!Button(IDC_NUMBER_ANCHOR)->isChecked());
        const QImage numberOff = Control(IDC_NUMBER_ANCHOR)->grab().toImage();
        const double nNumberOff = brightness(Control(IDC_NUMBER_ANCHOR));
        const double nEndOn = brightness(Control(IDC_END_ANCHOR));
        // On is clearly darker than off, for either anchor, not by a shade.
        QVERIFY2(nNumberOff - nNumberOn > 40,
                 qPrintable(QString("%1 / %2").arg(nNumberOn).arg(nNumberOff)));
        QVERIFY2(nEndOff - nEndOn > 40, qPrintable(QString("%1 / %2").arg(nEndOn).arg(nEndOff)));
        // Most of the face differs.
        int nDiffering = 0;
        // A pixel counts when its grey value changes by more than 32 of 255; the comparison adds 1
        // or 0. More than half of the pixels must count, so a darker border or symbol alone does
        // not pass for a pressed look, even if it moves the mean.
        for (int y = 0; y < numberOn.height(); ++y)
            for (int x = 0; x < numberOn.width(); ++x)
                nDiffering += qAbs(qGray(numberOn.pixel(x, y)) - qGray(numberOff.pixel(x, y))) > 32;
        QVERIFY2(nDiffering * 2 > numberOn.width() * numberOn.height(),
                 qPrintable(QString::number(nDiffering)));
        const QString folder = QStringLiteral(FW_BUILD_DIR "/screenshots");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(numberOn.save(folder + "/anchor_on.png"));
        QVERIFY(numberOff.save(folder + "/anchor_off.png"));
    }

    void BitmapButtonsShowTheirStatePictures() {
        auto picture = [this](int nId) {
            return qobject_cast<ui::BitmapButton*>(Control(nId))->CurrentPictureName();
        };
        // The last letter of the picture name tells the state: X while the button is disabled, U
        // at rest, F with the focus and D while the mouse holds it down. The range commands are
        // disabled here because the list is empty.
        QCOMPARE(picture(IDC_EDIT_MOVE), QStringLiteral("EDIT_MOVEX"));
        QCOMPARE(picture(IDC_EDIT_DELETE), QStringLiteral("EDIT_DELETEX"));
        QCOMPARE(picture(IDC_EDIT_REPLACE), QStringLiteral("EDIT_REPLACEX"));
        QCOMPARE(picture(IDC_EDIT_MULTIPLIER), QStringLiteral("EDIT_MULTIPLIERX"));
        QCOMPARE(picture(IDC_EDIT_RESET), QStringLiteral("EDIT_RESETX"));
        QCOMPARE(picture(IDC_FILE_SAVE_AS), QStringLiteral("FILE_SAVE_ASU"));
        QCOMPARE(Control(IDC_FILE_SAVE_AS)->size(), QSize(20, 20));
        QCOMPARE(Control(IDC_EDIT_MULTIPLIER)->size(), QSize(30, 30));

        Control(IDC_EDIT_ADD)->setFocus();
        QCOMPARE(picture(IDC_EDIT_ADD), QStringLiteral("EDIT_ADDF"));
        // The button has the focus at this moment, so this also shows that pressed wins over
        // focused.
        QTest::mousePress(Control(IDC_EDIT_ADD), Qt::LeftButton);
        QCOMPARE(picture(IDC_EDIT_ADD), QStringLiteral("EDIT_ADDD"));
        // Released off the button, the press clicks nothing.
        QTest::mouseRelease(Control(IDC_EDIT_ADD), Qt::LeftButton, {}, QPoint(-20, -20));
        // The focus has to move away first, or the released button would show F again and not U.
        Control(IDC_PREFIX)->setFocus();
        QCOMPARE(picture(IDC_EDIT_ADD), QStringLiteral("EDIT_ADDU"));

        GiveEntries(3);
        QCOMPARE(picture(IDC_EDIT_MOVE), QStringLiteral("EDIT_MOVEU"));
        QCOMPARE(picture(IDC_EDIT_RESET), QStringLiteral("EDIT_RESETU"));
    }

    void WindowMenuOpensOnTheBackgroundOnly() {
        // The request a right-click makes, sent to the widget under the mouse
        // as the window system does.
        auto rightClick = [](QWidget* pTarget, QPoint at) {
            QContextMenuEvent request(QContextMenuEvent::Mouse, at, pTarget->mapToGlobal(at));
            QApplication::sendEvent(pTarget, &request);
        };
        // Qt passes a context menu event that a widget ignores on to its parent. A button that did
        // not keep the request would thus open the window's menu.
        rightClick(Control(IDC_FIRST), QPoint(3, 3));
        rightClick(Control(IDC_EDIT_ADD), QPoint(3, 3));
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activePopupWidget());
        // This is a precondition of the next step: a widget at the point would receive a real
        // right-click in place of the window.
        QVERIFY(!Window().childAt(BackgroundPoint()));
        rightClick(&Window(), BackgroundPoint());
        QTRY_COMPARE(QApplication::activePopupWidget(), Window().WindowMenu());
        // The file and edit commands in groups, each with its key, then
        // Close, then Help, Preview and About.
        QStringList items;
        // Each action becomes "text|key" in the portable spelling of the key, so the list reads
        // the same on every desktop. An action without a key ends in a bare bar, as About does.
        for (const QAction* pAction : Window().WindowMenu()->actions())
            items.append(pAction->isSeparator()
                             ? QStringLiteral("-")
                             : pAction->text() + QLatin1Char('|') +
                                   pAction->shortcut().toString(QKeySequence::PortableText));
        QCOMPARE(items, (QStringList{"&New|Ctrl+N",
                                     "&Open...|Ctrl+O",
                                     "&Save|Ctrl+S",
                                     "Sa&ve As...|Ctrl+Shift+S",
                                     "Mer&ge...|Ctrl+Shift+O",
                                     "-",
                                     "A&dd|Ins",
                                     "Add Existing &Frames...|Ctrl+Shift+E",
                                     "&Replace|Ctrl+R",
                                     "De&lete|Ctrl+D",
                                     "&Move...|Ctrl+M",
                                     "M&ultiplier...|Ctrl+T",
                                     "&Comment...|Ctrl+/",
                                     "R&eset|Ctrl+Shift+N",
                                     "-",
                                     "Close|Ctrl+W",
                                     "-",
                                     "&Help|F1",
                                     "&Preview...|F5",
                                     "&About Framewright...|"}));
        // Close there is the close request, which lets an unchanged document go.
        Window().WindowMenu()->hide();
        Window().CommandAction(IDC_CLOSE)->trigger();
        QTRY_VERIFY(!Window().isVisible());
    }

    void AboutOpensFromButtonAndMenu() {
        // The menu way triggers the last action, so About has to remain at the end of the menu.
        // Each pass arms its own answer, because each opens a box of its own.
        for (int nWay = 0; nWay < 2; ++nWay) {
            QString title;
            ModalAnswer answer([&](QWidget* pModal) {
                title = pModal->windowTitle();
                pModal->close();
            });
            if (nWay == 0)
                QTest::mouseClick(Button(IDC_ABOUT), Qt::LeftButton);
            else
                Window().WindowMenu()->actions().constLast()->trigger();
            QVERIFY(answer.Answered());
            QCOMPARE(title, QStringLiteral("About Framewright"));
        }
    }

    void PreviewOpensFromF5AndTheMenuAndChangesNothing() {
        auto preview = [this]() {
            // The preview is a window of its own that has the editor as its parent, so it turns up
            // among the children. It is looked up anew on each call, since a pointer kept from
            // before a close() might no longer be good. The cast below gives both returns the same
            // type, which the lambda needs.
            for (QWidget* w : Window().findChildren<QWidget*>())
                if (w->isWindow() &&
                    w->windowTitle().startsWith(QStringLiteral("Framewright Preview")))
                    return w;
            return static_cast<QWidget*>(nullptr);
        };
        const std::string strCaption = Window().windowTitle().toStdString();
        QTest::keyClick(Edit(IDC_PREFIX), Qt::Key_F5);
        QTRY_VERIFY(preview() && preview()->isVisible());
        // The editor has to remain usable while the preview is open. A modal window would block
        // it.
        QVERIFY(!preview()->isModal());
        preview()->close();
        for (QAction* pAction : Window().WindowMenu()->actions())
            if (pAction->text() == QStringLiteral("&Preview...")) pAction->trigger();
        QTRY_VERIFY(preview() && preview()->isVisible());
        preview()->close();
        // The preview was opened twice by now. Title, modified flag, untitled state and a field
        // are compared with the state at the start, so merely looking must not count as an edit.
        QCOMPARE(Window().windowTitle().toStdString(), strCaption);
        QVERIFY(!Dlg().Document().IsModified());
        QVERIFY(Dlg().Document().IsUntitled());
        QCOMPARE(Edit(IDC_DIGITS)->text(), QStringLiteral("4"));
    }

    void HelpOpensFromF1AndTheHelpButton() {
        auto helpWindow = [this]() { return Window().findChild<QWidget*>("HelpWindow"); };
        QTest::keyClick(Edit(IDC_PREFIX), Qt::Key_F1);
        QTRY_VERIFY(helpWindow() && helpWindow()->isVisible());
        helpWindow()->close();
        // Closing deletes the help window and does not just hide it, and so the search by name
        // finds nothing afterwards. The deletion may wait for the event loop, hence the repeated
        // try.
        QTRY_VERIFY(!helpWindow());
        QTest::mouseClick(Button(ID_HELP), Qt::LeftButton);
        QTRY_VERIFY(helpWindow() && helpWindow()->isVisible());
        QVERIFY(Window().isVisible());
        // It closes with Escape and Ctrl+W, as the preview does.
        for (const QKeySequence& key :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            // In the first round the window is still open from the button click above; in the
            // second the first key has closed it, and it is opened again.
            if (!helpWindow()) QTest::mouseClick(Button(ID_HELP), Qt::LeftButton);
            QTRY_VERIFY(helpWindow() && helpWindow()->isVisible());
            // A shortcut acts in the active window, so the key must not be sent before the help
            // window has become that.
            QVERIFY(QTest::qWaitForWindowActive(helpWindow()));
            QTest::keySequence(helpWindow(), key);
            QTRY_VERIFY2(!helpWindow(), qPrintable(key.toString()));
            QVERIFY(Window().isVisible());
        }
    }

    // The help page describes every command of the window menu under the
    // name the menu gives it, and every key of the window.
    void HelpCoversEveryCommandAndKey() {
        QTest::keyClick(Edit(IDC_PREFIX), Qt::Key_F1);
        QTextBrowser* pHelp = nullptr;
        // The assignment sits inside the repeated try, so the pointer is set by the very search
        // that succeeds and needs no second lookup. The extra parentheses mark it as intended.
        QTRY_VERIFY((pHelp = Window().findChild<QTextBrowser*>("HelpWindow")));
        const QString page = pHelp->toPlainText();
        QStringList missing;
        for (QAction* pAction : Window().WindowMenu()->actions()) {
            if (pAction->isSeparator()) continue;
            // The ampersand marks the access key and is not shown, so "Sa&ve As..." is looked for
            // as "Save As...". Missing names are gathered, and one failure then lists them
            // together.
            QString name = pAction->text().remove(QLatin1Char('&'));
            if (!page.contains(name)) missing << name;
        }
        // The window's actions carry the keys, and one action may have several, each of which the
        // page must name. The native spelling is used, as that is what a user of this desktop
        // reads.
        for (QAction* pAction : Window().actions())
            for (const QKeySequence& key : pAction->shortcuts())
                if (!page.contains(key.toString(QKeySequence::NativeText)))
                    missing << key.toString(QKeySequence::NativeText);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
        // Dropped images are taken, not refused.
        QVERIFY(page.contains(QStringLiteral("Drop one or more image files")));
        QVERIFY(QDir().mkpath(QStringLiteral(FW_BUILD_DIR "/screenshots")));
        for (const char* pszPart : {"menu", "preview"}) {
            pHelp->scrollToAnchor(QLatin1String(pszPart));
            QVERIFY(pHelp->grab().save(
                QStringLiteral(FW_BUILD_DIR "/screenshots/help_%1.png").arg(pszPart)));
        }
        pHelp->close();
    }

    void CloseButtonGoesThroughTheSavePrompt() {
        // GiveEntries() marks the document changed, which is the reason the Close button asks at
        // all. Cancel has to keep the window open, so the same window can be closed without a
        // question further down.
        GiveEntries(1);
        QString shown;
        ModalAnswer answer([&](QWidget* pModal) {
            if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) shown = pBox->text();
            PressMessageButton(pModal, QMessageBox::Cancel);
        });
        QTest::mouseClick(Button(IDC_CLOSE), Qt::LeftButton);
        QTRY_VERIFY(answer.Answered());
        QCOMPARE(shown, QStringLiteral("Save changes to Untitled.ifl?"));
        QVERIFY(Window().isVisible());
        // Unchanged, the document lets the window close without a question.
        Dlg().Document().SetModified(false);
        QTest::mouseClick(Button(IDC_CLOSE), Qt::LeftButton);
        QTRY_VERIFY(!Window().isVisible());
    }

    void MessageBoxesShowWhatTheEditorAsks() {
        // One row pairs what the editor asks for with what the Qt box has to show, names the
        // button to press and gives the result the editor must get back.
        struct Case {
            MsgIcon icon;
            MsgButtons buttons;
            QMessageBox::Icon qIcon;
            QMessageBox::StandardButtons qButtons;
            QMessageBox::StandardButton qDefault;
            QMessageBox::StandardButton press;
            MsgResult expected;
        };
        // The first two rows press a button that is not the default, so a result taken from the
        // default button and not from the pressed one would be noticed.
        const Case cases[] = {
            {MsgIcon::Warning, MsgButtons::YesNoCancel, QMessageBox::Warning,
             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
             QMessageBox::Cancel, MsgResult::Cancel},
            {MsgIcon::Warning, MsgButtons::YesNo, QMessageBox::Warning,
             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No, MsgResult::No},
            {MsgIcon::Error, MsgButtons::Ok, QMessageBox::Critical, QMessageBox::Ok,
             QMessageBox::Ok, QMessageBox::Ok, MsgResult::Ok},
        };
        for (const Case& c : cases) {
            bool bSeen = false;
            QWidget* pOwner = nullptr;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QMessageBox::StandardButtons buttons;
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
            QString text, caption;
            ModalAnswer answer([&](QWidget* pModal) {
                if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
                    bSeen = true;
                    pOwner = pBox->parentWidget();
                    icon = pBox->icon();
                    buttons = pBox->standardButtons();
                    // defaultButton() gives the button object; standardButton() turns it back into
                    // the enum value that the table holds.
                    defaultButton = pBox->standardButton(pBox->defaultButton());
                    text = pBox->text();
                    caption = pBox->windowTitle();
                }
                PressMessageButton(pModal, c.press);
            });
            // The call returns once the box is closed. The callback runs inside the box's event
            // loop, so the variables it fills are ready to be compared on the next lines.
            const MsgResult result = Dlg().GetPlatform().MessageBox(
                "Save changes to x.ifl?", "Framewright", c.icon, c.buttons);
            QVERIFY(bSeen);
            QCOMPARE(pOwner, &Window());
            QCOMPARE(icon, c.qIcon);
            QCOMPARE(buttons, c.qButtons);
            QCOMPARE(defaultButton, c.qDefault);
            QCOMPARE(text, QStringLiteral("Save changes to x.ifl?"));
            QCOMPARE(caption, QStringLiteral("Framewright"));
            QCOMPARE(result, c.expected);
        }
    }

    // A message quotes a file name, which may hold anything: it is shown as
    // text, never rendered (an <img> would make the window read the file).
    void MessagesShowNamesAsPlainText() {
        const std::string strText = "Save changes to <h1>big</h1><img src=\"/dev/zero\">.ifl?";
        // The start value differs from the expected one, so a callback that met no message box
        // cannot pass the check. AutoText is also the setting under which Qt guesses whether a
        // text is markup, which a name with tags would trigger.
        Qt::TextFormat format = Qt::AutoText;
        QString text;
        ModalAnswer answer([&](QWidget* pModal) {
            if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
                format = pBox->textFormat();
                text = pBox->text();
            }
            PressMessageButton(pModal, QMessageBox::Cancel);
        });
        Dlg().GetPlatform().MessageBox(strText, "Framewright", MsgIcon::Warning,
                                       MsgButtons::YesNoCancel);
        QVERIFY(answer.Answered());
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(text, QString::fromStdString(strText));
    }

    void AddExistingFramesRunsFromItsKeyAndFromADrop() {
        QVERIFY(m_dir.isValid());
        // Frame 3 is left out on purpose: the note has to report the gap, and the list must hold
        // three entries and not four.
        for (const char* pszName : {"walk.0001.tga", "walk.0002.tga", "walk.0004.tga"})
            WriteFile(m_dir.filePath(pszName), "x");
        QString title;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool bQtsOwn = true;
        QString boxTitle, boxText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        // The note box opens after the file dialog has closed, so its answer is armed from within
        // the dialog's callback, shortly before the dialog is accepted. A pointer allows this late
        // start and a second use for the drop.
        std::unique_ptr<ModalAnswer> pNote;
        auto answerNote = [&]() {
            return std::make_unique<ModalAnswer>([&](QWidget* pModal) {
                if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
                    boxTitle = pBox->windowTitle();
                    boxText = pBox->text();
                    icon = pBox->icon();
                    format = pBox->textFormat();
                }
                PressMessageButton(pModal, QMessageBox::Ok);
            });
        };
        ModalAnswer answer([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            if (!pDialog) {
                pModal->close();
                return;
            }
            title = pDialog->windowTitle();
            mode = pDialog->fileMode();
            // This option would be set if the editor itself insisted on Qt's dialog. It must not
            // be, although the application attribute from initTestCase() makes Qt's dialog appear
            // in the tests.
            bQtsOwn = pDialog->testOption(QFileDialog::DontUseNativeDialog);
            pDialog->setDirectory(m_dir.path());
            // "fileNameEdit" is the name of the input line inside Qt's own file dialog. A native
            // dialog has no such child, which is why the tests switch native dialogs off.
            pDialog->findChild<QLineEdit*>("fileNameEdit")->setText("walk.0002.tga");
            pNote = answerNote();
            // accept() is protected in QFileDialog but public in QDialog. The call through the
            // base class is virtual and still runs the file dialog's own checks.
            static_cast<QDialog*>(pDialog)->accept();
        });
        // The key works while an edit has the focus.
        QTest::keyClick(Edit(IDC_PREFIX), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(answer.Answered());
        QTRY_VERIFY(pNote && pNote->Answered());
        QCOMPARE(title, QStringLiteral("Add Existing Frames"));
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        // The desktop's dialog where it has one (the tests ask for Qt's).
        QVERIFY(!bQtsOwn);
        QCOMPARE(boxTitle, QStringLiteral("Framewright"));
        // Choosing one frame brings in the whole run it belongs to: the numbers go from 1 to 4,
        // three files exist and 3 is the gap. Each # stands for one digit of the number.
        QCOMPARE(boxText, QStringLiteral("Inserted 3 frames of walk.####.tga (1-4). Missing: 3."));
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(format, Qt::PlainText);  // file names are never markup
        QCOMPARE(List()->model()->rowCount(), 4);
        // Row 2 is the third entry. It holds frame 4, as the missing frame gets no entry.
        QCOMPARE(Cell(2, 1), m_dir.filePath("walk.0004"));
        QCOMPARE(Edit(IDC_PREFIX)->text(), m_dir.filePath("walk."));
        QCOMPARE(Dlg().Document().IsModified(), true);

        // A drop of one of the frames does the same at Start.
        pNote = answerNote();
        // The call shows its note and returns after it is answered, so the answer can be checked
        // at once, without waiting. The three frames go in before the three already there, which
        // makes 3 + 3 + 1 = 7 rows.
        Window().DropImageFiles({m_dir.filePath("walk.0001.tga")});
        QVERIFY(pNote->Answered());
        QCOMPARE(List()->model()->rowCount(), 7);
        QCOMPARE(Cell(0, 1), m_dir.filePath("walk.0001"));
        QCOMPARE(Cell(6, 0), QStringLiteral("End >"));
    }

    void QuestionClosedByItsCloseBoxAnswersNo() {
        // A closed box counts as its escape button: Cancel where there is one, otherwise No, and
        // for a box with a single button that button. A question that is closed must never count
        // as Yes.
        const std::pair<MsgButtons, MsgResult> cases[] = {
            {MsgButtons::YesNo, MsgResult::No},
            {MsgButtons::YesNoCancel, MsgResult::Cancel},
            {MsgButtons::Ok, MsgResult::Ok}};
        for (auto [buttons, expected] : cases) {
            bool bBox = false;
            ModalAnswer answer([&](QWidget* pModal) {
                bBox = qobject_cast<QMessageBox*>(pModal) != nullptr;
                // What the window manager's close box sends.
                QCloseEvent closing;
                QApplication::sendEvent(pModal, &closing);
            });
            const MsgResult result = Dlg().GetPlatform().MessageBox(
                "Are you sure? No undo.", "Warning", MsgIcon::Warning, buttons);
            QVERIFY(answer.Answered());
            QVERIFY(bBox);
            QCOMPARE(result, expected);
        }
    }

    void OpenDialogAddsTheSuffixAndWantsAnExistingFile() {
        QVERIFY(m_dir.isValid());
        WriteFile(m_dir.filePath("walk.ifl"), "walk0001.tga\r\n");
        FileDialogOptions options;
        options.strInitialName = "*.ifl";
        options.bMustExist = true;
        QStringList filters;
        QString suffix;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        ModalAnswer answer([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            // If some other modal window comes up, it is closed so that the blocked call below
            // returns, and the test fails on its checks and does not hang.
            if (!pDialog) {
                pModal->close();
                return;
            }
            filters = pDialog->nameFilters();
            suffix = pDialog->defaultSuffix();
            mode = pDialog->fileMode();
            pDialog->setDirectory(m_dir.path());
            // The name is typed without a suffix. The dialog adds the default one, so walk.ifl is
            // found, and being in existing-file mode it would not accept a name with no file
            // behind it.
            pDialog->findChild<QLineEdit*>("fileNameEdit")->setText("walk");
            static_cast<QDialog*>(pDialog)->accept();  // as the Open or Save button does
        });
        const std::optional<ChosenFile> chosen = Dlg().GetPlatform().OpenFileDialog(options);
        QVERIFY(answer.Answered());
        QCOMPARE(filters, (QStringList{"IFL Files (*.ifl)", "All Files (*.*)"}));
        QCOMPARE(suffix, QStringLiteral("ifl"));
        QCOMPARE(mode, QFileDialog::ExistingFile);
        QVERIFY(chosen);
        QCOMPARE(QString::fromStdString(chosen->strPathName), m_dir.filePath("walk.ifl"));
        QCOMPARE(chosen->strFileName, std::string("walk.ifl"));

        // A dialog that is closed without a choice has to give an empty optional, which callers
        // can tell from any chosen path.
        ModalAnswer cancel([](QWidget* pModal) { pModal->close(); });
        QVERIFY(!Dlg().GetPlatform().OpenFileDialog(options));
    }

    void SaveDialogOffersTheTitleAndConfirmsReplacing() {
        QVERIFY(m_dir.isValid());
        WriteFile(m_dir.filePath("old.ifl"), "x.tga\r\n");
        FileDialogOptions options;
        options.strInitialName = "Untitled.ifl";
        options.bOverwritePrompt = true;
        QString offered, question;
        ModalAnswer answer([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            if (!pDialog) {
                pModal->close();
                return;
            }
            pDialog->setDirectory(m_dir.path());
            QLineEdit* pName = pDialog->findChild<QLineEdit*>("fileNameEdit");
            // The offered name is read before it is overwritten, since this line is the one place
            // where the dialog shows what the editor proposed.
            offered = pName->text();
            pName->setText("old");
            // Replacing asks first; the answer comes from a second box.
            ModalAnswer confirm([&](QWidget* pBox) {
                if (auto* pMessage = qobject_cast<QMessageBox*>(pBox)) question = pMessage->text();
                PressMessageButton(pBox, QMessageBox::Yes);
            });
            // "old" becomes old.ifl, which exists, so accept() opens the question and waits for
            // it. The answer armed above is still in scope during that wait, and the file dialog
            // closes after the Yes.
            static_cast<QDialog*>(pDialog)->accept();  // as the Open or Save button does
        });
        const std::optional<ChosenFile> chosen = Dlg().GetPlatform().SaveFileDialog(options);
        QVERIFY(answer.Answered());
        QCOMPARE(offered, QStringLiteral("Untitled.ifl"));
        QVERIFY2(question.contains("old.ifl"), qPrintable(question));
        QVERIFY(chosen);
        QCOMPARE(QString::fromStdString(chosen->strPathName), m_dir.filePath("old.ifl"));
        QCOMPARE(chosen->strFileName, std::string("old.ifl"));
    }

    void WaitCursorComesAndGoes() {
        // The override cursors of an application form a stack. One Begin and one End must leave it
        // empty, or the wait cursor would stay over every window.
        Dlg().GetPlatform().BeginWaitCursor();
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        Dlg().GetPlatform().EndWaitCursor();
        QVERIFY(!QApplication::overrideCursor());
    }

    void FocusIdNamesTheFocusedControl() {
        // The focus is in the combo's inner line edit, which has no id of its own. The platform
        // has to report the id of the combo around it.
        Combo()->lineEdit()->setFocus();
        QCOMPARE(Dlg().GetPlatform().GetFocusId(), IDC_EXT);
        Dlg().GetPlatform().SetFocus(IDC_EVERY_NTH);
        QCOMPARE(QApplication::focusWidget(), Control(IDC_EVERY_NTH));
        QCOMPARE(Dlg().GetPlatform().GetFocusId(), IDC_EVERY_NTH);
    }

    void ColumnsFillTheListWidth() {
        const QHeaderView* pHeader = List()->header();
        int nTotal = 0;
        for (int c = 0; c < 4; ++c) {
            QVERIFY(pHeader->sectionSize(c) > 0);
            nTotal += pHeader->sectionSize(c);
        }
        // The four columns leave 20 border widths of the client width.
        QCOMPARE(nTotal, List()->maximumViewportSize().width() - 20);
        const QFontMetrics fm(List()->font());
        // The two narrow columns are as wide as a sample text in the list's font, so they follow a
        // change of the font.
        QCOMPARE(pHeader->sectionSize(2), fm.horizontalAdvance("EXTXX"));
        QCOMPARE(pHeader->sectionSize(3), fm.horizontalAdvance("XXXX"));
        // They keep their widths whatever is loaded.
        GiveEntries(200);
        QCOMPARE(pHeader->sectionSize(2), fm.horizontalAdvance("EXTXX"));
    }

    void ListModelPassesEachChangeThrough() {
        EntryTable table;
        ui::EntryListModel model(table);
        // The tester listens to the model's signals and checks the model's answers after each of
        // them, so every change below is also a check that rows and signals agree. A mismatch
        // fails the test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        table.InsertRow(0, "End >");
        std::vector<Entry> rows;
        for (int i = 0; i < 1000; ++i)
            rows.push_back(Entry::Make(std::to_string(i + 1), "f", "tga"));
        QCOMPARE(table.InsertRows(0, std::move(rows)), 1000);
        // One signal for the "End >" row and one for the thousand rows together. A signal for each
        // row would make the view lay itself out a thousand times.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(model.rowCount(), 1001);

        // A strided selection over many rows is one change.
        changed.clear();
        // This selects the rows 0, 3, 6 up to 897, 300 of them. The single dataChanged spans from
        // the first to the last, including the unselected rows in between.
        table.PaintSelection([](int nRow) { return nRow % 3 == 0 && nRow < 900; });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 0);
        QCOMPARE(changed[0][1].toModelIndex().row(), 897);
        QVERIFY(model.index(3, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(model.index(3, 2).data(Qt::ForegroundRole).isValid());
        QVERIFY(!model.index(4, 0).data(Qt::BackgroundRole).isValid());
        QCOMPARE(model.index(4, 2).data().toString(), QStringLiteral("tga"));
        // The view must not be able to select rows by itself; the selection belongs to the table
        // and is painted through the background and foreground roles.
        QVERIFY(!(model.flags(model.index(3, 0)) & Qt::ItemIsSelectable));

        // Removing the selected rows is one removal, and one change.
        changed.clear();
        QCOMPARE(table.RemoveSelectedFrom(0), 300);
        // A rowsRemoved signal names one unbroken block. A single one for 300 scattered rows thus
        // means that the remaining rows close up and one block goes, and 1001 - 300 = 701 rows are
        // left.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.rowCount(), 701);
        // A move changes cells and selected states: one dataChanged for both.
        changed.clear();
        // The rows 0 to 2 go in front of row 10. The rows 3 to 9 move up by three and the moved
        // ones land at 7 to 9, so nothing from row 10 on changes and the signal ends at 9.
        table.MoveRows({0, 1, 2}, 10);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 0);
        QCOMPARE(changed[0][1].toModelIndex().row(), 9);
        QCOMPARE(changed[0][2].value<QList<int>>(),
                 (QList<int>{Qt::DisplayRole, Qt::BackgroundRole, Qt::ForegroundRole}));
        table.SetCell(5, 1, "g");
        QCOMPARE(model.index(5, 1).data().toString(), QStringLiteral("g"));
        table.DeleteAllRows();
        QCOMPARE(model.rowCount(), 0);
    }

    void StartsWithTheCommandLineFile() {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath("walk.ifl");
        // Three lines give three entries and the "End >" row. The number after a file name is its
        // multiplier, and a line that starts with a semicolon is kept as a comment, shown whole in
        // the title column.
        WriteFile(path, "walk0001.tga\r\nwalk0002.tga 3\r\n;take two\r\n");
        // The window from init() is destroyed before the new one is built, so just one exists at a
        // time, as when the program is started with a file.
        m_pWindow.reset();
        m_pWindow = std::make_unique<ui::MainWindow>(m_app, QFile::encodeName(path).toStdString());
        Window().show();
        Window().Start();
        QCOMPARE(Window().windowTitle(), QStringLiteral("Framewright - walk.ifl"));
        QCOMPARE(List()->model()->rowCount(), 4);
        QCOMPARE(Cell(1, 1), QStringLiteral("walk0002"));
        QCOMPARE(Cell(1, 3), QStringLiteral("3"));
        QCOMPARE(Cell(2, 1), QStringLiteral(";take two"));
        QCOMPARE(Cell(3, 0), QStringLiteral("End >"));
    }

    void SavesAScreenshot() {
        GiveEntries(12);
        TypeInto(Edit(IDC_PREFIX), "walk");
        TypeInto(Combo()->lineEdit(), "tga");
        const QString folder = QStringLiteral(FW_BUILD_DIR "/screenshots");
        QVERIFY(QDir().mkpath(folder));
        const QImage shot = Window().grab().toImage();
        // The grabbed picture is in device pixels, the window's size is not. At a ratio of 2 the
        // picture is twice as wide and twice as high.
        QCOMPARE(shot.size(), Window().size() * Window().devicePixelRatio());
        QVERIFY(shot.save(folder + "/main_window.png"));
    }

    // Save As makes the document untitled to ask for a name; cancelled, the
    // images are still looked for in the list's folder, not the working one.
    void MarksKeepTheListsFolderWhenSaveAsIsCancelled() {
        QTemporaryDir elsewhere;
        const QString strWorking = QDir::currentPath();
        // The working folder is an empty one during this test. If the names were resolved against
        // it, a.tga would be reported missing as well, and the expected marks could not come out.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        WriteFile(m_dir.filePath("a.tga"), "");
        const QString strList = m_dir.filePath("kept.ifl");
        WriteFile(strList, "a.tga\r\nb.tga\r\n");
        StartOn(strList);
        QCOMPARE(SettledMarks(), QStringList({"", "missing", ""}));
        ModalAnswer cancel([](QWidget* pModal) { pModal->close(); });
        Button(IDC_FILE_SAVE_AS)->click();
        QVERIFY(cancel.Answered());
        QVERIFY(Dlg().Document().IsUntitled());
        QEvent activate(QEvent::WindowActivate);
        // Activation makes the window check the images again. It is sent by hand so that a check
        // surely runs while the document is untitled, and the same marks must come back.
        QApplication::sendEvent(&Window(), &activate);
        QCOMPARE(SettledMarks(), QStringList({"", "missing", ""}));
        QCOMPARE(List()->model()->index(1, 1).data(Qt::ToolTipRole).toString(),
                 "Image missing: " + m_dir.filePath("b.tga"));
        // The working folder is shared by the whole process and has to be put back for the tests
        // that follow, and before the temporary folder it points to is deleted.
        QVERIFY(QDir::setCurrent(strWorking));
    }

    // Save As into another folder: the same names now name that folder's
    // images, and the marks follow without another command, also where the
    // desktop's save dialog never takes the activation from the window (a
    // portal's dialog in another process), which would check them again.
    void MarksFollowSaveAsIntoAnotherFolder() {
        QTemporaryDir other;
        WriteFile(m_dir.filePath("a.tga"), "");
        // Each folder has just one of the two images, so the marks must swap: b is missing next to
        // the old list, a next to the new one. Marks left over from the old folder cannot look
        // right by chance.
        WriteFile(other.filePath("b.tga"), "");
        const QString strList = m_dir.filePath("moved.ifl");
        WriteFile(strList, "a.tga\r\nb.tga\r\n");
        StartOn(strList);
        QCOMPARE(SettledMarks(), QStringList({"", "missing", ""}));
        struct NoActivation : QObject {
            bool eventFilter(QObject*, QEvent* pEvent) override {
                // Returning true swallows the event, so the window never sees an activation while
                // the filter is installed. The new marks must then come from the saving itself.
                return pEvent->type() == QEvent::WindowActivate;
            }
        } noActivation;
        Window().installEventFilter(&noActivation);
        ModalAnswer answer([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            if (!pDialog) {
                pModal->close();
                return;
            }
            pDialog->setDirectory(other.path());
            pDialog->findChild<QLineEdit*>("fileNameEdit")->setText("moved");
            static_cast<QDialog*>(pDialog)->accept();
        });
        Button(IDC_FILE_SAVE_AS)->click();
        QVERIFY(answer.Answered());
        QCOMPARE(Dlg().Document().GetPathName(),
                 QFile::encodeName(other.filePath("moved.ifl")).toStdString());
        QVERIFY(QFileInfo::exists(other.filePath("moved.ifl")));
        QCOMPARE(SettledMarks(), QStringList({"missing", "", ""}));
        Window().removeEventFilter(&noActivation);
    }

    // A command is followed by a check of its own, which the event loop runs
    // with nobody asking: an image that appeared meanwhile loses its mark.
    void MarksAreCheckedAgainAfterACommand() {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.tga"), "");
        const QString strList = dir.filePath("later.ifl");
        WriteFile(strList, "a.tga\r\nb.tga\r\n");
        StartOn(strList);
        Window().Marks().Settle();
        QCOMPARE(MarkDescriptions(), QStringList({"", "missing", ""}));
        WriteFile(dir.filePath("b.tga"), "here now");
        // With Start at 3 the new entry goes in behind a and b, so these keep the rows 0 and 1
        // that are read at the end.
        TypeInto(Edit(IDC_START), "3");
        QTest::keyClick(Edit(IDC_START), Qt::Key_Return);
        TypeInto(Edit(IDC_PREFIX), "a");
        TypeInto(Combo()->lineEdit(), "tga");
        Button(IDC_EDIT_ADD)->click();
        QCOMPARE(List()->model()->rowCount(), 4);
        // The new entry is a0000.tga, which does not exist and has a mark of its own, so just the
        // first two rows are compared. There is no Settle() here; the repeated try merely lets the
        // event loop run.
        QTRY_COMPARE(MarkDescriptions().mid(0, 2), QStringList({"", ""}));
    }

    // Plain, missing, selected, and selected and missing rows all read on a
    // light desktop and on a dark one the editor turns to while it runs.
    void ListReadsOnLightAndDarkPalettes() {
        WriteFile(m_dir.filePath("a.tga"), "");
        const QString strList = m_dir.filePath("shades.ifl");
        WriteFile(strList, "a.tga\r\nb.tga\r\na.tga\r\nb.tga\r\n");
        StartOn(strList);
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
        TypeInto(Edit(IDC_START), "3");
        QTest::keyClick(Edit(IDC_START), Qt::Key_Return);
        TypeInto(Edit(IDC_NUMBER), "2");
        QTest::keyClick(Edit(IDC_NUMBER), Qt::Key_Return);
        Window().Marks().Settle();
        // The four entries now cover the four cases: row 0 is plain, row 1 missing, row 2
        // selected, and row 3 both selected and missing. Row 4 is the "End >" line.
        QCOMPARE(Highlights(), (std::vector<bool>{false, false, true, true, false}));

        QPalette dark;
        for (auto [role, colour] : {std::pair{QPalette::Window, QColor(53, 53, 53)},
                                    {QPalette::WindowText, QColor(230, 230, 230)},
                                    {QPalette::Base, QColor(30, 30, 30)},
                                    {QPalette::AlternateBase, QColor(45, 45, 45)},
                                    {QPalette::Text, QColor(230, 230, 230)},
                                    {QPalette::Button, QColor(53, 53, 53)},
                                    {QPalette::ButtonText, QColor(230, 230, 230)},
                                    {QPalette::Highlight, QColor(42, 130, 218)},
                                    {QPalette::HighlightedText, QColor(0, 0, 0)}})
            dark.setColor(role, colour);
        const QPalette light = QApplication::style()->standardPalette();
        const QPalette before = QApplication::palette();
        // How far a cell's text stands from its background in lightness: its
        // most common colour is the background, the text the pixel farthest
        // from it.
        const auto contrast = [this](const QImage& image, int nRow) {
            const QRect cell = List()->visualRect(List()->model()->index(nRow, 1));
            // Counting colours finds the background without knowing it beforehand, whether the row
            // is highlighted or not. The row has to be on screen, for the search starts from the
            // first colour counted.
            QHash<QRgb, int> counts;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) ++counts[image.pixel(x, y)];
            QRgb background = counts.constBegin().key();
            for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
                if (it.value() > counts[background]) background = it.key();
            const int nBackground = QColor(background).lightness();
            int nFarthest = 0;
            for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
                nFarthest = std::max(nFarthest, qAbs(QColor(it.key()).lightness() - nBackground));
            return nFarthest;
        };
        // Also with a screen reader listening, when the view's own selection
        // holds the selected rows on screen and paints them too.
        const auto quiet = qScopeGuard([] { QAccessible::setActive(false); });
        // The pictures taken without a listener are kept under the palette's name. The loop runs
        // the unheard round first, so each heard picture has its counterpart to be compared with.
        QHash<QString, QImage> unheard;
        for (const bool bHeard : {false, true})
            for (const auto& [pszName, palette] : {std::pair{"light", light}, {"dark", dark}}) {
                QAccessible::setActive(bHeard);
                QCOMPARE(List()->selectionModel()->isRowSelected(2), bHeard);
                const QString strCase =
                    QLatin1String(pszName) + (bHeard ? QStringLiteral("_heard") : QString());
                QApplication::setPalette(palette);
                // Setting the palette sends events to the widgets. They are processed before the
                // picture is taken, so that it shows the new colours.
                QCoreApplication::processEvents();
                const QImage shot = List()->viewport()->grab().toImage();
                // A selection a screen reader hears of looks as it does unheard.
                if (bHeard)
                    QCOMPARE(shot, unheard.value(QLatin1String(pszName)));
                else
                    unheard.insert(QLatin1String(pszName), shot);
                QVERIFY(QDir().mkpath(QStringLiteral(FW_BUILD_DIR "/screenshots")));
                QVERIFY(shot.save(
                    QStringLiteral(FW_BUILD_DIR "/screenshots/list_%1.png").arg(strCase)));
                // The rows' own background is the palette's.
                const QRect plain = List()->visualRect(List()->model()->index(0, 1));
                QCOMPARE(shot.pixelColor(plain.right() - 1, plain.center().y()),
                         palette.color(QPalette::Base));
                for (int r = 0; r < 4; ++r)
                    QVERIFY2(contrast(shot, r) >= 100,
                             qPrintable(QStringLiteral("%1 palette, row %2: %3")
                                            .arg(strCase)
                                            .arg(r)
                                            .arg(contrast(shot, r))));
            }
        // The palette belongs to the application and would otherwise stay dark for the tests that
        // follow.
        QApplication::setPalette(before);
    }

    // The rows an Add or a Move puts in are painted with their marks at
    // once: the list is grabbed right after the command, before the check
    // that follows it has run.
    void NewRowsArePaintedWithTheirMarks() {
        QTemporaryDir dir;
        for (const char* pszName : {"a.tga", "c0001.tga"}) WriteFile(dir.filePath(pszName), "x");
        const QString strList = dir.filePath("first.ifl");
        WriteFile(strList, "a.tga\r\nb.tga\r\na.tga\r\na.tga\r\n");
        StartOn(strList);
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
        Window().Marks().Settle();
        // Whether a row's File Title is painted in the missing red.
        const auto paintedRed = [this](const QImage& image, int nRow) {
            const QRect cell = List()->visualRect(List()->model()->index(nRow, 1));
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // A single pixel is enough, as thin strokes may have few in the full colour.
                    // The limits admit the mark's red of (176, 0, 0) and shut out black text and
                    // grey edges, where the three parts are nearly equal.
                    if (c.red() > 120 && c.green() < 60 && c.blue() < 60) return true;
                }
            return false;
        };
        const auto firstPaint = [&]() {
            // grab() paints the viewport directly, without a turn of the event loop, so a check
            // that waits in the queue cannot have run. The "End >" row is left out of the result.
            const QImage shot = List()->viewport()->grab().toImage();
            std::vector<bool> red;
            for (int r = 0; r < List()->model()->rowCount() - 1; ++r)
                red.push_back(paintedRed(shot, r));
            return red;
        };
        QCOMPARE(firstPaint(), (std::vector<bool>{false, true, false, false}));
        // Two entries at 4, c0000 (missing) and c0001.
        TypeInto(Edit(IDC_PREFIX), "c");
        TypeInto(Combo()->lineEdit(), "tga");
        TypeInto(Edit(IDC_NUMBER), "2");
        TypeInto(Edit(IDC_START), "4");
        QTest::keyClick(Edit(IDC_START), Qt::Key_Return);
        Button(IDC_EDIT_ADD)->click();
        // Row 3 is entry 4. The name is the prefix "c" with the first frame 0 in four digits; the
        // next one, c0001, has its file on disk and gets no mark.
        QCOMPARE(Cell(3, 1), QStringLiteral("c0000"));
        // Add selects the new rows; moved to row 1, still before the event
        // loop runs, the highlight hides no mark.
        QCOMPARE(Highlights(), (std::vector<bool>{false, false, false, true, true, false, false}));
        Dlg().GetPlatform().Controls().Text(IDC_START)->SetText("1");
        Dlg().GetPlatform().Controls().Text(IDC_END)->SetText("1");
        {
            ActionScope action(Dlg());
            Dlg().Range().ApplySelection();
        }
        // The rows are now a, b, a, c0000, c0001, a. Of these b and c0000 have no file, so the
        // rows 1 and 3 are red.
        QCOMPARE(firstPaint(), (std::vector<bool>{false, true, false, true, false, false}));
        QCOMPARE(List()->model()->index(3, 1).data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("missing"));
        // The check that follows finds the same.
        Window().Marks().Settle();
        QCOMPARE(firstPaint(), (std::vector<bool>{false, true, false, true, false, false}));

        // b.tga moved below c0001: the marks go with their rows at once.
        const auto select = [&](const char* pszStart, const char* pszEnd) {
            Dlg().GetPlatform().Controls().Text(IDC_START)->SetText(pszStart);
            Dlg().GetPlatform().Controls().Text(IDC_END)->SetText(pszEnd);
            ActionScope action(Dlg());
            Dlg().Range().ApplySelection();
        };
        select("2", "2");
        {
            ModalAnswer move([](QWidget* pModal) {
                pModal->findChild<QLineEdit*>(QString::number(IDC_DLG_EDIT))->setText("6");
                pModal->findChild<QAbstractButton*>(QString::number(IDOK))->click();
            });
            Button(IDC_EDIT_MOVE)->click();
            QVERIFY(move.Answered());
        }
        // Moving entry 2 to position 6 puts it in front of the entry that was the sixth. The order
        // becomes a, a, c0000, c0001, b, a, with b in row 4.
        QCOMPARE(Cell(4, 1), QStringLiteral("b"));
        // The moved row would be highlighted, which can cover the red, so the selection goes back
        // to the first entry before the picture is taken.
        select("1", "1");
        QCOMPARE(firstPaint(), (std::vector<bool>{false, false, true, false, true, false}));
    }

    void MarksEntriesWhoseImageIsMissing() {
        // This test later creates b.tga in the shared folder, where it stays for the rest of the
        // run. QtTest runs the functions in the order of their declaration, and the tests above
        // that expect b.tga to be missing from m_dir depend on coming first.
        WriteFile(m_dir.filePath("a.tga"), "only its presence counts");
        const QString strList = m_dir.filePath("walk.ifl");
        WriteFile(strList, "a.tga\r\nb.tga 2\r\n;b.tga\r\n");
        StartOn(strList);
        // The comment line also names b.tga but stands for no image, so it gets no mark, and
        // neither does the "End >" row.
        QCOMPARE(SettledMarks(), QStringList({"", "missing", "", ""}));
        const QModelIndex b = List()->model()->index(1, 0);
        QCOMPARE(b.data(Qt::ToolTipRole).toString(), "Image missing: " + m_dir.filePath("b.tga"));
        QCOMPARE(b.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(176, 0, 0));
        QVERIFY(b.data(Qt::FontRole).value<QFont>().italic());
        // Row 1 is selected, row 3 holds a comment.
        QVERIFY(!List()->model()->index(0, 0).data(Qt::ToolTipRole).isValid());
        // A selected row has a foreground of its own, so the first row is tested by its tooltip
        // and this unselected comment row by its colour.
        QVERIFY(!List()->model()->index(2, 0).data(Qt::ForegroundRole).isValid());
        // The marks change no text and nothing that is saved.
        QCOMPARE(Cell(1, 1), QStringLiteral("b"));
        QCOMPARE(Dlg().Document().IsModified(), false);
        // On a dark list the mark is a light red.
        QVERIFY(ui::EntryListModel::MissingColourOn(QColor(30, 30, 30)).lightness() > 160);

        // Add two entries at Start 1: the marks move with their rows.
        TypeInto(Edit(IDC_PREFIX), "c");
        TypeInto(Combo()->lineEdit(), "tga");
        TypeInto(Edit(IDC_NUMBER), "2");
        Button(IDC_EDIT_ADD)->click();
        QCOMPARE(List()->model()->rowCount(), 6);
        // The two new entries, c0000 and c0001, have no files. Behind them follow a, b with its
        // mark now in row 3, the comment and the "End >" row.
        QCOMPARE(SettledMarks(), QStringList({"missing", "missing", "", "missing", "", ""}));
        // Delete the selected entry: the marks stay with their own rows.
        ModalAnswer answer([](QWidget* pModal) { PressMessageButton(pModal, QMessageBox::Yes); });
        Button(IDC_EDIT_DELETE)->click();
        QVERIFY(answer.Answered());
        QCOMPARE(List()->model()->rowCount(), 5);
        QCOMPARE(Cell(0, 1), QStringLiteral("c0001"));
        // One entry, c0000, is gone and each remaining row moves up by one: c0001 is missing, a is
        // there, b is missing.
        QCOMPARE(SettledMarks(), QStringList({"missing", "", "missing", "", ""}));
        // b.tga appears on disk while another window has the focus: coming
        // back to the editor takes it in.
        WriteFile(m_dir.filePath("b.tga"), "here now");
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&Window(), &activate);
        QCOMPARE(SettledMarks(), QStringList({"missing", "", "", "", ""}));
        // The tooltip has to vanish with the mark, as both come from the same finding.
        QVERIFY(!List()->model()->index(2, 0).data(Qt::ToolTipRole).isValid());
        QCOMPARE(Dlg().Document().IsModified(), true);  // by Add and Delete, not by the marks
    }
};

// The macro creates the QApplication before the test object, so the members of the class are built
// with an application already there. The moc output is included below because a class with
// Q_OBJECT that is defined in a source file needs its generated code in that same file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
