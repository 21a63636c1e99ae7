// A run label blinks between red text and nothing at all: in its off phase its pixels are those
// of what it stands on (the window and its group boxes, a tab page), whether the label paints its
// backdrop itself, is painted by Qt, or is coloured by a style sheet.
#include "panels/install.h"
#include "search/main_window.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "platform/controls/tab_rows.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

ProgramWindow programWindow(const QString &name)
{
    for (const ProgramWindow &w : ProgramWindows())
        if (w.window == name)
            return w;
    return {};
}

bool showsRed(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    return false;
}

} // namespace

class TestRunLabelBlink : public QObject {
    Q_OBJECT

private slots:
    void offPhaseShowsWhatLiesBeneath_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("onTabPage");
        QTest::addColumn<bool>("paintsItsBackdrop");
        QTest::newRow("frmAI") << programWindow(QStringLiteral("frmAI")) << "lbRunStatus" << false << true;
        // The one-, two- and three-value displays of the analog-input panel show it too.
        for (const char *model : {"QL59", "QL23", "QL61", "QL62"})
            QTest::newRow(qPrintable(QStringLiteral("frmAI ") + QLatin1String(model)))
                << ProgramWindow{QStringLiteral("frmAI"), QLatin1String(model), {}, {}} << "lbRunStatus" << false << true;
        QTest::newRow("frmPW73") << programWindow(QStringLiteral("frmPW73")) << "Label6" << true << false;
        QTest::newRow("frmPW61") << programWindow(QStringLiteral("frmPW61")) << "Label6" << true << false;
        QTest::newRow("frmPW73H (style sheet)") << programWindow(QStringLiteral("frmPW73H")) << "lbRUN" << true << false;
    }
    void offPhaseShowsWhatLiesBeneath()
    {
        QFETCH(ProgramWindow, window);
        QFETCH(QString, label);
        QFETCH(bool, onTabPage);
        QFETCH(bool, paintsItsBackdrop);
        QVERIFY(!window.window.isEmpty());

        PanelHarness h;
        InstallPanelsAndTools();
        AddModulesFor(h, window);
        // Per pass: "red" when the label shows red text, "none" when its pixels are exactly those
        // beneath it (the same area grabbed with the label hidden).
        QStringList phases;
        constexpr int kPasses = 7;
        for (int pass = 2; pass <= kPasses; ++pass)
            h.atPass(pass, [&] {
                QDialog &shown = *h.panel();
                auto *run = shown.findChild<QLabel *>(label);
                QVERIFY(run && run->isVisible());
                QCOMPARE(run->text(), QStringLiteral("Running !"));
                bool onPage = false;
                for (QWidget *w = run->parentWidget(); w && w != &shown; w = w->parentWidget())
                    onPage = onPage || qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget())
                             || qobject_cast<TabRows *>(w->parentWidget()->parentWidget());
                QCOMPARE(onPage, onTabPage);
                QCOMPARE(run->testAttribute(Qt::WA_OpaquePaintEvent), paintsItsBackdrop);
                const QRect area(run->mapTo(&shown, QPoint(0, 0)), run->size());
                const QImage withLabel = shown.grab(area).toImage();
                run->hide();
                const QImage beneath = shown.grab(area).toImage();
                run->show();
                const bool red = showsRed(withLabel);
                const bool none = withLabel == beneath;
                QVERIFY2(red != none, "the label is neither red nor what lies beneath it");
                phases << (red ? QStringLiteral("red") : QStringLiteral("none"));
            });
        h.closeAfterPasses(kPasses);
        MDIForm1 main;
        OpenProgramWindow(h, main, window);
        QCOMPARE(phases.size(), kPasses - 1);
        QVERIFY2(phases.contains(QStringLiteral("red")) && phases.contains(QStringLiteral("none")),
                 qPrintable(phases.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestRunLabelBlink)
#include "test_run_label_blink.moc"
