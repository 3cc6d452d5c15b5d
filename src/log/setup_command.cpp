// "/setup".
#include "log/setup_command.h"

#include "log/report_component.h"

namespace knr {

int32_t SetupCommand() {
    if (auto component = ReportComponent::CreateRegistered()) component->Setup(0);
    return -1;
}

}  // namespace knr
