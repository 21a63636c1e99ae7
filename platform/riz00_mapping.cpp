/*
 * Reads the linear-mapping status of an analog-input module into element 5 of a word block. The
 * module ID in the block chooses between the two operation names. The reply must start with "!",
 * followed by the address and one or two hex digits, or nothing is stored.
 */
#include "platform/riz00_mapping.h"

#include "platform/pord.h"

#include <algorithm>

namespace {
constexpr int32_t kDollarFormModuleId = 0x78;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
} // namespace

int16_t ReadLinearMappingStatus(WordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    const LibraryCall call = CallFromBlock(block);
    // Only the model with module ID 0x78 uses the "$" form of the command.
    const char *operation =
        call.moduleId == kDollarFormModuleId ? "ReadLinearMappingStatus_QL78" : "ReadLinearMappingStatus";
    QByteArray answer;
    const int16_t result = RunVelkOperation(operation, call, {}, sendText, receiveText, answer);
    if (result != ResultCode::Ok)
        return result;
    // "!", the address, then the status.
    const QByteArray status = answer.startsWith('!') ? answer.mid(3) : QByteArray();
    if (status.isEmpty() || status.size() > 2 || !std::all_of(status.begin(), status.end(), isHexDigit))
        return kLibraryReplyRefused;
    // The checks above guarantee the conversion succeeds and fits in 0..255. For example, "!01" +
    // "1F" stores 31.
    block[5] = static_cast<int16_t>(status.toUInt(nullptr, 16));
    return ResultCode::Ok;
}
