// The wire fuzzer's seeds replayed through the fuzzer's own entry: the frame
// reader and both decoders hold their checks on every committed seed, and the
// valid seeds that the generator makes today decode.
#include "fuzz/WireFuzz.h"
#include "fuzz/WireSeeds.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

class TstFuzzSeeds : public QObject {
    Q_OBJECT

    static QDir seedDir() { return QDir(QStringLiteral(QV_FUZZ_SEEDS)); }
    static wirefuzz::Outcome run(const QByteArray& b) {
        return wirefuzz::run(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    }

private slots:
    void committedSeeds_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QStringList files = seedDir().entryList(QDir::Files, QDir::Name);
        QVERIFY2(files.size() >= 20, qPrintable(seedDir().path()));
        for (const QString& name : files) {
            QFile f(seedDir().filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(name)) << f.readAll();
        }
    }
    void committedSeeds() {
        QFETCH(QByteArray, bytes);
        const auto o = run(bytes);
        QVERIFY2(o.fault.isEmpty(), qPrintable(o.fault));
    }

    void generatedSeeds_data() {
        QTest::addColumn<QByteArray>("bytes");
        for (const auto& s : wirefuzz::seeds()) QTest::newRow(qPrintable(s.name)) << s.bytes;
    }
    void generatedSeeds() {
        QFETCH(QByteArray, bytes);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const auto o = run(bytes);
        QVERIFY2(o.fault.isEmpty(), qPrintable(o.fault));
        if (name.startsWith(QLatin1String("ok-req-"))) {
            QCOMPARE(o.frames, 1);
            QCOMPARE(o.requests, 1);
        } else if (name.startsWith(QLatin1String("ok-rep-"))) {
            QCOMPARE(o.frames, 1);
            QVERIFY(o.replies >= 1);
        } else if (name == QLatin1String("ok-session")) {
            QCOMPARE(o.requests, 7);
        }
    }

    // A seed added to the generator is committed too (scripts/fuzz writes them).
    void everySeedIsCommitted() {
        QSet<QString> committed;
        for (const QString& n : seedDir().entryList(QDir::Files)) committed.insert(n);
        for (const auto& s : wirefuzz::seeds()) QVERIFY2(committed.contains(s.name), qPrintable(s.name));
    }
};

QTEST_MAIN(TstFuzzSeeds)
#include "tst_fuzzseeds.moc"
