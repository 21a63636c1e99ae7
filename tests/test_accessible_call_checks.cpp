// Calls of assistive tools that do not fit, and acts where a mouse could not act. The accessibility
// bus is outside input: any program of the desktop may call the program there (a D-Bus browser, an
// inspector), with any member and any arguments. Each call that AT-SPI does not define for its
// object, or lacks its arguments, gets an error reply and the program goes on (answering, and
// polling where a panel is open); an act on an object in a window that a modal window blocks, or
// in a window that is closed or hidden, gets an error reply and does nothing. Run through
// scripts/with-accessibility-bus.sh, with the relay in place as a wait puts it.
#include "platform/accessibility/qt_bridge.h"
#include "core/globals.h"
#include "panels/install.h"
#include "platform/accessibility/relay.h"
#include "platform/accessibility/waits.h"
#include "platform/seams.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "support/accessible_tests.h"
#include "support/atspi/atspi_reader.h"
#include "support/fakes.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusVariant>
#include <QDBusPendingCall>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <QVBoxLayout>
#include <QtTest>
#include <climits>
#include <cmath>
#include <optional>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kValue = QStringLiteral("org.a11y.atspi.Value");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
const QString kTable = QStringLiteral("org.a11y.atspi.Table");
const QString kSelection = QStringLiteral("org.a11y.atspi.Selection");
const QString kApplication = QStringLiteral("org.a11y.atspi.Application");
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
        const QString to = c.onNoObject ? qt_bridge::kAccessiblePath + QStringLiteral("/4000000000") : path;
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


// Calls whose arguments are of the right types but whose values do not fit the object they name:
// each is refused with InvalidArgs before the bridge sees it. `to` says which object of the window
// gets it; the counts are those of the objects the test makes: a text box of kTextLength
// characters without a selection, a button with one action, "Found modules" with 3 rows of 6
// columns (24 children with its headings), the list emptied.
constexpr int kTextLength = 32767;
enum class To { TextBox, Button, Slider, Panel, FoundModules, EmptyList };
struct BadValue {
    const char *what;
    To to;
    QString interface;
    QString member;
    QVariantList arguments;
};

