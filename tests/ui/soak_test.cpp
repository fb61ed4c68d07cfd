// A long random session on the real window: clicks on every button, typing
// into every field, spin steps, anchors, Enter and Escape, list presses, and
// every box, file dialog and small dialog answered at random, with files
// saved to and opened from a temporary folder. After every action the list
// is still a whole document, and nothing crashes or hangs.
//
// The run is seeded: FW_SOAK_SEED replays a seed, FW_SOAK_ACTIONS sets the
// number of actions (20000 unless told), FW_SOAK_TRACE prints each window
// answered.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/control_ids.h"
#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "ui/main_window.h"

using namespace fw;

namespace {

using Random = std::mt19937_64;

// Every button of the window but CLOSE, which ends the session and is
// pressed more rarely.
// clang-format off
const int kButtons[] = {
    IDC_EDIT_ADD,       IDC_EDIT_MOVE,          IDC_EDIT_DELETE,        IDC_EDIT_REPLACE,
    IDC_EDIT_MULTIPLIER, IDC_EDIT_COMMENT,      IDC_EDIT_RESET,         IDC_FILE_NEW,
    IDC_FILE_OPEN,      IDC_FILE_SAVE,          IDC_FILE_SAVE_AS,       IDC_FILE_MERGE,
    ID_HELP,            IDC_ABOUT,              IDC_FIRST,              IDC_TO_END,
    IDC_NUMBER_DEFAULT, IDC_REST,               IDC_TO_START,           IDC_LAST,
    IDC_EVERY_NTH_DEFAULT, IDC_DIGITS_DEFAULT,  IDC_MULTIPLIER_DEFAULT, IDC_FIRST_FRAME_DEFAULT,
    IDC_NUMBER_ANCHOR,  IDC_END_ANCHOR,         IDC_DECREMENT,
};
// clang-format on
const int kFields[] = {IDC_PREFIX, IDC_EXT,    IDC_DIGITS, IDC_MULTIPLIER, IDC_FIRST_FRAME,
                       IDC_START,  IDC_NUMBER, IDC_END,    IDC_EVERY_NTH};
const int kSpins[] = {IDC_DIGITS_SPIN, IDC_MULTIPLIER_SPIN, IDC_FIRST_FRAME_SPIN, IDC_START_SPIN,
                      IDC_NUMBER_SPIN, IDC_END_SPIN,        IDC_EVERY_NTH_SPIN};

// Names the file dialogs are answered with: files that open, files that are
// refused, a folder, names that do not exist and a folder that does not.
const char* const kOpenNames[] = {"walk.ifl",      "lf.ifl",      "empty.ifl",  "bad_first.ifl",
                                  "bad_later.ifl", "binary.ifl",  "big.ifl",    "folder.ifl",
                                  "saved_a.ifl",   "saved_b.ifl", "nothere.ifl"};
const char* const kSaveNames[] = {"saved_a.ifl", "saved_b.ifl", "new",
                                  "walk.ifl",    "folder.ifl",  "missing/x.ifl"};

quint64 SeedFromEnvironment() {
    bool bOk = false;
    const quint64 nSeed = qEnvironmentVariable("FW_SOAK_SEED").toULongLong(&bOk);
    return bOk ? nSeed : QRandomGenerator::system()->generate64();
}

int ActionsFromEnvironment() {
    bool bOk = false;
    const int n = qEnvironmentVariableIntValue("FW_SOAK_ACTIONS", &bOk);
    return bOk && n > 0 ? n : 20000;
}

template <class T, size_t N>
const T& Pick(Random& random, const T (&items)[N]) {
    return items[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

int Below(Random& random, int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
}

// What a user types: mostly small numbers, sometimes large ones, sometimes
// anything at all.
QString RandomText(Random& random) {
    const int nKind = Below(random, 10);
    if (nKind < 6) return QString::number(Below(random, nKind < 4 ? 12 : 100000));
    static const QString chars = QStringLiteral("abcxyzABC012345789 -+.;/_\u00e9\u00df");
    QString text;
    for (int i = Below(random, 9); i > 0; --i)
        text += chars[Below(random, static_cast<int>(chars.size()))];
    return text;
}

// Types text into a widget key by key; Qt Test's own typing knows ASCII
// only, so other characters come as key events that carry their text.
void TypeText(QWidget* pWidget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(pWidget, static_cast<char>(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(pWidget, &press);
        QApplication::sendEvent(pWidget, &release);
    }
}

// The offscreen platform warns about every window it cannot raise or size;
// those lines would bury the test's own.
QtMessageHandler g_previousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_previousHandler(type, context, message);
}

// What a user types into a field: names into Prefix and Ext most of the
// time, so that Add and Replace get to work.
QString RandomTextFor(Random& random, int nId) {
    static const char* const prefixes[] = {"walk", "run_", "renders/v1.2/shot.", "x", ";c", " "};
    static const char* const exts[] = {"tga", "tif", "png", "t", "gif"};
    if (nId == IDC_PREFIX && Below(random, 10) < 7)
        return QString::fromLatin1(Pick(random, prefixes));
    if (nId == IDC_EXT && Below(random, 10) < 7) return QString::fromLatin1(Pick(random, exts));
    return RandomText(random);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// The folder the session's files live in, filled with real-looking lists
// and with files the reader refuses.
void FillFolder(const QDir& dir) {
    QByteArray walk = ";walk cycle\r\n";
    for (int i = 1; i <= 20; ++i)
        walk +=
            "walk" + QByteArray::number(1000 + i).mid(1) + ".tga" + (i % 3 ? "" : " 2") + "\r\n";
    WriteFile(dir.filePath("walk.ifl"), walk);
    WriteFile(dir.filePath("lf.ifl"),
              "run0001.tif\nrun0002.tif 4\n;hold\nrenders/v1.2/run.0003.tif");
    WriteFile(dir.filePath("empty.ifl"), "");
    WriteFile(dir.filePath("bad_first.ifl"), "nodot\na.tga\n");
    WriteFile(dir.filePath("bad_later.ifl"), "a.tga\n\nb.tga\n");
    WriteFile(dir.filePath("binary.ifl"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    QByteArray big;
    for (int i = 1; i <= 5000; ++i) big += "big" + QByteArray::number(i) + ".png\n";
    WriteFile(dir.filePath("big.ifl"), big);
    dir.mkpath(QStringLiteral("folder.ifl"));
    WriteFile(dir.filePath("folder.ifl/inside.ifl"), "in.tga\r\n");
}

// Stops a run whose action never ends: it prints the seed and the action, so
// the hang can be replayed, and aborts.
class Watchdog {
public:
    Watchdog(quint64 nSeed, std::chrono::seconds limit)
        : m_nSeed(nSeed), m_limit(limit), m_thread([this] { Watch(); }) {}
    ~Watchdog() {
        m_bStop = true;
        m_thread.join();
    }
    void Beat(int nAction) {
        m_nAction = nAction;
        m_nLastBeat = Now();
    }

private:
    static long long Now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Watch() {
        while (!m_bStop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (Now() - m_nLastBeat > std::chrono::milliseconds(m_limit).count()) {
                std::fprintf(stderr, "soak: action %d of seed %llu hangs (FW_SOAK_SEED=%llu)\n",
                             m_nAction.load(), static_cast<unsigned long long>(m_nSeed),
                             static_cast<unsigned long long>(m_nSeed));
                std::abort();
            }
        }
    }

    quint64 m_nSeed;
    std::chrono::seconds m_limit;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nAction{0};
    std::atomic<long long> m_nLastBeat{Now()};
    std::thread m_thread;
};

}  // namespace

// Answers every modal window at once, inside the action that opened it: a
// Show of a modal window queues an answer, which its own event loop runs.
// A window still open after its answer (a refused OK, a file dialog that
// wants another name) is answered again, and after a few tries closed.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    // check runs before each answer, while the command that opened the
    // window is still under way.
    ModalAnswerer(Random& random, QDir dir, std::function<void()> check)
        : m_random(random), m_dir(std::move(dir)), m_check(std::move(check)) {
        qApp->installEventFilter(this);
    }
    ~ModalAnswerer() override { qApp->removeEventFilter(this); }
    int Answered() const { return m_nAnswered; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Show && pWatched->isWidgetType()) {
            auto* pWidget = static_cast<QWidget*>(pWatched);
            if (pWidget->isWindow() && pWidget->isModal()) Queue(pWidget, 0);
        }
        return false;
    }

private:
    void Queue(QWidget* pWidget, int nAnswers) {
        QPointer<QWidget> p(pWidget);
        QMetaObject::invokeMethod(
            this, [this, p, nAnswers] { Answer(p, nAnswers); }, Qt::QueuedConnection);
    }

    void Answer(const QPointer<QWidget>& p, int nAnswers) {
        if (!p || !p->isVisible()) return;
        // A box opened above this one is answered first.
        if (QApplication::activeModalWidget() != p) {
            Queue(p, nAnswers);
            return;
        }
        m_check();
        ++m_nAnswered;
        if (m_bTrace) std::printf("soak: answers %s\n", qPrintable(Describe(*p)));
        if (nAnswers >= 3)
            p->close();
        else if (auto* pBox = qobject_cast<QMessageBox*>(p))
            AnswerBox(*pBox);
        else if (auto* pFiles = qobject_cast<QFileDialog*>(p))
            AnswerFileDialog(*pFiles);
        else if (auto* pDialog = qobject_cast<QDialog*>(p))
            AnswerSmallDialog(*pDialog);
        else
            p->close();
        if (p && p->isVisible()) Queue(p, nAnswers + 1);
    }

    static QString Describe(const QWidget& window) {
        const auto* pBox = qobject_cast<const QMessageBox*>(&window);
        return QString::fromLatin1(window.metaObject()->className()) + QStringLiteral(" \"") +
               (pBox ? pBox->text() : window.windowTitle()) + QStringLiteral("\"");
    }

    void AnswerBox(QMessageBox& box) {
        const QList<QAbstractButton*> buttons = box.buttons();
        if (buttons.isEmpty() || Below(m_random, 20) == 0)
            box.close();
        else
            buttons[Below(m_random, static_cast<int>(buttons.size()))]->click();
    }

    void AnswerFileDialog(QFileDialog& dialog) {
        if (Below(m_random, 5) == 0) {
            dialog.reject();
            return;
        }
        const bool bOpen = dialog.acceptMode() == QFileDialog::AcceptOpen;
        const char* pszName = bOpen ? Pick(m_random, kOpenNames) : Pick(m_random, kSaveNames);
        // Names relative to the session's folder, so that no save can land
        // anywhere else.
        dialog.setDirectory(m_dir);
        dialog.selectFile(QString::fromLatin1(pszName));
        static_cast<QDialog&>(dialog).accept();
    }

    // Types into the dialog's fields, may step a spin, then OK, Cancel,
    // Enter, Escape or the close box.
    void AnswerSmallDialog(QDialog& dialog) {
        for (QLineEdit* pEdit : dialog.findChildren<QLineEdit*>()) {
            if (Below(m_random, 2) == 0) continue;
            pEdit->selectAll();
            TypeText(pEdit, RandomText(m_random));
        }
        const QList<QToolButton*> arrows = dialog.findChildren<QToolButton*>();
        if (!arrows.isEmpty() && Below(m_random, 3) == 0)
            QTest::mouseClick(arrows[Below(m_random, static_cast<int>(arrows.size()))],
                              Qt::LeftButton);
        QPushButton* pOK = dialog.findChild<QPushButton*>(QString::number(IDOK));
        QPushButton* pCancel = dialog.findChild<QPushButton*>(QString::number(IDCANCEL));
        switch (Below(m_random, 6)) {
            case 0:
            case 1:
                if (pOK) pOK->click();
                break;
            case 2:
                // Enter in a field presses the default button.
                if (QLineEdit* pEdit = dialog.findChild<QLineEdit*>())
                    QTest::keyClick(pEdit, Qt::Key_Return);
                break;
            case 3:
                if (pCancel) pCancel->click();
                break;
            case 4:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            default:
                dialog.close();
                break;
        }
    }

    Random& m_random;
    QDir m_dir;
    std::function<void()> m_check;
    int m_nAnswered = 0;
    // FW_SOAK_TRACE prints every window answered, to follow a replay.
    const bool m_bTrace = qEnvironmentVariableIsSet("FW_SOAK_TRACE");
};

class SoakTest : public QObject {
    Q_OBJECT

private:
    QWidget* Control(int nId) { return m_pWindow->Control(nId); }
    QTreeView* List() { return qobject_cast<QTreeView*>(Control(IDC_LIST)); }

    // A fresh program run: a window started without a file.
    void StartWindow() {
        m_pWindow = std::make_unique<ui::MainWindow>(m_app, std::string());
        m_pWindow->show();
        m_pWindow->Start();
        m_pWindow->activateWindow();
        // The checker lives as long as the model and fails the test on a
        // begin/end call that does not match the row counts.
        QAbstractItemModel* pModel = List()->model();
        new QAbstractItemModelTester(pModel, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     pModel);
    }

    // In the middle of a command, while a box is open: the view holds as
    // many rows as the table and can paint them.
    void CheckView() {
        if (!m_strFailure.isEmpty()) return;
        const int nRows = m_pWindow->Editor().Document().Table().GetRowCount();
        if (List()->model()->rowCount() != nRows)
            m_strFailure = QStringLiteral(
                               "while a box is open the view shows %1 rows, the table "
                               "holds %2")
                               .arg(List()->model()->rowCount())
                               .arg(nRows);
        List()->viewport()->repaint();
    }

    // The document as the user sees it: one End row, last, reading "End >",
    // entry numbers 1 .. R - 1, and the view showing as many rows as the
    // table holds.
    void CheckDocument() {
        if (!m_strFailure.isEmpty()) return;
        const EntryTable& table = m_pWindow->Editor().Document().Table();
        const int nRows = table.GetRowCount();
        m_nMostRows = std::max(m_nMostRows, nRows);
        QString strWhat;
        if (nRows < 1 || nRows > kMaxRows) {
            strWhat = QStringLiteral("row count %1").arg(nRows);
        } else if (table.CellRef(nRows - 1, COL_NUMBER) != "End >") {
            strWhat = QStringLiteral("the last row is not the End row");
        } else if (List()->model()->rowCount() != nRows) {
            strWhat = QStringLiteral("the view shows %1 rows, the table holds %2")
                          .arg(List()->model()->rowCount())
                          .arg(nRows);
        } else {
            for (int i = 0; i + 1 < nRows && strWhat.isEmpty(); ++i)
                if (table.CellRef(i, COL_NUMBER) != m_numbers[static_cast<size_t>(i)])
                    strWhat = QStringLiteral("row %1 reads Entry # \"%2\"")
                                  .arg(i)
                                  .arg(QString::fromStdString(table.GetCell(i, COL_NUMBER)));
        }
        if (strWhat.isEmpty() && nRows > 0) {
            const int nRow = Below(m_random, nRows);
            const QString shown = List()->model()->index(nRow, 0).data().toString();
            if (shown != QString::fromStdString(table.GetCell(nRow, COL_NUMBER)))
                strWhat = QStringLiteral("the view shows \"%1\" in row %2").arg(shown).arg(nRow);
        }
        if (!strWhat.isEmpty()) m_strFailure = strWhat + QStringLiteral(" after the action");
    }

    // Replaces a field's text by typing, as the user would.
    void TypeInto(int nId, const QString& text) {
        QWidget* pField = Control(nId);
        if (auto* pCombo = qobject_cast<QComboBox*>(pField)) pField = pCombo->lineEdit();
        pField->setFocus();
        QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pField, Qt::Key_Delete);
        TypeText(pField, text);
        Note(QStringLiteral("type \"%1\" into %2").arg(text).arg(nId));
    }

    void PressKey(int nId, Qt::Key key, const char* pszName) {
        QWidget* pField = Control(nId);
        if (auto* pCombo = qobject_cast<QComboBox*>(pField)) pField = pCombo->lineEdit();
        pField->setFocus();
        Note(QStringLiteral("%1 in %2").arg(QLatin1String(pszName)).arg(nId));
        QTest::keyClick(pField, key);
    }

    void Click(int nId) {
        Note(QStringLiteral("click %1").arg(nId));
        QTest::mouseClick(Control(nId), Qt::LeftButton);
    }

    void StepSpin(int nSpinId) {
        const QList<QToolButton*> arrows = Control(nSpinId)->findChildren<QToolButton*>();
        QToolButton* pArrow = arrows[Below(m_random, static_cast<int>(arrows.size()))];
        Note(QStringLiteral("%1 arrow of %2")
                 .arg(pArrow->arrowType() == Qt::UpArrow ? "up" : "down")
                 .arg(nSpinId));
        QTest::mouseClick(pArrow, Qt::LeftButton);
    }

    void PressList() {
        QWidget* pViewport = List()->viewport();
        const QPoint at(Below(m_random, pViewport->width()), Below(m_random, pViewport->height()));
        Note(QStringLiteral("press the list"));
        if (Below(m_random, 2) == 0)
            QTest::mouseClick(pViewport, Qt::LeftButton, {}, at);
        else
            QTest::mouseDClick(pViewport, Qt::LeftButton, {}, at);
    }

    void RandomAction() {
        const int nKind = Below(m_random, 200);
        if (nKind < 80) {
            Click(Pick(m_random, kButtons));
        } else if (nKind < 130) {
            const int nId = Pick(m_random, kFields);
            TypeInto(nId, RandomTextFor(m_random, nId));
        } else if (nKind < 154) {
            StepSpin(Pick(m_random, kSpins));
        } else if (nKind < 168) {
            PressKey(Pick(m_random, kFields), Qt::Key_Return, "Enter");
        } else if (nKind < 176) {
            PressKey(Pick(m_random, kFields), Qt::Key_Escape, "Escape");
        } else if (nKind < 188) {
            const bool bUp = Below(m_random, 2) == 0;
            PressKey(Pick(m_random, kFields), bUp ? Qt::Key_Up : Qt::Key_Down, bUp ? "Up" : "Down");
        } else if (nKind < 199) {
            PressList();
        } else {
            CloseWindow();
        }
    }

    // The CLOSE button or the window's close box, rarely: each close that
    // goes through ends the session and starts a fresh one.
    void CloseWindow() {
        if (Below(m_random, 2) == 0) {
            Click(IDC_CLOSE);
            return;
        }
        Note(QStringLiteral("close box"));
        m_pWindow->close();
    }

    // What an action leaves to the event loop (the close request, windows to
    // delete), then a fresh window if the last one ended.
    void Settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (pTop != m_pWindow.get() && pTop->isVisible() && !pTop->isModal()) pTop->close();
        if (!m_pWindow->isVisible()) {
            ++m_nRestarts;
            m_pWindow.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            StartWindow();
        }
    }

    void Note(const QString& action) {
        m_recent.push_back(QString::number(m_nAction) + QStringLiteral(": ") + action);
        if (m_recent.size() > 25) m_recent.pop_front();
    }

    QString Replay() const {
        QString text =
            QStringLiteral("seed %1 (replay with FW_SOAK_SEED=%1), action %2; last actions:")
                .arg(m_nSeed)
                .arg(m_nAction);
        for (const QString& line : m_recent) text += QStringLiteral("\n  ") + line;
        return text;
    }

    CIflEditorApp m_app;
    std::unique_ptr<ui::MainWindow> m_pWindow;
    QTemporaryDir m_dir;
    quint64 m_nSeed = 0;
    Random m_random;
    std::vector<std::string> m_numbers;
    std::deque<QString> m_recent;
    QString m_strFailure;
    int m_nAction = 0;
    int m_nRestarts = 0;
    int m_nMostRows = 0;

private Q_SLOTS:
    void initTestCase() {
        // The tests answer Qt's own file dialog, wherever they run.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QVERIFY(m_dir.isValid());
        qApp->setQuitOnLastWindowClosed(false);
        g_previousHandler = qInstallMessageHandler(QuietHandler);
        for (int i = 1; i < kMaxRows; ++i) m_numbers.push_back(std::to_string(i));
        FillFolder(QDir(m_dir.path()));
    }

    void RandomSessionKeepsTheDocumentWhole() {
        m_nSeed = SeedFromEnvironment();
        m_random.seed(m_nSeed);
        const int nActions = ActionsFromEnvironment();
        std::printf("soak: seed %llu, %d actions (replay with FW_SOAK_SEED=%llu)\n",
                    static_cast<unsigned long long>(m_nSeed), nActions,
                    static_cast<unsigned long long>(m_nSeed));
        std::fflush(stdout);

        Watchdog watchdog(m_nSeed, std::chrono::seconds(60));
        ModalAnswerer answerer(m_random, QDir(m_dir.path()), [this] { CheckView(); });
        StartWindow();
        for (m_nAction = 1; m_nAction <= nActions; ++m_nAction) {
            watchdog.Beat(m_nAction);
            RandomAction();
            Settle();
            CheckDocument();
            QVERIFY2(m_strFailure.isEmpty(),
                     qPrintable(m_strFailure + QStringLiteral("; ") + Replay()));
            if (QTest::currentTestFailed()) QFAIL(qPrintable(Replay()));
        }
        std::printf(
            "soak: %d actions, %d modal windows answered, %d restarts after a close, "
            "at most %d rows\n",
            nActions, answerer.Answered(), m_nRestarts, m_nMostRows);
        m_pWindow.reset();
    }
};

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
