// The small dialogs, the About box and the help window, opened from the real
// window by its buttons and answered as a user would: their captions,
// fields and limits, typing, the arrows, OK, Cancel and the refusals.

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/control_ids.h"
#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "support/null_platform.h"
#include "ui/dialog_units.h"
#include "ui/etched_group_box.h"
#include "ui/layout_check.h"
#include "ui/main_window.h"
#include "ui/modal_helper.h"

using fw::test::ModalAnswer;

namespace {

// Copies of what a message box showed, taken while it was open, so that a test can compare them
// after the box has gone.
struct ShownBox {
    QString strCaption;
    QString strText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs an action that should open one message box, answers it with OK and
// returns what it showed; nothing when no box opened.
std::optional<ShownBox> AnswerBox(const std::function<void()>& fnAct) {
    std::optional<ShownBox> shown;
    // Has to exist before the action runs: a modal box keeps fnAct from returning until something
    // answers it. The values are copied before OK is pressed, since the press ends the box.
    ModalAnswer answer([&](QWidget* w) {
        if (auto* pBox = qobject_cast<QMessageBox*>(w))
            shown = ShownBox{pBox->windowTitle(), pBox->text(), pBox->icon()};
        fw::test::PressMessageButton(w, QMessageBox::Ok);
    });
    fnAct();
    return shown;
}

// Writes into the build folder and replaces the picture of an earlier run. FW_BUILD_DIR has to be
// a string literal, as it is joined to the path by the preprocessor's rules for adjacent literals.
void SaveScreenshot(QWidget* w, const QString& strName) {
    const QString strDir = QStringLiteral(FW_BUILD_DIR "/screenshots");
    QDir().mkpath(strDir);
    QVERIFY(w->grab().save(strDir + "/" + strName + ".png"));
}

// The dialogs name their controls by id, written as a decimal number. The result is null when no
// line edit has that name.
QLineEdit* Edit(QWidget* pDialog, int nId) {
    return pDialog->findChild<QLineEdit*>(QString::number(nId));
}

// Finds push buttons only; another kind of control with the same id gives null.
QPushButton* Button(QWidget* pDialog, int nId) {
    return pDialog->findChild<QPushButton*>(QString::number(nId));
}

// Replaces an edit's text by typing, as the user would: select all, type.
void Retype(QLineEdit* pEdit, const QString& strText) {
    // Delete is a key press of its own, so an empty strText still clears the field; the refusal of
    // an empty multiplier relies on this.
    pEdit->selectAll();
    QTest::keyClick(pEdit, Qt::Key_Delete);
    QTest::keyClicks(pEdit, strText);
}

// The room a label's text needs: its widest line, its lines' height.
QSize TextSize(const QLabel* pLabel) {
    const QFontMetrics fm = pLabel->fontMetrics();
    const int nLines = int(pLabel->text().count('\n')) + 1;
    // The last line needs no spacing below it. With a font height of 14 and a line spacing of 16,
    // three lines need 14 + 2 * 16 = 46 pixels.
    return QSize(fm.size(0, pLabel->text()).width(), fm.height() + (nLines - 1) * fm.lineSpacing());
}

// Every text is shown whole, every control lies inside the window, no two
// controls overlap (group boxes frame others and are left out), and every
// field has its label.
void CheckNothingClipped(QWidget* pDialog) {
    const QRect client = pDialog->rect();
    std::vector<QWidget*> placed;
    // Only direct children are looked at, because their geometry is in the dialog's own
    // coordinates and can be compared with its rectangle and with each other.
    for (QWidget* w : pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QVERIFY2(client.contains(w->geometry()), qPrintable(w->objectName()));
        if (auto* pLabel = qobject_cast<QLabel*>(w); pLabel && !pLabel->text().isEmpty()) {
            const QSize text = TextSize(pLabel);
            QVERIFY2(text.width() <= pLabel->width() && text.height() <= pLabel->height(),
                     qPrintable(pLabel->text()));
        }
        // A button needs 8 pixels more than its text for the frame: a text 30 pixels wide wants a
        // button of at least 38.
        if (auto* pButton = qobject_cast<QPushButton*>(w))
            QVERIFY2(
                pButton->fontMetrics().horizontalAdvance(pButton->text()) + 8 <= pButton->width(),
                qPrintable(pButton->text()));
        if (!qobject_cast<QGroupBox*>(w)) placed.push_back(w);
    }
    // Starting j after i compares each pair once and no control with itself.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            QVERIFY2(!placed[i]->geometry().intersects(placed[j]->geometry()),
                     qPrintable(placed[i]->objectName() + " / " + placed[j]->objectName()));
    const QStringList problems = fw::test::LayoutProblems(pDialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // Every field is told with its label.
    for (QLineEdit* pEdit : pDialog->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        // Asks for the label the way assistive software finds it, through the accessibility
        // relation. There has to be exactly one, and its text has to end with a colon.
        const auto relations =
            QAccessible::queryAccessibleInterface(pEdit)->relations(QAccessible::Label);
        QVERIFY2(relations.size() == 1, qPrintable(pEdit->objectName()));
        QVERIFY(relations[0].first->text(QAccessible::Name).endsWith(':'));
    }
}

}  // namespace

// Each test gets its own application object and window. It fills the document with Fill, opens a
// dialog by its button through OpenDialog, answers it in a callback while the dialog is up, and
// checks the document through Titles and Multipliers after it has closed. AnswerBox handles an
// error box that opens on top of the dialog.
class DialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void moveRangeRefusesThenMoves();
    void multiplierRefusesThenSets();
    void commentRefusesRowThenInserts();
    // Qt Test matches this slot by name to the next one and runs it first to fill the rows; it is
    // not a test itself.
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void aboutBox();
    void helpWindowShowsHelpPageOnce();

private:
    fw::CIflEditorDlg& Editor() { return m_pWindow->Editor(); }
    // Puts entries A, B, ... (or the titles given) into the document and
    // selects Start .. End.
    void Fill(const std::vector<std::string>& titles, int nStart, int nEnd);
    std::vector<std::string> Titles() const;
    std::vector<std::string> Multipliers() const;
    // Clicks a button of the window and lets fnAnswer handle the small
    // dialog it opens; fails when none opens. A dialog still open after
    // fnAnswer is closed.
    void OpenDialog(int nButtonId, const std::function<void(QDialog*)>& fnAnswer);

