// The up-down controls of every window, opened as the program opens it: each is the kit's two
// arrows (no spin box or scroll bar stands in for one), painted across its whole width with no
// field beside the arrows; and the address arrows step the address box up and down.
#include "panels/kit/up_down_arrows.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/up_down_mouse.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

// The names the windows give their up-downs: updownAddress, UpDown1, udSCJC_3.
bool namedAsUpDown(const QString &name)
{
    static const QRegularExpression upDown(QStringLiteral("^([Uu]p[Dd]own|ud[A-Z])"));
    return upDown.match(name).hasMatch();
}

const ProgramWindow &programWindow(const QString &name)
{
    static const ProgramWindow none;
    for (const ProgramWindow &w : ProgramWindows())
        if (w.window == name)
            return w;
    return none;
}

} // namespace

class TestUpDownE2e : public QObject {
    Q_OBJECT

private slots:
    void everyUpDownIsTwoArrows_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : ProgramWindowLayouts())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void everyUpDownIsTwoArrows()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList faults;
        const bool opened = LookAtProgramWindow(h, window, [&](QDialog &shown) {
            for (QWidget *w : shown.findChildren<QWidget *>()) {
                const QString name = w->objectName();
                const bool arrows = qobject_cast<UpDownArrows *>(w) != nullptr;
                if (qobject_cast<QAbstractSpinBox *>(w))
                    faults << QStringLiteral("%1: a spin box").arg(name);
                else if (namedAsUpDown(name) && !arrows)
                    faults << QStringLiteral("%1: a %2, not the up-down").arg(name, QString::fromLatin1(w->metaObject()->className()));
                if (!arrows)
                    continue;
                if (!w->findChildren<QWidget *>().isEmpty())
                    faults << QStringLiteral("%1: holds a control of its own").arg(name);
                if (const QList<int> empty = UnpaintedColumns(*w); !empty.isEmpty()) {
                    QStringList columns;
                    for (const int x : empty)
                        columns << QString::number(x);
                    faults << QStringLiteral("%1 (%2 x %3): no arrow in columns %4")
                                  .arg(name)
                                  .arg(w->width())
                                  .arg(w->height())
                                  .arg(columns.join(QLatin1Char(' ')));
                }
            }
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A click on the upper half of the address arrows raises the address box by one, one on the
    // lower half lowers it (row 0 sits at address 1, found with VELK: 0 is an address too).
    void addressSteps_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("digital I/O") << "frmDIO";
        QTest::newRow("analog input") << "frmAI";
        QTest::newRow("serial analog output") << "frmQL02";
    }
    void addressSteps()
    {
        QFETCH(QString, window);
        const ProgramWindow &w = programWindow(window);
        QCOMPARE(w.window, window);
        PanelHarness h;
        QStringList seen;
        const bool opened = LookAtProgramWindow(h, w, [&](QDialog &shown) {
            auto *arrows = shown.findChild<QWidget *>(QStringLiteral("updownAddress"));
            auto *box = shown.findChild<QLineEdit *>(QStringLiteral("txtAddress"));
            QVERIFY(arrows && box);
            seen << box->text().trimmed();
            for (const bool up : {true, false, false}) {
                ClickUpDown(arrows, up);
                seen << box->text().trimmed();
            }
        });
        QVERIFY2(opened, "no window opened");
        QCOMPARE(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
    }
};

QTEST_MAIN(TestUpDownE2e)
#include "test_up_down_e2e.moc"
