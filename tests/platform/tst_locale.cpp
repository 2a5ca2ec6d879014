// The programs speak Chinese whatever the machine's locale: dates through
// the default locale, the toolkit's own buttons through Qt's translation.
#include "platform/ui/Locale.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

class tst_Locale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The machine's own locale is English here, as on many shop computers.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void chineseWhateverTheMachine()
    {
        QVERIFY(ui::useChineseLocale(*qApp));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
        QCOMPARE(QLocale().dayName(1), QStringLiteral("星期一"));
        QCOMPARE(QLocale().monthName(3), QStringLiteral("三月"));

        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QVERIFY(!box.button(QDialogButtonBox::Yes)->text().contains(QLatin1String("Yes")));
    }
};

QTEST_MAIN(tst_Locale)
#include "tst_locale.moc"
