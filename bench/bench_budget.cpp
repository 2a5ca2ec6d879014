// The server's memory across sessions: the server core in a child process
// of its own (SQLite, or PostgreSQL with QV_TEST_PG set), so that the
// figures are the server's alone, and from this process at once:
//
//   frames    --sessions keyed sessions (default 150), each a workstation
//             of its own (its own loopback address), each sending one
//             request frame of --frame-mb MB (default 60): a query with eight
//             text values of an eighth of it each (SQLite takes no value over
//             16 MiB, as UTF-16 here), answered with their total length
//   replies   --replies sessions (default 20), workstations likewise,
//             each asking for a reply at the cap: four stored rows of a
//             15.7 MB text (62.9 MB of 64 MiB), or with --value-mb=N one
//             stored row of an N MB text (on PostgreSQL a row that large
//             reaches the server whole)
//   ordinary  another workstation reading a page of the operation log (30
//             rows) every 250 ms meanwhile
//
// Every frame and reply session is answered, told (an error reply, its
// text counted) or lost (no reply at all). The figures: the server's
// resident memory before, its peak, and 5 s after the last session ended;
// the ordinary page's p50 and worst. Goals: peak under 1 GB, after within
// 100 MB of before, the worst page under 3 s, no session lost.
//
// Then the shop's largest request and reply, through the client's dataset
// as the windows send them: an employee row with a stored photo at its
// 200 KB limit loaded, and saved with another photo (old and new values go
// with the change); and the widest page of the paged lists, every text
// column holding 100 Chinese characters.
//
// With --hold the frame sessions keep back their frame's last byte, as a
// hostile workstation would: each is told once its time limit passes while
// it waits for room, or closed when it had room and its frame never came
// whole (no reply: counted as lost, which is right here).
//
// With --open-late the sessions open only once all have started, each
// sending its request as soon as it is open, so that the server opens
// database connections while the others' requests run (an open refused is
// counted as told, with its text).
//
// With --turn, what the server holds for requests that wait for the write
// turn and run slow statements: a workstation of its own holds the turn
// one bracket after another (Begin; UPDATE; idle to the limit less 0.5 s;
// Commit; TransactionLimitSeconds --limit, default 20), and --sessions
// sessions (default 200: 50 workstations of --per-workstation 4, each
// address its own) send, one after another for --seconds (default 60),
// requests: the even ones a write of --frame-mb MB, four photos of a
// quarter of it each (SQLite takes no value over 16 MiB; on PostgreSQL one
// photo inserted), which waits for the turn; the odd ones a read of
// --read-mb MB (default the same; on PostgreSQL at most 16, what its check
// takes for a row), eight text values, that takes seconds (the log joined
// with itself over 3,000 rows). Printed: what each kind
// was told, the ordinary page, and the server's peak resident memory
// (VmHWM); with --only=writes or --only=reads every session sends that
// kind. The server is ended once its resident memory passes
// --ceiling-mb (default 4096), so that a server without the bound does not
// take the machine: the peak is then that ceiling's, at the time said.
//
// Usage: bench_budget [--sessions=N] [--frame-mb=N] [--replies=N] [--value-mb=N] [--budget-mb=N] [--hold] [--open-late]
//        bench_budget --turn [--sessions=N] [--per-workstation=N] [--frame-mb=N] [--read-mb=N] [--seconds=N] [--limit=S] [--ceiling-mb=N]
//                     [--only=writes|reads]
//        (--budget-mb sets the server's MemoryBudgetBytes; default: its own default)
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"
#include "support/RawClient.h"
#include "support/Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlField>
#include <QStringList>
#include <QVector>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace wire;

namespace {

constexpr double kPeakGoalMb = 1024;
constexpr double kAfterGoalMb = 100;
constexpr double kPageGoalMs = 3000;

int option(const QStringList& args, const QString& name, int def) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return std::max(0, a.mid(name.size() + 1).toInt());
    return def;
}

