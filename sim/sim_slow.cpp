// A slow module: the bench word "slow=MS" holds every reply of the module MS ms before it reaches
// the line, whatever the program sends meanwhile (a module that answers after the time-out).
#include "sim/areas.h"
#include "sim/sim.h"

namespace sim {

namespace {

constexpr int kLongestHoldMs = 600000;

bool slowWord(Module &m, const QString &word, QString *problem)
{
    static const QLatin1String prefix("slow=");
    if (!word.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    bool ok = false;
    const int ms = word.mid(prefix.size()).toInt(&ok);
    if (!ok || ms < 0 || ms > kLongestHoldMs)
        *problem = QStringLiteral("bad hold '%1' (ms, 0 to %2)").arg(word).arg(kLongestHoldMs);
    else
        m.replyHoldMs = ms;
    return true;
}

} // namespace

void registerSlowModuleWord() { registerBenchWord(slowWord); }

} // namespace sim
