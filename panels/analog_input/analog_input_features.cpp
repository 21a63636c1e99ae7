/*
 * Maps a model name to its feature flags, and a module's range code to a position in that model's
 * range list. Both compare the model against fixed name lists with an exact, case-sensitive match.
 * For a model on no list, every flag is false except HasFilter, which is true because
 * HasPerChannelRanges is false, and RangeListIndex returns -1.
 */
#include "panels/analog_input/analog_input_panel.h"

#include <QStringList>

namespace {
// Whole-string comparison only, so a name with any suffix or a lowercase name matches nothing.
bool in(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (model == QLatin1String(n))
            return true;
    return false;
}
} // namespace

AIFeatures ModelFeatures(const QString &m)
{
    AIFeatures f;
    f.HasAlarmDO = in(m, {"QL48", "QL59", "QL78", "QL23", "PV023", "QL79"});
    f.HasCJC = in(m, {"QL93", "QL59", "DX93", "PV093", "QL70", "PV070"});
    f.HasLinearMapping = in(m, {"QL23", "QL78", "PV023"});
    f.HasPerChannelRanges = in(m, {"QL72", "QL79", "QL70", "PV072", "PV070"});
    // Filter and per-channel ranges never come together: QL72 gets ranges and no filter, while an
    // unlisted model gets the filter.
    f.HasFilter = !f.HasPerChannelRanges;
    f.HasChannelEnable =
        in(m, {"QL72", "QL79", "QL73", "QL93", "DX93", "QL70", "PV061", "PV073", "PV093", "PV072", "PV070"});
    f.HasFastMode = in(m, {"QL73", "QL48", "PV073"});
    return f;
}

int RangeListIndex(const QString &m, const QString &suffix, uint8_t code, uint8_t &thermocouple)
{
    // Codes below 0x0E are returned unchanged as non-thermocouple entries; from 0x0E on they are
    // thermocouple entries shifted down by 7, so 0x0E (14) gives index 7.
    if (in(m, {"QL59", "QL23", "QL93", "PV093", "PV023", "DX59", "DX23", "DX93"})) {
        if (code < 0x0E) {
            thermocouple = 0;
            return code;
        }
        thermocouple = 1;
        return code - 7;
    }
    if (in(m, {"QL48", "QL78", "QL73", "PV073", "DX48", "DX78", "DX73"}))
        return suffix.contains(QLatin1Char('C'), Qt::CaseInsensitive) ? code - 13 : code - 8;
    if (in(m, {"QL61", "QL62", "PV061", "DX61", "DX62"})) {
        switch (code) {
        case 0x2E: return 11;
        case 0x2F: return 12;
        case 0x80: return 13;
        case 0x81: return 14;
        // The four codes above are mapped to 11 through 14; any other code counts from 0x20, so
        // 0x25 gives 5.
        default: return code - 0x20;
        }
    }
    // Only the first branch writes `thermocouple`; on the others the caller's value stays as it
    // was.
    return -1;
}
