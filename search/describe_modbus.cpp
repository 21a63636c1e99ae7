/*
 * Fills in the description of a Modbus RTU module without asking the module anything. The model
 * name is shortened to a lookup key. The Checksum column and the start of the description are set
 * from the stored checksum flag. The key then chooses either an analog-input text with version
 * letters, which goes to the Description column and the map line, or a fixed text, which goes to
 * the Description column only.
 */
#include "search/describe_modbus.h"

#include "core/globals.h"
#include "search/search_window.h"
#include "search/version_words.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr int kBaudFieldLength = 8;
const QString kSevenBlanks(7, QLatin1Char(' '));

// The model name by which the description is chosen.
QString normalisedName(const QString &model)
{
    // PV and N names use five characters as the key, for example "PV027" out of a longer padded
    // name.
    if (model.startsWith(QLatin1String("PV")) || model.startsWith(QLatin1Char('N')))
        return model.left(5);
    const QString six = model.left(6);
    if (six == QLatin1String("Tavrel") || six == QLatin1String("Dravik") || model.startsWith(QLatin1String("HVM5")))
        return six;
    // Any other name uses four characters, so "QL96" and longer "QL96..." names share one entry.
    return model.left(4);
}

struct FixedText {
    QStringList models;
    const char *text;
};

const FixedText kFixedTexts[] = {
    {{"QL02"}, "4*AO (Modbus Protocol)"},
    {{"QL62"}, "3*RTD (Modbus Protocol)"},
    {{"QL97"}, "14*DI (Modbus Protocol)"},
    {{"QL34"}, "16*DO (Modbus Protocol)"},
    {{"QL01"}, "7*DI +8*DO (Modbus Protocol)"},
    {{"QL94", "QL98", "PV098"}, "16*DI (Modbus Protocol)"},
    {{"QL29"}, "8*DI (Modbus Protocol)"},
    {{"QL81", "PV081"}, "8*DI +8*DO (Modbus Protocol)"},
    {{"QL03", "PV006"}, "4*DI+4*DO (Modbus Protocol)"},
    {{"QL75"}, "7* Relay output DO (Modbus Protocol)"},
    {{"PV074"}, "8* Relay output DO (Modbus Protocol)"},
    {{"PV089"}, "32* DI (Modbus Protocol)"},
    {{"PV097"}, "32* DO (Modbus Protocol)"},
    {{"DX96", "QL96", "PV027"}, "2* Counter/Frequency Module (Modbus Protocol)"},
};

const QStringList kAnalogInputModels = {"DX73", "DX93", "QL73", "QL93", "PV073",
                                        "PV093", "QL70", "QL72", "PV070", "PV072"};

} // namespace

void DescribeModbusModule(int16_t /*address*/, int16_t recordIndex, QString &description, int16_t checksumFlag)
{
    // An index outside the table leaves the description and all columns untouched.
    if (recordIndex < 0 || recordIndex >= kMaxModules)
        return;
    const ModuleRecord &record = FoundModules[static_cast<size_t>(recordIndex)];
    const QString name = normalisedName(record.Model);
    const int baudLength = static_cast<int>(StrNumber(record.Baud).size());

    const QString checksumWord = checksumFlag != 0 ? QStringLiteral("Enable") : QStringLiteral("Disable");
    // The checksum word is right-aligned in an 8-character baud field: a baud of "9600" gives 4
    // blanks before the word, and a baud of 8 or more characters gives none.
    description = QString(std::max(0, kBaudFieldLength - baudLength), QLatin1Char(' ')) + checksumWord;
    SetSearchListText(4, checksumWord);

    if (kAnalogInputModels.contains(name)) {
        QString listText;
        QString mapText;
        if (name == QLatin1String("QL70")) {
            listText = QStringLiteral("8* Universal AI Module (Modbus Protocol)");
            mapText = QStringLiteral("8* Universal AI Module");
        } else if (name == QLatin1String("QL72")) {
            listText = QStringLiteral("6* Universal RTD Module");
            mapText = QStringLiteral("6* Universal RTD Module (Modbus Protocol)");
        } else {
            // No range was read from the module: the map line names the module kind instead.
            listText = QStringLiteral("8* Analog Input Module (Modbus Protocol)");
            mapText = listText;
        }
        // The version text from the record's Suffix is appended to both the list text and the map
        // text.
        const QString version = VersionWordsText(record.Suffix);
        SetSearchListText(5, listText + version);
        description += kSevenBlanks + mapText + version;
        return;
    }
    // The first row whose list holds the key wins. These models add nothing to the description
    // beyond the checksum part, and a key found in neither list gets only the checksum column.
    for (const FixedText &fixed : kFixedTexts) {
        if (fixed.models.contains(name)) {
            SetSearchListText(5, QString::fromLatin1(fixed.text));
            return;
        }
    }
}
