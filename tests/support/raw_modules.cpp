/*
 * Registers two simulator handlers, once per process, that answer with the module's own model
 * text. The VELK handler serves "RAWV:" models and the Modbus handler serves "RAWM:" models; each
 * gives no answer for any other model.
 */
#include "support/raw_modules.h"

#include "sim/sim.h"

void installRawModules()
{
    // The static's initialiser runs only on the first call, so repeated calls never register the
    // handlers twice.
    static const bool installed = [] {
        sim::registerVelkHandler(
            [](sim::Module &m, const QByteArray &) -> std::optional<QByteArray> {
                if (!m.model.startsWith(QLatin1String("RAWV:")))
                    return std::nullopt;
                return m.model.mid(5).toLatin1();
            },
            10);
        sim::registerModbusHandler(
            [](sim::Module &m, const QByteArray &request) -> std::optional<QByteArray> {
                if (!m.model.startsWith(QLatin1String("RAWM:")))
                    return std::nullopt;
                return request.left(3) + QByteArray::fromHex(m.model.mid(5).toLatin1());
            },
            10);
        return true;
    }();
    (void)installed;
}
