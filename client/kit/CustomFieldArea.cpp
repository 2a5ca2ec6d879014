/*
 * Gives a window a foldable group of five custom fields, whose titles come from a settings table,
 * and a thin strip that folds it in and out. A click on the strip or its arrow runs toggle(),
 * which loads the titles and, only if there are some, switches the window between its two fixed
 * widths. The event filter watches strip and window to show and hide the arrows; m_wide decides
 * which arrow appears and which width comes next.
 */
#include "client/kit/CustomFieldArea.h"

#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kCustomTitles = QStringLiteral("SJZD_ShuJuKuoZhanPeiZhi_SJB");
}

// Takes the row with the lowest ID for the kind. Without a row it shows notSetText, leaves the
// labels untouched and returns false.
bool loadCustomTitles(const QString& kind, const QString& notSetText, const QVector<QLabel*>& titles) {
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("select * from ") + kCustomTitles + QStringLiteral(" where Xiang_mu = ? ORDER BY ID"), {kind});
    if (q->recordCount() == 0) {
        ui::dialogs().message(QStringLiteral("您好"), notSetText, ui::Icon::Error);
        return false;
    }
    q->first();
    // Labels count from 0 and columns from 1: titles[0] gets Biao_ti1, titles[4] gets Biao_ti5.
    for (int i = 0; i < titles.size(); ++i)
        titles[i]->setText(q->fieldByName(QStringLiteral("Biao_ti%1").arg(i + 1)).asString());
    return true;
}

CustomFieldArea::CustomFieldArea(QWidget* window, const QString& kind, const QString& notSetText, int narrowWidth,
                                 int wideWidth)
    : QObject(window), m_window(window), m_kind(kind), m_notSet(notSetText), m_narrowWidth(narrowWidth),
      m_wideWidth(wideWidth) {
    m_group = new QGroupBox(window);
    auto* grid = new QGridLayout(m_group);
    for (int i = 0; i < 5; ++i) {
        auto* title = new QLabel(QStringLiteral("自定标题%1").arg(i + 1), m_group);
        // The first four fields are single lines, the fifth (i = 4) a multi-line box; their object
        // names run from C_ZiDing1 to C_ZiDing5.
        QWidget* box = i < 4 ? static_cast<QWidget*>(new QLineEdit(m_group))
                             : static_cast<QWidget*>(new QPlainTextEdit(m_group));
        box->setObjectName(QStringLiteral("C_ZiDing%1").arg(i + 1));
        grid->addWidget(title, i, 0, Qt::AlignTop);
        grid->addWidget(box, i, 1);
        m_titles.append(title);
        m_boxes.append(box);
    }

    m_strip = new QFrame(window);
    m_strip->setFrameShape(QFrame::StyledPanel);
    m_strip->setFixedWidth(14);
    // Without tracking, mouse moves arrive only while a button is held down.
    m_strip->setMouseTracking(true);
    m_strip->installEventFilter(this);
    auto* col = new QVBoxLayout(m_strip);
    col->setContentsMargins(1, 1, 1, 1);
    m_widen = new QToolButton(m_strip);
    m_widen->setArrowType(Qt::RightArrow);
    m_narrow = new QToolButton(m_strip);
    m_narrow->setArrowType(Qt::LeftArrow);
    col->addStretch();
    col->addWidget(m_widen);
    col->addWidget(m_narrow);
    col->addStretch();
    m_widen->hide();
    m_narrow->hide();
    ui::onGuarded(m_widen, &QToolButton::clicked, this, [this] { toggle(); });
    ui::onGuarded(m_narrow, &QToolButton::clicked, this, [this] { toggle(); });

    // The mouse over the window itself hides the arrow that widens it.
    window->setMouseTracking(true);
    window->installEventFilter(this);
    setWide(false);
}

void CustomFieldArea::setWide(bool wide) {
    m_wide = wide;
    m_group->setVisible(wide);
    m_window->setFixedWidth(wide ? m_wideWidth : m_narrowWidth);
}

void CustomFieldArea::toggle() {
    // Both arrows go, because after the switch the other one applies; the next mouse move on the
    // strip picks it by m_wide.
    m_widen->hide();
    m_narrow->hide();
    if (loadCustomTitles(m_kind, m_notSet, m_titles)) setWide(!m_wide);
}

bool CustomFieldArea::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_strip) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove) {
            m_widen->setVisible(!m_wide);
            m_narrow->setVisible(m_wide);
        } else if (e->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            // The bare strip works as a button as well. A click on an arrow is handled by the
            // arrow itself and does not reach this branch, so it toggles once.
            ui::guarded([this] { toggle(); });
            return true;
        }
    } else if (watched == m_window && e->type() == QEvent::MouseMove) {
        m_widen->hide();
    }
    return QObject::eventFilter(watched, e);
}
