// The dial request and the dialling-status window over the shared settings
// file, with the monitor's side played through the same file code the
// monitor uses: the request's keys and their order, the status window
// following YunXing to the end of the call, and the numbers refused before
// anything is written.
#include "client/office/BoHao.h"
#include "client/office/FTXPT_BHQK.h"
#include "monitor/SharedFile.h"
#include "platform/ini/IniFile.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>

namespace {

const QString kAsk = QStringLiteral("您是否确定电话已摘机，如没有摘机将不能拨出电话");

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestDial : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<ScriptedDialogs> dialogs;
    QString was;
    QString ini;

    void writeFile(const QByteArray& text) {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString key(const QString& name) { return IniFile(ini).readString(QStringLiteral("BrivonJK"), name); }

private slots:
    void init() {
        work = std::make_unique<QTemporaryDir>();
        was = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work->path()));
        ini = work->filePath(QStringLiteral("QVDESKID.ini"));
        dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup() {
        QVERIFY2(dialogs->unexpected.isEmpty(), qPrintable(dialogs->unexpected.join('\n')));
        dialogs.reset();
        QDir::setCurrent(was);
        work.reset();
    }

    // HaoMa is written before KaiQi: keys new to the file are appended in
    // the order of their writes, and the monitor, reading the flag first,
    // finds both the moment the status window is up.
    void requestWrittenInOrder() {
        writeFile("[DianHuaJianShi]\nBianHao=LD1\n");
        QStringList seen;
        dialogs->onModal([&](QDialog* d) {
            auto* w = qobject_cast<TTXPT_BHQK*>(d);
            const SharedFile::DialRequest r = SharedFile().readDialRequest();
            seen << d->windowTitle() << (w ? w->Label4->text() : QString()) << r.number
                 << (r.waiting ? QStringLiteral("Yes") : QStringLiteral("No"));
            return int(QDialog::Rejected);
        });
        dialogs->answerQuestions({true});
        QVERIFY(CL_BoHao(QStringLiteral("0571-88886666")));
        QCOMPARE(dialogs->texts(), QStringList{kAsk});
        QCOMPARE(dialogs->last().caption, QString());
        QCOMPARE(dialogs->last().kind, ScriptedDialogs::Kind::Question);
        QCOMPARE(seen, (QStringList{"拨号情况", "0571-88886666", "0571-88886666", "Yes"}));
        const QString text = QString::fromUtf8(fileBytes(ini));
        const int number = text.indexOf(QLatin1String("HaoMa=0571-88886666"));
        const int flag = text.indexOf(QLatin1String("KaiQi=Yes"));
        QVERIFY2(number >= 0 && flag > number, qPrintable(text));
        QVERIFY(text.contains(QLatin1String("BianHao=LD1")));
    }

    // A second request while the first waits replaces its number.
    void secondRequestReplacesNumber() {
        writeFile("[BrivonJK]\nKaiQi=No\n");
        dialogs->onModal([](QDialog*) { return int(QDialog::Rejected); });
        dialogs->answerQuestions({true, true});
        QVERIFY(CL_BoHao(QStringLiteral("111")));
        QVERIFY(CL_BoHao(QStringLiteral("222")));
        QCOMPARE(key(QStringLiteral("HaoMa")), QStringLiteral("222"));
        QCOMPARE(key(QStringLiteral("KaiQi")), QStringLiteral("Yes"));
    }

    // What a telephone takes goes to the monitor as typed: the pad's '*' and
    // '#', an extension, a stored number grouped by blanks, '-' or
    // parentheses.
    void telephoneNumbersGo_data() {
        QTest::addColumn<QString>("number");
        QTest::newRow("pad keys") << "*#06#";
        QTest::newRow("extension") << "0571-88886666#123";
        QTest::newRow("blanks") << "0571 8888 6666";
        QTest::newRow("parentheses") << "+86 (571) 8888-6666";
        QTest::newRow("twenty dialled, grouped") << "(0571) 8888-6666-12345678";
    }
    void telephoneNumbersGo() {
        QFETCH(QString, number);
        writeFile("[BrivonJK]\nKaiQi=No\n");
        dialogs->onModal([](QDialog*) { return int(QDialog::Rejected); });
        dialogs->answerQuestions({true});
        QVERIFY(CL_BoHao(number));
        QCOMPARE(dialogs->texts(), QStringList{kAsk});
        QCOMPARE(key(QStringLiteral("HaoMa")), number);
        QCOMPARE(key(QStringLiteral("KaiQi")), QStringLiteral("Yes"));
    }

