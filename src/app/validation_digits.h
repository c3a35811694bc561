#pragma once
// The text helper that more than one family of value rules uses; not part of validation.h.

#include <QString>

namespace validation_detail {

// The leading decimal digits of a text, cut before the first other character.
QString LeadingDigits(const QString& text);

} // namespace validation_detail