    // Declared before the window, which is built on it, so that it is destroyed last.
    std::unique_ptr<fw::CIflEditorApp> m_pApp;
    std::unique_ptr<fw::ui::MainWindow> m_pWindow;
};

void DialogsTest::init() {
    m_pApp = std::make_unique<fw::CIflEditorApp>();
    m_pWindow = std::make_unique<fw::ui::MainWindow>(*m_pApp, "");
    m_pWindow->show();
    m_pWindow->Start();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
}

// The window goes first, because it was constructed with a reference to the application object.
void DialogsTest::cleanup() {
    m_pWindow.reset();
    m_pApp.reset();
}

// Start and End count from 1: 2 and 4 on entries A to F select B, C and D. The document is left
// unmodified, and cancelChangesNothing relies on that when it checks the flag at the end.
void DialogsTest::Fill(const std::vector<std::string>& titles, int nStart, int nEnd) {
    std::vector<fw::Entry> rows;
    // A title that starts with ';' is a comment row and gets no extension; other titles become tga
    // frames.
    for (const std::string& s : titles)
        rows.push_back(fw::Entry::Make("", s, s[0] == ';' ? "" : "tga"));
    fw::test::FillAsLoad(Editor(), std::move(rows));
    Editor().GetSpin(fw::IDC_START)->SetPos(nStart);
    Editor().GetSpin(fw::IDC_END)->SetPos(nEnd);
    Editor().Range().ApplySelection();
}

// Includes the End row, whose title is empty, so each expected list ends with "".
std::vector<std::string> DialogsTest::Titles() const {
    std::vector<std::string> v;
    const fw::EntryTable& table = m_pWindow->Editor().Document().Table();
    for (int i = 0; i < table.GetRowCount(); ++i) v.push_back(table.GetCell(i, fw::COL_TITLE));
    return v;
}