// The child: the server core on a fresh database until its input closes.
int serve(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DbFixture::installTestSettings();
    const int budgetMb = qEnvironmentVariableIntValue("QV_BUDGET_MB");
    if (budgetMb > 0)
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("MemoryBudgetBytes"),
                                     QString::number(qint64(budgetMb) << 20));
    // --turn: the limit on a turn, and room for the turn's holder and the
    // ordinary page beside the sessions.
    for (const char* key : {"TransactionLimitSeconds", "MaxConnections"}) {
        const QByteArray value = qgetenv(QByteArray("QV_BUDGET_") + key);
        if (!value.isEmpty())
            InstallSettings::setOverride(QStringLiteral("Server"), QString::fromLatin1(key), QString::fromLatin1(value));
    }
    DbFixture fx;
    // --turn: the rows whose product the slow read counts, and the holder's row.
    const int slowRows = qEnvironmentVariableIntValue("QV_BUDGET_SLOW_ROWS");
    fx.db().transaction();
    for (int i = 0; i < slowRows; ++i)
        fx.exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'slow')"),
                {QString::number(i * 7919 % slowRows)});
    if (slowRows > 0)
        fx.exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu, C_ChuLiJieGuo) VALUES ('0', 'turn')"));
    fx.db().commit();
    // The ordinary page's rows come first in ID order.
    for (int i = 0; i < 30; ++i)
        fx.exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, ?)"),
                {QStringLiteral("第 %1 行").arg(i), QStringLiteral("成功")});
    const int valueMb = qEnvironmentVariableIntValue("QV_VALUE_MB");
    if (valueMb > 0)
        fx.exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'cap')"),
                {QString(qsizetype(valueMb) * 1000 * 1000, QLatin1Char('x'))});
    for (int i = 0; i < 4 && valueMb <= 0; ++i)
        fx.exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'cap')"),
                {QString(15 << 20, QLatin1Char('x'))});
    return fx.serveUntilInputEnds(app);
}

qint64 statusKb(qint64 pid, const char* key) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key) + 1));
    return 0;
}

double mb(qint64 kb) { return kb / 1024.0; }

// The server's resident memory a second from now, its peak counted again
// from then.
qint64 peakFromHere(qint64 pid) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const qint64 kb = statusKb(pid, "VmRSS:");
    std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
    clear << "5";
    return kb;
}

struct Outcomes {
    std::mutex mutex;
    int answered = 0;
    int lost = 0;
    QMap<QString, int> told;
    QStringList lostHow;
    void add(bool ok, const QString& text, const QString& lostWhy = QString()) {
        std::lock_guard<std::mutex> l(mutex);
        if (!lostWhy.isEmpty()) {
            ++lost;
            if (lostHow.size() < 3) lostHow << lostWhy;
        } else if (ok) {
            ++answered;
        } else {
            ++told[text.left(60)];
        }
    }
    void print(const char* name, int of) {
        int toldAll = 0;
        for (int n : std::as_const(told)) toldAll += n;
        std::printf("%-8s %3d sessions: answered %d, told %d, lost %d\n", name, of, answered, toldAll, lost);
        for (auto it = told.cbegin(); it != told.cend(); ++it) std::printf("           told %3d x %s\n", it.value(), qPrintable(it.key()));
        for (const QString& l : std::as_const(lostHow)) std::printf("           lost: %s\n", qPrintable(l));
    }
};

