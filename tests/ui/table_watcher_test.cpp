// The watcher the missing marks and the preview share: one call after all the
// changes of one command, none for a change of the selection alone, and
// none while the table is not watched.

#include <QCoreApplication>
#include <QTest>

#include <string>
#include <vector>

#include "core/entry.h"
#include "core/entry_table.h"
#include "ui/table_watcher.h"

namespace fw::ui {

// Counts the table's reports of changed rows, as a plain observer sees them.
class ChangeCounter : public EntryTableObserver {
public:
    int nChanges = 0;
    void RowsAboutToBeInserted(int, int) override {}
    void RowsInserted(int, int) override { ++nChanges; }
    void RowsAboutToBeRemoved(int, int) override {}
    void RowsRemoved(int, int) override { ++nChanges; }
    void AboutToReset() override {}
    void ResetDone() override { ++nChanges; }
    void RowsChanged(RowRange cells, RowRange) override {
        if (!cells.IsEmpty()) ++nChanges;
    }
};

class TableWatcherTest : public QObject {
    Q_OBJECT
private:
    // A table of two entries and its End row.
    static void Fill(EntryTable& table) {
        table.InsertRows(
            0, {Entry::Make("1", "a", "tga"), Entry::Make("2", "b", "tga"), Entry::Make("")});
    }
    static void RunPosted() { QCoreApplication::processEvents(); }

private Q_SLOTS:
    void CallsOnceAfterTheChangesOfOneCommand() {
        EntryTable table;
        Fill(table);
        int nLater = 0, nChanged = 0;
        TableWatcher watcher(
            table, [&] { ++nLater; }, [&] { ++nChanged; });
        ChangeCounter counter;
        table.AddObserver(&counter);
        // A command's changes of every kind: cells, inserts, removes, a load.
        table.SetCell(0, COL_TITLE, "c");
        table.InsertRows(1, {Entry::Make("3", "d", "tga")});
        table.DeleteRow(1);
        table.ReplaceAll({Entry::Make("1", "e", "tga"), Entry::Make("")});
        table.RemoveObserver(&counter);
        QVERIFY(counter.nChanges >= 4);
        QCOMPARE(nChanged, counter.nChanges);  // each one at once
        QCOMPARE(nLater, 0);                   // the call waits for the event loop
        QVERIFY(watcher.IsPosted());
        RunPosted();
        QCOMPARE(nLater, 1);
        QVERIFY(!watcher.IsPosted());
        RunPosted();
        QCOMPARE(nLater, 1);

        // The next command gets a call of its own.
        table.SetCell(0, COL_TITLE, "f");
        RunPosted();
        QCOMPARE(nLater, 2);
    }

    void IgnoresTheSelectionAndWhatItIsNotWatching() {
        EntryTable table;
        Fill(table);
        int nLater = 0;
        TableWatcher watcher(table, [&] { ++nLater; });
        table.SetSelected(0, true);
        RunPosted();
        QCOMPARE(nLater, 0);

        watcher.Watch(false);
        table.SetCell(0, COL_TITLE, "c");
        RunPosted();
        QCOMPARE(nLater, 0);
        // Watched again, it calls once: the table may have changed meanwhile.
        watcher.Watch(true);
        watcher.Watch(true);
        RunPosted();
        QCOMPARE(nLater, 1);
        table.SetCell(0, COL_TITLE, "d");
        RunPosted();
        QCOMPARE(nLater, 2);
    }

    void DroppedOrGoneTheCallNeverRuns() {
        EntryTable table;
        Fill(table);
        int nLater = 0;
        {
            TableWatcher watcher(table, [&] { ++nLater; });
            // Its owner did the work at once.
            table.SetCell(0, COL_TITLE, "c");
            watcher.Drop();
            RunPosted();
            QCOMPARE(nLater, 0);
            // Posted many times, called once.
            watcher.Post();
            watcher.Post();
            RunPosted();
            QCOMPARE(nLater, 1);
            table.SetCell(0, COL_TITLE, "d");
        }
        // The watcher went with a call posted, and left the table.
        RunPosted();
        QCOMPARE(nLater, 1);
        table.SetCell(0, COL_TITLE, "e");
        RunPosted();
        QCOMPARE(nLater, 1);
    }
};

}  // namespace fw::ui

QTEST_GUILESS_MAIN(fw::ui::TableWatcherTest)
#include "table_watcher_test.moc"
