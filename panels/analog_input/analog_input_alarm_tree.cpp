// frmAI on the eight-channel thermistor model: the channel alarm pages, the tree of the six
// outputs with the channel alarms linked to them, the live alarm images, output switching and
// latch clearing from the tree, and the temperature display format.
//
// Node keys: an output is "DO n"; a channel alarm under it is "DO n/CH:c Hi" (or " Lo"), so an
// alarm linked to two outputs has a node, with its own key, under each.
#include "panels/analog_input/analog_input_alarm_controls.h"
#include "panels/analog_input/analog_input_panel.h"

#include "core/ai_settings.h"
#include "core/ai_wrappers.h"
#include "core/reporting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

using namespace ai_alarm;

namespace {

// The six outputs, numbered 0 to 5, that form the tree's top level; each owns one byte in the
// alarm maps and status arrays.
constexpr int kOutputs = 6;
// One bit per channel in each map and status byte, so bits 0 to 7 stand for channels 0 to 7.
constexpr int kChannels = 8;
// Indexed by side: 0 is Hi and 1 is Lo, the same order as the high/low map and status pairs used
// below.
const char *const kSideName[2] = {" Hi", " Lo"};

QString outputKey(int n) { return QStringLiteral("DO ") + QString::number(n); }
// For example, alarmKey(2, 1, 5) gives "DO 2/CH:5 Lo". AlarmTreeNodeClick relies on this exact
// layout to cut the key apart again.
QString alarmKey(int n, int side, int channel)
{
    return outputKey(n) + QStringLiteral("/CH:") + QString::number(channel) + QLatin1String(kSideName[side]);
}

// A null node is ignored, so a findNode miss needs no check. The stored image name is compared
// first, so a refresh that repeats the same image does not reset the icon.
void setImage(QTreeWidgetItem *node, const QString &image)
{
    if (!node || node->data(0, kNodeImageRole).toString() == image)
        return;
    node->setData(0, kNodeImageRole, image);
    node->setIcon(0, TreeImage(image));
}

// Looks only at top-level items and their direct children, which covers the two levels that
// BuildAlarmTree creates. It returns the first match, or nullptr.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &key)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = tree->topLevelItem(i);
        if (root->data(0, kNodeKeyRole).toString() == key)
            return root;
        for (int j = 0; j < root->childCount(); ++j)
            if (root->child(j)->data(0, kNodeKeyRole).toString() == key)
                return root->child(j);
    }
    return nullptr;
}

QTreeWidgetItem *addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key, const QString &text,
                         const QString &image)
{
    // With no parent, the item is added at the top level of the tree, which then owns it.
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, kNodeKeyRole, key);
    setImage(node, image);
    return node;
}

} // namespace

void frmAI::SetOutputNodeImage(int n, const QString &image)
{
    // If the tree has no node for output n, for example before it is built, nothing changes.
    setImage(findNode(c<QTreeWidget>(QStringLiteral("TreeView1")), outputKey(n)), image);
}

// Reads all eight channels' alarm settings in one call and fills the Hi/Lo page rows from the st_
// arrays as they stand after the call, even when the read failed.
void frmAI::ShowChannelAlarms()
{
    const int16_t result = ReadChannelAlarmSettings(module_.model, module_.addressHex, module_.checksum,
                                                    st_.HighAlarmTypes, st_.LowAlarmTypes, st_.HighAlarmOutputs,
                                                    st_.LowAlarmOutputs, st_.HighAlarmLimits, st_.LowAlarmLimits);
    // Later actions check this flag. ChannelAlarmSettingClick refuses to write without it, and
    // ShowAlarmPage reads again while it is false.
    st_.ChannelAlarmsRead = result == 0;
    if (result != 0)
        ShowModuleErrorEx(module_.model, result, QStringLiteral("  Get Channel Alarm Settings"));
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto i = static_cast<size_t>(ch);
        c<QLineEdit>(QStringLiteral("txtHighAlarmValue"), ch)->setText(Format(st_.HighAlarmLimits[i], QStringLiteral("00.000")));
        c<QLineEdit>(QStringLiteral("txtLowAlarmValue"), ch)->setText(Format(st_.LowAlarmLimits[i], QStringLiteral("00.000")));
        SelectListEntry(c<QComboBox>(QStringLiteral("cboHighAlarmType"), ch), st_.HighAlarmTypes[i]);
        SelectListEntry(c<QComboBox>(QStringLiteral("cboLowAlarmType"), ch), st_.LowAlarmTypes[i]);
        SelectListEntry(c<QComboBox>(QStringLiteral("cboHighChannel"), ch), st_.HighAlarmOutputs[i]);
        SelectListEntry(c<QComboBox>(QStringLiteral("cboLowChannel"), ch), st_.LowAlarmOutputs[i]);
    }
}

