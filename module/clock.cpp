/*
 * Keeps one replaceable, process-wide clock, which reads the real time by default, and checks
 * whether a server time and a local time lie within three hours.
 */
#include "module/clock.h"

#include <utility>

namespace korva::module {

namespace {

Clock& installed()
{
    static Clock clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

} // namespace

QDateTime localNow()
{
    return installed()();
}

Clock setLocalClock(Clock clock)
{
    if (!clock)
        clock = [] { return QDateTime::currentDateTime(); };
    return std::exchange(installed(), std::move(clock));
}

bool clocksAgree(const QDateTime& server, const QDateTime& local)
{
    constexpr qint64 threeHours = 3 * 60 * 60;
    // Example: server 12:00 with local 15:00 agrees; local 15:00:01 lies past server plus three
    // hours and fails.
    return !(server.addSecs(-threeHours) > local || server.addSecs(threeHours) < local);
}

} // namespace korva::module
