// The SOAP client against the SMS provider stand-in on loopback: the body
// carries any text escaped (markup in a message stays text), the headers of
// a SOAP 1.1 call, the result read back, and every failure (fault, refused
// connection, silence, an unreadable reply, a character XML cannot carry)
// raised as an error instead of a result.
#include "platform/soap/SoapClient.h"
#include "support/SmsStandIn.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using soap::SoapClient;
using soap::SoapError;

// Tests that need a provider create their own, and a data-driven test runs once per row, so
// accounts and recorded requests do not carry over from one case to the next.
class TestSoap : public QObject {
    Q_OBJECT

    QString callError(SoapClient& c, const QString& op, const soap::Params& params) {
        // Turns a SoapError into its message for comparison. An empty string means the call
        // returned an answer, which is a failure wherever a message is expected.
        try {
            c.call(op, params);
        } catch (const SoapError& e) {
            return e.message();
        }
        return QString();
    }

private slots:
    void messageTextTravelsEscaped_data() {
        QTest::addColumn<QString>("msg");
        QTest::newRow("markup characters") << QStringLiteral("a<b>&c \"q\" 'p'");
        // Pasted into the body as it is, this text would close the msg element, add a second
        // number and open another message.
        QTest::newRow("closing tags in a message")
            << QStringLiteral("</msg><tos>13900000000</tos><msg>hi");
        QTest::newRow("Chinese with line break") << QStringLiteral("您的电器已修好，\n请凭单取件。");
        // Text that already looks escaped has to be escaped once more: &amp; travels as &amp;amp;,
        // or the receiver would read a bare ampersand.
        QTest::newRow("entity text") << QStringLiteral("&amp; &lt; &#60;");
    }
    void messageTextTravelsEscaped() {
        QFETCH(QString, msg);
        SmsStandIn provider;
        // The password holds markup characters too, so escaping is needed in more than the message
        // parameter.
        provider.addAccount(QStringLiteral("shop"), QStringLiteral("p&<w>"));
        SoapClient c(QUrl(provider.url()), SmsStandIn::kNamespace, QStringLiteral("test agent"));
        const QString reply = c.call(QStringLiteral("SendMessages"), {{QStringLiteral("uid"), QStringLiteral("shop")},
                                                                     {QStringLiteral("pwd"), QStringLiteral("p&<w>")},
                                                                     {QStringLiteral("tos"), QStringLiteral("13800000000")},
                                                                     {QStringLiteral("msg"), msg},
                                                                     {QStringLiteral("otime"), QString()}});
        QCOMPARE(reply, provider.centreNumber);
        QCOMPARE(provider.requests.size(), 1);
        const auto& r = provider.requests.first();
        // One message element with exactly the text, to the one number.
        QCOMPARE(r.params.value(QStringLiteral("msg")), msg);
        QCOMPARE(r.params.value(QStringLiteral("tos")), QStringLiteral("13800000000"));
        // One entry with the original number and the whole text: the number inside the second
        // row's message received nothing.
        QCOMPARE(provider.sent, QStringList{QStringLiteral("13800000000|") + msg});
        // Counted in the raw body, where an unescaped second row would show two opening tags.
        QCOMPARE(r.body.count("<msg>"), 1);
        // The raw checks make sense only for rows that hold the character: without markup, the
        // escaped and the plain text are the same.
        if (msg.contains(QLatin1Char('<'))) {
            QVERIFY(!r.body.contains(msg.toUtf8()));
            QVERIFY(r.body.contains("&lt;"));
        }
        if (msg.contains(QLatin1Char('&'))) QVERIFY(r.body.contains("&amp;"));
    }

    void headersOfASoapCall() {
        SmsStandIn provider;
        provider.addAccount(QStringLiteral("shop"), QStringLiteral("pw"), 42);
        SoapClient c(QUrl(provider.url()), SmsStandIn::kNamespace, QStringLiteral("QVDESK test"));
        const QString reply = c.call(QStringLiteral("GetUserInfo"),
                                     {{QStringLiteral("uid"), QStringLiteral("shop")}, {QStringLiteral("pwd"), QStringLiteral("pw")}});
        // The 42 given to addAccount comes back inside the reply text, so the result was read from
        // the response body.
        QCOMPARE(reply, QStringLiteral("账户：shop，余额：42条"));
        const auto& r = provider.requests.first();
        QCOMPARE(r.path, QStringLiteral("/Service.asmx"));
        // The action is the namespace followed directly by the operation name, so the namespace
        // has to end in its own separator.
        QCOMPARE(r.soapAction, SmsStandIn::kNamespace + QStringLiteral("GetUserInfo"));
        QCOMPARE(r.contentType, QStringLiteral("text/xml; charset=utf-8"));
        QCOMPARE(r.userAgent, QStringLiteral("QVDESK test"));
        QCOMPARE(r.operation, QStringLiteral("GetUserInfo"));
        // Parameters in the order the operation declares them.
        QVERIFY(r.body.indexOf("<uid>") < r.body.indexOf("<pwd>"));
    }

