// frmAI on a simulated eight-channel thermistor module: the output tree built from the alarm map,
// the live alarm images, latch clearing and output switching from the tree, the channel alarm
// Setting buttons with their rebuild, what a failed read does, the pages, View Tree, the display
// format and the start-up values shown on the output nodes.
#include "panels/analog_input/analog_input_alarm_controls.h"
#include "panels/analog_input/analog_input_panel.h"
#include "sim/sim_ai_settings.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Test fixture holding one simulated module, with helpers that seed alarms, read back the tree,
// pack the free-output flags and filter the frames the panel sent. Each test builds its own Bench,
// so no module state carries over from one test to the next.
struct Bench {
    Bench()
    {
        InstallAnalogInputPanel();
        // Address 0x01 is the "01" that follows "@" or "~" in every frame these tests expect.
        module = &h.addModule(0x01, QStringLiteral("QL79"), 9600, false, 0);
        sim::configState(*module).firmwareMajor = 0xA3;
        sim::configState(*module).firmwareMinor = 0x05;
    }
    sim::AnalogState &analog() { return sim::analogState(*module); }
    // Callers dereference the result, so it is only used inside atPass callbacks, while the
    // harness is showing the panel.
    frmAI *panel() { return dynamic_cast<frmAI *>(h.panel()); }
    QTreeWidget *tree() { return h.control<QTreeWidget>("TreeView1"); }
    // Alarms as "H0:2:1" (side, channel, output, type), separated by commas; enabled, limit 0.
    // A fourth field lists further outputs the map shows the alarm under ("H0:2:1:4").
    void addAlarms(const QString &list)
    {
        // "H0:2:1" becomes f = ["0","2","1"] once the side letter is cut off: channel 0, output 2,
        // mode 1. SkipEmptyParts makes an empty list seed nothing, which the "all maps 0" row
        // relies on.
        for (const QString &one : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList f = one.mid(1).split(QLatin1Char(':'));
            // Only a leading 'H' selects the high table; any other first letter writes into the
            // low table.
            auto &side = one.startsWith(QLatin1Char('H')) ? analog().highAlarms : analog().lowAlarms;
            sim::ChannelAlarm &a = side[static_cast<size_t>(f[0].toInt())];
            a.output = static_cast<uint8_t>(f[1].toInt());
            a.mode = static_cast<uint8_t>(f[2].toInt());
            a.enabled = true;
            // f.value(3) is empty when there is no fourth field, so the loop runs zero times.
            // "H0:2:1:4" sets bit 4, making alsoOutputs 0x10 on top of whatever it held.
            for (const QChar also : f.value(3))
                a.alsoOutputs = static_cast<uint8_t>(a.alsoOutputs | (1u << also.digitValue()));
        }
    }
    // Every node, depth first, as "key|text|image".
    QStringList nodes()
    {
        QStringList out;
        // The walk goes two levels deep: each output root followed by its direct children. That is
        // as deep as the expected lists in tree_data go.
        auto line = [](QTreeWidgetItem *n) {
            return n->data(0, ai_alarm::kNodeKeyRole).toString() + QLatin1Char('|') + n->text(0) + QLatin1Char('|') +
                   n->data(0, ai_alarm::kNodeImageRole).toString();
        };
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *root = tree()->topLevelItem(i);
            out << line(root);
            for (int j = 0; j < root->childCount(); ++j)
                out << line(root->child(j));
        }
        return out;
    }
    QTreeWidgetItem *node(const QString &key)
    {
        // The match is on the key role and not on the text, because the same text, such as "CH :0
        // (Hi) Momentary", can appear under two outputs. The first item with the key wins, and the
        // result is null when no item has it.
        for (QTreeWidgetItem *n : tree()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            if (n->data(0, ai_alarm::kNodeKeyRole).toString() == key)
                return n;
        return nullptr;
    }
    // Dereferences node() directly, so the key must exist in the tree.
    QString image(const QString &key) { return node(key)->data(0, ai_alarm::kNodeImageRole).toString(); }
    // Packs OutputFree[0..5] into bits 0..5. For example, with both alarms on output 2 only bit 2
    // is clear: 0x3F & ~0x04 = 0x3B.
    int freeMask()
    {
        int mask = 0;
        for (int k = 0; k < 6; ++k)
            mask |= panel()->state().OutputFree[static_cast<size_t>(k)] << k;
        return mask;
    }
    QStringList sent(const QString &pattern)
    {
        // The pattern is anchored at both ends, with the trailing carriage return added, so it
        // must match a whole frame. "@01CA.*" matches "@01CAH2\r" but not a frame that merely
        // contains "@01CA".
        const QRegularExpression re(QStringLiteral("^") + pattern + QStringLiteral("\r$"));
        QStringList out;
        for (const QByteArray &f : h.frames())
            if (re.match(QString::fromLatin1(f)).hasMatch())
                out << QString::fromLatin1(f);
        return out;
    }
    PanelHarness h;
    sim::Module *module = nullptr;
};

