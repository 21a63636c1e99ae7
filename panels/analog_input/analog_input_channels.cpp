// frmAI's channel enable (the mask the pass reads by, one check box per channel, Sel All and
// Clr All) and the input range per channel of the QL72, PV072, QL79, QL70 and PV070 (the lists,
// their Setting and Set All).
#include "panels/analog_input/analog_input_panel.h"

#include "core/analog_input_services.h"
#include "core/config_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <span>

namespace {

QString Hex2(int value) { return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

// The mapping between a per-channel type code and its list entry: codes up to `lastLowCode` show
// as code - `low`, the others as code - `high`; entries up to `lastLowEntry` write entry + `low`,
// the others entry + `high`.
struct ChannelRangeMap {
    const char *models[2];
    int lastLowCode;
    int lastLowEntry;
    int low;
    int high;
};
constexpr ChannelRangeMap kChannelRangeMaps[] = {
    {{"QL72", "PV072"}, 0x2F, 15, 0x20, 0x70},
    {{"QL79", nullptr}, 0x6F, 12, 0x60, 0x63},
    {{"QL70", "PV070"}, 0x07, 6, 0x00, 0x01},
};

const ChannelRangeMap *MapOf(const QString &model)
{
    for (const ChannelRangeMap &m : kChannelRangeMaps)
        for (const char *name : m.models)
            if (name && model == QLatin1String(name))
                return &m;
    return nullptr;
}

} // namespace

int ChannelRangeEntry(const QString &model, uint8_t code)
{
    const ChannelRangeMap *m = MapOf(model);
    if (!m)
        return -1;
    const int entry = code <= m->lastLowCode ? code - m->low : code - m->high;
    return entry < 0 ? -1 : entry;
}

int ChannelRangeCode(const QString &model, int entry)
{
    const ChannelRangeMap *m = MapOf(model);
    if (!m || entry < 0)
        return -1;
    return entry <= m->lastLowEntry ? entry + m->low : entry + m->high;
}

void frmAI::ConnectChannelControls()
{
    for (int i = 0; i < 8; ++i)
        connect(c<QCheckBox>(QStringLiteral("Check1"), i), &QCheckBox::clicked, this, [this, i] { Check1Click(i); });
    for (int i = 0; i < 2; ++i) {
        connect(c<QPushButton>(QStringLiteral("cmdSel_All"), i), &QPushButton::clicked, this,
                [this] { WriteChannelMask(static_cast<uint8_t>((1u << std::min<int>(st_.ChannelCount, 8)) - 1)); });
        connect(c<QPushButton>(QStringLiteral("cmdClr_All"), i), &QPushButton::clicked, this, [this] { WriteChannelMask(0); });
    }
    connect(c<QPushButton>(QStringLiteral("cmdRangeSetting")), &QPushButton::clicked, this, [this] { CmdRangeSetting(); });
    connect(c<QPushButton>(QStringLiteral("cmdRangAll")), &QPushButton::clicked, this, [this] { CmdRangAll(); });
}

// The enabled-channel mask and its check boxes; a failed read keeps the mask (the routine shows
// its own failure box), so a refused change springs back.
void frmAI::ReadChannelEnable()
{
    uint8_t status = st_.ChannelEnableMask;
    module_.publish();
    if (GetModuleStatus(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum, 0,
                        status) == 0)
        st_.ChannelEnableMask = status;
    for (int i = 0; i < 8; ++i) {
        st_.ChannelEnableStates[static_cast<size_t>(i)] = (st_.ChannelEnableMask >> i) & 1;
        auto *box = c<QCheckBox>(QStringLiteral("Check1"), i);
        const QSignalBlocker quiet(box);
        box->setChecked(st_.ChannelEnableStates[static_cast<size_t>(i)]);
    }
}

void frmAI::Check1Click(int index)
{
    if (!st_.EventsLive)
        return;
    auto &state = st_.ChannelEnableStates[static_cast<size_t>(index)];
    state = state ? 0 : 1;
    uint8_t mask = 0;
    for (int i = 0; i < std::min<int>(st_.ChannelCount, 8); ++i)
        mask |= static_cast<uint8_t>(st_.ChannelEnableStates[static_cast<size_t>(i)] << i);
    WriteChannelMask(mask);
    // A box beyond the used channels shows the module's state again.
    auto *box = c<QCheckBox>(QStringLiteral("Check1"), index);
    const QSignalBlocker quiet(box);
    st_.ChannelEnableStates[static_cast<size_t>(index)] = (st_.ChannelEnableMask >> index) & 1;
    box->setChecked(st_.ChannelEnableStates[static_cast<size_t>(index)]);
}

void frmAI::WriteChannelMask(uint8_t mask)
{
    if (!st_.EventsLive || mask == st_.ChannelEnableMask)
        return;
    module_.publish();
    SetModuleStatus(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum, 0,
                    Hex2(mask));
    st_.EventsLive = 0;
    ReadChannelEnable();
    st_.EventsLive = 1;
}

void frmAI::ShowChannelRanges()
{
    if (!st_.features.HasPerChannelRanges)
        return;
    for (int i = 0; i < std::min<int>(st_.ChannelCount, 8); ++i)
        SelectListEntry(c<QComboBox>(QStringLiteral("cboMultiInput"), i),
                        ChannelRangeEntry(module_.model, st_.ChannelTypeCodes[static_cast<size_t>(i)]));
}

void frmAI::RefreshChannelRanges()
{
    if (st_.features.HasPerChannelRanges) {
        module_.publish();
        GetChannelInputRanges(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex,
                              static_cast<uint8_t>(st_.PanelChecksum), 0, st_.ChannelCount, st_.ChannelTypeCodes);
    }
    if (st_.features.HasCJC)
        ReevaluateThermocouple();
}

// The codes the lists ask for; a list without a selection keeps its channel's code.
void frmAI::CmdRangeSetting()
{
    std::array<QString, 8> codes;
    bool changed = false;
    const int count = std::min<int>(st_.ChannelCount, 8);
    if (st_.features.HasPerChannelRanges) {
        for (int i = 0; i < count; ++i) {
            const size_t n = static_cast<size_t>(i);
            const int code =
                ChannelRangeCode(module_.model, c<QComboBox>(QStringLiteral("cboMultiInput"), i)->currentIndex());
            codes[n] = Hex2(code < 0 ? st_.ChannelTypeCodes[n] : code);
            changed = changed || (code >= 0 && code != st_.ChannelTypeCodes[n]);
        }
    }
    bool offsets = false;
    if (!GatherChannelCJCOffsets(offsets))
        return;   // an offset that cannot be sent: its box said so and nothing goes out
    if (changed) {
        module_.publish();
        SetChannelInputRanges(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex,
                              static_cast<uint8_t>(st_.PanelChecksum), 0, st_.ChannelCount,
                              std::span<const QString>(codes.data(), static_cast<size_t>(count)),
                              std::span<const uint8_t>(st_.ChannelTypeCodes.data(), static_cast<size_t>(count)));
    }
    RefreshChannelRanges();
    ShowChannelRanges();
    if (offsets)
        WriteChannelCJCOffsets();
}

// Every channel to channel 0's range; with no range chosen there, nothing is sent.
void frmAI::CmdRangAll()
{
    if (!st_.features.HasPerChannelRanges)
        return;
    const int code = ChannelRangeCode(module_.model, c<QComboBox>(QStringLiteral("cboMultiInput"), 0)->currentIndex());
    if (code < 0)
        return;
    const int count = std::min<int>(st_.ChannelCount, 8);
    std::array<QString, 8> codes;
    codes.fill(Hex2(code));
    module_.publish();
    SetChannelInputRanges(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex,
                          static_cast<uint8_t>(st_.PanelChecksum), 0, st_.ChannelCount,
                          std::span<const QString>(codes.data(), static_cast<size_t>(count)),
                          std::span<const uint8_t>(st_.ChannelTypeCodes.data(), static_cast<size_t>(count)));
    RefreshChannelRanges();
    ShowChannelRanges();
}