// Rebuilds the tree from scratch: one root per output, and under it one node for each map bit that
// links a channel alarm to that output.
void frmAI::BuildAlarmTree()
{
    auto *tree = c<QTreeWidget>(QStringLiteral("TreeView1"));
    tree->clear();
    // A map that cannot be read frees no output: its outputs stay with the alarms.
    st_.HighAlarmMap.fill(0);
    st_.LowAlarmMap.fill(0);
    const int16_t result =
        ReadAlarmOutputMap(module_.model, module_.addressHex, module_.checksum, st_.HighAlarmMap, st_.LowAlarmMap);
    if (result != 0)
        ShowModuleErrorEx(module_.model, result, QStringLiteral("  Get Alarm Output Map"));
    const std::array<std::array<uint8_t, 6> *, 2> maps{&st_.HighAlarmMap, &st_.LowAlarmMap};
    const char *const typeLists[2] = {"cboHighAlarmType", "cboLowAlarmType"};
    const char *const textPieces[2] = {" (Hi) ", " (Lo) "};
    for (int n = 0; n < kOutputs; ++n) {
        const auto o = static_cast<size_t>(n);
        auto &links = st_.AlarmLinks[o];
        // An output counts as free only when the read succeeded and neither side links any channel
        // to it. A free output gets no children.
        const bool free = result == 0 && st_.HighAlarmMap[o] == 0 && st_.LowAlarmMap[o] == 0;
        st_.OutputFree[o] = free ? 1 : 0;
        QTreeWidgetItem *root =
            addNode(tree, nullptr, outputKey(n), outputKey(n) + (free ? QStringLiteral(" Normal") : QStringLiteral(" Alarm")),
                    free ? QStringLiteral("normal") : QStringLiteral("alarm"));
        // Links are cleared for every output before refilling, so RefreshAlarmTree never lights a
        // node left over from an earlier build.
        for (auto &side : links)
            side.fill(0);
        if (free)
            continue;
        for (int side = 0; side < 2; ++side)
            for (int ch = 0; ch < kChannels; ++ch) {
                // For example, HighAlarmMap[o] = 0x05 sets bits 0 and 2. That adds "CH :0 (Hi) …"
                // and "CH :2 (Hi) …" under output o.
                if (!(((*maps[static_cast<size_t>(side)])[o] >> ch) & 1))
                    continue;
                links[static_cast<size_t>(side)][static_cast<size_t>(ch)] = 1;
                // The node text takes the alarm type currently shown in that channel's list, not a
                // value read from the module.
                addNode(tree, root, alarmKey(n, side, ch),
                        QStringLiteral("CH :") + QString::number(ch) + QLatin1String(textPieces[side]) +
                            c<QComboBox>(QLatin1String(typeLists[side]), ch)->currentText(),
                        QStringLiteral("alarmOff"));
            }
        // Keeps the expand or collapse choice that ViewTreeClick stored across rebuilds.
        root->setExpanded(st_.TreeExpanded);
    }
}

// On a failed status read the tree keeps its images. Otherwise a set status bit lights its node as
// alarmOn, and a linked node whose bit is clear goes back to alarmOff.
void frmAI::RefreshAlarmTree()
{
    const int16_t result = ReadAlarmOutputStatus(module_.model, module_.addressHex, module_.checksum,
                                                 st_.HighAlarmStatus, st_.LowAlarmStatus);
    if (result != 0) {
        ShowModuleErrorEx(module_.model, result, QStringLiteral("  Get Alarm Output Status"));
        return;
    }
    auto *tree = c<QTreeWidget>(QStringLiteral("TreeView1"));
    const std::array<std::array<uint8_t, 6> *, 2> status{&st_.HighAlarmStatus, &st_.LowAlarmStatus};
    for (int n = 0; n < kOutputs; ++n) {
        const auto o = static_cast<size_t>(n);
        // Free outputs have no child nodes to update.
        if (st_.OutputFree[o] != 0)
            continue;
        for (int side = 0; side < 2; ++side)
            for (int ch = 0; ch < kChannels; ++ch) {
                // A status bit for a channel with no node finds nullptr, and setImage then does
                // nothing.
                if (((*status[static_cast<size_t>(side)])[o] >> ch) & 1)
                    setImage(findNode(tree, alarmKey(n, side, ch)), QStringLiteral("alarmOn"));
                else if (st_.AlarmLinks[o][static_cast<size_t>(side)][static_cast<size_t>(ch)])
                    setImage(findNode(tree, alarmKey(n, side, ch)), QStringLiteral("alarmOff"));
            }
    }
}

