// What a screen reader keeps of the program stays right, read on the accessibility bus by a
// client that keeps what it reads as a reader's library does (support/atspi/atspi_reader.h): it
// reads a control's states, name and description once, and after that updates them only from the
// events it hears.
//   - A control changed back and forth while its changes are held (a check box, a name, a
//     description) ends with the client's copy equal to the control: a held change of what
//     readers keep is told, even when the control is back at what was last told.
//   - A selection that moves in "Found modules" leaves every cell the client keeps of both rows
//     with its right state.
//   - A panel that closes leaves the reader back where it was: once the main window is active
//     again, the focus is told on the focused cell of "Found modules", once.
// The test runs through scripts/with-accessibility-bus.sh.
#include "platform/accessibility/qt_bridge.h"
#include "core/globals.h"
#include "search/dispatch.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "support/accessible_tests.h"
#include "support/atspi/atspi_reader.h"
#include "support/atspi/heard_events.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// A client's copy of what it read: the states, name and description of each object it keeps,
// updated only from the events heard since, in order (the reader's events are not cleared while a
// copy follows them).
class KeptCopy {
public:
    struct Copy {
        quint64 states = 0;
        QString name;
        QString description;
        bool nameStale = false;          // told changed without the new name: read again when asked
        bool descriptionStale = false;
    };

    explicit KeptCopy(AtspiReader &reader) : reader_(reader) {}

    // Reads `path` whole now and keeps it (the events heard before count as seen).
    bool keep(const QString &path)
    {
        follow();
        const auto states = reader_.states(path);
        const auto name = reader_.name(path);
        const auto description = reader_.description(path);
        if (!states || !name || !description)
            return false;
        follow();   // what came before the answers is older than they are
        copies_[path] = Copy{*states, *name, *description};
        return true;
    }

    // The copy of `path` once the events heard so far are taken in.
    Copy copyOf(const QString &path)
    {
        follow();
        Copy &copy = copies_[path];
        if (copy.nameStale)
            copy.name = reader_.name(path).value_or(QStringLiteral("(unread)"));
        if (copy.descriptionStale)
            copy.description = reader_.description(path).value_or(QStringLiteral("(unread)"));
        copy.nameStale = copy.descriptionStale = false;
        return copy;
    }

private:
    void follow()
    {
        const QList<AtspiReader::Event> &events = reader_.events();
        for (; seen_ < events.size(); ++seen_) {
            const AtspiReader::Event &e = events[seen_];
            const auto copy = copies_.find(e.path);
            if (copy == copies_.end())
                continue;
            if (e.kind == QLatin1String("StateChanged")) {
                static const QHash<QString, int> bits{
                    {QStringLiteral("active"), atspi::Active},       {QStringLiteral("checked"), atspi::Checked},
                    {QStringLiteral("enabled"), atspi::Enabled},     {QStringLiteral("focused"), atspi::Focused},
                    {QStringLiteral("selected"), atspi::Selected},   {QStringLiteral("sensitive"), atspi::Sensitive},
                    {QStringLiteral("showing"), atspi::Showing},     {QStringLiteral("visible"), atspi::Visible},
                };
                if (const auto bit = bits.constFind(e.detail); bit != bits.cend()) {
                    const quint64 mask = quint64(1) << *bit;
                    copy->states = e.value ? (copy->states | mask) : (copy->states & ~mask);
                }
            } else if (e.kind == QLatin1String("PropertyChange") && e.detail == QLatin1String("accessible-name")) {
                copy->name = e.text;
                copy->nameStale = e.text.isEmpty();   // a reference, not the name: read again
            } else if (e.kind == QLatin1String("PropertyChange") && e.detail == QLatin1String("accessible-description")) {
                copy->description = e.text;
                copy->descriptionStale = e.text.isEmpty();
            }
        }
    }

    AtspiReader &reader_;
    QHash<QString, Copy> copies_;
    qsizetype seen_ = 0;
};

// What a copy says of one thing kept: "checked", "not selected", the name or the description.
using Aspect = std::function<QString(const KeptCopy::Copy &)>;

QString StateWord(quint64 states, atspi::State state, const char *word)
{
    return (atspi::Has(states, state) ? QString() : QStringLiteral("not ")) + QLatin1String(word);
}