std::vector<std::string> DialogsTest::Multipliers() const {
    std::vector<std::string> v;
    const fw::EntryTable& table = m_pWindow->Editor().Document().Table();
    // Stops before the last row: the End row is not an entry, and the result has one value for
    // each title given to Fill.
    for (int i = 0; i + 1 < table.GetRowCount(); ++i)
        v.push_back(table.GetCell(i, fw::COL_MULTIPLIER));
    return v;
}

// The click returns only after the dialog has closed, so fnAnswer runs in the middle of it, and
// the flag it sets can be checked straight afterwards.
void DialogsTest::OpenDialog(int nButtonId, const std::function<void(QDialog*)>& fnAnswer) {
    QWidget* pButton = m_pWindow->Control(nButtonId);
    QVERIFY(pButton);
    // A click on a disabled button does nothing; checking first tells that case apart from a
    // dialog that fails to open.
    QVERIFY(pButton->isEnabled());
    bool bOpened = false;
    ModalAnswer answer([&](QWidget* w) {
        auto* pDialog = qobject_cast<QDialog*>(w);
        // A message box is a QDialog too, so it is ruled out by name: an error shown in place of
        // the dialog counts as not opened.
        bOpened = pDialog && !qobject_cast<QMessageBox*>(w);
        if (bOpened) fnAnswer(pDialog);
        // A failed check ends only fnAnswer and may leave the dialog up. Closing it here lets the
        // click return instead of hanging the test.
        if (w->isVisible()) w->close();
    });
    QTest::mouseClick(pButton, Qt::LeftButton);
    QVERIFY(bOpened);
}

void DialogsTest::moveRangeRefusesThenMoves() {
    // Selects B, C and D, the entries 2 to 4, in a list whose End row has the number 7.
    Fill({"A", "B", "C", "D", "E", "F"}, 2, 4);
    OpenDialog(fw::IDC_EDIT_MOVE, [](QDialog* pDialog) {
        QCOMPARE(pDialog->windowTitle(), QStringLiteral("Move Range"));
        QLineEdit* pEdit = Edit(pDialog, fw::IDC_DLG_EDIT);
        QVERIFY(pEdit);
        QVERIFY(pEdit->text().isEmpty());
        QCOMPARE(pEdit->maxLength(), 5);
        QVERIFY(Button(pDialog, fw::IDOK)->isDefault());
        CheckNothingClipped(pDialog);
        SaveScreenshot(pDialog, "move_range");

        // Enter presses OK; an empty edit and a number inside the range are
        // refused and the dialog stays open.
        auto empty = AnswerBox([&] { QTest::keyClick(pEdit, Qt::Key_Return); });
        QVERIFY(empty);
        QCOMPARE(empty->strText, QStringLiteral("Enter destinatin entry."));
        QCOMPARE(empty->strCaption, QStringLiteral("Error - Move"));
        QCOMPARE(empty->icon, QMessageBox::Critical);
        QVERIFY(pDialog->isVisible());
        // The edit drops the letter and keeps the 3, which lies inside the range 2 to 4 and is
        // therefore refused.
        QTest::keyClicks(pEdit, "x3");
        QCOMPARE(pEdit->text(), QStringLiteral("3"));
        auto inside =
            AnswerBox([&] { QTest::mouseClick(Button(pDialog, fw::IDOK), Qt::LeftButton); });
        QVERIFY(inside);
        QCOMPARE(inside->strText, QStringLiteral("Destinatin position must be out of selected "
                                                 "range\nand not greater than the end entry."));
        QVERIFY(pDialog->isVisible());

        // The Up key and the arrows step within 1 .. 7, the End row's number.
        Retype(pEdit, "6");
        QTest::keyClick(pEdit, Qt::Key_Up);
        QCOMPARE(pEdit->text(), QStringLiteral("7"));
        QTest::keyClick(pEdit, Qt::Key_Up);
        QCOMPARE(pEdit->text(), QStringLiteral("7"));
        QWidget* pSpin = pDialog->findChild<QWidget*>(QString::number(fw::IDC_DLG_SPIN));
        QVERIFY(pSpin);
        // Three quarters of the way down lies the lower arrow, so the click steps from 7 back to
        // 6. The mouse event goes to the child widget found there and not to the spin control
        // around it.
        QTest::mouseClick(pSpin->childAt(pSpin->width() / 2, pSpin->height() * 3 / 4),
                          Qt::LeftButton);
        QCOMPARE(pEdit->text(), QStringLiteral("6"));
        // No box this time: 6 is outside the range and not above 7, so Return accepts it and the
        // dialog closes.
        QVERIFY(!AnswerBox([&] { QTest::keyClick(pEdit, Qt::Key_Return); }));
        QVERIFY(!pDialog->isVisible());
    });
    // The destination counts entries as they stood before the move. Entry 6 is F, so B, C and D
    // land in front of it and E moves up to second place.
    QCOMPARE(Titles(), (std::vector<std::string>{"A", "E", "B", "C", "D", "F", ""}));
    QVERIFY(Editor().Document().IsModified());
}