const QList<BadValue> &BadValues()
{
    const QString longText(kTextLength + 1, QLatin1Char('x'));
    static const QList<BadValue> calls = {
        // Tables: the crashes of Qt's bridge, and each count at its boundary.
        {"GetColumnExtentAt(-1,-1)", To::FoundModules, kTable, "GetColumnExtentAt", {-1, -1}},
        {"GetRowExtentAt(INT_MAX,0)", To::FoundModules, kTable, "GetRowExtentAt", {INT_MAX, 0}},
        {"IsSelected(-1,-1)", To::FoundModules, kTable, "IsSelected", {-1, -1}},
        {"IsSelected at the row count", To::FoundModules, kTable, "IsSelected", {3, 0}},
        {"GetRowColumnExtentsAtIndex(-1)", To::FoundModules, kTable, "GetRowColumnExtentsAtIndex", {-1}},
        {"GetRowColumnExtentsAtIndex at the child count", To::FoundModules, kTable, "GetRowColumnExtentsAtIndex", {24}},
        {"GetRowColumnExtentsAtIndex of a heading", To::FoundModules, kTable, "GetRowColumnExtentsAtIndex", {0}},
        {"GetAccessibleAt at the row count", To::FoundModules, kTable, "GetAccessibleAt", {3, 0}},
        {"GetAccessibleAt at the column count", To::FoundModules, kTable, "GetAccessibleAt", {0, 6}},
        {"GetIndexAt at the row count", To::FoundModules, kTable, "GetIndexAt", {3, 5}},
        {"GetRowAtIndex at the child count", To::FoundModules, kTable, "GetRowAtIndex", {24}},
        {"GetColumnAtIndex(-1)", To::FoundModules, kTable, "GetColumnAtIndex", {-1}},
        {"GetRowDescription at the row count", To::FoundModules, kTable, "GetRowDescription", {3}},
        {"GetColumnDescription at the column count", To::FoundModules, kTable, "GetColumnDescription", {6}},
        {"GetColumnHeader(-1)", To::FoundModules, kTable, "GetColumnHeader", {-1}},
        {"GetRowHeader at the row count", To::FoundModules, kTable, "GetRowHeader", {3}},
        {"IsRowSelected at the row count", To::FoundModules, kTable, "IsRowSelected", {3}},
        {"IsColumnSelected at the column count", To::FoundModules, kTable, "IsColumnSelected", {6}},
        {"AddRowSelection at the row count", To::FoundModules, kTable, "AddRowSelection", {3}},
        {"RemoveColumnSelection(-1)", To::FoundModules, kTable, "RemoveColumnSelection", {-1}},
        {"GetChildAtIndex at the child count", To::FoundModules, kAccessible, "GetChildAtIndex", {24}},
        {"Selection.SelectChild at the child count", To::FoundModules, kSelection, "SelectChild", {24}},
        {"Selection.GetSelectedChild with none selected", To::FoundModules, kSelection, "GetSelectedChild", {0}},
        {"GetColumnExtentAt(0,0) on the empty list", To::EmptyList, kTable, "GetColumnExtentAt", {0, 0}},
        {"GetRowColumnExtentsAtIndex on the empty list", To::EmptyList, kTable, "GetRowColumnExtentsAtIndex", {0}},
        // Text: offsets and ranges against the length, and how much one call may measure.
        {"GetRangeExtents(0,100000)", To::TextBox, kText, "GetRangeExtents", {0, 100000, 0u}},
        {"GetRangeExtents of the whole text", To::TextBox, kText, "GetRangeExtents", {0, kTextLength, 0u}},
        {"GetRangeExtents to the end (-1)", To::TextBox, kText, "GetRangeExtents", {0, -1, 0u}},
        {"GetRangeExtents backwards", To::TextBox, kText, "GetRangeExtents", {5, 4, 0u}},
        {"GetRangeExtents in no coordinates", To::TextBox, kText, "GetRangeExtents", {0, 1, 3u}},
        {"GetCharacterAtOffset at the length", To::TextBox, kText, "GetCharacterAtOffset", {kTextLength}},
        {"GetCharacterExtents past the length", To::TextBox, kText, "GetCharacterExtents", {kTextLength + 1, 0u}},
        {"GetText past the length", To::TextBox, kText, "GetText", {0, kTextLength + 1}},
        {"GetText from -1", To::TextBox, kText, "GetText", {-1, 2}},
        {"GetTextAtOffset past the length", To::TextBox, kText, "GetTextAtOffset", {kTextLength + 1, 0u}},
        {"GetTextAfterOffset with no boundary", To::TextBox, kText, "GetTextAfterOffset", {0, 7u}},
        {"GetStringAtOffset with no granularity", To::TextBox, kText, "GetStringAtOffset", {0, 5u}},
        {"GetAttributes past the length", To::TextBox, kText, "GetAttributes", {kTextLength + 1}},
        {"SetCaretOffset past the length", To::TextBox, kText, "SetCaretOffset", {kTextLength + 1}},
        {"GetSelection at the selection count", To::TextBox, kText, "GetSelection", {0}},
        {"RemoveSelection at the selection count", To::TextBox, kText, "RemoveSelection", {0}},
        {"SetSelection at the selection count", To::TextBox, kText, "SetSelection", {0, 0, 1}},
        {"AddSelection past the length", To::TextBox, kText, "AddSelection", {0, kTextLength + 1}},
        {"GetOffsetAtPoint in no coordinates", To::TextBox, kText, "GetOffsetAtPoint", {0, 0, 9u}},
        {"GetBoundedRanges with no clip type", To::TextBox, kText, "GetBoundedRanges", {0, 0, 10, 10, 0u, 0u, 4u}},
        {"ScrollSubstringTo past the length", To::TextBox, kText, "ScrollSubstringTo", {0, kTextLength + 1, 0u}},
        {"InsertText(100000000,\"x\",1)", To::TextBox, kEditableText, "InsertText", {100000000, QStringLiteral("x"), 1}},
        {"InsertText longer than its text", To::TextBox, kEditableText, "InsertText", {0, QStringLiteral("x"), 100000000}},
        {"InsertText of length -1", To::TextBox, kEditableText, "InsertText", {0, QStringLiteral("x"), -1}},
        {"SetTextContents too long", To::TextBox, kEditableText, "SetTextContents", {longText}},
        {"DeleteText past the length", To::TextBox, kEditableText, "DeleteText", {0, kTextLength + 1}},
        {"CutText from -1", To::TextBox, kEditableText, "CutText", {-1, 3}},
        {"CopyText backwards", To::TextBox, kEditableText, "CopyText", {2, 1}},
        {"PasteText past the length", To::TextBox, kEditableText, "PasteText", {kTextLength + 1}},
        {"Hypertext.GetLinkIndex at the length", To::TextBox, QStringLiteral("org.a11y.atspi.Hypertext"), "GetLinkIndex", {kTextLength}},
        // Actions, coordinates, links, values.
        {"DoAction at the action count", To::Button, kAction, "DoAction", {1}},
        {"DoAction(-1)", To::Button, kAction, "DoAction", {-1}},
        {"GetName at the action count", To::Button, kAction, "GetName", {1}},
        {"GetKeyBinding(-1)", To::Button, kAction, "GetKeyBinding", {-1}},
        {"GetExtents in no coordinates", To::Button, kComponent, "GetExtents", {3u}},
        {"GetAccessibleAtPoint in no coordinates", To::Panel, kComponent, "GetAccessibleAtPoint", {0, 0, 7u}},
        {"ScrollTo with no scroll type", To::Button, kComponent, "ScrollTo", {7u}},
        {"Hypertext.GetLink(0) with no links", To::Panel, QStringLiteral("org.a11y.atspi.Hypertext"), "GetLink", {0}},
        {"Hyperlink.GetURI(0) with no anchors", To::Button, QStringLiteral("org.a11y.atspi.Hyperlink"), "GetURI", {0}},
        {"CurrentValue past the maximum", To::Slider, kProperties, "Set",
         {kValue, QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(1e300))}},
        {"CurrentValue not a number", To::Slider, kProperties, "Set",
         {kValue, QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(std::nan("")))}},
    };
    return calls;
}

