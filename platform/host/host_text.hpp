#pragma once
// How a text from the host is named in logs: its code, flag and action_id, never verbatim (it may carry tokens).

#include <string>
#include <string_view>

namespace platform {

// "code 2200, flag 1, action_id -1" for a JSON object (a field it lacks or that is no integer within int's range
// reads "-"), otherwise "unparsable, N bytes".
std::string describeHostText(std::string_view text);

} // namespace platform
