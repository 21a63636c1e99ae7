// Calls of assistive tools that do not fit, and acts where a mouse could not act. The accessibility
// bus is outside input: any program of the desktop may call the program there (a D-Bus browser, an
// inspector), with any member and any arguments. Each call that AT-SPI does not define for its
// object, or lacks its arguments, gets an error reply and the program goes on (answering, and
// polling where a panel is open); an act on an object in a window that a modal window blocks, or
// in a window that is closed or hidden, gets an error reply and does nothing. Run through
// scripts/with-accessibility-bus.sh, with the relay in place as a wait puts it.
#include "core/globals.h"
#include "panels/install.h"
#include "platform/accessibility/waits.h"
#include "support/atspi/atspi_reader.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusVariant>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kValue = QStringLiteral("org.a11y.atspi.Value");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

QString errorName(QDBusError::ErrorType type) { return QDBusError::errorString(type); }

struct BadCall {
    const char *what;
    QString interface;
    QString member;
    QVariantList arguments;
    QDBusError::ErrorType error;
    bool onNoObject = false;   // sent to a path where no object is
};

const QList<BadCall> &BadCalls()
{
    static const QList<BadCall> calls = {
        {"GetAll", kProperties, QStringLiteral("GetAll"), {kAccessible}, QDBusError::NotSupported},
        {"GetAll without arguments", kProperties, QStringLiteral("GetAll"), {}, QDBusError::NotSupported},
        {"GetChildAtIndex without arguments", kAccessible, QStringLiteral("GetChildAtIndex"), {}, QDBusError::InvalidArgs},
        {"GetChildAtIndex with a text", kAccessible, QStringLiteral("GetChildAtIndex"), {QStringLiteral("0")}, QDBusError::InvalidArgs},
        {"GetChildAtIndex past the children", kAccessible, QStringLiteral("GetChildAtIndex"), {100000}, QDBusError::InvalidArgs},
        {"Properties.Get without arguments", kProperties, QStringLiteral("Get"), {}, QDBusError::InvalidArgs},
        {"Properties.Get without a name", kProperties, QStringLiteral("Get"), {kAccessible}, QDBusError::InvalidArgs},
        {"Properties.Get with numbers", kProperties, QStringLiteral("Get"), {1, 2}, QDBusError::InvalidArgs},
        {"Properties.Get of a method", kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("ChildAtIndex")}, QDBusError::UnknownProperty},
        {"Properties.Get of an interface not there", kProperties, QStringLiteral("Get"), {kValue, QStringLiteral("CurrentValue")}, QDBusError::UnknownInterface},
        {"Properties.Set without arguments", kProperties, QStringLiteral("Set"), {}, QDBusError::InvalidArgs},
        {"Properties.Set without a variant", kProperties, QStringLiteral("Set"), {kAccessible, QStringLiteral("Name"), QStringLiteral("x")}, QDBusError::InvalidArgs},
        {"Properties.Set of a read-only property", kProperties, QStringLiteral("Set"),
         {kAccessible, QStringLiteral("Name"), QVariant::fromValue(QDBusVariant(QStringLiteral("x")))}, QDBusError::PropertyReadOnly},
        {"Action.DoAction without arguments", kAction, QStringLiteral("DoAction"), {}, QDBusError::InvalidArgs},
        {"Action.DoAction with a text", kAction, QStringLiteral("DoAction"), {QStringLiteral("Press")}, QDBusError::InvalidArgs},
        {"Action.GetName without arguments", kAction, QStringLiteral("GetName"), {}, QDBusError::InvalidArgs},
        {"Component.GetExtents without arguments", kComponent, QStringLiteral("GetExtents"), {}, QDBusError::InvalidArgs},
        {"Component.GetExtents with a signed number", kComponent, QStringLiteral("GetExtents"), {0}, QDBusError::InvalidArgs},
        {"a member AT-SPI does not have", kAccessible, QStringLiteral("Explode"), {}, QDBusError::UnknownMethod},
        {"an interface AT-SPI does not have", QStringLiteral("org.a11y.atspi.Nothing"), QStringLiteral("GetState"), {}, QDBusError::UnknownInterface},
        {"Text on an object without text", QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, 1}, QDBusError::UnknownInterface},
        {"Introspect with an argument", kIntrospectable, QStringLiteral("Introspect"), {1}, QDBusError::InvalidArgs},
        {"an object that is not there", kAccessible, QStringLiteral("GetState"), {}, QDBusError::UnknownObject, true},
    };
    return calls;
}

