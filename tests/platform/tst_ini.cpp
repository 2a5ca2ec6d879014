/*
 * Checks how ini text is parsed, changed and saved by working on real files in one temporary
 * folder. A test usually puts raw bytes on disk, runs IniFile over them, then compares the strings
 * it returns or the bytes left in the file. Data tables cover the reading rules, the exact layout
 * after a write, values that must survive a round trip and input that must be refused. Separate
 * tests cover the cached parse, replacement by rename and file permissions. The tests share only
 * the folder and a name counter, so they do not depend on each other's order.
 */
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_Ini : public QObject
{
    Q_OBJECT

private:
    // The folder is created with the test object and removed with it, files included.
    QTemporaryDir m_dir;
    int m_n = 0;

    // Only a name is made, no file. The counter rises before use, so the names run f1.ini, f2.ini
    // and so on, and a test that skips put starts with no file at all.
    QString newPath() { return m_dir.filePath(QStringLiteral("f%1.ini").arg(++m_n)); }

    // The bytes are written without text mode, so CRLF and a byte order mark reach the disk
    // unchanged. The existing file is truncated and rewritten in place, unlike a save through
    // IniFile. A failed check leaves this helper only, not the calling test.
    static void put(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(data), data.size());
    }

    // A file that cannot be opened gives empty bytes, the same as an empty file.
    static QByteArray get(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readSemantics_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // One text serves many rows, so it holds the awkward cases together: a key before any
        // header, repeated keys, and a second [dataip] whose name differs only in case. Changing a
        // line here can alter the meaning of several rows.
        const QByteArray base = "; comment\n"
                                "Loose=before any section\n"
                                "[DataIP]\n"
                                "Data = 10.0.0.1 \n"
                                "Catalog=\t shop.db\t\n"
                                "Quoted=\"  keep blanks \"\n"
                                "Half=\"open\n"
                                "Twice=\"\"x\"\"\n"
                                "Empty=\n"
                                "Eq=a=b=c\n"
                                ";Hidden=1\n"
                                "Dup=first\n"
                                "Dup=second\n"
                                "Name=维修中心\n"
                                "  [ Other ]  \n"
                                "data=other section\n"
                                "[dataip]\n"
                                "Late=continued\n"
                                "Data=shadowed\n";

        QTest::newRow("exact") << base << "DataIP" << "Catalog" << "shop.db";
        // Section and key names match without regard to case, and the next row shows that blanks
        // around the requested names are ignored too.
        QTest::newRow("case of names") << base << "DATAip" << "dATa" << "10.0.0.1";
        QTest::newRow("blanks around names") << base << " DataIP " << " Data " << "10.0.0.1";
        // Blanks outside the quotes are trimmed and one outer pair is removed, so the blanks
        // inside survive. A single quote is no pair and stays, and ""x"" loses just its outer
        // pair, giving "x".
        QTest::newRow("one pair of quotes") << base << "DataIP" << "Quoted" << "  keep blanks ";
        QTest::newRow("lone quote kept") << base << "DataIP" << "Half" << "\"open";
        QTest::newRow("only outer pair") << base << "DataIP" << "Twice" << "\"x\"";
        // A key that is present without a value gives empty text, not the default, so callers can
        // tell it from a missing key.
        QTest::newRow("empty value") << base << "DataIP" << "Empty" << "";
        // The line is split at its first equals sign: Eq=a=b=c gives the key Eq and the value
        // a=b=c.
        QTest::newRow("equals in value") << base << "DataIP" << "Eq" << "a=b=c";
        // A comment line never becomes a key, even when it is asked for with its semicolon.
        QTest::newRow("comment line") << base << "DataIP" << ";Hidden" << "<def>";
        QTest::newRow("first duplicate") << base << "DataIP" << "Dup" << "first";
        QTest::newRow("utf-8") << base << "DataIP" << "Name" << "维修中心";
        // Blanks are dropped both around the brackets and inside them, so "  [ Other ]  " is found
        // as other.
        QTest::newRow("padded header") << base << "other" << "DATA" << "other section";
        QTest::newRow("repeated section adds") << base << "DataIP" << "Late" << "continued";
        QTest::newRow("repeated section no override") << base << "DataIP" << "Data" << "10.0.0.1";
        QTest::newRow("missing key") << base << "DataIP" << "Nope" << "<def>";
        QTest::newRow("missing section") << base << "Nope" << "Data" << "<def>";
        // A key above the first header cannot be reached, not even with an empty section name.
        QTest::newRow("outside any section") << base << "" << "Loose" << "<def>";
        // The mark must be skipped before parsing; otherwise the first line would not start with a
        // bracket and section A would be lost.
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF[A]\r\nK=v\r\n") << "a" << "k" << "v";
        QTest::newRow("crlf") << QByteArray("[A]\r\nK= v \r\nL=w") << "A" << "K" << "v";
        QTest::newRow("no newline at end") << QByteArray("[A]\r\nK= v \r\nL=w") << "A" << "L" << "w";
        QTest::newRow("empty file") << QByteArray() << "A" << "K" << "<def>";
    }

    // The default "<def>" occurs nowhere in the contents, so getting it back proves that the key
    // was not found.
    void readSemantics()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = newPath();
        put(path, content);
        IniFile ini(path);
        QCOMPARE(ini.readString(section, key, QStringLiteral("<def>")), expected);
    }

    // A file that does not exist reads like an empty one: lookups give the default, or empty text
    // when none is passed, and the lists are empty.
    void missingFile()
    {
        IniFile ini(m_dir.filePath(QStringLiteral("absent.ini")));
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readString("A", "K"), QString());
        QCOMPARE(ini.readString("A", "K", "d"), QStringLiteral("d"));
        QVERIFY(!ini.sectionExists("A"));
        QVERIFY(ini.keys("A").isEmpty());
    }

    void sectionsAndKeys()
    {
        const QString path = newPath();
        put(path, "[One]\nB=1\na=2\nb=3\n[two]\n[ONE]\nC=4\n");
        IniFile ini(path);
        QVERIFY(ini.sectionExists("one"));
        QVERIFY(ini.sectionExists("TWO"));
        QVERIFY(!ini.sectionExists("three"));
        // Sections keep the order and spelling of their first appearance, so [ONE] adds to One and
        // is not listed again.
        QCOMPARE(ini.sections(), QStringList({"One", "two"}));
        // The keys come from both parts of the section in file order. The line b=3 repeats B under
        // another case and is left out; C comes from the later part.
        QCOMPARE(ini.keys("ONE"), QStringList({"B", "a", "C"}));
        QVERIFY(ini.keys("two").isEmpty());
    }

    void writeKeepsRest_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        const QByteArray doc = "; shop settings\n"
                               "[DataIP]\n"
                               "Data = old\n"
                               "; the database\n"
                               "Catalog=shop.db\n"
                               "\n"
                               "[Other]\n"
                               "X=1\n";

        // The line is kept up to and including its equals sign and replaced after it. "Data = old"
        // becomes "Data =new": the file's spelling and the blank before the sign stay, the blank
        // after it goes.
        QTest::newRow("replace, keep spelling") << doc << "dataip" << "DATA" << "new"
            << QByteArray("; shop settings\n[DataIP]\nData =new\n; the database\n"
                          "Catalog=shop.db\n\n[Other]\nX=1\n");
        // The new key goes after the section's last line with content, so the blank line before
        // [Other] still separates the two sections.
        QTest::newRow("add key at end of section") << doc << "DataIP" << "Driver" << "SQLite"
            << QByteArray("; shop settings\n[DataIP]\nData = old\n; the database\n"
                          "Catalog=shop.db\nDriver=SQLite\n\n[Other]\nX=1\n");
        // A new section is set off by a blank line, but the next row shows that none is put at the
        // top of a new file.
        QTest::newRow("add section at end") << doc << "New" << "K" << "v"
            << QByteArray(doc + "\n[New]\nK=v\n");
        QTest::newRow("new file") << QByteArray() << "A" << "K" << "v"
            << QByteArray("[A]\nK=v\n");
        // The added line takes the CRLF ending the file already uses, and the byte order mark
        // stays in front.
        QTest::newRow("crlf and bom kept") << QByteArray("\xEF\xBB\xBF[A]\r\nK=1\r\n") << "A"
            << "L" << "2" << QByteArray("\xEF\xBB\xBF[A]\r\nK=1\r\nL=2\r\n");
        // Reading trims outer blanks, so the writer has to quote such a value or it would come
        // back as "x".
        QTest::newRow("outer blanks quoted") << QByteArray("[A]\n") << "A" << "K" << " x "
            << QByteArray("[A]\nK=\" x \"\n");
        QTest::newRow("empty value") << QByteArray("[A]\nK=1\n") << "A" << "K" << ""
            << QByteArray("[A]\nK=\n");
    }

    void writeKeepsRest()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = newPath();
        // An empty starting text means that no file exists, so the "new file" row tests creation
        // and not the filling of an empty file.
        if (!before.isEmpty())
            put(path, before);
        IniFile ini(path);
        QVERIFY2(ini.writeString(section, key, value), qPrintable(ini.errorString()));
        QCOMPARE(get(path), after);
        // The value is read through the object that wrote it and then through a new one, which
        // checks both the writer's own view and what reached the disk.
        QCOMPARE(ini.readString(section, key, "<def>"), value);
        QCOMPARE(IniFile(path).readString(section, key, "<def>"), value);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "127.0.0.1";
        QTest::newRow("blanks") << "  two  words ";
        // Reading strips one outer pair of quotes, so this value comes back whole only if the
        // writer puts another pair around it.
        QTest::newRow("quoted") << "\"x\"";
        QTest::newRow("lone quote") << "\"";
        QTest::newRow("equals and semicolon") << "a=b;c";
        QTest::newRow("chinese") << "维修中心";
        QTest::newRow("hex") << "0A1B2C3D";
    }

    void roundTrip()
    {
        QFETCH(QString, value);
        const QString path = newPath();
        IniFile ini(path);
        QVERIFY(ini.writeString("S", "K", value));
        // The second write has to carry the first value through the file unchanged, and reading
        // After shows that the first value did not disturb the lines below it.
        QVERIFY(ini.writeString("S", "After", "z"));
        QCOMPARE(IniFile(path).readString("s", "k"), value);
        QCOMPARE(IniFile(path).readString("s", "after"), QStringLiteral("z"));
    }

    // These inputs would change the file's structure. A value a\nb would spill onto a second line,
    // and the key K=X would be read back as K with the value X=v. Line breaks at the very end are
    // refused as well, not trimmed away, and a section name of blanks counts as empty.
    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("lf in value") << "A" << "K" << "a\nb";
        QTest::newRow("cr in value") << "A" << "K" << "a\rb";
        QTest::newRow("crlf at end of value") << "A" << "K" << "ab\r\n";
        QTest::newRow("lf in key") << "A" << "K\nX" << "v";
        QTest::newRow("lf at end of key") << "A" << "K\n" << "v";
        QTest::newRow("equals in key") << "A" << "K=X" << "v";
        QTest::newRow("empty key") << "A" << "" << "v";
        QTest::newRow("lf in section") << "A\nB" << "K" << "v";
        QTest::newRow("cr at end of section") << "A\r" << "K" << "v";
        QTest::newRow("bracket in section") << "A]B" << "K" << "v";
        QTest::newRow("empty section") << " " << "K" << "v";
    }

    // A refusal has to leave everything as it was: the call returns false with an error text, the
    // file keeps its bytes, and the same object still reads the old value.
    void refusesBadInput()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString path = newPath();
        const QByteArray before("[A]\nK=old\n");
        put(path, before);
        IniFile ini(path);
        QVERIFY(!ini.writeString(section, key, value));
        QVERIFY(!ini.errorString().isEmpty());
        QCOMPARE(get(path), before);
        QCOMPARE(ini.readString("A", "K"), QStringLiteral("old"));
    }

    void writeFailureReported()
    {
        // The writer does not create missing folders; the failure comes back as false with an
        // error text.
        IniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/x.ini")));
        QVERIFY(!ini.writeString("A", "K", "v"));
        QVERIFY(!ini.errorString().isEmpty());
    }

    void writeIsAtomicRename()
    {
        // A folder of its own lets the listing at the end show exactly what the writes left
        // behind.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("IP.ini"));
        IniFile ini(path);
        for (int i = 0; i < 5; ++i)
            QVERIFY(ini.writeString("DataIP", QStringLiteral("K%1").arg(i), "v"));
        // A file opened before the write still sees the old whole content:
        // the new text arrives by rename, never by rewriting in place.
        QFile held(path);
        // The file is opened but not read until after the write, so its content shows whether the
        // old file was touched.
        QVERIFY(held.open(QIODevice::ReadOnly));
        QVERIFY(ini.writeString("DataIP", "K0", "changed"));
        QVERIFY(held.readAll().contains("K0=v\n"));
        // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
        // would also fail the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("IP.ini")});
    }

    void cachedReadSeesOutsideChange()
    {
        const QString path = newPath();
        put(path, "[A]\nK=1\n");
        IniFile reader(path);
        // Before the first read there is nothing to compare with, and that counts as changed. Each
        // read then brings the state up to date, which the later false results show.
        QVERIFY(reader.changedSinceLastRead());
        QCOMPARE(reader.readString("A", "K"), QStringLiteral("1"));
        QVERIFY(!reader.changedSinceLastRead());

        // Another program rewrites the file in place (size differs, so this
        // holds even where modification times are coarse).
        put(path, "[A]\nK=22\n");
        QVERIFY(reader.changedSinceLastRead());
        QCOMPARE(reader.readString("A", "K"), QStringLiteral("22"));
        QVERIFY(!reader.changedSinceLastRead());

        // Another writer replacing the file by rename with the same size.
        IniFile writer(path);
        // 22 and 33 have the same length, so a reader that compared sizes alone would return the
        // old value.
        QVERIFY(writer.writeString("A", "K", "33"));
        QCOMPARE(reader.readString("A", "K"), QStringLiteral("33"));

        QVERIFY(QFile::remove(path));
        // Removal counts as a change as well, and the next read drops the cached values and gives
        // the default.
        QVERIFY(reader.changedSinceLastRead());
        QCOMPARE(reader.readString("A", "K", "gone"), QStringLiteral("gone"));
    }

    void writeKeepsOutsideChange()
    {
        // A write starts from the disk, not from a stale cached parse.
        const QString path = newPath();
        put(path, "[A]\nK=1\n");
        IniFile ini(path);
        QCOMPARE(ini.readString("A", "K"), QStringLiteral("1"));
        // The line Other=x arrives after ini has parsed the file; writing from that older parse
        // would delete it.
        put(path, "[A]\nK=1\nOther=x\n");
        QVERIFY(ini.writeString("A", "K", "2"));
        QCOMPARE(get(path), QByteArray("[A]\nK=2\nOther=x\n"));
    }

    // Three cases are checked: without a set mode an existing file keeps its permissions, a set
    // mode replaces those of an existing file, and a set mode applies to a new file. The first
    // matters because a save by rename puts a new file in place, which would not have the old
    // permissions by itself.
    void fileMode()
    {
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto groupRead = ownerOnly | QFileDevice::ReadGroup;
        // Qt also reports flags for the current user, which would break an exact comparison. The
        // mask drops them and keeps the owner, group and other bits.
        const auto ownerBits = [](const QString& p) {
            return QFile::permissions(p)
                   & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        };

        const QString kept = newPath();
        put(kept, "[A]\nK=1\n");
        QVERIFY(QFile::setPermissions(kept, groupRead));
        IniFile a(kept);
        QVERIFY(a.writeString("A", "K", "2"));
        QCOMPARE(ownerBits(kept), groupRead);

        const QString forced = newPath();
        put(forced, "[A]\nK=1\n");
        // The file starts readable by group and others, so the result can be owner-only just
        // because the set mode was applied.
        QVERIFY(QFile::setPermissions(forced, groupRead | QFileDevice::ReadOther));
        IniFile b(forced);
        b.setFileMode(ownerOnly);
        QVERIFY(b.writeString("A", "K", "2"));
        QCOMPARE(ownerBits(forced), ownerOnly);

        const QString fresh = newPath();
        IniFile c(fresh);
        c.setFileMode(ownerOnly);
        QVERIFY(c.writeString("A", "K", "1"));
        QCOMPARE(ownerBits(fresh), ownerOnly);
    }
};

QTEST_MAIN(tst_Ini)
#include "tst_ini.moc"
