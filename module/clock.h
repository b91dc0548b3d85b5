#pragma once

#include <QDateTime>

#include <functional>

namespace korva::module {

using Clock = std::function<QDateTime()>;

// The workstation's clock. Only the clock check of the scheduling screen
// reads it; "now" is otherwise always the server's.
QDateTime localNow();
// Replaces the workstation's clock (empty: the real one); returns the one
// it replaces.
Clock setLocalClock(Clock clock);

// True when the two clocks differ by at most three hours; exactly three is
// still accepted.
bool clocksAgree(const QDateTime& server, const QDateTime& local);

} // namespace korva::module