// The objects of the bad values' table.
struct Targets {
    QWidget *textBox = nullptr, *button = nullptr, *slider = nullptr, *panel = nullptr;
    QTreeWidget *foundModules = nullptr;
    QString pathOf(To to) const
    {
        switch (to) {
        case To::TextBox: return textBox ? AtspiReader::pathOf(textBox) : QString();
        case To::Button: return button ? AtspiReader::pathOf(button) : QString();
        case To::Slider: return slider ? AtspiReader::pathOf(slider) : QString();
        case To::Panel: return panel ? AtspiReader::pathOf(panel) : QString();
        case To::FoundModules:
        case To::EmptyList: return foundModules ? AtspiReader::pathOf(foundModules) : QString();
        }
        return QString();
    }
};

// Sends the bad values for the objects of `targets` that are there ("Found modules" empty or not,
// as `emptyList` says); the calls that did not get InvalidArgs.
QStringList SendBadValues(AtspiReader &reader, const Targets &targets, bool emptyList)
{
    QStringList wrong;
    const QString invalid = QDBusError::errorString(QDBusError::InvalidArgs);
    for (const BadValue &c : BadValues()) {
        const bool list = c.to == To::FoundModules || c.to == To::EmptyList;
        if (list ? !targets.foundModules || (c.to == To::EmptyList) != emptyList : targets.pathOf(c.to).isEmpty())
            continue;
        const auto reply = RawCall(reader.connection(), reader.program(), targets.pathOf(c.to), c.interface, c.member, c.arguments);
        if (!reply)
            wrong << QStringLiteral("%1: no answer").arg(QLatin1String(c.what));
        else if (reply->type() != QDBusMessage::ErrorMessage || reply->errorName() != invalid)
            wrong << QStringLiteral("%1: %2 %3").arg(QLatin1String(c.what), reply->errorName(), reply->errorMessage());
    }
    return wrong;
}