// Sends every bad call to the object at `path`; the calls that did not get their error, and why.
QStringList SendBadCalls(AtspiReader &reader, const QString &path)
{
    QStringList wrong;
    for (const BadCall &c : BadCalls()) {
        const QString to = c.onNoObject ? QStringLiteral("/org/a11y/atspi/accessible/4000000000") : path;
        const auto reply = RawCall(reader.connection(), reader.program(), to, c.interface, c.member, c.arguments);
        if (!reply)
            wrong << QStringLiteral("%1: no answer").arg(QLatin1String(c.what));
        else if (reply->type() != QDBusMessage::ErrorMessage || reply->errorName() != errorName(c.error))
            wrong << QStringLiteral("%1: %2 %3").arg(QLatin1String(c.what), reply->errorName(), reply->errorMessage());
    }
    return wrong;
}

// The reads a screen reader makes, answered: the state, the name, the children, the description.
QStringList GoodReadsFail(AtspiReader &reader, const QString &path)
{
    const struct {
        QString interface, member;
        QVariantList arguments;
    } reads[] = {
        {kAccessible, QStringLiteral("GetState"), {}},
        {kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")}},
        {kAccessible, QStringLiteral("GetChildAtIndex"), {0}},
        {kComponent, QStringLiteral("GetExtents"), {0u}},
        {kIntrospectable, QStringLiteral("Introspect"), {}},
    };
    QStringList wrong;
    for (const auto &r : reads) {
        const auto reply = RawCall(reader.connection(), reader.program(), path, r.interface, r.member, r.arguments);
        if (!reply || reply->type() != QDBusMessage::ReplyMessage)
            wrong << QStringLiteral("%1.%2: %3").arg(r.interface, r.member, reply ? reply->errorMessage() : QStringLiteral("no answer"));
    }
    return wrong;
}

// A call that acts on the object at `path`: its reply's error name, empty for a reply.
QString Act(AtspiReader &reader, const QString &path, const QString &interface, const QString &member,
            const QVariantList &arguments)
{
    const auto reply = RawCall(reader.connection(), reader.program(), path, interface, member, arguments);
    if (!reply)
        return QStringLiteral("no answer");
    return reply->type() == QDBusMessage::ErrorMessage ? reply->errorName() : QString();
}

QString Press(AtspiReader &reader, QWidget *button)
{
    return Act(reader, AtspiReader::pathOf(button), kAction, QStringLiteral("DoAction"), {0});
}

QString SetValue(AtspiReader &reader, QWidget *slider, double value)
{
    return Act(reader, AtspiReader::pathOf(slider), kProperties, QStringLiteral("Set"),
               {kValue, QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(value))});
}

} // namespace