void DialogsTest::multiplierRefusesThenSets() {
    // The range 1 to 3 takes in a comment row and leaves D out, so the result shows both what is
    // set and what is passed over.
    Fill({"A", ";note", "C", "D"}, 1, 3);
    OpenDialog(fw::IDC_EDIT_MULTIPLIER, [](QDialog* pDialog) {
        QCOMPARE(pDialog->windowTitle(), QStringLiteral("Change Entry Multiplier"));
        QLineEdit* pEdit = Edit(pDialog, fw::IDC_DLG_EDIT);
        QVERIFY(pEdit);
        QVERIFY(pEdit->text().isEmpty());
        QCOMPARE(pEdit->maxLength(), 3);
        QVERIFY(pDialog->findChild<QWidget*>(QString::number(fw::IDC_DLG_SPIN)));
        CheckNothingClipped(pDialog);
        SaveScreenshot(pDialog, "multiplier");

        struct Refusal {
            const char* szTyped;
            const char* szMessage;
        };
        // Both inputs are tried in the same open dialog, which shows that a refusal leaves it
        // ready for another try.
        for (const Refusal& r : {Refusal{"", "Enter a multiplier."},
                                 Refusal{"0", "Multiplier value must be greater than 0."}}) {
            Retype(pEdit, r.szTyped);
            auto shown = AnswerBox([&] { QTest::keyClick(pEdit, Qt::Key_Return); });
            QVERIFY(shown);
            QCOMPARE(shown->strText, QString::fromLatin1(r.szMessage));
            QCOMPARE(shown->strCaption, QStringLiteral("Error - Multiplier"));
            QVERIFY(pDialog->isVisible());
        }
        // Four digits do not fit, letters are not taken.
        Retype(pEdit, "2a507");
        // The 2 is taken, the a refused, then 5 and 0 fill the three places and the 7 finds no
        // room.
        QCOMPARE(pEdit->text(), QStringLiteral("250"));
        QVERIFY(!AnswerBox([&] { QTest::mouseClick(Button(pDialog, fw::IDOK), Qt::LeftButton); }));
    });
    // The comment row inside the range keeps its empty multiplier, and D lies outside it.
    QCOMPARE(Multipliers(), (std::vector<std::string>{"250", "", "250", ""}));
}

void DialogsTest::commentRefusesRowThenInserts() {
    Fill({"A", "B", "C"}, 2, 2);
    OpenDialog(fw::IDC_EDIT_COMMENT, [](QDialog* pDialog) {
        QCOMPARE(pDialog->windowTitle(), QStringLiteral("Add Comment"));
        QLineEdit* pComment = Edit(pDialog, fw::IDC_DLG_EDIT);
        QLineEdit* pRow = Edit(pDialog, fw::IDC_DLG_ROW_EDIT);
        QVERIFY(pComment && pRow);
        QVERIFY(pComment->text().isEmpty());
        QCOMPARE(pComment->maxLength(), 49);
        QCOMPARE(pRow->text(), QStringLiteral("2"));  // what the Start edit shows
        QCOMPARE(pRow->maxLength(), 5);
        QTRY_VERIFY(pComment->hasFocus());  // once the dialog is active
        CheckNothingClipped(pDialog);

        QTest::keyClicks(pComment, "take two; 50% faster");
        QCOMPARE(pComment->text(), QStringLiteral("take two; 50% faster"));
        // Down lowers the number, here from 2 to 1, as the lower arrow does in the Move dialog.
        QTest::keyClick(pRow, Qt::Key_Down);
        QCOMPARE(pRow->text(), QStringLiteral("1"));
        SaveScreenshot(pDialog, "add_comment");
        // Three entries and the End row make 4 the highest number allowed.
        Retype(pRow, "5");  // one past the End row
        auto shown = AnswerBox([&] { QTest::keyClick(pComment, Qt::Key_Return); });
        QVERIFY(shown);
        QCOMPARE(shown->strText, QStringLiteral("Out of range"));
        QCOMPARE(shown->strCaption, QStringLiteral("Error"));
        QVERIFY(pDialog->isVisible());
        Retype(pRow, "4");
        // Sends the keypad's Enter from the row field, where the refused try used Return in the
        // comment field; both have to work as OK.
        QVERIFY(!AnswerBox([&] { QTest::keyClick(pRow, Qt::Key_Enter); }));
    });
    // Row 4 was the End row, so the comment goes in front of it, after C. The dialog adds the
    // leading ';', while the ';' and '%' inside the text come through unchanged.
    QCOMPARE(Titles(), (std::vector<std::string>{"A", "B", "C", ";take two; 50% faster", ""}));
}

