#pragma once
// What the parts of TQrxCtl share: the time-outs of the wizard's exchanges and the texts that
// both the commands and the printed configuration use. Not for other users of qrxctl.h.

#include <QString>

#include <cstdint>

class QJsonDocument;

namespace qrxctl_detail {

// Time-outs of the wizard's exchanges.
inline constexpr std::uint32_t LOGIN_WAIT = 5000;
inline constexpr std::uint32_t GET_CONFIG_WAIT = 15000;
inline constexpr std::uint32_t GET_MODE_WAIT = 3000;
inline constexpr std::uint32_t SETTING_WAIT = 32000;
inline constexpr std::uint32_t SET_MODE_WAIT = 28000;
inline constexpr std::uint32_t WPS_WAIT = 10000;
inline constexpr std::uint32_t SURVEY_WAIT = 7000;
inline constexpr std::uint32_t STATION_GET_WAIT = 3000;
inline constexpr std::uint32_t PUMPED_PAUSE = 3000;
inline constexpr std::uint32_t PROGRESS_GUARD = 300000; // the progress dialog's 1,500 ticks of 200 ms
inline constexpr std::uint32_t WPS_LISTEN_LIMIT = 180000;

// The operating mode as the printed configuration names it.
QString ModeName(int mode);
// A WPS PIN as its eight digits.
QString PinText(std::uint32_t pin);
// The text padded with spaces to width characters.
QString Padded(const QString& text, int width);
// The document as indented JSON, without the final line break.
QString JsonText(const QJsonDocument& doc);

} // namespace qrxctl_detail
