// No balance, stock or state written back from the client.
//
// Several workstations share one database, so a balance, a stock quantity or
// a state must change by one conditional statement that computes the new
// value in the database (SET x = x + ?, SET x = x - ? ... AND x >= ?) or that
// names the state it leaves (... AND C_CLQK = ?), never by a value read into
// the client and written back: under READ COMMITTED the write-back silently
// overwrites another workstation's change made in between.
//
// This test reads the SQL texts of the client's sources and fails on an
// UPDATE that
//   - sets a balance or stock column to an expression that does not use the
//     column itself (SET M_YeWuJinE = ?: a value computed on the client), or
//   - sets a state column without naming a state column in its WHERE.
// The SQL text of a C++ statement is its string literals joined, so texts
// split over several literals are read whole. Column lists built at run time
// are not seen: write these statements as literals. Edits through a dataset's
// apply are not scanned: the apply finds its row by every old value, so a
// change made in between makes it fail instead of being overwritten.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Balances (the employee's cash, a company account) and stock quantities
// (warehouse stock, an employee's parts stock).
const QStringList kTallies = {QStringLiteral("M_YeWuJinE"), QStringLiteral("M_ZhanghuZiJin"),
                              QStringLiteral("I_KunShuLiang"), QStringLiteral("I_SL")};
// The state of a repair order and its open flag.
const QStringList kStates = {QStringLiteral("C_CLQK"), QStringLiteral("CTQX")};

struct SqlText {
    int line = 0;  // where its first literal starts
    QString text;
};

// The string literals of each C++ statement (up to a ';' outside literals
// and comments), joined with a blank.
QVector<SqlText> sqlTexts(const QString& src) {
    QVector<SqlText> out;
    SqlText cur;
    int line = 1;
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = src[i];
        const QChar next = i + 1 < n ? src[i + 1] : QChar();
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && src[i] != QLatin1Char('\n')) ++i;
            --i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = src.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += int(QStringView(src).mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop - 1;
        } else if (c == QLatin1Char('\'')) {
            for (++i; i < n && src[i] != QLatin1Char('\''); ++i)
                if (src[i] == QLatin1Char('\\')) ++i;
        } else if (c == QLatin1Char('"')) {
            if (cur.text.isEmpty()) cur.line = line;
            QString lit;
            if (i > 0 && src[i - 1] == QLatin1Char('R')) {  // R"delim( ... )delim"
                const qsizetype open = src.indexOf(QLatin1Char('('), i);
                const QString close = QLatin1Char(')') + src.mid(i + 1, open - i - 1) + QLatin1Char('"');
                const qsizetype end = src.indexOf(close, open);
                const qsizetype stop = end < 0 ? n : end;
                lit = src.mid(open + 1, stop - open - 1);
                line += int(lit.count(QLatin1Char('\n')));
                i = end < 0 ? n : end + close.size() - 1;
            } else {
                for (++i; i < n && src[i] != QLatin1Char('"'); ++i) {
                    if (src[i] == QLatin1Char('\\') && i + 1 < n) {
                        lit += src[++i];
                        continue;
                    }
                    lit += src[i];
                }
            }
            cur.text += lit + QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            if (!cur.text.isEmpty()) out << cur;
            cur = SqlText();
        }
    }
    if (!cur.text.isEmpty()) out << cur;
    return out;
}

// Splits at commas outside parentheses and quotes.
QStringList splitTop(const QString& s) {
    QStringList parts;
    int depth = 0;
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << s.mid(from, i - from);
            from = i + 1;
        }
    }
    parts << s.mid(from);
    return parts;
}

bool mentions(const QString& text, const QString& column) {
    return QRegularExpression(QStringLiteral("\\b%1\\b").arg(column), QRegularExpression::CaseInsensitiveOption)
        .match(text)
        .hasMatch();
}

