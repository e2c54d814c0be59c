#pragma once

// Keeping the computer from sleeping while the user is idle, through an idle inhibitor lock of the
// system's login manager (logind, over the system D-Bus). The lock lasts from pause to resume.
//
// Both functions may be called from any thread. Pausing blocks the caller for the D-Bus round trip
// (at most a few seconds when the login manager does not answer).

#include <QString>

namespace ApplicationIdle {

// Takes an idle inhibitor lock named with the reason; answers its identifier, or 0 when the system
// refuses it or has no login manager or system bus.
quint32 pauseIdleMechanismWithReason(const QString& reason);

// Releases the lock of that identifier; nothing for 0 or an unknown identifier.
void resumeIdleMechanismWithID(quint32 identifier);

} // namespace ApplicationIdle
