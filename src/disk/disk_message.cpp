// Decoding the disk wipe messages.
#include "disk/disk_message.h"

namespace knr::disk {
namespace {

// Completion: letter in the high word, a signed 16-bit result in the low word.
DiskMessage Completion(DiskMessageKind kind, uintptr_t wParam, intptr_t lParam, int32_t bias) {
    DiskMessage m;
    m.kind = kind;
    m.threadId = static_cast<uint32_t>(wParam);
    const uint32_t l = static_cast<uint32_t>(lParam);
    m.result = bias == 0 ? static_cast<int16_t>(l & 0xFFFF) : static_cast<int32_t>(l & 0xFFFF) - bias;
    m.letter = static_cast<char>((l >> 16) & 0xFF);
    return m;
}

}  // namespace

DiskMessage DecodeDiskMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const uint32_t number = message & 0xFFFF;
    const uint32_t group = number & 0xFF;
    DiskMessage m;
    m.threadId = static_cast<uint32_t>(wParam);
    if (group == 0x40) {
        m.kind = DiskMessageKind::ThreadStarted;
        return m;
    }
    if (group < 0xFD) return m;
    m.kind = DiskMessageKind::Ignored;
    const int32_t l32 = static_cast<int32_t>(lParam);
    switch (number) {
        case 0x10FF:
            m.kind = DiskMessageKind::DiskTotalFiles;
            m.count = static_cast<int32_t>(wParam);
            m.value = l32;  // sign-extended to 64 bits
            break;
        case 0x20FF:
            if (l32 == 500 || l32 == 501) {
                m.kind = DiskMessageKind::FileTableResult;
                m.result = l32 - 500;
            } else {
                m.kind = DiskMessageKind::DiskCurrentFiles;
                m.count = l32;
            }
            break;
        case 0x30FF: return Completion(DiskMessageKind::FreeSpaceDone, wParam, lParam, 0);
        case 0x50FF: m.kind = DiskMessageKind::FreeSpaceEstimate, m.value = l32; break;
        case 0x51FF: m.kind = DiskMessageKind::FreeSpaceSpeed, m.value = l32; break;
        case 0x10FE: m.kind = DiskMessageKind::SlackTotalFiles, m.count = l32; break;
        case 0x20FE: m.kind = DiskMessageKind::SlackProgress, m.count = l32; break;
        case 0x30FE: return Completion(DiskMessageKind::SlackDone, wParam, lParam, 0);
        case 0x20FD: m.kind = DiskMessageKind::FileTableStarted; break;
        case 0x30FD: return Completion(DiskMessageKind::FileTableDone, wParam, lParam, 500);
        case 0x40FD:
            m.kind = DiskMessageKind::ReserveRestored;
            m.value = static_cast<int64_t>(wParam);
            m.letter = static_cast<char>(lParam & 0xFF);
            break;
        default: break;
    }
    return m;
}

}  // namespace knr::disk
