// What a screen reader reads on the accessibility bus of the program's drop-down lists, of the
// up-down arrows beside a box holding a decimal, and of its check boxes' and lamps' keys, in
// windows opened as the program opens them. The test runs through
// scripts/with-accessibility-bus.sh (a virtual X display, the accessibility bus, Qt's xcb platform).
//
// A drop-down reads as Orca reads a GTK drop-down: on the focus its text is the choice it shows
// (Orca speaks "Baud Rate: combo box 9600" from its label and that text); a key that changes the
// choice (Down, Up, End, Home, Page Down, a letter; Alt+Down, a choice and Return) sends the
// selection's change and the drop-down's new active descendant, the item of the new choice,
// which Orca speaks ("19200"). Ctrl+Tab and Ctrl+Shift+Tab on a drop-down turn the page. The
// arrows read their box's number with the step they move it by, so that a reader says the number
// as the box shows it ("4.8", not "5"). A check box or a lamp gives no key binding a reader would
// say after it ("Enter").
#include "support/accessible_tests.h"
#include "panels/install.h"
#include "panels/kit/typed_number.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/controls/tab_rows.h"
#include "support/atspi/atspi_reader.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDBusVariant>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

const ProgramWindow *WindowNamed(const QString &name)
{
    for (const ProgramWindow &w : EveryProgramWindow())
        if (ProgramWindowName(w) == name)
            return &w;
    return nullptr;
}

// The tab control `widget` lies in and its page there, made current; false when it lies in none.
bool ShowItsPage(QWidget *widget)
{
    bool paged = false;
    for (QWidget *up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        QWidget *page = nullptr;
        for (QWidget *in = widget; in && in != up; in = in->parentWidget())
            if (in->parentWidget() && in->parentWidget()->inherits("QStackedWidget"))
                page = in;
        if (auto *tabs = qobject_cast<QTabWidget *>(up); tabs && page && tabs->indexOf(page) >= 0) {
            tabs->setCurrentIndex(tabs->indexOf(page));
            paged = true;
        } else if (auto *rows = qobject_cast<TabRows *>(up); rows && page && rows->indexOf(page) >= 0) {
            rows->setCurrentIndex(rows->indexOf(page));
            paged = true;
        }
    }
    return paged;
}

// The current page of the tab control nearest round `widget`: its index, or -1.
int CurrentPageRound(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (const auto *tabs = qobject_cast<const QTabWidget *>(up))
            return tabs->currentIndex();
        if (const auto *rows = qobject_cast<const TabRows *>(up))
            return rows->currentIndex();
    }
    return -1;
}

bool MakeActive(QWidget &window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// What a reader says of a number with a step, as Orca does: the number to the step's digits.
QString SaidWithStep(double value, double step)
{
    const int digits = step > 0 ? int(std::ceil(std::max(0.0, -std::log10(step)))) : (std::fabs(value) < 1 ? 1 : 0);
    return QString::number(value, 'f', digits);
}

// A property of the object at `path` read as a reader reads it (org.freedesktop.DBus.Properties.Get).
QVariant BusProperty(AtspiReader &reader, const QString &path, const QString &interface, const QString &name)
{
    const auto reply = RawCall(reader.connection(), reader.program(), path, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("Get"), {interface, name});
    if (!reply || reply->type() != QDBusMessage::ReplyMessage)
        return {};
    return reply->arguments().value(0).value<QDBusVariant>().variant();
}

// What a reader says from an action's key binding ("mnemonic;full path;accelerator"): the
// mnemonic and the accelerator; a binding of two fields reads as "full path;accelerator".
QString SaidFromKeyBinding(const QString &binding)
{
    const QStringList fields = binding.split(QLatin1Char(';'));
    if (fields.size() >= 3)
        return (fields.at(0) + QLatin1Char(' ') + fields.at(2)).trimmed();
    return fields.size() == 2 ? fields.at(1).trimmed() : QString();
}

} // namespace

