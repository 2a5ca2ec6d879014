#pragma once
// 通用打印模板: the one print form behind every slip. A printing form hands
// it a template name and its lines ("label：value"); the form lays them out by
// the template's row in the local file Bdata.db (三联单打印模板数据表), adds
// the title, the remark and the company line, and shows the print preview.
// Created at start-up, never shown itself; it keeps the last applied layout,
// so a template without a row prints with the layout in place.
#include "platform/report/Report.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class TWTWH_DYTYMB : public QDialog {
    Q_OBJECT
public:
    // Lines a caller fills; line 15 (remark) and 16 (company) come from the
    // template and the session.
    static constexpr int kCallerLines = 14;
    static constexpr int kLines = 16;

    explicit TWTWH_DYTYMB(QWidget* parent = nullptr);

    // The 16 template names, in the order of the template tree.
    static const QStringList& templateNames();
    // The page as designed: title box, lines 1 to 16 and the two rules.
    static report::Page designedPage();
    // label + "：" + value, the form of every caller line.
    static QString line(const QString& label, const QString& value);
    // "公司名称：… 电话：… 地址：…" from the session.
    static QString companyLine();

    // The print protocol: caption := template name, lines 1 to 14 := lines
    // (the rest of them emptied, so nothing of an earlier slip remains),
    // then the preview. Lines past 14 are ignored. False when the layout or
    // the preview failed; the error has been shown.
    bool DaYinXieYi(const QString& templateName, const QStringList& lines);

    // The page being printed: boxes 0 ... 16 are QRMemo1 ... QRMemo17, rules
    // 0 and 1 are QRHRule1 and QRHRule2.
    report::Page QuickRep1;
    // QRMemo(1) is the title, QRMemo(k + 1) line k.
    report::TextBox& QRMemo(int n);
    report::Rule& QRHRule(int n);

    // Layout step: applies the row named by the caption (no row: nothing
    // changes). Values are applied in order; a value that is no number
    // raises the conversion error and leaves the later ones as they were.
    void QuickRep1BeforePrint();
    // Layout step, then the preview. Raises what the layout step raises.
    void QuickRep1Preview();
    // Layout step, then the printer dialog and the printer.
    void QuickRep1Print();
    // Layout step, then the page into a PDF file.
    void renderToPdf(const QString& path);
};

// Number conversions of stored layout values; raise the application's
// conversion error for text that is no such number.
int layoutInt(const QString& text);
double layoutFloat(const QString& text);

extern TWTWH_DYTYMB* WTWH_DYTYMB;