    void faultIsAnError() {
        SmsStandIn provider;
        // The angle brackets show that the fault text is unescaped on reading, as a result would
        // be.
        provider.faultText = QStringLiteral("系统维护中 <稍后>");
        SoapClient c(QUrl(provider.url()), SmsStandIn::kNamespace, QStringLiteral("t"));
        QCOMPARE(callError(c, QStringLiteral("GetUserInfo"), {{QStringLiteral("uid"), QStringLiteral("a")}}),
                 QStringLiteral("服务返回错误：系统维护中 <稍后>"));
        // A SOAPAction of another namespace is refused by the service.
        provider.faultText.clear();
        // faultText is empty by now, so this fault comes from the service's own refusal; only the
        // client's prefix of the message is compared.
        SoapClient wrong(QUrl(provider.url()), QStringLiteral("urn:other/"), QStringLiteral("t"));
        QVERIFY(callError(wrong, QStringLiteral("GetUserInfo"), {}).startsWith(QStringLiteral("服务返回错误：")));
    }

    void transportFailures() {
        // Nobody listens.
        QTcpServer probe;
        // Port 0 lets the system choose a free port.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // The number has to be read before close(), after which the server no longer reports it.
        // With the listener gone, a connection to that port is refused.
        const quint16 closed = probe.serverPort();
        probe.close();
        SoapClient refused(QUrl(QStringLiteral("http://127.0.0.1:%1/Service.asmx").arg(closed)), SmsStandIn::kNamespace,
                           QStringLiteral("t"));
        QVERIFY(callError(refused, QStringLiteral("GetUserInfo"), {}).startsWith(QStringLiteral("服务连接失败：")));

        // A service that takes the request and never answers.
        QTcpServer silent;
        // The connection can be made, but nothing reads or answers the request, so the client's
        // own timeout is what ends the call.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        SoapClient waiting(QUrl(QStringLiteral("http://127.0.0.1:%1/Service.asmx").arg(silent.serverPort())),
                           SmsStandIn::kNamespace, QStringLiteral("t"));
        // Set in milliseconds and reported in seconds: 300 appears as 0.3 in the message.
        waiting.setTimeoutMs(300);
        QElapsedTimer t;
        t.start();
        QCOMPARE(callError(waiting, QStringLiteral("GetUserInfo"), {}), QStringLiteral("服务在 0.3 秒内没有回复"));
        // Far above the 300 ms asked for, so a slow machine still passes while a client that
        // ignores the setting does not.
        QVERIFY(t.elapsed() < 5000);

