#pragma once
// A relay between one client connection (the data module's, a
// workstation's) and the server that cuts the connection at a commit, as a
// network or a machine gone at that moment would: the commit carried out
// and its answer lost (Stored), or the commit never arriving (Lost). Either
// way the client is told "与服务器的连接已断开，本次提交是否完成未能确认…".
// Everything else passes through unchanged; the client's next session
// connects through the relay as before. Deterministic: the cut waits for
// the commit's answer (Stored) or comes before the commit is sent (Lost).
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class SqlConnection;

class CommitCut {
public:
    enum class Cut { Stored, Lost };

    // Points conn at the relay, which forwards to the server's port.
    CommitCut(quint16 serverPort, SqlConnection* conn);
    // Points conn back at the server.
    ~CommitCut();
    CommitCut(const CommitCut&) = delete;
    CommitCut& operator=(const CommitCut&) = delete;

    // The next commit is cut so.
    void atNextCommit(Cut how);
    // Commits cut so far.
    int cuts() const { return m_cuts; }

private:
    void acceptLoop();
    void relay(int client);

    quint16 m_serverPort;
    SqlConnection* m_conn;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_armed{0};  // 0 none, 1 Stored, 2 Lost
    std::atomic<int> m_cuts{0};
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};