void frmAI::RebuildAlarmTree()
{
    // Polling is paused while the tree is cleared and rebuilt, and resumed afterwards.
    driver_.stop();
    BuildAlarmTree();
    driver_.resume();
}

// Every row of the chosen side is checked before anything is written. A single bad row stops the
// whole side.
void frmAI::ChannelAlarmSettingClick(bool high)
{
    // Without this module's own table the rows hold no settings of its own: nothing is written.
    if (!st_.ChannelAlarmsRead) {
        driver_.box(QStringLiteral("VELK  Utility"),
                    QStringLiteral("The channel alarm settings could not be read from the module. "
                                   "Nothing was set; press \"Set High Alarm\" or \"Set Low Alarm\" to read them again."),
                    BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    const QString side = high ? QStringLiteral("High") : QStringLiteral("Low");
    struct Row {
        int type;
        int output;
        float limit;
    };
    // Rows with type 0 keep their zero limit, because the disable path never uses it.
    std::array<Row, kChannels> rows{};
    for (int ch = 0; ch < kChannels; ++ch) {
        Row &r = rows[static_cast<size_t>(ch)];
        r.type = c<QComboBox>(QStringLiteral("cbo%1AlarmType").arg(side), ch)->currentIndex();
        r.output = c<QComboBox>(QStringLiteral("cbo%1Channel").arg(side), ch)->currentIndex();
        // List entry 0 means the alarm is off, so that row's output and value are not checked.
        if (r.type == 0)
            continue;
        const QString field = QStringLiteral("CH: %1 ").arg(ch);
        QString fault;
        const auto limit = LimitFromText(c<QLineEdit>(QStringLiteral("txt%1AlarmValue").arg(side), ch)->text());
        // currentIndex is -1 when a list has no selection.
        if (r.type < 0)
            fault = field + QStringLiteral("Alarm Type: has no selection.");
        else if (r.output < 0)
            fault = field + QStringLiteral("DO: CH has no selection.");
        else if (!limit)
            fault = field + QStringLiteral("Alarm Value: is not a number.");
        if (!fault.isEmpty()) {
            driver_.box(QStringLiteral("VELK  Utility"), fault + QStringLiteral(" Nothing was set."), BoxIcon::Exclamation,
                        BoxButtons::Ok);
            return;
        }
        r.limit = *limit;
    }
    // 1 selects the high alarms and 0 the low ones. ClearAIAlarmLatch below uses the same coding.
    const uint8_t selector = high ? 1 : 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        const Row &r = rows[static_cast<size_t>(ch)];
        if (r.type != 0) {
            std::array<uint8_t, 3> results{};
            // The one limit is passed in both limit positions, and the results array is not
            // examined afterwards.
            SetAIAlarm(module_.model, module_.addressHex, module_.checksum, selector, static_cast<uint8_t>(ch),
                       static_cast<int16_t>(r.output), static_cast<int16_t>(r.type),
                       st_.ChannelTypeCodes[static_cast<size_t>(ch)], r.limit, r.limit, results);
        } else {
            int16_t result = 0;
            DisableAIAlarm(module_.model, module_.addressHex, module_.checksum, selector, static_cast<uint8_t>(ch),
                           result);
        }
    }
    // The tree is rebuilt so that it shows the links the module now reports.
    RebuildAlarmTree();
}

void frmAI::AlarmTreeNodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = node->data(0, kNodeKeyRole).toString();
    const int cut = key.indexOf(QLatin1Char('/'));
    // A root key such as "DO 4" has no slash. mid(3) skips "DO " and gives 4.
    if (cut < 0 && key.startsWith(QLatin1String("DO"))) {
        const int n = key.mid(3).toInt();
        if (n < 0 || n >= kOutputs)
            return;
        auto &state = st_.OutputState;
        // Only a free output flips. An alarm-owned output keeps its state, but the whole word is
        // still written.
        if (st_.OutputFree[static_cast<size_t>(n)] != 0)
            state[static_cast<size_t>(n)] = 1 - state[static_cast<size_t>(n)];
        // State k becomes bit k. For example, states {1,0,1,0,0,0} give word 5.
        uint16_t word = 0;
        for (int k = 0; k < kOutputs; ++k)
            word = static_cast<uint16_t>(word | (state[static_cast<size_t>(k)] << k));
        st_.OutputWord = word;
        int16_t result = 0;
        WriteDigitalOut(module_.model, module_.addressHex, module_.checksum, static_cast<int16_t>(word), 0, result);
        // Reads the outputs back and repaints them, so the tree shows what the module accepted.
        RefreshOutputs();
        return;
    }
    // For "DO 2/CH:5 Lo" the rest of the key is "CH:5 Lo". mid(3,1) gives the one-digit channel
    // "5", and mid(5,2) gives the side "Lo".
    const QString alarm = key.mid(cut + 1);   // "CH:c Hi"
    // Only a lit alarm node offers to clear its latch.
    if (cut < 0 || !alarm.startsWith(QLatin1String("CH")) ||
        node->data(0, kNodeImageRole).toString() != QLatin1String("alarmOn"))
        return;
    if (driver_.box(QStringLiteral("VELK  Utility"), QStringLiteral("Clear Latch ?"), BoxIcon::Question,
                    BoxButtons::YesNo) != BoxAnswer::Yes)
        return;
    const QString sideText = alarm.mid(5, 2);
    if (sideText != QLatin1String("Hi") && sideText != QLatin1String("Lo"))
        return;
    int16_t result = 0;
    ClearAIAlarmLatch(module_.model, module_.addressHex, module_.checksum, sideText == QLatin1String("Hi") ? 1 : 0,
                      static_cast<uint8_t>(alarm.mid(3, 1).toInt()), result);
}