        // Not a web address at all.
        SoapClient bad(QUrl(QStringLiteral("ftp://127.0.0.1/x")), SmsStandIn::kNamespace, QStringLiteral("t"));
        // The message differs from the one for a failed connection: the ftp scheme itself is
        // rejected.
        QVERIFY(callError(bad, QStringLiteral("GetUserInfo"), {}).startsWith(QStringLiteral("服务地址无效：")));
    }

    void controlCharacterIsRefusedBeforeSending() {
        SmsStandIn provider;
        SoapClient c(QUrl(provider.url()), SmsStandIn::kNamespace, QStringLiteral("t"));
        // XML 1.0 has no form for this control character, not even a numeric reference, so
        // escaping cannot help and the call has to fail.
        QCOMPARE(callError(c, QStringLiteral("SendMessages"), {{QStringLiteral("msg"), QStringLiteral("a\x01b")}}),
                 QStringLiteral("要发送的内容含有不能传送的控制字符"));
        // No recorded request means the refusal came before anything was sent.
        QVERIFY(provider.requests.isEmpty());
    }

    // A reply that declares entities is refused before any is expanded, and
    // only a 2xx reply is an answer: a redirect's or an error page's body
    // is not taken for the result, whatever it holds.
    void hostileReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // Placed around a text, env and end form a complete answer to GetUserInfo, so a row fails
        // only for what it adds or for its status.
        const QByteArray env = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                               "<GetUserInfoResponse xmlns=\"http://tempuri.org/\"><GetUserInfoResult>";
        const QByteArray end = "</GetUserInfoResult></GetUserInfoResponse></soap:Body></soap:Envelope>";
        const QByteArray decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
        // About 10 KB on the wire, but 2000 references to a 4000-character entity would expand to
        // 8,000,000 characters.
        QTest::newRow("entity references")
            << decl + "<!DOCTYPE soap:Envelope [<!ENTITY a \"" + QByteArray(4000, 'a') + "\">]>" + env +
                   QByteArray("&a;").repeated(2000) + end
            << 200 << QStringLiteral("服务的回复无法识别");
        // A single short entity is refused as well: the declaration is what counts, not the size
        // it expands to.
        QTest::newRow("one entity") << decl + "<!DOCTYPE x [<!ENTITY who \"账户\">]>" + env + "&who;" + end << 200
                                    << QStringLiteral("服务的回复无法识别");
        // This entity names a local file instead of holding its text; the reply is refused in the
        // same way.
        QTest::newRow("external entity")
            << decl + "<!DOCTYPE x [<!ENTITY f SYSTEM \"file:///etc/passwd\">]>" + env + "&f;" + end << 200
            << QStringLiteral("服务的回复无法识别");
        // The body is a valid result, so the status alone must cause the error.
        QTest::newRow("redirect holding a result") << env + "账户：shop，余额：9条" + end << 307
                                                   << QStringLiteral("服务的回复状态异常：HTTP 307");
        QTest::newRow("error page holding a result") << env + "账户：shop，余额：9条" + end << 500
                                                     << QStringLiteral("服务的回复状态异常：HTTP 500");
    }
    void hostileReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, error);
        SmsStandIn provider;
        provider.addAccount(QStringLiteral("shop"), QStringLiteral("pw"), 9);
        // These bytes and this status go out in place of the provider's normal answer.
        provider.rawReply = reply;
        provider.rawStatus = status;
        SoapClient c(QUrl(provider.url()), SmsStandIn::kNamespace, QStringLiteral("t"));
        QCOMPARE(callError(c, QStringLiteral("GetUserInfo"),
                           {{QStringLiteral("uid"), QStringLiteral("shop")}, {QStringLiteral("pwd"), QStringLiteral("pw")}}),
                 error);
        // Exactly one request: the client neither retries nor follows the redirect.
        QCOMPARE(provider.requests.size(), 1);
        // The same reply with 200 and no document type is an answer.
        if (status != 200) {
            // The same body is accepted once the status is 200, which shows that the status caused
            // the error. Rows already at 200 are skipped, since their document type keeps them
            // unreadable.
            provider.rawStatus = 200;
            QCOMPARE(c.call(QStringLiteral("GetUserInfo"), {}), QStringLiteral("账户：shop，余额：9条"));
        }
    }

    // These rows go straight to readReply without a connection, so parsing is checked apart from
    // HTTP.
    void readingReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QByteArray env = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                               "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
        const QByteArray end = "</soap:Body></soap:Envelope>";
        // The response element's namespace is not compared: urn:x is accepted here, and a later
        // row with no namespace is accepted too.
        QTest::newRow("result with escapes")
            << env + "<GetUserInfoResponse xmlns=\"urn:x\"><GetUserInfoResult>a &lt;b&gt; &amp; c</GetUserInfoResult>"
                     "</GetUserInfoResponse>" + end
            << int(SoapClient::Reply::Result) << QStringLiteral("a <b> & c");
        // A matching response without a result element counts as a result with empty text, not as
        // an error.
        QTest::newRow("no result element")
            << env + "<GetUserInfoResponse xmlns=\"urn:x\"/>" + end << int(SoapClient::Reply::Result) << QString();
        // The text handed back is the faultstring; the faultcode is left out.
        QTest::newRow("fault")
            << env + "<soap:Fault><faultcode>soap:Client</faultcode><faultstring>bad uid</faultstring></soap:Fault>" + end
            << int(SoapClient::Reply::Fault) << QStringLiteral("bad uid");
        // Well formed, but it answers SendMessages while GetUserInfo was asked, so it must not
        // pass for the result.
        QTest::newRow("another operation's answer")
            << env + "<SendMessagesResponse><SendMessagesResult>1</SendMessagesResult></SendMessagesResponse>" + end
            << int(SoapClient::Reply::Unreadable) << QString();
        QTest::newRow("not XML") << QByteArray("<html>502 Bad Gateway") << int(SoapClient::Reply::Unreadable) << QString();
        QTest::newRow("document type")
            << "<!DOCTYPE soap:Envelope [<!ENTITY x \"y\">]><soap:Envelope "
               "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
               "<GetUserInfoResponse><GetUserInfoResult>&x;</GetUserInfoResult></GetUserInfoResponse>" + end
            << int(SoapClient::Reply::Unreadable) << QString();
        // Numeric references and the predefined names need no declaration, so they must still work
        // although declared entities are refused. Decimal 36134 is 8D26 hex, the first character
        // of the expected text.
        QTest::newRow("character references")
            << env + "<GetUserInfoResponse><GetUserInfoResult>&#36134;&#x6237; &quot;&apos;</GetUserInfoResult>"
                     "</GetUserInfoResponse>" + end
            << int(SoapClient::Reply::Result) << QStringLiteral("账户 \"'");
    }
    void readingReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QString got;
        QCOMPARE(int(SoapClient::readReply(reply, QStringLiteral("GetUserInfo"), &got)), kind);
        // For an unreadable reply only the kind is fixed; what is left in got is not checked.
        if (kind != int(SoapClient::Reply::Unreadable)) QCOMPARE(got, text);
    }
};

QTEST_MAIN(TestSoap)
#include "tst_soap.moc"
