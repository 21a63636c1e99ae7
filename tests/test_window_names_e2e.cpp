// Every window as a user of a screen reader meets it, opened as the program opens it: each control
// Tab stops at, on every page of the window's tabs, has a name that assistive tools read out (its
// caption, the label beside it, its frame's title), so the user knows what the control is before
// acting on it. Disabled controls too: the reader says them, dimmed, and Tab stops at them once
// they are enabled.
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/tab_stops.h"

#include <QAccessible>
#include <QDialog>
#include <QtTest>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

// The control's name as assistive tools read it, blanks trimmed.
QString SpokenName(QWidget *c)
{
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(c);
    return spoken ? spoken->text(QAccessible::Name).trimmed() : QString();
}

} // namespace

class TestWindowNamesE2e : public QObject {
    Q_OBJECT

private slots:
    void tabStopsHaveNames_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : ProgramWindowLayouts())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void tabStopsHaveNames()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList unnamed;
        int stops = 0;
        const bool opened = LookAtProgramWindow(h, window, [&](QDialog &shown) {
            const auto check = [&](QWidget *c) {
                if (SpokenName(c).isEmpty()) {
                    const QString page = PageOf(c);
                    unnamed << ControlName(c) + QStringLiteral(" in ") + ProgramWindowName(window) +
                                   (page.isEmpty() ? QString() : QStringLiteral(", page \"") + page + QLatin1Char('"'));
                }
            };
            stops = VisitTabStops(shown, check, DisabledStops::Included);
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(stops > 0, "no Tab stop at all");
        QVERIFY2(unnamed.isEmpty(),
                 qPrintable(QStringLiteral("no name for assistive tools:\n") + unnamed.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWindowNamesE2e)
#include "test_window_names_e2e.moc"