// Builds the expected node list: DO 0 to DO 5 in order, each followed by the children given for
// it. A root counts as alarmed when its digit occurs in alarmRoots, so "24" marks DO 2 and DO 4.
QStringList Roots(const QString &alarmRoots, const QMap<int, QStringList> &children = {})
{
    QStringList out;
    for (int n = 0; n < 6; ++n) {
        const bool alarm = alarmRoots.contains(QString::number(n));
        // An alarmed root reads like "DO 2|DO 2 Alarm|alarm"; a free one reads like "DO 1|DO 1
        // Normal|normal".
        out << QStringLiteral("DO %1|DO %1 %2|%3").arg(n).arg(alarm ? "Alarm" : "Normal", alarm ? "alarm" : "normal");
        out << children.value(n);
    }
    return out;
}

} // namespace

class TestAnalogInputAlarmTree : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a seed list, the exact node list expected after the first pass, and the mask
    // freeMask() should then return. Mode 1 shows as "Momentary" and mode 2 as "Latch".
    void tree_data()
    {
        QTest::addColumn<QString>("alarms");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<int>("freeMask");
        // With no alarms, all six roots read Normal with no children, and every output is free
        // (0x3F).
        QTest::newRow("all maps 0") << "" << Roots(QString()) << 0x3F;
        QTest::newRow("high map of output 2 is 5")
            << "H0:2:1,H2:2:2"
            << Roots("2", {{2, {"DO 2/CH:0 Hi|CH :0 (Hi) Momentary|alarmOff", "DO 2/CH:2 Hi|CH :2 (Hi) Latch|alarmOff"}}})
            << 0x3B;
        // The seeds are given low, high, low, yet under DO 4 the high child comes first. Outputs 0
        // and 4 are taken, so the mask is 0x3F & ~0x11 = 0x2E.
        QTest::newRow("high children before low ones")
            << "L1:4:2,H3:4:1,L7:0:1"
            << Roots("04", {{0, {"DO 0/CH:7 Lo|CH :7 (Lo) Momentary|alarmOff"}},
                            {4, {"DO 4/CH:3 Hi|CH :3 (Hi) Momentary|alarmOff", "DO 4/CH:1 Lo|CH :1 (Lo) Latch|alarmOff"}}})
            << 0x2E;
        // The fourth field files the same channel-0 alarm under DO 4 as well. Outputs 2 and 4 are
        // then taken: 0x3F & ~0x14 = 0x2B.
        QTest::newRow("one alarm under two outputs")
            << "H0:2:1:4"
            << Roots("24", {{2, {"DO 2/CH:0 Hi|CH :0 (Hi) Momentary|alarmOff"}},
                            {4, {"DO 4/CH:0 Hi|CH :0 (Hi) Momentary|alarmOff"}}})
            << 0x2B;
    }
    // As in every test here, the pass callbacks and the close count are registered before open(0).
    // The checks therefore run inside the first pass, while the panel is live.
    void tree()
    {
        QFETCH(QString, alarms);
        QFETCH(QStringList, nodes);
        QFETCH(int, freeMask);
        Bench b;
        b.addAlarms(alarms);
        b.h.atPass(1, [&] {
            QCOMPARE(b.nodes(), nodes);
            QCOMPARE(b.freeMask(), freeMask);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // An active alarm's node turns "alarmOn"; a click on it asks "Clear Latch ?" and Yes clears
    // that side's latch of that channel. A click on an idle alarm does nothing.
    void clearLatch_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("active, Yes") << "DO 2/CH:2 Hi" << int(BoxAnswer::Yes) << true << QStringList{"@01CAH2\r"};
        QTest::newRow("active, No") << "DO 2/CH:2 Hi" << int(BoxAnswer::No) << true << QStringList{};
        QTest::newRow("active low, Yes") << "DO 3/CH:5 Lo" << int(BoxAnswer::Yes) << true << QStringList{"@01CAL5\r"};
        QTest::newRow("idle") << "DO 2/CH:0 Hi" << int(BoxAnswer::Yes) << false << QStringList{};
        QTest::newRow("output root of active alarms") << "DO 3" << int(BoxAnswer::Yes) << false << QStringList{};
    }
    void clearLatch()
    {
        QFETCH(QString, key);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QStringList, frames);
        Bench b;
        // Output 2 gets two latching high alarms (channels 0 and 2), and output 3 gets a latching
        // low alarm on channel 5.
        b.addAlarms(QStringLiteral("H0:2:2,H2:2:2,L5:3:2"));
        // An input of 40 against a high limit of 30 and an input of 5 against a low limit of 10
        // make channels 2 and 5 active. Channel 0 keeps its seeded values and shows idle.
        b.analog().highAlarms[2].limit = 30.0;
        b.analog().inputs[2] = 40.0;
        b.analog().lowAlarms[5].limit = 10.0;
        b.analog().inputs[5] = 5.0;
        b.h.atPass(1, [&] {
            QCOMPARE(b.image(QStringLiteral("DO 2/CH:2 Hi")), QStringLiteral("alarmOn"));
            QCOMPARE(b.image(QStringLiteral("DO 2/CH:0 Hi")), QStringLiteral("alarmOff"));
            QCOMPARE(b.image(QStringLiteral("DO 3/CH:5 Lo")), QStringLiteral("alarmOn"));
            // Frames and boxes are emptied so that only what the click causes is compared. The
            // single queued answer is used by the box the click raises, if any.
            b.h.frames().clear();
            b.h.boxes().clear();
            b.h.env.boxes.answers.push_back(static_cast<BoxAnswer>(answer));
            // Emitting itemClicked directly stands in for a mouse click and needs no item
            // geometry.
            emit b.tree()->itemClicked(b.node(key), 0);
            QCOMPARE(b.h.boxes().size(), asked ? 1 : 0);
            if (asked) {
                QCOMPARE(b.h.boxes()[0].title, QStringLiteral("VELK  Utility"));
                QCOMPARE(b.h.boxes()[0].prompt, QStringLiteral("Clear Latch ?"));
                QCOMPARE(b.h.boxes()[0].icon, BoxIcon::Question);
                QCOMPARE(b.h.boxes()[0].buttons, BoxButtons::YesNo);
            }
            // The clear frame is "@01CA" followed by the side letter and the channel, so "@01CAH2"
            // clears the high latch of channel 2. No answer or no question means no CA frame at
            // all.
            QCOMPARE(b.sent(QStringLiteral("@01CA.*")), frames);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // A click on an output node toggles a free output only, and always writes the whole word.
    void outputClick_data()
    {
        QTest::addColumn<uint>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<uint>("after");
        QTest::addColumn<QString>("image");
        // The whole output word goes out as eight hex digits after "@01". DO 2 carries an alarm,
        // so 0x10 is written back unchanged and the node keeps its "alarm" image.
        QTest::newRow("alarm-driven DO 2") << 0x10u << "DO 2" << "@0100000010\r" << 0x10u << "alarm";
        // DO 4 is free and off: 0x02 | 0x10 = 0x12, sent as "00000012", and the node shows "on".
        QTest::newRow("free DO 4, off") << 0x02u << "DO 4" << "@0100000012\r" << 0x12u << "on";
        // DO 1 is free and on, since bit 1 is set in 0x22: 0x22 & ~0x02 = 0x20, and the node
        // returns to "normal".
        QTest::newRow("free DO 1, on") << 0x22u << "DO 1" << "@0100000020\r" << 0x20u << "normal";
    }
    void outputClick()
    {
        QFETCH(uint, before);
        QFETCH(QString, key);
        QFETCH(QString, frame);
        QFETCH(uint, after);
        QFETCH(QString, image);
        Bench b;
        b.addAlarms(QStringLiteral("H0:2:1"));
        b.analog().digitalOutputs = before;
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            emit b.tree()->itemClicked(b.node(key), 0);
            QCOMPARE(b.sent(QStringLiteral("@01[0-9A-F]{8}")), QStringList{frame});
            QCOMPARE(b.analog().digitalOutputs, after);
            QCOMPARE(b.image(key), image);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // The Setting buttons: a disable per channel whose type is "Disable", one limit write per
    // other channel, one box each, then the tree rebuilt from the module's new map.
    void channelSetting_data()
    {
        QTest::addColumn<bool>("high");
        QTest::addColumn<int>("channel");   // -1: every type left at "Disable"
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("disables");
        QTest::addColumn<QString>("setBox");
        QTest::addColumn<QStringList>("children");   // of the output's node after the rebuild
        // With every type left at Disable, one disable is sent per channel and eight "Alarm
        // Disabled" boxes appear. No limit write is sent.
        QTest::newRow("eight disables") << true << -1 << 0 << 0 << "" << 8 << "" << QStringList{};
        // Configuring one channel leaves seven disables plus one limit write. After the rebuild,
        // DO 5 has exactly that channel's node.
        QTest::newRow("high latch on channel 3")
            << true << 3 << 2 << 5 << "25.5" << 7 << "Setting CH : 3 High Alarm Configuration OK!!"
            << QStringList{"DO 5/CH:3 Hi|CH :3 (Hi) Latch|alarmOff"};
        QTest::newRow("low momentary on channel 1")
            << false << 1 << 1 << 0 << "-5" << 7 << "Setting CH : 1 Low Alarm Configuration OK!!"
            << QStringList{"DO 0/CH:1 Lo|CH :1 (Lo) Momentary|alarmOff"};
        // "25,5" is refused before anything is sent: no disables, no rebuild, and a single box
        // naming the channel's alarm value.
        QTest::newRow("value not a number") << true << 3 << 2 << 5 << "25,5" << 0 << "CH: 3 Alarm Value:" << QStringList{};
    }
    void channelSetting()
    {
        QFETCH(bool, high);
        QFETCH(int, channel);
        QFETCH(int, type);
        QFETCH(int, output);
        QFETCH(QString, value);
        QFETCH(int, disables);
        QFETCH(QString, setBox);
        QFETCH(QStringList, children);
        Bench b;
        const QString side = high ? QStringLiteral("High") : QStringLiteral("Low");
        b.h.atPass(1, [&] {
            if (channel >= 0) {
                b.h.control<QComboBox>(QStringLiteral("cbo%1AlarmType").arg(side), channel)->setCurrentIndex(type);
                b.h.control<QComboBox>(QStringLiteral("cbo%1Channel").arg(side), channel)->setCurrentIndex(output);
                b.h.control<QLineEdit>(QStringLiteral("txt%1AlarmValue").arg(side), channel)->setText(value);
            }
            b.h.frames().clear();
            b.h.boxes().clear();
            b.h.control<QPushButton>(high ? "cmdHiAlarmSetting" : "cmdLowAlarmSetting")->click();
            const QString letter = high ? QStringLiteral("H") : QStringLiteral("L");
            QStringList expected;
            // The expected disables are in channel order, skipping the configured channel. For
            // channel 3 on the high side that gives DAH0, 1, 2, 4, 5, 6, 7. When disables is 0 the
            // loop never runs, so no DA frame may appear.
            for (int c = 0; c < 8 && disables > 0; ++c)
                if (c != channel)
                    expected << QStringLiteral("@01DA%1%2\r").arg(letter).arg(c);
            QCOMPARE(b.sent(QStringLiteral("@01DA.*")), expected);
            const bool sets = disables > 0 && channel >= 0;
            QCOMPARE(b.sent(QStringLiteral("@01(HI|LO).*")).size(), sets ? 1 : 0);
            // The rebuild shows up as six frames matching "@01ROO" plus one character. There are
            // none when the value was refused.
            QCOMPARE(b.sent(QStringLiteral("@01ROO.")).size(), disables > 0 ? 6 : 0);
            // Eight boxes is either seven disables plus one configuration OK, or eight disables.
            // The refused value gives just one box.
            QCOMPARE(b.h.boxes().size(), disables > 0 ? 8 : 1);
            int disabledBoxes = 0;
            for (const RecordedBox &box : b.h.boxes())
                disabledBoxes += box.prompt.contains(QStringLiteral("Alarm Disabled")) ? 1 : 0;
            QCOMPARE(disabledBoxes, disables);
            if (!setBox.isEmpty())
                QVERIFY2(std::any_of(b.h.boxes().begin(), b.h.boxes().end(),
                                     [&](const RecordedBox &box) { return box.prompt.contains(setBox); }),
                         qPrintable(b.h.boxes().last().prompt));
            if (sets) {
                // The module's own record must now hold the combo choices and the parsed limit.
                // Its typeCode must equal the panel's ChannelTypeCodes entry for that channel.
                const auto &alarm = (high ? b.analog().highAlarms : b.analog().lowAlarms)[static_cast<size_t>(channel)];
                QVERIFY(alarm.enabled);
                QCOMPARE(int(alarm.output), output);
                QCOMPARE(int(alarm.mode), type);
                QCOMPARE(alarm.limit, value.toDouble());
                QCOMPARE(int(alarm.typeCode), int(b.panel()->state().ChannelTypeCodes[static_cast<size_t>(channel)]));
                QTreeWidgetItem *root = b.node(QStringLiteral("DO %1").arg(output));
                QStringList got;
                for (int j = 0; j < root->childCount(); ++j)
                    got << root->child(j)->data(0, ai_alarm::kNodeKeyRole).toString() + "|" + root->child(j)->text(0) +
                               "|" + root->child(j)->data(0, ai_alarm::kNodeImageRole).toString();
                QCOMPARE(got, children);
            }
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // A channel alarm table that cannot be read is reported; the Setting buttons then refuse
    // until "Set High Alarm" reads it again successfully.
    void failedSettingsRead()
    {
        Bench b;
        // The fault is seeded before open, so it hits the alarm-settings read made while the panel
        // starts. The status history then shows that read.
        b.analog().highAlarms[4].limit = 1000.0;   // a reply too long to read
        b.h.atPass(1, [&] {
            QVERIFY(b.h.statusHistory().join('|').contains(QStringLiteral("Get Channel Alarm Settings")));
            b.h.frames().clear();
            b.h.boxes().clear();
            // Both buttons refuse: nothing is sent and each raises one box.
            for (const char *button : {"cmdHiAlarmSetting", "cmdLowAlarmSetting"})
                b.h.control<QPushButton>(button)->click();
            QCOMPARE(b.h.frames().size(), size_t(0));
            QCOMPARE(b.h.boxes().size(), 2);
            // With the limit made readable again, cmdHi re-reads the tables. Sixteen frames match
            // "@01R[HL]C.", which fits both sides of all eight channels being read.
            b.analog().highAlarms[4].limit = 25.0;
            b.h.control<QPushButton>("cmdHi")->click();
            QCOMPARE(b.sent(QStringLiteral("@01R[HL]C.")).size(), 16);
            // The limit of 25 is shown with three decimals.
            QCOMPARE(b.h.control<QLineEdit>("txtHighAlarmValue", 4)->text(), QStringLiteral("25.000"));
            b.h.frames().clear();
            b.h.control<QPushButton>("cmdHiAlarmSetting")->click();
            // After the good read the button works again. All eight types are still Disable, so
            // eight high-side disables go out.
            QCOMPARE(b.sent(QStringLiteral("@01DAH.")).size(), 8);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // A map that cannot be read frees no output; a status that cannot be read changes no image;
    // both are reported in the status line.
    void failedMapAndStatus()
    {
        Bench b;
        b.addAlarms(QStringLiteral("H2:1:1"));
        // A limit of -100 makes this high alarm trip, so its node starts as alarmOn.
        b.analog().highAlarms[2].limit = -100.0;   // active
        b.h.atPass(1, [&] {
            QCOMPARE(b.image(QStringLiteral("DO 1/CH:2 Hi")), QStringLiteral("alarmOn"));
            // With the module refusing, the rebuild cannot read the map. Every root then shows
            // Alarm with no children, and no output is free.
            b.module->fault = sim::Fault::Refuse;
            b.h.statusHistory().clear();
            b.h.control<QPushButton>("cmdHiAlarmSetting")->click();
            QStringList roots;
            for (int n = 0; n < 6; ++n)
                roots << QStringLiteral("DO %1|DO %1 Alarm|alarm").arg(n);
            QCOMPARE(b.nodes(), roots);
            QCOMPARE(b.freeMask(), 0);
            QVERIFY(b.h.statusHistory().join('|').contains(QStringLiteral("Get Alarm Output Map")));
            b.module->fault = sim::Fault::None;
            // With the fault lifted, the rebuild succeeds and the node returns, now with alarmOff.
            b.h.control<QPushButton>("cmdHiAlarmSetting")->click();
            QCOMPARE(b.image(QStringLiteral("DO 1/CH:2 Hi")), QStringLiteral("alarmOff"));
            // The fault is set again so the status poll in pass 2 fails. The image staying
            // alarmOff rather than going back to alarmOn shows that a failed status read changes
            // no image.
            b.module->fault = sim::Fault::Refuse;
        });
        b.h.atPass(2, [&] {
            QCOMPARE(b.image(QStringLiteral("DO 1/CH:2 Hi")), QStringLiteral("alarmOff"));
            QVERIFY(b.h.statusHistory().join('|').contains(QStringLiteral("Get Alarm Output Status")));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // View Tree alternates expanded and collapsed; the page buttons bring their frame to 50, 50
    // and put the other two out of view.
    void viewTreeAndPages()
    {
        Bench b;
        b.addAlarms(QStringLiteral("H0:2:1,L3:5:1"));
        b.h.atPass(1, [&] {
            auto *view = b.h.control<QPushButton>("ViewTreeCmd");
            // Three clicks give expanded, collapsed, expanded, so the first click expands from the
            // collapsed state the tree is built in.
            for (bool expanded : {true, false, true}) {
                view->click();
                for (int i = 0; i < b.tree()->topLevelItemCount(); ++i)
                    QCOMPARE(b.tree()->topLevelItem(i)->isExpanded(), expanded);
            }
            const QStringList pages{"fmeHi", "fmeLo", "fmeMultiRange"};
            const QStringList buttons{"cmdHi", "cmdLow", "cmdRange"};
            for (int p = 0; p < 3; ++p) {
                b.h.control<QPushButton>(buttons[p])->click();
                for (int q = 0; q < 3; ++q) {
                    QWidget *page = b.h.control<QWidget>(pages[q]);
                    // The chosen page sits at 50 twips and the other two at 13000 twips, converted
                    // with TwipsToPixels. Only the chosen page's y is checked.
                    QCOMPARE(page->x(), TwipsToPixels(p == q ? 50 : 13000));
                    if (p == q)
                        QCOMPARE(page->y(), TwipsToPixels(50));
                }
            }
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // "User Defined Input Range" opens the curve window over the panel, modal, and polling
    // goes on once it closes.
    void userCurveWindow()
    {
        Bench b;
        QStringList opened;
        // Records each child dialog's object name and title and returns 0 as its result. The test
        // expects exactly one such dialog.
        b.h.onChild = [&](QDialog &child) {
            opened << child.objectName() + QLatin1Char('|') + child.windowTitle();
            return 0;
        };
        int passAfter = 0;
        b.h.atPass(1, [&] { b.h.control<QPushButton>("cmdUser")->click(); });
        // Reaching pass 2 shows that polling went on after the dialog returned.
        b.h.atPass(2, [&] { passAfter = 2; });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(opened, QStringList{QStringLiteral("frmQL79Help|Form1")});
        QCOMPARE(passAfter, 2);
    }

    // The display format option writes its letter and shows what the module then reports.
    void displayFormat()
    {
        Bench b;
        // Unit 0 on the module shows up as the first option checked.
        b.module->state<sim::AiSettingsState>().temperatureUnit = 0;
        b.h.atPass(1, [&] {
            QVERIFY(b.h.control<QRadioButton>("optFormat", 0)->isChecked());
            b.h.frames().clear();
            b.h.boxes().clear();
            b.h.control<QRadioButton>("optFormat", 1)->click();
            // "~01D.?" allows one optional character after D. The write "~01DF" must come before
            // the read "~01D".
            QCOMPARE(b.sent(QStringLiteral("~01D.?")), (QStringList{"~01DF\r", "~01D\r"}));
            QCOMPARE(b.h.boxes().size(), 1);
            QVERIFY(b.h.boxes()[0].prompt.contains(QStringLiteral("Temperature Display Format")));
            QVERIFY(b.h.control<QRadioButton>("optFormat", 1)->isChecked());
            QCOMPARE(int(b.module->state<sim::AiSettingsState>().temperatureUnit), 1);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // Read Power On (the copy in fmeFunction) shows the value on the output nodes, alarm-driven
    // or not, and the next pass after the release repaints them from the module.
    void startupValueOnNodes()
    {
        Bench b;
        b.addAlarms(QStringLiteral("H0:5:1"));
        // 0x21 has bits 0 and 5 set, so DO 0 and DO 5 show "tempOn" while pressed, even though DO
        // 5 carries the H0 alarm.
        b.module->state<sim::AiSettingsState>().powerOn = 0x21;
        b.h.atPass(1, [&] {
            auto *read = b.h.control<QPushButton>("cmdReadPowerOnValue", 1);
            // Only the press is sent here, and the images are checked before the release. After
            // the release, pass 2 expects the usual "normal" and "alarm" images again.
            QTest::mousePress(read, Qt::LeftButton);
            QStringList images;
            for (int n = 0; n < 6; ++n)
                images << b.image(QStringLiteral("DO %1").arg(n));
            QCOMPARE(images, (QStringList{"tempOn", "normal", "normal", "normal", "normal", "tempOn"}));
            QTest::mouseRelease(read, Qt::LeftButton);
        });
        b.h.atPass(2, [&] {
            QCOMPARE(b.image(QStringLiteral("DO 0")), QStringLiteral("normal"));
            QCOMPARE(b.image(QStringLiteral("DO 5")), QStringLiteral("alarm"));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }
};

// The .moc include supplies the meta-object code for the Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TestAnalogInputAlarmTree)
#include "test_analog_input_alarm_tree.moc"
