#pragma once
// What the parts of the UDP engine share (formudp.cpp, formudp_send.cpp, formudp_replies.cpp);
// not for the engine's users, who include formudp.h.

#include <QByteArray>

namespace formudp_detail {

// Installs or removes the codec's log sink to follow the diagnostic log's switch.
void SyncCodecLogSink();
// The RC4 key of the payloads: the device password in UTF-8.
QByteArray PasswordKey();

} // namespace formudp_detail