// Three dialogs, each left in a different way. The words in the last column have to match those
// compared in cancelChangesNothing; one that matches none would leave the dialog open and fail the
// check there.
void DialogsTest::cancelChangesNothing_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::newRow("Move, Cancel button") << fw::IDC_EDIT_MOVE << "1"
                                         << "cancel";
    QTest::newRow("Multiplier, Escape") << fw::IDC_EDIT_MULTIPLIER << "7"
                                        << "escape";
    QTest::newRow("Comment, close box") << fw::IDC_EDIT_COMMENT << "kept out"
                                        << "close";
}

// Whatever was typed, a dialog that is not ended with OK leaves the
// document as it was.
void DialogsTest::cancelChangesNothing() {
    QFETCH(int, button);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    Fill({"A", "B", "C", "D"}, 2, 3);
    // Taken after Fill and before the dialog opens, so any change found later comes from the
    // dialog.
    const auto titles = Titles();
    const auto multipliers = Multipliers();
    OpenDialog(button, [&](QDialog* pDialog) {
        QLineEdit* pEdit = Edit(pDialog, fw::IDC_DLG_EDIT);
        // The typed values would be accepted with OK: 1 lies outside the range 2 to 3, and 7 is a
        // valid multiplier. So only the way of leaving keeps them out of the document.
        QTest::keyClicks(pEdit, typed);
        if (how == "cancel") QTest::mouseClick(Button(pDialog, fw::IDCANCEL), Qt::LeftButton);
        if (how == "escape") QTest::keyClick(pEdit, Qt::Key_Escape);
        if (how == "close") pDialog->close();
        // Checked here because OpenDialog closes whatever is still open afterwards, which would
        // hide a Cancel or Escape that did nothing.
        QVERIFY(!pDialog->isVisible());
    });
    QCOMPARE(Titles(), titles);
    QCOMPARE(Multipliers(), multipliers);
    QVERIFY(!Editor().Document().IsModified());
}

