#pragma once
// The survey entries that both the factory settings (device.cpp) and the JSON reader
// (device_json.cpp) make; not for other users of device.h.

#include "device.h"

#include <vector>

namespace apsim::detail {

// Entry n of device k's survey list, its BSSID derived from k and n.
SurveyEntry MakeEntry(const char* ssid, int k, int n, int signal, int channel, int enc, int auth, bool wps);
// A generated survey list of count entries for device k.
std::vector<SurveyEntry> GeneratedSurvey(int k, int count);

} // namespace apsim::detail