// What a reader says of the focus moves among `events`, as Orca 43 does: on a window's activation
// the window ("Setting Configuration for QL73 dialog"); on a focus, the containers the focus
// enters that the previous focus was not in, outermost first ("Channel A0 panel"; a container
// without a name is passed over), then the object itself. One entry a thing said, its name and
// its role apart ("Channel A0\x1fpanel").
QStringList SaidOnFocusMoves(AtspiReader &reader, const QList<AtspiReader::Event> &events)
{
    const QString root = qt_bridge::kRootPath;
    QHash<QString, QStringList> chains;
    const auto ancestry = [&](const QString &path) {   // the object, then its containers up to the program
        if (const auto known = chains.constFind(path); known != chains.cend())
            return *known;
        QStringList chain{path};
        for (QString at = path; chain.size() < 64;) {
            const auto parent = reader.parentOf(at);
            if (!parent || *parent == root)
                break;
            chain << *parent;
            at = *parent;
        }
        chains.insert(path, chain);
        return chain;
    };
    const auto said = [&](const QString &path) {
        return reader.name(path).value_or(QString()) + QLatin1Char('\x1f') + reader.roleName(path).value_or(QString());
    };
    QStringList out;
    QStringList prior;
    for (const AtspiReader::Event &e : events) {
        if (e.kind == QLatin1String("Activate")) {
            out << said(e.path);
            prior = ancestry(e.path);
        } else if (e.kind == QLatin1String("Focus") && (prior.isEmpty() || prior.first() != e.path)) {
            const QStringList chain = ancestry(e.path);
            QStringList entered;
            for (qsizetype i = 1; i < chain.size() && !prior.contains(chain[i]); ++i) {
                const QString role = reader.roleName(chain[i]).value_or(QString());
                if (role == QLatin1String("frame") || role == QLatin1String("dialog") || role == QLatin1String("window"))
                    break;
                if (!reader.name(chain[i]).value_or(QString()).isEmpty())
                    entered.prepend(said(chain[i]));
            }
            out << entered << said(e.path);
            prior = chain;
        }
    }
    return out;
}

} // namespace