// A call sent without waiting for its answer.
QDBusPendingCall Send(AtspiReader &reader, const QString &path, const QString &interface, const QString &member,
                      const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(reader.program(), path, interface, member);
    message.setArguments(arguments);
    return reader.connection().asyncCall(message, 20000);
}

QString ErrorOf(const QDBusPendingCall &call)
{
    return call.reply().type() == QDBusMessage::ErrorMessage ? call.reply().errorName() : QString();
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
            wrong << SendBadCalls(reader, qt_bridge::kRootPath);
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
        QVERIFY(reader.states(qt_bridge::kRootPath));
    }

    // The calls whose values do not fit (a text box's offsets, a button's actions, a slider's
    // value, coordinate types) sent to objects of QL73's panel while it polls: each gets
    // InvalidArgs, the panel goes on polling and a screen reader's reads are still answered.
    void badValuesGetAnErrorAndTheProgramGoesOn()
    {
        AtspiReader reader;
        QVERIFY2(reader.ready(), qPrintable(reader.error()));
        PanelHarness h;
        InstallPanelsAndTools();
        FillStartupTables();
        h.addModule(0x01, QStringLiteral("QL73"));
        QStringList wrong, readsAfter;
        size_t framesAtBadCalls = 0;
        h.atPass(2, [&] {
            Targets targets;
            targets.panel = h.panel();
            auto *text = new QLineEdit(h.panel());
            text->setMaxLength(kTextLength);
            text->setText(QString(kTextLength, QLatin1Char('8')));
            auto *button = new QPushButton(QStringLiteral("Probe"), h.panel());
            button->setFocusPolicy(Qt::NoFocus);   // one action: its press
            auto *slider = new QSlider(Qt::Horizontal, h.panel());
            slider->setRange(0, 10);
            for (QWidget *w : {static_cast<QWidget *>(text), static_cast<QWidget *>(button), static_cast<QWidget *>(slider)})
                w->show();
            targets.textBox = text;
            targets.button = button;
            targets.slider = slider;
            wrong = SendBadValues(reader, targets, false);
            if (text->text() != QString(kTextLength, QLatin1Char('8')) || slider->value() != 0)
                wrong << QStringLiteral("a refused call changed the text box or the slider");
            framesAtBadCalls = h.frames().size();
        });
        h.atPass(5, [&] { readsAfter = GoodReadsFail(reader, AtspiReader::pathOf(h.panel())); });
        h.closeAfterPasses(6);
        h.open(0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
        QVERIFY2(readsAfter.isEmpty(), qPrintable(readsAfter.join(QLatin1String("; "))));
        QVERIFY2(h.frames().size() > framesAtBadCalls, "the panel stopped polling after the bad calls");
    }

    // The table calls that crashed Qt's bridge, and each index at its boundary, on "Found modules"
    // as the program opens it, with 3 rows and emptied: each gets InvalidArgs, and the list still
    // answers.
    void badTableCallsOnFoundModules()
    {
        AtspiReader reader;
        QVERIFY2(reader.ready(), qPrintable(reader.error()));
        SearchWindow w;
        QVERIFY(w.search);
        Targets targets;
        targets.foundModules = w.search->ListView1;
        const QString listPath = targets.pathOf(To::EmptyList);
        QStringList wrong = SendBadValues(reader, targets, true);   // empty at the start
        for (int row = 0; row < 3; ++row)
            w.addRow({QStringLiteral("QL73"), QStringLiteral(" %1[%1]").arg(row + 1), QStringLiteral(" 9600"),
                      QStringLiteral("Disable"), QStringLiteral("Disable"), QStringLiteral("8* Analog Input Module")});
        QCOMPARE(reader.childCount(listPath), std::optional<int>(24));
        wrong << SendBadValues(reader, targets, false);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
        QCOMPARE(reader.childCount(listPath), std::optional<int>(24));
        QVERIFY(reader.states(listPath));
    }

    // A client's acts waiting for the event pass are bounded: past 16 the relay answers at once
    // with an error and nothing is run; the 16 are carried out once the events run, and the queue
    // holds nothing once all are answered.
    void queuedActsBounded()
    {
        AtspiReader reader;
        QVERIFY2(reader.ready(), qPrintable(reader.error()));
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Count"), &window);
        (new QVBoxLayout(&window))->addWidget(button);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString path = AtspiReader::pathOf(button);
        QCOMPARE(Press(reader, button), QString());   // the relay in place, its press answered
        QVERIFY(QTest::qWaitFor([&] { return clicks == 1; }));
        clicks = 0;
        constexpr int kSent = 40, kBound = 16;
        QList<QDBusPendingCall> calls;
        for (int n = 0; n < kSent; ++n)
            calls << Send(reader, path, kAction, QStringLiteral("DoAction"), {0});
        // No event runs here: those past the bound are answered by the relay's own thread.
        const QString limits = QDBusError::errorString(QDBusError::LimitsExceeded);
        for (int n = kBound; n < kSent; ++n) {
            calls[n].waitForFinished();
            QCOMPARE(ErrorOf(calls[n]), limits);
        }
        QCOMPARE(clicks, 0);
        QVERIFY(QTest::qWaitFor([&] { return std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall &c) { return c.isFinished(); }); }, 20000));
        for (int n = 0; n < kBound; ++n)
            QCOMPARE(ErrorOf(calls[n]), QString());
        QVERIFY(QTest::qWaitFor([&] { return clicks == kBound; }));
        QCOMPARE(assistive::QueuedCalls(), 0);
    }

    // Focus grabs: one on what has the focus does nothing and tells nothing; grabs that move the
    // focus are carried out at most 50 a second, those past that get an error and move nothing.
    // The relay's clock stands still here, then moves on a second.
    void focusGrabsPaced()
    {
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        qint64 now = 1000000;
        assistive::SetActClockForTests([&now] { return now; });
        QWidget window;
        auto *a = new QPushButton(QStringLiteral("A"), &window);
        auto *b = new QPushButton(QStringLiteral("B"), &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(a);
        layout->addWidget(b);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ShowActive(window);
        a->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return a->hasFocus(); }));
        const QString pathA = AtspiReader::pathOf(a), pathB = AtspiReader::pathOf(b);
        QVERIFY(reader.waitForEvent(pathA, QStringLiteral("Focus"), QString()));
        const auto grab = [&](const QString &path) { return Act(reader, path, kComponent, QStringLiteral("GrabFocus"), {}); };
        reader.clearEvents();
        // On what has the focus: answered, nothing told.
        for (int n = 0; n < 20; ++n)
            QCOMPARE(grab(pathA), QString());
        QVERIFY(a->hasFocus());
        const QString limits = QDBusError::errorString(QDBusError::LimitsExceeded);
        int moved = 0, refused = 0;
        for (int n = 0; n < 120; ++n) {
            // Always to the button without the focus: each grab would move it.
            const QString error = grab(QApplication::focusWidget() == a ? pathB : pathA);
            if (error.isEmpty())
                ++moved;
            else if (error == limits)
                ++refused;
            else
                QFAIL(qPrintable(error));
        }
        QCOMPARE(moved, 50);
        QCOMPARE(refused, 70);
        QCoreApplication::processEvents();
        const int told = reader.eventsAbout(pathA, QStringLiteral("Focus"), QString()).size()
                         + reader.eventsAbout(pathB, QStringLiteral("Focus"), QString()).size();
        QVERIFY2(told <= 50, qPrintable(QString::number(told)));
        // A second later the focus moves again.
        now += 1000;
        QWidget *before = QApplication::focusWidget();
        QCOMPARE(grab(before == a ? pathB : pathA), QString());
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }));
        assistive::SetActClockForTests({});
    }

    // An act is checked just before it runs: a press queued behind the press of Exit, or sent
    // while the window is inside its close path, is refused and does nothing.
    void actOnClosingWindowRefused()
    {
        AtspiReader reader;
        QVERIFY2(reader.ready(), qPrintable(reader.error()));
        const QString denied = QDBusError::errorString(QDBusError::AccessDenied);
        struct Panel : QDialog {
            std::function<void()> onClose;
            void closeEvent(QCloseEvent *e) override
            {
                if (onClose)
                    onClose();
                QDialog::closeEvent(e);
            }
        };
        for (const bool insideClose : {false, true}) {
            Panel panel;
            auto *exit = new QPushButton(QStringLiteral("Exit"), &panel);
            auto *setting = new QPushButton(QStringLiteral("Setting"), &panel);
            auto *layout = new QVBoxLayout(&panel);
            layout->addWidget(exit);
            layout->addWidget(setting);
            int settings = 0;
            QObject::connect(exit, &QPushButton::clicked, &panel, &QDialog::close);
            QObject::connect(setting, &QPushButton::clicked, [&] { ++settings; });
            panel.show();
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
            QString settingError = QStringLiteral("not sent");
            if (insideClose) {
                // The close path waits with the events running (as a panel's Unload may); a
                // press sent meanwhile.
                panel.onClose = [&] {
                    QDBusPendingCall call = Send(reader, AtspiReader::pathOf(setting), kAction, QStringLiteral("DoAction"), {0});
                    if (QTest::qWaitFor([&] { return call.isFinished(); }, 10000))
                        settingError = ErrorOf(call);
                };
                QCOMPARE(Press(reader, exit), QString());
            } else {
                QDBusPendingCall first = Send(reader, AtspiReader::pathOf(exit), kAction, QStringLiteral("DoAction"), {0});
                QDBusPendingCall second = Send(reader, AtspiReader::pathOf(setting), kAction, QStringLiteral("DoAction"), {0});
                QVERIFY(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }, 10000));
                QCOMPARE(ErrorOf(first), QString());
                settingError = ErrorOf(second);
            }
            QVERIFY(QTest::qWaitFor([&] { return !panel.isVisible(); }));
            QCOMPARE(settingError, denied);
            QCOMPARE(settings, 0);
            QVERIFY2(!setting->isDown(), "a click of Setting is still to land");
        }
    }

    // An act is answered before the handler it starts: a press and a value set whose handlers
    // show a message box that waits for the user get their reply while the box is up. A set of
    // the program's Id is answered too.
    void actAnsweredBeforeItsHandler_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("press") << "press";
        QTest::newRow("value set") << "value set";
    }
    void actAnsweredBeforeItsHandler()
    {
        QFETCH(QString, act);
        AtspiReader reader;
        QVERIFY2(reader.ready(), qPrintable(reader.error()));
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Setting"), &window);
        auto *slider = new QSlider(Qt::Horizontal, &window);
        slider->setRange(0, 10);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(slider);
        const auto showBox = [] { messageBoxes().show(QStringLiteral("Setting QL73"), QStringLiteral("Done"), BoxIcon::Information, BoxButtons::Ok); };
        QObject::connect(button, &QPushButton::clicked, showBox);
        QObject::connect(slider, &QSlider::valueChanged, showBox);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageRecorder boxes;
        setMessageBoxes(&boxes);
        std::optional<QDBusPendingCall> call;
        bool answeredWhileUp = false;
        // The box waits for the user: events run until the act's reply comes (or long past it).
        boxes.onShow = [&](const RecordedBox &) {
            answeredWhileUp = QTest::qWaitFor([&] { return call && call->isFinished(); }, 10000);
        };
        if (act == QLatin1String("press"))
            call = Send(reader, AtspiReader::pathOf(button), kAction, QStringLiteral("DoAction"), {0});
        else
            call = Send(reader, AtspiReader::pathOf(slider), kProperties, QStringLiteral("Set"),
                        {kValue, QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(5.0))});
        QVERIFY(QTest::qWaitFor([&] { return !boxes.boxes.isEmpty() && call->isFinished(); }, 20000));
        setMessageBoxes(nullptr);
        QVERIFY2(answeredWhileUp, "the act's reply waited for the message box");
        QCOMPARE(ErrorOf(*call), QString());
        QCOMPARE(boxes.boxes.size(), 1);
        // The program's Id, which Qt's bridge takes without a reply.
        QCOMPARE(Act(reader, qt_bridge::kRootPath, kProperties, QStringLiteral("Set"),
                     {kApplication, QStringLiteral("Id"), QVariant::fromValue(QDBusVariant(7))}),
                 QString());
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