// Another workstation's ordinary page of the operation log, every 250 ms
// from go until stop, its session opened and warmed first.
struct Pages {
    QVector<double> ms;
    QStringList errors;
    void read(quint16 port, std::atomic<bool>* warmed, const std::atomic<bool>& go, const std::atomic<bool>& stop) {
        const QString page = QStringLiteral("SELECT * FROM YGJL_YuanGongCaoZuoJiLu_SJB ORDER BY ID LIMIT 30");
        auto ordinary = std::make_unique<WireClient>();
        ordinary->setHost(QStringLiteral("127.0.0.1"));
        ordinary->setPort(port);
        ordinary->setTimeoutMs(180000);
        for (int i = 0; i < 5; ++i) ordinary->query(QStringLiteral("SQL"), page);
        *warmed = true;
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (!stop) {
            QElapsedTimer t;
            t.start();
            try {
                ordinary->query(QStringLiteral("SQL"), page);
                ms << t.nsecsElapsed() / 1e6;
            } catch (const AppError& e) {
                errors << e.message();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    // Prints the line but its end; the worst page.
    double print(double seconds) {
        std::sort(ms.begin(), ms.end());
        const double worst = ms.isEmpty() ? 0 : ms.last();
        std::printf("ordinary %d pages in %.1f s: p50 %.1f ms, worst %.1f ms, errors %lld", int(ms.size()), seconds,
                    ms.isEmpty() ? 0 : ms[ms.size() / 2], worst, static_cast<long long>(errors.size()));
        return worst;
    }
};

// One session, a workstation of its own (its own loopback address): open,
// send the frame, read the reply.
void session(quint16 port, int workstation, const QByteArray& request, bool hold, bool openLate, Op op,
             std::atomic<int>* ready, int all, Outcomes* out, const std::function<bool(const Reply&)>& right) {
    RawClient c(port, 180, 180, workstationAddress(workstation).toIPv4Address());
    QByteArray head;
    qint64 size = 0;
    Reply rep;
    QString why;
    bool opened = false;
    if (!openLate) opened = c.open();
    ++*ready;
    while (ready->load() < all) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (openLate) {
        // As RawClient::open, keeping the text of a refusal.
        Request o;
        o.op = Op::Open;
        o.serverClass = QStringLiteral("tServerMethods1");
        o.key = InstallSettings::connectionKey();
        Reply answer;
        opened = c.send(frame(encodeRequest(o))) && c.reply(Op::Open, &answer) && answer.ok;
        if (!opened && !answer.error.isEmpty()) return out->add(false, answer.error);
    }
    if (!opened) return out->add(false, QString(), QStringLiteral("not opened"));
    if (!c.send(request.constData(), request.size() - (hold ? 1 : 0)))
        return out->add(false, QString(), QStringLiteral("send failed"));
    if (!c.replyHead(&head, &size, 65536)) return out->add(false, QString(), QStringLiteral("no reply"));
    if (head.isEmpty()) return out->add(false, QString(), QStringLiteral("empty reply"));
    if (head.at(0) != 0) {
        // An error: its status byte, then the text.
        Reply err;
        if (!decodeReply(op, head, &err, &why)) return out->add(false, QString(), QStringLiteral("undecodable error"));
        return out->add(false, err.error);
    }
    if (size == head.size() && !(decodeReply(op, head, &rep, &why) && right(rep)))
        return out->add(false, QString(), QStringLiteral("wrong answer: ") + rep.result.rows.value(0).value(0).toString());
    out->add(true, QString());
}

// The shop's largest request and reply, as the client's dataset sends them.
void shopSizes(quint16 port) {
    QByteArray photoA(200 * 1024, 'a'), photoB(200 * 1024, 'b');
    qint64 lastRequest = 0;
    Workstation ws(port);
    ws.conn.client().setBeforeRequest([&](const Request& r) { lastRequest = frame(encodeRequest(r)).size(); });
    const QString employees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
    ClientDataSet& q = ws.q;
    q.query(QStringLiteral("SELECT * FROM %1 WHERE ID < 0").arg(employees));
    q.append();
    const QString text = QString(20, QChar(0x4E2D));
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QString name = q.fieldName(i);
        if (name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0) continue;
        if (name.compare(QStringLiteral("V_XiangPian"), Qt::CaseInsensitive) == 0)
            q.fieldByName(name).setValue(photoA);
        else
            q.fieldByName(name).setAsString(text);
    }
    q.post();
    q.applyUpdates(0);
    const qint64 insertBytes = lastRequest;
    // The dialog reads the row with its photo, never the password.
    q.query(QStringLiteral("SELECT ID, C_YuanGongID, C_XingMing, C_JianMa, C_XingBie, C_JiGuan, C_MinZu, C_ShenFenZhengHao, "
                           "C_HuKouSuoZaiDi, C_BuMenID, C_BeiZhu, T_ChuangJianRiQi, C_ZiDing1, C_ZiDing2, C_ZiDing3, "
                           "C_ZiDing4, C_ZiDing5, CTQX, M_YeWuJinE, V_XiangPian FROM %1 ORDER BY ID DESC LIMIT 1")
                .arg(employees));
    qint64 replyBytes = 0;
    {
        auto c = std::make_unique<WireClient>();
        c->setHost(QStringLiteral("127.0.0.1"));
        c->setPort(port);
        const ResultSet rows = c->query(QStringLiteral("SQL"), q.commandText());
        Reply r;
        r.result = rows;
        replyBytes = encodeReply(Op::Query, r).size() + 4;
    }
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("V_XiangPian")).setValue(photoB);
    q.post();
    const int errors = q.applyUpdates(0);
    const qint64 saveBytes = lastRequest;
    std::printf("shop: employee with a 200 KB photo: added %lld bytes, read %lld bytes, saved with a new photo %lld bytes%s\n",
                static_cast<long long>(insertBytes), static_cast<long long>(replyBytes), static_cast<long long>(saveBytes),
                errors ? " (NOT SAVED)" : "");

    // The paged lists: their tables and page sizes.
    const QVector<QPair<QString, int>> lists = {
        {QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), 30},       {QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB"), 20},
        {QStringLiteral("SJGL_WangLaiShangJiaXiangXi_SJB"), 20},   {QStringLiteral("WXYW_DianQiDangAnXiangXi_SJB"), 20},
        {QStringLiteral("XSYW_GongSiChanPinjiBenZiLiaoXiangXi_SJB"), 30}, {QStringLiteral("XSLB_ChanPinDuanQueXiangXi_SJB"), 30},
        {QStringLiteral("BGZX_KehuLaiDianXiangXi_SJB"), 30},       {QStringLiteral("BGZX_GongSiZuJieXiangXi_SJB"), 30},
        {QStringLiteral("BGZX_GongSiShiWuXiangXi_SJB"), 30},
    };
    const QString wide = QString(100, QChar(0x4E2D));
    QString widest;
    qint64 widestBytes = 0;
    int widestColumns = 0;
    for (const auto& [table, pageSize] : lists) {
        q.query(QStringLiteral("SELECT * FROM %1 WHERE ID < 0").arg(table));
        QStringList listed;
        for (int i = 0; i < q.fieldCount(); ++i) listed << q.fieldName(i);
        for (int r = 0; r < pageSize; ++r) {
            q.append();
            for (const QString& name : std::as_const(listed)) {
                if (name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0) continue;
                q.fieldByName(name).setAsString(wide);
            }
            q.post();
        }
        q.applyUpdates(0);
        q.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID DESC LIMIT %3").arg(listed.join(QStringLiteral(", ")), table).arg(pageSize));
        auto c = std::make_unique<WireClient>();
        c->setHost(QStringLiteral("127.0.0.1"));
        c->setPort(port);
        Reply r;
        r.result = c->query(QStringLiteral("SQL"), q.commandText());
        const qint64 bytes = encodeReply(Op::Query, r).size() + 4;
        if (bytes > widestBytes) {
            widestBytes = bytes;
            widest = table;
            widestColumns = listed.size();
        }
    }
    std::printf("shop: widest list page %s, %d columns: %lld bytes\n", qPrintable(widest), widestColumns,
                static_cast<long long>(widestBytes));
}

// The server core in a child process of this program, with these
// variables set; its port, or 0 when it did not start.
quint16 startChild(QProcess& child, const QMap<QString, QString>& vars) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_BUDGET_CHILD"), QStringLiteral("1"));
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) env.insert(it.key(), it.value());
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QProcess::nullDevice());  // a line for every session told or closed
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted(10000) || !child.waitForReadyRead(120000)) {
        std::printf("the server did not start\n");
        return 0;
    }
    return quint16(child.readLine().trimmed().toUInt());
}

