#pragma once

namespace vemo::testing {

// Delivers every event posted to this thread so far and those they post in turn, `rounds` deep, then
// the deferred deletes: a mark posted after them arrives after them. Whatever another thread queued
// here before the caller last heard from it has then arrived. False when a mark never arrives.
bool PostedEventsArrived(int rounds = 2);

} // namespace vemo::testing
