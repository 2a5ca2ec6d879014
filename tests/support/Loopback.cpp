/*
 * Maps workstation numbers to loopback addresses and builds clients bound to them.
 */
#include "support/Loopback.h"

#include <atomic>

QHostAddress workstationAddress(int n) {
    // 250 a block, so that no address ends in 0 or 255.
    return QHostAddress(quint32(0x7F010000) + quint32(n / 250) * 256 + quint32(1 + n % 250));
}

QHostAddress newWorkstationAddress() {
    // Atomic, so threads asking at once get different numbers.
    static std::atomic<int> next{0};
    return workstationAddress(next++);
}

std::unique_ptr<wire::WireClient> clientFrom(quint16 port, const QHostAddress& from) {
    auto c = std::make_unique<wire::WireClient>();
    c->setHost(QStringLiteral("127.0.0.1"));
    c->setPort(port);
    c->setLocalAddress(from);
    return c;
}
