#pragma once

namespace db {

// How long a PostgreSQL client waits on a server that stops answering. A
// frozen server must end in an error, not a hang; a slow statement on a live
// server is never cut short, so there is deliberately no statement limit.
struct ServerTimeouts {
    int connectSeconds = 15;           // per server address; 0 waits without end
    // TCP keepalive: probe after this many idle seconds, every interval
    // seconds, and give up after count unanswered probes (0: the system's value).
    int keepaliveIdleSeconds = 60;
    int keepaliveIntervalSeconds = 10;
    int keepaliveCount = 5;
};

}  // namespace db