void frmAI::ShowAlarmPage(const char *frame)
{
    // Opening the Hi or Lo page reads the channel alarms if they have not been read successfully
    // yet. The multi-range page needs no read.
    if (QLatin1String(frame) != QLatin1String("fmeMultiRange") && !st_.ChannelAlarmsRead)
        ShowChannelAlarms();
    // Exactly one of the three frames is brought into view and raised; the other two are moved out
    // of view.
    for (const char *name : {"fmeHi", "fmeLo", "fmeMultiRange"}) {
        QWidget *page = c<QWidget>(QLatin1String(name));
        const bool shown = QLatin1String(name) == QLatin1String(frame);
        if (shown) {
            BringIntoView(page, QPoint(TwipsToPixels(50), TwipsToPixels(50)));
            page->raise();
        } else {
            PutOutOfView(page, 13000);
        }
    }
}

void frmAI::ViewTreeClick()
{
    // The flag is stored in st_ so that BuildAlarmTree applies it to the roots it creates later.
    st_.TreeExpanded = !st_.TreeExpanded;
    auto *tree = c<QTreeWidget>(QStringLiteral("TreeView1"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setExpanded(st_.TreeExpanded);
}

void frmAI::TemperatureFormatClick(int index)
{
    // Only acts while events are live, so selections made by code are not sent to the module.
    if (st_.EventsLive != 1)
        return;
    SetTemperatureDisplay(module_.model, module_.addressHex, module_.checksum,
                          index == 0 ? QStringLiteral("C") : QStringLiteral("F"));
    uint8_t format = st_.TemperatureFormat;
    // Reads the format back; on a failed read the previous format is kept.
    if (GetTemperatureDisplay(module_.model, module_.addressHex, module_.checksum, format) == 0)
        st_.TemperatureFormat = format;
    // A format outside the two options selects neither.
    auto *c0 = c<QRadioButton>(QStringLiteral("optFormat"), 0);
    auto *c1 = c<QRadioButton>(QStringLiteral("optFormat"), 1);
    // The blockers stop the changes below from re-entering this handler.
    const QSignalBlocker q0(c0), q1(c1);
    // While auto-exclusive is on, a checked radio button cannot be unchecked directly, so it is
    // turned off for the update and on again afterwards.
    c0->setAutoExclusive(false);
    c1->setAutoExclusive(false);
    c0->setChecked(st_.TemperatureFormat == 0);
    c1->setChecked(st_.TemperatureFormat == 1);
    c0->setAutoExclusive(true);
    c1->setAutoExclusive(true);
}
