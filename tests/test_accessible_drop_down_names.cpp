// Every drop-down list of every window, opened as the program opens it, is named on the
// accessibility bus by its label: the name says the words of the label beside it whose buddy it
// is (what a reader says as its label; a row's or a side's name may say more: "High alarm, Alarm
// Type"); a drop-down without a label of its own (a row of a table of channels)
// by a name of its own, never by the choice it shows. The test runs through
// scripts/with-accessibility-bus.sh.
#include "support/accessible_tests.h"
#include "support/atspi/atspi_reader.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QtTest>
#include <memory>

namespace {

// A label's text as a reader reads it: the mnemonic marks dropped ("&&" reads "&"), blanks run
// together and trimmed.
QString Spoken(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                plain += text.at(++i);
            continue;
        }
        plain += text.at(i);
    }
    return plain.simplified();
}

// A name's or a label's words, as a reader says them, to find one within another: without the
// blanks and the colons that close a caption, in lower case ("Alarm Type:" as "alarmtype").
QString Words(const QString &text)
{
    QString words = Spoken(text).toLower();
    words.remove(QLatin1Char(' '));
    while (words.endsWith(QLatin1Char(':')))
        words.chop(1);
    return words;
}

} // namespace

class TestAccessibleDropDownNames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(WaitForAccessibility(), kNeedsAccessibilityBus);
        reader_ = std::make_unique<AtspiReader>();
        QVERIFY2(reader_->listen(), qPrintable(reader_->error()));
    }

    void namedByTheirLabel_data()
    {
        QTest::addColumn<int>("entry");
        const auto &windows = EveryProgramWindow();
        for (size_t i = 0; i < windows.size(); ++i)
            QTest::newRow(qPrintable(ProgramWindowName(windows[i]))) << int(i);
    }
    void namedByTheirLabel()
    {
        QFETCH(int, entry);
        const ProgramWindow &w = EveryProgramWindow()[size_t(entry)];
        PanelHarness h;
        QStringList wrong;
        const bool opened = LookAtWindow(h, w, [&](QWidget &shown) {
            const QList<QLabel *> labels = shown.window()->findChildren<QLabel *>();
            for (QComboBox *box : shown.window()->findChildren<QComboBox *>()) {
                const QString name = reader_->name(AtspiReader::pathOf(box)).value_or(QStringLiteral("(unread)")).simplified();
                QLabel *label = nullptr;
                for (QLabel *each : labels)
                    if (each->buddy() == box)
                        label = each;
                if (label) {
                    if (!Words(name).contains(Words(label->text())))
                        wrong << QStringLiteral("%1: \"%2\", its label \"%3\"").arg(box->objectName(), name, Spoken(label->text()));
                    continue;
                }
                bool byChoice = false;
                for (int i = 0; i < box->count(); ++i)
                    byChoice = byChoice || box->itemText(i).simplified() == name;
                if (name.isEmpty() || byChoice)
                    wrong << QStringLiteral("%1: without a label, named \"%2\"").arg(box->objectName(), name);
            }
        });
        QVERIFY2(opened, "the window did not open");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

private:
    std::unique_ptr<AtspiReader> reader_;
};

QTEST_MAIN(TestAccessibleDropDownNames)
#include "test_accessible_drop_down_names.moc"
