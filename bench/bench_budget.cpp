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
// Usage: bench_budget [--sessions=N] [--frame-mb=N] [--replies=N] [--value-mb=N] [--budget-mb=N] [--hold] [--open-late]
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
    DbFixture fx;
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
        std::printf("%-8s %3d sessions: answered %d, told %d, lost %d\n", name, of, answered, of - answered - lost, lost);
        for (auto it = told.cbegin(); it != told.cend(); ++it) std::printf("           told %3d x %s\n", it.value(), qPrintable(it.key()));
        for (const QString& l : std::as_const(lostHow)) std::printf("           lost: %s\n", qPrintable(l));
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QV_BUDGET_CHILD")) return serve(argc, argv);
    QCoreApplication app(argc, argv);
    DbFixture::installTestSettings();
    const QStringList args = app.arguments().mid(1);
    const int sessions = option(args, QStringLiteral("--sessions"), 150);
    const int frameMb = std::max(1, option(args, QStringLiteral("--frame-mb"), 60));
    const int replies = option(args, QStringLiteral("--replies"), 20);
    const int valueMb = option(args, QStringLiteral("--value-mb"), 0);
    const int budgetMb = option(args, QStringLiteral("--budget-mb"), 0);
    const bool hold = args.contains(QStringLiteral("--hold"));
    const bool openLate = args.contains(QStringLiteral("--open-late"));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_BUDGET_CHILD"), QStringLiteral("1"));
    if (budgetMb) env.insert(QStringLiteral("QV_BUDGET_MB"), QString::number(budgetMb));
    if (valueMb) env.insert(QStringLiteral("QV_VALUE_MB"), QString::number(valueMb));
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QProcess::nullDevice());  // a line for every session told or closed
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted(10000) || !child.waitForReadyRead(60000)) {
        std::printf("the server did not start\n");
        return 1;
    }
    const quint16 port = quint16(child.readLine().trimmed().toUInt());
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
    const QString page = QStringLiteral("SELECT * FROM YGJL_YuanGongCaoZuoJiLu_SJB ORDER BY ID LIMIT 30");

    // The other workstation, on a thread of its own: its session is open
    // before the figure to start from is taken.
    std::atomic<bool> warmed{false}, go{false}, stop{false};
    QVector<double> pageMs;
    QStringList pageErrors;
    std::thread pages([&] {
        auto ordinary = std::make_unique<WireClient>();
        ordinary->setHost(QStringLiteral("127.0.0.1"));
        ordinary->setPort(port);
        ordinary->setTimeoutMs(180000);
        for (int i = 0; i < 5; ++i) ordinary->query(QStringLiteral("SQL"), page);
        warmed = true;
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (!stop) {
            QElapsedTimer t;
            t.start();
            try {
                ordinary->query(QStringLiteral("SQL"), page);
                pageMs << t.nsecsElapsed() / 1e6;
            } catch (const AppError& e) {
                pageErrors << e.message();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    while (!warmed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const qint64 beforeKb = statusKb(pid, "VmRSS:");
    {
        std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
        clear << "5";  // the peak starts again from here
    }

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
    pages.join();
    const qint64 peakKb = statusKb(pid, "VmHWM:");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const qint64 afterKb = statusKb(pid, "VmRSS:");

    frames.print("frames", sessions);
    capped.print("replies", replies);
    std::sort(pageMs.begin(), pageMs.end());
    const double worst = pageMs.isEmpty() ? 0 : pageMs.last();
    std::printf("ordinary %d pages in %.1f s: p50 %.1f ms, worst %.1f ms, errors %lld %s\n", int(pageMs.size()), seconds,
                pageMs.isEmpty() ? 0 : pageMs[pageMs.size() / 2], worst, static_cast<long long>(pageErrors.size()),
                worst <= kPageGoalMs && pageErrors.isEmpty() ? "ok" : "OVER GOAL");
    for (const QString& e : pageErrors.mid(0, 3)) std::printf("           e.g. %s\n", qPrintable(e));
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
