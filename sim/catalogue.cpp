/*
 * Holds the simulator's fixed table of module models and finds the entry for a model name as a
 * module reports it. catalogueEntry first rewrites the name with catalogueForm. It then scans the
 * table for an exact match or, failing that, the longest entry that starts the name and is not
 * followed by a digit. modelAreas turns that lookup into an Area mask and falls back to AreaAll,
 * so a model with no entry goes to every area's handlers. catalogueBegin and catalogueEnd give the
 * bounds of the table so tests can walk every entry.
 */
#include "sim/catalogue.h"

#include <iterator>

namespace sim {

namespace {

// Channel counts: digital inputs, digital outputs, analog inputs, analog outputs (the excitation
// output of the QL23 family counts as one).
const CatalogueEntry kCatalogue[] = {
    {"PW89", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 32, 0, 0, 0},
    {"PV089", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 32, 0, 0, 0},
    {"PW94", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 16, 0, 0, 0},
    {"PW98", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 16, 0, 0, 0},
    {"PV094", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 16, 0, 0, 0},
    {"PV098", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 16, 0, 0, 0},
    {"PW01", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 16, 0, 0, 0},
    {"QL94", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 16, 0, 0, 0},
    {"QL98", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 16, 0, 0, 0},
    {"QL97", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 14, 0, 0, 0},
    {"PW29", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 0, 0, 0},
    {"PW07", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 0, 0, 0},
    {"PV029", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 0, 0, 0},
    {"PV007", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 0, 0, 0},
    {"QL29", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 0, 0, 0},
    {"QL07", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 0, 0, 0},
    {"PW97", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 32, 0, 0},
    {"PV097", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 32, 0, 0},
    {"PW08", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 16, 0, 0},
    {"PW32", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 16, 0, 0},
    {"PW49", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 16, 0, 0},
    {"PV049", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 16, 0, 0},
    {"QL76", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 16, 0, 0},
    {"QL34", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 16, 0, 0},
    {"QL25", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 13, 0, 0},
    {"PW95", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"PW47", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"PW09", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"PW74", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"PW87", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"PV095", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"PV047", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"PV009", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"PV074", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"PV087", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 8, 0, 0},
    {"QL09", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 7, 0, 0},
    {"QL75", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 7, 0, 0},
    {"PW03", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 0, 6, 0, 0},
    {"PW25", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 16, 16, 0, 0},
    {"PW86", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 8, 0, 0},
    {"PW81", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 8, 0, 0},
    {"PW35", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 8, 0, 0},
    {"PV086", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 8, 0, 0},
    {"PV081", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 8, 0, 0},
    {"QL81", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 8, 0, 0},
    {"PW06", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 4, 4, 0, 0},
    {"PV006", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 4, 4, 0, 0},
    {"QL03", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 4, 4, 0, 0},
    {"QL99", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 4, 8, 0, 0},
    {"QL01", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 7, 8, 0, 0},
    {"QL06", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 8, 3, 0, 0},
    {"QL47", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital, 4, 5, 0, 0},
    {"QL59", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 1, 2, 1, 0},
    {"QL48", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 1, 2, 1, 0},
    {"QL78", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 1, 2, 1, 0},
    {"QL61", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 1, 0},
    {"PV061", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 4, 0},
    {"PW61", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaSlotCalls | AreaAiSettings, 0, 0, 4, 0},
    {"QL72", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 6, 0},
    {"QL70", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 8, 0},
    {"PW73", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaSlotCalls | AreaAiSettings, 0, 0, 8, 0},
    {"PW93", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaSlotCalls | AreaAiSettings, 0, 0, 8, 0},
    {"PW73H", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaSlotCalls | AreaAiSettings, 0, 0, 8, 0},
    {"QL73", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 8, 0},
    {"QL93", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 8, 0},
    {"PV073", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 8, 0},
    {"PV093", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 8, 0},
    {"QL79", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 6, 8, 0},
    {"QL62", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 3, 0},
    {"QL23", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 4, 2, 1},
    {"PV023", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 4, 2, 1},
    {"PV070", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 8, 0},
    {"PV072", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 7, 0},
    {"PV079", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaAiSettings, 0, 0, 8, 0},
    {"PW62", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog | AreaSlotCalls | AreaAiSettings, 0, 0, 4, 0},
    {"QL84", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog, 0, 0, 0, 1},
    {"QL90", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog, 0, 0, 0, 2},
    {"QL02", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog, 0, 0, 0, 4},
    {"PV090", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog, 0, 0, 0, 2},
    {"PV071", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog, 0, 0, 0, 2},
    {"PV002", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog, 0, 0, 0, 4},
    {"PW90", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog, 0, 0, 0, 2},
    {"PW71", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog, 0, 0, 0, 2},
    {"PW02", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaAnalog, 0, 0, 0, 4},
    // Its inputs and outputs are its own area's, outside the channel-count table.
    {"HVM58", ProtocolVelk, AreaIdentification | AreaConfiguration | AreaWatchdogBoard, 0, 0, 0, 0},
    {"QL96", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital | AreaCounter, 0, 0, 0, 0},
    {"PV027", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital | AreaCounter, 0, 0, 0, 0},
    {"PV096", ProtocolVelk | ProtocolModbus, AreaIdentification | AreaConfiguration | AreaDigital | AreaCounter, 0, 0, 0, 0},
};

// The name as the catalogue holds it: DX as QL, FX as PW.
QString catalogueForm(const QString &model)
{
    // Surrounding spaces are removed first, so " DX94 " is looked up as "QL94". The prefix tests
    // are case-sensitive, so a lowercase "dx94" is not rewritten and matches no entry.
    const QString name = model.trimmed();
    // Only the two leading letters are replaced: "DX98" becomes "QL98". The digits and any version
    // letters after them are kept for the prefix matching in catalogueEntry.
    if (name.startsWith(QLatin1String("DX")))
        return QLatin1String("QL") + name.mid(2);
    // An FX name maps to the PW family in the same way, so "FX61" becomes "PW61".
    if (name.startsWith(QLatin1String("FX")))
        return QLatin1String("PW") + name.mid(2);
    // Any other name, including the QL, PV and PW forms the table holds, comes back trimmed and
    // otherwise unchanged.
    return name;
}

} // namespace

// Finds the entry in one pass over the table. An exact match ends the scan at once, while prefix
// matches are only remembered, so an exact entry later in the table beats an earlier prefix. For
// "PW73HF", "PW73" matches first as a prefix (next character 'H', length 4). "PW73H" then matches
// with next character 'F' and length 5, so it replaces PW73. No exact entry exists, so PW73H is
// returned.
const CatalogueEntry *catalogueEntry(const QString &model)
{
    // The lookup uses the catalogue form, so a DX or FX name finds its QL or PW entry. An empty or
    // blank name matches nothing, because no table model is empty, and the result is nullptr.
    const QString name = catalogueForm(model);
    // best and bestLength hold the longest prefix entry found so far. bestLength starts at 0, so
    // the first prefix that qualifies always passes the length comparison.
    const CatalogueEntry *best = nullptr;
    qsizetype bestLength = 0;
    for (const CatalogueEntry &e : kCatalogue) {
        // QLatin1String wraps the table's C string, and its size() serves two purposes: it indexes
        // the character just after the prefix, and it ranks competing prefixes.
        const QLatin1String entry(e.model);
        // An exact match returns at once, so "PW73H" gets its own entry even though "PW73" already
        // matched it as a prefix earlier in the scan.
        if (name == entry)
            return &e;
        // Version letters after the number: "QL17F" is a QL17.
        if (name.startsWith(entry) && !name.at(entry.size()).isDigit() && entry.size() > bestLength) {
            // The digit test stops one model from taking over another. "QL941" is not treated as a
            // QL94 because the next character, '1', is a digit; "QL94F" is, because 'F' is not.
            // name.at is in range here, because a prefix that is not an exact match leaves name
            // longer than the entry.
            best = &e;
            // A later prefix replaces the stored one only if it is strictly longer, so a shorter
            // prefix found later never displaces a longer one.
            bestLength = entry.size();
        }
    }
    // nullptr when there is neither an exact nor a qualifying prefix match. Examples are "QL17F",
    // because the table holds no "QL17", and "QL941", whose only prefix is followed by a digit.
    return best;
}

// The bounds come from std::begin and std::end on the array itself, so an entry added to
// kCatalogue is walked by tests with no count to update.
const CatalogueEntry *catalogueBegin() { return std::begin(kCatalogue); }
const CatalogueEntry *catalogueEnd() { return std::end(kCatalogue); }

// The mask is found through catalogueEntry, so DX, FX and version-letter forms get the mask of
// their base model.
unsigned modelAreas(const QString &model)
{
    const CatalogueEntry *e = catalogueEntry(model);
    // A name with no entry gets AreaAll, which has every bit set, so any area's bit tests true.
    // "DX94F" resolves to QL94 and gets only the identification, configuration and digital bits.
    return e ? e->areas : AreaAll;
}

} // namespace sim
