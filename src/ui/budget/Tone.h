// The colour a budget text or figure is drawn in, named by its meaning; the
// views map each tone to the program's colours.
#pragma once

#include "core/Money.h"

namespace zentavo {

enum class Tone { primary, accent, positive, negative, warning };

// Below zero negative, above zero positive, zero `atZero`.
inline Tone toneBySign(Amount amount, Tone atZero)
{
    return amount < 0 ? Tone::negative : amount > 0 ? Tone::positive : atZero;
}

} // namespace zentavo
