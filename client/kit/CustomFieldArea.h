#pragma once
// The five free columns C_ZiDing1 ... C_ZiDing5 that the company, department
// and employee records carry: their meaning is set per record kind in
// 数据扩展配置 (SJZD_ShuJuKuoZhanPeiZhi_SJB, Xiang_mu = the kind). A window
// shows their boxes in a group at its right, out of sight until the strip
// along its edge is clicked: the titles are read afresh and the window
// switches between its narrow and its wide width.
#include <QObject>
#include <QString>
#include <QVector>

class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
class QWidget;

// Reads the titles a record kind gives its five custom columns into titles.
// A kind without titles is told with notSetText (error icon) and leaves the
// titles as they are: false.
bool loadCustomTitles(const QString& kind, const QString& notSetText, const QVector<QLabel*>& titles);

class CustomFieldArea : public QObject {
    Q_OBJECT
public:
    // Makes the group (boxes C_ZiDing1..4 and the memo C_ZiDing5, titled
    // "自定标题1" ...) and the strip as children of window, which the window
    // places in its layout; the window starts narrow.
    CustomFieldArea(QWidget* window, const QString& kind, const QString& notSetText, int narrowWidth, int wideWidth);

    QGroupBox* group() const { return m_group; }
    QFrame* strip() const { return m_strip; }
    QToolButton* widenButton() const { return m_widen; }   // shown over the strip while narrow
    QToolButton* narrowButton() const { return m_narrow; } // shown over the strip while wide
    const QVector<QLabel*>& titles() const { return m_titles; }
    const QVector<QWidget*>& boxes() const { return m_boxes; }  // C_ZiDing1 ... C_ZiDing5

    bool isWide() const { return m_wide; }
    void setWide(bool wide);
    // Hides both arrows, loads the kind's titles and switches the width; a
    // kind without titles is told and the width stays.
    void toggle();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* m_window;
    QString m_kind, m_notSet;
    int m_narrowWidth, m_wideWidth;
    bool m_wide = false;
    QGroupBox* m_group;
    QFrame* m_strip;
    QToolButton* m_widen;
    QToolButton* m_narrow;
    QVector<QLabel*> m_titles;
    QVector<QWidget*> m_boxes;
};
