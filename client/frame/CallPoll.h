#pragma once
// The main window's newest-call poll over the shared settings file, and the
// two outside programs it starts: the phone-line monitor and the updater.
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class ClientDataSet;
class SharedFile;
class QLabel;
class QTimer;

// Whether a process with this program file name runs (case ignored).
bool JinChengCunZai(const QString& name);

class NewestCallPoll : public QObject {
    Q_OBJECT
public:
    explicit NewestCallPoll(QObject* parent = nullptr);
    ~NewestCallPoll() override;

    // Values of the call last announced, and the id of the last call whose
    // row is stored (empty at start).
    QString BianHao;
    QString HaoMa;
    QString ShiJian;
    QString BianHao_s;

    // The owner's notice label; shown with the newest call.
    QLabel* Label1 = nullptr;

    // Poll (about every 15 ms) and updater timer (1000 ms).
    QTimer* Timer1;
    QTimer* ShengJi;

    // Start-up: keeps the shared settings file open for the run and clears
    // the call marker so that a call from before is never announced. False
    // when the file is missing; the poll then stays idle for the whole run.
    bool openSettingsFile(const QString& path = QStringLiteral("QVDESKID.ini"));
    bool hasSettingsFile() const { return m_ini != nullptr; }

    // Starts both timers.
    void start();

    // How long a call row that failed to store waits before the next try.
    void setRetryInterval(int ms) { m_retryMs = ms; }
    // Calls announced whose row is not stored yet.
    int pendingCalls() const { return int(m_pending.size()); }
    // Ticks counted by the updater timer, and how often it started the updater.
    int shengJiCount() const { return m_shengJiCount; }
    int updaterStarts() const { return m_updaterStarts; }

public slots:
    // One tick of the poll.
    void Timer1Timer();
    // One tick of the updater timer: the updater starts on the 19th.
    void ShengJiTimer();
    // The toolbar's 开启来电监视.
    void startMonitor();

signals:
    void callAnnounced();

private:
    struct Call {
        QString id;
        QString number;
        QString time;
        bool errorShown = false;
    };
    void announce(const Call& c);
    void storePending();
    ClientDataSet* dataSet();

    std::unique_ptr<SharedFile> m_ini;
    QString m_seen;                 // last id announced
    QList<Call> m_pending;          // announced, row not stored yet
    QElapsedTimer m_lastFailure;
    int m_retryMs = 5000;
    bool m_busy = false;
    ClientDataSet* m_sql = nullptr; // the poll's own dataset
    int m_shengJiCount = 0;
    int m_updaterStarts = 0;
};
