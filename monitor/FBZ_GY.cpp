/*
 * Shows the about box and opens the maker's web, mail and chat addresses from it. The constructor
 * puts the addresses up as links, and a click on one runs a handler that hands the address to the
 * desktop. The links carry no address themselves: texts and targets are both asked from the
 * installation settings through maker() when needed.
 */
#include "monitor/FBZ_GY.h"

#include "platform/sys/InstallSettings.h"
#include "platform/sys/Version.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

TBZ_GY* BZ_GY = nullptr;

namespace {

// The maker's texts and links come with the installation.
QString maker(const char* key)
{
    return InstallSettings::value(QStringLiteral("Links"), QString::fromLatin1(key)).trimmed();
}

QLabel* clickable(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    // The href is a placeholder that only makes linkActivated fire. Escaping shows '<' or '&' in a
    // setting as typed instead of as markup.
    l->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
    return l;
}

void openLink(const QString& text)
{
    if (text.isEmpty())
        return;
    const QUrl url(text, QUrl::StrictMode);
    // A bare host name has no scheme, and "C:/page.htm" parses with the one-letter scheme "c";
    // both go to fromUserInput, which guesses the full URL.
    QDesktopServices::openUrl(url.isValid() && url.scheme().size() > 1 ? url : QUrl::fromUserInput(text));
}

} // namespace

TBZ_GY::TBZ_GY(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于"));
    lblProduct = new QLabel(QStringLiteral("电话录音监视系统"), this);
    QFont f = lblProduct->font();
    f.setBold(true);
    lblProduct->setFont(f);
    lblWeb = clickable(maker("WebAddress"), this);
    lblMail = clickable(maker("MailAddress"), this);
    lblChat = clickable(maker("ChatAddress"), this);
    lblVersion = new QLabel(programVersion(), this);
    auto* form = new QFormLayout(this);
    form->addRow(lblProduct);
    if (!maker("AboutText").isEmpty()) {
        auto* about = new QLabel(maker("AboutText"), this);
        // QLabel would otherwise guess the format, and text that looks like HTML would be
        // rendered.
        about->setTextFormat(Qt::PlainText);
        about->setWordWrap(true);
        form->addRow(about);
    }
    form->addRow(QStringLiteral("网址："), lblWeb);
    form->addRow(QStringLiteral("邮箱："), lblMail);
    form->addRow(QStringLiteral("在线交流："), lblChat);
    form->addRow(QStringLiteral("版本："), lblVersion);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    form->addRow(ok);
    connect(lblWeb, &QLabel::linkActivated, this, &TBZ_GY::webClick);
    connect(lblMail, &QLabel::linkActivated, this, &TBZ_GY::mailClick);
    connect(lblChat, &QLabel::linkActivated, this, &TBZ_GY::chatClick);
}

void TBZ_GY::webClick()
{
    openLink(maker("WebAddress"));
}

void TBZ_GY::mailClick()
{
    QString mail = maker("MailAddress");
    // The setting may hold the address with or without the scheme; its 7 characters are cut here
    // and the scheme is set again below.
    if (mail.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        mail = mail.mid(7);
    if (mail.isEmpty())
        return;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mail);
    QDesktopServices::openUrl(url);
}

void TBZ_GY::chatClick()
{
    openLink(maker("ChatAddress"));
}