// --turn: sessions at the frame cap waiting for the write turn and running
// slow statements, against a workstation holding the turn.
int turnAttack(const QStringList& args) {
    const int sessions = option(args, QStringLiteral("--sessions"), 200);
    const int perWorkstation = std::max(1, option(args, QStringLiteral("--per-workstation"), 4));
    // Sizes in MB, a fraction too (0.5: the most that takes no room).
    const auto megabytes = [&args](const QString& name, double def) {
        for (const QString& a : args)
            if (a.startsWith(name + QLatin1Char('='))) return std::max(0.01, a.mid(name.size() + 1).toDouble());
        return def;
    };
    const double frameMb = megabytes(QStringLiteral("--frame-mb"), 60);
    // PostgreSQL's check takes some 16 MB of values a row of a read.
    const bool postgres = qEnvironmentVariableIsSet("QV_TEST_PG");
    const double readMb = megabytes(QStringLiteral("--read-mb"), postgres ? std::min(frameMb, 16.0) : frameMb);
    const int seconds = std::max(1, option(args, QStringLiteral("--seconds"), 60));
    const int limit = std::max(1, option(args, QStringLiteral("--limit"), 20));
    const int ceilingMb = std::max(1, option(args, QStringLiteral("--ceiling-mb"), 4096));
    const int budgetMb = option(args, QStringLiteral("--budget-mb"), 0);
    QString only;
    for (const QString& a : args)
        if (a.startsWith(QStringLiteral("--only="))) only = a.mid(7);
    QMap<QString, QString> vars{{QStringLiteral("QV_BUDGET_TransactionLimitSeconds"), QString::number(limit)},
                                {QStringLiteral("QV_BUDGET_MaxConnections"), QString::number(sessions + 2)},
                                {QStringLiteral("QV_BUDGET_SLOW_ROWS"), QStringLiteral("3000")}};
    if (budgetMb) vars.insert(QStringLiteral("QV_BUDGET_MB"), QString::number(budgetMb));
    QProcess child;
    const quint16 port = startChild(child, vars);
    if (!port) return 1;
    const qint64 pid = child.processId();
    const int workstations = (sessions + perWorkstation - 1) / perWorkstation;
    std::printf("engine: %s; %d sessions of %d workstations, %g MB writes waiting for the turn, %g MB slow reads, "
                "TransactionLimitSeconds %d, %d s\n",
                postgres ? "PostgreSQL" : "SQLite", sessions, workstations, frameMb, readMb, limit, seconds);

    const qint64 bytes = qint64(frameMb * (1 << 20)) - 1000;
    Request write;
    write.op = Op::Execute;
    write.provider = QStringLiteral("SQL");
    if (postgres) {
        write.sql = QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (V_XiangPian, C_BeiZhu) VALUES (?, 'bench')");
        write.params << QByteArray(qsizetype(bytes), 'p');
    } else {
        write.sql = QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET V_XiangPian = ? WHERE ID = -1 AND "
                                   "(V_XiangPian = ? OR V_XiangPian = ? OR V_XiangPian = ?)");
        for (int i = 0; i < 4; ++i) write.params << QByteArray(qsizetype(bytes / 4), char('p' + i));
    }
    const QByteArray writeFrame = frame(encodeRequest(write));
    write.params.clear();
    Request read;
    read.op = Op::Query;
    read.provider = QStringLiteral("SQL");
    read.sql = QStringLiteral("SELECT COUNT(*) FROM YGJL_YuanGongCaoZuoJiLu_SJB a, YGJL_YuanGongCaoZuoJiLu_SJB b "
                              "WHERE a.C_ChuLiJieGuo = 'slow' AND b.C_ChuLiJieGuo = 'slow' AND a.C_BeiZhu < b.C_BeiZhu") +
               QStringLiteral(" AND CAST(? AS TEXT) IS NOT NULL").repeated(8);
    for (int i = 0; i < 8; ++i) read.params << QString(qsizetype((qint64(readMb * (1 << 20)) - 1000) / 8), QLatin1Char(char('a' + i)));
    const QByteArray readFrame = frame(encodeRequest(read));
    read.params.clear();

    std::atomic<bool> go{false}, stop{false}, over{false};
    // The server's resident memory, looked at every 20 ms; past the ceiling
    // it is ended.
    std::atomic<qint64> overPeakKb{0}, overAtMs{0};
    QElapsedTimer clock;
    std::thread watch([&] {
        while (!stop && !over) {
            if (go && statusKb(pid, "VmRSS:") > qint64(ceilingMb) * 1024) {
                overPeakKb = statusKb(pid, "VmHWM:");
                overAtMs = clock.elapsed();
                over = true;
                ::kill(pid_t(pid), SIGKILL);
                stop = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // The turn's holder: one bracket after another.
    Outcomes brackets;
    std::thread holder([&] {
        auto c = clientFrom(port, workstationAddress(workstations));
        c->setTimeoutMs(180000);
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (!stop && !over) {
            try {
                c->begin();
                c->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE YGJL_YuanGongCaoZuoJiLu_SJB SET C_BeiZhu = '1' "
                                                                 "WHERE C_ChuLiJieGuo = 'turn'"));
                std::this_thread::sleep_for(std::chrono::milliseconds(limit * 1000 - 500));
                c->commit();
                brackets.add(true, QString());
            } catch (const AppError& e) {
                if (!stop && !over) brackets.add(false, e.message());
                try {
                    c->rollback();
                } catch (const AppError&) {
                }
            }
        }
    });

    Outcomes writes, reads;
    std::vector<std::thread> threads;
    for (int i = 0; i < sessions; ++i)
        threads.emplace_back([&, i] {
            const bool writes_ = only == QLatin1String("writes") || (only != QLatin1String("reads") && i % 2 == 0);
            Outcomes& out = writes_ ? writes : reads;
            const QByteArray& bytes_ = writes_ ? writeFrame : readFrame;
            const Op op = writes_ ? Op::Execute : Op::Query;
            while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            while (!stop && !over) {
                RawClient c(port, 180, 180, workstationAddress(i / perWorkstation).toIPv4Address());
                if (!c.open()) {
                    out.add(false, QString(), QStringLiteral("not opened"));
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    continue;
                }
                while (!stop && !over) {
                    QByteArray head;
                    qint64 size = 0;
                    const bool answered = c.send(bytes_) && c.replyHead(&head, &size, 65536) && !head.isEmpty();
                    if (stop || over) break;  // ended with the run
                    if (!answered) {
                        out.add(false, QString(), QStringLiteral("connection ended"));
                        break;
                    }
                    Reply r;
                    QString why;
                    out.add(head.at(0) == 0, decodeReply(op, head, &r, &why) ? r.error : QStringLiteral("undecodable"));
                }
            }
        });

    // The ordinary page of another workstation.
    std::atomic<bool> warmed{false};
    Pages pages;
    std::thread pageThread([&] { pages.read(port, &warmed, go, stop); });
    while (!warmed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const qint64 beforeKb = peakFromHere(pid);
    clock.start();
    go = true;
    while (clock.elapsed() < seconds * 1000LL && !over) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    const double ran = clock.elapsed() / 1000.0;
    watch.join();
    const qint64 peakKb = over ? overPeakKb.load() : statusKb(pid, "VmHWM:");
    // What is on its way ends with the server.
    child.closeWriteChannel();
    if (!child.waitForFinished(30000)) child.kill();
    child.waitForFinished(20000);
    for (auto& t : threads) t.join();
    holder.join();
    pageThread.join();

    const int writers = only == QLatin1String("writes") ? sessions : only == QLatin1String("reads") ? 0 : (sessions + 1) / 2;
    writes.print("writes", writers);
    reads.print("reads", sessions - writers);
    brackets.print("turns", 1);
    pages.print(ran);
    std::printf("\n");
    if (over)
        std::printf("server RSS: before %.1f MB, past the ceiling of %d MB after %.1f s: ended (peak then %.1f MB)\n",
                    mb(beforeKb), ceilingMb, overAtMs / 1000.0, mb(peakKb));
    else
        std::printf("server RSS: before %.1f MB, peak %.1f MB (VmHWM) %s\n", mb(beforeKb), mb(peakKb),
                    mb(peakKb) < kPeakGoalMb ? "ok" : "OVER GOAL");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QV_BUDGET_CHILD")) return serve(argc, argv);
    QCoreApplication app(argc, argv);
    DbFixture::installTestSettings();
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--turn"))) return turnAttack(args);
    const int sessions = option(args, QStringLiteral("--sessions"), 150);
    const int frameMb = std::max(1, option(args, QStringLiteral("--frame-mb"), 60));
    const int replies = option(args, QStringLiteral("--replies"), 20);
    const int valueMb = option(args, QStringLiteral("--value-mb"), 0);
    const int budgetMb = option(args, QStringLiteral("--budget-mb"), 0);
    const bool hold = args.contains(QStringLiteral("--hold"));
    const bool openLate = args.contains(QStringLiteral("--open-late"));

    QMap<QString, QString> vars;
    if (budgetMb) vars.insert(QStringLiteral("QV_BUDGET_MB"), QString::number(budgetMb));
    if (valueMb) vars.insert(QStringLiteral("QV_VALUE_MB"), QString::number(valueMb));
    QProcess child;
    const quint16 port = startChild(child, vars);
    if (!port) return 1;
    const qint64 pid = child.processId();
    std::printf("engine: %s; %d sessions x %d MB frames%s, %d replies at the cap%s\n",
                qEnvironmentVariableIsSet("QV_TEST_PG") ? "PostgreSQL" : "SQLite", sessions, frameMb,
                hold ? " but their last byte" : "", replies,
                valueMb ? qPrintable(QStringLiteral(" (one value of %1 MB)").arg(valueMb)) : "");

    // The frame: a query whose four values make up its size.
    Request big;
    big.op = Op::Query;
    big.provider = QStringLiteral("SQL");
    big.sql = QStringLiteral("SELECT length(?) + length(?) + length(?) + length(?) + length(?) + length(?) + length(?) + length(?)");
    const qint64 eighth = (qint64(frameMb) << 20) / 8 - 64;
    for (int i = 0; i < 8; ++i) big.params << QString(qsizetype(eighth), QLatin1Char(char('a' + i)));
    const QByteArray bigFrame = frame(encodeRequest(big));
    big.params.clear();
    Request cap;
    cap.op = Op::Query;
    cap.provider = QStringLiteral("SQL");
    cap.sql = QStringLiteral("SELECT C_BeiZhu FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_ChuLiJieGuo = 'cap'");
    const QByteArray capFrame = frame(encodeRequest(cap));

    // The other workstation, on a thread of its own: its session is open
    // before the figure to start from is taken.
    std::atomic<bool> warmed{false}, go{false}, stop{false};
    Pages pages;
    std::thread pageThread([&] { pages.read(port, &warmed, go, stop); });
    while (!warmed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const qint64 beforeKb = peakFromHere(pid);

    Outcomes frames, capped;
    std::atomic<int> ready{0};
    const int all = sessions + replies;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    const qint64 total = 8 * eighth;
    for (int i = 0; i < sessions; ++i)
        threads.emplace_back(session, port, i, bigFrame, hold, openLate, Op::Query, &ready, all, &frames,
                             [total](const Reply& r) { return r.result.rows.value(0).value(0).toLongLong() == total; });
    for (int i = 0; i < replies; ++i)
        threads.emplace_back(session, port, sessions + i, capFrame, false, openLate, Op::Query, &ready, all, &capped,
                             [](const Reply&) { return true; });
    while (ready.load() < all) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    go = true;
    for (auto& t : threads) t.join();
    const double seconds = clock.elapsed() / 1000.0;
    stop = true;
    pageThread.join();
    const qint64 peakKb = statusKb(pid, "VmHWM:");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const qint64 afterKb = statusKb(pid, "VmRSS:");

    frames.print("frames", sessions);
    capped.print("replies", replies);
    const double worst = pages.print(seconds);
    std::printf(" %s\n", worst <= kPageGoalMs && pages.errors.isEmpty() ? "ok" : "OVER GOAL");
    for (const QString& e : pages.errors.mid(0, 3)) std::printf("           e.g. %s\n", qPrintable(e));
    std::printf("server RSS: before %.1f MB, peak %.1f MB %s, 5 s after %.1f MB (%+.1f MB) %s\n", mb(beforeKb), mb(peakKb),
                mb(peakKb) < kPeakGoalMb ? "ok" : "OVER GOAL", mb(afterKb), mb(afterKb - beforeKb),
                mb(afterKb - beforeKb) <= kAfterGoalMb ? "ok" : "OVER GOAL");
    std::printf("lost sessions: %d %s\n", frames.lost + capped.lost, frames.lost + capped.lost == 0 ? "ok" : "OVER GOAL");
    std::fflush(stdout);

    shopSizes(port);
    child.closeWriteChannel();
    child.waitForFinished(20000);
    return 0;
}