void DialogsTest::aboutBox() {
    OpenDialog(fw::IDC_ABOUT, [](QDialog* pDialog) {
        QCOMPARE(pDialog->windowTitle(), QStringLiteral("About Framewright"));
        QStringList texts;
        for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) texts << pLabel->text();
        QVERIFY(texts.contains("Framewright v1.0"));
        QVERIFY(texts.contains("Freeware"));
        // The application icon, at its own size, at the top left.
        const fw::ui::DialogUnits units(pDialog->font());
        const QLabel* pIcon = nullptr;
        // The icon is the label that holds a picture; the text labels have a null pixmap.
        for (QLabel* pLabel : pDialog->findChildren<QLabel*>())
            if (!pLabel->pixmap().isNull()) pIcon = pLabel;
        QVERIFY(pIcon);
        QCOMPARE(pIcon->geometry(), QRect(units.X(7), units.Y(7), 32, 32));
        // Each group box is drawn as the main window's are and frames a
        // text of three lines at its place in the layout, whole inside the
        // frame and below its title.
        const std::map<QString, QPoint> textPlaces = {{"HOME PAGE", {20, 72}},
                                                      {"E-MAIL", {34, 117}}};
        QStringList groups;
        for (QGroupBox* pBox : pDialog->findChildren<QGroupBox*>()) {
            auto* pGroup = qobject_cast<fw::ui::EtchedGroupBox*>(pBox);
            QVERIFY2(pGroup, qPrintable(pBox->title()));
            groups << pGroup->title();
            // Inside() is in the group box's own coordinates. Moving it by the box's position
            // gives dialog coordinates, which the labels use, since they lie beside the boxes and
            // not in them.
            const QRect inside = pGroup->Inside().translated(pGroup->pos());
            int nFramed = 0;
            for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
                if (!pGroup->geometry().contains(pLabel->pos())) continue;
                // at() throws for a title that is not in the map, so a group box with a new title
                // needs its place added above.
                const QPoint place = textPlaces.at(pGroup->title());
                QCOMPARE(pLabel->pos(), QPoint(units.X(place.x()), units.Y(place.y())));
                const QRect text(pLabel->pos(), TextSize(pLabel));
                QVERIFY2(inside.contains(text), qPrintable(pLabel->text()));
                QCOMPARE(pLabel->text().count('\n'), 2);
                // It sends the reader to the README's About section.
                QVERIFY2(
                    pLabel->text().contains("README.md") && pLabel->text().contains("\"About\""),
                    qPrintable(pLabel->text()));
                ++nFramed;
            }
            // Exactly one text in each frame; a label placed outside its box would otherwise be
            // skipped by the loop without a failure.
            QCOMPARE(nFramed, 1);
        }
        QCOMPARE(groups, (QStringList{"HOME PAGE", "E-MAIL"}));
        QPushButton* pOK = Button(pDialog, fw::IDOK);
        QVERIFY(pOK && pOK->isDefault());
        QCOMPARE(pOK->text(), QStringLiteral("OK"));
        CheckNothingClipped(pDialog);
        SaveScreenshot(pDialog, "about");
        // Sent to the dialog and not to the button, so it is the default button that has to take
        // it.
        QTest::keyClick(pDialog, Qt::Key_Return);
        QVERIFY(!pDialog->isVisible());
    });
    QCOMPARE(Titles(), (std::vector<std::string>{""}));
    // The section it names is there, with the program's name, version and
    // licence and where the home page and mail go.
    QFile readme(QStringLiteral(FW_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype nAbout = text.indexOf("\n## About\n");
    QVERIFY(nAbout >= 0);
    // Cuts out the section from its heading to the next one of the same level. The search starts
    // one character further on, so that it does not find the section's own heading again.
    const QString about = text.mid(nAbout, text.indexOf("\n## ", nAbout + 1) - nAbout);
    for (const char* pszPart : {"Framewright", "version 1.0", "MIT", "Home page", "Mail"})
        QVERIFY2(about.contains(pszPart), pszPart);
}

void DialogsTest::helpWindowShowsHelpPageOnce() {
    // Looks through all top-level windows, because the help window is not modal and so no
    // ModalAnswer would catch it. Hidden browsers are not counted.
    auto helpWindows = [] {
        QList<QTextBrowser*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QTextBrowser*>(w); p && p->isVisible()) found << p;
        return found;
    };
    QTest::mouseClick(m_pWindow->Control(fw::ID_HELP), Qt::LeftButton);
    QTRY_COMPARE(helpWindows().size(), 1);
    QTextBrowser* pHelp = helpWindows().first();
    QVERIFY(!pHelp->isModal());
    QCOMPARE(pHelp->windowTitle(), QStringLiteral("Framewright Help"));
    const QString strPage = pHelp->document()->toPlainText();
    for (const char* sz : {"Prefix", "Every Nth", "Move", "Merge", "The IFL format"})
        QVERIFY2(strPage.contains(QString::fromLatin1(sz)), sz);
    SaveScreenshot(pHelp, "help");

    // Asking again, with F1 this time, brings back the same window.
    QTest::keyClick(m_pWindow->Control(fw::IDC_PREFIX), Qt::Key_F1);
    // Comparing the whole list of pointers covers two things at once: there is still one window,
    // and it is the same object as before.
    QCOMPARE(helpWindows(), QList<QTextBrowser*>{pHelp});
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
