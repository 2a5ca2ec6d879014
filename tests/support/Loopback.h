#pragma once
// The workstations a test or benchmark stands for, each on a loopback
// address of its own (127.1.x.y), as each would connect from a machine of
// its own: the server bounds the sessions of one address
// (MaxConnectionsPerAddress), and the test's own clients come from
// 127.0.0.1.
#include "platform/wire/WireClient.h"

#include <QHostAddress>

#include <memory>

// The address of workstation n (n >= 0).
QHostAddress workstationAddress(int n);
// The address of a workstation not given one before in this process.
QHostAddress newWorkstationAddress();
// A client of the server on the loopback port, connecting from the
// address from.
std::unique_ptr<wire::WireClient> clientFrom(quint16 port, const QHostAddress& from);