class TestAccessibleDropDowns : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(WaitForAccessibility(), kNeedsAccessibilityBus);
        reader_ = std::make_unique<AtspiReader>();
        QVERIFY2(reader_->listen(), qPrintable(reader_->error()));
    }

    // A drop-down of a window: its choice as a reader reads it on the focus, then each key that
    // changes the choice heard as the new active descendant, named by the new choice.
    void choiceReadAndToldOnEachKey_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("dropDown");
        QTest::newRow("QL93 Baud Rate") << "frmAI QL93" << "cboBaudrate";
        QTest::newRow("QL94 Baudrate") << "frmDIO QL94" << "cboBaudrate";
        QTest::newRow("HVM58 Baud Rate") << "monitor HVM58" << "baudrateCombo";
        QTest::newRow("PW73H CH:1 range") << "frmPW73H PW73H slot 3H" << "rangeCombo_1";
    }
    void choiceReadAndToldOnEachKey()
    {
        QFETCH(QString, window);
        QFETCH(QString, dropDown);
        const ProgramWindow *w = WindowNamed(window);
        QVERIFY2(w, qPrintable(window));
        PanelHarness h;
        QStringList wrong;
        int changes = 0;
        const bool opened = LookAtWindow(h, *w, [&](QWidget &shown) {
            auto *box = shown.findChild<QComboBox *>(dropDown);
            if (!box || !box->isEnabled() || box->count() < 3) {
                wrong << QStringLiteral("no enabled drop-down %1 of three choices or more").arg(dropDown);
                return;
            }
            ShowItsPage(box);
            if (!MakeActive(*shown.window()))
                wrong << QStringLiteral("the window is not active");
            if (box->currentIndex() < 0)
                box->setCurrentIndex(0);
            box->setFocus(Qt::TabFocusReason);
            const QString path = AtspiReader::pathOf(box);
            // On the focus: a combo box whose text is the choice shown.
            (void)QTest::qWaitFor([&] { return reader_->text(path).value_or(QString()) == box->currentText(); });
            if (reader_->roleName(path).value_or(QString()) != QLatin1String("combo box"))
                wrong << QStringLiteral("role \"%1\"").arg(reader_->roleName(path).value_or(QString()));
            if (reader_->text(path).value_or(QString()) != box->currentText())
                wrong << QStringLiteral("on the focus its text is \"%1\", it shows \"%2\"")
                             .arg(reader_->text(path).value_or(QString()), box->currentText());
            // Each key: when the choice changes, the new active descendant is the item of the
            // new choice, a child of the drop-down, and the drop-down's text the new choice.
            const auto told = [&](const QString &what) {
                const QString now = box->currentText();
                QString heard;
                const bool came = QTest::qWaitFor([&] {
                    for (const AtspiReader::Event &e : reader_->eventsAbout(path, QStringLiteral("ActiveDescendantChanged"), QString()))
                        heard = reader_->name(e.object).value_or(QStringLiteral("(unread)"));
                    return heard == now;
                });
                if (!came)
                    wrong << QStringLiteral("%1 chose \"%2\": heard \"%3\"").arg(what, now, heard);
                else if (reader_->text(path).value_or(QString()) != now)
                    wrong << QStringLiteral("%1 chose \"%2\": its text \"%3\"").arg(what, now, reader_->text(path).value_or(QString()));
                ++changes;
            };
            // A key (the bridge hands it on to the drop-down once a reader has seen it), waited for
            // until it has changed the choice.
            const auto key = [&](const QString &what, Qt::Key k) {
                if (QApplication::focusWidget() != box)
                    box->setFocus(Qt::TabFocusReason);
                const int before = box->currentIndex();
                reader_->clearEvents();
                QTest::keyClick(box, k, Qt::NoModifier);
                if (QTest::qWaitFor([&] { return box->currentIndex() != before; }))
                    told(what);
                else
                    wrong << QStringLiteral("%1 changed nothing").arg(what);
            };
            // From the second choice, each key below changes it.
            box->setCurrentIndex(1);
            key(QStringLiteral("Down"), Qt::Key_Down);
            key(QStringLiteral("Up"), Qt::Key_Up);
            if (!box->isEditable()) {   // an editable one's Home and End move in its text
                key(QStringLiteral("End"), Qt::Key_End);
                key(QStringLiteral("Home"), Qt::Key_Home);
            }
            key(QStringLiteral("Page Down"), Qt::Key_PageDown);
            // A letter: the first choice after the current one that begins otherwise.
            const QString current = box->currentText();
            for (int i = 0; i < box->count(); ++i) {
                const QString item = box->itemText(i).trimmed();
                if (!item.isEmpty() && !current.trimmed().startsWith(item.at(0), Qt::CaseInsensitive) && item.at(0).isLetterOrNumber()) {
                    const int before = box->currentIndex();
                    reader_->clearEvents();
                    QTest::keyClicks(box, item.left(1));
                    if (QTest::qWaitFor([&] { return box->currentIndex() != before; }))
                        told(QStringLiteral("the letter %1").arg(item.left(1)));
                    else
                        wrong << QStringLiteral("the letter %1 changed nothing").arg(item.left(1));
                    break;
                }
            }
            // Alt+Down opens the list; Down and Return choose there, and the list closes.
            const int before = box->currentIndex();
            reader_->clearEvents();
            QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
            QAbstractItemView *list = box->view();
            if (!QTest::qWaitFor([&] { return list->isVisible(); })) {
                wrong << QStringLiteral("Alt+Down opened no list");
                return;
            }
            const int listed = list->currentIndex().row();
            QTest::keyClick(list, before + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
            if (!QTest::qWaitFor([&] { return list->currentIndex().row() != listed; }))
                wrong << QStringLiteral("Down in the list moved nothing");
            QTest::keyClick(list, Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return !list->isVisible() && QApplication::focusWidget() == box; }))
                wrong << QStringLiteral("Return left the list open or the focus away");
            else if (box->currentIndex() == before)
                wrong << QStringLiteral("Alt+Down, Down, Return chose nothing");
            else {
                // The drop-down takes the focus back as the list closes, reading the new choice
                // then, or tells the new choice as the active descendant.
                const QString now = box->currentText();
                const bool read = QTest::qWaitFor([&] {
                    for (const AtspiReader::Event &e : reader_->events())
                        if ((e.kind == QLatin1String("Focus") && e.path == path) ||
                            (e.kind == QLatin1String("ActiveDescendantChanged") && e.path == path &&
                             reader_->name(e.object).value_or(QString()) == now))
                            return true;
                    return false;
                });
                if (!read || reader_->text(path).value_or(QString()) != now)
                    wrong << QStringLiteral("Alt+Down, a choice, Return chose \"%1\": %2, its text \"%3\"")
                                 .arg(now, read ? QStringLiteral("heard") : QStringLiteral("not heard"),
                                      reader_->text(path).value_or(QString()));
                ++changes;
            }
        });
        QVERIFY2(opened, "the window did not open");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QVERIFY2(changes >= 4, qPrintable(QStringLiteral("only %1 keys changed the choice").arg(changes)));
    }

    // Ctrl+Tab on a drop-down of a paged window turns to the next page, Ctrl+Shift+Tab back, as
    // on any control there; the drop-down's list stays closed.
    void ctrlTabOnADropDownTurnsThePage_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("PW73") << "frmPW73 PW73 slot 73";
        QTest::newRow("PW73H") << "frmPW73H PW73H slot 3H";
        QTest::newRow("HVM58") << "monitor HVM58";
        QTest::newRow("PW02") << "frmPW02 PW02 slot 02";
        QTest::newRow("QL96") << "frmQL96 QL96";
    }
    void ctrlTabOnADropDownTurnsThePage()
    {
        QFETCH(QString, window);
        const ProgramWindow *w = WindowNamed(window);
        QVERIFY2(w, qPrintable(window));
        PanelHarness h;
        QStringList wrong;
        const bool opened = LookAtWindow(h, *w, [&](QWidget &shown) {
            QComboBox *box = nullptr;
            for (QComboBox *each : shown.findChildren<QComboBox *>())
                if (each->isEnabled() && ShowItsPage(each)) {
                    box = each;
                    break;
                }
            if (!box) {
                wrong << QStringLiteral("no drop-down on a page");
                return;
            }
            if (!MakeActive(*shown.window()))
                wrong << QStringLiteral("the window is not active");
            for (const auto &[modifiers, what] : {std::pair{Qt::KeyboardModifiers(Qt::ControlModifier), "Ctrl+Tab"},
                                                  std::pair{Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier),
                                                            "Ctrl+Shift+Tab"}}) {
                ShowItsPage(box);
                box->setFocus(Qt::TabFocusReason);
                const int page = CurrentPageRound(box);
                const QString choice = box->currentText();
                QTest::keyClick(box, modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
                // The bridge hands the key on to the drop-down once a reader has seen it.
                if (!QTest::qWaitFor([&] { return CurrentPageRound(box) != page; }))
                    wrong << QStringLiteral("%1 on %2 left page %3").arg(QLatin1String(what), box->objectName()).arg(page);
                if (box->view()->isVisible())
                    wrong << QStringLiteral("%1 opened the list of %2").arg(QLatin1String(what), box->objectName());
                if (box->currentText() != choice)
                    wrong << QStringLiteral("%1 changed the choice of %2").arg(QLatin1String(what), box->objectName());
                box->hidePopup();
            }
        });
        QVERIFY2(opened, "the window did not open");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Arrows beside a box holding a decimal: their value is the box's number and their step the
    // step they move it by, so that the number read to the step's digits is what the box shows.
    void arrowsReadAsTheBoxShows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("arrows");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("step");
        QTest::newRow("QL96 high level") << "frmQL96 QL96" << "UpDown2" << "txtHLevel" << "4.8" << 0.1;
        QTest::newRow("QL96 low level") << "frmQL96 QL96" << "UpDown3" << "txtLLevel" << "0.3" << 0.1;
        QTest::newRow("PW73 CJC offset") << "frmPW73 PW73 slot 73" << "UpDown2" << "txtOffset" << "-2.7" << 0.1;
    }
    void arrowsReadAsTheBoxShows()
    {
        QFETCH(QString, window);
        QFETCH(QString, arrows);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        QFETCH(double, step);
        const ProgramWindow *w = WindowNamed(window);
        QVERIFY2(w, qPrintable(window));
        PanelHarness h;
        QStringList wrong;
        const bool opened = LookAtWindow(h, *w, [&](QWidget &win) {
            auto *steps = win.findChild<UpDownArrows *>(arrows);
            auto *field = win.findChild<QLineEdit *>(box);
            if (!steps || !field || steps->steppedBox() != field) {
                wrong << QStringLiteral("no arrows %1 stepping %2").arg(arrows, box);
                return;
            }
            field->setText(shown);
            const QString path = AtspiReader::pathOf(steps);
            const auto value = reader_->value(path);
            const double increment = BusProperty(*reader_, path, QStringLiteral("org.a11y.atspi.Value"),
                                                 QStringLiteral("MinimumIncrement"))
                                         .toDouble();
            if (!value || std::fabs(*value - shown.toDouble()) > 1e-9)
                wrong << QStringLiteral("value %1, the box shows %2").arg(value ? QString::number(*value) : QStringLiteral("(unread)"), shown);
            if (std::fabs(increment - step) > 1e-9)
                wrong << QStringLiteral("step %1, the arrows step %2").arg(increment).arg(step);
            if (value && SaidWithStep(*value, increment) != shown)
                wrong << QStringLiteral("read \"%1\", the box shows \"%2\"").arg(SaidWithStep(*value, increment), shown);
        });
        QVERIFY2(opened, "the window did not open");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every check box of a window on the bus (switches, pictures, lamps, Qt's own) gives no key
    // binding a reader says after it: neither a mnemonic nor an accelerator ("Enter").
    void checkBoxesAndLampsSayNoKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("QL96") << "frmQL96 QL96";
    }
    void checkBoxesAndLampsSayNoKeys()
    {
        QFETCH(QString, window);
        const ProgramWindow *w = WindowNamed(window);
        QVERIFY2(w, qPrintable(window));
        PanelHarness h;
        QStringList wrong;
        int checkBoxes = 0;
        const bool opened = LookAtWindow(h, *w, [&](QWidget &shown) {
            // The check boxes as the bridge serves them (found in the program, read on the bus).
            QList<QAccessibleInterface *> faces{QAccessible::queryAccessibleInterface(shown.window())};
            for (int at = 0; at < faces.size() && at < 20000; ++at) {
                QAccessibleInterface *face = faces.at(at);
                if (!face || face->role() == QAccessible::List || face->role() == QAccessible::Table ||
                    face->role() == QAccessible::Tree)
                    continue;   // the rows of a list are read by the lists' own test
                for (int child = 0; child < face->childCount(); ++child)
                    faces << face->child(child);
                if (face->role() != QAccessible::CheckBox)
                    continue;
                ++checkBoxes;
                const QString path = AtspiReader::pathOf(face);
                const int actions = int(reader_->actionNames(path).value_or(QStringList()).size());
                for (int action = 0; action < actions; ++action) {
                    const auto reply = RawCall(reader_->connection(), reader_->program(), path,
                                               QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetKeyBinding"), {action});
                    const QString binding = reply ? reply->arguments().value(0).toString() : QStringLiteral("(unread)");
                    if (!SaidFromKeyBinding(binding).isEmpty())
                        wrong << QStringLiteral("%1: \"%2\"").arg(face->text(QAccessible::Name), binding);
                }
            }
        });
        QVERIFY2(opened, "the window did not open");
        QVERIFY2(checkBoxes > 0, "no check box read");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

private:
    std::unique_ptr<AtspiReader> reader_;
};

QTEST_MAIN(TestAccessibleDropDowns)
#include "test_accessible_drop_downs.moc"
