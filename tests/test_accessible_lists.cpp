// The program's lists as a screen reader reads them on the accessibility bus: the search window's
// "Found modules", the data logger's "I/O commands" and the monitor's rows, each in its window as
// the program opens it.
//   - A list keeps one object per cell: reading its children over and over gives the same objects
//     and keeps no more of them, and the cells of rows that go are let go.
//   - A row reads as the list shows it, without the blanks that line its text up, each cell after
//     its column's heading where the list has headings (DX59's "Disable" twice says which is the
//     alarm and which the checksum); Down tells the focus on the row's first cell.
//   - The row under the keyboard tells a change of its text (the monitor's rows change as it
//     polls).
//   - In a real tree (QL79's alarm tree) the focus is told on the row the keyboard is on.
//   - A reader may keep what it read of "Found modules" (its cells are not transient) and hears
//     at once of any change to a cell it has read; the lists that a loop rewrites as it polls
//     (the data logger's, the monitor's) stay transient: a reader reads them afresh.
#include "core/globals.h"
#include "platform/accessibility/faces/item_view_faces.h"
#include "platform/accessibility/relay.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "support/accessible_tests.h"
#include "support/atspi/atspi_reader.h"
#include "support/atspi/heard_events.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDialog>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>

namespace {

// The cells of `row` of `list` as a reader reads them after Down onto the row: the names on the
// bus, and whether the focus was told on the row's first cell. Empty with the reason in `why`.
QStringList ReadRowAfterDown(AtspiReader &reader, QAbstractItemView *list, int row, QString &why)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
    QAccessibleTableInterface *table = face ? face->tableInterface() : nullptr;
    if (!table) {
        why = QStringLiteral("the list reads as no table");
        return {};
    }
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(row - 1, 0));
    QCoreApplication::processEvents();
    reader.clearEvents();
    QTest::keyClick(list, Qt::Key_Down);
    const int columns = table->columnCount();
    const QString listPath = AtspiReader::pathOf(list);
    const QString first = AtspiReader::pathOf(table->cellAt(row, 0));
    if (!reader.waitForEvent(first, QStringLiteral("Focus"), QString())) {
        why = QStringLiteral("no focus told on the row's first cell");
        return {};
    }
    const int headings = face->childCount() - columns * table->rowCount();
    QStringList names;
    for (int c = 0; c < columns; ++c) {
        const auto cell = reader.childAt(listPath, headings + row * columns + c);
        const auto name = cell ? reader.name(*cell) : std::nullopt;
        if (!name) {
            why = reader.error();
            return {};
        }
        if (c == 0 && *cell != first)
            why = QStringLiteral("the focus was told on %1, not on the row's first cell %2").arg(first, *cell);
        names << *name;
    }
    return names;
}

// An answer of the bus as numbers: the reply's arguments, each a number, a truth or (for a struct
// of numbers in a variant, as TableCell.Position) its numbers in order; an object reference as its
// path. Empty with the reason in `why`.
QVariantList Answer(const std::optional<QDBusMessage> &reply, QString &why)
{
    if (!reply || reply->type() != QDBusMessage::ReplyMessage) {
        why = reply ? reply->errorName() + QLatin1Char(' ') + reply->errorMessage() : QStringLiteral("no answer");
        return {};
    }
    QVariantList flat;
    for (QVariant v : reply->arguments()) {
        if (v.canConvert<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        if (v.canConvert<QDBusArgument>()) {
            const QDBusArgument arg = v.value<QDBusArgument>();
            const QString signature = arg.currentSignature();
            arg.beginStructure();
            if (signature == QLatin1String("(so)")) {
                QString bus;
                QDBusObjectPath path;
                arg >> bus >> path;
                flat << path.path();
            } else {
                while (!arg.atEnd()) {
                    int n = 0;
                    arg >> n;
                    flat << n;
                }
            }
            arg.endStructure();
        } else if (v.metaType().id() == qMetaTypeId<QDBusObjectPath>()) {
            flat << v.value<QDBusObjectPath>().path();
        } else {
            flat << v;
        }
    }
    return flat;
}

} // namespace

class TestAccessibleLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(WaitForAccessibility(), kNeedsAccessibilityBus);
    }

    // GetChildren on a full "Found modules" answers the same objects each time and keeps no
    // more of them however often it is asked; the cells of rows taken out, and of a list emptied
    // for a new search, are let go.
    void foundModulesKeepOneObjectPerCell()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        SearchWindow w;
        QVERIFY(w.search);
        constexpr int kRows = 40;
        for (int address = 1; address <= kRows; ++address)
            w.addRow({QStringLiteral("QL73          "), QStringLiteral(" %1[%2]").arg(address).arg(address, 0, 16),
                      QStringLiteral(" 9600"), QStringLiteral("Disable"), QStringLiteral("Disable"),
                      QStringLiteral("8* Analog Input Module")});
        const int keptBefore = KeptItemInterfaces();
        const QString listPath = AtspiReader::pathOf(w.search->ListView1);
        const auto first = reader.children(listPath);
        QVERIFY2(first, qPrintable(reader.error()));
        QCOMPARE(first->size(), (kRows + 1) * 6);   // the headings, then 6 cells a row
        const int kept = KeptItemInterfaces();
        QVERIFY2(kept - keptBefore <= first->size(), qPrintable(QString::number(kept - keptBefore)));
        for (int call = 0; call < 200; ++call) {
            const auto again = reader.children(listPath);
            QVERIFY2(again, qPrintable(reader.error()));
            if (*again != *first)
                QFAIL(qPrintable(QStringLiteral("call %1 answered other objects").arg(call)));
        }
        QCOMPARE(KeptItemInterfaces(), kept);

        delete w.search->ListView1->takeTopLevelItem(0);
        QCOMPARE(reader.childCount(listPath), std::optional<int>(kRows * 6));
        QCOMPARE(KeptItemInterfaces(), kept - 6);
        w.search->ListView1->clear();   // as a new search empties it
        QCOMPARE(reader.childCount(listPath), std::optional<int>(6));
        QVERIFY2(KeptItemInterfaces() - keptBefore <= 6, qPrintable(QString::number(KeptItemInterfaces() - keptBefore)));
    }

    // Every cell of "Found modules" (3 rows of 6 columns, the search window as the program opens
    // it) answers on the bus with its own row and column, the last row included: the table finds
    // it at its row and column and gives its index among the list's children, and at that index
    // the list's child, the row, the column and the extents are the cell's; its Position says the
    // same. The table counts the rows the user sees, not the headings. The calls go through the
    // relay, which has taken the bridge's place by itself.
    void foundModulesCellsAnswerTheirOwnRow()
    {
        // The relay stands in the bridge's place by itself once the bridge is up (no wait of the
        // program has put it there): no call reaches the bridge unchecked.
        QVERIFY2(QTest::qWaitFor([] { return assistive::RelayWakeFd() >= 0; }, 30000),
                 "the relay did not take the bridge's place");
        AtspiReader reader;
        QVERIFY2(reader.ready(), qPrintable(reader.error()));
        SearchWindow w;
        QVERIFY(w.search);
        constexpr int kRows = 3, kColumns = 6;
        for (int row = 0; row < kRows; ++row)
            w.addRow({QStringLiteral("QL7%1").arg(row), QStringLiteral(" %1[%1]").arg(row + 1), QStringLiteral(" 9600"),
                      QStringLiteral("Disable"), QStringLiteral("Disable"), QStringLiteral("8* Analog Input Module")});
        const QString list = AtspiReader::pathOf(w.search->ListView1);
        const QString table = QStringLiteral("org.a11y.atspi.Table");
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        const auto ask = [&](const QString &path, const QString &interface, const QString &member, const QVariantList &args,
                             QString &why) {
            return Answer(RawCall(reader.connection(), reader.program(), path, interface, member, args), why);
        };
        QString why;
        QCOMPARE(ask(list, properties, QStringLiteral("Get"), {table, QStringLiteral("NRows")}, why), QVariantList{kRows});
        QCOMPARE(ask(list, properties, QStringLiteral("Get"), {table, QStringLiteral("NColumns")}, why), QVariantList{kColumns});
        QStringList wrong;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const QString cell = QStringLiteral("cell %1,%2").arg(row).arg(column);
                const QString expected = w.search->ListView1->topLevelItem(row)->text(column).simplified();
                const QVariantList at = ask(list, table, QStringLiteral("GetAccessibleAt"), {row, column}, why);
                const QVariantList index = ask(list, table, QStringLiteral("GetIndexAt"), {row, column}, why);
                if (at.size() != 1 || index.size() != 1) {
                    wrong << cell + QStringLiteral(": ") + why;
                    continue;
                }
                const int i = index.at(0).toInt();
                const struct {
                    const char *what;
                    QVariantList answer, expected;
                } checks[] = {
                    {"GetChildAtIndex", ask(list, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildAtIndex"), {i}, why), at},
                    {"GetRowAtIndex", ask(list, table, QStringLiteral("GetRowAtIndex"), {i}, why), {row}},
                    {"GetColumnAtIndex", ask(list, table, QStringLiteral("GetColumnAtIndex"), {i}, why), {column}},
                    {"GetRowColumnExtentsAtIndex", ask(list, table, QStringLiteral("GetRowColumnExtentsAtIndex"), {i}, why).mid(0, 5),
                     {true, row, column, 1, 1}},
                    {"TableCell.Position", ask(at.at(0).toString(), properties, QStringLiteral("Get"),
                                               {QStringLiteral("org.a11y.atspi.TableCell"), QStringLiteral("Position")}, why),
                     {row, column}},
                    {"its name", {reader.name(at.at(0).toString()).value_or(QString()).endsWith(expected)}, {true}},
                };
                for (const auto &c : checks) {
                    QStringList got, want;
                    for (const QVariant &v : c.answer)
                        got << v.toString();
                    for (const QVariant &v : c.expected)
                        want << v.toString();
                    if (got != want)
                        wrong << QStringLiteral("%1 (index %2): %3 answered (%4), not (%5)")
                                     .arg(cell).arg(i).arg(QLatin1String(c.what), got.join(QLatin1Char(',')), want.join(QLatin1Char(',')));
                }
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
    }

    // A row of "Found modules" after Down: each cell after its heading, without the blanks the
    // search writes after the model.
    void foundModulesRowReadWithHeadings()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        SearchWindow w;
        QVERIFY(w.search);
        w.addRow({QStringLiteral("QL73          "), QStringLiteral(" 1[1]"), QStringLiteral(" 9600"), QStringLiteral("Latch"),
                  QStringLiteral("Enable"), QStringLiteral("8* Analog Input Module")});
        w.addRow({QStringLiteral("DX59          "), QStringLiteral(" 2[2]"), QStringLiteral(" 9600"), QStringLiteral("Disable"),
                  QStringLiteral("Disable"), QStringLiteral("T/C K-type")});
        QString why;
        const QStringList row = ReadRowAfterDown(reader, w.search->ListView1, 1, why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(row, (QStringList{"Module DX59", "Address 2[2]", "Baudrate 9600", "Alarm Disable", "Checksum Disable",
                                   "Description T/C K-type"}));
        // The row the keyboard is on reads selected and focused; the list counts its headings and rows.
        const QString listPath = AtspiReader::pathOf(w.search->ListView1);
        const auto first = reader.childAt(listPath, 2 * 6);
        QVERIFY2(first, qPrintable(reader.error()));
        const auto states = reader.states(*first);
        QVERIFY2(states, qPrintable(reader.error()));
        QVERIFY(atspi::Has(*states, atspi::Selected));
        QVERIFY(atspi::Has(*states, atspi::Focused));
        QCOMPARE(reader.childCount(listPath), std::optional<int>(3 * 6));
    }

    // Whether a reader may keep what it read of a list's cells: "Found modules" yes (a table's
    // cells), the lists a loop rewrites as it polls no (transient), each in its window as the
    // program opens it.
    void cellsKeptOnlyWhereRowsAreRewrittenByTheProgram_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Found modules") << "frmStartSearch" << "ListView1" << true;
        QTest::newRow("data logger") << "frmRunDataLogger" << "ListView1" << false;
        QTest::newRow("monitor") << "frmLogicMonitor" << "runningList" << false;
    }
    void cellsKeptOnlyWhereRowsAreRewrittenByTheProgram()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(bool, kept);
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        QString why;
        std::optional<quint64> states;
        auto readFirstCell = [&](QAbstractItemView *view) {
            if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
                if (tree->topLevelItemCount() == 0)
                    new QTreeWidgetItem(tree, QStringList{QStringLiteral("QL73"), QStringLiteral("1")});
            } else if (auto *plain = qobject_cast<QListWidget *>(view)) {
                if (plain->count() == 0)
                    plain->addItem(QStringLiteral("QL73"));
            }
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(view);
            QAccessibleTableInterface *table = face ? face->tableInterface() : nullptr;
            if (!table || !table->cellAt(0, 0)) {
                why = QStringLiteral("the list reads as no table with a cell");
                return;
            }
            const QString cell = AtspiReader::pathOf(table->cellAt(0, 0));
            states = reader.states(cell);
            if (!states)
                why = reader.error();
        };
        if (window == QLatin1String("frmStartSearch")) {
            SearchWindow w;
            QVERIFY(w.search);
            readFirstCell(w.search->findChild<QAbstractItemView *>(list));
        } else {
            const ProgramWindow *layout = FindProgramWindowLayout(window, QString());
            QVERIFY(layout);
            PanelHarness h;
            QVERIFY(LookAtProgramWindow(h, *layout, [&](QDialog &shown) {
                ShowActive(shown);
                if (auto *view = shown.findChild<QAbstractItemView *>(list))
                    readFirstCell(view);
                else
                    why = QStringLiteral("no list ") + list;
            }));
        }
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(atspi::Has(*states, atspi::Transient), !kept);
    }

    // A cell of "Found modules" that a reader has read tells its new name as soon as the program
    // rewrites it, in any row, with the list's focus or without: what the reader keeps of it stays
    // right. A cell never read tells nothing.
    void keptCellTellsItsChangeAtOnce()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        SearchWindow w;
        QVERIFY(w.search);
        QTreeWidget *list = w.search->ListView1;
        w.addRow({QStringLiteral("QL73          "), QStringLiteral(" 1[1]"), QStringLiteral(" 9600"), QStringLiteral("Disable"),
                  QStringLiteral("Disable"), QStringLiteral("8* Analog Input Module")});
        w.addRow({QStringLiteral("DX59          "), QStringLiteral(" 2[2]"), QStringLiteral(" 9600"), QStringLiteral("Disable"),
                  QStringLiteral("Disable"), QStringLiteral("T/C K-type")});
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(list)->tableInterface();
        QVERIFY(table);
        const QString baud = AtspiReader::pathOf(table->cellAt(1, 2));
        QCOMPARE(reader.name(baud), std::optional<QString>(QStringLiteral("Baudrate 9600")));
        list->clearFocus();
        reader.clearEvents();

        // Twice, one change right after the other: each is told as it is made, not at the throttle of
        // a reading (which would hold the second for seconds). The main window's new caption,
        // told at once, comes after it on the bus.
        const QString mainPath = AtspiReader::pathOf(static_cast<QObject *>(w.main.get()));
        for (const QString &rate : {QStringLiteral(" 19200"), QStringLiteral(" 38400")}) {
            list->topLevelItem(1)->setText(2, rate);
            w.main->setWindowTitle(QStringLiteral("VELK Utility") + rate);
            QVERIFY2(reader.waitForEvent(mainPath, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"), 10000),
                     "the main window's new caption not told");
            const auto heard = reader.eventsAbout(baud, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"));
            QVERIFY2(!heard.isEmpty(), qPrintable(QStringLiteral("no name change told for %1 before the caption's").arg(rate)));
            QCOMPARE(heard.last().text, QStringLiteral("Baudrate") + rate);
            reader.clearEvents();
        }
        // Never read: the first row's description. Its change, then one of the cell read: what
        // the first would tell comes on the bus before the second's.
        list->topLevelItem(0)->setText(5, QStringLiteral("+/- 10 V"));
        list->topLevelItem(1)->setText(2, QStringLiteral(" 9600"));
        QVERIFY(reader.waitForEvent(baud, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"), 10000));
        for (const AtspiReader::Event &e : reader.events())
            if (e.kind == QLatin1String("PropertyChange") && e.detail == QLatin1String("accessible-name"))
                QCOMPARE(e.path, baud);
    }

    // The data logger's rows and the monitor's, in their windows as the program opens them: read
    // without their padding, after their headings where the list has them (the monitor's list has
    // its headings in labels of their own above it: its rows read as they are).
    void toolRowsReadWithoutPadding_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("cells");   // the row as the window writes it
        QTest::addColumn<QStringList>("read");
        QTest::newRow("data logger") << "frmRunDataLogger" << "ListView1"
            << QStringList{"1", "9600", "0", "$01M", "!01QL73" + QString(70, QLatin1Char(' ')),
                           "QL73" + QString(70, QLatin1Char(' ')), "QL73", "1000"}
            << QStringList{"COM 1", "Baudrate 9600", "Checksum 0", "Command $01M", "Response !01QL73",
                           "Trimed response QL73", "Compare Ref. QL73", "Interval (ms) 1000"};
        QTest::newRow("monitor") << "frmLogicMonitor" << "runningList"
            << QStringList{"QL73      01    9600     +001.50      " + QString(20, QLatin1Char(' '))}
            << QStringList{"QL73 01 9600 +001.50"};
    }
    void toolRowsReadWithoutPadding()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, read);
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        const ProgramWindow *layout = FindProgramWindowLayout(window, QString());
        QVERIFY(layout);
        PanelHarness h;
        QStringList row;
        QString why;
        QVERIFY(LookAtProgramWindow(h, *layout, [&](QDialog &shown) {
            ShowActive(shown);
            if (auto *tree = shown.findChild<QTreeWidget *>(list)) {
                tree->clear();
                for (int r = 0; r < 2; ++r)
                    new QTreeWidgetItem(tree, cells);
                row = ReadRowAfterDown(reader, tree, 1, why);
            } else if (auto *plain = shown.findChild<QListWidget *>(list)) {
                while (plain->count() < 2)
                    plain->addItem(QString());
                plain->item(1)->setText(cells.value(0));
                row = ReadRowAfterDown(reader, plain, 1, why);
            } else {
                why = QStringLiteral("no list ") + list;
            }
        }));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(row, read);
    }

    // The monitor's row under the keyboard tells its change as a name change, and reads its new
    // text; the row beside it does not steal the focus.
    void monitorRowTellsItsChange()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        const ProgramWindow *layout = FindProgramWindowLayout(QStringLiteral("frmLogicMonitor"), QString());
        QVERIFY(layout);
        PanelHarness h;
        QString why, heard, nameAfter;
        QVERIFY(LookAtProgramWindow(h, *layout, [&](QDialog &shown) {
            ShowActive(shown);
            auto *rows = shown.findChild<QListWidget *>(QStringLiteral("runningList"));
            if (!rows) {
                why = QStringLiteral("no runningList");
                return;
            }
            while (rows->count() < 3)
                rows->addItem(QStringLiteral(" "));
            const QStringList read = ReadRowAfterDown(reader, rows, 1, why);
            if (!why.isEmpty())
                return;
            const QString cell = AtspiReader::pathOf(QAccessible::queryAccessibleInterface(rows)->child(1));
            reader.clearEvents();
            rows->item(1)->setText(QStringLiteral("QL73      01    9600     +002.75   "));   // as a pass writes it
            heard = reader.waitForEvent(cell, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"))
                        ? QStringLiteral("heard") : QStringLiteral("not heard");
            nameAfter = reader.name(cell).value_or(reader.error());
        }));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(heard, QStringLiteral("heard"));
        QCOMPARE(nameAfter, QStringLiteral("QL73 01 9600 +002.75"));
    }

    // QL79's alarm tree, a real tree (its outputs, the alarms under an open output): as Down goes
    // through it, over a closed output and into an open one, the focus is told on the row the
    // keyboard is on, read by its own words.
    void alarmTreeFocusFollowsDown()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        const ProgramWindow *layout = FindProgramWindowLayout(QStringLiteral("frmAI"), QStringLiteral("QL79"));
        QVERIFY(layout);
        PanelHarness h;
        QStringList heard, shown;
        QString why;
        QVERIFY(LookAtProgramWindow(h, *layout, [&](QDialog &shown_) {
            ShowActive(shown_);
            auto *tree = shown_.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
            if (!tree) {
                why = QStringLiteral("no TreeView1");
                return;
            }
            // Outputs as the panel lists them: DO0 and DO1 with alarms under them, DO1 open.
            tree->clear();
            for (int n = 0; n < 3; ++n) {
                auto *output = new QTreeWidgetItem(tree, {QStringLiteral("DO%1 %2").arg(n).arg(n == 2 ? "Normal" : "Alarm")});
                if (n < 2)
                    for (int ch = 0; ch < 2; ++ch)
                        new QTreeWidgetItem(output, {QStringLiteral("CH :%1 (Hi) Momentary").arg(ch + n * 2)});
                output->setExpanded(n == 1);
            }
            // The tree's rows on the bus (the panel's other controls may take focus meanwhile).
            QStringList rows;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tree);
            for (int i = 0; i < face->childCount(); ++i)
                rows << AtspiReader::pathOf(face->child(i));
            // The row a focus event told last, once one other than `before` has been told; empty
            // when none came.
            const auto focusTold = [&](const QString &before) {
                QString told;
                (void)QTest::qWaitFor([&] {
                    for (const AtspiReader::Event &e : reader.events())
                        if (e.kind == QStringLiteral("Focus") && rows.contains(e.path))
                            told = e.path;
                    return !told.isEmpty() && told != before;
                }, 5000);
                return told != before ? told : QString();
            };
            reader.clearEvents();
            tree->setFocus(Qt::TabFocusReason);
            tree->setCurrentItem(tree->topLevelItem(0));
            QString path = focusTold(QString());
            if (path.isEmpty()) {
                why = QStringLiteral("no focus told on the first row");
                return;
            }
            for (int step = 0; step < 4; ++step) {
                QTest::keyClick(tree, Qt::Key_Down);
                path = focusTold(path);
                if (path.isEmpty()) {
                    why = QStringLiteral("no focus told after Down %1").arg(step + 1);
                    return;
                }
                heard << reader.name(path).value_or(reader.error());
                shown << tree->currentItem()->text(0);
            }
        }));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(shown, (QStringList{"DO1 Alarm", "CH :2 (Hi) Momentary", "CH :3 (Hi) Momentary", "DO2 Normal"}));
        QCOMPARE(heard, shown);
    }
};

QTEST_MAIN(TestAccessibleLists)
#include "test_accessible_lists.moc"
