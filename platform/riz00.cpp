#include "platform/riz00.h"

#include "platform/pord.h"
#include "platform/riz00_commands.h"

#include <algorithm>
#include <bit>

namespace {
constexpr int kMaxModuleIdDigits = 4;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

uint16_t Get_Dll_Version()
{
    return 0x0100;
}

int32_t FloatToHex(float value)
{
    return std::bit_cast<int32_t>(value);
}

int32_t ModuleId(const QString &model)
{
    QString name = model.trimmed().toUpper();
    if (name.startsWith(QLatin1String("PW")) || name.startsWith(QLatin1String("FX")))
        name = name.left(4);
    int start = 0;
    while (start < name.size() && !isDigit(name.at(start)))
        ++start;
    int end = start;
    while (end < name.size() && end - start < kMaxModuleIdDigits && isDigit(name.at(end)))
        ++end;
    if (end == start)
        return 0;
    const uint16_t value = static_cast<uint16_t>(name.mid(start, end - start).toUInt(nullptr, 16));
    return static_cast<int16_t>(value);
}

LibraryCall CallFromBlock(const WordBlock &block)
{
    LibraryCall call;
    call.port = block[0];
    call.address = block[1];
    call.moduleId = block[2];
    call.checksum = block[3] != 0 ? 1 : 0;
    call.timeoutMs = block[4];
    call.channel = block[5];
    return call;
}

LibraryCall CallFromBlock(const DwordBlock &block, bool slotForm)
{
    LibraryCall call;
    call.port = static_cast<int16_t>(block[0]);
    call.address = block[1];
    call.moduleId = block[2];
    call.checksum = block[3] != 0 ? 1 : 0;
    call.timeoutMs = static_cast<int16_t>(block[4]);
    call.channel = block[5];
    call.slotForm = slotForm;
    call.slot = block[7];
    return call;
}

int16_t BuildVelkCommand(std::string_view form, const LibraryCall &call, const QByteArray &data,
                         QByteArray &command)
{
    if (call.address < 0 || call.address > 0xFF || (call.slotForm && call.slot < 0))
        return ResultCode::CmdError;
    QByteArray text = QByteArray(form.data(), static_cast<qsizetype>(form.size()));
    if (text.contains("{CH}")) {
        if (call.channel < 0 || call.channel > 9)
            return ResultCode::ChannelError;
        text.replace("{CH}", QByteArray::number(call.channel));
    }
    QByteArray address = QByteArray::number(call.address, 16).toUpper().rightJustified(2, '0');
    if (call.slotForm)
        address += "S" + QByteArray::number(call.slot);
    text.replace("{AA}", address);
    text.replace("{DATA}", data);
    command = text;
    return ResultCode::Ok;
}

QByteArray VelkReplyAnswer(const QByteArray &buffer, uint8_t checksum)
{
    // The library's terminator is the last NUL: a NUL the module sent stays inside the answer.
    const qsizetype end = buffer.lastIndexOf('\0');
    QByteArray answer = end >= 0 ? buffer.left(end) : buffer.trimmed();
    if (checksum != 0)
        answer.chop(2);
    return answer;
}

int16_t RunVelkOperation(std::string_view operation, const LibraryCall &call, const QByteArray &data,
                         QByteArray &sendText, QByteArray &receiveText, QByteArray &answer)
{
    const VelkCommandForm *entry = FindVelkCommandForm(operation);
    if (entry == nullptr)
        return ResultCode::FunctionError;
    return RunVelkCommand(entry->form, call, data, sendText, receiveText, answer, &entry->reply);
}

int16_t RunVelkCommand(std::string_view form, const LibraryCall &call, const QByteArray &data, QByteArray &sendText,
                       QByteArray &receiveText, QByteArray &answer, const VelkReplyForm *reply)
{
    if (call.moduleId == 0)
        return ResultCode::ModuleIdError;
    QByteArray command;
    if (const int16_t built = BuildVelkCommand(form, call, data, command); built != ResultCode::Ok)
        return built;

    sendText = command.leftJustified(kTextBufferLength, ' ');
    // Blank before each exchange: what an earlier answer left behind its terminator is never
    // read as part of this one.
    receiveText = blankBuffer();
    // The answer is read whole into a buffer of the library's own, which holds the longest answer
    // there is: the caller's 80 characters are too short for some (eight readings of ten
    // characters, the lead and the checksum), and an answer is never cut to fit them.
    QByteArray whole = blankBuffer(kVelkWholeReplyBuffer);
    int32_t waitTime = 0;
    const int16_t result = Send_Receive_Cmd(call.port, command, whole, call.timeoutMs, call.checksum, waitTime);
    if (result != ResultCode::Ok)
        return result;
    // The receive text gets the answer and its NUL where they fit; callers read nothing from it.
    if (const qsizetype end = whole.lastIndexOf('\0'); end < receiveText.size())
        std::copy(whole.constBegin(), whole.constBegin() + end + 1, receiveText.begin());
    const QByteArray text = VelkReplyAnswer(whole, call.checksum);
    if (reply != nullptr && VelkReplyFromAnotherAddress(command, text, *reply))
        return ResultCode::TimeOut;
    const bool fits = reply != nullptr ? VelkReplyFits(text, *reply)
                                       : VelkAnswerIsClean(text) && (text.startsWith('!') || text.startsWith('>'));
    if (!fits)
        return kLibraryReplyRefused;
    answer = text;
    return ResultCode::Ok;
}
