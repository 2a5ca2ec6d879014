// The dialling pad: the pad's digits and the number box, the dial request
// it makes, and the hand-off of the number to an intake, a sales slip or an
// affair note.
#include "client/office/FTXPT_DNBH.h"
#include "monitor/SharedFile.h"
#include "support/ClientFixture.h"
#include "tests/office/HandOff.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <memory>

class TestDialPad : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    std::unique_ptr<TTXPT_DNBH> pad;

    void press(const QString& keys) {
        for (const QChar c : keys) pad->key(QString(c))->click();
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() {
        fx->reset();
        pad = std::make_unique<TTXPT_DNBH>();
        pad->show();
        pad->Edit1DblClick();  // the pad's digits outlive the window
    }
    void cleanup() {
        pad.reset();
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void padKeys() {
        QCOMPARE(pad->windowTitle(), QStringLiteral("电脑拨号"));
        QCOMPARE(pad->ComboBox1->currentText(), QStringLiteral("前台业务接单"));
        press(QStringLiteral("123"));
        QCOMPARE(pad->Edit1->text(), QStringLiteral("123"));
        QTest::mouseDClick(pad->Edit1, Qt::LeftButton);
        QCOMPARE(pad->Edit1->text(), QString());
        press(QStringLiteral("4*#0"));
        QCOMPARE(pad->Edit1->text(), QStringLiteral("4*#0"));
    }

    // Typed or preset numbers are not the pad's digits: the next key
    // replaces them with the digits plus the key.
    void typedNumberReplacedByPad() {
        press(QStringLiteral("7"));
        pad->Edit1->setText(QStringLiteral("0571"));
        press(QStringLiteral("8"));
        QCOMPARE(pad->Edit1->text(), QStringLiteral("78"));
    }

    // Closing only hides it; the number and the digits stay.
    void shownAgainKeepsNumber() {
        press(QStringLiteral("555"));
        pad->ComboBox1->setCurrentIndex(2);
        pad->SpeedButton16->click();
        QVERIFY(!pad->isVisible());
        pad->show();
        QCOMPARE(pad->Edit1->text(), QStringLiteral("555"));
        QCOMPARE(pad->ComboBox1->currentIndex(), 2);
        press(QStringLiteral("6"));
        QCOMPARE(pad->Edit1->text(), QStringLiteral("5556"));
    }

    void emptyNumber_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("拨号") << "SpeedButton13" << "请输入您要拨出的号码";
        QTest::newRow("处理") << "SpeedButton14" << "电话号码不能为空";
    }
    void emptyNumber() {
        QFETCH(QString, button);
        QFETCH(QString, text);
        pad->findChild<QToolButton*>(button)->click();
        QCOMPARE(fx->dialogs->texts(), QStringList{text});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
        QVERIFY(pad->isVisible());
    }

    // 拨号 and Enter in the box make the dial request with the box's number.
    void dial() {
        QTemporaryDir work;
        const QString was = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        {
            QFile f(work.filePath(QStringLiteral("QVDESKID.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList dialled;
        fx->dialogs->onModal([&](QDialog*) {
            dialled << SharedFile().readDialRequest().number;
            return int(QDialog::Rejected);
        });
        fx->dialogs->answerQuestions({true, true, true, true});
        press(QStringLiteral("8008"));
        pad->SpeedButton13->click();
        pad->Edit1->setText(QStringLiteral("0571-1234"));
        QApplication::setActiveWindow(pad.get());
        pad->Edit1->setFocus();
        QTest::keyClick(pad->Edit1, Qt::Key_Return);
        // The pad's own '*' and '#' dial too, and a stored number's grouping.
        QTest::mouseDClick(pad->Edit1, Qt::LeftButton);
        press(QStringLiteral("*#06#"));
        pad->SpeedButton13->click();
        pad->Edit1->setText(QStringLiteral("(0571) 8888 6666#12"));
        pad->SpeedButton13->click();
        QDir::setCurrent(was);
        QCOMPARE(dialled, (QStringList{"8008", "0571-1234", "*#06#", "(0571) 8888 6666#12"}));
        QCOMPARE(fx->dialogs->texts().size(), 4);
    }

    void handOff_data() { handoff::addRows(); }
    void handOff() {
        QFETCH(QString, target);
        QFETCH(QString, who);
        QFETCH(QString, module);
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, I_DianHua) "
                                "VALUES ('KH001', '张三', '13912345678')"));
        pad->Edit1->setText(QStringLiteral(" 13912345678 "));
        handoff::check(fx, pad.get(), pad->ComboBox1, [this] { pad->SpeedButton14->click(); }, target, who, module,
                       QStringLiteral("13912345678"), QStringLiteral("KH001"));
    }
};

QTEST_MAIN(TestDialPad)
#include "tst_dialpad.moc"