    void nothingWritten_data() {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("offHook");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("texts");
        const QString refused =
            QStringLiteral("电话号码只能由数字、*、#、+组成（可用空格、-和括号分隔），且拨出的号码不超过20位");
        QTest::newRow("not off hook") << true << false << "110" << QStringList{kAsk};
        QTest::newRow("no settings file") << false << true << "110" << QStringList{kAsk, "配置文件不存在"};
        QTest::newRow("tab") << true << true << "0571\t8888" << QStringList{refused};
        QTest::newRow("twenty-one dialled, grouped") << true << true << "(0571) 8888-6666-123456789"
                                                     << QStringList{refused};
        QTest::newRow("a second key") << true << true << "110\nKaiQi=Yes" << QStringList{refused};
        QTest::newRow("a section") << true << true << "110\r[DianHuaJianShi]" << QStringList{refused};
        QTest::newRow("letters") << true << true << "110;call" << QStringList{refused};
        QTest::newRow("twenty-one digits") << true << true << "123456789012345678901" << QStringList{refused};
        QTest::newRow("no file, bad number") << false << true << "abc" << QStringList{refused};
    }
    // Refused numbers are refused before anything is asked: the file stays
    // as it was, byte for byte, and no status window opens.
    void nothingWritten() {
        QFETCH(bool, fileThere);
        QFETCH(bool, offHook);
        QFETCH(QString, number);
        QFETCH(QStringList, texts);
        if (fileThere) writeFile("[BrivonJK]\nKaiQi=No\nHaoMa=999\n");
        const QByteArray before = fileBytes(ini);
        if (texts.first() == kAsk) dialogs->answerQuestions({offHook});
        QVERIFY(!CL_BoHao(number));
        QCOMPARE(dialogs->texts(), texts);
        QCOMPARE(dialogs->last().caption, texts.size() == 1 && texts.first() == kAsk ? QString() : QStringLiteral("您好"));
        if (texts.last() != kAsk) QCOMPARE(dialogs->last().icon, ui::Icon::Warning);
        QCOMPARE(fileBytes(ini), before);
        QCOMPARE(QFile::exists(ini), fileThere);
    }

    // The caller's own text for a missing file.
    void missingFileTextOfCaller() {
        dialogs->answerQuestions({true});
        QVERIFY(!CL_BoHao(QStringLiteral("110"), QStringLiteral("QVDESKID文件不存在"), ui::Icon::Error));
        QCOMPARE(dialogs->texts(), (QStringList{kAsk, "QVDESKID文件不存在"}));
        QCOMPARE(dialogs->last().icon, ui::Icon::Error);
    }

    // The window shows YunXing as the monitor writes it and closes by itself
    // only when the request is taken (KaiQi "No") and the line is idle again.
    void statusFollowsToTheEnd() {
        writeFile("[BrivonJK]\nKaiQi=No\nYunXing=待机中。。。。\n");
        QStringList shown;
        bool closedItself = false;
        dialogs->onModal([&](QDialog* d) -> int {
            followCall(qobject_cast<TTXPT_BHQK*>(d), &shown, &closedItself);
            return QDialog::Rejected;
        });
        dialogs->answerQuestions({true});
        QVERIFY(CL_BoHao(QStringLiteral("13912345678")));
        QVERIFY(closedItself);
        QCOMPARE(shown, (QStringList{"待机中。。。。", "正在拨出中。。。。", "拨号完成。。。。", "待机中。。。。"}));
    }

    // Without a monitor the window keeps the last status until 关闭, and
    // closing leaves the request waiting.
    void closeLeavesRequest() {
        writeFile("[BrivonJK]\nYunXing=来电监视没有开启，请开启设备\n");
        bool closed = false;
        dialogs->onModal([&](QDialog* d) -> int {
            closeByHand(qobject_cast<TTXPT_BHQK*>(d), &closed);
            return QDialog::Rejected;
        });
        dialogs->answerQuestions({true});
        QVERIFY(CL_BoHao(QString()));  // an empty number goes as it is
        QVERIFY(closed);
        QCOMPARE(key(QStringLiteral("KaiQi")), QStringLiteral("Yes"));
        QCOMPARE(key(QStringLiteral("HaoMa")), QString());
    }

private:
    void followCall(TTXPT_BHQK* w, QStringList* shown, bool* closedItself) {
        QVERIFY(w);
        SharedFile monitor;
        // Idle, but the request still waits: it stays.
        QTRY_COMPARE(w->Label3->text(), QStringLiteral("待机中。。。。"));
        QTest::qWait(60);
        QVERIFY(w->isVisible());
        *shown << w->Label3->text();
        // Handset off hook; the monitor dials and marks the request done.
        QVERIFY(monitor.mirrorStatus(QStringLiteral("摘机，请输入您要拨出的号码")));
        QTRY_COMPARE(w->Label3->text(), QStringLiteral("正在拨出中。。。。"));
        *shown << w->Label3->text();
        QVERIFY(monitor.writeDialDone());
        QVERIFY(monitor.mirrorStatus(QStringLiteral("拨号完成")));
        QTRY_COMPARE(w->Label3->text(), QStringLiteral("拨号完成。。。。"));
        *shown << w->Label3->text();
        // A status the client does not follow leaves the text alone.
        QVERIFY(!monitor.mirrorStatus(QStringLiteral("振铃")));
        QTest::qWait(40);
        QVERIFY(w->isVisible());
        // Back on hook.
        QVERIFY(monitor.mirrorStatus(QStringLiteral("待机中......")));
        QTRY_VERIFY(!w->isVisible());
        *closedItself = true;
        *shown << w->Label3->text();
    }
    void closeByHand(TTXPT_BHQK* w, bool* closed) {
        QVERIFY(w);
        QTRY_COMPARE(w->Label3->text(), QStringLiteral("来电监视没有开启，请开启设备"));
        QTest::qWait(40);
        QVERIFY(w->isVisible());
        w->SpeedButton1->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!w->Timer1->isActive());
        *closed = true;
    }
};

QTEST_MAIN(TestDial)
#include "tst_dial.moc"
