/*
 * Judges VELK exchanges and reads reply fields once an exchange has succeeded. A non-zero library
 * result passes through unchanged. A zero result counts as success only when the reply's lead fits
 * the expected character or reply form; otherwise it becomes kRefusedResult. ReportFailure shows
 * the error box for any failing outcome and hands the outcome back.
 */
#include "core/service_outcome.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "platform/riz00_commands.h"

int16_t VelkOutcome(int16_t result, char lead)
{
    if (result != 0)
        return result;
    return VelkReplyLead() == lead ? 0 : kRefusedResult;
}

int16_t VelkCommand(const QByteArray &command, uint8_t checksum, char lead)
{
    return VelkOutcome(VelkExchange(command, checksum), lead);
}

int16_t VelkCommand(const QByteArray &command, uint8_t checksum, std::string_view replyForm)
{
    const VelkReplyForm *form = FindVelkReplyForm(replyForm);
    const int16_t result = VelkExchange(command, checksum, replyForm);
    // When no reply form is registered under the name, the exchange still runs and the reply is
    // judged by its '!' lead alone.
    if (result != 0 || form == nullptr)
        return VelkOutcome(result, '!');
    return VelkReplyLeadFits(VelkReplyLead(), *form) ? 0 : kRefusedResult;
}

void ResetVelkBuffers()
{
    CommandText = blankBuffer();
    ReplyText = blankBuffer();
}

std::optional<double> VelkReplyDecimal(int position, int length)
{
    const QByteArray field = VelkReplyField(position, length).trimmed();
    if (field.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = field.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<uint32_t> VelkReplyData(int digits)
{
    // A digit count of zero or below returns 0 without touching the reply.
    if (digits <= 0)
        return 0u;
    return VelkReplyHex(4, digits);
}

int16_t ReportFailure(const QString &model, int16_t outcome, const QString &failureText)
{
    if (outcome != 0)
        ShowErrorCode(model, outcome, failureText);
    return outcome;
}