class TestAccessibleCallChecks : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY2(QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000),
                 "the accessibility bridge did not come up on the bus");
    }

    // Every bad call of the issue, and more of the kind, sent to QL73's panel while it polls:
    // each gets its error reply, the reads of a screen reader are still answered, and the panel
    // goes on polling.
    void badCallsGetAnErrorAndTheProgramGoesOn()
    {
        AtspiReader reader;
        QVERIFY2(reader.ready(), qPrintable(reader.error()));
        PanelHarness h;
        InstallPanelsAndTools();
        FillStartupTables();
        h.addModule(0x01, QStringLiteral("QL73"));
        QStringList wrong, readsBefore, readsAfter;
        size_t framesAtBadCalls = 0;
        h.atPass(2, [&] {
            const QString panel = AtspiReader::pathOf(h.panel());
            readsBefore = GoodReadsFail(reader, panel);
            wrong = SendBadCalls(reader, panel);
            wrong << SendBadCalls(reader, QStringLiteral("/org/a11y/atspi/accessible/root"));
            framesAtBadCalls = h.frames().size();
        });
        h.atPass(5, [&] { readsAfter = GoodReadsFail(reader, AtspiReader::pathOf(h.panel())); });
        h.closeAfterPasses(6);
        h.open(0);
        QVERIFY2(readsBefore.isEmpty(), qPrintable(readsBefore.join(QLatin1String("; "))));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
        QVERIFY2(readsAfter.isEmpty(), qPrintable(readsAfter.join(QLatin1String("; "))));
        QVERIFY2(h.frames().size() > framesAtBadCalls, "the panel stopped polling after the bad calls");
        QVERIFY(h.boxes().isEmpty());
        // And the program outside the panel still answers.
        QVERIFY(reader.states(QStringLiteral("/org/a11y/atspi/accessible/root")));
    }

    // A press, a value set and a focus grab on the main window while a modal window is up get an
    // error and do nothing; the modal window's own controls act. Once the modal window is closed,
    // a press on its button gets an error, and the main window acts again.
    void actsOnlyWhereAMouseCouldAct()
    {
        AtspiReader reader;
        QVERIFY2(reader.ready(), qPrintable(reader.error()));
        QWidget main;
        auto *layout = new QVBoxLayout(&main);
        auto *start = new QPushButton(QStringLiteral("Start Search"), &main);
        auto *slider = new QSlider(Qt::Horizontal, &main);
        slider->setRange(0, 10);
        layout->addWidget(start);
        layout->addWidget(slider);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        int starts = 0, oks = 0;
        QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });

        QCOMPARE(Press(reader, start), QString());
        QVERIFY(QTest::qWaitFor([&] { return starts == 1; }));
        QCOMPARE(SetValue(reader, slider, 4), QString());
        QCOMPARE(slider->value(), 4);

        QDialog panel(&main);
        panel.setWindowModality(Qt::ApplicationModal);
        auto *ok = new QPushButton(QStringLiteral("OK"), &panel);
        (new QVBoxLayout(&panel))->addWidget(ok);
        auto *panelSlider = new QSlider(Qt::Horizontal, &panel);
        panelSlider->setRange(0, 10);
        panel.layout()->addWidget(panelSlider);
        QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(QApplication::activeModalWidget(), &panel);

        const QString denied = QDBusError::errorString(QDBusError::AccessDenied);
        QCOMPARE(Press(reader, start), denied);
        QCOMPARE(SetValue(reader, slider, 9), denied);
        QCOMPARE(Act(reader, AtspiReader::pathOf(slider), kComponent, QStringLiteral("GrabFocus"), {}), denied);
        // Reads of the blocked window are answered as ever.
        QVERIFY(reader.states(AtspiReader::pathOf(start)));
        QCOMPARE(SetValue(reader, panelSlider, 6), QString());
        QCOMPARE(panelSlider->value(), 6);
        QCOMPARE(Press(reader, ok), QString());
        // The press refused first would have clicked by now.
        QVERIFY(QTest::qWaitFor([&] { return oks == 1; }));
        QCOMPARE(starts, 1);
        QCOMPARE(slider->value(), 4);
        QVERIFY(!slider->hasFocus());

        panel.close();
        QCOMPARE(Press(reader, ok), denied);
        QCOMPARE(SetValue(reader, panelSlider, 2), denied);
        QCOMPARE(Press(reader, start), QString());
        QVERIFY(QTest::qWaitFor([&] { return starts == 2; }));
        QCOMPARE(oks, 1);
        QCOMPARE(panelSlider->value(), 6);
    }
};

QTEST_MAIN(TestAccessibleCallChecks)
#include "test_accessible_call_checks.moc"
