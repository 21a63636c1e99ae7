/*
 * Sets the global DICount, DOCount and AICount from a fixed table of model groups.
 * SetChannelCounts scans kGroups in order, and the first group naming the model writes its counts
 * through apply, where kKeep leaves a count unchanged. A model found in no group zeroes both
 * digital counts and leaves AICount as it was.
 */
#include "core/channel_counts.h"

#include "core/globals.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Negative, so it cannot be mistaken for a real count; apply skips it.
constexpr int16_t kKeep = -1;   // the group leaves this count as it is

// One table row: the model names that share these counts, then the digital-input, digital-output
// and analog-input counts.
struct CountGroup {
    std::vector<const char *> models;
    int16_t di;
    int16_t dout;
    int16_t ai;
};

// Tried in this order; the first group holding the name applies.
const std::array<CountGroup, 25> kGroups{{
    {{"PW89", "PV089", "FX89"}, 32, 0, kKeep},
    {{"PW94", "PW98", "FX94", "FX98", "PV094", "PV098", "PW01", "QL94", "QL98", "DX98"}, 16, 0, kKeep},
    {{"QL97"}, 14, 0, kKeep},
    {{"PW29", "PW07", "FX29", "FX07", "PV029", "PV007", "QL29", "QL07", "DX29", "DX07"}, 8, 0, kKeep},
    {{"PW97", "PV097", "FX97"}, 0, 32, kKeep},
    {{"PW08", "PW32", "PW49", "FX32", "FX49"}, 0, 16, kKeep},
    {{"PV049", "QL76", "QL34", "FX08"}, 0, 16, kKeep},
    {{"QL25"}, 0, 13, kKeep},
    {{"PW95", "PW47", "PW09", "PW74", "PW87", "FX95", "FX47", "FX09", "FX74", "FX87", "PV095", "PV047",
      "PV009", "PV074", "PV087"},
     0, 8, kKeep},
    {{"QL09", "QL75", "DX09", "DX75"}, 0, 7, kKeep},
    {{"PW03", "FX03"}, 0, 6, kKeep},
    {{"PW25", "FX25"}, 16, 16, kKeep},
    {{"PW86", "PW81", "PW35", "FX86", "FX81", "PV086", "PV081", "QL81"}, 8, 8, kKeep},
    {{"PW06", "FX06", "PV006", "QL03", "NQL03", "DX03"}, 4, 4, kKeep},
    {{"QL99"}, 4, 8, kKeep},
    {{"QL01", "DX01"}, 7, 8, kKeep},
    {{"QL06", "DX06"}, 8, 3, kKeep},
    {{"QL47", "DX47"}, 4, 5, kKeep},
    {{"QL59", "QL48", "QL78"}, 1, 2, 1},
    {{"QL61"}, kKeep, 0, 1},
    {{"PV061", "PW61"}, kKeep, 0, 4},
    {{"QL72"}, kKeep, 0, 6},
    {{"QL70", "PW73", "PW93", "PW73H", "QL73", "QL93", "PV073", "PV093", "DX73", "DX93"}, kKeep, 0, 8},
    {{"QL79"}, kKeep, 6, 8},
    {{"QL62"}, kKeep, 0, 3},
}};

void apply(int16_t value, int16_t &count)
{
    if (value != kKeep)
        count = value;
}

} // namespace

void SetChannelCounts(const QString &modelName)
{
    for (const CountGroup &group : kGroups) {
        for (const char *model : group.models) {
            // The match is exact and case-sensitive, with no trimming, so " PW89" or "pw89"
            // matches no group. The search stops at the first group that names the model.
            if (modelName == QLatin1StringView(model)) {
                apply(group.di, DICount);
                apply(group.dout, DOCount);
                apply(group.ai, AICount);
                return;
            }
        }
    }
    // AICount keeps its earlier value for an unknown model.
    DICount = 0;
    DOCount = 0;
}
