/*
 * Shows an about dialog whose title, text and contact lines are read from the installation
 * settings when it is built. A contact without a setting has its whole line hidden. The links
 * carry no real target: a click comes back to the dialog, which reads the setting again, turns it
 * into a URL and hands it to the desktop.
 */
#include "client/frame/FBZZX_GY.h"

#include "platform/sys/InstallSettings.h"
#include "platform/sys/Version.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString link(const QString& key) { return InstallSettings::value(QStringLiteral("Links"), key).trimmed(); }

// A setting written with its scheme (http:, tencent:, ...) is taken as it
// is; a bare host name is a web address.
QUrl urlOf(const QString& text) {
    // The scheme must be longer than one letter so that a drive path such as C:/x, which parses
    // with the scheme c, goes to fromUserInput() along with the bare host names.
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1) return url;
    return QUrl::fromUserInput(text);
}

QLabel* linkLabel(const QString& caption, const QString& target, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    // Both parts are escaped because the label renders rich text; a & or < in the setting would
    // otherwise be read as markup. The # only makes the text clickable.
    l->setText(caption.toHtmlEscaped() + QStringLiteral("<a href=\"#\">") + target.toHtmlEscaped() + QStringLiteral("</a>"));
    // Must stay false: QLabel emits linkActivated, which the click slots depend on, only when it
    // does not open links itself.
    l->setOpenExternalLinks(false);
    l->setVisible(!target.isEmpty());
    return l;
}

}  // namespace

TBZZX_GY::TBZZX_GY(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于"));
    setMinimumWidth(360);

    Label1 = new QLabel(link(QStringLiteral("AboutTitle")), this);
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    Label1->setFont(f);
    Label2 = new QLabel(link(QStringLiteral("AboutText")), this);
    Label2->setWordWrap(true);
    for (QLabel* l : {Label1, Label2}) l->setTextFormat(Qt::PlainText);

    Label3 = linkLabel(QStringLiteral("网址："), link(QStringLiteral("WebAddress")), this);
    Label4 = linkLabel(QStringLiteral("邮箱："), link(QStringLiteral("MailAddress")), this);
    Label5 = linkLabel(QStringLiteral("在线交流："), link(QStringLiteral("ChatAddress")), this);
    connect(Label3, &QLabel::linkActivated, this, &TBZZX_GY::Label3Click);
    connect(Label4, &QLabel::linkActivated, this, &TBZZX_GY::Label4Click);
    connect(Label5, &QLabel::linkActivated, this, &TBZZX_GY::Label5Click);

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* box = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5)})
        box->addWidget(w);
    box->addWidget(new QLabel(QStringLiteral("版本：") + programVersion(), this));
    box->addSpacing(8);
    box->addWidget(Button1, 0, Qt::AlignRight);
}

void TBZZX_GY::Label3Click() {
    const QString web = link(QStringLiteral("WebAddress"));
    if (!web.isEmpty()) QDesktopServices::openUrl(urlOf(web));
}

void TBZZX_GY::Label4Click() {
    QString mail = link(QStringLiteral("MailAddress"));
    // Cuts the 7 characters of mailto: because the scheme is set again below; a setting holding
    // nothing more ends up empty and opens nothing.
    if (mail.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) mail = mail.mid(7);
    if (mail.isEmpty()) return;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mail);
    QDesktopServices::openUrl(url);
}

void TBZZX_GY::Label5Click() {
    const QString chat = link(QStringLiteral("ChatAddress"));
    if (!chat.isEmpty()) QDesktopServices::openUrl(urlOf(chat));
}
