// Decoding the disk wipe messages.
#include "disk/disk_message.h"

namespace knr::disk {
namespace {

// Completion: letter in the high word, a signed 16-bit result in the low word.
DiskMessage Completion(DiskMessageKind kind, uintptr_t wParam, intptr_t lParam, int32_t bias) {
    // Unlike DecodeDiskMessage, no kind check happens here; the caller chooses the kind and the
    // bias.
    DiskMessage m;
    m.kind = kind;
    m.threadId = static_cast<uint32_t>(wParam);
    const uint32_t l = static_cast<uint32_t>(lParam);
    const uint32_t low = l & 0xFFFF;
    // With no bias the low word is read as signed 16-bit, so 0xFFFF gives -1; with a bias it is
    // read unsigned and the bias subtracted, so a low word of bias + 1 gives 1.
    m.result = bias == 0 ? static_cast<int16_t>(low) : static_cast<int32_t>(low) - bias;
    // The letter is one byte taken above the result word, at the engine's shift.
    m.letter = static_cast<char>((l >> KNR_MSG_LETTER_SHIFT) & 0xFF);
    return m;
}

}  // namespace

DiskMessage DecodeDiskMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Only the masked number counts, so higher bits of message never change the decoding.
    const uint32_t number = message & KNR_MSG_NUMBER_MASK;
    const uint32_t group = number & KNR_MSG_GROUP_MASK;
    DiskMessage m;
    m.threadId = static_cast<uint32_t>(wParam);
    // A thread-group message carries nothing but the thread id taken from wParam.
    if (group == KNR_MSG_GROUP_THREAD) {
        m.kind = DiskMessageKind::ThreadStarted;
        return m;
    }
    // Groups ordered below the file-table group keep the NotDisk kind, so the view handles them
    // normally.
    if (group < KNR_MSG_GROUP_FILE_TABLE) return m;
    // From here any number without a case below stays Ignored: the message is consumed but has no
    // effect.
    m.kind = DiskMessageKind::Ignored;
    const int32_t l32 = static_cast<int32_t>(lParam);
    switch (number) {
        case KNR_MSG_DISK_TOTAL_FILES:
            m.kind = DiskMessageKind::DiskTotalFiles;
            m.count = static_cast<int32_t>(wParam);
            m.value = l32;  // sign-extended to 64 bits
            break;
        case KNR_MSG_DISK_CURRENT_FILES:
            // A current-files report exactly equal to the bias or the bias plus one is read as a
            // file-table result of 0 or 1, not as a file count.
            if (l32 == KNR_FILE_TABLE_RESULT_BIAS || l32 == KNR_FILE_TABLE_RESULT_BIAS + 1) {
                m.kind = DiskMessageKind::FileTableResult;
                m.result = l32 - KNR_FILE_TABLE_RESULT_BIAS;
            } else {
                m.kind = DiskMessageKind::DiskCurrentFiles;
                m.count = l32;
            }
            break;
        case KNR_MSG_FREE_SPACE_DONE:
            return Completion(DiskMessageKind::FreeSpaceDone, wParam, lParam, 0);
        case KNR_MSG_FREE_SPACE_ESTIMATE:
            m.kind = DiskMessageKind::FreeSpaceEstimate, m.value = l32;
            break;
        case KNR_MSG_FREE_SPACE_SPEED:
            m.kind = DiskMessageKind::FreeSpaceSpeed, m.value = l32;
            break;
        case KNR_MSG_SLACK_TOTAL_FILES:
            m.kind = DiskMessageKind::SlackTotalFiles, m.count = l32;
            break;
        case KNR_MSG_SLACK_PROGRESS:
            m.kind = DiskMessageKind::SlackProgress, m.count = l32;
            break;
        case KNR_MSG_SLACK_DONE:
            return Completion(DiskMessageKind::SlackDone, wParam, lParam, 0);
        case KNR_MSG_FILE_TABLE_STARTED:
            m.kind = DiskMessageKind::FileTableStarted;
            break;
        case KNR_MSG_FILE_TABLE_DONE:
            return Completion(DiskMessageKind::FileTableDone, wParam, lParam, KNR_FILE_TABLE_RESULT_BIAS);
        case KNR_MSG_RESERVE_RESTORED:
            m.kind = DiskMessageKind::ReserveRestored;
            // Here the letter sits in the lowest byte of lParam, not at the shift that Completion
            // uses, and the block count comes from wParam.
            m.value = static_cast<int64_t>(wParam);
            m.letter = static_cast<char>(lParam & 0xFF);
            break;
        default:
            break;
    }
    return m;
}

}  // namespace knr::disk