bool isOneOf(const QString& name, const QStringList& list) {
    for (const auto& c : list)
        if (name.compare(c, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The faults of one SQL text; *updates counts the UPDATE statements read.
QStringList faultsOf(const QString& sql, int* updates) {
    static const QRegularExpression update(QStringLiteral("\\bUPDATE\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression set(QStringLiteral("\\bSET\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nextStatement(QStringLiteral("\\b(UPDATE|INSERT|DELETE|SELECT)\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QStringList faults;
    auto it = update.globalMatch(sql);
    while (it.hasNext()) {
        const qsizetype at = it.next().capturedEnd();
        const auto s = set.match(sql, at);
        if (!s.hasMatch()) continue;
        ++*updates;
        // This statement ends where the next one starts (a sub-select in the
        // SET list is read as the end: none is written that way).
        const auto following = nextStatement.match(sql, s.capturedEnd());
        const qsizetype end = following.hasMatch() ? following.capturedStart() : sql.size();
        const auto w = where.match(sql, s.capturedEnd());
        const bool hasWhere = w.hasMatch() && w.capturedStart() < end;
        const QString setList = sql.mid(s.capturedEnd(), (hasWhere ? w.capturedStart() : end) - s.capturedEnd());
        const QString cond = hasWhere ? sql.mid(w.capturedEnd(), end - w.capturedEnd()) : QString();
        for (const QString& assignment : splitTop(setList)) {
            const qsizetype eq = assignment.indexOf(QLatin1Char('='));
            if (eq < 0) continue;
            const QString column = assignment.left(eq).trimmed().section(QLatin1Char('.'), -1);
            const QString value = assignment.mid(eq + 1);
            if (isOneOf(column, kTallies) && !mentions(value, column))
                faults << QStringLiteral("%1 written back from the client (use %1 = %1 + ?)").arg(column);
            bool guarded = false;
            for (const auto& st : kStates) guarded = guarded || mentions(cond, st);
            if (isOneOf(column, kStates) && !guarded)
                faults << QStringLiteral("%1 set without naming the state it leaves in the WHERE").arg(column);
        }
    }
    return faults;
}

}  // namespace

class TstWriteBack : public QObject {
    Q_OBJECT

private slots:
    // The reader on statements written as the client writes them.
    void scanner_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("faults");
        QTest::newRow("balance written back") << R"c(q->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = ? WHERE ID = ?"), {v, id});)c" << 1;
        QTest::newRow("named parameter") << R"c(sql = "update YGJBZL_YuanGongJibenXinXi_SJB set m_yewujine = :jine where ID = :id";)c" << 1;
        QTest::newRow("split over literals, not first") << "q.exec(QStringLiteral(\"UPDATE XSYW_CangKuChanPinKuCunQingKuangXiangXi_SJB SET M_jinhuoJia = ?, \")\n"
                                                           "       + QStringLiteral(\"I_KunShuLiang = ? WHERE ID = ?\"), {p, n, id});" << 1;
        QTest::newRow("account and stock") << R"c(a("UPDATE CWGL_GongSiZhangHuXiangXi_SJB SET M_ZhanghuZiJin = '0.00' WHERE ID = ?"); b("UPDATE WXYW_YuanGongChanPinKuCunXiangXi_SJB SET I_SL = ? WHERE ID = ?");)c" << 2;
        QTest::newRow("state unguarded") << R"c(x("UPDATE WXYW_WeiXiuYeWu_SJB SET C_CLQK = ?, CTQX = '0' WHERE ID = ?");)c" << 2;
        QTest::newRow("state without WHERE") << R"c(x("UPDATE WXYW_WeiXiuYeWu_SJB SET C_CLQK = ?");)c" << 1;
        QTest::newRow("in the database") << R"c(x("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = M_YeWuJinE + ? WHERE ID = ?");)c" << 0;
        QTest::newRow("guarded decrease") << R"c(x(QStringLiteral("UPDATE XSYW_CangKuChanPinKuCunQingKuangXiangXi_SJB SET I_KunShuLiang = CAST(CAST(I_KunShuLiang AS INTEGER) - ? AS TEXT), M_jinhuoJia = ? WHERE C_CangKuID = ? AND C_BianHao = ? AND CAST(I_KunShuLiang AS INTEGER) >= ?"));)c" << 0;
        QTest::newRow("state guarded") << R"c(x("UPDATE WXYW_WeiXiuYeWu_SJB SET C_CLQK = '业务作废', CTQX = '0' WHERE ID = ? AND CTQX = '1'");)c" << 0;
        QTest::newRow("reads and inserts") << R"c(x("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE M_YeWuJinE = ?"); y("INSERT INTO CWGL_GongSiZhangHuXiangXi_SJB (M_ZhanghuZiJin) VALUES (?)");)c" << 0;
        QTest::newRow("comment and other column") << "// UPDATE t SET M_YeWuJinE = ?\n x(\"UPDATE t SET M_YeWuJinEx = ?, C_BeiZhu = ? WHERE ID = ?\");" << 0;
        QTest::newRow("quote in a character") << "char c = '\"'; x(\"UPDATE t SET I_SL = ? WHERE ID = ?\");" << 1;
    }
    void scanner() {
        QFETCH(QString, code);
        QFETCH(int, faults);
        int updates = 0;
        QStringList found;
        for (const auto& t : sqlTexts(code)) found += faultsOf(t.text, &updates);
        QVERIFY(updates > 0 || code.contains(QLatin1String("SELECT")));
        QCOMPARE(found.size(), faults);
    }

    void clientSources() {
        QStringList faults;
        int files = 0, updates = 0;
        QDirIterator it(QStringLiteral(QV_SOURCE_DIR "/client"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            const QString rel = path.mid(qsizetype(sizeof(QV_SOURCE_DIR)));
            for (const auto& t : sqlTexts(QString::fromUtf8(f.readAll())))
                for (const auto& fault : faultsOf(t.text, &updates)) faults << QStringLiteral("%1:%2: %3").arg(rel).arg(t.line).arg(fault);
        }
        // The reader found the client's statements at all.
        QVERIFY(files > 50);
        QVERIFY(updates > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstWriteBack)
#include "tst_writeback.moc"
