#pragma once
// A second QVDESK in the same test: its own data module, so its own server
// session from a loopback address of its own (Loopback.h), made the current one (Tdata) while its windows are made and
// used. Windows read Tdata when they are made and when they act, so a
// window made at a desk acts only while that desk is current:
//
//     SecondDesk other(fx->port());
//     std::unique_ptr<TSomeWindow> w;
//     other.at([&] { w = std::make_unique<TSomeWindow>(); w->show(); });
//     ...                                   // the first desk's work
//     other.at([&] { w->SpeedButton1->click(); });
//
// Each step runs whole, in the order the test gives: deterministic.
#include "client/kit/Data.h"
#include "support/Loopback.h"

#include <functional>
#include <memory>

class SecondDesk {
public:
    explicit SecondDesk(quint16 port) : m_data(std::make_unique<TTdata>()) {
        m_data->SQLConnection1->setHostName(QStringLiteral("127.0.0.1"));
        m_data->SQLConnection1->setPort(port);
        m_data->SQLConnection1->client().setLocalAddress(newWorkstationAddress());
    }
    ~SecondDesk() { m_data->SQLConnection1->setConnected(false); }
    SecondDesk(const SecondDesk&) = delete;
    SecondDesk& operator=(const SecondDesk&) = delete;

    // Runs step with this desk current, then the first desk again.
    void at(const std::function<void()>& step) {
        TTdata* first = Tdata;
        Tdata = m_data.get();
        try {
            step();
        } catch (...) {
            Tdata = first;
            throw;
        }
        Tdata = first;
    }

private:
    std::unique_ptr<TTdata> m_data;
};
