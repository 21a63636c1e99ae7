/*
 * Stores the coefficients of the user-defined thermistor curves for QL79 and DX79 modules.
 * curveCommand first makes a cheap check of the shape and returns no answer for commands of other
 * areas. It then matches the full form and writes the 32-bit word and its stored flag into the
 * module's ThermistorCurveState.
 */
#include "sim/sim_thermistor_curve.h"

#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim.h"

#include <QRegularExpression>
#include <optional>

namespace sim {

namespace {

bool isCurveModel(const QString &model)
{
    for (const char *name : {"QL79", "DX79"}) {
        const QLatin1String n(name);
        // The family name must be the whole model or be followed by a non-digit, so "QL79" and
        // "QL79B" count but "QL790" does not.
        if (model.startsWith(n) && (model.size() == n.size() || !model.at(n.size()).isDigit()))
            return true;
    }
    return false;
}

std::optional<QByteArray> curveCommand(Module &m, const QByteArray &command)
{
    // Matched from the "S": letter, "T7" and a type digit 0 to 7 (types 0x70 to 0x77), then "C"
    // and exactly eight hex digits.
    static const QRegularExpression form(QStringLiteral("^S([ABC])T7([0-7])C([0-9A-Fa-f]{8})$"));
    // Ours: "@AAS" + letter + "T"; anything else is another area's.
    if (command.size() < 6 || command.at(0) != '@' || command.at(3) != 'S' || command.at(5) != 'T' ||
        !QByteArray("ABC").contains(command.at(4)) || !isCurveModel(m.model))
        return std::nullopt;
    const QByteArray address = command.mid(1, 2).toUpper();
    const auto match = form.match(QString::fromLatin1(command.mid(3)));
    // A command that passes the shape check but not the full form is refused, not passed on.
    if (!match.hasMatch())
        return "?" + address;
    const auto type = static_cast<size_t>(match.captured(2).toInt());
    // For example, "@01SBT73C3F800000" gives type index 3 and letter index 1 (B). Both stay inside
    // the arrays because the pattern allows only those characters.
    const auto letter = static_cast<size_t>(match.captured(1).at(0).unicode() - 'A');
    ThermistorCurveState &s = m.state<ThermistorCurveState>();
    s.words[type][letter] = match.captured(3).toUInt(nullptr, 16);
    s.stored[type][letter] = true;
    return "!" + address;
}

// Asked before the analog side, which takes the other "@" commands.
constexpr int kCurvePriority = 45;

} // namespace

void registerThermistorCurveArea() { registerVelkHandler(AreaAiSettings, curveCommand, kCurvePriority); }

} // namespace sim