class TestAccessibleReaderCopy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(WaitForAccessibility(), kNeedsAccessibilityBus);
    }

    // Ctrl+Tab onto page 4 of QL96's panel ("4: Alarm/DO Setting", whose group box is captioned
    // "Alarm/DO Setting"), as the program opens the panel: what a reader says of the move names
    // each thing once (the page, the containers within it, the control), none with the words of
    // another.
    void captionSaidOnceOnTheWayIn()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        PanelHarness h;
        const ProgramWindow *w = FindProgramWindowLayout(QStringLiteral("frmQL96"), QStringLiteral("QL96"));
        QVERIFY(w);
        QStringList said;
        QString why;
        QVERIFY(LookAtProgramWindow(h, *w, [&](QDialog &shown) {
            auto *tabs = shown.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
            if (!tabs || tabs->count() < 4) {
                why = QStringLiteral("no tab control of 4 pages");
                return;
            }
            shown.activateWindow();
            if (!QTest::qWaitForWindowActive(&shown)) {
                why = QStringLiteral("the window is not active");
                return;
            }
            tabs->setCurrentIndex(2);
            QWidget *stop = nullptr;
            for (QWidget *control : tabs->currentWidget()->findChildren<QWidget *>())
                if (!stop && control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
                    stop = control;
            if (!stop) {
                why = QStringLiteral("no Tab stop on page 3");
                return;
            }
            stop->setFocus(Qt::TabFocusReason);
            const QString stopPath = AtspiReader::pathOf(stop);
            if (!reader.waitForEvent(stopPath, QStringLiteral("Focus"), QString())) {
                why = QStringLiteral("the focus on page 3 not heard");
                return;
            }
            reader.clearEvents();
            QTest::keyClick(stop, Qt::Key_Tab, Qt::ControlModifier);
            QWidget *reached = nullptr;
            (void)QTest::qWaitFor([&] {
                reached = tabs->currentIndex() == 3 ? QApplication::focusWidget() : nullptr;
                return reached && !reader.eventsAbout(AtspiReader::pathOf(reached), QStringLiteral("Focus"), QString()).isEmpty();
            });
            if (!reached) {
                why = QStringLiteral("Ctrl+Tab did not reach page 4");
                return;
            }
            (void)reader.name(stopPath);   // answered once all told before it has been heard
            QList<AtspiReader::Event> moves{AtspiReader::Event{QStringLiteral("Focus"), stopPath, {}, 0, {}, {}}};
            moves << reader.events();
            said = SaidOnFocusMoves(reader, moves).mid(1);
        }));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY2(!said.isEmpty(), "nothing said");
        QStringList words;
        for (const QString &entry : std::as_const(said)) {
            // "4: Alarm/DO Setting panel" reads "alarm/do setting": the page's number, the role and
            // the closing colons aside.
            QString name = entry.section(QLatin1Char('\x1f'), 0, 0).simplified();
            name.remove(QRegularExpression(QStringLiteral("^\\d+\\s*:\\s*")));
            while (name.endsWith(QLatin1Char(':')))
                name.chop(1);
            words << name.toCaseFolded();
        }
        for (qsizetype i = 0; i < words.size(); ++i)
            QVERIFY2(words.indexOf(words[i]) == i,
                     qPrintable(QStringLiteral("said twice: %1").arg(said.join(QStringLiteral(", ")).replace(QLatin1Char('\x1f'), QLatin1Char(' ')))));
    }

    // A control the program changes, back and forth, while its changes are held (it is not the
    // focus, and its last change was told a moment ago): the client reads it in between (the
    // other side kept), the control goes back to what was last told, and in the end the client's
    // copy is the control's own.
    void heldChangeBackToToldStillTold_data()
    {
        QTest::addColumn<int>("aspect");
        QTest::newRow("a check box's checked state") << 0;
        QTest::newRow("a name") << 1;
        QTest::newRow("a description") << 2;
    }
    void heldChangeBackToToldStillTold()
    {
        QFETCH(int, aspect);
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *keys = new QLineEdit(&window);
        auto *box = new QCheckBox(QStringLiteral("Output"), &window);
        layout->addWidget(keys);
        layout->addWidget(box);
        ShowActive(window);
        keys->setFocus();
        const QString path = AtspiReader::pathOf(box);
        // Sides A and B of the aspect, set as the program sets them, and what the copy says of it.
        const std::function<void(bool)> set[] = {
            [&](bool b) { box->setChecked(b); },
            [&](bool b) { box->setAccessibleName(b ? QStringLiteral("Output B") : QStringLiteral("Output A")); },
            [&](bool b) { box->setAccessibleDescription(b ? QStringLiteral("Lit") : QStringLiteral("Dark")); },
        };
        const Aspect said[] = {
            [](const KeptCopy::Copy &c) { return StateWord(c.states, atspi::Checked, "checked"); },
            [](const KeptCopy::Copy &c) { return c.name; },
            [](const KeptCopy::Copy &c) { return c.description; },
        };
        const char *const detail[] = {"checked", "accessible-name", "accessible-description"};
        const QString kind = aspect == 0 ? QStringLiteral("StateChanged") : QStringLiteral("PropertyChange");
        const auto told = [&] { return reader.eventsAbout(path, kind, QLatin1String(detail[aspect])).size(); };

        // Side B told (once the window's first second is over); the client reads it.
        reader.clearEvents();
        set[aspect](true);
        QVERIFY2(QTest::qWaitFor([&] { return told() >= 1; }, 15000), "the first change never told");
        KeptCopy client(reader);
        QVERIFY2(client.keep(path), qPrintable(reader.error()));
        const QString sideB = said[aspect](client.copyOf(path));

        // Side A, held (the control's change was told a moment ago): the client reads it
        // meanwhile and keeps it.
        set[aspect](false);
        QVERIFY2(client.keep(path), qPrintable(reader.error()));
        const QString sideA = said[aspect](client.copyOf(path));
        QVERIFY2(sideA != sideB, qPrintable(sideA));

        // Back to side B, what was last told, before side A could be told: the client's copy
        // ends as the control is.
        set[aspect](true);
        QVERIFY2(QTest::qWaitFor([&] { return said[aspect](client.copyOf(path)) == sideB; }, 15000),
                 qPrintable(QStringLiteral("the client still holds \"%1\" while the control is back at \"%2\"")
                                .arg(said[aspect](client.copyOf(path)), sideB)));
    }

    // Down in "Found modules": every cell the client keeps of the row left reads not selected in
    // its copy, and every cell of the row reached selected, as the list has them.
    void selectionMoveLeavesKeptCellsRight()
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
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentItem(list->topLevelItem(0));
        QCoreApplication::processEvents();
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(list)->tableInterface();
        QVERIFY(table);
        KeptCopy client(reader);
        QStringList cells;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < table->columnCount(); ++column) {
                cells << AtspiReader::pathOf(table->cellAt(row, column));
                QVERIFY2(client.keep(cells.last()), qPrintable(reader.error()));
            }
        QVERIFY(atspi::Has(client.copyOf(cells.last()).states, atspi::Selectable));

        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY2(reader.waitForEvent(cells.at(table->columnCount()), QStringLiteral("Focus"), QString()), "Down not heard");
        (void)reader.name(cells.first());   // answered once all told before it has been heard
        QStringList wrong;
        for (const QString &cell : std::as_const(cells)) {
            const QString kept = StateWord(client.copyOf(cell).states, atspi::Selected, "selected");
            const QString now = StateWord(reader.states(cell).value_or(0), atspi::Selected, "selected");
            if (kept != now)
                wrong << QStringLiteral("cell %1 kept %2, is %3").arg(cells.indexOf(cell)).arg(kept, now);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        QVERIFY(list->currentItem() == list->topLevelItem(1));
    }

    // A panel opened from "Found modules" with Enter, then closed: once the main window is active
    // again (as the window manager makes it), the focus is told on the cell the list's keyboard is
    // on, once, after the list's own.
    void backToTheFocusedRowAfterAPanel()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        PanelHarness h;
        h.addModule(0x01, QStringLiteral("QL17"));
        h.addModule(0x02, QStringLiteral("QL73"));
        SearchWindow w;
        QVERIFY(w.search);
        QTreeWidget *list = w.search->ListView1;
        w.addRow({QStringLiteral("QL17          "), QStringLiteral(" 1[1]"), QStringLiteral(" 9600"), QStringLiteral("Disable"),
                  QStringLiteral("Disable"), QStringLiteral("Digital I/O")});
        w.addRow({QStringLiteral("QL73          "), QStringLiteral(" 2[2]"), QStringLiteral(" 9600"), QStringLiteral("Disable"),
                  QStringLiteral("Disable"), QStringLiteral("8* Analog Input Module")});
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentItem(list->topLevelItem(1));
        QCoreApplication::processEvents();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
        const QString cell = AtspiReader::pathOf(face->tableInterface()->cellAt(1, 0));

        // The panel, active over the main window, closes once it has been active (inside one of
        // its passes, as its Exit does).
        bool shown = false;
        int opened = 0;
        const auto harnessPass = h.env.pump.onPass;
        h.env.pump.onPass = [&](int pass) {
            harnessPass(pass);
            QDialog *panel = h.panel();
            if (!panel)
                return;
            opened = 1;
            QCoreApplication::processEvents();   // the event pass, as the program's pump runs it
            if (panel->isActiveWindow() || pass > 5000) {
                shown = panel->isActiveWindow();
                panel->close();
            } else if (pass == 1) {
                panel->activateWindow();
            }
        };
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY2(QTest::qWaitFor([&] { return opened > 0 && !h.panel(); }, 30000), "the panel did not open and close");
        h.env.pump.onPass = harnessPass;
        QVERIFY2(shown, "the panel never active");
        // The window manager gives the keyboard back to the main window.
        reader.clearEvents();
        w.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        QVERIFY2(reader.waitForEvent(cell, QStringLiteral("Focus"), QString(), 15000),
                 qPrintable(QStringLiteral("no focus on the row's cell after the panel: %1 focus events")
                                .arg(reader.eventsAbout(AtspiReader::pathOf(list), QStringLiteral("Focus"), QString()).size())));
        (void)reader.name(cell);   // answered once all told before it has been heard
        QCOMPARE(reader.eventsAbout(cell, QStringLiteral("Focus"), QString()).size(), 1);
        QCOMPARE(reader.name(cell).value_or(QString()), QStringLiteral("Module QL73"));
    }
};

QTEST_MAIN(TestAccessibleReaderCopy)
#include "test_accessible_reader_copy.moc"
