#pragma once
// A workstation of its own for a thread: its own connection (server session)
// and dataset, as a second QVDESK would have, from a loopback address of its
// own (Loopback.h). Make and destroy it in the thread that uses it.
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlConnection.h"
#include "support/Loopback.h"

struct Workstation {
    SqlConnection conn;
    ProviderConnection provider{&conn};
    ClientDataSet q{&provider, QStringLiteral("GOSQL")};

    explicit Workstation(quint16 port) {
        conn.setHostName(QStringLiteral("127.0.0.1"));
        conn.setPort(port);
        conn.client().setLocalAddress(newWorkstationAddress());
        conn.setServerClass(provider.serverClassName());
        conn.setConnected(true);
    }
    ~Workstation() { conn.setConnected(false); }
};
